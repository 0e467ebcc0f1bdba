// Figures with their uncertainty. The games of a run are independent draws,
// so a figure over N games has a 95 % interval: a normal one for means and
// shares, an order-statistic one for percentiles, the delta method for
// ratios of sums (helped trays / trays). A difference between two
// configurations combines the two figures' standard errors.
#pragma once

#include <vector>

namespace sim {

struct Interval {
    double value = 0, low = 0, high = 0;
    long count = 0;  // the items it stands on; 0: no figure at all (no game counted)
    // The interval leaves zero out: a difference the games can tell.
    bool separatesZero() const { return count > 0 && (low > 0 || high < 0); }
    double standardError() const { return (high - low) / (2 * kZ); }
    static constexpr double kZ = 1.959963984540054;  // two-sided 95 % of the normal
};

Interval meanInterval(const std::vector<double>& sample);
// The nearest-rank percentile (rank 1..99) of a sample in ascending order,
// between the order statistics n p -/+ z sqrt(n p (1 - p)).
Interval percentileInterval(const std::vector<double>& sorted, int rank);
// sum(numerator) / sum(denominator), item by item.
Interval ratioInterval(const std::vector<double>& numerator, const std::vector<double>& denominator);

// other - base, the interval from both standard errors (independent samples);
// no figure (count 0) when either has none.
Interval difference(const Interval& base, const Interval& other);

}  // namespace sim
