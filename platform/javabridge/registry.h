// The native registry: the bridge backend made of C++ handlers, keyed by class,
// method name and exact signature text. The desktop host installs its methods
// here; tests install fakes.
//
// Owns: the handler table. A handler receives arguments that already match its
// signature and must return a value of the signature's result type (Void for
// "V"); anything else is refused by the bridge as missing.
// Lifetime: handlers live until removed or cleared; whatever they capture must
// outlive their registration. Thread-safe: the table is locked, and a handler
// is called outside the lock, so a handler may itself use the bridge or change
// the table.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "platform/javabridge/bridge.h"

namespace javabridge {

using Handler = std::function<Value(const std::vector<Value>& args)>;

class Registry : public Backend {
public:
    // Adds or replaces the method; false (and a logged error) when sig is not
    // a signature the bridge can carry or the handler is empty.
    bool add(const std::string& cls, const std::string& name, const std::string& sig,
             Handler handler);
    bool remove(const std::string& cls, const std::string& name, const std::string& sig);
    // Removes every method of the class.
    void removeClass(const std::string& cls);
    void clear();
    bool has(const std::string& cls, const std::string& name, const std::string& sig) const;
    size_t size() const;

    std::optional<Value> invoke(const std::string& cls, const std::string& name,
                                const std::string& sigText, const Signature& sig,
                                const std::vector<Value>& args) override;

private:
    using Key = std::tuple<std::string, std::string, std::string>;
    mutable std::mutex mutex_;
    std::map<Key, Handler> handlers_;
};

// The process-wide registry (the default backend).
Registry& registry();

}  // namespace javabridge
