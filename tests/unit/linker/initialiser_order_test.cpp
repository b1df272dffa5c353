// The run order of static initialisers: dependencies, library classes, load order and cycles.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "linker/initialiser_order.h"

namespace {

struct OrderCase {
    const char* name;
    std::vector<InitialiserNode> nodes;  // in load order
    std::vector<int> expected;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class InitialiserOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(InitialiserOrder, RunsEachAfterWhatItNeeds)
{
    EXPECT_EQ(OrderInitialisers(GetParam().nodes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InitialiserOrder,
    ::testing::Values(
        OrderCase{"LoadOrderWithoutDependencies", {{false, {}}, {false, {}}, {false, {}}}, {0, 1, 2}},
        OrderCase{"LibraryFirst", {{false, {}}, {true, {}}, {false, {}}, {true, {}}}, {1, 3, 0, 2}},
        // 0 uses 2, 2 is a subclass of 1.
        OrderCase{"DependenciesFirst", {{false, {2}}, {false, {}}, {false, {1}}}, {1, 2, 0}},
        OrderCase{"LibraryClassWaitsForWhatItNeeds", {{false, {}}, {true, {0}}, {true, {}}}, {2, 0, 1}},
        // 0 and 1 need each other: load order; 2 needs 0 and follows it.
        OrderCase{"CycleKeepsLoadOrder", {{false, {1}}, {false, {0}}, {false, {0}}}, {0, 1, 2}},
        OrderCase{"CycleBehindALaterClass", {{false, {2}}, {false, {}}, {false, {0}}}, {1, 0, 2}},
        OrderCase{"SelfUseIsNoDependency", {{false, {0}}, {false, {}}}, {0, 1}},
        OrderCase{"Empty", {}, {}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

}  // namespace
