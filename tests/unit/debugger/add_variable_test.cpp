// The line of every kind of variable, field and element, written into a tree of texts.

#include <gtest/gtest.h>

#include <functional>

#include "app/eerror.h"
#include "debugger/add_variable.h"
#include "debugger/cdebug_text_tree.h"
#include "debugger/tjvm_heap.h"
#include "linker/ctov_linker.h"
#include "recorded_module.h"

namespace {

// Builds debugger lines from single values and from objects in recorded module memory, and
// compares their text, image and children. Each test takes a stop recorded at this marker, copies
// its memory, puts a heap reader over the copy and calls AddVariable on a text tree. The table
// covers the formats type by type. The remaining tests cover refused values and the rule that a
// node is filled only once.
const char* const kMain = "// stop: back in main";

// One call of AddVariable and the line it must give. With element set the type is left out of the
// text, as in " [0] = 5 0x0005 '..'".
struct LineCase {
    const char* name;
    const char* descriptor;
    const char* variable;
    bool element;
    // A function rather than a number, because the address of an object or array is known only
    // once the recorded stop is at hand.
    std::function<int(const RecordedStop&)> v;  // the first word
    // The second word, which matters for values of two words such as long and double.
    int w;
    std::string line;
    int image;
    // The line's node once opened: its number of children, how its first and last child begin (-1: no node).
    int children = -1;
    std::string firstChild;
    std::string lastChild;
};

std::function<int(const RecordedStop&)> Word(int v)
{
    return [v](const RecordedStop&) { return v; };
}
std::function<int(const RecordedStop&)> Local(const char* name)
{
    // Captures the bare pointer, so the name must outlive the returned function; the callers pass
    // string literals.
    return [name](const RecordedStop& s) { return LocalWord(s, name); };
}

std::string Repeat(const std::string& alphabet, size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += alphabet[i % alphabet.size()];
    return s;
}

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LineFormat : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineFormat, AddsTheLineOfItsType)
{
    const LineCase& c = GetParam();
    const RecordedStop& stop = SharedStop("Watched", kMain);
    // A copy, since the recorded stop is shared between tests and must not change.
    RecordedMemory memory = stop.memory;
    TJVMHeap heap;
    heap.SetReader(&memory);
    // Owns the nodes that the tree's lines point to, so it has to live as long as those lines are
    // used.
    std::vector<std::unique_ptr<TDebugNode>> nodes;
    DebugNodeContext context{heap, *stop.program.linker, nodes};
    CDebugTextTree tree;

    DebugTree::Line line = AddVariable(tree, context, nullptr, c.v(stop), c.element, c.descriptor, c.variable, c.w);
    EXPECT_EQ(tree.LineText(line), c.line);
    EXPECT_EQ(tree.LineImage(line), c.image);
    TDebugNode* node = tree.LineNode(line);
    if (c.children < 0) {
        EXPECT_EQ(node, nullptr);
        EXPECT_TRUE(tree.Children(line).empty());
        return;
    }
    ASSERT_NE(node, nullptr);
    // The children are read only after opening, as an unopened line need not have them yet.
    tree.OpenLine(line);
    std::vector<DebugTree::Line> children = tree.Children(line);
    ASSERT_EQ(static_cast<int>(children.size()), c.children);
    // Only the beginnings are compared, because a line may go on with text the case does not fix,
    // such as an address.
    EXPECT_EQ(tree.LineText(children.front()).substr(0, c.firstChild.size()), c.firstChild);
    EXPECT_EQ(tree.LineText(children.back()).substr(0, c.lastChild.size()), c.lastChild);
}

const std::string kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// 0x417F shows as 'A' and 0x7F, one character per byte. An int word is shown unsigned (65535), a
// char element signed (-23). The words 0xFFFF and 0xFFFE join to the long -2; 0x3FC0 and 0 join to
// 0x3FC00000, which is 1.5 as a 32-bit float. The cut at 199 counts the whole line: 28 characters
// up to the opening quote leave 171 letters. The array of 301 elements gets 300 lines and one
// notice, hence 301 children.
INSTANTIATE_TEST_SUITE_P(
    EveryType, LineFormat,
    ::testing::Values(
        LineCase{"IntFFFF", "I", "i", false, Word(0xFFFF), 0, "int i = 65535 0xFFFF '..'", 4},
        LineCase{"IntTwoPrintableBytes", "I", "x", false, Word(0x417F), 0, "int x = 16767 0x417F 'A\x7F'", 4},
        LineCase{"ShortElement", "S", "[0]", true, Word(5), 0, " [0] = 5 0x0005 '..'", 4},
        LineCase{"Char41", "C", "c", false, Word(0x41), 0, "char c = 65 0x41 'A'", 4},
        LineCase{"ByteBelowBlank", "B", "y", false, Word(0x1F), 0, "byte y = 31 0x1F '.'", 4},
        LineCase{"CharElementE9", "C", "[0]", true, Word(-23), 0, " [0] = -23 0xFFFFFFE9 '.'", 4},
        LineCase{"BooleanTwoIsTrue", "Z", "b", false, Word(2), 0, "boolean b = true", 4},
        LineCase{"BooleanZeroIsFalse", "Z", "b", false, Word(0), 0, "boolean b = false", 4},
        LineCase{"LongOfTwoWords", "J", "n", false, Word(0xFFFF), 0xFFFE, "long n = -2", 4},
        LineCase{"DoubleOfTwoWords", "D", "d", false, Word(0x3FC0), 0, "double d = 1.500000", 4},
        LineCase{"NullString", "Ljava/lang/String;", "s", false, Word(0), 0, "java.lang.String s = null", 3},
        LineCase{"NullArray", "[I", "a", false, Word(0), 0, "int[] a = null", 1},
        LineCase{"StringCutAfter199", "Ljava/lang/String;", "long250", false, Local("long250"), 0,
                 ("java.lang.String long250 = \"" + Repeat(kLetters, 250)).substr(0, 199) + " ...\"", 5},
        LineCase{"CharArrayElementsAreSignedBytes", "[C", "chars", false, Local("chars"), 0, "char[] chars = ", 1, 2,
                 " [0] = -23 0xFFFFFFE9 '.'", " [1] = 122 0x7A 'z'"},
        LineCase{"ArrayShowsItsFirst300Elements", "[I", "big", false, Local("big"), 0, "int[] big = ", 1, 301,
                 " [0] = 0 0x0000 '..'", "Elements 300 to 300 not shown"},
        LineCase{"ObjectOpensToItsFields", "LWatched;", "w", false, Local("w"), 0, "Watched w = ", 3, 3,
                 "int size = 13 0x000D '..'", "java.lang.String label = \"box\" (0x"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(LineFormatErrors, FloatIsNotShownAndAnUnknownClassOffsetIsRefused)
{
    const RecordedStop& stop = SharedStop("Watched", kMain);
    RecordedMemory memory = stop.memory;
    TJVMHeap heap;
    heap.SetReader(&memory);
    std::vector<std::unique_ptr<TDebugNode>> nodes;
    DebugNodeContext context{heap, *stop.program.linker, nodes};
    CDebugTextTree tree;
    try {
        AddVariable(tree, context, nullptr, 0x3F80, false, "F", "f", 0);
        // Reached only if no exception came, which would otherwise let the test pass unnoticed.
        ADD_FAILURE() << "float shown";
    } catch (const EError& e) {
        EXPECT_EQ(e.Number(), 18);
        EXPECT_EQ(e.Message(), "Type not implemented in debugger (F).");
    }
    // An object whose class word names no class of the program.
    const int object = LocalWord(stop, "w");
    // The first word of an object tells its class, so overwriting it in the copy makes the
    // reference lead to an object of no known class.
    memory.SetWord(object, 0x7FFF);
    try {
        AddVariable(tree, context, nullptr, object, false, "LWatched;", "w", 0);
        ADD_FAILURE() << "object of no class shown";
    } catch (const EError& e) {
        EXPECT_EQ(e.Number(), 29);
    }
    // Neither refusal may leave a half-made line in the tree.
    EXPECT_TRUE(tree.Children(nullptr).empty());
}

TEST(LineFormatNodes, SecondExpandAddsNothingAndReadsNothing)
{
    const RecordedStop& stop = SharedStop("Watched", kMain);
    RecordedMemory memory = stop.memory;
    TJVMHeap heap;
    heap.SetReader(&memory);
    std::vector<std::unique_ptr<TDebugNode>> nodes;
    DebugNodeContext context{heap, *stop.program.linker, nodes};
    CDebugTextTree tree;
    DebugTree::Line line = AddVariable(tree, context, nullptr, LocalWord(stop, "w"), false, "LWatched;", "w", 0);
    TDebugNode* node = tree.LineNode(line);
    // Expands the node directly instead of through the tree, so that the second call below really
    // reaches it again.
    node->Expand();
    const std::string once = tree.Dump(line);
    // The memory logs each heap read; an unchanged count after the second Expand shows that the
    // module was not asked again.
    const size_t reads = memory.heapReads.size();
    node->Expand();
    EXPECT_EQ(tree.Dump(line), once);
    EXPECT_EQ(memory.heapReads.size(), reads);
    EXPECT_EQ(tree.Children(line).size(), 3u);
}

}  // namespace
