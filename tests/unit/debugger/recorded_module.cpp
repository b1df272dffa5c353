// RecordedModule: stops a fixture program at a line on the virtual module and records what the debugger reads.
#include "recorded_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "device/program_session.h"
#include "linker/ctov_linker.h"
#include "linker/link_program.h"
#include "vm/virtual_port.h"

// Produces a recorded stop by driving a real debug session against the virtual module, then
// replays its stack and memory to the code under test. RecordStop links, downloads and runs the
// program to a marked line and copies out its state; SharedStop keeps one such recording per
// program and marker. The RecordedMemory readers answer from that copy and log each request, so no
// session is needed after recording.
void RecordedMemory::QueryStack(int base, TStackReply& snapshot)
{
    stackReads++;
    snapshot = stack;
    // The pointers are offsets from the recorded base, so a different base shifts them to keep the
    // same absolute address: offset 8 from 0x1000 becomes 24 from 0x0FF0.
    snapshot.stackPointer += stackBase - base;
    snapshot.framePointer += stackBase - base;
}

int RecordedMemory::QueryHeap(int address, int length, uint8_t* destination)
{
    heapReads.emplace_back(address, length);
    // The request carries the low 16 bits of the address; memory past the top reads as 0.
    for (int i = 0; i < length; ++i) {
        // Address 65536 wraps to 0, while -1 becomes 65535, which lies past a 32 KB memory and
        // reads as 0.
        const int at = (address + i) & 0xFFFF;
        destination[i] = at < static_cast<int>(memory.size()) ? memory[static_cast<size_t>(at)] : 0;
    }
    return heapPointer;
}

void RecordedMemory::SetWord(int address, int value)
{
    // Words are stored high byte first, as WordAt reads them: 0x1234 becomes 0x12, 0x34.
    memory.at(address) = static_cast<uint8_t>(value >> 8);
    memory.at(address + 1) = static_cast<uint8_t>(value);
}

int LineOf(const std::string& mainClass, const std::string& marker)
{
    std::ifstream in(std::string(FIXTURES_DIR) + "/" + mainClass + ".java");
    std::string text;
    for (int line = 1; std::getline(in, text); ++line)
        if (text.find(marker) != std::string::npos)
            return line;
    // A source that cannot be opened also ends here, as the first getline fails.
    return 0;
}

std::unique_ptr<RecordedStop> RecordStop(const std::string& mainClass, const std::string& marker)
{
    auto stop = std::make_unique<RecordedStop>();
    stop->program = LinkProgram(LinkSettings{mainClass, {CLASSLIB_DIR, FIXTURES_DIR}});
    const CTOVLinker& linker = *stop->program.linker;
    const int line = LineOf(mainClass, marker);
    EXPECT_GT(line, 0) << marker;
    const int address = linker.ImagePositionOfLine(std::string(FIXTURES_DIR) + "/" + mainClass + ".java", line).pc;

    VirtualPort port;
    ProgramSession session{port, DeviceLinkSettings()};
    session.Link().Settings().knownPorts = {1};
    session.SetProgram(stop->program);
    session.Connect();
    session.Download(DownloadMode::Debug);
    // The module is reset without running, so the breakpoint is in place before Run starts the
    // program.
    session.Reset(false);
    session.breakpoints = {address};
    session.SendBreakpoints();
    session.Run();
    session.Serve(5000);
    TSXComm& link = session.Link();
    EXPECT_FALSE(link.IsRunning());

    stop->pc = link.QueryStatus().pc;
    EXPECT_EQ(stop->pc, address);
    stop->javaPc = linker.SourcePositionOfPc(stop->pc).codePosition;
    stop->totalMemory = link.QueryConfig().totalMemory;
    RecordedMemory& m = stop->memory;
    m.stackBase = linker.StackBase();
    link.QueryStack(m.stackBase, m.stack);
    // The buffer needs its full size first, because the loop writes through a raw pointer into it.
    m.memory.resize(static_cast<size_t>(stop->totalMemory));
    for (int at = 0; at < stop->totalMemory; at += 256)
        m.heapPointer = link.QueryHeap(at, std::min(256, stop->totalMemory - at), m.memory.data() + at);
    session.Close();
    return stop;
}

const RecordedStop& SharedStop(const std::string& mainClass, const std::string& marker)
{
    static std::map<std::string, std::unique_ptr<RecordedStop>> stops;
    std::unique_ptr<RecordedStop>& stop = stops[mainClass + "|" + marker];
    // A new key starts with a null pointer, so only its first request records; later ones share
    // the same object.
    if (!stop)
        stop = RecordStop(mainClass, marker);
    return *stop;
}

int LocalWord(const RecordedStop& stop, const std::string& name)
{
    const CTOVLinker& linker = *stop.program.linker;
    const MethodLocation where = linker.MethodOfRecordOffset(stop.memory.stack.currentMethod);
    for (const LocalVariableEntry& v : where.javaClass->Method(where.methodIndex).localVariables)
        if (where.javaClass->Utf8(v.nameIndex) == name) {
            // Each slot takes two bytes from the frame pointer: with frame pointer 4, slot 3 is at
            // offsets 10 and 11.
            const size_t at = static_cast<size_t>(stop.memory.stack.framePointer + 2 * v.slot);
            return stop.memory.stack.memory.at(at) * 256 + stop.memory.stack.memory.at(at + 1);
        }
    ADD_FAILURE() << "no local " << name;
    return 0;
}
