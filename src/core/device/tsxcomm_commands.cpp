// TSXComm's commands: reset, queries, downloads, run control, module messages and the terminal flow.

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/eerror.h"
#include "app/status.h"
#include "device/reported_source_name.h"
#include "device/tsxcomm.h"
#include "linker/tov_layout.h"

namespace {

int LE16(const uint8_t* p) { return p[0] | (p[1] << 8); }
int BE16(const uint8_t* p) { return (p[0] << 8) | p[1]; }

// Whether the module can start the image: its stack begins at the header's stack
// base (or right behind the image, where that base lies inside it) and takes its
// share of the memory up to the statics (tov::StackBytes).
bool LeavesRoomForStack(const uint8_t* image, size_t size, size_t memory)
{
    if (size < static_cast<size_t>(tov::kHeaderSize))
        return true;  // not an image the module would start anyway
    const long end = static_cast<long>(size);
    long stackBase = BE16(image + tov::kStackBaseAt);
    if (stackBase < end)
        stackBase = (end + tov::kStackAlignment - 1) / tov::kStackAlignment * tov::kStackAlignment;
    return tov::LeavesRoomToStart(stackBase, image[tov::kStaticBytesAt], static_cast<long>(memory));
}

} // namespace

void TSXComm::SendCommand(uint8_t code)
{
    if (Trace(1))
        DebugPrintf("TSXComm::SendCommand(%d)", code);
    Transmit(code);
}

void TSXComm::SendSimpleCommand(uint8_t code)
{
    if (Trace(1))
        DebugPrintf("TSXComm::SendSimpleCommand(%d)", code);
    Transmit(code);
    WaitForAck(code, 5000);
}

void TSXComm::Reset(bool run)
{
    if (Trace(1))
        DebugPrintf("Resetting");
    moduleTalks_ = false;
    ProgramEnded = false;
    port_.SetDTR(true);
    // Held in reset the module is silent: what waits now, or still comes in
    // during the pulse, was sent before it (a running program's text, echoes
    // still owed) and must not be read as the start-up bytes below.
    DiscardInput();
    Delay(2);
    DiscardInput();
    port_.SetDTR(false);

    int64_t t0 = GetClock().NowMs();
    uint8_t b;
    do {
        b = ReceiveByte(10000);
    } while (b != kComStartLoad && GetClock().NowMs() - t0 < 10000);
    if (b != kComStartLoad) {
        if (Trace(1))
            DebugPrintf("Incorrect response after reset");
        throw EError(ecIDE, 43);
    }
    if (Trace(3))
        DebugPrintf("Got kComStartLoad");

    if (!run) {
        Transmit(kComHold);
        // The hold byte comes back as part of the answer, not as an echo.
        EchoCount--;
    }
    bool holdSeen = false;
    bool endLoadSeen = false;
    for (;;) {
        b = ReceiveByte(10000);
        if (b == kComHold) {
            holdSeen = true;
        } else {
            char text[8];
            std::snprintf(text, sizeof text, "$%2.2X", b);
            FirmwareVersion = text;
            if (!IsEndLoad(b))
                throw EError(ecIDE, 52, b);
            endLoadSeen = true;
            if (Trace(3))
                DebugPrintf("Got kComEndLoad");
            if (run) {
                // The program runs from here on and prints at will.
                moduleTalks_ = true;
                return;
            }
        }
        if (!run && holdSeen && endLoadSeen)
            return;
    }
}

void TSXComm::ReadReply(uint8_t type, size_t expected, uint8_t* buffer, size_t capacity, size_t& length)
{
    length = ReadPacket(buffer, capacity);
    if (expected && length != expected)
        throw EError(ecIDE, 10, static_cast<int>(length));
    if (!ChecksumOK(buffer, length))
        throw EError(ecIDE, 9);
    if (buffer[0] != type)
        throw EError(ecIDE, 10, buffer[0]);
}

TStatusReply TSXComm::QueryStatus()
{
    if (Trace(1))
        DebugPrintf("TSXComm::QueryStatus");
    SendCommand(kComQueryStatus);
    uint8_t reply[100];
    size_t n = 0;
    ReadReply(AckOf(kComQueryStatus), kStatusReplyLength, reply, sizeof reply, n);
    TStatusReply status;
    status.pc = LE16(reply + 1) - 1;
    status.activity = reply[3];
    status.opcode = reply[4];
    return status;
}

TConfigReply TSXComm::QueryConfig()
{
    if (Trace(1))
        DebugPrintf("TSXComm::QueryConfig");
    SendCommand(kComQueryConfig);
    uint8_t reply[100];
    size_t n = 0;
    ReadReply(AckOf(kComQueryConfig), kConfigReplyLength, reply, sizeof reply, n);
    TConfigReply config;
    config.totalMemory = LE16(reply + 1);
    config.second = LE16(reply + 3);
    config.third = LE16(reply + 5);
    return config;
}

void TSXComm::QueryStack(int stackBase, TStackReply& snapshot)
{
    if (Trace(1))
        DebugPrintf("TSXComm::QueryStack");
    SendCommand(kComQueryStack);
    std::vector<uint8_t> reply(4024);
    size_t n = 0;
    ReadReply(AckOf(kComQueryStack), 0, reply.data(), reply.size(), n);
    // The shortest well-formed reply holds the three words and the checksum.
    if (n < 8)
        throw EError(ecIDE, 10, static_cast<int>(n));
    snapshot.memory.assign(reply.begin() + 7, reply.begin() + static_cast<long>(n) - 1);
    snapshot.stackPointer = LE16(&reply[1]) - stackBase;
    snapshot.framePointer = LE16(&reply[3]) - stackBase;
    snapshot.currentMethod = LE16(&reply[5]);
}

int TSXComm::QueryHeap(int address, int length, uint8_t* destination)
{
    return ReadMemory(address, length, destination, false);
}

int TSXComm::QueryHeapChecked(int address, int length, uint8_t* destination)
{
    return ReadMemory(address, length, destination, true);
}

int TSXComm::ReadMemory(int address, int length, uint8_t* destination, bool checked)
{
    if (Trace(1))
        DebugPrintf("TSXComm::QueryHeap");
    if (length < 0 || length > 0xFFFF)
        throw EError(ecIDE, 11);
    uint8_t request[5] = {kComQueryHeap, static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address),
                          static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    SendPacket(request, sizeof request);
    std::vector<uint8_t> reply(static_cast<size_t>(length) + 40);
    size_t n = ReadPacket(reply.data(), reply.size());
    if (n != static_cast<size_t>(length) + 4)
        throw EError(ecIDE, 10, static_cast<int>(n));
    if (checked && !ChecksumOK(reply.data(), n))
        throw EError(ecIDE, 9);
    if (reply[0] != (AckOf(kComQueryHeap)))
        throw EError(ecIDE, 10, reply[0]);
    std::memcpy(destination, reply.data() + 3, static_cast<size_t>(length));
    return BE16(reply.data() + 1);
}

void TSXComm::DownloadBreakpoints(const int* addresses, int count, int extra)
{
    if (Trace(1))
        DebugPrintf("TSXComm::DownloadBreakpoints(%d)", count);
    int n = count + (extra > 0 ? 1 : 0);
    // The count travels in one byte and the packet must fit the escape buffer.
    if (count < 0 || n > 128)
        throw EError(ecIDE, 11);
    SendSimpleCommand(kComLoad);
    uint8_t packet[2 * 128 + 3];
    size_t len = 0;
    packet[len++] = kComBreakpoints;
    packet[len++] = static_cast<uint8_t>(n);
    auto put = [&](int a) {
        packet[len++] = static_cast<uint8_t>(a);
        packet[len++] = static_cast<uint8_t>(a >> 8);
    };
    for (int i = 0; i < count; i++)
        put(addresses[i]);
    if (extra > 0)
        put(extra);
    packet[len] = PacketChecksum(packet, len);
    len++;
    SendPacket(packet, len);
    WaitForAck(kComBreakpoints, 5000);
}

void TSXComm::DownloadTovFile(uint8_t* image, size_t size, bool debug)
{
    if (Trace(1))
        DebugPrintf("TSXComm::DownloadTovFile(%d)", static_cast<int>(size));
    // The module takes no block beyond its memory and answers it with silence,
    // which would only show as time-outs: an image it cannot hold is refused
    // here, with both sizes. A total of 0 is the 64 KB that wraps in 16 bits.
    TConfigReply config = QueryConfig();
    const size_t memory = config.totalMemory == 0 ? 0x10000 : static_cast<size_t>(config.totalMemory);
    if (size > memory)
        throw EError(ecIDE, 58, static_cast<int>(size), static_cast<int>(memory));
    // Behind the image the module keeps the stack, then the heap and the
    // statics at the top of its memory. An image that leaves no room for a
    // stack is taken but never started, and the module says nothing of it;
    // one that leaves less than the stack kept for raising a fault starts
    // only to report OutOfMemoryError at main's first line.
    if (!LeavesRoomForStack(image, size, memory))
        throw EError(ecIDE, 65, static_cast<int>(size), static_cast<int>(memory));
    SendSimpleCommand(kComLoad);
    if (size > 0)
        image[tov::kRunMarkAt] = debug ? tov::kDebugMark : tov::kRunMark;
    const int blocks = static_cast<int>((size + 15) / 16);
    if (job_)
        job_->SetProgressMax(blocks);
    int step = static_cast<int>(blocks * 0.05);
    if (step < 1)
        step = 1;
    for (int i = 0; i < blocks; i++) {
        CheckJob();
        if (i % step == 0 && job_)
            job_->SetProgress(i);
        uint8_t packet[kDownloadBlockPacket] = {};
        packet[0] = kComDownloadBlock;
        packet[1] = i == 0 ? 1 : 0;
        size_t offset = static_cast<size_t>(i) * 16;
        size_t take = std::min<size_t>(16, size - offset);
        // Past the end of the image the last block is padded with zeros.
        std::memcpy(packet + 2, image + offset, take);
        packet[18] = PacketChecksum(packet, 18);
        SendPacket(packet, sizeof packet);
        WaitForAck(kComDownloadBlock, 2000);
    }
}

void TSXComm::Step()
{
    SendSimpleCommand(kComStep);
    WaitForAck(kComStepDone, 20000);
}

void TSXComm::Run()
{
    SendSimpleCommand(kComRun);
    moduleTalks_ = true;
    SetRunning(true);
}

void TSXComm::Stop()
{
    SendCommand(kComStop);
    SetRunning(false);
    WaitForAck(kComStop, 20000);
    moduleTalks_ = false;
}

void TSXComm::HandleMessage(const DeviceDebugMap* linker)
{
    MsgBuffer[MsgLength] = 0;
    if (MsgLength == 0)
        return;
    const uint8_t kind = MsgBuffer[0];
    switch (kind) {
    case 0:
        break;
    case kMsgUnknownOpcode: {
        moduleTalks_ = false;
        StopReports++;
        SetRunning(false);
        if (debugDisplay_) {
            try {
                debugDisplay_->RefreshDebugDisplay();
            } catch (const EError&) {
            }
        }
        int opcode = MsgLength > 1 ? MsgBuffer[1] : 0;
        std::string mnemonic;
        if (linker)
            mnemonic = linker->OpcodeMnemonic(opcode);
        if (mnemonic.empty()) {
            char text[8];
            std::snprintf(text, sizeof text, "$%2.2X", opcode);
            mnemonic = text;
        }
        throw EError(ecIDE, 24, mnemonic);
    }
    case kMsgStopped:
    case kMsgEnded:
        moduleTalks_ = false;  // the program has stopped: nothing more comes unasked
        StopReports++;
        if (kind == kMsgEnded)
            ProgramEnded = true;
        if (settings_.testRun) {
            if (application_)
                application_->TerminateApplication();
        } else if (Running) {
            SetRunning(false);
            if (debugDisplay_)
                debugDisplay_->RefreshDebugDisplay();
        }
        break;
    case kMsgText:
        if (terminal_) {
            const char* text = reinterpret_cast<const char*>(MsgBuffer + 1);
            terminal_->AppendTerminalText(std::string(text, strnlen(text, static_cast<size_t>(MsgLength - 1))));
        }
        break;
    case kMsgException: {
        // A short body has no class offset to place.
        int classOffset = MsgLength >= 3 ? BE16(MsgBuffer + 1) : -1;
        int pc = MsgLength >= 5 ? BE16(MsgBuffer + 3) - 1 : -1;
        std::string className, file;
        int line = 0;
        if (!linker || MsgLength < 5 || !linker->ClassNameAt(classOffset, className) ||
            !linker->SourceLineAt(pc, file, line))
            throw EError(ecIDE, 42, classOffset);
        file = ReportedSourceName(file);
        if (settings_.testRun) {
            if (application_) {
                application_->ExceptionReported(className, file, line);
                application_->WriteTestOutput("Exception: " + className + "\n");
                application_->TerminateApplication();
            }
            break;
        }
        DeviceExceptionPrintf(ecIDE, 28, className.c_str());
        StatusPrintfInfo(std::make_unique<TLinInfo>(file, line, 0, line, 100), "Exception thrown in file '%s' at line %d",
                         file.c_str(), line);
        if (application_)
            application_->ExceptionReported(className, file, line);
        break;
    }
    default:
        DebugPrintf("Unknown message from Corvane");
        break;
    }
}

void TSXComm::ServeTerminalRequest()
{
    if (!ReadyForNext) {
        Transmit(kComTermData);
        Transmit(LastSent);
        ReadyForNext = true;
        return;
    }
    uint8_t b = 0;
    if (TakeQueuedTerminalByte(b)) {
        Transmit(kComTermData);
        Transmit(b);
        LastSent = b;
        ReadyForNext = false;
        return;
    }
    if (SendFile) {
        if (!SendFile->HasFile())
            return;  // the window has stopped the send
        unsigned char b = 0;
        if (SendFile->ReadNextByte(b)) {
            Transmit(kComTermData);
            Transmit(b);
            LastSent = b;
            ReadyForNext = false;
            return;
        }
        if (SendFile->KeepWhenEmpty()) {
            Transmit(kComTermNone);
            ReadyForNext = true;
            return;
        }
        SendFile = nullptr;
        if (terminal_)
            terminal_->SendFileFinished();
        Transmit(kComTermNone);
        ReadyForNext = true;
        return;
    }
    Transmit(kComTermNone);
    ReadyForNext = true;
}

bool TSXComm::TakeQueuedTerminalByte(uint8_t& byte)
{
    std::lock_guard<std::mutex> hold(termQueueLock_);
    if (TermQueueCount == 0)
        return false;
    byte = TermQueue[0];
    std::memmove(TermQueue, TermQueue + 1, static_cast<size_t>(TermQueueCount - 1));
    TermQueueCount--;
    return true;
}

void TSXComm::QueueTerminalByte(uint8_t byte)
{
    std::lock_guard<std::mutex> hold(termQueueLock_);
    if (TermQueueCount >= kTermQueueSize)
        throw EError(ecIDE, 53);
    TermQueue[TermQueueCount++] = byte;
}
