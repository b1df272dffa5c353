#pragma once

#include <functional>
#include <vector>

// Two sides of one comparison timed in pairs, one run of each a pair, and the pairs taken so far.
struct PairedRuns {
    std::function<double()> a, b;  // one run each: its nanoseconds, negative when it failed
    std::vector<double> timesA, timesB;
    bool failed = false;
};

// Rounds of one pair of every comparison in turn, so that each one's pairs
// spread over the whole time: the first `warmups` rounds are left out, then
// `pairs` are kept. Side a goes first in even rounds, side b in odd ones. A
// comparison whose run failed is left out of later rounds and marked failed.
void TakePairs(std::vector<PairedRuns>& comparisons, int warmups, int pairs);

// The figures of a comparison's pairs, in nanoseconds and as ratios a / b.
struct PairSummary {
    double fastestA, fastestB, medianA, medianB;
    double ratioLow, ratioMedian, ratioHigh;  // quartiles of the pairs' ratios a / b

    explicit PairSummary(const PairedRuns& runs);
};

// The q-quantile of the values (0 ≤ q ≤ 1), interpolated between the two nearest ranks; 0 for none.
double Quantile(std::vector<double> values, double q);
