// The error catalogue, EError's texts and the status-list printers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "app/eerror.h"
#include "app/error_catalogue.h"
#include "app_test_support.h"

namespace {

// The walk ends at the ecLast row, which is not counted. Categories may repeat but not go down,
// and since lastCategory starts at ecSYS, a category below it fails too. The order of the numbers
// within a category is not checked.
TEST(ErrorCatalogue, HoldsItsRowsInProgramOrderWithUniqueKeys)
{
    int rows = 0;
    int lastCategory = ecSYS;
    std::set<std::pair<int, int>> keys;
    const ErrorRow* row = ErrorCatalogue();
    for (; row->category != ecLast; ++row, ++rows) {
        EXPECT_GE(row->category, lastCategory) << "rows out of category order at " << row->number;
        lastCategory = row->category;
        // insert reports false for a pair already in the set, so a duplicate key fails here;
        // FindErrorRow needs unique pairs to have one answer.
        EXPECT_TRUE(keys.insert({row->category, row->number}).second) << row->number;
        EXPECT_NE(std::string(row->message), "");
        EXPECT_EQ(std::string(row->problem).find("TODO"), std::string::npos) << row->number;
        EXPECT_EQ(std::string(row->solution).find("TODO"), std::string::npos) << row->number;
    }
    // The 98 rows of the product, then LNK 11 and IDE 57 to IDE 67.
    EXPECT_EQ(rows, 110);
    // The loop leaves `row` on the end row. Its texts must be empty strings, since EXPECT_STREQ
    // would fail on a null pointer.
    EXPECT_STREQ(row->message, "");
    EXPECT_STREQ(row->problem, "");
    EXPECT_STREQ(row->solution, "");
    // IDE 51 is a gap in the numbering. Other tests here use it as their missing key, so adding a
    // row with that number would break them too.
    EXPECT_EQ(FindErrorRow(ecIDE, 51), nullptr);
    EXPECT_NE(FindErrorRow(ecIDE, 56), nullptr);
    EXPECT_NE(FindErrorRow(ecIDE, 57), nullptr);
    EXPECT_NE(FindErrorRow(ecIDE, 58), nullptr);
    EXPECT_NE(FindErrorRow(ecIDE, 59), nullptr);
    EXPECT_NE(FindErrorRow(ecJVM, 32), nullptr);
    EXPECT_EQ(FindErrorRow(ecJVM, 33), nullptr);
}

TEST(ErrorCatalogue, EveryRowWithoutListedEmptyTextHasProblemAndSolution)
{
    for (const ErrorRow* row = ErrorCatalogue(); row->category != ecLast; ++row) {
        // Comparing empty() with the flag works in both directions: another row that loses its
        // text fails, and so does one of these two rows if it gains the text.
        const bool jvm16 = row->category == ecJVM && row->number == 16;
        const bool ide45 = row->category == ecIDE && row->number == 45;
        EXPECT_EQ(std::string(row->problem).empty(), jvm16) << ErrorCategoryName(row->category) << row->number;
        EXPECT_EQ(std::string(row->solution).empty(), ide45) << ErrorCategoryName(row->category) << row->number;
    }
}

// `report` is the complete ReportText, closing line feed included.
struct ReportCase {
    const char* name;
    EError error;
    const char* report;
};
// Test listings name a case, not a dump of its bytes.
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class EErrorReportText : public ::testing::TestWithParam<ReportCase> {};

TEST_P(EErrorReportText, FormatsTheTemplateAndTheReportLine)
{
    EXPECT_EQ(GetParam().error.ReportText(), GetParam().report);
}

// Numbers are padded to four digits, so 2 prints as 0002, and 0xAB fills its placeholder as $AB.
// Without an argument the `%s` stays in the text. A key that is not in the catalogue gives a fixed
// sentence with its number, whether or not arguments were passed.
INSTANTIATE_TEST_SUITE_P(
    Rows, EErrorReportText,
    ::testing::Values(
        ReportCase{"NoPlaceholders", EError(ecSYS, 30), "[ Error SYS-0030] Out of memory.\n"},
        ReportCase{"Text", EError(ecIDE, 2, "ZORV.out"), "[ Error IDE-0002] Unable to open file `ZORV.out'.\n"},
        ReportCase{"StdString", EError(ecLNK, 3, std::string("Blink")), "[ Error LNK-0003] Unable to load class `Blink'.\n"},
        ReportCase{"IntegerAndText", EError(ecIDE, 14, 2, "no such file"),
                   "[ Error IDE-0014] Cannot run compiler (2, 'no such file').\n"},
        ReportCase{"HexByte", EError(ecIDE, 10, 0xAB), "[ Error IDE-0010] Error communicating over the serial port (corrupt packet $AB).\n"},
        ReportCase{"Character", EError(ecJVM, 25, 'Q'), "[ Error JVM-0025] Unknown parameter (`Q').\n"},
        ReportCase{"FourDigitNumber", EError(ecIDE, 50), "[ Error IDE-0050] Error loading the project file.\n"},
        ReportCase{"PlaceholderWithoutArgumentStaysUnfilled", EError(ecIDE, 2), "[ Error IDE-0002] Unable to open file `%s'.\n"},
        ReportCase{"MissingKey", EError(ecIDE, 51), "[ Error IDE-0051] Cannot find text for error message (51).\n"},
        ReportCase{"MissingKeyWithArguments", EError(ecLNK, 77, "x"),
                   "[ Error LNK-0077] Cannot find text for error message (77).\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EError, CarriesKeyMessageAndCatalogueTexts)
{
    EError e(ecIDE, 50);
    EXPECT_EQ(e.Category(), ecIDE);
    EXPECT_EQ(e.Number(), 50);
    EXPECT_EQ(e.Message(), "Error loading the project file.");
    EXPECT_STREQ(e.Problem(), "The project file for this project has become corrupted.");
    EXPECT_STREQ(e.Solution(), "Try deleting the project file (.cpf).");
    // The texts are the catalogue's own, not copies.
    EXPECT_EQ(e.Problem(), FindErrorRow(ecIDE, 50)->problem);

    // A missing key gives empty texts instead of null pointers, so callers can print them without
    // a check.
    EError missing(ecIDE, 51);
    EXPECT_EQ(missing.Message(), "Cannot find text for error message (51).");
    EXPECT_STREQ(missing.Problem(), "");
    EXPECT_STREQ(missing.Solution(), "");
}

TEST(EError, MessageAndReportAreBoundedAt1023Characters)
{
    // The two limits apply separately. The prefix "[ Error IDE-0002] " takes 18 characters of the
    // report, so at most 1005 of the 1023 message characters still fit.
    const std::string huge(5000, 'x');
    EError e(ecIDE, 2, huge);
    EXPECT_EQ(e.Message().size(), 1023u);
    EXPECT_EQ(e.ReportText().size(), 1023u);
    EXPECT_EQ(e.ReportText().rfind("[ Error IDE-0002] Unable to open file `xxx", 0), 0u);
}

TEST(EError, ThrowsByValueAndCopies)
{
    try {
        throw EError(ecIDE, 37);
    } catch (const EError& caught) {
        EError copy = caught;
        EXPECT_EQ(copy.ReportText(), "[ Error IDE-0037] Test file name expected.\n");
        // This is again an address comparison: the copy points at the same catalogue text and does
        // not depend on the caught object.
        EXPECT_EQ(copy.Problem(), caught.Problem());
    }
}

TEST(EError, AllocationCheckRaisesOutOfMemoryForNull)
{
    int value = 0;
    // A valid pointer comes back unchanged, so the check can be wrapped around an allocation
    // expression.
    EXPECT_EQ(CheckAlloc(&value), &value);
    try {
        CheckAlloc(static_cast<int*>(nullptr));
        ADD_FAILURE() << "no SYS 30";
    } catch (const EError& e) {
        EXPECT_EQ(e.ReportText(), "[ Error SYS-0030] Out of memory.\n");
    }
}

TEST(ErrorDisplay, ShowsTheUnformattedTemplateProblemAndSolution)
{
    // The display lookup takes no arguments, so the `%s` stays visible in the message.
    ErrorDisplayText ide2 = LookupErrorForDisplay(ecIDE, 2);
    EXPECT_EQ(ide2.message, "Unable to open file `%s'.");
    EXPECT_EQ(ide2.problem, "The file could not be opened.");
    EXPECT_EQ(ide2.solution, "Check that the file exists and is not already open by another program.");

    ErrorDisplayText ide45 = LookupErrorForDisplay(ecIDE, 45);
    EXPECT_EQ(ide45.problem, "The user terminated the current action.");
    EXPECT_EQ(ide45.solution, "");
    ErrorDisplayText jvm16 = LookupErrorForDisplay(ecJVM, 16);
    EXPECT_EQ(jvm16.problem, "");
    EXPECT_EQ(jvm16.solution, "This indicates an internal error.");

    // Raised when typed bytes pile up for a program that does not read them.
    ErrorDisplayText ide53 = LookupErrorForDisplay(ecIDE, 53);
    EXPECT_NE(ide53.problem.find("500 typed bytes were waiting"), std::string::npos) << ide53.problem;

    // Unlike EError's text for a missing key, this one carries no number in brackets.
    ErrorDisplayText missing = LookupErrorForDisplay(ecSYS, 1);
    EXPECT_EQ(missing.message, "Cannot find text for error message");
    EXPECT_EQ(missing.problem, "");
    EXPECT_EQ(missing.solution, "");
}

TEST(EErrorReport, AppendsOneLineWithTheErrorKeyAttached)
{
    // The sink must exist before the call, because the report goes through the process-wide status
    // sink and not through a parameter.
    RecordingSink sink;
    EError(ecIDE, 2, "a.java").Report(false);
    ASSERT_EQ(sink.lines.size(), 1u);
    // ReportText ends in a line feed, but the stored line does not. The attachment carries the
    // error key without a source location, because an EError knows only its category and number.
    EXPECT_EQ(sink.lines[0].text, "[ Error IDE-0002] Unable to open file `a.java'.");
    ASSERT_TRUE(sink.lines[0].info);
    EXPECT_FALSE(sink.lines[0].info->hasLocation);
    EXPECT_EQ(sink.lines[0].info->category, ecIDE);
    EXPECT_EQ(sink.lines[0].info->number, 2);
}

TEST(EErrorReport, VerboseAddsProblemAndSolutionKeepingOneLineFeed)
{
    RecordingSink sink;
    // The verbose form sends two entries: the usual report line, then problem and solution as one
    // block with line feeds inside. The block keeps one line feed at its end, and it carries the
    // same error key as the first entry.
    EError(ecIDE, 50).Report(true);
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_EQ(sink.lines[1].text,
              "\nProblem:\n  The project file for this project has become corrupted.\nSolution:\n  Try deleting the project file (.cpf).\n");
    ASSERT_TRUE(sink.lines[1].info);
    EXPECT_EQ(sink.lines[1].info->number, 50);
}

TEST(StatusPrinters, RemoveExactlyOneTrailingLineFeed)
{
    RecordingSink sink;
    // One line feed is taken off after formatting, as the "%s" call shows: its format has none,
    // yet the result "\n" becomes an empty line. Two line feeds leave one, and a text without any
    // is unchanged.
    StatusPrintf("plain");
    StatusPrintf("one\n");
    StatusPrintf("two\n\n");
    StatusPrintf("%s", "\n");
    DebugPrintf("Linker: %d\n", 7);
    StatusPrintfInfo(std::make_unique<TLinInfo>("A.java", 3, 1, 3, 100), "at %s\n\n", "A.java");
    EXPECT_EQ(sink.Texts(), (std::vector<std::string>{"plain", "one", "two\n", "", "[Debug] Linker: 7", "at A.java\n"}));
    EXPECT_FALSE(sink.lines[0].info);
    ASSERT_TRUE(sink.lines[5].info);
    EXPECT_TRUE(sink.lines[5].info->hasLocation);
    EXPECT_EQ(sink.lines[5].info->fileName, "A.java");
    EXPECT_EQ(sink.lines[5].info->endColumn, 100);
}

TEST(StatusPrinters, RefuseAFormatOverTheLimitWithIde32)
{
    // The limit is on the length of the format string, before anything is formatted: 1023
    // characters pass and 1024 throw, and for DebugPrintf 2023 pass and 2024 throw.
    RecordingSink sink;
    const std::string line1023(1023, 'a');
    const std::string line1024(1024, 'a');
    const std::string debug2023(2023, 'b');
    const std::string debug2024(2024, 'b');
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
    // The strings are passed as the format itself, hence the silenced warning. They hold just one
    // repeated letter and no percent sign, so no arguments are read.
    EXPECT_NO_THROW(StatusPrintf(line1023.c_str()));
    EXPECT_NO_THROW(DebugPrintf(debug2023.c_str()));
    try {
        StatusPrintf(line1024.c_str());
        ADD_FAILURE() << "no IDE 32";
    } catch (const EError& e) {
        EXPECT_EQ(e.Category(), ecIDE);
        EXPECT_EQ(e.Number(), 32);
        EXPECT_EQ(e.ReportText(), "[ Error IDE-0032] String too long.\n");
    }
    EXPECT_THROW(StatusPrintfInfo(nullptr, line1024.c_str()), EError);
    EXPECT_THROW(DebugPrintf(debug2024.c_str()), EError);
#pragma GCC diagnostic pop
    // Refused calls leave nothing in the sink, not even a shortened line. The "[Debug] " prefix
    // does not count towards the 2023 characters.
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_EQ(sink.lines[0].text, line1023);
    EXPECT_EQ(sink.lines[1].text, "[Debug] " + debug2023);
}

TEST(StatusPrinters, CutAFormattedResultAtTheBuffer)
{
    RecordingSink sink;
    // Here the format is two characters long and passes the length check. It is the result that is
    // too long, and that is cut without an exception: 4000 letters become 1023, or 2023 after the
    // debug prefix.
    const std::string big(4000, 'c');
    StatusPrintf("%s", big.c_str());
    DebugPrintf("%s", big.c_str());
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_EQ(sink.lines[0].text, std::string(1023, 'c'));
    EXPECT_EQ(sink.lines[1].text, "[Debug] " + std::string(2023, 'c'));
}

TEST(StatusPrinters, WithoutASinkDropLines)
{
    // The previous sink is put back at the end, since the setting is process-wide and would
    // silence later tests.
    StatusSink* previous = SetStatusSink(nullptr);
    EXPECT_NO_THROW(StatusPrintf("nobody listens"));
    SetStatusSink(previous);
}

TEST(DeviceExceptionPrinter, WritesTheShortFormWithoutAttachment)
{
    RecordingSink sink;
    // This form starts with "[Error", without the blank that EError puts after the bracket.
    DeviceExceptionPrintf(ecIDE, 28, "java/lang/ArithmeticException");
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].text, "[Error IDE-0028] Unhandled exception in JVM: java/lang/ArithmeticException");
    EXPECT_FALSE(sink.lines[0].info);
}

TEST(DeviceExceptionPrinterDeathTest, AnUnknownKeyEndsTheProcess)
{
    // The dying child's standard output goes to a file the test reads afterwards.
    const std::string path = ::testing::TempDir() + "device_exception_unknown_key.txt";
    // A file left by an earlier run must not be taken for the child's output.
    std::remove(path.c_str());
    // The statement runs in a child process, and googletest matches only its standard error, so
    // standard output has to be redirected by hand. Exit code 2 for a failed redirection keeps
    // that case apart from the expected 1.
    EXPECT_EXIT(
        {
            if (!std::freopen(path.c_str(), "w", stdout))
                std::exit(2);
            DeviceExceptionPrintf(ecIDE, 51);
        },
        ::testing::ExitedWithCode(1), "");
    // The text is complete by now, because exit flushes the child's standard output before the
    // parent goes on.
    std::ifstream out(path);
    const std::string text((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "Cannot find text for error message (51).\n");
    std::remove(path.c_str());
}

} // namespace
