// MemoryStore: committed values plus a pending layer for the open batch.
#include "platform/engine/store.h"

namespace engine {

// Keeps values in a committed layer and, while a batch is open, a pending layer over it. Reads
// look for a pending value first, then for a removal mark, which hides the committed value, and
// only then in the committed layer. The pending value must win over the mark because a set after a
// remove leaves the mark in place. Nested batches share the one pending layer, and the depth
// counter decides when it is merged or dropped.
template <class M>
const typename M::mapped_type* MemoryStore::find(M Values::*member, const std::string& key) {
    if (depth_ > 0) {
        auto& pend = pending_.*member;
        if (auto it = pend.find(key); it != pend.end()) return &it->second;
        if (pending_.removed.count(key)) return nullptr;
    }
    auto& com = committed_.*member;
    if (auto it = com.find(key); it != com.end()) return &it->second;
    return nullptr;
}

bool MemoryStore::getBool(const std::string& key, bool def) {
    auto* v = find(&Values::bools, key);
    return v ? *v : def;
}
int64_t MemoryStore::getInt(const std::string& key, int64_t def) {
    auto* v = find(&Values::ints, key);
    return v ? *v : def;
}
std::string MemoryStore::getString(const std::string& key, const std::string& def) {
    auto* v = find(&Values::strings, key);
    return v ? *v : def;
}

void MemoryStore::setBool(const std::string& key, bool value) {
    target().bools[key] = value;
    if (depth_ == 0) ++committedWrites_;
}
void MemoryStore::setInt(const std::string& key, int64_t value) {
    target().ints[key] = value;
    if (depth_ == 0) ++committedWrites_;
}
void MemoryStore::setString(const std::string& key, const std::string& value) {
    target().strings[key] = value;
    if (depth_ == 0) ++committedWrites_;
}

bool MemoryStore::has(const std::string& key) {
    return find(&Values::bools, key) || find(&Values::ints, key) || find(&Values::strings, key);
}

// In a batch this drops the batch's own values and marks the key, leaving the committed ones alone
// until the merge.
void MemoryStore::remove(const std::string& key) {
    if (depth_ > 0) {
        pending_.bools.erase(key);
        pending_.ints.erase(key);
        pending_.strings.erase(key);
        pending_.removed[key] = true;
        return;
    }
    committed_.bools.erase(key);
    committed_.ints.erase(key);
    committed_.strings.erase(key);
    ++committedWrites_;
}

void MemoryStore::beginBatch() { ++depth_; }

void MemoryStore::commitBatch() {
    if (depth_ == 0) return;
    if (--depth_ > 0) return;
    // Removals go first, or they would erase values set after the remove. With a committed
    // integer, remove then setBool leaves just the boolean.
    for (auto& [k, _] : pending_.removed) {
        committed_.bools.erase(k);
        committed_.ints.erase(k);
        committed_.strings.erase(k);
    }
    for (auto& [k, v] : pending_.bools) committed_.bools[k] = v;
    for (auto& [k, v] : pending_.ints) committed_.ints[k] = v;
    for (auto& [k, v] : pending_.strings) committed_.strings[k] = v;
    // Counts merged entries, not calls: three setInt calls on one key add 1, a remove followed by
    // a set adds 2.
    committedWrites_ += static_cast<int>(pending_.bools.size() + pending_.ints.size() +
                                         pending_.strings.size() + pending_.removed.size());
    pending_ = Values{};
}

// An inner rollback only lowers the depth; its writes stay pending and are merged if the outermost
// batch commits.
void MemoryStore::rollbackBatch() {
    if (depth_ == 0) return;
    if (--depth_ > 0) return;
    pending_ = Values{};
}

void MemoryStore::dropOpenBatch() {
    depth_ = 0;
    pending_ = Values{};
}

}  // namespace engine
