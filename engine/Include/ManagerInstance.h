#pragma once

#include <atomic>
#include <mutex>

// The single instance of a manager: created on first use, safely when several
// threads ask at once, and gone for good once destroyed in the teardown (a
// late call from a worker then gets null instead of a fresh manager). The
// manager befriends ManagerInstance<T> so that only this holder builds it.
template <class T>
class ManagerInstance {
public:
    T* get()
    {
        if (T* existing = mInstance.load(std::memory_order_acquire))
            return existing;
        std::lock_guard<std::mutex> guard(mMutex);
        if (mGone)
            return nullptr;
        T* existing = mInstance.load(std::memory_order_relaxed);
        if (existing == nullptr) {
            existing = new T();
            mInstance.store(existing, std::memory_order_release);
        }
        return existing;
    }

    // The instance when one exists; never creates it.
    T* peek() const { return mInstance.load(std::memory_order_acquire); }

    void destroy()
    {
        std::lock_guard<std::mutex> guard(mMutex);
        mGone = true;
        delete mInstance.exchange(nullptr, std::memory_order_acq_rel);
    }

private:
    std::mutex mMutex;
    std::atomic<T*> mInstance{nullptr};
    bool mGone = false; // guarded by mMutex
};
