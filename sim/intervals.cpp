// 95 % intervals (intervals.h).
#include "sim/intervals.h"

#include <algorithm>
#include <cmath>

namespace sim {

Interval meanInterval(const std::vector<double>& sample) {
    Interval i;
    const double n = static_cast<double>(sample.size());
    if (sample.empty()) return i;
    i.count = static_cast<long>(sample.size());
    double sum = 0;
    for (double v : sample) sum += v;
    i.value = sum / n;
    double squares = 0;
    for (double v : sample) squares += (v - i.value) * (v - i.value);
    // One value shows no spread, and n - 1 would turn it into 0 / 0, so the interval shrinks to
    // the point itself. For {1, 2, 3, 4}: mean 2.5, squares 5, se = sqrt(5 / 3 / 4) = 0.645,
    // interval about 1.23 to 3.77.
    const double se = sample.size() > 1 ? std::sqrt(squares / (n - 1) / n) : 0;
    i.low = i.value - Interval::kZ * se;
    i.high = i.value + Interval::kZ * se;
    return i;
}

Interval percentileInterval(const std::vector<double>& sorted, int rank) {
    Interval i;
    if (sorted.empty()) return i;
    i.count = static_cast<long>(sorted.size());
    const double n = static_cast<double>(sorted.size()), p = rank / 100.0;
    auto at = [&](double r) {  // the r-th smallest (1-based), clamped to the sample
        // The lower bound of 1 keeps the index from going below zero; the clamp itself needs n >=
        // 1, which the empty test above ensures.
        const double k = std::clamp(r, 1.0, n);
        return sorted[static_cast<size_t>(k) - 1];
    };
    i.value = at(std::max(1.0, std::ceil(p * n)));
    // For 100 values and rank 50 the spread is 1.96 * 5 = 9.8, so low is the 40th smallest, high
    // the 61st and the value the 50th.
    const double spread = Interval::kZ * std::sqrt(n * p * (1 - p));
    i.low = at(std::floor(n * p - spread));
    i.high = at(std::ceil(n * p + spread) + 1);
    return i;
}

Interval ratioInterval(const std::vector<double>& numerator, const std::vector<double>& denominator) {
    Interval i;
    const size_t count = std::min(numerator.size(), denominator.size());
    double a = 0, b = 0;
    for (size_t k = 0; k < count; ++k) {
        a += numerator[k];
        b += denominator[k];
    }
    if (b == 0) return i;
    i.count = static_cast<long>(count);
    i.value = a / b;
    // Delta method: the residuals a_k - R b_k carry the ratio's variance.
    const double n = static_cast<double>(count), meanB = b / n;
    double squares = 0;
    for (size_t k = 0; k < count; ++k) {
        const double e = numerator[k] - i.value * denominator[k];
        squares += e * e;
    }
    // Dividing by the mean denominator brings the residuals' error to the ratio's scale.
    // Numerators {1, 3} over {4, 4}: R = 0.5, residuals -1 and 1, se = 1 / 4 = 0.25.
    const double se = count > 1 ? std::sqrt(squares / (n - 1) / n) / meanB : 0;
    i.low = i.value - Interval::kZ * se;
    i.high = i.value + Interval::kZ * se;
    return i;
}

Interval difference(const Interval& base, const Interval& other) {
    Interval d;
    if (base.count == 0 || other.count == 0) return d;
    d.count = std::min(base.count, other.count);
    d.value = other.value - base.value;
    // Each error is read back from its interval's width, so a lopsided percentile interval counts
    // as if it were symmetric. Errors of 3 and 4 combine to 5.
    const double se = std::hypot(base.standardError(), other.standardError());
    d.low = d.value - Interval::kZ * se;
    d.high = d.value + Interval::kZ * se;
    return d;
}

}  // namespace sim
