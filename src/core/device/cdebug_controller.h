#pragma once
// CDebugController: source-level debug control over a program session: breakpoint slots, line steps, step-over arming and where the module stopped.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CTOVLinker;
class ProgramSession;
struct tOptions;

// The settings a debug command reads: one instruction a step, and the two traces.
struct CDebugSettings {
    bool singleStep = false;          // a step executes one device instruction
    bool traceStepping = false;       // "Before step", "Step into", "JVM PC" lines
    bool traceLineTranslate = false;  // "Line = %d tovLine = %d", "Line number translation"
};
CDebugSettings DebugSettingsFrom(const tOptions& options);

// One breakpoint: where the module stops, the line that carries the mark, and
// the document it was set in (the window's own handle, never looked into here).
struct CBreakpointSlot {
    uint32_t ImageAddress = 0;
    int SourceLine = 0;
    const void* Document = nullptr;
    // The line's copies in the class's other methods (an initialiser in each constructor).
    std::vector<uint32_t> MoreAddresses;
};

// The one-shot address of a Step Over at a call or a Run to Cursor (0: none).
struct CTempBreakpoint {
    uint32_t ImageAddress = 0;
    const void* Document = nullptr;
};

// A breakpoint mark to put on or take away.
struct CMarkChange {
    const void* Document = nullptr;
    int line = 0;
    bool on = false;
};

// Where the module waits: the source position of its program counter.
struct CStopPlace {
    std::string file;
    int line = 0;
    int methodPosition = 0;  // J: the pc relative to its method's own code
    int pc = 0;
    std::string mnemonic;    // Java mnemonic of the next instruction
};

class CDebugController {
public:
    static constexpr int kSlotCount = 6;
    // A line step gives up after this many single steps that leave the line unchanged.
    static constexpr int kStepLimit = 500;

    // The linked program whose debug map the breakpoints and steps use (null: none).
    void SetLinker(const CTOVLinker* linker) { linker_ = linker; }
    const CTOVLinker* Linker() const { return linker_; }
    // The session on the module the commands drive (null: no device link).
    void SetSession(ProgramSession* session)
    {
        if (session != session_)
            EndStepOver();
        session_ = session;
    }
    ProgramSession* Session() const { return session_; }

    CDebugSettings settings;

    // --- breakpoints ------------------------------------------------------
    const std::array<CBreakpointSlot, kSlotCount>& Breakpoints() const { return slots_; }
    int BreakpointCount() const { return count_; }
    // The module's breakpoint list is out of date.
    bool BreakpointsDirty = true;
    CTempBreakpoint TempBreakpoint;

    // Sets a breakpoint on the breakable line at or after line, or takes away the one
    // there; a seventh drops the oldest. IDE 20 (no breakable line) changes nothing and
    // is not raised; other errors (IDE 19: not a source of the program) are.
    std::vector<CMarkChange> ToggleBreakpointAt(const void* document, const std::string& path, int line);
    // Forgets every breakpoint and the temporary address.
    std::vector<CMarkChange> ClearBreakpoints();
    // Forgets the breakpoints of a document that closes.
    void ForgetDocument(const void* document);
    // The file is a source of the linked program.
    bool IsProgramSource(const std::string& path) const;
    // Sends the slots' addresses in slot order, and the temporary address once after them.
    void DownloadBreakpointList();
    // The list changed while the program runs. The module takes a list only while it is
    // stopped: it is stopped, sent the list (a running Step Over's and Run to Cursor's
    // addresses kept) and run on, so that a breakpoint set now stops the program the next
    // time it is reached. True when the module stopped by itself meanwhile (at a
    // breakpoint, or the program ended): it stays stopped, the list not yet sent, and the
    // caller shows that stop as it shows any stop report. Nothing happens unless the
    // module runs and the list changed.
    bool SendBreakpointsWhileRunning();

    // --- run control --------------------------------------------------------
    int LastPC = 0;
    // Sends the breakpoint list and lets the module run.
    void Run();
    // Breaks into the running program.
    void Stop();
    // Starts the program again, held at its first instruction.
    void Reset();
    // A reset outside these commands started the program again: a running step is over
    // and the module's breakpoint list is to be sent again, as after Reset.
    void ProgramRestarted()
    {
        EndStepOver();
        BreakpointsDirty = true;
    }
    // One instruction (with singleStep) or one source line, into called methods.
    // The caller shows the new place with UpdateDebug.
    void StepInto(const std::string& activePath);
    // As StepInto, but a call is run over: the module runs to the address after it
    // and the result is true; its stop report goes to ContinueAfterStop first.
    bool StepOver(const std::string& activePath, const void* activeDocument);
    // The module reported a stop. True: the module runs again and nothing is to be shown
    // yet: a Step Over that ran a call goes on (the address after the call was reached in
    // a deeper frame of a recursion, or the line goes on to its next call), or the stop
    // came at a breakpoint taken away since the module was sent its list (the list as it
    // now stands goes out, the step's or Run to Cursor's addresses kept). False: the stop
    // stands (a Step Over ends here) and the caller shows it with UpdateDebug. Errors end the step.
    bool ContinueAfterStop();
    // A Step Over runs a call and waits for the module's stop report.
    bool StepOverRunning() const { return stepOverRunning_; }
    // The module reported the end of the program: no line waits to be shown.
    bool ProgramEnded() const;
    // Runs to the breakable line at or after line of the document (one temporary breakpoint).
    void RunToLine(const void* document, const std::string& path, int line);
    // Single steps the last line step took on its starting line.
    int LastStepCount() const { return stepCount_; }

    // Reads where the module stopped and returns that place (with its traces and,
    // with singleStep, the "[Info] Next instruction" line).
    CStopPlace UpdateDebug();

private:
    ProgramSession& RequireSession() const;
    const CTOVLinker& RequireLinker() const;
    // Source file and line of pc; false (no error) for a pc without line information.
    bool PositionOf(int pc, std::string& file, int& line) const;
    // The line-step loop of Step Into (over = false) and Step Over.
    bool LineStep(const std::string& activePath, const void* activeDocument, bool over);
    // Steps on from the instruction with this device opcode until the line or the frame
    // changes; with over a call runs instead (the result is then true: the module runs).
    bool StepOn(int opcode, bool over);
    // Runs the call at LastPC: arms the address after it and the handlers that can catch
    // what it throws, in this method and in its callers.
    void RunOverCall(int opcode);
    // Frame pointer of the module's current frame (one stack query).
    int CurrentFrame();
    // Arms the temporary address (and the handler entries a step over a call also stops
    // at), sends the list and runs; the addresses are forgotten again.
    void RunToAddress(uint32_t address, const void* document, std::vector<int> handlers = {});
    // Forgets a Step Over that waits for its stop.
    void EndStepOver() { stepOverRunning_ = false; }

    const CTOVLinker* linker_ = nullptr;
    ProgramSession* session_ = nullptr;
    std::array<CBreakpointSlot, kSlotCount> slots_{};
    int count_ = 0;
    int stepCount_ = 0;
    // Entries of the stepping method's exception handlers around the call being stepped
    // over: a call that throws stops where the exception is caught, not wherever the
    // program next passes the address after the call.
    std::vector<int> tempHandlers_;

    // Where the running line step began: its line, and the frame it began in (read only
    // once an instruction that can change frames comes, and then once).
    std::string file0_;
    int line0_ = 0;
    int frame0_ = 0;
    bool frame0Known_ = false;
    const void* stepDocument_ = nullptr;
    bool stepOverRunning_ = false;
    // The addresses the running Step Over armed, and the user's breakpoints sent with them.
    std::vector<int> stepAddresses_;
    std::vector<int> sentBreakpoints_;
    // What the module's list held beyond those breakpoints: the handler entries and the
    // temporary address (0: none), sent again with a list that replaces a stale one.
    std::vector<int> sentHandlers_;
    int sentTemp_ = 0;
    // Sends the slots' addresses with what the module's last list held beyond the user's
    // breakpoints (a running step's handler entries, the temporary address).
    void ResendKeepingArmed();
    // The stop at pc came from a breakpoint that the module holds but the user took away.
    bool StaleBreakpointAt(int pc) const;
    // The slots' addresses in slot order, then their copies in other methods.
    std::vector<int> SlotAddresses() const;
};
