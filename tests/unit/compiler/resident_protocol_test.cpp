// The resident compiler's request encoding and the reading of its replies.

#include <gtest/gtest.h>

#include "compiler/resident_protocol.h"

namespace {

using State = ResidentReplyReader::State;

// Checks the byte layout of requests to the resident compiler and feeds replies to its reader,
// whole or byte by byte. Numbers in both directions are four bytes, highest first, which this
// helper spells out: 4 becomes 00 00 00 04. A reply may start with any number of W bytes, followed
// by one kind byte, R or X, and its fields. The reader keeps its state between calls of Feed.
std::string U32(uint32_t v)
{
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

TEST(ResidentProtocolTest, ARequestCarriesTheFolderThenTheArgumentsAsTheyStand)
{
    // The count of 4 covers the folder and the three arguments. Lengths are in bytes, so "é;x"
    // counts 4 because é takes two in UTF-8, and the empty argument still sends its zero length.
    EXPECT_EQ(EncodeResidentRequest("/w", {"+E", "", "é;x"}),
              "CVJ1" + U32(4) + U32(2) + "/w" + U32(2) + "+E" + U32(0) + U32(4) + "é;x");
}

TEST(ResidentProtocolTest, AReplyInPiecesOfOneByteIsReadWhole)
{
    const std::string output = "F.java:1:1:1:1:\n    Semantic Error: x\n";
    const std::string reply = "WWW" + std::string("R") + U32(1) + U32(static_cast<uint32_t>(output.size())) + output;
    ResidentReplyReader reader;
    // Stops one byte short of the end: only the last byte may turn the state from Waiting to
    // Compiled.
    for (size_t i = 0; i + 1 < reply.size(); ++i)
        ASSERT_EQ(reader.Feed(reply.substr(i, 1)), State::Waiting) << i;
    EXPECT_EQ(reader.Feed(reply.substr(reply.size() - 1)), State::Compiled);
    EXPECT_EQ(reader.exitStatus(), 1);
    EXPECT_EQ(reader.text(), output);
}

struct ReplyCase {
    const char* name;
    std::string bytes;
    State state;
    std::string text;
};
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

class ResidentReplyTest : public testing::TestWithParam<ReplyCase> {};

TEST_P(ResidentReplyTest, EndsInItsState)
{
    ResidentReplyReader reader;
    EXPECT_EQ(reader.Feed(GetParam().bytes), GetParam().state);
    EXPECT_EQ(reader.text(), GetParam().text);
}

// TooLong is refused on its announced length alone, before any text arrives. BytesAfterTheReply
// announces one byte and brings two, so the reply is malformed although its text "a" was already
// taken.
INSTANTIATE_TEST_SUITE_P(
    Replies, ResidentReplyTest,
    testing::Values(ReplyCase{"EmptyOutput", "WR" + U32(0) + U32(0), State::Compiled, ""},
                    ReplyCase{"Refused", "WX" + U32(5) + "stale", State::Refused, "stale"},
                    ReplyCase{"OnlySignsOfLife", "WWWW", State::Waiting, ""},
                    ReplyCase{"UnknownKind", "WZ", State::Malformed, ""},
                    ReplyCase{"TooLong", "R" + U32(0) + U32(ResidentReplyReader::kMaxText + 1), State::Malformed, ""},
                    ReplyCase{"BytesAfterTheReply", "R" + U32(0) + U32(1) + "ab", State::Malformed, "a"}),
    [](const testing::TestParamInfo<ReplyCase>& info) { return info.param.name; });

}  // namespace
