// Reference counting for nodes, actions, textures and other shared engine objects.
// An object starts with one reference. `autorelease()` hands that reference to the pool, which
// releases it at the end of the current frame; a parent, an action manager or a cache keeps its
// own reference with retain()/release(). Factories (`X::create(...)`) return autoreleased
// objects, or null when initialisation failed.
#pragma once
#include <cstddef>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++refCount_; }
    void release();
    Ref* autorelease();
    unsigned getReferenceCount() const { return refCount_; }

protected:
    Ref() = default;

private:
    unsigned refCount_ = 1;
};

// The pool drained by the director at the end of every frame.
class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();
    void add(Ref* object) { objects_.push_back(object); }
    // Releases every pooled reference; objects pooled while clearing wait for the next clear.
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

// Builds an autoreleased T from T::init(args...); deletes it and returns null when init fails.
template <typename T, typename... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (!object->init(static_cast<Args&&>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// Owning smart handle for code outside the scene graph (tests, caches).
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }  // NOLINT: implicit on purpose
    RefPtr(const RefPtr& o) : p_(o.p_) { if (p_) p_->retain(); }
    RefPtr& operator=(const RefPtr& o) {
        if (o.p_) o.p_->retain();
        if (p_) p_->release();
        p_ = o.p_;
        return *this;
    }
    ~RefPtr() { if (p_) p_->release(); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { if (p_) p_->release(); p_ = nullptr; }

private:
    T* p_ = nullptr;
};

}  // namespace engine
