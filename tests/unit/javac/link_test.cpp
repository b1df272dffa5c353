// Links the example programs and a program that reaches every class and
// native method of the class library with the real linker, so that the
// library and the examples are checked against what the module can run.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/eerror.h"
#include "linker/ctov_linker.h"
#include "linker/ctov_image.h"

namespace {

struct LinkCase {
  const char* mainClass;
  const char* folder;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.mainClass; }

class LibraryLinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LibraryLinkTest, Links) {
  const LinkCase& c = GetParam();
  CTOVLinker linker;
  try {
    linker.Link(LinkSettings{c.mainClass, {c.folder, CLASSLIB_DIR}});
  } catch (const EError& e) {
    FAIL() << c.mainClass << ": " << e.ReportText();
  }
  EXPECT_GT(linker.ImageSize(), 0);
  EXPECT_LE(linker.ImageSize(), CTOVLinker::kMaxImageSize);
  // What the linker writes passes the checks `corvane vm` and `corvane list` make.
  try {
    CTOVImage image(linker.Image());
  } catch (const EError& e) {
    FAIL() << c.mainClass << ": " << e.ReportText();
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, LibraryLinkTest,
                         ::testing::Values(LinkCase{"LibraryTour", TOUR_DIR},
                                           LinkCase{"HelloWorld", EXAMPLES_DIR},
                                           LinkCase{"Blink", EXAMPLES_DIR},
                                           LinkCase{"Counter", EXAMPLES_DIR},
                                           LinkCase{"Echo", EXAMPLES_DIR},
                                           LinkCase{"Strings", EXAMPLES_DIR}),
                         [](const ::testing::TestParamInfo<LinkCase>& info) {
                           return std::string(info.param.mainClass);
                         });

}  // namespace
