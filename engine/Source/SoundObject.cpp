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
    mPrimed = false;
    ++mGeneration;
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

bool SoundObject::openSoundSource()
{
    OggVorbisLibrary* library = OggVorbisLibrary::instance();
    if (library == nullptr)
        return false;
    if (mStreaming)
        mSoundSource = library->openStreamSource(mResourceId.c_str());
    else
        mSoundSource = library->openSource(mResourceId.c_str());
    return mSoundSource != nullptr;
}

void SoundObject::closeSoundSource()
{
    if (mSoundSource == nullptr)
        return;
    if (OggVorbisLibrary* library = OggVorbisLibrary::instance(); library != nullptr)
        library->close(mSoundSource);
    mSoundSource = nullptr;
    mPrimed = false;
}

bool SoundObject::hasOpenSource() const
{
    ThreadManager::ScopedLock lock(LockId::SoundObjects);
    return mSoundSource != nullptr;
}

std::uint32_t SoundObject::generation() const
{
    ThreadManager::ScopedLock lock(LockId::SoundObjects);
    return mGeneration;
}

std::uint32_t SoundObject::decodeNext()
{
    OggVorbisLibrary* library = OggVorbisLibrary::instance();
    if (library == nullptr || mSoundSource == nullptr)
        return 0;
    std::uint32_t n = library->fillBuffer(mSoundSource);
    if (n < mSoundSource->mBufferSize && mLoop) {
        // The data ran out: the short tail is queued as it is and the next
        // buffer starts at the beginning, so the loop has no gap.
        library->rewind(mSoundSource);
        if (n == 0)
            n = library->fillBuffer(mSoundSource);
    }
    return n;
}

std::uint32_t SoundObject::fillAndQueue(std::uint32_t bufferId)
{
    // The loop rule holds for the first buffers too: a looping sound
    // restored at its very end starts again from the beginning.
    const std::uint32_t n = decodeNext();
    if (n != 0) {
        alBufferData(bufferId, mSoundSource->mFormat, mSoundSource->mBuffer.get(), static_cast<ALsizei>(n),
                     mSoundSource->mFrequency);
        ALuint buffer = bufferId;
        alSourceQueueBuffers(mSourceId, 1, &buffer);
    }
    return n;
}

bool SoundObject::queueFreshBuffers()
{
    bool any = false;
    for (std::uint32_t bufferId : mBufferIds)
        any = fillAndQueue(bufferId) != 0 || any;
    mPrimed = true;
    return any;
}

void SoundObject::play(std::uint32_t startOffset)
{
    ThreadManager::ScopedLock lock(LockId::SoundObjects);
    if (startOffset != 0)
        stop();
    switch (mState) {
    case STOPPED:
        if (mSoundSource == nullptr && !openSoundSource())
            return; // bad or missing data: stays STOPPED and silent
        if (startOffset != 0 && !OggVorbisLibrary::instance()->seekRaw(mSoundSource, startOffset)) {
            QOR_LOG_COMPONENT("SoundObject");
            QOR_LOG_WARN("Saved position is not in the sound, playing from the start, id: "
                         << mResourceId << ", offset: " << startOffset);
        }
        queueFreshBuffers();
        alSourcePlay(mSourceId);
        mState = PLAYING;
        break;
    case PLAYING:
        break;
    case PAUSED:
        mState = PLAYING;
        // A sound restored as paused has queued nothing yet; a paused one
        // otherwise is refilled and restarted by the next update.
        if (!mPrimed) {
            queueFreshBuffers();
            alSourcePlay(mSourceId);
        }
        break;
    }
}

void SoundObject::stop()
{
    ThreadManager::ScopedLock lock(LockId::SoundObjects);
    if (mState == STOPPED)
        return;
    alSourceStop(mSourceId);
    alSourcei(mSourceId, AL_BUFFER, 0);
    closeSoundSource();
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
    ThreadManager::ScopedLock lock(LockId::SoundObjects);
    if (mState != PLAYING)
        return;
    OggVorbisLibrary* library = OggVorbisLibrary::instance();
    if (mSoundSource == nullptr || library == nullptr) {
        stop();
        return;
    }

    ALint processed = 0;
    alGetSourcei(mSourceId, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(mSourceId, 1, &buffer);
        if (buffer == 0)
            break;
        fillAndQueue(buffer); // a buffer that gets no data stays off the queue
    }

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

void SoundObject::saveState(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    ThreadManager::ScopedLock lock(LockId::SoundObjects);
    using soundxml::appendText;
    element->SetValue("sound-object");
    appendText(element, "state", stateName(mState));
    if (mSoundSource != nullptr) {
        // The decoder's page position, which a restore seeks to exactly.
        appendText(element, "sound-source-file-buffer-offset",
                   formatUInt(OggVorbisLibrary::instance()->tellRaw(mSoundSource)));
    }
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
        // Kept quiet: opened and positioned, but nothing is queued or started
        // until the sound is played again.
        stop();
        if (openSoundSource()) {
            if (offset != 0 && !OggVorbisLibrary::instance()->seekRaw(mSoundSource, offset)) {
                QOR_LOG_COMPONENT("SoundObject");
                QOR_LOG_WARN("Saved position is not in the sound, resuming from the start, id: "
                             << mResourceId << ", offset: " << offset);
            }
            mPrimed = false;
            mState = PAUSED;
        }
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
