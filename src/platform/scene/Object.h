#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Assert.h"

namespace droplet {

// A weak id into the handle table. Index 0 is never used, so a
// default-constructed handle is empty.
struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
};

class Object;

// Maps handles to live objects. A slot's generation changes when its object
// is destroyed, so old handles read empty from then on.
class HandleTable {
public:
    static Handle Allocate(Object* object);
    static void Release(Handle handle);
    static Object* Resolve(Handle handle) {
        if (handle.index == 0 || handle.index >= slots.size()) return nullptr;
        const Slot& s = slots[handle.index];
        return s.generation == handle.generation ? s.object : nullptr;
    }

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static std::vector<Slot> slots;
    static std::vector<uint32_t> freeSlots;
};

// Base of everything a handle can name: game objects and components.
class Object {
public:
    Object() : handle(HandleTable::Allocate(this)) {}
    virtual ~Object() { HandleTable::Release(handle); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle GetHandle() const { return handle; }
    // False once the object has been destroyed (its handles read empty).
    bool IsAlive() const { return HandleTable::Resolve(handle) == this; }

protected:
    // Makes every handle to this object read empty. Memory is freed later by
    // the owner, so code still running on the object's behalf stays safe.
    void Invalidate() {
        HandleTable::Release(handle);
        handle = {};
    }

private:
    Handle handle;
};

// A weak handle to a T that reads as empty once the target is destroyed.
// This is how components hold each other; static singletons are Refs too.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle(target ? static_cast<const Object*>(target)->GetHandle() : Handle{}) {}

    // The target, or null once it has been destroyed.
    T* Get() const { return static_cast<T*>(HandleTable::Resolve(handle)); }
    T* operator->() const {
        T* t = Get();
        DROPLET_ASSERT(t, "dereferencing an empty Ref");
        return t;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    Handle GetHandle() const { return handle; }
    void Reset() { handle = {}; }

private:
    Handle handle;
};

}  // namespace droplet
