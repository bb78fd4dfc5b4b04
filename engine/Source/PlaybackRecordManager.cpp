/*
 * Records the random seeds and input of a run to a file and feeds them back in a later run. Seeds
 * pass through filterSeed, which swaps in recorded ones during a replay and notes the ones used
 * during a recording; input is handled by a table of optional hooks. saveRecord joins both into
 * one byte record, and startPlayback checks such a record before it changes the replay state. The
 * hooks are shared by the whole process and can be set before or after the manager exists.
 */
#include "PlaybackRecordManager.h"

#include "FileManager.h"
#include "KeyEvent.h"
#include "LogManager.h"
#include "ManagerInstance.h"

namespace qor {

namespace {

ManagerInstance<PlaybackRecordManager> gInstance;
PlaybackRecordManager::InputHooks gHooks;
bool gHooksInstalled = false;

// Low byte first, whatever the machine's own order: bytes 1, 2, 0, 0 read as 513. Each byte is
// widened before its shift, so the top one can't overflow a signed int.
std::uint32_t readWord(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The inverse of readWord: 513 is written as 1, 2, 0, 0.
void putWord(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace

PlaybackRecordManager* PlaybackRecordManager::instance()
{
    return gInstance.get();
}

void PlaybackRecordManager::destroyInstance()
{
    gInstance.destroy();
}

bool PlaybackRecordManager::isRecordingOrReplaying()
{
    const PlaybackRecordManager* recorder = gInstance.peek();
    // A manager that doesn't exist counts as neither recording nor replaying.
    return recorder != nullptr && (recorder->mRecording || recorder->mReplaying);
}

void PlaybackRecordManager::setInputHooks(const InputHooks* hooks)
{
    // Fetched before the hooks change: if the constructor runs here it attaches through the old
    // hooks, and the detach below undoes that. Fetched after the change, a new manager would be
    // attached twice.
    PlaybackRecordManager* recorder = gInstance.get();
    if (recorder != nullptr && gHooksInstalled && gHooks.detach != nullptr)
        gHooks.detach(recorder);
    // Null clears the whole table, so later calls find each hook null and skip it.
    gHooks = hooks != nullptr ? *hooks : InputHooks();
    gHooksInstalled = hooks != nullptr;
    if (recorder != nullptr && gHooksInstalled && gHooks.attach != nullptr)
        gHooks.attach(recorder);
}

PlaybackRecordManager::PlaybackRecordManager()
{
    if (gHooksInstalled && gHooks.attach != nullptr)
        gHooks.attach(this);
}

PlaybackRecordManager::~PlaybackRecordManager()
{
    if (gHooksInstalled && gHooks.detach != nullptr)
        gHooks.detach(this);
}

// Returns the manager's own state to its defaults. The installed hooks stay, and none of them is
// called.
void PlaybackRecordManager::reset()
{
    mRecording = false;
    mReplaying = false;
    mReplaySeeds.clear();
    mRecordedSeeds.clear();
    mRecordFileName = DEFAULT_FILE;
    mReplayFileName = DEFAULT_FILE;
}

void PlaybackRecordManager::startRecording(float sampleInterval, const char* fileName)
{
    QOR_LOG_COMPONENT("PlaybackRecordManager");
    if (gHooks.startRecording != nullptr)
        gHooks.startRecording(sampleInterval);
    if (gHooks.setFrameRate != nullptr)
        gHooks.setFrameRate(kReplayFrameRate);
    mRecordedSeeds.clear();
    mRecording = true;
    // An empty name would write nothing at the end: the default file instead.
    mRecordFileName = fileName != nullptr && *fileName != '\0' ? fileName : DEFAULT_FILE;
    QOR_LOG_INFO("Recording input, file: " << mRecordFileName);
}

// Layout: seed count, a second word not read here, the seeds, key count, 20 bytes a key, sample
// count, 12 bytes a sample. With 2 seeds, 1 key and 3 samples, the seeds end at 16, the keys at 40
// and the samples at 80, so 80 bytes is the least that passes; extra bytes at the end are
// accepted. The outputs are written after the last check, so a refusal leaves seeds and
// inputOffset untouched.
bool PlaybackRecordManager::parseRecord(const std::uint8_t* data, std::size_t size,
                                        std::vector<std::uint32_t>* seeds, std::size_t* inputOffset,
                                        std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error != nullptr)
            *error = why;
        return false;
    };
    if (data == nullptr || size < 8)
        return fail("shorter than its two header words");
    // 64-bit sums: no count can wrap around.
    const std::uint64_t seedCount = readWord(data);
    const std::uint64_t seedEnd = 8 + 4 * seedCount;
    if (seedEnd > size)
        return fail("seed count " + std::to_string(seedCount) + " does not fit the size " + std::to_string(size));
    if (seedEnd + 4 > size)
        return fail("no key count after the seeds");
    const std::uint64_t keyCount = readWord(data + seedEnd);
    const std::uint64_t keysEnd = seedEnd + 4 + 20 * keyCount;
    if (keysEnd + 4 > size)
        return fail("key count " + std::to_string(keyCount) + " does not fit the size " + std::to_string(size));
    const std::uint64_t sampleCount = readWord(data + keysEnd);
    if (keysEnd + 4 + 12 * sampleCount > size)
        return fail("sample count " + std::to_string(sampleCount) + " does not fit the size " +
                    std::to_string(size));
    if (seeds != nullptr) {
        seeds->clear();
        for (std::uint64_t i = 0; i < seedCount; ++i)
            seeds->push_back(readWord(data + 8 + 4 * i));
    }
    // The input block starts at the key count, directly after the seeds.
    if (inputOffset != nullptr)
        *inputOffset = static_cast<std::size_t>(seedEnd);
    return true;
}

bool PlaybackRecordManager::startPlayback(const char* fileName)
{
    QOR_LOG_COMPONENT("PlaybackRecordManager");
    // Null keeps the name from the last call or reset. The name is changed even if the load then
    // fails.
    if (fileName != nullptr)
        mReplayFileName = fileName;
    FileManager* files = FileManager::instance();
    if (files == nullptr)
        return false;
    std::uint32_t size = 0;
    char* buffer = files->load(mReplayFileName.c_str(), &size, false);
    if (buffer == nullptr) {
        QOR_LOG_ERROR("Record file not loaded, playing live, file: " << mReplayFileName);
        return false;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer);
    std::vector<std::uint32_t> seeds;
    std::size_t inputOffset = 0;
    std::string error;
    bool ok = parseRecord(bytes, size, &seeds, &inputOffset, &error);
    if (!ok)
        QOR_LOG_ERROR("Record file refused, playing live, file: " << mReplayFileName << ", reason: " << error);
    // The hook is asked only about a record that parsed, and gets the bytes from the key count on.
    // Without a hook the seeds alone are replayed.
    if (ok && gHooks.startPlayback != nullptr && !gHooks.startPlayback(bytes + inputOffset, size - inputOffset)) {
        QOR_LOG_ERROR("Record's input refused, playing live, file: " << mReplayFileName);
        ok = false;
    }
    // Freed on success and refusal alike. The hook's pointer ends here, so it must have copied
    // what it needs; the seeds are copies already.
    files->freeBuffer(buffer);
    if (!ok)
        return false;
    // Replaces the seeds left from an earlier replay.
    mReplaySeeds.assign(seeds.begin(), seeds.end());
    // The same rate startRecording sets, so both runs step alike.
    if (gHooks.setFrameRate != nullptr)
        gHooks.setFrameRate(kReplayFrameRate);
    mReplaying = true;
    QOR_LOG_INFO("Replaying input, file: " << mReplayFileName << ", seeds: " << seeds.size());
    return true;
}

// Replaying 5, 9 while called with 1, 2, 3 returns 5, 9, 3: once the recorded seeds run out, the
// caller's own pass through. The result is what gets recorded, so a recording made during a replay
// holds the seeds really used.
std::uint32_t PlaybackRecordManager::filterSeed(std::uint32_t seed)
{
    std::uint32_t result = seed;
    if (mReplaying && !mReplaySeeds.empty()) {
        result = mReplaySeeds.front();
        mReplaySeeds.pop_front();
    }
    if (mRecording)
        mRecordedSeeds.push_back(result);
    return result;
}

std::vector<std::uint8_t> PlaybackRecordManager::buildRecord(const std::list<std::uint32_t>& seeds,
                                                             const std::vector<std::uint8_t>& inputBlock)
{
    std::vector<std::uint8_t> out;
    out.reserve(8 + 4 * seeds.size() + inputBlock.size());
    putWord(out, static_cast<std::uint32_t>(seeds.size()));
    // The input block's size in bytes. parseRecord doesn't use it: it finds the block from the
    // seed count.
    putWord(out, static_cast<std::uint32_t>(inputBlock.size()));
    for (std::uint32_t seed : seeds)
        putWord(out, seed);
    out.insert(out.end(), inputBlock.begin(), inputBlock.end());
    return out;
}

// Neither the recording flag nor the seeds are cleared, so a second call writes the earlier seeds
// again along with those added since.
bool PlaybackRecordManager::saveRecord()
{
    if (!mRecording)
        return false;
    QOR_LOG_COMPONENT("PlaybackRecordManager");
    std::vector<std::uint8_t> input;
    if (gHooks.getRecording != nullptr)
        input = gHooks.getRecording();
    else
        input.assign(8, 0); // no input side: no keys, no samples
    const std::vector<std::uint8_t> record = buildRecord(mRecordedSeeds, input);
    FileManager* files = FileManager::instance();
    const bool saved = files != nullptr &&
                       files->save(record.data(), mRecordFileName.c_str(), static_cast<std::uint32_t>(record.size()));
    if (!saved)
        QOR_LOG_ERROR("Record file not written, file: " << mRecordFileName);
    return saved;
}

// Unused seeds may stay queued; filterSeed ignores them while mReplaying is false.
void PlaybackRecordManager::stopPlayback()
{
    mReplaying = false;
    if (gHooks.stopPlayback != nullptr)
        gHooks.stopPlayback();
    if (gHooks.setUpdateMultiplier != nullptr)
        gHooks.setUpdateMultiplier(1);
}

bool PlaybackRecordManager::onPlaybackKey(EventReceiver* receiver, const Event* event)
{
    auto* recorder = dynamic_cast<PlaybackRecordManager*>(receiver);
    const auto* key = dynamic_cast<const KeyEvent*>(event);
    if (recorder != nullptr && key != nullptr)
        recorder->handlePlaybackKey(key->mKey);
    // False whether or not the key was acted on.
    return false;
}

void PlaybackRecordManager::handlePlaybackKey(int key)
{
    if (!mReplaying)
        return;
    // Without a getter the multiplier counts as 1. From 3, the add key passes 4 and the subtract
    // key 2.
    const int multiplier = gHooks.getUpdateMultiplier != nullptr ? gHooks.getUpdateMultiplier() : 1;
    switch (key) {
    case kKeyEscape:
        stopPlayback();
        break;
    case kKeyMultiply:
        if (gHooks.setUpdateMultiplier != nullptr)
            gHooks.setUpdateMultiplier(1);
        break;
    case kKeyAdd:
        if (gHooks.setUpdateMultiplier != nullptr)
            gHooks.setUpdateMultiplier(multiplier + 1);
        break;
    case kKeySubtract:
        if (gHooks.setUpdateMultiplier != nullptr)
            gHooks.setUpdateMultiplier(multiplier - 1);
        break;
    default:
        break;
    }
}

} // namespace qor
