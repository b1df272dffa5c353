// The link as a value: settings passed in, the linked program returned, its files written on request.
#include "linker/link_program.h"
#include "linker_test_support.h"

using namespace linker_test;

namespace {

// LinkProgram takes its choices from the LinkSettings and returns the image, listing, linker and
// debug map as one LinkedProgram. Files appear only through WriteLinkOutputs, or through
// LinkAndWriteOutputs, which links and writes in one call. The base fixture supplies an empty dir_
// for each test, which is what makes the checks for absent files meaningful.
class LinkProgramTest : public LinkerTest {};

TEST_F(LinkProgramTest, TheSettingsDecideAndTheStoredRecordIsNotRead)
{
    // Options and the settings disagree in both halves: flags on with plain settings first, then
    // default flags with listing and zeroStackOffset on. A link that read Options would fail.
    Options.debugTOVFile = true;
    Options.debugZeroStackOffset = true;
    const LinkedProgram plain = LinkProgram(MakeLinkSettings("Bytes", FixturePath("linker")));
    EXPECT_FALSE(plain.listed);
    EXPECT_TRUE(plain.listing.empty());
    EXPECT_NE(plain.linker->StackBase(), 0);

    LinkSettings settings = MakeLinkSettings("Bytes", FixturePath("linker"));
    Options = tOptions();
    settings.listing = true;
    settings.zeroStackOffset = true;
    const LinkedProgram listed = LinkProgram(settings);
    EXPECT_TRUE(listed.listed);
    EXPECT_EQ(listed.listing, listed.linker->Listing());
    EXPECT_NE(listed.listing.find("; Tov dispatch table."), std::string::npos);
    EXPECT_EQ(listed.linker->StackBase(), 0);
    EXPECT_EQ(listed.image.size(), static_cast<size_t>(listed.linker->ImageSize()));
    // Nothing lands on disk until the files are asked for.
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(LinkProgramTest, TheDebugMapKeepsTheLinkerAlive)
{
    LinkedProgram program = LinkProgram(MakeLinkSettings("Bytes", FixturePath("linker")));
    // Read now, because program.linker is empty once program is overwritten below.
    const int mainClass = program.linker->ClassOffset(0);
    const std::shared_ptr<const DeviceDebugMap> map = program.debugMap;
    // Drops the program's own references, so the lookup below works only if the map itself holds
    // on to what it reads.
    program = LinkedProgram();
    std::string name;
    ASSERT_TRUE(map->ClassNameAt(mainClass, name));
    EXPECT_EQ(name, "Bytes");
}

TEST_F(LinkProgramTest, FilesAreWrittenOnlyWhenAskedFor)
{
    const LinkedProgram program = LinkProgram(MakeLinkSettings("Bytes", FixturePath("linker")));
    // With no image path and a program linked without a listing, there is nothing to write.
    WriteLinkOutputs(program, {"", Temp()});
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
    WriteLinkOutputs(program, {(dir_ / "Bytes.tov").string(), Temp()});
    EXPECT_EQ(ReadFile(dir_ / "Bytes.tov"), std::string(program.image.begin(), program.image.end()));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "tov.out"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "tov.bin"));
}

TEST_F(LinkProgramTest, AFailedListedLinkLeavesThePartialListing)
{
    LinkSettings settings = MakeLinkSettings("FloatUse", FixturePath("linker_errors"));
    settings.listing = true;
    EXPECT_THROW(LinkAndWriteOutputs(settings, {(dir_ / "FloatUse.tov").string(), Temp()}), EError);
    // The link throws partway, yet the listing text produced up to then is still written; the
    // image file is not.
    EXPECT_NE(ReadFile(dir_ / "tov.out").find("Placeholder for run/debug."), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "FloatUse.tov"));
}

TEST_F(LinkProgramTest, TheClassPathIsAListOfFolders)
{
    // The name contains the ';' at which LinkSettingsFromOptions splits a path, so the folder is
    // passed as a ready list entry.
    const std::filesystem::path odd = dir_ / "a;b";
    std::filesystem::copy(FixtureDir("linker"), odd, std::filesystem::copy_options::recursive);
    const LinkedProgram program = LinkProgram(LinkSettings{"Bytes", {odd.string()}});
    EXPECT_EQ(program.image, LinkProgram(MakeLinkSettings("Bytes", FixturePath("linker"))).image);
}

// Each flag of the stored record reaches its own setting.
TEST_F(LinkProgramTest, SettingsFromTheStoredRecord)
{
    struct Flag {
        bool tOptions::*stored;
        bool LinkSettings::*setting;
    };
    const Flag flags[] = {
        {&tOptions::debugLinker, &LinkSettings::traceLinker},
        {&tOptions::debugTOVFile, &LinkSettings::listing},
        {&tOptions::debugJVM2, &LinkSettings::jvm2Listing},
        {&tOptions::debugLMNative, &LinkSettings::lmNatives},
        {&tOptions::debugZeroStackOffset, &LinkSettings::zeroStackOffset},
        {&tOptions::debugLineTranslate, &LinkSettings::traceLineTranslate},
        {&tOptions::debugClassLoader, &LinkSettings::traceClassLoader},
    };
    // One flag is on in each pass and every setting is checked. If two rows were crossed, the
    // expected setting would read false and the other one true.
    for (const Flag& on : flags) {
        tOptions options;
        options.*on.stored = true;
        const LinkSettings s = LinkSettingsFromOptions(options, "M", "a;;b");
        EXPECT_EQ(s.mainClass, "M");
        // The empty entry between the two semicolons is dropped.
        EXPECT_EQ(s.classPath, (std::vector<std::string>{"a", "b"}));
        // The check compares addresses, so both loops must iterate by reference; copies would
        // never be equal.
        for (const Flag& other : flags)
            EXPECT_EQ(s.*other.setting, &other == &on);
    }
}

}  // namespace
