/*
 * A shared Mersenne Twister that yields 32-bit words, integer ranges and float ranges. Seeding
 * passes the value through the playback recorder, when there is one, before filling the state.
 * Each draw takes one state word and mixes its bits, and the whole state is renewed whenever
 * mIndex is back at 0.
 */
#include "Random.h"

#include "Assert.h"
#include "PlaybackRecordManager.h"

#include <cstdlib>

namespace {

Random* gInstance = nullptr;

} // namespace

Random* Random::instance()
{
    if (gInstance == nullptr) {
        gInstance = new Random();
        // A draw before the first seeding gets the reference generator's
        // default sequence rather than a state of zeros.
        gInstance->initState(5489u);
    }
    return gInstance;
}

void Random::destroyInstance()
{
    delete gInstance;
    gInstance = nullptr;
}

void Random::seed(std::uint32_t seed)
{
    // The recorder is gone after its teardown: the seed is then used as is.
    qor::PlaybackRecordManager* recorder = qor::PlaybackRecordManager::instance();
    const std::uint32_t s = recorder != nullptr ? recorder->filterSeed(seed) : seed;
    initState(s);
    mSeed = s;
    mSeeded = true;
}

void Random::initState(std::uint32_t seed)
{
    mState[0] = seed;
    // Index 0 makes the next draw call regenerate first, so unprocessed seed words are not handed
    // out.
    mIndex = 0;
    for (int i = 1; i < kStateSize; ++i)
        mState[i] = 1812433253u * (mState[i - 1] ^ (mState[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
}

void Random::regenerate()
{
    // Works in place in rising order: lookups that wrap round read words already renewed in this
    // pass.
    for (int i = 0; i < kStateSize; ++i) {
        const std::uint32_t y = (mState[i] & 0x80000000u) | (mState[(i + 1) % kStateSize] & 0x7fffffffu);
        std::uint32_t v = mState[(i + 397) % kStateSize] ^ (y >> 1);
        if (y & 1u)
            v ^= 0x9908b0dfu;
        mState[i] = v;
    }
}

std::uint32_t Random::next()
{
    if (mIndex == 0)
        regenerate();
    std::uint32_t y = mState[mIndex];
    mIndex = (mIndex + 1) % kStateSize;
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}

std::int32_t Random::rangeInt(std::int32_t minimum, std::int32_t maximum)
{
    QOR_ASSERT_RETURN(minimum <= maximum, minimum);
    // Equal bounds return without a draw, so the sequence does not advance.
    if (minimum == maximum)
        return minimum;
    // The maximum is excluded: 3 and 6 give a span of 3 and results from 3 to 5. Unsigned
    // arithmetic holds spans wider than INT32_MAX.
    const std::uint32_t span = static_cast<std::uint32_t>(maximum) - static_cast<std::uint32_t>(minimum);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(minimum) + next() % span);
}

float Random::rangeFloat(float minimum, float maximum)
{
    QOR_ASSERT_RETURN(minimum <= maximum, minimum);
    if (minimum == maximum)
        return minimum;
    const std::int32_t w = static_cast<std::int32_t>(next());
    // |INT32_MIN| does not fit an int32: take the magnitude in 64 bits.
    const float f = static_cast<float>(std::llabs(static_cast<long long>(w))) / 2147483648.0f;
    // Both ends are possible, as f runs from 0 to 1. A word of -1073741824 gives 0.5, so bounds 2
    // and 4 return 3.
    return minimum + (maximum - minimum) * f;
}
