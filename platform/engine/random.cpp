// The game's two random streams and their distributions.
#include "platform/engine/random.h"

namespace engine {

// Both streams are function-local statics, built on first use and kept for the rest of the run;
// the distributions are computed here from raw 64-bit draws.
Random& Random::shared() {
    static Random r;
    return r;
}

Random& Random::rules() {
    static Random r;
    return r;
}

void Random::seedAll(uint64_t s) {
    shared().seed(s);
    rules().seed(s);
}

void Random::seed(uint64_t s) { gen_.seed(s); }

double Random::real() { return static_cast<double>(gen_() >> 11) * (1.0 / 9007199254740992.0); }

// An empty or single-value range returns without a draw, so the stream does not advance.
int Random::uniformInt(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened before subtracting: the full int range gives 2^32 instead of overflowing.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    // Rejection sampling keeps the distribution exactly uniform.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t v;
    do {
        v = gen_();
    } while (v >= limit);
    return static_cast<int>(lo + static_cast<int64_t>(v % span));
}

long Random::lrand48() { return static_cast<long>(gen_() >> 33); }

}  // namespace engine
