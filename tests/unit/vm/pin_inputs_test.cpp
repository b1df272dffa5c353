// Input drives as functions of time: levels, pulse trains, their edges, and forgetting the past.
#include <gtest/gtest.h>

#include "vm/pin_inputs.h"

TEST(PinInputs, LevelsAndPulseTrainsInTime)
{
    PinInputs in;
    EXPECT_FALSE(in.Level(2, 0).has_value());
    in.SetLevel(2, 100, true);
    ASSERT_TRUE(in.SetPulseTrain(2, 1000, 100));
    in.Release(2, 2000);
    EXPECT_FALSE(in.Level(2, 99).has_value());
    EXPECT_EQ(in.Level(2, 100), true);
    EXPECT_EQ(in.Level(2, 1049), true);   // first half of a period high
    EXPECT_EQ(in.Level(2, 1050), false);
    EXPECT_EQ(in.Level(2, 1100), true);
    EXPECT_FALSE(in.Level(2, 2000).has_value());
    EXPECT_EQ(in.PulsePeriodAt(2, 1500), 100u);
    EXPECT_EQ(in.PulsePeriodAt(2, 2500), 0u);
    // High from 100, still high when the train begins (no edge), then ten periods: edges at 1100 .. 1900.
    EXPECT_EQ(in.RisingEdges(2, 999), 1u);
    EXPECT_EQ(in.RisingEdges(2, 1099), 1u);
    EXPECT_EQ(in.RisingEdges(2, 1100), 2u);
    EXPECT_EQ(in.RisingEdges(2, 5000), 10u);
    EXPECT_FALSE(in.SetPulseTrain(2, 3000, 1));
}

TEST(PinInputs, ALaterOrderReplacesWhatWasSetForLaterAndForgettingKeepsTheCounts)
{
    PinInputs in;
    in.SetLevel(1, 500, true);
    in.SetLevel(1, 100, false);  // replaces the order for 500
    EXPECT_EQ(in.Level(1, 600), false);
    in.SetLevel(1, 700, true);
    in.SetLevel(1, 800, false);
    in.SetLevel(1, 900, true);
    EXPECT_EQ(in.RisingEdges(1, 1000), 2u);
    in.Forget(850);
    EXPECT_EQ(in.Level(1, 860), false);
    EXPECT_EQ(in.Level(1, 900), true);
    EXPECT_EQ(in.RisingEdges(1, 1000), 2u);
}
