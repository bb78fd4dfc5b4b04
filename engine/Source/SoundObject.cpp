#include "SoundObject.h"

#include "LogManager.h"
#include "OggVorbisLibrary.h"
#include "SoundXml.h"
#include "StringHelpers.h"
#include "ThreadManager.h"

#include <AL/al.h>

#include <cstdio>
#include <cstring>

namespace qor {

namespace {

// What a fresh OpenAL source reports, and what the getters return when
// OpenAL leaves their out-parameter alone (no device): never garbage.
constexpr float kDefaultPitch = 1.0f;
constexpr float kDefaultGain = 1.0f;
constexpr float kDefaultMaxDistance = 1.0f;
constexpr float kDefaultRollOff = 1.0f;
constexpr float kDefaultReferenceDistance = 1.0f;
constexpr float kDefaultMinGain = 0.0f;
constexpr float kDefaultMaxGain = 1.0f;
constexpr float kDefaultConeOuterGain = 0.0f;
constexpr float kDefaultConeAngle = 360.0f;

float getSourceFloat(ALuint source, ALenum parameter, float fallback)
{
    ALfloat value = fallback;
    alGetSourcef(source, parameter, &value);
    return value;
}

void getSourceVector(ALuint source, ALenum parameter, float* x, float* y, float* z)
{
    ALfloat vx = 0.0f;
    ALfloat vy = 0.0f;
    ALfloat vz = 0.0f;
    alGetSource3f(source, parameter, &vx, &vy, &vz);
    if (x != nullptr)
        *x = vx;
    if (y != nullptr)
        *y = vy;
    if (z != nullptr)
        *z = vz;
}

const char* formatVector3(float x, float y, float z)
{
    char* buffer = sharedTextBuffer();
    std::snprintf(buffer, kSharedTextBufferSize, "%.3f %.3f %.3f", x, y, z);
    return buffer;
}

} // namespace

SoundObject::SoundObject()
{
    // Pool-made objects start released; nothing to delete yet.
}

void SoundObject::onAcquire()
{
    release();
}

const char* SoundObject::stateName(State state)
{
    switch (state) {
    case PLAYING: return "PLAYING";
    case PAUSED: return "PAUSED";
    default: return "STOPPED";
    }
}

int SoundObject::stateFromName(const char* name)
{
    if (name == nullptr)
        return -1;
    if (std::strcmp(name, "STOPPED") == 0)
        return STOPPED;
    if (std::strcmp(name, "PLAYING") == 0)
        return PLAYING;
    if (std::strcmp(name, "PAUSED") == 0)
        return PAUSED;
    return -1;
}

void SoundObject::create(const char* resourceId, bool streaming)
{
    ThreadManager::ScopedLock lock(LockId::SoundObjects);
    if (mCreated)
        release();
    mResourceId = resourceId != nullptr ? resourceId : "";
    mStreaming = streaming;
    ALuint source = 0;
    alGenSources(1, &source);
    ALuint buffers[kBufferCount] = {0, 0, 0, 0};
    alGenBuffers(kBufferCount, buffers);
    mSourceId = source;
    for (int i = 0; i < kBufferCount; ++i)
        mBufferIds[i] = buffers[i];
    mCreated = true;
}

void SoundObject::release()
{
    ThreadManager::ScopedLock lock(LockId::SoundObjects);
    if (mState != STOPPED)
        stop();
    closeSoundSource();
    ++mStreamTicket;
    if (mCreated) {
        ALuint source = mSourceId;
        alDeleteSources(1, &source);
        ALuint buffers[kBufferCount] = {mBufferIds[0], mBufferIds[1], mBufferIds[2], mBufferIds[3]};
        alDeleteBuffers(kBufferCount, buffers);
        mCreated = false;
    }
    mState = STOPPED;
    mResourceId.clear();
    mStreaming = false;
    mLoop = false;
    mSourceId = 0;
    for (std::uint32_t& id : mBufferIds)
        id = 0;
    mStartPending = false;
    mStartOffset = 0;
    mRawPosition = 0;
    mGeneration.fetch_add(1, std::memory_order_acq_rel);
}

void SoundObject::setLoop(bool loop)
{
    ThreadManager::ScopedLock lock(LockId::SoundObjects);
    mLoop = loop;
}

bool SoundObject::getLoop() const
{
    ThreadManager::ScopedLock lock(LockId::SoundObjects);
    return mLoop;
}

void SoundObject::setPitch(float value) { alSourcef(mSourceId, AL_PITCH, value); }
void SoundObject::setGain(float value) { alSourcef(mSourceId, AL_GAIN, value); }
void SoundObject::setMaxDistance(float value) { alSourcef(mSourceId, AL_MAX_DISTANCE, value); }
void SoundObject::setRollOffFactor(float value) { alSourcef(mSourceId, AL_ROLLOFF_FACTOR, value); }
void SoundObject::setReferenceDistance(float value) { alSourcef(mSourceId, AL_REFERENCE_DISTANCE, value); }
void SoundObject::setMinGain(float value) { alSourcef(mSourceId, AL_MIN_GAIN, value); }
void SoundObject::setMaxGain(float value) { alSourcef(mSourceId, AL_MAX_GAIN, value); }
void SoundObject::setConeOuterGain(float value) { alSourcef(mSourceId, AL_CONE_OUTER_GAIN, value); }
void SoundObject::setConeInnerAngle(float degrees) { alSourcef(mSourceId, AL_CONE_INNER_ANGLE, degrees); }
void SoundObject::setConeOuterAngle(float degrees) { alSourcef(mSourceId, AL_CONE_OUTER_ANGLE, degrees); }
void SoundObject::setPosition(float x, float y, float z) { alSource3f(mSourceId, AL_POSITION, x, y, z); }
void SoundObject::setVelocity(float x, float y, float z) { alSource3f(mSourceId, AL_VELOCITY, x, y, z); }
void SoundObject::setDirection(float x, float y, float z) { alSource3f(mSourceId, AL_DIRECTION, x, y, z); }
void SoundObject::setSourceRelative(bool relative) { alSourcei(mSourceId, AL_SOURCE_RELATIVE, relative ? 1 : 0); }

float SoundObject::getPitch() const { return getSourceFloat(mSourceId, AL_PITCH, kDefaultPitch); }
float SoundObject::getGain() const { return getSourceFloat(mSourceId, AL_GAIN, kDefaultGain); }
float SoundObject::getMaxDistance() const { return getSourceFloat(mSourceId, AL_MAX_DISTANCE, kDefaultMaxDistance); }
float SoundObject::getRollOffFactor() const { return getSourceFloat(mSourceId, AL_ROLLOFF_FACTOR, kDefaultRollOff); }
float SoundObject::getReferenceDistance() const
{
    return getSourceFloat(mSourceId, AL_REFERENCE_DISTANCE, kDefaultReferenceDistance);
}
float SoundObject::getMinGain() const { return getSourceFloat(mSourceId, AL_MIN_GAIN, kDefaultMinGain); }
float SoundObject::getMaxGain() const { return getSourceFloat(mSourceId, AL_MAX_GAIN, kDefaultMaxGain); }
float SoundObject::getConeOuterGain() const
{
    return getSourceFloat(mSourceId, AL_CONE_OUTER_GAIN, kDefaultConeOuterGain);
}
float SoundObject::getConeInnerAngle() const { return getSourceFloat(mSourceId, AL_CONE_INNER_ANGLE, kDefaultConeAngle); }
float SoundObject::getConeOuterAngle() const { return getSourceFloat(mSourceId, AL_CONE_OUTER_ANGLE, kDefaultConeAngle); }
void SoundObject::getPosition(float* x, float* y, float* z) const { getSourceVector(mSourceId, AL_POSITION, x, y, z); }
void SoundObject::getVelocity(float* x, float* y, float* z) const { getSourceVector(mSourceId, AL_VELOCITY, x, y, z); }
void SoundObject::getDirection(float* x, float* y, float* z) const { getSourceVector(mSourceId, AL_DIRECTION, x, y, z); }
bool SoundObject::getSourceRelative() const
{
    ALint value = 0;
    alGetSourcei(mSourceId, AL_SOURCE_RELATIVE, &value);
    return value != 0;
}

OggSoundSourceBase* SoundObject::openSource(const std::string& resourceId, bool streaming)
{
    OggVorbisLibrary* library = OggVorbisLibrary::instance();
    if (library == nullptr)
        return nullptr;
    if (streaming)
        return library->openStreamSource(resourceId.c_str());
    return library->openSource(resourceId.c_str());
}

void SoundObject::closeSource(OggSoundSourceBase* source)
{
    if (OggVorbisLibrary* library = OggVorbisLibrary::instance(); library != nullptr)
        library->close(source);
}

bool SoundObject::openSoundSource()
{
    mSoundSource = openSource(mResourceId, mStreaming);
    return mSoundSource != nullptr;
}

void SoundObject::closeSoundSource()
{
    if (mSoundSource == nullptr)
        return;
    // The sound thread is decoding it: it closes it once it sees the ticket
    // changed.
    if (mSoundSource != mBorrowed)
        closeSource(mSoundSource);
    mSoundSource = nullptr;
}

bool SoundObject::hasOpenSource() const
{
    ThreadManager::ScopedLock lock(LockId::SoundObjects);
    return mSoundSource != nullptr;
}

std::uint32_t SoundObject::generation() const
{
    return mGeneration.load(std::memory_order_acquire);
}

bool SoundObject::isStartPending() const
{
    ThreadManager::ScopedLock lock(LockId::SoundObjects);
    return mStartPending;
}

std::uint32_t SoundObject::decodeNext(OggSoundSourceBase* source, bool loop)
{
    OggVorbisLibrary* library = OggVorbisLibrary::instance();
    if (library == nullptr || source == nullptr)
        return 0;
    std::uint32_t n = library->fillBuffer(source);
    if (n < source->mBufferSize && loop) {
        // The data ran out: the short tail is queued as it is and the next
        // buffer starts at the beginning, so the loop has no gap.
        library->rewind(source);
        if (n == 0)
            n = library->fillBuffer(source);
    }
    return n;
}

void SoundObject::queueDecoded(std::uint32_t bufferId, const OggSoundSourceBase* source, std::uint32_t n)
{
    if (n == 0)
        return;
    alBufferData(bufferId, source->mFormat, source->mBuffer.get(), static_cast<ALsizei>(n), source->mFrequency);
    ALuint buffer = bufferId;
    alSourceQueueBuffers(mSourceId, 1, &buffer);
}

std::uint32_t SoundObject::fillAndQueue(std::uint32_t bufferId)
{
    // The loop rule holds for the first buffers too: a looping sound
    // restored at its very end starts again from the beginning.
    const std::uint32_t n = decodeNext(mSoundSource, mLoop);
    queueDecoded(bufferId, mSoundSource, n);
    if (OggVorbisLibrary* library = OggVorbisLibrary::instance(); library != nullptr)
        mRawPosition = library->tellRaw(mSoundSource);
    return n;
}

bool SoundObject::queueFreshBuffers()
{
    bool any = false;
    for (std::uint32_t bufferId : mBufferIds)
        any = fillAndQueue(bufferId) != 0 || any;
    return any;
}

namespace {

void warnBadOffset(const std::string& resourceId, std::uint32_t offset)
{
    QOR_LOG_COMPONENT("SoundObject");
    QOR_LOG_WARN("Saved position is not in the sound, playing from the start, id: " << resourceId
                                                                                      << ", offset: " << offset);
}

} // namespace

void SoundObject::startNow()
{
    const std::uint32_t offset = mStartOffset;
    mStartPending = false;
    mStartOffset = 0;
    ++mStreamTicket;
    closeSoundSource();
    if (!openSoundSource()) {
        mState = STOPPED; // bad or missing data: silent
        return;
    }
    if (offset != 0 && !OggVorbisLibrary::instance()->seekRaw(mSoundSource, offset))
        warnBadOffset(mResourceId, offset);
    queueFreshBuffers();
    alSourcePlay(mSourceId);
    mState = PLAYING;
}

void SoundObject::play(std::uint32_t startOffset)
{
    ThreadManager::ScopedLock lock(LockId::SoundObjects);
    if (startOffset != 0)
        stop();
    switch (mState) {
    case STOPPED:
        mStartOffset = startOffset;
        startNow();
        break;
    case PLAYING:
        break;
    case PAUSED:
        mState = PLAYING;
        // A sound restored as paused, or paused before its start, has
        // queued nothing yet; a paused one otherwise is refilled and
        // restarted by the next update.
        if (mStartPending)
            startNow();
        break;
    }
}

bool SoundObject::requestPlay()
{
    ThreadManager::ScopedLock lock(LockId::SoundObjects);
    switch (mState) {
    case STOPPED:
        mState = PLAYING;
        mStartPending = true;
        mStartOffset = 0;
        return true;
    case PAUSED:
        mState = PLAYING;
        return mStartPending;
    case PLAYING:
        break;
    }
    return false;
}

void SoundObject::startPending(std::uint32_t generation)
{
    startBorrowed(&generation);
}

bool SoundObject::servesGeneration(const std::uint32_t* generation) const
{
    return generation == nullptr || *generation == mGeneration.load(std::memory_order_relaxed);
}

bool SoundObject::keepsBorrowed(std::uint32_t ticket, const OggSoundSourceBase* source) const
{
    return ticket == mStreamTicket && mSoundSource == source;
}

void SoundObject::startBorrowed(const std::uint32_t* generation)
{
    ThreadManager* threads = ThreadManager::instance();
    std::string resourceId;
    bool streaming = false;
    std::uint32_t offset = 0;
    std::uint32_t ticket = 0;
    {
        ThreadManager::ScopedLock lock(threads, LockId::SoundObjects);
        if (!servesGeneration(generation) || mState != PLAYING || !mStartPending)
            return;
        mStartPending = false;
        offset = mStartOffset;
        mStartOffset = 0;
        ticket = ++mStreamTicket;
        closeSoundSource();
        resourceId = mResourceId;
        streaming = mStreaming;
    }

    OggSoundSourceBase* source = openSource(resourceId, streaming);
    if (source != nullptr && offset != 0 && !OggVorbisLibrary::instance()->seekRaw(source, offset))
        warnBadOffset(resourceId, offset);
    {
        ThreadManager::ScopedLock lock(threads, LockId::SoundObjects);
        if (ticket == mStreamTicket && source == nullptr) {
            // Bad or missing data: it ends as a sound without samples would.
            mState = STOPPED;
            return;
        }
        if (ticket == mStreamTicket) {
            mSoundSource = source;
            mBorrowed = source;
            source = nullptr;
        }
    }
    if (source != nullptr) {
        closeSource(source); // stopped or released while it opened
        return;
    }

    source = mBorrowed;
    bool loop = false;
    for (std::uint32_t i = 0; i < kBufferCount; ++i) {
        {
            ThreadManager::ScopedLock lock(threads, LockId::SoundObjects);
            loop = mLoop;
        }
        const std::uint32_t n = decodeNext(source, loop);
        const std::uint32_t position = OggVorbisLibrary::instance()->tellRaw(source);
        ThreadManager::ScopedLock lock(threads, LockId::SoundObjects);
        if (!keepsBorrowed(ticket, source))
            break;
        queueDecoded(mBufferIds[i], source, n);
        mRawPosition = position;
    }
    {
        ThreadManager::ScopedLock lock(threads, LockId::SoundObjects);
        mBorrowed = nullptr;
        if (keepsBorrowed(ticket, source)) {
            alSourcePlay(mSourceId);
            return;
        }
    }
    closeSource(source);
}

void SoundObject::stop()
{
    ThreadManager::ScopedLock lock(LockId::SoundObjects);
    if (mState == STOPPED)
        return;
    alSourceStop(mSourceId);
    alSourcei(mSourceId, AL_BUFFER, 0);
    closeSoundSource();
    mStartPending = false;
    mStartOffset = 0;
    ++mStreamTicket;
    mState = STOPPED;
}

void SoundObject::pause()
{
    ThreadManager::ScopedLock lock(LockId::SoundObjects);
    if (mState == PLAYING)
        mState = PAUSED;
}

bool SoundObject::isPlaying() const
{
    ThreadManager::ScopedLock lock(LockId::SoundObjects);
    return mState == PLAYING;
}

bool SoundObject::isStopped() const
{
    ThreadManager::ScopedLock lock(LockId::SoundObjects);
    return mState == STOPPED;
}

bool SoundObject::isPaused() const
{
    ThreadManager::ScopedLock lock(LockId::SoundObjects);
    return mState == PAUSED;
}

SoundObject::State SoundObject::getState() const
{
    ThreadManager::ScopedLock lock(LockId::SoundObjects);
    return mState;
}

void SoundObject::updateStream(float)
{
    startBorrowed(nullptr);
    refillBorrowed(nullptr);
}

void SoundObject::updateStream(float, std::uint32_t generation)
{
    startBorrowed(&generation);
    refillBorrowed(&generation);
}

void SoundObject::checkSourceState()
{
    ALint state = AL_STOPPED;
    alGetSourcei(mSourceId, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) {
        ALint queued = 0;
        alGetSourcei(mSourceId, AL_BUFFERS_QUEUED, &queued);
        if (queued == 0 && !mLoop)
            stop();
        else
            alSourcePlay(mSourceId); // ran dry after a pause or a late refill
    }
}

void SoundObject::refillBorrowed(const std::uint32_t* generation)
{
    ThreadManager* threads = ThreadManager::instance();
    ALuint buffers[kBufferCount] = {0, 0, 0, 0};
    int count = 0;
    OggSoundSourceBase* source = nullptr;
    std::uint32_t ticket = 0;
    {
        ThreadManager::ScopedLock lock(threads, LockId::SoundObjects);
        if (!servesGeneration(generation) || mState != PLAYING || mStartPending)
            return;
        if (mSoundSource == nullptr || OggVorbisLibrary::instance() == nullptr) {
            stop();
            return;
        }
        ALint processed = 0;
        alGetSourcei(mSourceId, AL_BUFFERS_PROCESSED, &processed);
        for (ALint i = 0; i < processed && count < kBufferCount; ++i) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(mSourceId, 1, &buffer);
            if (buffer == 0)
                break;
            buffers[count++] = buffer;
        }
        if (count == 0) {
            checkSourceState();
            return;
        }
        source = mSoundSource;
        mBorrowed = source;
        ticket = mStreamTicket;
    }

    bool kept = true;
    for (int i = 0; i < count && kept; ++i) {
        bool loop = false;
        {
            ThreadManager::ScopedLock lock(threads, LockId::SoundObjects);
            loop = mLoop;
        }
        const std::uint32_t n = decodeNext(source, loop);
        const std::uint32_t position = OggVorbisLibrary::instance()->tellRaw(source);
        ThreadManager::ScopedLock lock(threads, LockId::SoundObjects);
        kept = keepsBorrowed(ticket, source);
        if (kept) {
            queueDecoded(buffers[i], source, n); // a buffer that gets no data stays off the queue
            mRawPosition = position;
        }
    }
    {
        ThreadManager::ScopedLock lock(threads, LockId::SoundObjects);
        mBorrowed = nullptr;
        if (keepsBorrowed(ticket, source)) {
            if (mState == PLAYING)
                checkSourceState();
            return;
        }
    }
    closeSource(source); // stopped or released while it decoded
}

void SoundObject::saveState(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    ThreadManager::ScopedLock lock(LockId::SoundObjects);
    using soundxml::appendText;
    element->SetValue("sound-object");
    appendText(element, "state", stateName(mState));
    // The decoder's page position after its last decode, which a restore
    // seeks to exactly; a start still waiting keeps the place it starts at.
    if (mStartPending && mStartOffset != 0)
        appendText(element, "sound-source-file-buffer-offset", formatUInt(mStartOffset));
    else if (mSoundSource != nullptr)
        appendText(element, "sound-source-file-buffer-offset", formatUInt(mRawPosition));
    if (const float v = getPitch(); v != 1.0f)
        appendText(element, "pitch-modifier", formatFloat(v));
    // The four gains are always written: they carry mutes and direct gain
    // changes, which a restore from the definition would otherwise lose.
    appendText(element, "gain", formatFloat(getGain()));
    if (const float v = getMaxDistance(); v != 1.0f)
        appendText(element, "max-distance", formatFloat(v));
    if (const float v = getRollOffFactor(); v != 1.0f)
        appendText(element, "roll-off-factor", formatFloat(v));
    if (const float v = getReferenceDistance(); v != 1.0f)
        appendText(element, "reference-distance", formatFloat(v));
    appendText(element, "minimum-gain", formatFloat(getMinGain()));
    appendText(element, "maximum-gain", formatFloat(getMaxGain()));
    appendText(element, "cone-outer-gain", formatFloat(getConeOuterGain()));
    if (const float v = getConeInnerAngle(); v != 360.0f)
        appendText(element, "cone-inner-angle", formatFloat(v));
    if (const float v = getConeOuterAngle(); v != 360.0f)
        appendText(element, "cone-outer-angle", formatFloat(v));
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    getPosition(&x, &y, &z);
    if (x != 0.0f || y != 0.0f || z != 0.0f)
        appendText(element, "position", formatVector3(x, y, z));
    getVelocity(&x, &y, &z);
    if (x != 0.0f || y != 0.0f || z != 0.0f)
        appendText(element, "velocity", formatVector3(x, y, z));
    getDirection(&x, &y, &z);
    if (x != 0.0f || y != 0.0f || z != 0.0f)
        appendText(element, "direction", formatVector3(x, y, z));
    if (getSourceRelative())
        appendText(element, "source-relative", formatInt(1));
    if (mLoop)
        appendText(element, "loop", formatInt(1));
}

void SoundObject::loadState(const TiXmlElement* element)
{
    if (element == nullptr)
        return;
    ThreadManager::ScopedLock lock(LockId::SoundObjects);
    using soundxml::childText;
    using soundxml::readFloat;

    // Loop first: a restored looping sound must already loop when its
    // buffers are queued.
    soundxml::readFlag(element, "loop", &mLoop);

    std::uint32_t offset = 0;
    soundxml::readUInt(element, "sound-source-file-buffer-offset", &offset);
    switch (stateFromName(childText(element, "state"))) {
    case STOPPED:
        stop();
        break;
    case PLAYING:
        play(offset);
        break;
    case PAUSED:
        // Kept quiet: nothing is opened, queued or started until the sound
        // is played again, from the saved position.
        stop();
        mStartPending = true;
        mStartOffset = offset;
        mState = PAUSED;
        break;
    default:
        break; // absent or unknown: the play state stays
    }

    float v = 0.0f;
    if (readFloat(element, "pitch-modifier", &v))
        setPitch(v);
    if (readFloat(element, "gain", &v))
        setGain(v);
    if (readFloat(element, "max-distance", &v))
        setMaxDistance(v);
    if (readFloat(element, "roll-off-factor", &v))
        setRollOffFactor(v);
    if (readFloat(element, "reference-distance", &v))
        setReferenceDistance(v);
    if (readFloat(element, "minimum-gain", &v))
        setMinGain(v);
    if (readFloat(element, "maximum-gain", &v))
        setMaxGain(v);
    if (readFloat(element, "cone-outer-gain", &v))
        setConeOuterGain(v);
    if (readFloat(element, "cone-inner-angle", &v))
        setConeInnerAngle(v);
    if (readFloat(element, "cone-outer-angle", &v))
        setConeOuterAngle(v);
    const XmlFieldReader fields(element);
    float vector[3];
    getPosition(&vector[0], &vector[1], &vector[2]);
    if (soundxml::readVector3(fields, "position", vector) > 0)
        setPosition(vector[0], vector[1], vector[2]);
    getVelocity(&vector[0], &vector[1], &vector[2]);
    if (soundxml::readVector3(fields, "velocity", vector) > 0)
        setVelocity(vector[0], vector[1], vector[2]);
    getDirection(&vector[0], &vector[1], &vector[2]);
    if (soundxml::readVector3(fields, "direction", vector) > 0)
        setDirection(vector[0], vector[1], vector[2]);
    if (bool flag = false; soundxml::readFlag(element, "source-relative", &flag))
        setSourceRelative(flag);
}

} // namespace qor
