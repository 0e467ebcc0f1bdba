// Seeds of a run: game k of a run gets the same seed in every configuration
// and for every bot (so configurations are compared on the same games), and
// the bot draws from a stream of its own derived from it. Each seed depends
// only on the run's seed and k, never on which thread plays the game.
#pragma once

#include <cstdint>

namespace sim {

// The splitmix64 step: a well-mixed 64-bit value from any 64-bit input.
constexpr uint64_t mix64(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

constexpr uint64_t gameSeed(uint64_t runSeed, uint64_t game) { return mix64(mix64(runSeed) ^ mix64(game)); }
constexpr uint64_t botSeed(uint64_t gameSeed) { return mix64(gameSeed ^ 0x626f74ull); }

}  // namespace sim
