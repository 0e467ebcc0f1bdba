// The one shared random generator of the game. Every random draw (shuffles,
// fly-away arcs, shakes, box contents, the random tray) goes through it, so a
// seed plus an input script replays a game exactly. The distributions are our
// own, so a seed gives the same numbers with every standard library.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    // The process-wide generator (seeded with 1 until seed() is called).
    static Random& shared();

    void seed(uint64_t s);
    // Uniform real in [0, 1).
    double real();
    float realf() { return static_cast<float>(real()); }
    // Uniform integer in [lo, hi], both inclusive; lo when hi < lo.
    int uniformInt(int lo, int hi);
    // Non-negative 31-bit integer, the range of the C library's lrand48.
    long lrand48();

private:
    std::mt19937_64 gen_{1};
};

}  // namespace engine
