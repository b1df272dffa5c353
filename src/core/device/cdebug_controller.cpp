// Debug control: breakpoint slots, line steps over single instructions, step-over arming, the stop place.

#include "device/cdebug_controller.h"

#include <utility>

#include "app/eerror.h"
#include "app/options.h"
#include "app/status.h"
#include "device/program_session.h"
#include "linker/ctov_linker.h"
#include "linker/device_isa.h"
#include "linker/linker_debug_map.h"

namespace {

bool IsError(const EError& e, int category, int number) { return e.Category() == category && e.Number() == number; }

// invokevirtual, invokespecial, invokestatic, invokeinterface.
bool IsCall(int javaOpcode) { return javaOpcode >= 0xB6 && javaOpcode <= 0xB9; }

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
    try {
        breakable = linker_->BreakableLine(path, line);
        address = static_cast<uint32_t>(linker_->ImagePositionOfLine(path, line).pc);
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
    slots_[0] = {address, breakable, document};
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
    session.breakpoints.clear();
    for (int i = 0; i < count_; ++i)
        session.breakpoints.push_back(static_cast<int>(slots_[i].ImageAddress));
    // The packet holds 128 addresses, the temporary one included.
    for (int address : tempHandlers_)
        if (session.breakpoints.size() + 1 < 128)
            session.breakpoints.push_back(address);
    session.SendBreakpoints(static_cast<int>(TempBreakpoint.ImageAddress));
    BreakpointsDirty = false;
}

// --- run control ------------------------------------------------------------

void CDebugController::Run()
{
    DownloadBreakpointList();
    RequireSession().Run();
}

void CDebugController::Stop() { RequireSession().Link().Stop(); }

void CDebugController::Reset()
{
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
    std::string file0;
    int line0 = 0;
    if (!PositionOf(LastPC, file0, line0)) {
        file0 = activePath;
        line0 = 0;
    } else if (settings.traceStepping) {
        DebugPrintf("Before step: file=%s pc=%d line=%d", file0.c_str(), LastPC, line0);
    }
    int opcode = over ? link.QueryStatus().opcode : 0;
    std::string file;
    int line = 0;
    do {
        if (over && IsCall(JavaOpcodeOfDevice(opcode))) {
            // The call runs at full speed; the module stops after it (or earlier at a
            // breakpoint) and reports the stop.
            const int length = DeviceLength(opcode);
            RunToAddress(static_cast<uint32_t>(LastPC + (length > 0 ? length : 3)), activeDocument,
                         RequireLinker().HandlerAddressesAt(LastPC));
            return true;
        }
        link.Step();
        const TStatusReply status = link.QueryStatus();
        LastPC = status.pc;
        opcode = status.opcode;
        // The program ended inside this line: there is no next line to reach.
        if (link.ProgramEnded)
            break;
        if (PositionOf(status.pc, file, line)) {
            if (settings.traceStepping) {
                DebugPrintf("Step into: file=%s pc=%d line=%d", file.c_str(), status.pc, line);
                DebugPrintf("JVM PC: %d activity %d bytecode 0x%2.2X=%s\n", status.pc, status.activity,
                            status.opcode, DeviceOpcodeMnemonic(status.opcode).c_str());
            }
        } else {
            file = file0;
            line = line0;
        }
        if (line == line0 && ++stepCount_ > kStepLimit)
            throw EError(ecIDE, 26);
    } while (line == line0 && file == file0);
    return false;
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
