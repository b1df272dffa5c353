// Runs programs that exercise the class library on the virtual module's
// interpreter and compares what they print with the same class files run
// on the JDK's java, the oracle for the library's behaviour (the programs
// stay within 16-bit values).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <ostream>
#include <string>

#include "app/eerror.h"
#include "linker/ctov_linker.h"
#include "vm/vm_clock.h"
#include "vm/vm_interpreter.h"

namespace {

// Collects the program's terminal text and hands it the given input, one
// byte per terminal request.
class CollectingHost : public VmHost {
 public:
  void TerminalText(const uint8_t* text, size_t size) override {
    out.append(reinterpret_cast<const char*>(text), size);
  }
  TerminalPoll PollTerminalInput(bool, uint8_t& byte) override {
    if (next >= input.size()) return TerminalPoll::None;
    byte = static_cast<uint8_t>(input[next++]);
    return TerminalPoll::Byte;
  }
  std::string input;
  size_t next = 0;
  std::string out;
};

std::string OnJvm(const std::string& mainClass) {
  std::string cmd = std::string("'") + JAVA + "' -cp '" + CHECK_DIR + "' " + mainClass + " 2>&1";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "cannot run java";
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  pclose(p);
  return out;
}

// Links and runs the program; returns its text, with a note for an
// unhandled exception or a machine stop.
std::string OnVirtualModule(const std::string& mainClass, const std::string& input = "") {
  CTOVLinker linker;
  try {
    linker.Link(LinkSettings{mainClass, {CHECK_DIR, CLASSLIB_DIR}});
  } catch (const EError& e) {
    return "link failed: " + e.ReportText();
  }
  CollectingHost host;
  host.input = input;
  ManualVmClock clock;
  VmInterpreter vm(host, clock);
  vm.LoadImage(linker.Image().data(), linker.Image().size());
  if (!vm.StartProgram()) return "program did not start";
  for (int round = 0; round < 1000; ++round) {
    VmStop stop = vm.Run(1000000);
    switch (stop) {
      case VmStop::Budget:
        break;
      case VmStop::Waiting:
        if (vm.WakeAt() == 0) {
          if (host.next >= host.input.size()) return host.out + "\n[waits for input]";
        } else {
          clock.now = vm.WakeAt();
        }
        break;
      case VmStop::Ended:
        if (vm.LastException().present)
          host.out += "\n[unhandled exception, class offset " + std::to_string(vm.LastException().classOffset) + "]";
        return host.out;
      default:
        return host.out + "\n[stopped: " + std::to_string(static_cast<int>(stop)) + "]";
    }
  }
  return host.out + "\n[still running]";
}

class LibraryRunTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LibraryRunTest, PrintsWhatTheJvmPrints) {
  const std::string expected = OnJvm(GetParam());
  ASSERT_GT(expected.size(), 200u) << expected;
  EXPECT_EQ(OnVirtualModule(GetParam()), expected);
}

INSTANTIATE_TEST_SUITE_P(Library, LibraryRunTest,
                         ::testing::Values("CheckNumbers", "CheckStrings", "CheckMisc"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

TEST(DeviceHelpersTest, TerminalTimerAndPins) {
  // Input: a line longer than the 5-character buffer (the rest is dropped),
  // a number with blanks around it, one byte, a line with a carriage return,
  // then a line that is no number.
  const std::string input = "abcdefg\n  -21 \nXrest\r\nzz\n";
  EXPECT_EQ(OnVirtualModule("DeviceCheck", input),
            "line 5 abcde\n"
            "number -21 doubled -42\n"
            "X\n"
            "rest [rest]\n"
            "not a number\n"
            "parsed -32768\n"
            "too small\n"
            " -3\n"
            "delay 250: true timeout true\n"
            "after mark: false\n"
            "delay 4500: true\n"
            "pin true false\n");
}

// A slot number outside 0 to 5 (a failed txInit's -1) is refused, as rxRead
// refuses one, instead of writing into a general register.
TEST(DeviceHelpersTest, UartSendRefusesASlotOutsideTheSix) {
  EXPECT_EQ(OnVirtualModule("UartSlots"),
            "refused -1\n"
            "refused 6\n"
            "refused -32768\n"
            "refused 32767\n"
            "register 240: 7\n"
            "sent on 0, queued 0\n");
}

}  // namespace
