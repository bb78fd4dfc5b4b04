#pragma once

// Holds a prefetch worker where a test wants it: a texture whose decode
// waits at a gate the test closes and opens, and reports when a worker
// stands there, so a test waits for that event rather than for a time.

#include "Texture.h"

#include <condition_variable>
#include <mutex>

class PrefetchGate {
public:
    void close()
    {
        std::lock_guard<std::mutex> guard(mMutex);
        mClosed = true;
    }
    void open()
    {
        std::lock_guard<std::mutex> guard(mMutex);
        mClosed = false;
        mChanged.notify_all();
    }
    // Blocks until a prefetch waits at the gate.
    void waitUntilHolding()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mChanged.wait(lock, [this] { return mHeld > 0; });
    }
    // Waits while the gate is closed; counts each pass.
    void pass()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        ++mHeld;
        mChanged.notify_all();
        mChanged.wait(lock, [this] { return !mClosed; });
        --mHeld;
        ++mPassed;
    }
    int passed()
    {
        std::lock_guard<std::mutex> guard(mMutex);
        return mPassed;
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mClosed = false;
    int mHeld = 0;
    int mPassed = 0;
};

// A texture whose prefetch passes its gate; it lives as long as the test
// keeps it, as the table's image textures do.
class GateTexture : public qor::Texture {
public:
    explicit GateTexture(PrefetchGate& gate) : mGate(gate) {}
    TextureHandle createHandle() override { return 0; }
    void prefetch() override { mGate.pass(); }
    bool decodesOnPrefetch() const override { return true; }

private:
    PrefetchGate& mGate;
};
