#pragma once

#include <cstdint>

namespace qor {

// Input recording and replay. For now it only stands between the random
// generator and its seeds; recording and replay fill it in later.
class PlaybackRecordManager {
public:
    static PlaybackRecordManager* instance();
    static void destroyInstance();

    // The seed to use: while replaying, the next recorded seed; while
    // recording, `seed` after appending it to the record; otherwise `seed`.
    std::uint32_t filterSeed(std::uint32_t seed);

private:
    PlaybackRecordManager() = default;
    ~PlaybackRecordManager() = default;
};

} // namespace qor
