/*
 * Routes static-method calls to the installed backend and checks them on both sides. The typed
 * helpers go through typedCall to callStatic, which parses the signature, matches the arguments,
 * invokes the backend and compares the result's type with the signature. A failed check is logged
 * and gives an empty optional, the same answer as a missing method. The backend pointer is the
 * only shared state here, and its mutex is held just while the pointer is read or replaced, not
 * during a call.
 */
#include "platform/javabridge/bridge.h"

#include <mutex>

#include "platform/engine/log.h"
#include "platform/javabridge/registry.h"

namespace javabridge {

namespace {

std::mutex g_backendMutex;
std::shared_ptr<Backend> g_backend;

// The registry is a function-local static that lives to process exit; the
// shared_ptr only borrows it.
std::shared_ptr<Backend> registryBackend() {
    return std::shared_ptr<Backend>(std::shared_ptr<Backend>{}, &registry());
}

// Lists the argument types for the error message, such as "(int, String)"; the values themselves
// are left out.
std::string describe(const std::vector<Value>& args) {
    std::string out = "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        out += typeName(typeOf(args[i]));
    }
    return out + ")";
}

// T and want must name the same type, as they do in the helpers below; otherwise std::get would
// throw.
template <class T>
std::optional<T> typedCall(const std::string& cls, const std::string& name,
                           const std::string& sig, const std::vector<Value>& args, JType want) {
    auto parsed = parseSignature(sig);
    // Refused before the call, so a helper of the wrong type does not run the host method. An
    // unparsable signature passes on to callStatic, which logs it.
    if (parsed && parsed->result != want) {
        PT_LOGE("javabridge", "%s.%s%s called for a %s result", cls.c_str(), name.c_str(),
                sig.c_str(), typeName(want));
        return std::nullopt;
    }
    auto v = callStatic(cls, name, sig, args);
    if (!v) return std::nullopt;
    return std::get<T>(*v);  // callStatic checked the result type
}

}  // namespace

void setBackend(std::shared_ptr<Backend> backend) {
    std::lock_guard lock(g_backendMutex);
    g_backend = std::move(backend);
}

// Hands out a shared_ptr copy, so a backend that is replaced during a call stays alive until that
// call is done with it.
std::shared_ptr<Backend> currentBackend() {
    std::lock_guard lock(g_backendMutex);
    return g_backend ? g_backend : registryBackend();
}

std::optional<Value> callStatic(const std::string& cls, const std::string& name,
                                const std::string& sig, const std::vector<Value>& args) {
    auto parsed = parseSignature(sig);
    if (!parsed) {
        PT_LOGE("javabridge", "%s.%s: unsupported signature \"%s\"", cls.c_str(), name.c_str(),
                sig.c_str());
        return std::nullopt;
    }
    if (!argumentsMatch(*parsed, args)) {
        PT_LOGE("javabridge", "%s.%s%s: arguments %s do not match the signature", cls.c_str(),
                name.c_str(), sig.c_str(), describe(args).c_str());
        return std::nullopt;
    }
    // currentBackend has released its lock by now, so the invoked method may itself use the bridge
    // or change the backend.
    auto result = currentBackend()->invoke(cls, name, sig, *parsed, args);
    // An empty result is not an error here: it passes through unlogged as a missing method.
    if (result && typeOf(*result) != parsed->result) {
        PT_LOGE("javabridge", "%s.%s%s returned a %s", cls.c_str(), name.c_str(), sig.c_str(),
                typeName(typeOf(*result)));
        return std::nullopt;
    }
    return result;
}

bool callVoid(const std::string& cls, const std::string& name, const std::string& sig,
              const std::vector<Value>& args) {
    // The Void value carries no data; its presence alone tells that the call went through.
    return typedCall<Void>(cls, name, sig, args, JType::Void).has_value();
}

std::optional<bool> callBool(const std::string& cls, const std::string& name,
                             const std::string& sig, const std::vector<Value>& args) {
    return typedCall<bool>(cls, name, sig, args, JType::Boolean);
}

std::optional<int32_t> callInt(const std::string& cls, const std::string& name,
                               const std::string& sig, const std::vector<Value>& args) {
    return typedCall<int32_t>(cls, name, sig, args, JType::Int);
}

std::optional<double> callDouble(const std::string& cls, const std::string& name,
                                 const std::string& sig, const std::vector<Value>& args) {
    return typedCall<double>(cls, name, sig, args, JType::Double);
}

std::optional<std::string> callString(const std::string& cls, const std::string& name,
                                      const std::string& sig, const std::vector<Value>& args) {
    return typedCall<std::string>(cls, name, sig, args, JType::String);
}

}  // namespace javabridge
