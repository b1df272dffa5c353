// Walking a program through the debugger on the virtual module: the stop lines of steps and breakpoints, and the variable trees at those stops.

#include <gtest/gtest.h>

#include "app/eerror.h"
#include "app/status.h"
#include "debugger/cdata_view_controller.h"
#include "debugger/cdebug_text_tree.h"
#include "debugger/module_memory_reader.h"
#include "device/cdebug_controller.h"
#include "device/program_session.h"
#include "linker/ctov_linker.h"
#include "linker/link_program.h"
#include "vm/virtual_port.h"

namespace {

class Quiet : public StatusSink {
public:
    void AppendStatusLine(const std::string& t, std::unique_ptr<TLinInfo>) override { lines.push_back(t); }
    std::vector<std::string> lines;
};

const void* const kDoc = reinterpret_cast<const void*>(0x1);

class Walk : public ::testing::Test {
protected:
    Walk() { previous = SetStatusSink(&sink); }
    ~Walk() override { SetStatusSink(previous); }

    static std::string Source(const std::string& cls) { return FIXTURES_DIR "/" + cls + ".java"; }

    void Start(const std::string& mainClass = "Walker")
    {
        session.Link().Settings().knownPorts = {1};
        session.SetProgram(LinkProgram(LinkSettings{mainClass, {CLASSLIB_DIR, FIXTURES_DIR}}));
        session.Connect();
        session.Download(DownloadMode::Debug);
        session.Reset(false);
        debug.SetSession(&session);
        debug.SetLinker(session.Program().linker.get());
        debug.DownloadBreakpointList();
        debug.UpdateDebug();
    }
    // "File:line" of the stop, the file without folder and extension.
    std::string Place()
    {
        const CStopPlace p = debug.UpdateDebug();
        std::string f = p.file;
        const size_t slash = f.find_last_of('/');
        if (slash != std::string::npos)
            f = f.substr(slash + 1);
        if (f.size() > 5)
            f = f.substr(0, f.size() - 5);
        return f + ":" + std::to_string(p.line);
    }
    // Serves the module to the last stop: a Step Over, or a stop at a breakpoint taken away
    // meanwhile, may go on from a stop, as the window's display of a stop report lets it.
    std::string AfterStop()
    {
        do
            session.Serve(10000);
        while (debug.ContinueAfterStop());
        return Place();
    }
    void Break(const std::string& cls, int line) { debug.ToggleBreakpointAt(kDoc, Source(cls), line); }
    std::string RunToBreak()
    {
        debug.Run();
        return AfterStop();
    }
    // The debugger view's trees at the current stop.
    void View()
    {
        if (!view.Bound())
            view.Start(reader, session.Program(), session.Link().QueryConfig().totalMemory);
        view.Refresh(debug.UpdateDebug().methodPosition, false);
    }
    // Runs on with no breakpoint left in its way: whether the program reached its end.
    bool RunsToItsEnd()
    {
        debug.Run();
        session.Serve(10000);
        return session.Link().ProgramEnded;
    }
    // Runs from stop to stop until the program ends: each stop's place and the local v there.
    std::vector<std::string> StopsWithV()
    {
        std::vector<std::string> stops;
        for (int n = 0; n < 20; ++n) {
            debug.Run();
            session.Serve(10000);
            if (session.Link().ProgramEnded)
                break;
            View();
            const std::string v = view.ValueText("v");
            stops.push_back(Place() + " " + v.substr(0, v.find(" 0x")));
        }
        return stops;
    }
    // Each of lines of cls in turn, for v = 0, 1 and 2: the stops of a program that passes them so.
    static std::vector<std::string> EveryLineForEachV(const std::string& cls, const std::vector<int>& lines)
    {
        std::vector<std::string> expected;
        for (const char* v : {"int v = 0", "int v = 1", "int v = 2"})
            for (const int line : lines)
                expected.push_back(cls + ":" + std::to_string(line) + " " + v);
        return expected;
    }

    // Opens every line that can open, depth levels down.
    void OpenAll(CDebugTextTree& tree, DebugTree::Line parent, int depth)
    {
        if (depth == 0)
            return;
        for (DebugTree::Line line : tree.Children(parent)) {
            if (tree.LineNode(line) && !tree.IsOpen(line) && view.ExpandLine(tree, line, false))
                tree.OpenLine(line);
            OpenAll(tree, line, depth - 1);
        }
    }

    Quiet sink;
    StatusSink* previous = nullptr;
    VirtualPort module;
    ProgramSession session{module, DeviceLinkSettings()};
    CDebugController debug;
    SXCommMemoryReader reader{session.Link()};
    CDebugTextTree stackTree, staticTree;
    CDataViewController view{stackTree, staticTree};
};

// Step Into from a line, one stop after another, as javac's line table for the
// fixture lays the code out (`javap -l`): loops with their parts on several lines,
// recursion, a switch, an exception from a callee into its handler and the finally
// block, a constructor with an instance initialiser, an overriding method in another file.
TEST_F(Walk, StepIntoStopsWhereTheLineTableSays)
{
    struct Case {
        const char* name;
        int from;
        std::vector<std::string> stops;
    };
    const std::vector<Case> cases = {
        {"for over three lines", 58,
         {"Walker:59", "Walker:58", "Walker:61", "Walker:8", "Walker:61", "Walker:60", "Walker:59", "Walker:58",
          "Walker:61", "Walker:8", "Walker:61", "Walker:60", "Walker:59", "Walker:58", "Walker:63"}},
        // The return from fact(2) into line 14 of fact(3) is a stop of its own.
        {"recursion", 63,
         {"Walker:12", "Walker:14", "Walker:12", "Walker:14", "Walker:12", "Walker:13", "Walker:14", "Walker:14",
          "Walker:63"}},
        {"return inside a loop", 64,
         {"Walker:18", "Walker:19", "Walker:21", "Walker:18", "Walker:19", "Walker:21", "Walker:18", "Walker:19",
          "Walker:21", "Walker:18", "Walker:19", "Walker:20", "Walker:64"}},
        {"switch", 65, {"Walker:27", "Walker:31", "Walker:65"}},
        {"nothing thrown, finally", 67,
         {"Walker:43", "Walker:45", "Walker:38", "Walker:40", "Walker:46", "Walker:47", "Walker:51", "Walker:49",
          "Walker:50", "Walker:51", "Walker:52", "Walker:67"}},
        {"constructor, initialiser, override", 69,
         {"Shape:10", "Tally:2", "Object:10", "Tally:2", "Shape:7", "Shape:11", "Shape:12", "Shape:13",
          "Walker:69", "Walker:70", "Shape:16", "Shape:17", "Walker:70", "Walker:72"}},
        {"virtual call into the subclass", 79, {"Shape:21", "Walker:79", "Walker:81"}},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string from = "Walker:" + std::to_string(c.from);
        if (Place() != from) {
            debug.RunToLine(kDoc, Source("Walker"), c.from);
            ASSERT_EQ(AfterStop(), from);
        }
        std::vector<std::string> stops;
        for (size_t n = 0; n < c.stops.size(); ++n) {
            debug.StepInto(Source("Walker"));
            stops.push_back(Place());
        }
        EXPECT_EQ(stops, c.stops);
    }
}

// A call that throws: Step Over stops where the exception is caught, not at the
// address after the call the next time the program passes it (the second call).
TEST_F(Walk, StepOverACallThatThrowsStopsAtTheHandler)
{
    Start();
    Break("Walker", 45);
    ASSERT_EQ(RunToBreak(), "Walker:45");
    ASSERT_TRUE(debug.StepOver(Source("Walker"), kDoc));
    EXPECT_EQ(AfterStop(), "Walker:47");
    View();
    EXPECT_EQ(view.ValueText("v"), "int v = 1 0x0001 '..'");
    // Nothing thrown: the same step stops after the call.
    ASSERT_EQ(RunToBreak(), "Walker:45");
    ASSERT_TRUE(debug.StepOver(Source("Walker"), kDoc));
    EXPECT_EQ(AfterStop(), "Walker:46");
    EXPECT_TRUE(RunsToItsEnd());
}

// A breakpoint on a catch line stops where the exception is caught (fail(1) throws), and
// not when the try body ends without a throw (fail(0)): the program then runs to its end.
// At the handler's first instruction the exception is still on the operand stack, about
// to be stored into e: e shows that exception already, as it does after the store.
TEST_F(Walk, ABreakpointOnACatchLineStopsWhenTheExceptionIsCaught)
{
    Start();
    Break("Walker", 47);
    ASSERT_EQ(RunToBreak(), "Walker:47");
    View();
    OpenAll(stackTree, nullptr, 2);
    const std::string atHandler = stackTree.Dump(stackTree.Find("Walker::guarded()"));
    EXPECT_EQ(atHandler.substr(0, atHandler.find(" (0x")), "  int v = 1 0x0001 '..'\n"
                                                            "  int r = 0 0x0000 '..'\n"
                                                            "+ java.lang.IllegalStateException e = \n"
                                                            "    java.lang.String message = \"bad\"");
    const std::string caught = stackTree.Dump(stackTree.Find("java.lang.IllegalStateException e = "));
    const std::string hover = view.ValueText("e");
    EXPECT_EQ(hover.substr(0, hover.find(" (0x")), "java.lang.IllegalStateException e = ");
    // main's frame stands at its call, not at a handler: its locals stay as they are.
    EXPECT_EQ(stackTree.Dump(stackTree.Find("Walker::main()")).find("java.lang.IllegalStateException"),
              std::string::npos);
    debug.StepInto(Source("Walker"));
    ASSERT_EQ(Place(), "Walker:48");
    View();
    OpenAll(stackTree, nullptr, 2);
    EXPECT_EQ(stackTree.Dump(stackTree.Find("java.lang.IllegalStateException e = ")), caught);
    EXPECT_EQ(view.ValueText("e"), hover);
    EXPECT_TRUE(RunsToItsEnd());
}

// Breakpoints on a finally block's lines stop each time the block runs, whichever way the
// program enters it: after the try body, after a catch, with an exception passing through.
TEST_F(Walk, BreakpointsOnAFinallyBlockStopOnEveryPathThroughIt)
{
    Start("Finisher");
    const std::vector<int> lines = {17, 18, 19, 25, 27};  // "finally {", its statement and "}" in guarded, bare's "finally {" and "}"
    for (const int line : lines)
        Break("Finisher", line);
    EXPECT_EQ(StopsWithV(), EveryLineForEachV("Finisher", lines));
}

// A finally nested in a finally block: breakpoints on the lines of both blocks stop each
// time the outer block runs, after the try body, after a catch and with an exception
// passing through; the outer block goes on past the inner one's end. Six slots hold one
// set at a time.
TEST_F(Walk, BreakpointsOnAFinallyInsideAFinallyStopOnEveryPath)
{
    const std::vector<std::vector<int>> sets = {
        {17, 20, 22, 24},  // outer "finally {", inner "finally {", inner "}", outer "}"
        {19, 21, 23},      // the statements: the inner try's, the inner finally's, the outer's last
    };
    for (const std::vector<int>& lines : sets) {
        Start("Nester");
        for (const int line : lines)
            Break("Nester", line);
        EXPECT_EQ(StopsWithV(), EveryLineForEachV("Nester", lines));
        debug.ClearBreakpoints();
    }
}

// A breakpoint on a loop's line whose condition is tested at the loop's bottom stops at each
// test, the last (false) one included, rather than once at the jump that enters the loop.
TEST_F(Walk, ABreakpointOnALoopConditionStopsAtEachTest)
{
    Start("Looper");
    Break("Looper", 7);   // while (i < n) {
    Break("Looper", 16);  // i < n; of a for over three lines
    std::vector<std::string> stops;
    for (int n = 0; n < 12; ++n) {
        debug.Run();
        session.Serve(10000);
        if (session.Link().ProgramEnded)
            break;
        View();
        const std::string i = view.ValueText("i");
        stops.push_back(Place() + " " + i.substr(0, i.find(" 0x")));
    }
    EXPECT_EQ(stops, (std::vector<std::string>{"Looper:7 int i = 0", "Looper:7 int i = 1", "Looper:7 int i = 2",
                                               "Looper:7 int i = 3", "Looper:16 int i = 0", "Looper:16 int i = 1",
                                               "Looper:16 int i = 2", "Looper:16 int i = 3"}));
}

// A breakpoint taken away while the program runs no longer stops it: the module still
// holds the list it was sent, so a stop there runs on with the list as it now stands,
// which a breakpoint set meanwhile joins. A Run to Cursor keeps its address meanwhile.
TEST_F(Walk, ABreakpointTakenAwayWhileRunningNoLongerStops)
{
    Start("Looper");
    Break("Looper", 8);  // i++ in the while loop, three turns
    ASSERT_EQ(RunToBreak(), "Looper:8");
    debug.Run();
    Break("Looper", 8);
    Break("Looper", 18);  // t = t + i in the for loop, set while running
    EXPECT_EQ(AfterStop(), "Looper:18");
    View();
    EXPECT_EQ(view.ValueText("i"), "int i = 0 0x0000 '..'");
    EXPECT_EQ(debug.BreakpointCount(), 1);

    debug.ClearBreakpoints();
    Start("Looper");
    Break("Looper", 8);
    ASSERT_EQ(RunToBreak(), "Looper:8");
    debug.RunToLine(kDoc, Source("Looper"), 24);
    Break("Looper", 8);
    EXPECT_EQ(AfterStop(), "Looper:24");
    EXPECT_TRUE(RunsToItsEnd());
}

// A breakpoint set while the program runs (printing all the while) stops it the next time the
// line is reached; taken away while it runs, it stops it no more. The module may have stopped
// there once more before it heard of the change: that stop is not shown, the program runs on.
TEST_F(Walk, ABreakpointChangedWhileRunningTakesEffectAtOnce)
{
    Start("PrintsForever");
    debug.Run();
    ASSERT_EQ(session.Serve(200).kind, SessionOutcome::Kind::TimedOut);
    Break("PrintsForever", 7);  // i++
    EXPECT_FALSE(debug.SendBreakpointsWhileRunning());
    ASSERT_EQ(session.Serve(5000).kind, SessionOutcome::Kind::Ended);
    EXPECT_EQ(Place(), "PrintsForever:7");
    View();
    const std::string first = view.ValueText("i");
    EXPECT_EQ(RunToBreak(), "PrintsForever:7");
    View();
    EXPECT_NE(view.ValueText("i"), first);

    debug.Run();
    Break("PrintsForever", 7);
    if (debug.SendBreakpointsWhileRunning()) {
        EXPECT_TRUE(debug.ContinueAfterStop());
    }
    EXPECT_EQ(session.Serve(300).kind, SessionOutcome::Kind::TimedOut);
    EXPECT_TRUE(session.Link().IsRunning());
    // Nothing changed: nothing is sent, the program runs on.
    EXPECT_FALSE(debug.SendBreakpointsWhileRunning());
    EXPECT_TRUE(session.Link().IsRunning());
    debug.Stop();
}

// A field initialiser and an initialiser block run in every constructor: their breakpoints
// stop whichever constructor builds the object.
TEST_F(Walk, AnInitialiserLineStopsInEveryConstructor)
{
    Start("Twins");
    Break("Twins", 3);  // int a = 1;
    Break("Twins", 6);  // b = 2; in the initialiser block
    std::vector<std::string> stops;
    for (int n = 0; n < 8; ++n) {
        debug.Run();
        session.Serve(10000);
        if (session.Link().ProgramEnded)
            break;
        View();
        const std::string v = view.ValueText("v");
        stops.push_back(Place() + " " + (v.empty() ? "Twins()" : v.substr(0, v.find(" 0x"))));
    }
    EXPECT_EQ(stops, (std::vector<std::string>{"Twins:3 Twins()", "Twins:6 Twins()", "Twins:3 int v = 5",
                                               "Twins:6 int v = 5"}));
    // Taking the breakpoint away takes it from every constructor.
    Start("Twins");
    Break("Twins", 3);
    ASSERT_EQ(RunToBreak(), "Twins:6");
    EXPECT_EQ(RunToBreak(), "Twins:6");
    EXPECT_TRUE(RunsToItsEnd());
}

// Step Over runs each call of a line, static initialisers of main's first line included,
// and stops only when the line is left.
TEST_F(Walk, StepOverALineWithSeveralCallsStopsOnTheNextLine)
{
    Start();
    ASSERT_EQ(Place(), "Walker:56");
    ASSERT_TRUE(debug.StepOver(Source("Walker"), kDoc));
    EXPECT_EQ(AfterStop(), "Walker:57");
    View();
    EXPECT_EQ(view.ValueText("a"), "int a = 13 0x000D '..'");
    // A breakpoint inside a call of the line still stops the step there.
    debug.RunToLine(kDoc, Source("Walker"), 61);
    ASSERT_EQ(AfterStop(), "Walker:61");
    Break("Walker", 8);
    ASSERT_TRUE(debug.StepOver(Source("Walker"), kDoc));
    EXPECT_EQ(AfterStop(), "Walker:8");
}

// In a recursion the address after the call is reached first by the deeper calls: the step
// ends only in the frame it began in, or in a caller when the method returns.
TEST_F(Walk, StepOverInARecursionStopsInTheFrameItBeganIn)
{
    Start("Climber");
    debug.RunToLine(kDoc, Source("Climber"), 8);
    ASSERT_EQ(AfterStop(), "Climber:8");
    ASSERT_TRUE(debug.StepOver(Source("Climber"), kDoc));
    EXPECT_EQ(AfterStop(), "Climber:9");
    View();
    EXPECT_EQ(view.ValueText("n"), "int n = 3 0x0003 '..'");
    EXPECT_EQ(view.ValueText("r"), "int r = 3 0x0003 '..'");
    // The recursive call ends its line: over it, the method returns into main.
    Start();
    debug.RunToLine(kDoc, Source("Walker"), 14);
    ASSERT_EQ(AfterStop(), "Walker:14");
    ASSERT_TRUE(debug.StepOver(Source("Walker"), kDoc));
    EXPECT_EQ(AfterStop(), "Walker:63");
}

// A call that throws past the stepping method: the step stops in the caller whose handler
// catches it; when nothing is thrown, on the next line.
TEST_F(Walk, StepOverACallThatThrowsToACallerStopsWhereItIsCaught)
{
    Start("Climber");
    debug.RunToLine(kDoc, Source("Climber"), 19);
    ASSERT_EQ(AfterStop(), "Climber:19");
    ASSERT_TRUE(debug.StepOver(Source("Climber"), kDoc));
    EXPECT_EQ(AfterStop(), "Climber:27");
    View();
    EXPECT_EQ(view.ValueText("v"), "int v = 1 0x0001 '..'");
    debug.RunToLine(kDoc, Source("Climber"), 19);
    ASSERT_EQ(AfterStop(), "Climber:19");
    ASSERT_TRUE(debug.StepOver(Source("Climber"), kDoc));
    EXPECT_EQ(AfterStop(), "Climber:20");
    EXPECT_TRUE(RunsToItsEnd());
}

// A line that loops over a call: the single steps between the calls count toward the
// endless-loop limit, so that the step ends rather than running the line for ever.
TEST_F(Walk, StepOverGivesUpOnALineThatLoopsOverACall)
{
    Start("Climber");
    debug.RunToLine(kDoc, Source("Climber"), 40);
    ASSERT_EQ(AfterStop(), "Climber:40");
    ASSERT_TRUE(debug.StepOver(Source("Climber"), kDoc));
    try {
        AfterStop();
        ADD_FAILURE() << "the step ran the line to its end";
    } catch (const EError& e) {
        EXPECT_EQ(e.Category(), ecIDE);
        EXPECT_EQ(e.Number(), 26);
    }
    EXPECT_EQ(debug.LastStepCount(), CDebugController::kStepLimit + 1);
    EXPECT_FALSE(debug.StepOverRunning());
    EXPECT_EQ(Place(), "Climber:40");
}

// A recursion written on one line: each call and each return is a stop, though the line
// number stays the same.
TEST_F(Walk, StepIntoStopsInEachFrameOfARecursionOnOneLine)
{
    Start("Climber");
    debug.RunToLine(kDoc, Source("Climber"), 37);
    ASSERT_EQ(AfterStop(), "Climber:37");
    std::vector<std::string> stops;
    std::vector<std::string> values;
    for (int n = 0; n < 6; ++n) {
        debug.StepInto(Source("Climber"));
        stops.push_back(Place());
        View();
        values.push_back(stops.back() == "Climber:32" ? view.ValueText("n") : "main");
    }
    EXPECT_EQ(stops, (std::vector<std::string>{"Climber:32", "Climber:32", "Climber:32", "Climber:32", "Climber:32",
                                               "Climber:37"}));
    EXPECT_EQ(values, (std::vector<std::string>{"int n = 2 0x0002 '..'", "int n = 1 0x0001 '..'",
                                                "int n = 0 0x0000 '..'", "int n = 1 0x0001 '..'",
                                                "int n = 2 0x0002 '..'", "main"}));
}

// The trees at breakpoints hold what the program computed there: every frame of a
// recursion with its own argument, a local that shadows a field beside the field,
// statics and arrays changed by the code before.
TEST_F(Walk, TreesShowEveryFrameWithTheProgramsValues)
{
    Start();
    Break("Walker", 13);
    ASSERT_EQ(RunToBreak(), "Walker:13");
    View();
    OpenAll(stackTree, nullptr, 1);
    OpenAll(staticTree, nullptr, 3);
    EXPECT_EQ(stackTree.Dump(), "+ Walker::main()\n"
                                "    int a = 13 0x000D '..'\n"
                                "    i out of scope\n"
                                "    j out of scope\n"
                                "    p out of scope\n"
                                "    g out of scope\n"
                                "    h out of scope\n"
                                "    s out of scope\n"
                                "    area out of scope\n"
                                "    inner out of scope\n"
                                "    t out of scope\n"
                                "    tmp out of scope\n"
                                "+ Walker::fact()\n"
                                "    int n = 3 0x0003 '..'\n"
                                "+ Walker::fact()\n"
                                "    int n = 2 0x0002 '..'\n"
                                "+ Walker::fact()\n"
                                "    int n = 1 0x0001 '..'\n");
    EXPECT_EQ(view.ValueText("sum"), "int sum = 4 0x0004 '..'");
    EXPECT_EQ(staticTree.Dump(staticTree.Find("int[] squares")), "   [0] = 1 0x0001 '..'\n"
                                                                 "   [1] = 4 0x0004 '..'\n"
                                                                 "   [2] = 0 0x0000 '..'\n"
                                                                 "   [3] = 0 0x0000 '..'\n");
    const std::string word = view.ValueText("word");
    EXPECT_EQ(word.substr(0, word.find(" (0x")), "java.lang.String word = \"go\"");
    Break("Walker", 13);

    Break("Shape", 17);
    ASSERT_EQ(RunToBreak(), "Shape:17");
    View();
    OpenAll(stackTree, nullptr, 2);
    EXPECT_EQ(stackTree.Dump(stackTree.Find("Shape::area()")), "+ Shape this = \n"
                                                               "    int side = 3 0x0003 '..'\n"
                                                               "    int extra = 5 0x0005 '..'\n"
                                                               "  int side = 8 0x0008 '..'\n");
    EXPECT_EQ(view.ValueText("side"), "int side = 8 0x0008 '..'");
    EXPECT_EQ(view.ValueText("made"), "int made = 101 0x0065 '.e'");
}

// A second class written in the program's file: its lines take breakpoints, and a stop
// in it names that file (there is no file named after the class).
TEST_F(Walk, ASecondClassOfTheFileStopsInThatFile)
{
    Start();
    EXPECT_EQ(session.Program().linker->BreakableLine(Source("Walker"), 91), 91);
    Break("Walker", 91);
    EXPECT_EQ(RunToBreak(), "Walker:91");
    EXPECT_EQ(debug.UpdateDebug().file, Source("Walker"));
    debug.StepInto(Source("Walker"));
    EXPECT_EQ(Place(), "Walker:84");
}

}  // namespace
