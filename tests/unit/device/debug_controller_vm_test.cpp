// The debug controller on the virtual module: breakpoint slots, line steps, step-over arming and the stop place.

#include <gtest/gtest.h>


#include "app/status.h"
#include "device/cdebug_controller.h"
#include "device/device_protocol.h"
#include "device/program_session.h"
#include "forwarding_port.h"
#include "linker/ctov_linker.h"
#include "linker/link_program.h"
#include "vm/virtual_port.h"

namespace {

// Keeps each status line's text so a test can compare it; the TLinInfo that comes with it is
// dropped.
class Lines : public StatusSink {
public:
    void AppendStatusLine(const std::string& t, std::unique_ptr<TLinInfo>) override { lines.push_back(t); }
    std::vector<std::string> lines;
};

// The virtual module's port, keeping what the host writes: single command bytes
// counted, each breakpoint packet unescaped.
class RecordingPort : public ForwardingPort {
public:
    explicit RecordingPort(CommPort& inner) : ForwardingPort(inner) {}
    size_t Write(const uint8_t* data, size_t size) override
    {
        // Only a write of exactly one byte counts as a step, so the same value inside a longer
        // packet is not mistaken for one.
        if (size == 1 && data[0] == kComStep)
            ++steps;
        if (size > 2 && data[0] == kComBreakpoints) {
            std::vector<uint8_t> packet;
            // An escape byte is dropped and the byte after it is XORed with kComEscapeXor; the
            // inner ++i skips that byte. An escape with nothing after it is kept as it is.
            for (size_t i = 0; i < size; ++i)
                packet.push_back(data[i] == kComEscape && i + 1 < size ? data[++i] ^ kComEscapeXor : data[i]);
            breakpointPackets.push_back(packet);
        }
        // The module gets the bytes as the host sent them, still escaped; only the recorded copy
        // is decoded.
        return ForwardingPort::Write(data, size);
    }
    // The addresses of the last breakpoint packet, in the order sent.
    std::vector<int> LastAddresses() const
    {
        std::vector<int> out;
        if (breakpointPackets.empty())
            return out;
        const std::vector<uint8_t>& p = breakpointPackets.back();
        // Byte 1 is the count, and the addresses follow as two bytes each, low byte first: 0x2C,
        // 0x01 gives 0x2C | (0x01 << 8) = 300. This relies on the packet having been unescaped.
        for (int i = 0; i < p[1]; ++i)
            out.push_back(p[2 + 2 * i] | (p[3 + 2 * i] << 8));
        return out;
    }
    int steps = 0;
    std::vector<std::vector<uint8_t>> breakpointPackets;
};

// Made-up pointers that serve as two distinct document identities; the tests never dereference
// them.
const void* const kDoc = reinterpret_cast<const void*>(0x1);
const void* const kOtherDoc = reinterpret_cast<const void*>(0x2);

class DebugOnVm : public ::testing::Test {
protected:
    DebugOnVm() { previous = SetStatusSink(&sink); }
    // The sink is a member of the fixture, so the previous one must be back in place before the
    // members are destroyed.
    ~DebugOnVm() override { SetStatusSink(previous); }

    static std::string Source(const std::string& mainClass) { return FIXTURES_DIR "/" + mainClass + ".java"; }

    // Links the program, downloads it for debugging and holds it at its first instruction.
    void Start(const std::string& mainClass, int firstLine = 10)
    {
        session.Link().Settings().knownPorts = {1};
        session.SetProgram(LinkProgram(LinkSettings{mainClass, {CLASSLIB_DIR, FIXTURES_DIR}}));
        source = Source(mainClass);
        session.Connect();
        session.Download(DownloadMode::Debug);
        session.Reset(false);
        // The controller gets raw pointers to the session and to the linker the session's program
        // owns, so the program has to be set first.
        debug.SetSession(&session);
        debug.SetLinker(session.Program().linker.get());
        debug.DownloadBreakpointList();
        // A failing ASSERT here leaves only Start, and the calling test goes on. The default of 10
        // is Stepper's first line; other programs pass their own.
        ASSERT_EQ(debug.UpdateDebug().line, firstLine);
    }
    int Line() { return debug.UpdateDebug().line; }
    int Address(int line) const { return session.Program().linker->ImagePositionOfLine(source, line).pc; }
    // After Run: waits for the module's stop report, then reads the place.
    int LineAfterStop()
    {
        session.Serve(10000);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_FALSE(session.Link().IsRunning());
        return Line();
    }

    Lines sink;
    StatusSink* previous = nullptr;
    // The order of these members matters: port wraps module and session is built on port, so each
    // must be constructed before the next and destroyed after it.
    VirtualPort module;
    RecordingPort port{module};
    ProgramSession session{port, DeviceLinkSettings()};
    CDebugController debug;
    std::string source;
};

TEST_F(DebugOnVm, StepIntoWalksLinesAndEntersACalledMethod)
{
    Start("Stepper");
    debug.StepInto(source);
    EXPECT_EQ(Line(), 12);
    debug.StepInto(source);
    const CStopPlace inAdd = debug.UpdateDebug();
    EXPECT_EQ(inAdd.line, 6);
    EXPECT_EQ(inAdd.file, source);
    EXPECT_EQ(inAdd.methodPosition, 0);
}

TEST_F(DebugOnVm, StepOverACallRunsToTheNextLineAndSendsTheAddressOnce)
{
    Start("Stepper");
    // A lasting breakpoint further down shows that the step's own address is added after the list
    // and does not replace it.
    debug.ToggleBreakpointAt(kDoc, source, 17);
    debug.StepInto(source);
    ASSERT_EQ(Line(), 12);
    // The call is the line's last instruction: the address after it starts line 13.
    EXPECT_TRUE(debug.StepOver(source, kDoc));
    EXPECT_EQ(port.LastAddresses(), (std::vector<int>{Address(17), Address(13)}));
    // The temporary address is cleared as soon as it has been sent, though the run it was meant
    // for has yet to stop.
    EXPECT_EQ(debug.TempBreakpoint.ImageAddress, 0u);
    EXPECT_EQ(LineAfterStop(), 13);

    // A plain line steps as Step Into does, and the next list no longer holds the address.
    EXPECT_FALSE(debug.StepOver(source, kDoc));
    // StepOver returned false, so the step is already complete and the place can be read without
    // serving the module first.
    EXPECT_EQ(Line(), 14);
    debug.Run();
    EXPECT_EQ(port.LastAddresses(), (std::vector<int>{Address(17)}));
    EXPECT_EQ(LineAfterStop(), 17);
}

TEST_F(DebugOnVm, ABreakpointInTheCalledMethodStopsAStepOverFirst)
{
    Start("Stepper");
    debug.ToggleBreakpointAt(kDoc, source, 6);
    debug.StepInto(source);
    ASSERT_TRUE(debug.StepOver(source, kDoc));
    EXPECT_EQ(LineAfterStop(), 6);
}

TEST_F(DebugOnVm, OneLineLoopOfThreeTurnsEndsOnTheFollowingLine)
{
    Start("Stepper");
    debug.ToggleBreakpointAt(kDoc, source, 13);
    debug.Run();
    ASSERT_EQ(LineAfterStop(), 13);
    // Counting starts afresh, so the bounds below cover this one StepInto.
    port.steps = 0;
    debug.StepInto(source);
    EXPECT_EQ(Line(), 14);
    // StepInto sends a step for one instruction after another until the line changes, so three
    // turns need many. The bounds are loose to avoid fixing the exact bytecode, yet stay far below
    // the limit of the endless loop test.
    EXPECT_GT(port.steps, 9);
    EXPECT_LT(port.steps, 100);
}

TEST_F(DebugOnVm, EndlessOneLineLoopGivesUpAtThe501stStep)
{
    Start("Spinner", 4);
    debug.StepInto(source);
    ASSERT_EQ(Line(), 5);
    port.steps = 0;
    try {
        debug.StepInto(source);
        FAIL() << "no IDE 26";
    } catch (const EError& e) {
        EXPECT_EQ(e.Category(), ecIDE);
        EXPECT_EQ(e.Number(), 26);
    }
    // The limit is 500 steps: the 501st is still sent, and then the error is raised.
    EXPECT_EQ(port.steps, 501);
    EXPECT_EQ(Line(), 5);
}

TEST_F(DebugOnVm, SingleStepExecutesOneInstructionAndNamesTheNext)
{
    Start("Stepper");
    // With singleStep set, StepInto ends after one instruction even if the line has not changed.
    debug.settings.singleStep = true;
    const int before = debug.LastPC;
    debug.StepInto(source);
    const CStopPlace place = debug.UpdateDebug();
    EXPECT_EQ(port.steps, 1);
    EXPECT_GT(place.pc, before);
    ASSERT_FALSE(sink.lines.empty());
    // The number after "at line" is the position within the method, not the source line.
    EXPECT_EQ(sink.lines.back(),
              "[Info] Next instruction: " + place.mnemonic + " at line " + std::to_string(place.methodPosition));
}

TEST_F(DebugOnVm, ResetHoldsTheProgramAtItsFirstLineAgain)
{
    Start("Stepper");
    debug.StepInto(source);
    debug.StepInto(source);
    ASSERT_EQ(Line(), 6);
    debug.Reset();
    // The list is dirty after a reset although no breakpoint was toggled.
    EXPECT_TRUE(debug.BreakpointsDirty);
    EXPECT_EQ(Line(), 10);
}

// Slots and toggling need the linked program only.
class Breakpoints : public ::testing::Test {
protected:
    Breakpoints()
        : program(LinkProgram(LinkSettings{"Stepper", {CLASSLIB_DIR, FIXTURES_DIR}})), source(FIXTURES_DIR "/Stepper.java")
    {
        // The controller is given a raw pointer into program, which is declared before debug and
        // so outlives it.
        debug.SetLinker(program.linker.get());
    }
    std::vector<int> SlotLines() const
    {
        std::vector<int> lines;
        for (int i = 0; i < debug.BreakpointCount(); ++i)
            lines.push_back(debug.Breakpoints()[i].SourceLine);
        return lines;
    }
    LinkedProgram program;
    std::string source;
    CDebugController debug;
};

TEST_F(Breakpoints, ACommentLineTogglesTheNextCodeLineOnAndOff)
{
    std::vector<CMarkChange> marks = debug.ToggleBreakpointAt(kDoc, source, 11);
    EXPECT_EQ(SlotLines(), std::vector<int>{12});
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_TRUE(marks[0].on);
    EXPECT_EQ(marks[0].line, 12);
    EXPECT_EQ(debug.Breakpoints()[0].ImageAddress,
              static_cast<uint32_t>(program.linker->ImagePositionOfLine(source, 12).pc));
    marks = debug.ToggleBreakpointAt(kDoc, source, 11);
    EXPECT_TRUE(SlotLines().empty());
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_FALSE(marks[0].on);
    // The same line in another document is another breakpoint.
    debug.ToggleBreakpointAt(kDoc, source, 12);
    debug.ToggleBreakpointAt(kOtherDoc, source, 12);
    EXPECT_EQ(debug.BreakpointCount(), 2);
}

TEST_F(Breakpoints, SevenKeepTheNewestSixNewestFirst)
{
    std::vector<CMarkChange> marks;
    for (int line : {10, 12, 13, 14, 15, 16, 17})
        marks = debug.ToggleBreakpointAt(kDoc, source, line);
    EXPECT_EQ(SlotLines(), (std::vector<int>{17, 16, 15, 14, 13, 12}));
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_FALSE(marks[0].on);
    EXPECT_EQ(marks[0].line, 10);
    EXPECT_TRUE(marks[1].on);
    // Taking one from the middle closes the gap in order.
    debug.ToggleBreakpointAt(kDoc, source, 14);
    EXPECT_EQ(SlotLines(), (std::vector<int>{17, 16, 15, 13, 12}));
    // One call drops all five slots left, since they all belong to kDoc.
    debug.ForgetDocument(kDoc);
    EXPECT_EQ(debug.BreakpointCount(), 0);
}

TEST_F(Breakpoints, NoBreakableLineIsSilentAndAForeignSourceIsIde19)
{
    // Cleared by hand so that the check after the toggle shows whether the toggle itself set it.
    debug.BreakpointsDirty = false;
    EXPECT_TRUE(debug.ToggleBreakpointAt(kDoc, source, 400).empty());
    EXPECT_FALSE(debug.BreakpointsDirty);
    try {
        debug.ToggleBreakpointAt(kDoc, FIXTURES_DIR "/Elsewhere.java", 3);
        FAIL() << "no IDE 19";
    } catch (const EError& e) {
        EXPECT_EQ(e.Number(), 19);
    }
    EXPECT_EQ(debug.BreakpointCount(), 0);
    EXPECT_TRUE(debug.IsProgramSource(source));
    EXPECT_FALSE(debug.IsProgramSource(FIXTURES_DIR "/Elsewhere.java"));
}

TEST_F(Breakpoints, ClearingForgetsSlotsAndTheTemporaryAddress)
{
    debug.ToggleBreakpointAt(kDoc, source, 12);
    // Set directly, without a step; any address but 0 would do, as 0 means that none is set.
    debug.TempBreakpoint = {40, kDoc};
    debug.BreakpointsDirty = false;
    EXPECT_EQ(debug.ClearBreakpoints().size(), 1u);
    EXPECT_EQ(debug.BreakpointCount(), 0);
    EXPECT_EQ(debug.TempBreakpoint.ImageAddress, 0u);
    EXPECT_TRUE(debug.BreakpointsDirty);
}

}  // namespace
