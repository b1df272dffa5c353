// EError construction and reporting.

#include "eerror.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "status.h"

namespace {
// Builds an error's texts once, at construction, and later sends them to the status list. Init or
// InitUnformatted looks up the catalogue row and sets the key, message, problem and solution;
// Finish then derives the report line from them, so it has to run last. A key without a row still
// gives a usable error with a substitute message.
constexpr size_t kTextLimit = 1023;
}

void EError::Init(int category, int number, ...)
{
    category_ = category;
    number_ = number;
    char buffer[kTextLimit + 1];
    if (const ErrorRow* row = FindErrorRow(category, number)) {
        va_list args;
        va_start(args, number);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        std::vsnprintf(buffer, sizeof buffer, row->message, args);
#pragma GCC diagnostic pop
        va_end(args);
        // Only the pointers are kept, and copies of the error share them, so the row's texts must
        // outlive every EError.
        problem_ = row->problem;
        solution_ = row->solution;
    } else {
        std::snprintf(buffer, sizeof buffer, "Cannot find text for error message (%d).", number);
        problem_ = "";
        solution_ = "";
    }
    message_ = buffer;
    Finish();
}

void EError::InitUnformatted(int category, int number)
{
    category_ = category;
    number_ = number;
    if (const ErrorRow* row = FindErrorRow(category, number)) {
        // Copied without formatting, so placeholders and percent signs stay as written, cut at the
        // same limit as a formatted message.
        message_.assign(row->message, std::min(std::strlen(row->message), kTextLimit));
        problem_ = row->problem;
        solution_ = row->solution;
    } else {
        char buffer[kTextLimit + 1];
        std::snprintf(buffer, sizeof buffer, "Cannot find text for error message (%d).", number);
        message_ = buffer;
        problem_ = "";
        solution_ = "";
    }
    Finish();
}

void EError::Finish()
{
    char report[kTextLimit + 1];
    // The number is padded to four digits: SYS 30 starts with "[ Error SYS-0030] ".
    std::snprintf(report, sizeof report, "[ Error %s-%04d] %s\n", ErrorCategoryName(category_), number_,
                  message_.c_str());
    report_ = report;
}

void EError::Report(bool verbose) const
{
    // The report goes through "%s" because its message may hold percent signs, which must not be
    // read as placeholders.
    StatusPrintfInfo(std::make_unique<TLinInfo>(category_, number_), "%s", report_.c_str());
    if (verbose) {
        StatusPrintfInfo(std::make_unique<TLinInfo>(category_, number_),
                         "\nProblem:\n  %s\nSolution:\n  %s\n\n", problem_, solution_);
    }
}
