// Stored numbers into their range, with a log line for each one that was not.
#include "data/stored_number.h"

#include <limits>

#include "platform/engine/log.h"

namespace data_numbers {

int32_t inRange(int64_t value, const std::string& what, int32_t least) {
    constexpr int64_t most = std::numeric_limits<int32_t>::max();
    if (value >= least && value <= most) return static_cast<int32_t>(value);
    const int32_t read = value < least ? least : static_cast<int32_t>(most);
    PT_LOGW("store", "\"%s\": stored value %lld is out of range; read as %d", what.c_str(),
            static_cast<long long>(value), read);
    return read;
}

int32_t readCount(engine::KeyValueStore& store, const std::string& key, int32_t def, int32_t least) {
    return inRange(store.getInt(key, def), key, least);
}

}  // namespace data_numbers
