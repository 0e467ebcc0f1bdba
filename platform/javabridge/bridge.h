// The static-method bridge to the host: call a static method by class, name and
// JNI signature with boolean, int, double and text arguments, and get its
// result, or "missing" (no value) when the host has no such method.
//
// Owns: the call entry points and the choice of backend. The default backend is
// the native registry (registry.h), where the desktop host and tests install
// C++ handlers; a JNI backend can be installed later without changing callers.
// Every call checks the arguments against the signature first: a bad signature,
// a wrong argument count or type, or a result of the wrong type is a logged
// error and reads as missing, never undefined behaviour.
// Must not touch: anything of the engine beyond its log.
// Calls are made from the main thread; a backend must not keep the arguments.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/javabridge/signature.h"

namespace javabridge {

class Backend {
public:
    virtual ~Backend() = default;
    // Calls the method, or returns nothing when the host has none. The
    // arguments already match sig; cls, name and sigText are as given.
    virtual std::optional<Value> invoke(const std::string& cls, const std::string& name,
                                        const std::string& sigText, const Signature& sig,
                                        const std::vector<Value>& args) = 0;
};

// Installs the backend every call goes to; null restores the native registry.
void setBackend(std::shared_ptr<Backend> backend);
std::shared_ptr<Backend> currentBackend();

// The general call. Class names are JNI paths ("org/puzzletessra/HostBridge").
std::optional<Value> callStatic(const std::string& cls, const std::string& name,
                                const std::string& sig, const std::vector<Value>& args = {});

// Typed helpers; the signature's result type must be the helper's. They return
// nothing when the method is missing (or the call was refused as malformed).
// callVoid tells whether the method was found and called.
bool callVoid(const std::string& cls, const std::string& name, const std::string& sig,
              const std::vector<Value>& args = {});
std::optional<bool> callBool(const std::string& cls, const std::string& name,
                             const std::string& sig, const std::vector<Value>& args = {});
std::optional<int32_t> callInt(const std::string& cls, const std::string& name,
                               const std::string& sig, const std::vector<Value>& args = {});
std::optional<double> callDouble(const std::string& cls, const std::string& name,
                                 const std::string& sig, const std::vector<Value>& args = {});
// A null String from a JNI host reads as "".
std::optional<std::string> callString(const std::string& cls, const std::string& name,
                                      const std::string& sig, const std::vector<Value>& args = {});

}  // namespace javabridge
