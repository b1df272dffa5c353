/*
 * Times two sides in alternating order and reduces the pairs to fastest, median and quartile
 * figures. TakePairs fills the time lists that PairSummary later reads through Quantile.
 */
#include "paired_timing.h"

#include <algorithm>
#include <cmath>

namespace {

// One pair of runs; false when either failed.
bool TakePair(PairedRuns& runs, bool aFirst, bool keep)
{
    double a, b;
    if (aFirst) {
        a = runs.a();
        b = runs.b();
    } else {
        b = runs.b();
        a = runs.a();
    }
    // Neither time is kept when one side fails, so index i in both lists stays the same pair.
    if (a < 0 || b < 0)
        return false;
    if (keep) {
        runs.timesA.push_back(a);
        runs.timesB.push_back(b);
    }
    return true;
}

}  // namespace

void TakePairs(std::vector<PairedRuns>& comparisons, int warmups, int pairs)
{
    for (int round = 0; round < warmups + pairs; ++round)
        for (PairedRuns& runs : comparisons)
            if (!runs.failed)
                runs.failed = !TakePair(runs, round % 2 == 0, round >= warmups);
}

PairSummary::PairSummary(const PairedRuns& runs)
{
    std::vector<double> ratios;
    // Ratios are taken within a pair before the quantiles, so ratioMedian can differ from medianA
    // / medianB.
    for (size_t i = 0; i < runs.timesA.size() && i < runs.timesB.size(); ++i)
        ratios.push_back(runs.timesA[i] / runs.timesB[i]);
    fastestA = Quantile(runs.timesA, 0);
    fastestB = Quantile(runs.timesB, 0);
    medianA = Quantile(runs.timesA, 0.5);
    medianB = Quantile(runs.timesB, 0.5);
    ratioLow = Quantile(ratios, 0.25);
    ratioMedian = Quantile(ratios, 0.5);
    ratioHigh = Quantile(ratios, 0.75);
}

double Quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // For 10, 20, 30, 40 and q = 0.25, at is 0.75, giving 10 + 0.75 * 10 = 17.5.
    double at = q * static_cast<double>(values.size() - 1);
    size_t low = static_cast<size_t>(std::floor(at));
    size_t high = std::min(low + 1, values.size() - 1);
    return values[low] + (at - static_cast<double>(low)) * (values[high] - values[low]);
}
