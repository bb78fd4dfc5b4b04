#pragma once

template <class T> class ObjectPool;

namespace qor {

// Base of everything recycled through an ObjectPool. The pool resets an
// object through onAcquire each time it hands it out, never on release.
class PoolableObject {
public:
    virtual void onAcquire() = 0;

protected:
    PoolableObject() = default;
    PoolableObject(const PoolableObject&) : mPoolFree(false) {}
    PoolableObject& operator=(const PoolableObject&) { return *this; }
    ~PoolableObject() = default;

private:
    template <class T> friend class ::ObjectPool;
    // Lets the pool refuse a second release of the same object, which would
    // otherwise hand one object to two owners.
    bool mPoolFree = false;
};

} // namespace qor
