#pragma once
// The fixed catalogue of every failure the program reports, keyed by category and number.

#include <string>

enum ErrorCategory : int { ecLast = 0, ecSYS = 1, ecJVM = 2, ecLNK = 3, ecIDE = 4 };

// One catalogue row; the table ends with a row whose category is ecLast.
struct ErrorRow {
    int category;
    int number;
    const char* message;  // printf template filled by the raiser
    const char* problem;
    const char* solution;
};

// "SYS", "JVM", "LNK", "IDE"; "Last" for 0; "???" for anything else.
const char* ErrorCategoryName(int category);

// The whole table in program order, ended by the ecLast row.
const ErrorRow* ErrorCatalogue();

// First matching row in table order, or nullptr.
const ErrorRow* FindErrorRow(int category, int number);

// What the error dialog shows: the unformatted template, problem and solution.
struct ErrorDisplayText {
    std::string message;
    std::string problem;
    std::string solution;
};
ErrorDisplayText LookupErrorForDisplay(int category, int number);
