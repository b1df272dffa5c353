// Golden listings: linked fixture programs' tov.out compared with the checked-in text.
// CORVANE_REGENERATE_GOLDEN=1 rewrites the expected files after a deliberate change.
#include <cstdlib>

#include "linker_test_support.h"

using namespace linker_test;

namespace {

class GoldenListing : public LinkerTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(GoldenListing, MatchesCheckedInListing)
{
    const std::string main = GetParam();
    Options.debugTOVFile = true;
    auto linker = Link(main, FixturePath("linker"));
    const std::string listing = ReadFile(dir_ / "tov.out");
    EXPECT_EQ(listing, linker->Listing());
    const std::filesystem::path golden = std::filesystem::path(GOLDEN_DIR) / (main + ".tov.out");
    const char* regenerate = std::getenv("CORVANE_REGENERATE_GOLDEN");
    if (regenerate && std::string(regenerate) == "1") {
        std::ofstream(golden, std::ios::binary) << listing;
        GTEST_SKIP() << "regenerated " << golden;
    }
    ASSERT_TRUE(std::filesystem::exists(golden)) << golden << " is missing; run with CORVANE_REGENERATE_GOLDEN=1";
    EXPECT_EQ(ReadFile(golden), listing) << "tov.out of " << main << " differs from " << golden;

    // The copies beside the listing hold the same image.
    EXPECT_EQ(ReadFile(dir_ / "tov.bin"), std::string(linker->Image().begin(), linker->Image().end()));
    EXPECT_EQ(ReadFile(dir_ / "tov.hex"), CTOVLinker::HexText(linker->Image()));
    EXPECT_EQ(ReadFile(dir_ / "tov.hex").substr(0, 9), "A4 14 01 ");  // run byte, 20 pages, version 1
    EXPECT_EQ(ReadFile(dir_ / (main + ".tov")), ReadFile(dir_ / "tov.bin"));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenListing, ::testing::Values(std::string("Shapes"), std::string("Flow"), std::string("Bytes")),
                         [](const auto& info) { return info.param; });

}  // namespace
