#pragma once

#include <cstdint>

// The engine's one pseudo-random generator: MT19937 exactly as published, so
// a seed (recorded and replayed with the input) gives the same sequence.
// Main thread only.
class Random {
public:
    static Random* instance();
    static void destroyInstance();

    // Goes through the input recorder, which may swap in a recorded seed.
    void seed(std::uint32_t seed);
    std::uint32_t next();
    // From minimum up to, not including, maximum; minimum when both are equal
    // (without drawing) or when minimum > maximum (logged).
    std::int32_t rangeInt(std::int32_t minimum, std::int32_t maximum);
    // From minimum to maximum, both included; minimum when both are equal
    // (without drawing) or when minimum > maximum (logged).
    float rangeFloat(float minimum, float maximum);

    bool isSeeded() const { return mSeeded; }
    std::uint32_t lastSeed() const { return mSeed; }

private:
    static constexpr int kStateSize = 624;

    Random() = default;
    ~Random() = default;
    void initState(std::uint32_t seed);
    void regenerate();

    bool mSeeded = false;
    std::uint32_t mState[kStateSize] = {};
    int mIndex = 0;
    std::uint32_t mSeed = 0;
};
