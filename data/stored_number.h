// Stored numbers read into their range. Every count and score the game keeps
// (scores, bests, props, the bar, the pile, the tray's counters) is a 32-bit
// value that is never negative; what the store holds may be anything (a
// damaged file, a value written by hand, a REAL the store reads as its
// largest integer). A value below the least is read as the least (0 for
// counts and scores), one beyond 32 bits as 2147483647, and each such
// reading is logged, the way damaged saved texts are. Nothing is written
// back: the next save stores the value the game then holds.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/store.h"

namespace data_numbers {

// `value`, a stored number under `what` (a store key, or a key and an id),
// into least..INT32_MAX.
int32_t inRange(int64_t value, const std::string& what, int32_t least = 0);

// The integer under `key` (`def` when absent), into least..INT32_MAX.
int32_t readCount(engine::KeyValueStore& store, const std::string& key, int32_t def, int32_t least = 0);

}  // namespace data_numbers
