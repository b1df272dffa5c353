#pragma once
// CNativeTable: the fixed numbering of the native methods the firmware implements, and its dispatch listing.

#include <string>

// One row: class name in slash form and method name. A row of class "page"
// with an empty method takes a number but never matches.
struct NativeRow {
    const char* className;
    const char* methodName;
};

// Rows of the default table (the vorla/core packages), ended by a row with an empty class name.
extern const NativeRow kVorlaNativeTable[];
// Rows of the short developer table (the ambrith/core packages), ended the same way.
extern const NativeRow kAmbrithNativeTable[];

// One native table in use for a link.
class CNativeTable {
public:
    explicit CNativeTable(const NativeRow* rows) : rows_(rows) {}

    // The table for a link: the ambrith table when debugLMNative is set, else the vorla one.
    static CNativeTable Select(bool debugLMNative);

    // Number of rows before the end row.
    int RowCount() const;
    const NativeRow& Row(int number) const { return rows_[number]; }

    // The number of the first row whose class and method both equal the names;
    // LNK 4 "Unknown native method `%s.%s'." when none does. Overloads share a number.
    int NativeNumber(const std::string& className, const std::string& methodName) const;
    // The same, -1 instead of raising.
    int FindNativeNumber(const std::string& className, const std::string& methodName) const;

    // The firmware's dispatch table as listed at the end of tov.out.
    std::string DispatchListing() const;

private:
    const NativeRow* rows_;
};
