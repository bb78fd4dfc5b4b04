#include "PlaybackRecordManager.h"

namespace qor {
namespace {

PlaybackRecordManager* gInstance = nullptr;

} // namespace

PlaybackRecordManager* PlaybackRecordManager::instance()
{
    if (gInstance == nullptr)
        gInstance = new PlaybackRecordManager();
    return gInstance;
}

void PlaybackRecordManager::destroyInstance()
{
    delete gInstance;
    gInstance = nullptr;
}

std::uint32_t PlaybackRecordManager::filterSeed(std::uint32_t seed)
{
    return seed;
}

} // namespace qor
