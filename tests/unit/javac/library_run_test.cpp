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

// Collects the program's terminal text; the programs read no input.
class CollectingHost : public VmHost {
 public:
  void TerminalText(const uint8_t* text, size_t size) override {
    out.append(reinterpret_cast<const char*>(text), size);
  }
  TerminalPoll PollTerminalInput(bool, uint8_t&) override { return TerminalPoll::None; }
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
std::string OnVirtualModule(const std::string& mainClass) {
  CTOVLinker linker;
  try {
    linker.Link(mainClass, std::string(CHECK_DIR) + ";" + CLASSLIB_DIR, "");
  } catch (const EError& e) {
    return "link failed: " + e.ReportText();
  }
  CollectingHost host;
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
        if (vm.WakeAt() == 0) return host.out + "\n[waits for input]";
        clock.now = vm.WakeAt();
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

}  // namespace
