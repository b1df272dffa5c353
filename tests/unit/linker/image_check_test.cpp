// The checks an image passes before it is read: linked images pass, damaged ones and other files fail with the reason.
#include <functional>
#include <random>

#include "linker/ctov_image.h"
#include "linker_test_support.h"

using namespace linker_test;

namespace {

// Links fixture programs, hands the image bytes to the CTOVImage constructor and judges it by what
// it throws. Refusal turns that outcome into text, so a test compares strings instead of catching
// exceptions itself. The damage cases alter copies of one good image, and the random cases start
// from no image at all.
class ImageCheck : public LinkerTest {
protected:
    std::vector<uint8_t> Linked(const std::string& main)
    {
        auto linker = Link(main, FixturePath("linker"));
        return linker->Image();
    }
};

// The reason of the IDE 57 the bytes raise; "" when they read as an image.
std::string Refusal(std::vector<uint8_t> bytes)
{
    // Category and number are checked here, so an EError of another kind fails the test even where
    // the caller only asks for a non-empty reason.
    try {
        CTOVImage image(std::move(bytes));
    } catch (const EError& e) {
        EXPECT_EQ(e.Category(), ecIDE);
        EXPECT_EQ(e.Number(), 57) << e.Message();
        return e.Message();
    }
    return "";
}

// Words in the image are stored high byte first: bytes 1 and 4 read as 260.
int U16At(const std::vector<uint8_t>& b, int at) { return (b[at] << 8) | b[at + 1]; }

// Overwrites a word in place, high byte first: 0xFFF0 goes in as 0xFF, 0xF0. Bits above the low 16
// are dropped.
void Put16(std::vector<uint8_t>& b, int at, int value)
{
    b[at] = static_cast<uint8_t>(value >> 8);
    b[at + 1] = static_cast<uint8_t>(value);
}

TEST_F(ImageCheck, LinkedImagesPassAsRunAsDebugAndWithAZeroStackBase)
{
    for (const char* main : {"Shapes", "Flow", "Bytes", "Lines", "Guarded"}) {
        std::vector<uint8_t> image = Linked(main);
        EXPECT_EQ(Refusal(image), "") << main;
        image[0] = 29;  // as downloaded for debugging
        EXPECT_EQ(Refusal(image), "") << main;
    }
    Options.debugZeroStackOffset = true;
    EXPECT_EQ(Refusal(Linked("Shapes")), "");
}

struct Damage {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> apply;
    const char* reason;  // part of the message
};

TEST_F(ImageCheck, DamagedImagesAreRefusedWithWhatIsWrong)
{
    const std::vector<uint8_t> good = Linked("Shapes");
    // Both offsets are read from the undamaged header, so the lambdas below can capture them by
    // value and aim at real records.
    const int objectClass = U16At(good, 6);
    const int stringTable = U16At(good, 12);
    const std::vector<Damage> cases = {
        {"HeaderCutShort", [](auto& b) { b.resize(12); }, "the file holds 12 bytes, less than the 20-byte header"},
        {"CutShortInTheStrings", [](auto& b) { b.pop_back(); }, "runs past the end of the file"},
        {"CutShortByAPage", [](auto& b) { b.resize(b.size() - 300); }, "its header was written for an image of"},
        {"Extended", [](auto& b) { b.push_back(0); }, "the string data ends at"},
        {"NoRunMark", [](auto& b) { b[0] = 7; }, "its first byte is 7"},
        {"OtherVersion", [](auto& b) { b[2] = 2; }, "its format version is 2, not 1"},
        {"WrongPageCount", [](auto& b) { b[1] = 21; }, "its header gives 21 pages"},
        {"StringTablePastTheEnd", [](auto& b) { Put16(b, 12, 0xFFF0); }, "string table offset 65520 lies outside"},
        {"ObjectClassOnAMethodRecord", [=](auto& b) { Put16(b, 6, objectClass + 3); }, "where no class record starts"},
        {"MainInTheHeader", [](auto& b) { Put16(b, 4, 19); }, "main method offset 19 lies outside"},
        {"SuperclassCycle", [=](auto& b) { Put16(b, objectClass, 20); }, "form a cycle"},
        {"StringRecordDamaged", [=](auto& b) { Put16(b, U16At(b, stringTable) + 4, 0); }, "is not a string record"},
        {"StringIndexOutOfOrder", [=](auto& b) { Put16(b, stringTable + 2, U16At(b, stringTable + 2) + 1); },
         "string 1 starts at"},
    };
    for (const Damage& d : cases) {
        // A fresh copy for each case keeps damages from adding up; otherwise an earlier fault
        // could be reported in place of the one under test.
        std::vector<uint8_t> bad = good;
        d.apply(bad);
        const std::string reason = Refusal(bad);
        EXPECT_NE(reason.find(d.reason), std::string::npos) << d.name << ": " << reason;
        // Finding the text at position 0 makes this a prefix test.
        EXPECT_EQ(reason.rfind("Not a program image: ", 0), 0u) << d.name << ": " << reason;
    }
}

TEST(ImageCheckRandom, RandomBytesAreNoImage)
{
    // The fixed seed gives the same bytes on each run, so a failing size and round can be
    // repeated.
    std::mt19937 random(20261222);
    // The sizes run from above the 65535 that a 16-bit offset can reach down to 25, just five
    // bytes more than the header.
    for (size_t size : {70000u, 65535u, 3000u, 25u}) {
        for (int i = 0; i < 20; ++i) {
            std::vector<uint8_t> bytes(size);
            for (uint8_t& b : bytes)
                b = static_cast<uint8_t>(random());
            EXPECT_NE(Refusal(bytes), "") << size << " bytes, round " << i;
            // Even with a plausible start: run mark, page count and version.
            bytes[0] = 164;
            // The header has one byte for the page count, so the cast keeps only the low eight
            // bits.
            bytes[1] = static_cast<uint8_t>(CTOVLinker::PageCount(static_cast<int>(size)));
            bytes[2] = 1;
            EXPECT_NE(Refusal(bytes), "") << size << " bytes with a forged start, round " << i;
        }
    }
}

}  // namespace
