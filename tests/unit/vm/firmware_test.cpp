// The module's firmware alone, bytes in and bytes out: reset and hold, downloads, breakpoints, run control, replies.
#include <gtest/gtest.h>

#include "test_image.h"
#include "vm/module_firmware.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Adds modulo 256. A packet's checksum is the negated sum of the bytes before it, so a sound
// packet adds up to 0 with its checksum included.
uint8_t Sum(const Bytes& b)
{
    unsigned s = 0;
    for (uint8_t x : b)
        s += x;
    return static_cast<uint8_t>(s);
}

// A reply packet as the module frames it: 7E, escaped payload and checksum, 7E.
Bytes Framed(Bytes payload)
{
    // The checksum joins the payload before the escaping loop, because it can itself come out as
    // 7E or 7D.
    payload.push_back(static_cast<uint8_t>(-Sum(payload)));
    Bytes out{0x7E};
    for (uint8_t b : payload) {
        // 7E goes out as 7D 5E and 7D as 7D 5D, which leaves a bare 7E free to mark the ends of a
        // packet.
        if (b == 0x7E || b == 0x7D) {
            out.push_back(0x7D);
            out.push_back(b ^ 0x20);
        } else {
            out.push_back(b);
        }
    }
    out.push_back(0x7E);
    return out;
}

// The unescaped payload of the one reply packet in bytes (after any echo).
Bytes Payload(const Bytes& bytes)
{
    // Bytes before the first 7E are skipped as echo, so the request that was sent must not contain
    // 7E itself. The result still ends with the checksum byte, which the tests use for Sum and for
    // size checks.
    Bytes p;
    bool in = false, esc = false;
    for (uint8_t b : bytes) {
        if (b == 0x7E) {
            if (in)
                return p;
            in = true;
        } else if (in) {
            if (b == 0x7D)
                esc = true;
            else {
                p.push_back(esc ? b ^ 0x20 : b);
                esc = false;
            }
        }
    }
    // Without a closing 7E the result is empty, so a cut-off reply fails the size checks.
    return {};
}

Bytes Cat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class FirmwareTest : public ::testing::Test {
protected:
    // The firmware's own timing, such as the hold window and the repeated terminal request,
    // follows line; the interpreter is given the other clock. Both are declared before fw, which
    // is built from them.
    ManualVmClock line, vmClock;
    ModuleFirmware fw{line, vmClock};

    Bytes Send(const Bytes& bytes)
    {
        for (uint8_t b : bytes)
            fw.Receive(b);
        // Collects everything still pending, so output left over from an earlier call would appear
        // in front of the echo.
        return fw.TakeOutput();
    }
    void Pulse()
    {
        // Raising and then dropping the line resets the module, which answers 0F and opens the
        // hold window.
        fw.SetDtr(true);
        fw.SetDtr(false);
    }
    // Resets; with hold the program waits at its first instruction.
    Bytes Reset(bool hold)
    {
        Pulse();
        Bytes out = fw.TakeOutput();
        // The hold byte has to arrive while the window is open, so the clock is not advanced on
        // this path. The caller gets 0F, the echoed 0E and 53.
        if (hold)
            return Cat(out, Send({0x0E}));
        line.Advance(1000000);
        // Service(0) lets the firmware notice that the window has passed and send 53, while the
        // program's own output is left for RunOut.
        fw.Service(0);
        return Cat(out, fw.TakeOutput());
    }
    // Runs the program until it stops by itself.
    Bytes RunOut()
    {
        // A program waiting for terminal input still counts as running, so the cap on rounds is
        // what ends this loop for such programs and for endless ones.
        for (int i = 0; i < 100 && fw.Running(); ++i)
            fw.Service(100000);
        return fw.TakeOutput();
    }
    void Load(const TestProgram& p) { fw.Vm().LoadImage(p.image.data(), p.image.size()); }

    static Bytes PrintString0(uint16_t message)
    {
        // Bytecode that loads constant 0 twice, pushes its fields at offsets 4 and 2 in that
        // order, and calls the method at message with them.
        return {j_ldc, 0, j_getfield, 0, 4, j_ldc, 0, j_getfield, 0, 2, j_invokestatic, Hi(message), Lo(message)};
    }
};

TEST_F(FirmwareTest, EveryByteIsEchoedAndUnknownBytesAreOnlyEchoed)
{
    // 7E and 0E mean something in other states, but outside a packet and outside the hold window
    // they are echoed like an unknown byte.
    EXPECT_EQ(Send({0x42, 0x7E, 0x0E}), (Bytes{0x42, 0x7E, 0x0E}));
}

TEST_F(FirmwareTest, UnpoweredModuleNeitherEchoesNorAnswers)
{
    fw.SetPowered(false);
    EXPECT_TRUE(Send({0x01, 0x08}).empty());
    Pulse();
    EXPECT_TRUE(fw.TakeOutput().empty());
}

TEST_F(FirmwareTest, ResetWithoutHoldRunsTheProgramAfterTheWindow)
{
    // The first image is made only to learn the offset of the message method, which the second one
    // calls. This works because that offset does not depend on main's code; other tests do the
    // same for getByte and helper.
    TestProgram p = TestProgram::Make({}, {0x23}, {"hi"});
    p = TestProgram::Make(Cat(PrintString0(p.message), {j_return}), {0x23}, {"hi"});
    Load(p);
    Pulse();
    EXPECT_EQ(fw.TakeOutput(), (Bytes{0x0F}));
    fw.Service(0);
    EXPECT_TRUE(fw.TakeOutput().empty()) << "the hold window is still open";
    line.Advance(1000000);
    fw.Service(0);
    EXPECT_EQ(fw.TakeOutput(), (Bytes{0x53}));
    EXPECT_TRUE(fw.Running());
    // Two packets in a row: kind 3 carries the text, kind 5 reports the end of the program. Each
    // closes with 7E.
    EXPECT_EQ(RunOut(), (Bytes{0x05, 0x03, 'h', 'i', 0x7E, 0x05, 0x05, 0x7E}));
}

TEST_F(FirmwareTest, ResetWithHoldWaitsAtTheFirstInstruction)
{
    TestProgram p = TestProgram::Make({j_nop, j_return});
    Load(p);
    EXPECT_EQ(Reset(true), (Bytes{0x0F, 0x0E, 0x53}));
    EXPECT_FALSE(fw.Running());
    Bytes status = Send({0x01});
    // The status reply holds 81, the program counter plus one with its low byte first, the
    // activity (1 for stopped) and the opcode about to run.
    EXPECT_EQ(status, Cat({0x01}, Framed({0x81, Lo(p.mainCode + 1), Hi(p.mainCode + 1), 1, j_nop})));
    EXPECT_EQ(Sum(Payload(status)), 0);
}

TEST_F(FirmwareTest, HoldByteOutsideTheWindowIsOnlyEchoed)
{
    // The jump has offset 0 and lands on itself, so the program never ends by itself.
    Load(TestProgram::Make({j_goto, 0, 0}));
    Reset(false);
    EXPECT_TRUE(fw.Running());
    EXPECT_EQ(Send({0x0E}), (Bytes{0x0E}));
    EXPECT_TRUE(fw.Running());
}

// The download sends 16-byte blocks: 0B, first-block flag, 16 bytes, checksum, escaped.
Bytes Block(const Bytes& image, size_t index)
{
    Bytes block{0x0B, static_cast<uint8_t>(index == 0 ? 1 : 0)};
    for (size_t i = 0; i < 16; ++i) {
        size_t at = index * 16 + i;
        // Pads with zeros past the end of the image: block 6 of a 100-byte image covers bytes 96
        // to 111, of which the last 12 are padding.
        block.push_back(at < image.size() ? image[at] : 0);
    }
    // The checksum covers the command and the flag as well, and is taken before escaping.
    block.push_back(static_cast<uint8_t>(-Sum(block)));
    Bytes escaped;
    for (uint8_t b : block) {
        if (b == 0x7E || b == 0x7D) {
            escaped.push_back(0x7D);
            escaped.push_back(b ^ 0x20);
        } else {
            escaped.push_back(b);
        }
    }
    return escaped;
}

TEST_F(FirmwareTest, HundredByteImageInSevenBlocksThenRuns)
{
    TestProgram p = TestProgram::Make({j_bipush, 42, j_istore_0, j_return}, {0x23}, {}, {}, 100);
    ASSERT_EQ(p.image.size(), 100u);
    EXPECT_EQ(Send({0x0C}), (Bytes{0x0C, 0x8C}));
    // Seven blocks of 16 bytes make 112, or 0x70, which is the length requested from memory below.
    for (size_t i = 0; i < 7; ++i) {
        Bytes block = Block(p.image, i);
        EXPECT_EQ(Send(block), Cat(block, {0x8B})) << "block " << i;
    }
    // The memory now holds the image, the last block's padding included.
    Bytes reply = Payload(Send({0x09, 0x00, 0x00, 0x00, 0x70}));
    // Around the data stand 89, a two-byte heap pointer and the checksum, hence the 4 extra bytes
    // and the data starting at index 3.
    ASSERT_EQ(reply.size(), 0x70u + 4);
    EXPECT_EQ(reply[0], 0x89);
    EXPECT_EQ(Bytes(reply.begin() + 3, reply.begin() + 103), p.image);
    EXPECT_EQ(Reset(false), (Bytes{0x0F, 0x53}));
    EXPECT_EQ(RunOut(), (Bytes{0x05, 0x05, 0x7E}));
    EXPECT_EQ(fw.Vm().Memory().Word(fw.Vm().StackBase()), 42);
}

TEST_F(FirmwareTest, BadChecksumBlockIsNotAcknowledged)
{
    Bytes image(32, 0x11);
    Bytes first = Block(image, 0);
    EXPECT_EQ(Send(first), Cat(first, {0x8B}));
    Bytes bad = Block(image, 1);
    // The checksum of this block is E5 and becomes E4; neither needs an escape, so changing the
    // last byte spoils nothing but the checksum.
    bad.back() ^= 1;
    EXPECT_EQ(Send(bad), bad) << "echo only";
    // The block can be sent again and is then taken.
    Bytes good = Block(image, 1);
    EXPECT_EQ(Send(good), Cat(good, {0x8B}));
    // After a reset, a later block without a first block before it is refused.
    Reset(false);
    EXPECT_EQ(Send(good), good);
}

TEST_F(FirmwareTest, BlockBeyondTheMemoryIsNotAcknowledged)
{
    Bytes image(32768 + 16, 0x11);
    EXPECT_EQ(Send({0x0C}), (Bytes{0x0C, 0x8C}));
    // 2048 blocks fill the 32 KB exactly, and the next one would start at address 32768.
    for (size_t i = 0; i < 32768 / 16; ++i)
        ASSERT_EQ(Send(Block(image, i)).back(), 0x8B) << "block " << i;
    Bytes beyond = Block(image, 32768 / 16);
    EXPECT_EQ(Send(beyond), beyond) << "echo only";
}

TEST_F(FirmwareTest, BreakpointStopsBeforeTheInstructionAndRunExecutesIt)
{
    // 0: iinc 0 1; 3: goto 0 -- a loop with a breakpoint on the goto.
    TestProgram p = TestProgram::Make({j_iinc, 0, 1, j_goto, 0xFF, 0xFD});
    Load(p);
    uint16_t bp = static_cast<uint16_t>(p.mainCode + 3);
    // Command 0A, the number of breakpoints, each address with its low byte first, then the
    // checksum.
    Bytes packet{0x0A, 1, Lo(bp), Hi(bp)};
    packet.push_back(static_cast<uint8_t>(-Sum(packet)));
    EXPECT_EQ(Send({0x0C}), (Bytes{0x0C, 0x8C}));
    EXPECT_EQ(Send(packet), Cat(packet, {0x8A}));
    Reset(true);
    EXPECT_EQ(Send({0x04}), (Bytes{0x04, 0x84}));
    EXPECT_EQ(RunOut(), (Bytes{0x05, 0x02, 0x7E}));
    Bytes status = Payload(Send({0x01}));
    // The reported address is the program counter plus one, so a stop at the breakpoint reads as
    // bp + 1.
    EXPECT_EQ(status[1] | status[2] << 8, bp + 1);
    // Run from the breakpoint goes round the loop once and stops there again.
    Send({0x04});
    EXPECT_EQ(RunOut(), (Bytes{0x05, 0x02, 0x7E}));
    // The first run passed iinc once before stopping; the second ran the goto and then iinc again.
    EXPECT_EQ(fw.Vm().Memory().Word(fw.Vm().StackBase()), 2) << "local 0 counted two passes";
}

TEST_F(FirmwareTest, RunFromABreakpointOnAWaitingNativeDoesNotStopThereAgain)
{
    // 0: nop; 1: getByte (waits for the terminal); 4: istore_0; 5: return. Breakpoint on the call.
    TestProgram p = TestProgram::Make({});
    p = TestProgram::Make({j_nop, j_invokestatic, Hi(p.getByte), Lo(p.getByte), j_istore_0, j_return});
    Load(p);
    uint16_t bp = static_cast<uint16_t>(p.mainCode + 1);
    Bytes packet{0x0A, 1, Lo(bp), Hi(bp)};
    packet.push_back(static_cast<uint8_t>(-Sum(packet)));
    Send(packet);
    Reset(true);
    Send({0x04});
    // The nop runs first, then the stop comes before the call is made.
    EXPECT_EQ(RunOut(), (Bytes{0x05, 0x02, 0x7E}));
    Send({0x04});
    // RunOut calls Service many times while the call waits, and none of those rounds may report
    // the breakpoint again.
    EXPECT_EQ(RunOut(), (Bytes{0x11})) << "the call runs and waits, without a second stop";
    EXPECT_TRUE(fw.Running());
    Send({0x12, 'z'});
    EXPECT_EQ(RunOut(), (Bytes{0x05, 0x05, 0x7E}));
    EXPECT_EQ(fw.Vm().Memory().Word(fw.Vm().StackBase()), 'z');
}

TEST_F(FirmwareTest, BreakpointPacketWithBadChecksumIsNotAcknowledged)
{
    // Two breakpoints, 0x0123 and 0x0456. The bytes before the checksum add up to 8A, and 8A + 76
    // = 100, so 76 is the valid value and 00 is not.
    Bytes packet{0x0A, 2, 0x23, 0x01, 0x56, 0x04, 0x00};
    EXPECT_EQ(Send(packet), packet);
    packet.back() = 0x76;  // the right checksum
    EXPECT_EQ(Send(packet), Cat(packet, {0x8A}));
}

TEST_F(FirmwareTest, StepExecutesOneInstructionBetween83And8D)
{
    TestProgram p = TestProgram::Make({j_iconst_1, j_istore_0, j_sipush, 1, 0, j_return});
    Load(p);
    Reset(true);
    // The echo comes first, 83 acknowledges the command and 8D reports the finished step.
    EXPECT_EQ(Send({0x03}), (Bytes{0x03, 0x83, 0x8D}));
    EXPECT_EQ(Send({0x03}), (Bytes{0x03, 0x83, 0x8D}));
    Bytes status = Payload(Send({0x01}));
    // Two one-byte instructions have run, so the counter stands at offset 2, and the reply adds
    // one.
    EXPECT_EQ(status[1] | status[2] << 8, p.mainCode + 2 + 1);
    EXPECT_EQ(status[4], j_sipush);
    EXPECT_EQ(Send({0x03}), (Bytes{0x03, 0x83, 0x8D}));
    // The step that returns from main ends the program before 8D.
    EXPECT_EQ(Send({0x03}), (Bytes{0x03, 0x83, 0x05, 0x05, 0x7E, 0x8D}));
}

TEST_F(FirmwareTest, StopBreaksIntoARunningProgram)
{
    Load(TestProgram::Make({j_goto, 0, 0}));
    Reset(false);
    fw.Service(1000);
    EXPECT_TRUE(fw.Running());
    EXPECT_EQ(Send({0x06}), (Bytes{0x06, 0x86}));
    EXPECT_FALSE(fw.Running());
    uint64_t before = fw.Vm().InstructionCount();
    fw.Service(1000);
    // After the stop, more service time must not execute a single instruction.
    EXPECT_EQ(fw.Vm().InstructionCount(), before);
    EXPECT_EQ(Payload(Send({0x01}))[3], 1) << "activity: stopped";
}

TEST_F(FirmwareTest, ConfigurationReplyLayout)
{
    TestProgram p = TestProgram::Make({j_return});
    Load(p);
    Reset(true);
    Bytes reply = Send({0x08});
    Bytes payload = Payload(reply);
    ASSERT_EQ(payload.size(), 8u);
    EXPECT_EQ(payload[0], 0x88);
    // Addresses and sizes in this reply have the low byte first: 32768 arrives as 00 80.
    EXPECT_EQ(payload[1] | payload[2] << 8, 32768);
    EXPECT_EQ(payload[3] | payload[4] << 8, fw.Vm().StackBase());
    EXPECT_EQ(payload[5] | payload[6] << 8, fw.Vm().StaticsBase());
    EXPECT_EQ(Sum(payload), 0);
}

TEST_F(FirmwareTest, StackReplyHoldsTheFramesFromTheStackBase)
{
    // main: bipush 7; invokestatic helper; return. helper(a): iload_0; pop; return.
    TestProgram p = TestProgram::Make({});
    p = TestProgram::Make({j_bipush, 7, j_invokestatic, Hi(p.helper), Lo(p.helper), j_return},
                          {j_iload_0, j_pop, j_return});
    Load(p);
    Reset(true);
    // Both step commands go in one call; main is then suspended inside helper, before helper's
    // first instruction.
    Send({0x03, 0x03});  // bipush, then the call
    Bytes payload = Payload(Send({0x07}));
    ASSERT_GE(payload.size(), 8u);
    EXPECT_EQ(payload[0], 0x87);
    EXPECT_EQ(Sum(payload), 0);
    uint16_t base = fw.Vm().StackBase();
    uint16_t sp = payload[1] | payload[2] << 8, fp = payload[3] | payload[4] << 8;
    EXPECT_EQ(payload[5] | payload[6] << 8, p.helper);
    // Seven header bytes, the stack from its base up to sp, and one checksum byte.
    EXPECT_EQ(payload.size(), 8u + (sp - base));
    // The stack contents keep the machine's order, high byte first, unlike the pointers in the
    // header.
    auto word = [&](int offset) { return payload[7 + offset] << 8 | payload[8 + offset]; };
    // main: 4 local words, FFFF, 0, 0, then 7 as the argument = helper's local 0.
    EXPECT_EQ(word(8), 0xFFFF);
    int f = fp - base;
    // Main's 4 locals take 8 bytes and the three words after them 6, so the pushed argument lies
    // at 14. The callee's frame begins there, which is how the argument becomes its local 0
    // without being copied.
    EXPECT_EQ(f, 14);
    EXPECT_EQ(word(f), 7);
    EXPECT_EQ(word(f + 4), p.main) << "calling method";
    EXPECT_EQ(word(f + 6), base) << "caller's frame pointer";
    // The call occupies offsets 2 to 4 of main, so the saved address is 4 and execution resumes at
    // 5.
    EXPECT_EQ(word(f + 8), p.mainCode + 4) << "the invoke's last byte";
    // Returning resumes after the invoke.
    Send({0x03, 0x03, 0x03});
    EXPECT_EQ(Payload(Send({0x01}))[4], j_return);
    EXPECT_EQ(fw.Vm().Pc(), p.mainCode + 5);
}

TEST_F(FirmwareTest, MemoryReplyCoversTheWhole32KAndNothingBeyond)
{
    Load(TestProgram::Make({j_return}));
    Reset(true);
    fw.Vm().Memory().SetByte(0x7FFF, 0x7E);
    // Asks for 8 bytes from 7FFC, with address and length high byte first. Four of them lie inside
    // the memory; the byte at 7FFF arrives at index 6, and indexes 7 to 10 stand for addresses
    // from 8000 on.
    Bytes payload = Payload(Send({0x09, 0x7F, 0xFC, 0x00, 0x08}));
    ASSERT_EQ(payload.size(), 12u);
    EXPECT_EQ(payload[0], 0x89);
    // The heap pointer in this reply has its high byte first, in contrast to the configuration
    // reply.
    EXPECT_EQ((payload[1] << 8 | payload[2]), fw.Vm().HeapPointer());
    EXPECT_EQ(payload[6], 0x7E) << "escaped on the wire, plain in the payload";
    for (int i = 7; i < 11; ++i)
        EXPECT_EQ(payload[i], 0) << "beyond 32 KB";
}

TEST_F(FirmwareTest, TerminalInputRequestAnswerAndConfirmation)
{
    // main: getByte; istore_0; getByte; istore_1; return.
    TestProgram p = TestProgram::Make({});
    p = TestProgram::Make({j_invokestatic, Hi(p.getByte), Lo(p.getByte), j_istore_0, j_invokestatic, Hi(p.getByte),
                           Lo(p.getByte), j_istore_1, j_return});
    Load(p);
    Reset(false);
    EXPECT_EQ(RunOut(), (Bytes{0x11}));
    fw.Service(100);
    EXPECT_TRUE(fw.TakeOutput().empty()) << "one request until answered";
    // While a request is open, the next moment with work to do is the retry time, so a caller can
    // sleep until then.
    EXPECT_EQ(fw.NextWake(), line.now + ModuleFirmware::kTermRetryMicros);
    line.Advance(ModuleFirmware::kTermRetryMicros);
    EXPECT_EQ(RunOut(), (Bytes{0x11})) << "an unanswered request is repeated";
    // After the echo, a kind 3 packet holding 14 confirms that the byte was taken.
    EXPECT_EQ(Send({0x12, 'A'}), (Bytes{0x12, 'A', 0x05, 0x03, 0x14, 0x7E}));
    EXPECT_EQ(RunOut(), (Bytes{0x11}));
    // 13 answers that there is no input. It gets no confirmation packet, and the call returns -1.
    EXPECT_EQ(Send({0x13}), (Bytes{0x13}));
    EXPECT_EQ(RunOut(), (Bytes{0x05, 0x05, 0x7E}));
    uint16_t base = fw.Vm().StackBase();
    EXPECT_EQ(fw.Vm().Memory().Word(base), 'A');
    EXPECT_EQ(fw.Vm().Memory().Word(base + 2), 0xFFFF) << "-1: nothing waiting";
}

TEST_F(FirmwareTest, UnknownOpcodeSendsKind1AndStops)
{
    Load(TestProgram::Make({j_nop, 0x34}));
    Reset(false);
    // The kind 1 packet carries the opcode that could not be run.
    EXPECT_EQ(RunOut(), (Bytes{0x05, 0x01, 0x34, 0x7E}));
    EXPECT_FALSE(fw.Running());
}

TEST_F(FirmwareTest, UnhandledExceptionSendsKind4ThenKind5)
{
    // 0: iconst_1; 1: iconst_0; 2: idiv -> VM fault; throwVMException throws a Throwable.
    TestProgram p = TestProgram::Make({j_iconst_1, j_iconst_0, j_idiv, j_return});
    Load(p);
    Reset(false);
    // The fault is at idiv, offset 2, and the packet gives the address plus one, as the status
    // reply does.
    uint16_t pc1 = static_cast<uint16_t>(p.mainCode + 2 + 1);
    // Kind 4 holds the class offset of the exception and the address, both high byte first here,
    // and the usual end packet follows.
    EXPECT_EQ(RunOut(), (Bytes{0x05, 0x04, Hi(p.throwable), Lo(p.throwable), Hi(pc1), Lo(pc1), 0x7E, 0x05, 0x05,
                               0x7E}));
}

}  // namespace
