// The debugger window's logic: trees rebuilt from memory recorded at stops of programs on the virtual module.

#include <gtest/gtest.h>

#include "app/eerror.h"
#include "app/status.h"
#include "classfile/cjava_class.h"
#include "debugger/cdata_view_controller.h"
#include "debugger/cdebug_text_tree.h"
#include "debugger/jvm_string.h"
#include "debugger/stack_trace_lines.h"
#include "linker/ctov_linker.h"
#include "linker/tov_layout.h"
#include "recorded_module.h"

namespace {

// Runs the data view controller on memory recorded at marked stops and checks the stack and static
// trees it builds. The fixture copies a stop, binds the view to the copy and refreshes; tests then
// open lines, alter words of the copy and refresh again to see what follows. The status sink is
// swapped for one that collects lines, since corrupt frames and traces are reported there. Further
// tests cover memory figures, bar widths, the stack dump and the lookup of a value by name.
const char* const kMain = "// stop: back in main";
const char* const kTwice = "// stop: in twice";
const char* const kGrow = "// stop: in grow";

// Keeps the text of each status line and drops the location that comes with it.
class Lines : public StatusSink {
public:
    void AppendStatusLine(const std::string& t, std::unique_ptr<TLinInfo>) override { lines.push_back(t); }
    std::vector<std::string> lines;
};

// A debugger view bound to a copy of one recorded stop.
class DataView : public ::testing::Test {
protected:
    // The sink is global, so the one found here is put back in the destructor; otherwise later
    // tests would write to a destroyed object.
    DataView() { previous = SetStatusSink(&status); }
    ~DataView() override { SetStatusSink(previous); }

    // Start binds the view to the memory and program, and Refresh then builds the trees, so the
    // order matters. With memoryPage set the refresh also works out the memory figures.
    void Stop(const std::string& mainClass, const std::string& marker, bool memoryPage = false)
    {
        stop = &SharedStop(mainClass, marker);
        // The view goes on reading from this member, so a word changed here after Start shows up
        // at the next Refresh, while the shared recording stays as it was.
        memory = stop->memory;
        view.Start(memory, stop->program, stop->totalMemory);
        view.Refresh(stop->javaPc, memoryPage);
    }
    std::vector<std::string> Texts(CDebugTextTree& tree, DebugTree::Line parent = nullptr)
    {
        std::vector<std::string> texts;
        for (DebugTree::Line line : tree.Children(parent))
            texts.push_back(tree.LineText(line));
        return texts;
    }
    // Finds a line by the start of its text and opens it as a user would: the view must first
    // agree to expand it, and a refused line stays closed.
    DebugTree::Line Open(CDebugTextTree& tree, const std::string& prefix)
    {
        DebugTree::Line line = tree.Find(prefix);
        EXPECT_NE(line, nullptr) << prefix;
        if (line && view.ExpandLine(tree, line, false))
            tree.OpenLine(line);
        return line;
    }
    // The module address of a static field's slot.
    int StaticAddress(const std::string& name)
    {
        const CTOVLinker& linker = *stop->program.linker;
        // Slots are two bytes each and follow the linker's order, so the third static field lies 4
        // bytes above the base.
        for (int s = 0; s < linker.StaticFieldCount(); ++s)
            if (linker.StaticField(s).declaringClass->FieldName(linker.StaticField(s).fieldIndex) == name)
                return view.StaticsBase() + 2 * s;
        ADD_FAILURE() << name;
        return 0;
    }

    Lines status;
    StatusSink* previous = nullptr;
    const RecordedStop* stop = nullptr;
    RecordedMemory memory;
    // Declared before the view, which is constructed from them and is destroyed first.
    CDebugTextTree stackTree, staticTree;
    CDataViewController view{stackTree, staticTree};
};

TEST_F(DataView, MainAloneIsOneFrameOpenAtOnceWithItsLocals)
{
    Stop("Watched", kMain);
    EXPECT_EQ(Texts(stackTree), std::vector<std::string>{"Watched::main()"});
    // Compares only the first 202 characters of the dump, which end inside the text of long250.
    EXPECT_EQ(stackTree.Dump().substr(0, 202), "+ Watched::main()\n"
                                               "    int i = 65535 0xFFFF '..'\n"
                                               "    char c = 65 0x41 'A'\n"
                                               "    boolean b = true\n"
                                               "  > char[] chars = \n"
                                               "  > int[] big = \n"
                                               "    java.lang.String none = null\n"
                                               "    java.lang.String long250 = \"ABCDEF");
    // At this stop the call has returned, so r already has its value; compare the stop inside
    // twice, where it is out of scope.
    EXPECT_EQ(Texts(stackTree, stackTree.Children(nullptr)[0]).back(), "int r = 10 0x000A '..'");
    EXPECT_TRUE(status.lines.empty());
}

TEST_F(DataView, CallerFramesStandAboveTheCurrentOneAtTheirCallLine)
{
    Stop("Watched", kTwice);
    EXPECT_EQ(Texts(stackTree), (std::vector<std::string>{"Watched::main()", "Watched::twice()"}));
    DebugTree::Line caller = stackTree.Children(nullptr)[0];
    DebugTree::Line current = stackTree.Children(nullptr)[1];
    // A caller's frame starts closed, whereas the current one shows its locals without being
    // opened.
    EXPECT_FALSE(stackTree.IsOpen(caller));
    EXPECT_EQ(Texts(stackTree, current),
              (std::vector<std::string>{"int n = 5 0x0005 '..'", "int doubled = 10 0x000A '..'"}));
    // main waits in the call that will give r its value.
    Open(stackTree, "Watched::main()");
    EXPECT_EQ(Texts(stackTree, caller).back(), "r out of scope");
    EXPECT_EQ(stackTree.LineImage(stackTree.Children(caller).back()), kImageOutOfScope);
}

TEST_F(DataView, ThisIsOpenedWithItsFrame)
{
    Stop("Watched", kGrow);
    DebugTree::Line self = stackTree.Find("Watched this = ");
    ASSERT_NE(self, nullptr);
    EXPECT_TRUE(stackTree.IsOpen(self));
    EXPECT_EQ(Texts(stackTree, self)[0], "int size = 13 0x000D '..'");
}

TEST_F(DataView, StaticSlotsLieBelowTheTopOfMemoryAndConstantsAreNotShown)
{
    Stop("ThreeStatics", "// stop: statics set");
    ASSERT_EQ(stop->totalMemory, 32768);
    ASSERT_EQ(stop->program.linker->StaticFieldCount(), 3);
    // Three slots of two bytes fill 32761 to 32766, which leaves the single byte 32767 above them.
    EXPECT_EQ(view.StaticsBase(), 32761);
    EXPECT_EQ(memory.WordAt(32761), 11);
    Open(staticTree, "Static Fields");
    Open(staticTree, "ThreeStatics ");
    EXPECT_EQ(staticTree.Dump(), "+ Static Fields\n"
                                 "  + ThreeStatics \n"
                                 "      int first = 11 0x000B '..'\n"
                                 "      int second = 22 0x0016 '..'\n"
                                 "      int third = 33 0x0021 '.!'\n");
}

TEST_F(DataView, AStringOf300CharactersShows256)
{
    Stop("Watched", kMain);
    // The static slot holds a reference, and the word it leads to gives the class offset from
    // which the linker finds the string's class.
    const int banner = memory.WordAt(StaticAddress("banner"));
    TJVMHeap& heap = view.Heap();
    int value = 0;
    // Besides returning the text, the call sets value to the address of the character array, whose
    // length is checked next.
    const std::string text =
        ReadJavaString(heap, *stop->program.linker->ClassByOffset(memory.WordAt(banner)), banner, value);
    // The array itself still has all 300 characters; only the text that was read is cut to 256.
    EXPECT_EQ(memory.WordAt(value + tov::kArrayLengthAt), 300);
    ASSERT_EQ(text.size(), 256u);
    EXPECT_EQ(text.substr(0, 27), "abcdefghijklmnopqrstuvwxyza");
    EXPECT_EQ(text.back(), 'v');  // character 255: 'a' + 255 % 26
}

TEST_F(DataView, RefreshReopensTheLinesThatWereOpenShowingTheNewValues)
{
    Stop("Watched", kMain);
    Open(stackTree, "Watched w = ");
    // Opened from the outside in, because the lines inside come into being only when the one
    // around them is opened.
    Open(staticTree, "Static Fields");
    Open(staticTree, "Watched ");
    Open(staticTree, "int[] table = ");
    // The module moves on: w.size becomes 4.
    const int w = LocalWord(*stop, "w");
    // The first field follows directly after the object header, and in Watched that is size.
    memory.SetWord(w + tov::kObjectHeaderSize, 4);
    view.Refresh(stop->javaPc, false);

    DebugTree::Line object = stackTree.Find("Watched w = ");
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(stackTree.IsOpen(object));
    EXPECT_EQ(Texts(stackTree, object)[0], "int size = 4 0x0004 '..'");
    // This one was never opened, so the refresh must not open it either.
    EXPECT_FALSE(stackTree.IsOpen(stackTree.Find("int[] big = ")));
    // A key is the line's text up to the equals sign. The value is left out, so a line is still
    // recognised after its value or address has changed.
    EXPECT_EQ(view.StaticKeys(), (std::vector<std::string>{"Static Fields", "Watched ", "int[] table "}));
    ASSERT_NE(staticTree.Find("int[] table = "), nullptr);
    EXPECT_TRUE(staticTree.IsOpen(staticTree.Find("int[] table = ")));
    EXPECT_EQ(CDataViewController::LineKey("int x = 3"), "int x ");
}

TEST_F(DataView, OpeningALineWhileTheModuleRunsIsRefused)
{
    Stop("Watched", kMain);
    DebugTree::Line object = stackTree.Find("Watched w = ");
    const size_t reads = memory.heapReads.size();
    // The last argument says that the module is running. The refusal must come before any heap
    // read and must not mark the node as expanded, or the later attempt would add nothing.
    EXPECT_FALSE(view.ExpandLine(stackTree, object, true));
    EXPECT_FALSE(stackTree.LineNode(object)->Expanded);
    EXPECT_EQ(memory.heapReads.size(), reads);
    EXPECT_TRUE(view.ExpandLine(stackTree, object, false));
    EXPECT_EQ(Texts(stackTree, object).size(), 3u);
    // After the session the trees stay but nothing more is read.
    view.Unbind();
    EXPECT_FALSE(view.ExpandLine(stackTree, stackTree.Find("int[] big = "), false));
}

TEST_F(DataView, ACorruptFrameLinkIsReportedAndKeepsTheFramesMadeSoFar)
{
    // Each case overwrites one link of the current frame: once the caller's method, once the
    // caller's frame pointer.
    struct Corruption {
        const char* name;
        int linkAt;  // from the end of the current frame's locals
        int value;   // -1: the current frame's own pointer (a link that does not go down)
    };
    for (const Corruption& c : {Corruption{"NoSuchMethod", tov::kFrameCallerMethodAt, 0x0001},
                                Corruption{"CallerNotBelow", tov::kFrameCallerFpAt, -1}}) {
        SCOPED_TRACE(c.name);
        stop = &SharedStop("Watched", kTwice);
        memory = stop->memory;
        const MethodLocation where = stop->program.linker->MethodOfRecordOffset(memory.stack.currentMethod);
        // The links come right after the locals, which take two bytes each; with two locals they
        // would start 4 bytes above the frame pointer.
        const int links = memory.stack.framePointer + 2 * where.javaClass->Method(where.methodIndex).maxLocals;
        // The snapshot's frame pointer counts from the start of the copied stack, so the stack
        // base is added to get the module address that a link holds.
        const int value = c.value < 0 ? memory.stack.framePointer + memory.stackBase : c.value;
        // Words are stored with the high byte first.
        memory.stack.memory[links + c.linkAt] = static_cast<uint8_t>(value >> 8);
        memory.stack.memory[links + c.linkAt + 1] = static_cast<uint8_t>(value);
        // The second case must not see the message of the first.
        status.lines.clear();
        view.Start(memory, stop->program, stop->totalMemory);
        view.Refresh(stop->javaPc, false);
        // The frame of twice was made before its bad link was followed, so it stays while the
        // caller's is missing.
        EXPECT_EQ(Texts(stackTree), std::vector<std::string>{"Watched::twice()"});
        EXPECT_EQ(status.lines, std::vector<std::string>{"[ Error IDE-0015] Stack trace is corrupt."});
    }
}

TEST_F(DataView, MemoryFiguresAddUpFromTheLinkerAndTheSnapshot)
{
    Stop("Watched", kMain, true);
    const MemoryUsage& u = view.LastMemoryUsage();
    const CTOVLinker& linker = *stop->program.linker;
    EXPECT_EQ(u.total, 32768);
    // Code and strings together make up the linked image, so the two figures must share it out
    // without a gap or overlap.
    EXPECT_EQ(u.code + u.strings, linker.ImageSize());
    // Four static slots of two bytes each.
    EXPECT_EQ(u.statics, 8);
    EXPECT_EQ(u.stack, static_cast<int>(memory.stack.memory.size()));
    EXPECT_EQ(u.heap, 32768 - memory.heapPointer);
    EXPECT_EQ(u.used, u.code + u.strings + u.statics + u.stack + u.heap);
    EXPECT_EQ(u.free, 32768 - u.used);
    ASSERT_EQ(static_cast<int>(u.classes.size()), linker.ClassCount());
    EXPECT_EQ(u.classes[0].name, linker.Class(0)->ClassName());
    EXPECT_EQ(u.stackText, "Stack: " + std::to_string(u.stack));

    // Without the page the refresh leaves the figures alone.
    CDebugTextTree a, b;
    // A second controller, as the fixture's own already holds figures from the refresh with the
    // page.
    CDataViewController hidden(a, b);
    hidden.Start(memory, stop->program, stop->totalMemory);
    hidden.Refresh(stop->javaPc, false);
    EXPECT_EQ(hidden.LastMemoryUsage().total, 0);
}

TEST(MemoryBarsTest, SharesOfTheMemoryAboveTheStackBase)
{
    struct Case {
        int total, base, stack, heap, width;
        int stackWidth, heapWidth, heapLeft;
    };
    // In the first case 32768 - 1024 leaves 31744 bytes for 175 pixels: 200 bytes give 1.1, cut to
    // 1, and 3000 give 16.5, cut to 16, so the heap bar starts at 175 - 16 = 159. In the last case
    // no memory lies above the base, and both widths must be 0 instead of coming from a division
    // by zero.
    for (const Case& c : {Case{32768, 1024, 200, 3000, 175, 1, 16, 159}, Case{32768, 0, 32768, 0, 175, 175, 0, 175},
                          Case{1024, 1024, 200, 3000, 175, 0, 0, 175}}) {
        const MemoryBars bars = ComputeMemoryBars(c.total, c.base, c.stack, c.heap, c.width);
        EXPECT_EQ(bars.stackWidth, c.stackWidth) << c.total << " " << c.base;
        EXPECT_EQ(bars.heapWidth, c.heapWidth) << c.total << " " << c.base;
        EXPECT_EQ(bars.heapLeft, c.heapLeft) << c.total << " " << c.base;
    }
}

TEST_F(DataView, TraceOfTheSnapshotPrints31BytesThen30)
{
    // One full line of 31 bytes and one of 30. Each byte prints as two hex digits and a blank,
    // hence the factor 3, and the second line begins with byte 31, which is 1F.
    std::vector<uint8_t> bytes(61);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    const std::vector<std::string> lines = StackTraceLines(bytes);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 31u * 3);
    EXPECT_EQ(lines[1].size(), 30u * 3);
    EXPECT_EQ(lines[1].substr(0, 6), "1F 20 ");

    // Switched on before the stop, because the trace is written during the refresh.
    view.SetTrace(true);
    Stop("Watched", kMain, true);
    ASSERT_FALSE(status.lines.empty());
    EXPECT_EQ(status.lines[0].rfind("[Debug] sp = ", 0), 0u) << status.lines[0];
    EXPECT_EQ(status.lines[1].rfind("[Debug] Stack: ", 0), 0u) << status.lines[1];
    // One line for sp and then one for each line of the stack dump, with nothing else in the
    // status list.
    EXPECT_EQ(status.lines.size(), 1 + StackTraceLines(memory.stack.memory).size());
}

TEST_F(DataView, ValueOfANameIsTheLineOfTheLocalOrElseTheStatic)
{
    Stop("Watched", kMain);
    // Here i is a local of main, while counter is no local and is found among the statics. A name
    // found in neither place gives an empty text, not an error.
    EXPECT_EQ(view.ValueText("i"), "int i = 65535 0xFFFF '..'");
    EXPECT_EQ(view.ValueText("counter"), "int counter = 7 0x0007 '..'");
    EXPECT_EQ(view.ValueText("none"), "java.lang.String none = null");
    EXPECT_EQ(view.ValueText("doubled"), "");  // twice's local, not main's
    EXPECT_EQ(view.ValueText("LIMIT"), "");    // a constant has no slot
    EXPECT_EQ(view.ValueText(""), "");
}

}  // namespace
