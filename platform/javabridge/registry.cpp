/*
 * Keeps a locked table of C++ handlers and answers bridge calls from it. The key is class, name
 * and signature text together, so "(I)V" and "()V" of one name are separate entries, and lookups
 * need the very text used at registration. add refuses what could not be called later, and invoke
 * looks a handler up under the lock but runs it after release.
 */
#include "platform/javabridge/registry.h"

#include "platform/engine/log.h"

namespace javabridge {

bool Registry::add(const std::string& cls, const std::string& name, const std::string& sig,
                   Handler handler) {
    if (!parseSignature(sig)) {
        PT_LOGE("javabridge", "cannot register %s.%s: unsupported signature \"%s\"", cls.c_str(),
                name.c_str(), sig.c_str());
        return false;
    }
    if (!handler) {
        PT_LOGE("javabridge", "cannot register %s.%s%s: empty handler", cls.c_str(), name.c_str(),
                sig.c_str());
        return false;
    }
    std::lock_guard lock(mutex_);
    // Assigning through operator[] replaces an existing handler for the same key.
    handlers_[Key{cls, name, sig}] = std::move(handler);
    return true;
}

// Tells whether an entry was there to remove.
bool Registry::remove(const std::string& cls, const std::string& name, const std::string& sig) {
    std::lock_guard lock(mutex_);
    return handlers_.erase(Key{cls, name, sig}) != 0;
}

void Registry::removeClass(const std::string& cls) {
    std::lock_guard lock(mutex_);
    for (auto it = handlers_.begin(); it != handlers_.end();) {
        // erase returns the next valid iterator, so the loop steps forward only when nothing was
        // erased.
        if (std::get<0>(it->first) == cls)
            it = handlers_.erase(it);
        else
            ++it;
    }
}

void Registry::clear() {
    std::lock_guard lock(mutex_);
    handlers_.clear();
}

bool Registry::has(const std::string& cls, const std::string& name, const std::string& sig) const {
    std::lock_guard lock(mutex_);
    return handlers_.count(Key{cls, name, sig}) != 0;
}

size_t Registry::size() const {
    std::lock_guard lock(mutex_);
    return handlers_.size();
}

std::optional<Value> Registry::invoke(const std::string& cls, const std::string& name,
                                      const std::string& sigText, const Signature&,
                                      const std::vector<Value>& args) {
    // Declared outside the locked block so that the copy outlives the lock. Because a copy runs,
    // changes a handler makes to state it captured by value are lost after the call; lasting state
    // has to be captured by reference or pointer.
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        auto it = handlers_.find(Key{cls, name, sigText});
        if (it == handlers_.end()) return std::nullopt;
        handler = it->second;  // a copy: the handler may change the table
    }
    return handler(args);
}

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace javabridge
