// Intrusive reference counting for engine objects (nodes, actions, textures,
// UI objects): RefCounted, the owning pointer Ref<T> and the non-owning Weak<T>
// that can tell whether its object still exists.
//
// Lifetime rules: an object lives while at least one Ref<T> holds it. The scene
// graph holds its children, the action runner holds the targets of running
// actions. Anything that calls back later keeps a Weak<T> to its owner and
// checks it before the call, so a destroyed owner is never called back, and
// holds the owner (keepAlive) during the call, so it is not destroyed mid-call.
// Main thread only; counts are not atomic.
#pragma once

#include <memory>
#include <utility>

namespace engine {

class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    virtual ~RefCounted();

    void retain() const { ++refs_; }
    void release() const {
        if (--refs_ == 0) delete this;
    }
    int refCount() const { return refs_; }

    // Shared flag that turns false when this object is destroyed (for Weak<T>).
    const std::shared_ptr<bool>& aliveFlag() const;

private:
    mutable int refs_ = 0;
    mutable std::shared_ptr<bool> alive_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // Takes a share of p (p may be held elsewhere already).
    Ref(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    Ref(const Ref& o) : Ref(o.p_) {}
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}
    template <class U>
    Ref(Ref<U>&& o) noexcept : p_(static_cast<T*>(o.detach())) {}
    ~Ref() {
        if (p_) p_->release();
    }
    Ref& operator=(Ref o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }
    // Gives up ownership without releasing (used by converting moves).
    T* detach() { return std::exchange(p_, nullptr); }

private:
    T* p_ = nullptr;
};

// Makes a new object owned by the returned Ref.
template <class T, class... Args>
Ref<T> makeRef(Args&&... args) {
    return Ref<T>(new T(std::forward<Args>(args)...));
}

// A share of p for the length of a call into it, so the call may drop the
// last other owner without destroying p under its own feet. Null for an
// object that no Ref owns (one on the stack or in a member): left alone.
template <class T>
Ref<T> keepAlive(T* p) {
    return (p && p->refCount() > 0) ? Ref<T>(p) : Ref<T>();
}

// Non-owning handle that knows whether the object still exists.
template <class T>
class Weak {
public:
    Weak() = default;
    Weak(const T* p) : p_(const_cast<T*>(p)) {
        if (p_) alive_ = p_->aliveFlag();
    }
    // The object, or nullptr once it has been destroyed.
    T* get() const { return (alive_ && *alive_) ? p_ : nullptr; }
    bool expired() const { return get() == nullptr; }
    void reset() {
        p_ = nullptr;
        alive_.reset();
    }

private:
    T* p_ = nullptr;
    std::shared_ptr<bool> alive_;
};

}  // namespace engine
