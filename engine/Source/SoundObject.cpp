/*
 * Plays one sound through an OpenAL source that is fed by a queue of decoded buffers. play()
 * opens, decodes and queues on the calling thread. requestPlay() or loadState() only mark a start
 * as pending, and startPending() or updateStream() carries it out. The updates then refill buffers
 * that have finished playing and end the sound once its data has run dry. Opening and decoding in
 * that deferred path run outside mMutex, so a stream ticket and the mBorrowed pointer decide who
 * closes the decoder, and a generation number turns away work meant for an earlier use of the
 * object.
 */
#include "SoundObject.h"

#include "LogManager.h"
#include "OggVorbisLibrary.h"
#include "SoundXml.h"
#include "StringHelpers.h"

#include <AL/al.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace qor {

namespace {

// OpenAL's own ranges: a value outside is refused and the old one stays.
bool atLeastZero(float value) { return value >= 0.0f; }
// Both ends are accepted, so 0 and 1 pass while 1.01 is refused. A NaN fails the comparisons and
// is refused too.
bool zeroToOne(float value) { return value >= 0.0f && value <= 1.0f; }
bool angle(float value) { return value >= 0.0f && value <= 360.0f; }

// A refused value leaves both the field and the flag untouched, so a change already waiting to be
// pushed is not forgotten.
void setChecked(float* field, float value, bool (*valid)(float), bool* changed)
{
    if (valid(value)) {
        *field = value;
        *changed = true;
    }
}

// The three components are taken together or not at all: one infinite or NaN component keeps the
// whole old vector, so a half-updated position cannot occur. No range is applied beyond that.
void setVector(float* field, float x, float y, float z, bool* changed)
{
    if (std::isfinite(x) && std::isfinite(y) && std::isfinite(z)) {
        field[0] = x;
        field[1] = y;
        field[2] = z;
        *changed = true;
    }
}

// Each output pointer may be null when the caller does not need that component.
void getVector(const float* field, float* x, float* y, float* z)
{
    if (x != nullptr)
        *x = field[0];
    if (y != nullptr)
        *y = field[1];
    if (z != nullptr)
        *z = field[2];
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

// Acquiring runs the full release, so a reused object begins with default properties and also with
// a new generation number.
void SoundObject::onAcquire()
{
    release();
}

// These names are what saveState writes and stateFromName reads back, so the two functions must
// change together.
const char* SoundObject::stateName(State state)
{
    switch (state) {
    case PLAYING: return "PLAYING";
    case PAUSED: return "PAUSED";
    default: return "STOPPED";
    }
}

// Returns an int so that -1 can stand for a null or unknown name, which loadState treats as "keep
// the present play state". The match is case-sensitive: "playing" gives -1.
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
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // The old OpenAL objects have to go before the new id is stored, because release() clears
    // mResourceId and mStreaming.
    if (mCreated)
        release();
    mResourceId = resourceId != nullptr ? resourceId : "";
    mStreaming = streaming;
    mProperties = Properties();
    mPropertiesChanged = false;
}

// Gives back the decoder and the OpenAL objects and resets the fields to their defaults. It can be
// called on an object that holds nothing; the generation still goes up then.
void SoundObject::release()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mState != STOPPED)
        stop();
    closeSoundSource();
    // stop() returns early on a stopped sound without touching the ticket, so it is raised here as
    // well. A thread still opening or decoding for this object then finds its ticket outdated and
    // closes its decoder itself.
    ++mStreamTicket;
    if (mCreated) {
        ALuint source = mSourceId;
        // The source goes first, since OpenAL refuses to delete a buffer that is still attached to
        // a source.
        alDeleteSources(1, &source);
        // The list names four ids by hand and has to follow kBufferCount if that changes.
        ALuint buffers[kBufferCount] = {mBufferIds[0], mBufferIds[1], mBufferIds[2], mBufferIds[3]};
        alDeleteBuffers(kBufferCount, buffers);
        mCreated = false;
    }
    mState = STOPPED;
    mProperties = Properties();
    mPropertiesChanged = false;
    mResourceId.clear();
    mStreaming = false;
    mLoop = false;
    mSourceId = 0;
    for (std::uint32_t& id : mBufferIds)
        id = 0;
    mStartPending = false;
    mStartOffset = 0;
    mRawPosition = 0;
    // Raised while the mutex is held, so code that checks the generation under the same mutex sees
    // either the old use of the object or the new one, never a mix.
    mGeneration.fetch_add(1, std::memory_order_acq_rel);
}

void SoundObject::setLoop(bool loop)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mLoop = loop;
}

bool SoundObject::getLoop() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mLoop;
}

// The setters only store the value and raise the changed flag. OpenAL sees it at the next
// pushProperties, from an update or when the sound starts.
void SoundObject::setPitch(float value) { setChecked(&mProperties.pitch, value, atLeastZero, &mPropertiesChanged); }
void SoundObject::setGain(float value) { setChecked(&mProperties.gain, value, atLeastZero, &mPropertiesChanged); }
void SoundObject::setMaxDistance(float value)
{
    setChecked(&mProperties.maxDistance, value, atLeastZero, &mPropertiesChanged);
}
void SoundObject::setRollOffFactor(float value)
{
    setChecked(&mProperties.rollOffFactor, value, atLeastZero, &mPropertiesChanged);
}
void SoundObject::setReferenceDistance(float value)
{
    setChecked(&mProperties.referenceDistance, value, atLeastZero, &mPropertiesChanged);
}
void SoundObject::setMinGain(float value) { setChecked(&mProperties.minGain, value, zeroToOne, &mPropertiesChanged); }
void SoundObject::setMaxGain(float value) { setChecked(&mProperties.maxGain, value, zeroToOne, &mPropertiesChanged); }
void SoundObject::setConeOuterGain(float value)
{
    setChecked(&mProperties.coneOuterGain, value, zeroToOne, &mPropertiesChanged);
}
void SoundObject::setConeInnerAngle(float degrees)
{
    setChecked(&mProperties.coneInnerAngle, degrees, angle, &mPropertiesChanged);
}
void SoundObject::setConeOuterAngle(float degrees)
{
    setChecked(&mProperties.coneOuterAngle, degrees, angle, &mPropertiesChanged);
}
void SoundObject::setPosition(float x, float y, float z) { setVector(mProperties.position, x, y, z, &mPropertiesChanged); }
void SoundObject::setVelocity(float x, float y, float z) { setVector(mProperties.velocity, x, y, z, &mPropertiesChanged); }
void SoundObject::setDirection(float x, float y, float z)
{
    setVector(mProperties.direction, x, y, z, &mPropertiesChanged);
}
void SoundObject::setSourceRelative(bool relative)
{
    mProperties.sourceRelative = relative;
    mPropertiesChanged = true;
}

float SoundObject::getPitch() const { return mProperties.pitch; }
float SoundObject::getGain() const { return mProperties.gain; }
float SoundObject::getMaxDistance() const { return mProperties.maxDistance; }
float SoundObject::getRollOffFactor() const { return mProperties.rollOffFactor; }
float SoundObject::getReferenceDistance() const { return mProperties.referenceDistance; }
float SoundObject::getMinGain() const { return mProperties.minGain; }
float SoundObject::getMaxGain() const { return mProperties.maxGain; }
float SoundObject::getConeOuterGain() const { return mProperties.coneOuterGain; }
float SoundObject::getConeInnerAngle() const { return mProperties.coneInnerAngle; }
float SoundObject::getConeOuterAngle() const { return mProperties.coneOuterAngle; }
void SoundObject::getPosition(float* x, float* y, float* z) const { getVector(mProperties.position, x, y, z); }
void SoundObject::getVelocity(float* x, float* y, float* z) const { getVector(mProperties.velocity, x, y, z); }
void SoundObject::getDirection(float* x, float* y, float* z) const { getVector(mProperties.direction, x, y, z); }
bool SoundObject::getSourceRelative() const { return mProperties.sourceRelative; }

// Zero until the first start has created the source, and zero again after release(). stop() keeps
// the id.
std::uint32_t SoundObject::getSourceId() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mSourceId;
}

// Reads and clears the flag in one go, so one change leads to one push.
bool SoundObject::takePropertiesChanged() { return std::exchange(mPropertiesChanged, false); }

void SoundObject::pushProperties(const Properties& p)
{
    // Without a source there is nothing to set, and nothing is lost by skipping: ensureSource
    // pushes the complete set when it creates one.
    if (!mCreated)
        return;
    alSourcef(mSourceId, AL_PITCH, p.pitch);
    alSourcef(mSourceId, AL_GAIN, p.gain);
    alSourcef(mSourceId, AL_MAX_DISTANCE, p.maxDistance);
    alSourcef(mSourceId, AL_ROLLOFF_FACTOR, p.rollOffFactor);
    alSourcef(mSourceId, AL_REFERENCE_DISTANCE, p.referenceDistance);
    alSourcef(mSourceId, AL_MIN_GAIN, p.minGain);
    alSourcef(mSourceId, AL_MAX_GAIN, p.maxGain);
    alSourcef(mSourceId, AL_CONE_OUTER_GAIN, p.coneOuterGain);
    alSourcef(mSourceId, AL_CONE_INNER_ANGLE, p.coneInnerAngle);
    alSourcef(mSourceId, AL_CONE_OUTER_ANGLE, p.coneOuterAngle);
    alSource3f(mSourceId, AL_POSITION, p.position[0], p.position[1], p.position[2]);
    alSource3f(mSourceId, AL_VELOCITY, p.velocity[0], p.velocity[1], p.velocity[2]);
    alSource3f(mSourceId, AL_DIRECTION, p.direction[0], p.direction[1], p.direction[2]);
    alSourcei(mSourceId, AL_SOURCE_RELATIVE, p.sourceRelative ? 1 : 0);
}

// Creates the source and its buffers on the first start and reuses them for later ones. The
// properties are pushed in both cases, so a restarted sound does not begin with values from its
// last run.
bool SoundObject::ensureSource(const Properties& properties)
{
    if (!mCreated) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (source == 0)
            return false; // no device: nothing to play on
        ALuint buffers[kBufferCount] = {0, 0, 0, 0};
        alGenBuffers(kBufferCount, buffers);
        mSourceId = source;
        for (int i = 0; i < kBufferCount; ++i)
            mBufferIds[i] = buffers[i];
        mCreated = true;
    }
    pushProperties(properties);
    return true;
}

// Works from its arguments and not from the members, which lets startBorrowed call it without
// holding the mutex.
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

// Detaches the decoder, and closes it too unless it is borrowed. Callers must raise mStreamTicket
// while holding the same lock, because that is how the borrowing thread learns that closing is now
// its job.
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
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mSoundSource != nullptr;
}

std::uint32_t SoundObject::generation() const
{
    // Read without the mutex. A caller takes this number when it schedules work and hands it back
    // to startPending or updateStream, which do nothing if the object was released in between.
    return mGeneration.load(std::memory_order_acquire);
}

bool SoundObject::isStartPending() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mStartPending;
}

// Returns the number of bytes decoded into the source's buffer. Take a buffer size of 4096 with
// 1000 bytes left: a looping sound gets 1000 and is rewound, so the next call starts at the
// beginning. A sound that does not loop gets 1000 and then 0, which is how its end shows.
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
        // The data ended exactly at the previous buffer, so this one is filled from the start
        // right away. The retry happens once only, so a sound with no data returns 0 instead of
        // looping here forever.
        if (n == 0)
            n = library->fillBuffer(source);
    }
    return n;
}

// Call with the mutex held and with a buffer that is not in the queue, as OpenAL does not let a
// queued buffer be refilled. alBufferData copies the samples, so the source's buffer is free for
// the next decode afterwards.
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
    // The call stands left of the || on purpose: with the operands swapped, the first success
    // would short-circuit the rest and leave those buffers unfilled.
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

// Starts at once on the calling thread; play() holds the mutex around it. The ids must exist
// before the buffers are filled, and the buffers must be queued before alSourcePlay, because a
// source with an empty queue stops immediately.
void SoundObject::startNow()
{
    // Copied first because the pending start is cleared before the decoder is open, so a failed
    // open leaves no stale offset behind.
    const std::uint32_t offset = mStartOffset;
    mStartPending = false;
    mStartOffset = 0;
    ++mStreamTicket;
    closeSoundSource();
    if (!openSoundSource()) {
        mState = STOPPED; // bad or missing data: silent
        return;
    }
    // Zero means the beginning, where a freshly opened decoder already stands. After a failed seek
    // the sound is still played.
    if (offset != 0 && !OggVorbisLibrary::instance()->seekRaw(mSoundSource, offset))
        warnBadOffset(mResourceId, offset);
    ensureSource(mProperties);
    queueFreshBuffers();
    alSourcePlay(mSourceId);
    mState = PLAYING;
}

// A nonzero offset restarts the sound there even if it is playing or paused. With zero, a playing
// sound simply goes on and a paused one resumes.
void SoundObject::play(std::uint32_t startOffset)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Brings the state to STOPPED, so the switch below takes the branch that stores the new
    // offset.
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

// Returns true when a start is still owed, so the caller must arrange for startPending or an
// update to run. Nothing is opened or decoded here.
bool SoundObject::requestPlay()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    switch (mState) {
    case STOPPED:
        mState = PLAYING;
        mStartPending = true;
        mStartOffset = 0;
        return true;
    case PAUSED:
        mState = PLAYING;
        // mStartOffset is left alone, so a sound restored as paused still starts at its saved
        // position.
        return mStartPending;
    case PLAYING:
        break;
    }
    return false;
}

void SoundObject::startPending(std::uint32_t generation)
{
    startBorrowed(&generation, mProperties);
}

void SoundObject::startPending(std::uint32_t generation, const Properties& properties)
{
    startBorrowed(&generation, properties);
}

// A null generation accepts whatever use the object is in. The relaxed load is enough because
// callers hold the mutex under which release() raises the number.
bool SoundObject::servesGeneration(const std::uint32_t* generation) const
{
    return generation == nullptr || *generation == mGeneration.load(std::memory_order_relaxed);
}

// Call with the mutex held. The pointer alone would not do, since a decoder opened later could get
// the same address; the ticket tells the two apart.
bool SoundObject::keepsBorrowed(std::uint32_t ticket, const OggSoundSourceBase* source) const
{
    return ticket == mStreamTicket && mSoundSource == source;
}

// Carries out a pending start in short locked steps, with opening and decoding between them, so
// that stop() or isPlaying() on another thread need not wait for the decoder. After each unlocked
// step the ticket is compared again, because the sound may have been stopped, released or
// restarted meanwhile.
void SoundObject::startBorrowed(const std::uint32_t* generation, const Properties& properties)
{
    std::string resourceId;
    bool streaming = false;
    std::uint32_t offset = 0;
    std::uint32_t ticket = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        if (!servesGeneration(generation) || mState != PLAYING || !mStartPending)
            return;
        mStartPending = false;
        offset = mStartOffset;
        mStartOffset = 0;
        // Claims the stream for this start. If the ticket becomes 8 here and a stop() during the
        // open makes it 9, the comparison below fails and the new decoder is closed without being
        // published.
        ticket = ++mStreamTicket;
        closeSoundSource();
        // Copied under the lock because release() may clear the member while the decoder is being
        // opened.
        resourceId = mResourceId;
        streaming = mStreaming;
    }

    OggSoundSourceBase* source = openSource(resourceId, streaming);
    if (source != nullptr && offset != 0 && !OggVorbisLibrary::instance()->seekRaw(source, offset))
        warnBadOffset(resourceId, offset);
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        // Only the current ticket may set the state; otherwise a failed old start would stop a
        // newer one.
        if (ticket == mStreamTicket && source == nullptr) {
            // Bad or missing data: it ends as a sound without samples would.
            mState = STOPPED;
            return;
        }
        if (ticket == mStreamTicket) {
            mSoundSource = source;
            // From here until mBorrowed is cleared, closeSoundSource on another thread drops its
            // pointer but does not close the decoder under this thread.
            mBorrowed = source;
            source = nullptr;
            ensureSource(properties);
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
            std::lock_guard<std::recursive_mutex> lock(mMutex);
            // Read again for each buffer, so a setLoop() during the start takes effect from the
            // next decode.
            loop = mLoop;
        }
        const std::uint32_t n = decodeNext(source, loop);
        const std::uint32_t position = OggVorbisLibrary::instance()->tellRaw(source);
        // Held to the end of the pass, so the check and the queueing are one step and release()
        // cannot delete the buffers between them.
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        if (!keepsBorrowed(ticket, source))
            break;
        queueDecoded(mBufferIds[i], source, n);
        mRawPosition = position;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        // Ending the loan and checking the ticket happen under one lock. If the stream is still
        // kept, the object owns the decoder again; if not, nobody else will close it and this
        // thread does so below.
        mBorrowed = nullptr;
        if (keepsBorrowed(ticket, source)) {
            alSourcePlay(mSourceId);
            return;
        }
    }
    closeSource(source);
}

// Keeps the OpenAL source, the properties and the loop flag for the next start, but forgets the
// play position and any pending start.
void SoundObject::stop()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mState == STOPPED)
        return;
    if (mCreated) {
        // The source has to be stopped first, as OpenAL refuses to change AL_BUFFER on a playing
        // source. Setting it to 0 then empties the whole queue.
        alSourceStop(mSourceId);
        alSourcei(mSourceId, AL_BUFFER, 0);
    }
    closeSoundSource();
    mStartPending = false;
    mStartOffset = 0;
    ++mStreamTicket;
    mState = STOPPED;
}

// Changes the state only and makes no OpenAL call: what is already queued plays out, while
// refillBorrowed stops adding to it. Resuming goes on from the decoder's position.
void SoundObject::pause()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mState == PLAYING)
        mState = PAUSED;
}

bool SoundObject::isPlaying() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mState == PLAYING;
}

bool SoundObject::isStopped() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mState == STOPPED;
}

bool SoundObject::isPaused() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mState == PAUSED;
}

SoundObject::State SoundObject::getState() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mState;
}

// Starts first, then pushes changed properties, then refills, so a sound requested since the last
// update is heard in this one.
void SoundObject::updateStream(float)
{
    startBorrowed(nullptr, mProperties);
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        if (takePropertiesChanged())
            pushProperties(mProperties);
    }
    refillBorrowed(nullptr);
}

// Uses the caller's properties and changed flag instead of the members, and does nothing if the
// object was released since the generation was taken.
void SoundObject::updateStream(float, std::uint32_t generation, const Properties& properties, bool changed)
{
    startBorrowed(&generation, properties);
    if (changed) {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        if (servesGeneration(&generation))
            pushProperties(properties);
    }
    refillBorrowed(&generation);
}

// Call with the mutex held and the state PLAYING. A silent source with an empty queue has reached
// its end, unless it loops; with data still queued it only ran dry and is started again.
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

// Takes played buffers off the queue under the lock, decodes into them without it, and queues them
// again under it. With two of four buffers processed, those two are refilled while the other two
// keep sounding.
void SoundObject::refillBorrowed(const std::uint32_t* generation)
{
    ALuint buffers[kBufferCount] = {0, 0, 0, 0};
    int count = 0;
    OggSoundSourceBase* source = nullptr;
    std::uint32_t ticket = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        if (!servesGeneration(generation) || mState != PLAYING || mStartPending)
            return;
        // A playing sound without a decoder can get no more data, so it is ended here.
        if (mSoundSource == nullptr || OggVorbisLibrary::instance() == nullptr) {
            stop();
            return;
        }
        ALint processed = 0;
        alGetSourcei(mSourceId, AL_BUFFERS_PROCESSED, &processed);
        for (ALint i = 0; i < processed && count < kBufferCount; ++i) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(mSourceId, 1, &buffer);
            // The id stays 0 when OpenAL did not hand a buffer back, so there is nothing more to
            // collect.
            if (buffer == 0)
                break;
            buffers[count++] = buffer;
        }
        // No buffer has finished, so only a source that stopped by itself needs attention.
        if (count == 0) {
            checkSourceState();
            return;
        }
        source = mSoundSource;
        // Set before the lock is let go, so a stop() during the decoding leaves this decoder open
        // until the ticket check below.
        mBorrowed = source;
        ticket = mStreamTicket;
    }

    bool kept = true;
    for (int i = 0; i < count && kept; ++i) {
        bool loop = false;
        {
            std::lock_guard<std::recursive_mutex> lock(mMutex);
            loop = mLoop;
        }
        const std::uint32_t n = decodeNext(source, loop);
        const std::uint32_t position = OggVorbisLibrary::instance()->tellRaw(source);
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        kept = keepsBorrowed(ticket, source);
        if (kept) {
            queueDecoded(buffers[i], source, n); // a buffer that gets no data stays off the queue
            mRawPosition = position;
        }
    }
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        // Must come before checkSourceState: that may call stop(), whose closeSoundSource skips a
        // borrowed decoder, and this path returns without closing it.
        mBorrowed = nullptr;
        if (keepsBorrowed(ticket, source)) {
            // A pause during decoding does not change the ticket, so the data was still queued,
            // but the source must not be restarted then.
            if (mState == PLAYING)
                checkSourceState();
            return;
        }
    }
    closeSource(source); // stopped or released while it decoded
}

// Writes the fields that loadState reads, under the same element names. Several are left out at
// their usual value, such as a pitch of 1 or a zero vector, and loadState then keeps what the
// object already has.
void SoundObject::saveState(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> lock(mMutex);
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

// Absent fields keep their present values. The numbers pass through the normal setters, so one
// outside its range, such as a minimum gain of 1.5, is ignored.
void SoundObject::loadState(const TiXmlElement* element)
{
    if (element == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    using soundxml::childText;
    using soundxml::readFloat;

    // The properties first: a restored sound starts with them, never at the
    // definition's values it was made with.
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
    // Preloaded with the current position, so a component that readVector3 does not write keeps
    // its present value.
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
    // A restored looping sound must already loop when its buffers are queued.
    soundxml::readFlag(element, "loop", &mLoop);

    // Then the play state. Nothing is opened, queued or started here: a
    // sound saved playing waits for its start (startPending, or the next
    // updateStream) as a requested play does, from the saved position; one
    // saved paused stays quiet until it is played again.
    std::uint32_t offset = 0;
    soundxml::readUInt(element, "sound-source-file-buffer-offset", &offset);
    const int state = stateFromName(childText(element, "state"));
    switch (state) {
    case STOPPED:
        stop();
        break;
    case PLAYING:
    case PAUSED:
        // Must come before the two assignments, because stop() clears mStartPending and
        // mStartOffset. A saved offset of 8200 is then held until startNow or startBorrowed seeks
        // to it; without one, the sound starts at 0.
        stop();
        mStartPending = true;
        mStartOffset = offset;
        mState = static_cast<State>(state);
        break;
    default:
        break; // absent or unknown: the play state stays
    }
}

} // namespace qor
