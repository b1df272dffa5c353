// Catalogue lookups over the table in error_catalogue_table.cpp.

#include "error_catalogue.h"

// Names error categories and finds catalogue rows by a linear scan. LookupErrorForDisplay builds
// on FindErrorRow and copies the row's texts, with a fixed message when no row matches.
const char* ErrorCategoryName(int category)
{
    switch (category) {
    case ecLast: return "Last";
    case ecSYS: return "SYS";
    case ecJVM: return "JVM";
    case ecLNK: return "LNK";
    case ecIDE: return "IDE";
    default: return "???";
    }
}

const ErrorRow* FindErrorRow(int category, int number)
{
    // The ecLast row stops the scan before it is compared, so looking up category 0 gives nullptr.
    for (const ErrorRow* row = ErrorCatalogue(); row->category != ecLast; ++row) {
        if (row->category == category && row->number == number)
            return row;
    }
    return nullptr;
}

ErrorDisplayText LookupErrorForDisplay(int category, int number)
{
    if (const ErrorRow* row = FindErrorRow(category, number))
        return {row->message, row->problem, row->solution};
    return {"Cannot find text for error message", "", ""};
}
