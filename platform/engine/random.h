// The game's random generators. Every random draw goes through one of two
// process-wide streams, so a seed plus an input script replays a game exactly:
//   rules()   what the game's rules deal (the trays): nothing else draws from
//             it, so effects can draw as often as they like without changing
//             the game, and a game played without any view (the simulator)
//             deals the same trays from the same seed;
//   shared()  everything else (fly-away arcs, shakes, box contents).
// The distributions are our own, so a seed gives the same numbers with every
// standard library.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    // The process-wide streams (each seeded with 1 until seeded).
    static Random& shared();
    static Random& rules();
    // Seeds both streams with the same seed: a backend's start-up.
    static void seedAll(uint64_t s);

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
