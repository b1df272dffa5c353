// The errors of a link, each from a fixture program, with the status lines they leave.
#include "linker_test_support.h"

using namespace linker_test;

namespace {

// The tests go through Link and LinkError, except the one on unwritable output, which calls
// LinkAndWriteOutputs itself. Link turns the global Options into settings, links, and writes into
// the test's temporary folder. LinkError calls Link and turns a thrown EError into a key such as
// "LNK 3", keeping the report text in lastError. That text is set only on a throw, so after a link
// that succeeds it still holds the older one. A RecordingSink catches status lines only while it
// is in scope, so it has to exist before the link whose lines are checked.
class LinkErrors : public LinkerTest {};

TEST_F(LinkErrors, MissingClassReportsTheLoaderErrorThenLnk3)
{
    // A copy of the fixture without Gone.class.
    const auto copy = dir_ / "classes";
    std::filesystem::create_directories(copy);
    std::filesystem::copy_file(FixtureDir("linker_errors") + "/MissingUser.class", copy / "MissingUser.class");
    RecordingSink sink;
    // Two folders joined by ';': the copy, where Gone cannot be found, then the shared fixture
    // that supplies java.lang.
    EXPECT_EQ(LinkError("MissingUser", copy.string() + ";" + FixtureDir("linker")), "LNK 3");
    EXPECT_EQ(lastError, "[ Error LNK-0003] Unable to load class `Gone'.\n") << lastError;
    // The loader's error arrives as a single status line, while the link's own LNK 3 arrives as an
    // exception, so the two are checked apart.
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_NE(sink.lines[0].find("JVM-0017"), std::string::npos) << sink.lines[0];
    EXPECT_NE(sink.lines[0].find("Gone.class"), std::string::npos) << sink.lines[0];
}

struct ErrorCase {
    const char* main;
    // Folder under the fixture root; FixturePath adds the shared linker folder behind it.
    const char* fixture;
    const char* error;    // "" when it links
    const char* message;  // expected message text, "" to skip
};

// Test names and failure messages show the case by its main class.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.main; }

// LinkerTest is already a ::testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class LinkErrorTable : public LinkerTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(LinkErrorTable, RaisesTheCatalogueError)
{
    const ErrorCase& c = GetParam();
    RecordingSink sink;
    // LinkError returns a std::string, so this compares text and not pointers; for a program that
    // links both sides are "".
    EXPECT_EQ(LinkError(c.main, FixturePath(c.fixture)), c.error) << lastError;
    // An empty message is skipped because find("") succeeds on any string and would check nothing.
    if (*c.message) {
        EXPECT_NE(lastError.find(c.message), std::string::npos) << lastError;
    }
}

// Several rows sit on both sides of a limit: 127 static fields link, 128 give IDE 41 and 129 give
// LNK 7. The lambda at the end names each case by its main class, so main must be unique in the
// table and hold only letters, digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, LinkErrorTable,
    ::testing::Values(
        ErrorCase{"LongAdd", "linker_errors", "LNK 10", "Unsupported float or long operation."},
        ErrorCase{"LongStore", "linker_errors", "JVM 30", "Unimplemented bytecode (63)."},
        ErrorCase{"FloatUse", "linker_errors", "JVM 30", "Unimplemented bytecode (12)."},
        ErrorCase{"NoMain", "linker_errors", "LNK 2", "No suitable 'main' method found."},
        ErrorCase{"InstanceMain", "linker_errors", "LNK 2", "No suitable 'main' method found."},
        ErrorCase{"NoOwnMain", "linker_errors", "JVM 31", "Cannot find linked method (NoOwnMain.main)."},
        ErrorCase{"OwnNative", "linker_errors", "LNK 4", "Unknown native method `OwnNative.mystery'."},
        ErrorCase{"IntConstant", "linker_errors", "JVM 29",
                  "Method IntConstant::main contains a constant out of range (Integer 123456)."},
        ErrorCase{"WithInterface", "linker_errors", "JVM 32", "Interfaces are not currently supported."},
        ErrorCase{"ArrayInstanceof", "linker_errors", "LNK 11",
                  "Method ArrayInstanceof::main tests for an array type ([I)."},
        // A cast is not checked on the module, so an array type in it needs nothing.
        ErrorCase{"ArrayCast", "linker_errors", "", ""},
        ErrorCase{"Statics127", "linker_gen_statics127", "", ""},
        ErrorCase{"Statics128", "linker_gen_statics128", "IDE 41", "Maximum number of static fields exceeded (127)."},
        ErrorCase{"Statics129", "linker_gen_statics129", "LNK 7", "Too many static fields."},
        ErrorCase{"Classes251", "linker_gen_classes251", "", ""},
        ErrorCase{"Strings127", "linker_gen_strings127", "", ""},
        ErrorCase{"Strings128", "linker_gen_strings128", "IDE 31", "Maximum number of strings exceeded (128)."},
        ErrorCase{"Strings129", "linker_gen_strings129", "IDE 31", "Maximum number of strings exceeded (128)."},
        ErrorCase{"Huge", "linker_gen_huge", "LNK 8", "Maximum binary size exceeded."},
        ErrorCase{"Locals127", "linker_gen_locals127", "", ""},
        ErrorCase{"Locals128", "linker_gen_locals128", "LNK 5", "Linking error."},
        ErrorCase{"NearCall", "linker_gen_methods", "", ""},
        ErrorCase{"FarCall", "linker_gen_methods", "LNK 9", "Maximum number of methods per class exceeded in class Many."}),
    [](const auto& info) { return std::string(info.param.main); });

// Passing the class limit shows in two places: LNK-0001 goes to the status sink, and the link
// itself then throws LNK 3.
TEST_F(LinkErrors, A256thClassFailsWithLnk1)
{
    RecordingSink sink;
    EXPECT_EQ(LinkError("Classes252", FixturePath("linker_gen_classes252")), "LNK 3");
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0], "[ Error LNK-0001] Too many referenced classes.");
}

TEST_F(LinkErrors, ExactlyTheClassLimitLinks)
{
    auto linker = Link("Classes251", FixturePath("linker_gen_classes251"));
    // The table above shows only that this program links; here the size of the whole linked
    // program is pinned at 255.
    EXPECT_EQ(linker->ClassCount(), 255);
}

TEST_F(LinkErrors, TheMainClassWinsOverAnotherMain)
{
    auto linker = Link("TwoMains", FixturePath("linker_errors"));
    EXPECT_EQ(linker->EntryClass()->ClassName(), "TwoMains");
    const CJavaClass* main = ClassNamed(*linker, "TwoMains");
    // Bytes 4 and 5 of the image hold the offset of the entry method's record, high byte first:
    // 0x01, 0x23 would mean 0x0123.
    const int header = (linker->Image()[4] << 8) | linker->Image()[5];
    EXPECT_EQ(header, main->MethodRecordOffset("main", "()V"));
    // Linked from Second, Second's own main is the entry.
    auto second = Link("Second", FixturePath("linker_errors"));
    EXPECT_EQ(second->EntryClass()->ClassName(), "Second");
}

TEST_F(LinkErrors, TheDeveloperNativeTable)
{
    // Has to be set before Link, which reads Options at the time of the call.
    Options.debugLMNative = true;
    auto linker = Link("AmbrithUser", FixturePath("linker"));
    const CJavaClass* timer = ClassNamed(*linker, "ambrith/core/Timer");
    // ClassNamed returns null for an unknown name, and timer is dereferenced next, so the test
    // must stop here.
    ASSERT_NE(timer, nullptr);
    const int record = timer->MethodRecordOffset("init", "(I)V");
    EXPECT_EQ(linker->Image()[record + 2], 0x80);
    // A 16-bit value, high byte first: 0x00, 0x0E makes 14.
    EXPECT_EQ((linker->Image()[record + 3] << 8) | linker->Image()[record + 4], 14);
    // The setting is still on here, and under it the native that Shapes needs is refused.
    EXPECT_EQ(LinkError("Shapes", FixturePath("linker")), "LNK 4");
    EXPECT_NE(lastError.find("vorla/core/CPU"), std::string::npos) << lastError;
    // Without the setting the ambrith class is unknown.
    Options.debugLMNative = false;
    EXPECT_EQ(LinkError("AmbrithUser", FixturePath("linker")), "LNK 4");
    EXPECT_NE(lastError.find("`ambrith/core/Timer.init'"), std::string::npos) << lastError;
}

TEST_F(LinkErrors, UnwritableOutputIsIde17WithTheSystemText)
{
    try {
        // Called directly because Link places its outputs inside the temporary folder, which
        // exists. Here the parent of the image file is missing.
        LinkAndWriteOutputs(MakeLinkSettings("Bytes", FixturePath("linker")),
                            {(dir_ / "no_such_folder" / "Bytes.tov").string(), Temp()});
        // Reached only if nothing was thrown; FAIL also returns, so the listing part below is then
        // skipped.
        FAIL() << "the image could not be written";
    } catch (const EError& e) {
        EXPECT_EQ(e.Category(), ecIDE);
        EXPECT_EQ(e.Number(), 17);
        EXPECT_NE(e.Message().find("No such file or directory"), std::string::npos) << e.Message();
    }
    LinkSettings listed = MakeLinkSettings("Bytes", FixturePath("linker"));
    listed.listing = true;
    try {
        // The empty image path asks for no image file, which leaves the listing in the missing
        // folder as the write that fails.
        LinkAndWriteOutputs(listed, {"", (dir_ / "missing").string()});
        FAIL() << "tov.out could not be written";
    } catch (const EError& e) {
        EXPECT_EQ(e.Number(), 17);
        EXPECT_NE(e.Message().find("`tov.out'"), std::string::npos) << e.Message();
    }
}

}  // namespace
