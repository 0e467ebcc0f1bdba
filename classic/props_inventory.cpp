// The classic props inventory and its data-store entries.
#include "classic/props_inventory.h"

#include <algorithm>
#include <limits>

#include "data/data_util.h"

void PropsInventory::add(int prop, int amount) {
    int32_t& c = count(prop);
    // The sum is formed in 64 bits before clamping, so 2147483647 + 1 comes back as 2147483647; a
    // negative amount can take the count below zero.
    c = static_cast<int32_t>(std::clamp<int64_t>(int64_t{c} + amount, std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max()));
}

bool PropsInventory::ensureOne(int prop) {
    int32_t& c = count(prop);
    if (c >= 1) return false;
    // Zero and negative counts are replaced, not added to: -3 becomes 1. Only memory changes here;
    // the store waits for a save.
    c = 1;
    return true;
}

void PropsInventory::load() {
    DataUtil* data = DataUtil::getInstance();
    hammer = data->getProp(kHammer);
    rotate = data->getProp(kRotate);
}

void PropsInventory::save() const {
    saveOne(kHammer);
    saveOne(kRotate);
}

void PropsInventory::saveOne(int prop) const {
    // Any id but kHammer selects rotate, as in count(), so id and value stay paired.
    DataUtil::getInstance()->setProp(prop == kHammer ? kHammer : kRotate, prop == kHammer ? hammer : rotate);
}

void PropsInventory::clear() {
    DataUtil* data = DataUtil::getInstance();
    data->setProp(kRotate, 0);
    data->setProp(kHammer, 0);
    hammer = 0;
    rotate = 0;
}
