// Debug control: breakpoint slots, line steps over single instructions, step-over arming, the stop place.

#include "device/cdebug_controller.h"

#include <utility>

#include "app/eerror.h"
#include "app/options.h"
#include "app/status.h"
#include "device/caller_return_addresses.h"
#include "device/program_session.h"
#include "linker/ctov_linker.h"
#include "linker/device_isa.h"
#include "linker/linker_debug_map.h"

namespace {

bool IsError(const EError& e, int category, int number) { return e.Category() == category && e.Number() == number; }

// invokevirtual, invokespecial, invokestatic, invokeinterface.
bool IsCall(int javaOpcode) { return javaOpcode >= 0xB6 && javaOpcode <= 0xB9; }

// The instructions after which the module may run in another frame: the calls, the
// returns (ireturn to return) and athrow.
bool MayChangeFrame(int javaOpcode)
{
    return IsCall(javaOpcode) || (javaOpcode >= 0xAC && javaOpcode <= 0xB1) || javaOpcode == 0xBF;
}

bool Holds(const std::vector<int>& list, int value)
{
    for (int v : list)
        if (v == value)
            return true;
    return false;
}

}  // namespace

CDebugSettings DebugSettingsFrom(const tOptions& options)
{
    CDebugSettings s;
    s.singleStep = options.SingleStep;
    s.traceStepping = options.debugStepping;
    s.traceLineTranslate = options.debugLineTranslate;
    return s;
}

ProgramSession& CDebugController::RequireSession() const
{
    if (!session_)
        throw EError(ecIDE, 48);
    return *session_;
}

const CTOVLinker& CDebugController::RequireLinker() const
{
    if (!linker_)
        throw EError(ecIDE, 16, LastPC);
    return *linker_;
}

// --- breakpoints ----------------------------------------------------------

std::vector<CMarkChange> CDebugController::ToggleBreakpointAt(const void* document, const std::string& path, int line)
{
    std::vector<CMarkChange> marks;
    if (!linker_ || !document)
        return marks;
    int breakable = 0;
    uint32_t address = 0;
    std::vector<uint32_t> more;
    try {
        breakable = linker_->BreakableLine(path, line);
        const LinePosition at = linker_->ImagePositionOfLine(path, line);
        address = static_cast<uint32_t>(at.pc);
        for (int other : linker_->OtherPositionsOfLine(at, breakable))
            more.push_back(static_cast<uint32_t>(other));
    } catch (const EError& e) {
        if (IsError(e, ecIDE, 20))
            return marks;
        throw;
    }
    for (int i = 0; i < count_; ++i) {
        if (slots_[i].Document == document && slots_[i].SourceLine == breakable) {
            marks.push_back({document, breakable, false});
            for (int j = i; j + 1 < count_; ++j)
                slots_[j] = slots_[j + 1];
            slots_[--count_] = {};
            BreakpointsDirty = true;
            return marks;
        }
    }
    if (count_ == kSlotCount) {
        const CBreakpointSlot& oldest = slots_[kSlotCount - 1];
        marks.push_back({oldest.Document, oldest.SourceLine, false});
        --count_;
    }
    for (int j = count_; j > 0; --j)
        slots_[j] = slots_[j - 1];
    slots_[0] = {address, breakable, document, std::move(more)};
    ++count_;
    marks.push_back({document, breakable, true});
    if (settings.traceLineTranslate)
        DebugPrintf("Line = %d tovLine = %d", breakable, static_cast<int>(address));
    BreakpointsDirty = true;
    return marks;
}

std::vector<CMarkChange> CDebugController::ClearBreakpoints()
{
    std::vector<CMarkChange> marks;
    for (int i = 0; i < count_; ++i)
        marks.push_back({slots_[i].Document, slots_[i].SourceLine, false});
    if (count_ > 0)
        BreakpointsDirty = true;
    slots_.fill({});
    count_ = 0;
    TempBreakpoint = {};
    return marks;
}

void CDebugController::ForgetDocument(const void* document)
{
    int kept = 0;
    for (int i = 0; i < count_; ++i)
        if (slots_[i].Document != document)
            slots_[kept++] = slots_[i];
    if (kept == count_)
        return;
    for (int i = kept; i < count_; ++i)
        slots_[i] = {};
    count_ = kept;
    BreakpointsDirty = true;
}

bool CDebugController::IsProgramSource(const std::string& path) const
{
    if (!linker_)
        return false;
    try {
        linker_->BreakableLine(path, 1);
    } catch (const EError& e) {
        return !IsError(e, ecIDE, 19);
    }
    return true;
}

void CDebugController::DownloadBreakpointList()
{
    ProgramSession& session = RequireSession();
    session.breakpoints = SlotAddresses();
    sentBreakpoints_ = session.breakpoints;
    // The packet holds 128 addresses, the temporary one included.
    sentHandlers_.clear();
    for (int address : tempHandlers_)
        if (session.breakpoints.size() + 1 < 128) {
            session.breakpoints.push_back(address);
            sentHandlers_.push_back(address);
        }
    session.SendBreakpoints(static_cast<int>(TempBreakpoint.ImageAddress));
    sentTemp_ = static_cast<int>(TempBreakpoint.ImageAddress);
    BreakpointsDirty = false;
}

void CDebugController::ResendKeepingArmed()
{
    ProgramSession& session = RequireSession();
    session.breakpoints = SlotAddresses();
    sentBreakpoints_ = session.breakpoints;
    for (int address : sentHandlers_)
        session.breakpoints.push_back(address);
    session.SendBreakpoints(sentTemp_);
    BreakpointsDirty = false;
}

bool CDebugController::SendBreakpointsWhileRunning()
{
    ProgramSession& session = RequireSession();
    TSXComm& link = session.Link();
    if (!BreakpointsDirty || !link.IsRunning() || link.ProgramEnded)
        return false;
    const int reports = link.StopReports;
    // Stop clears the running state before it waits: a stop report that crosses it on
    // the line (a breakpoint reached, the program's end) is not shown by the link.
    link.Stop();
    if (link.StopReports != reports || link.ProgramEnded)
        return true;
    ResendKeepingArmed();
    session.Run();
    return false;
}

std::vector<int> CDebugController::SlotAddresses() const
{
    std::vector<int> addresses;
    for (int i = 0; i < count_; ++i)
        addresses.push_back(static_cast<int>(slots_[i].ImageAddress));
    // The copies come after, as far as the packet's 128 addresses leave room beside the
    // temporary one.
    for (int i = 0; i < count_; ++i)
        for (uint32_t more : slots_[i].MoreAddresses)
            if (addresses.size() + 1 < 128)
                addresses.push_back(static_cast<int>(more));
    return addresses;
}

bool CDebugController::StaleBreakpointAt(int pc) const
{
    return Holds(sentBreakpoints_, pc) && !Holds(sentHandlers_, pc) && pc != sentTemp_ && !Holds(SlotAddresses(), pc);
}

// --- run control ------------------------------------------------------------

void CDebugController::Run()
{
    EndStepOver();
    DownloadBreakpointList();
    RequireSession().Run();
}

void CDebugController::Stop()
{
    EndStepOver();
    RequireSession().Link().Stop();
}

bool CDebugController::ProgramEnded() const { return session_ && session_->Link().ProgramEnded; }

void CDebugController::Reset()
{
    EndStepOver();
    RequireSession().Reset(false);
    BreakpointsDirty = true;
}

bool CDebugController::PositionOf(int pc, std::string& file, int& line) const
{
    try {
        const SourcePosition position = RequireLinker().SourcePositionOfPc(pc);
        file = position.fileName;
        line = position.line;
        return true;
    } catch (const EError& e) {
        // Code without line information counts as the line the step began on.
        if (IsError(e, ecJVM, 26))
            return false;
        throw;
    }
}

void CDebugController::StepInto(const std::string& activePath)
{
    EndStepOver();
    ProgramSession& session = RequireSession();
    if (BreakpointsDirty)
        DownloadBreakpointList();
    if (settings.singleStep) {
        session.Link().Step();
        return;
    }
    LineStep(activePath, nullptr, false);
}

bool CDebugController::StepOver(const std::string& activePath, const void* activeDocument)
{
    EndStepOver();
    ProgramSession& session = RequireSession();
    if (BreakpointsDirty)
        DownloadBreakpointList();
    if (settings.singleStep) {
        session.Link().Step();
        return false;
    }
    return LineStep(activePath, activeDocument, true);
}

bool CDebugController::LineStep(const std::string& activePath, const void* activeDocument, bool over)
{
    TSXComm& link = RequireSession().Link();
    stepCount_ = 0;
    frame0Known_ = false;
    stepDocument_ = activeDocument;
    if (!PositionOf(LastPC, file0_, line0_)) {
        file0_ = activePath;
        line0_ = 0;
    } else if (settings.traceStepping) {
        DebugPrintf("Before step: file=%s pc=%d line=%d", file0_.c_str(), LastPC, line0_);
    }
    // The next instruction decides whether a Step Over runs a call, and whether a step
    // may leave the frame.
    return StepOn(link.QueryStatus().opcode, over);
}

bool CDebugController::StepOn(int opcode, bool over)
{
    TSXComm& link = RequireSession().Link();
    std::string file;
    int line = 0;
    for (;;) {
        const int javaOpcode = JavaOpcodeOfDevice(opcode);
        if (over && IsCall(javaOpcode)) {
            RunOverCall(opcode);
            return true;
        }
        // Only these instructions can take the module into another frame: the frame the
        // step began in is read before the first of them, and the frame after each.
        const bool mayChangeFrame = MayChangeFrame(javaOpcode);
        if (mayChangeFrame && !frame0Known_) {
            frame0_ = CurrentFrame();
            frame0Known_ = true;
        }
        link.Step();
        const TStatusReply status = link.QueryStatus();
        LastPC = status.pc;
        opcode = status.opcode;
        // The program ended inside this line: there is no next line to reach.
        if (link.ProgramEnded)
            return false;
        if (PositionOf(status.pc, file, line)) {
            if (settings.traceStepping) {
                DebugPrintf("Step into: file=%s pc=%d line=%d", file.c_str(), status.pc, line);
                DebugPrintf("JVM PC: %d activity %d bytecode 0x%2.2X=%s\n", status.pc, status.activity,
                            status.opcode, DeviceOpcodeMnemonic(status.opcode).c_str());
            }
            // Another frame is another place, even on a line of the same number (a
            // recursion's call, or its return into the caller's line).
            if (mayChangeFrame && CurrentFrame() != frame0_)
                return false;
        } else {
            // Code without line information counts as the line the step began on.
            file = file0_;
            line = line0_;
        }
        if (line == line0_ && ++stepCount_ > kStepLimit)
            throw EError(ecIDE, 26);
        if (line != line0_ || file != file0_)
            return false;
    }
}

int CDebugController::CurrentFrame()
{
    TStackReply stack;
    RequireSession().Link().QueryStack(RequireLinker().StackBase(), stack);
    return stack.framePointer;
}

void CDebugController::RunOverCall(int opcode)
{
    const CTOVLinker& linker = RequireLinker();
    TStackReply stack;
    RequireSession().Link().QueryStack(linker.StackBase(), stack);
    if (!frame0Known_) {
        frame0_ = stack.framePointer;
        frame0Known_ = true;
    }
    // A call that throws stops where the exception is caught: at this method's handlers
    // around the call, or at a caller's handlers around the call that led here.
    std::vector<int> handlers = linker.HandlerAddressesAt(LastPC);
    for (int returnAddress : CallerReturnAddresses(stack, linker.StackBase(), linker))
        for (int address : linker.HandlerAddressesAt(returnAddress))
            if (!Holds(handlers, address))
                handlers.push_back(address);
    const int length = DeviceLength(opcode);
    const int after = LastPC + (length > 0 ? length : 3);
    stepAddresses_ = handlers;
    stepAddresses_.push_back(after);
    // The call runs at full speed; the module stops after it (or earlier at a
    // breakpoint) and reports the stop.
    RunToAddress(static_cast<uint32_t>(after), stepDocument_, std::move(handlers));
    stepOverRunning_ = true;
}

bool CDebugController::ContinueAfterStop()
{
    // Only a running step, or a list changed since it was sent, can make a stop not the
    // one to show; other stops cost no query.
    if (!stepOverRunning_ && !BreakpointsDirty)
        return false;
    TSXComm& link = RequireSession().Link();
    if (link.ProgramEnded || link.IsRunning()) {
        EndStepOver();
        return false;
    }
    const TStatusReply status = link.QueryStatus();
    LastPC = status.pc;
    if (BreakpointsDirty && StaleBreakpointAt(status.pc)) {
        // The user took this breakpoint away while the program ran: the program runs on
        // with the list as it stands now, and a running step's addresses stay armed.
        ResendKeepingArmed();
        RequireSession().Run();
        return true;
    }
    if (!stepOverRunning_)
        return false;
    EndStepOver();
    // A breakpoint of the user's ends the step wherever it is; so does a stop that is
    // none of the step's addresses.
    if (Holds(sentBreakpoints_, status.pc) || !Holds(stepAddresses_, status.pc))
        return false;
    const int frame = CurrentFrame();
    if (frame > frame0_) {
        // Reached in a deeper frame (the recursion's own call): the module still holds
        // the addresses, and runs on until the frame the step began in reaches one.
        RequireSession().Run();
        stepOverRunning_ = true;
        return true;
    }
    std::string file;
    int line = 0;
    // A shallower frame: the method returned or threw into a caller's handler.
    if (frame < frame0_ || !PositionOf(status.pc, file, line) || line != line0_ || file != file0_)
        return false;
    // Still on the line the step began on: on to its next call, or its next line.
    return StepOn(status.opcode, true);
}

void CDebugController::RunToAddress(uint32_t address, const void* document, std::vector<int> handlers)
{
    TempBreakpoint = {address, document};
    tempHandlers_ = std::move(handlers);
    try {
        DownloadBreakpointList();
        RequireSession().Run();
    } catch (const EError&) {
        TempBreakpoint.ImageAddress = 0;
        tempHandlers_.clear();
        throw;
    }
    // The module keeps the list it was sent; the next list goes without the addresses.
    TempBreakpoint.ImageAddress = 0;
    tempHandlers_.clear();
}

void CDebugController::RunToLine(const void* document, const std::string& path, int line)
{
    EndStepOver();
    RequireSession();
    const LinePosition position = RequireLinker().ImagePositionOfLine(path, line);
    RunToAddress(static_cast<uint32_t>(position.pc), document);
}

CStopPlace CDebugController::UpdateDebug()
{
    const TStatusReply status = RequireSession().Link().QueryStatus();
    CStopPlace place;
    place.pc = status.pc;
    place.mnemonic = DeviceOpcodeMnemonic(status.opcode);
    if (settings.traceStepping)
        DebugPrintf("JVM PC: %d activity %d bytecode 0x%2.2X=%s\n", status.pc, status.activity, status.opcode,
                    place.mnemonic.c_str());
    LastPC = status.pc;
    const SourcePosition position = RequireLinker().SourcePositionOfPc(status.pc);
    place.file = position.fileName;
    place.line = position.line;
    place.methodPosition = position.codePosition;
    if (settings.traceLineTranslate)
        DebugPrintf("Line number translation: file=%s pc=%d line=%d", place.file.c_str(), status.pc, place.line);
    if (settings.singleStep)
        StatusPrintf("[Info] Next instruction: %s at line %d", place.mnemonic.c_str(), place.methodPosition);
    return place;
}
