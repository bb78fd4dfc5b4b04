/*
 * Plays a video clip as an object of a scene. load() reads the settings and opens the clip, play()
 * gets the texture and starts the clock, and each update() decodes, counts down to the next frame
 * and copies a due one into the texture, which render() draws through an inner sprite. The state
 * decides what update() does, and a change made through setState() is also sent out as an event.
 * Texture, pixel buffer and clip data are fetched on the first play() or render() and stay until
 * releaseResources().
 */
#include "VideoObject.h"

#include "Assert.h"
#include "EventFactory.h"
#include "LogManager.h"
#include "MemoryTexture.h"
#include "SceneObjectFactory.h"
#include "Sprite.h"
#include "StringHelpers.h"
#include "TextureRegistry.h"
#include "TheoraAudioInterface.h"
#include "VideoClip.h"
#include "VideoFrameQueue.h"
#include "VideoStateEvent.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace qor {
namespace {

// Videos are made on the scene loader's thread and the main thread alike.
std::atomic<std::int32_t> gTextureCounter{0};
// Shared by all video objects. While it is null, applyVolume() acts only on the object's own mute
// flag.
VideoObject::ProfileVolumeProvider gProfileVolume = nullptr;

BasicObject* createVideoObject()
{
    return new VideoObject();
}

} // namespace

void VideoStateEvent::registerFamily(EventFactory& factory)
{
    factory.registerClass<VideoStateEvent>();
}

// The counter gives each object its own texture name, under which the sprite finds the texture.
// Relaxed order is enough, since only the uniqueness of the number matters.
VideoObject::VideoObject()
    : mSprite(new Sprite(1.0f, 1.0f))
    , mTextureName("#VideoTexture#" + std::to_string(gTextureCounter.fetch_add(1, std::memory_order_relaxed)))
    , mClip(std::make_unique<VideoClip>())
{
    EventFactory::addFamily(&VideoStateEvent::registerFamily);
}

// releaseResources() goes first because it still uses both the sprite and the clip. The platform
// reference is the one showFrame() took on its first need.
VideoObject::~VideoObject()
{
    releaseResources();
    delete mSprite;
    mClip.reset();
    if (mPlatform.platform != nullptr)
        mPlatform.platform->releaseReference();
}

void VideoObject::registerSceneObjectType()
{
    EventFactory::addFamily(&VideoStateEvent::registerFamily);
    if (SceneObjectFactory* factory = SceneObjectFactory::instance())
        factory->registerCreator("video-object", &createVideoObject);
}

void VideoObject::setProfileVolumeProvider(ProfileVolumeProvider provider)
{
    gProfileVolume = provider;
}

// ---- property hooks: the inner sprite follows the object --------------------------

void VideoObject::onPositionChanged()
{
    GraphicObject::onPositionChanged();
    mSprite->setPosition(mPosition);
}

void VideoObject::onHotspotChanged()
{
    GraphicObject::onHotspotChanged();
    mSprite->setHotspot(mHotspot);
}

void VideoObject::onSizeChanged()
{
    GraphicObject::onSizeChanged();
    mSprite->setSize(mSize);
}

void VideoObject::onScaleChanged()
{
    GraphicObject::onScaleChanged();
    mSprite->setScale(mScale);
}

void VideoObject::onRotationChanged()
{
    GraphicObject::onRotationChanged();
    mSprite->setRotation(mRotation);
}

void VideoObject::onFlipHorizontalChanged()
{
    GraphicObject::onFlipHorizontalChanged();
    mSprite->setFlipHorizontal(mFlipHorizontal);
}

void VideoObject::onFlipVerticalChanged()
{
    GraphicObject::onFlipVerticalChanged();
    mSprite->setFlipVertical(mFlipVertical);
}

void VideoObject::onVisibleChanged()
{
    GraphicObject::onVisibleChanged();
    mSprite->setVisible(mVisible);
}

void VideoObject::onRenderPropertiesChanged()
{
    GraphicObject::onRenderPropertiesChanged();
    mSprite->setRenderProperties(mProperties.sourceBlendFactor, mProperties.destinationBlendFactor,
                                 mProperties.textureEnvOperation, mProperties.filteringMode, mProperties.zWrite);
}

void VideoObject::onColorChanged()
{
    GraphicObject::onColorChanged();
    mSprite->setColor(mColor);
}

// ---- states ----------------------------------------------------------------------

std::int32_t VideoObject::getState() const
{
    QOR_CHECK(mInitialized);
    return mState;
}

std::int32_t VideoObject::stateFromInt(std::int32_t value) const
{
    // Any number outside 0 to 3, as from a damaged scene file, counts as closed.
    return value >= 0 && value <= 3 ? value : STATE_CLOSED;
}

std::int32_t VideoObject::stateToInt(std::int32_t state) const
{
    return state >= 0 && state <= 3 ? state : STATE_CLOSED;
}

// The new state is stored before the event goes out, so a listener that calls getState() sees it.
// Without a factory or an event the state still changes, only unannounced. load() and close()
// write mState directly and so send no event for it.
void VideoObject::setState(std::int32_t state)
{
    mState = state;
    markChanged();
    EventFactory* factory = EventFactory::instance();
    VideoStateEvent* event = factory != nullptr ? factory->create<VideoStateEvent>() : nullptr;
    if (event == nullptr)
        return;
    event->mValue = state;
    event->mSender = this;
    dispatch(event);
    factory->release(event);
}

// When the provider gives a volume, muting by either side means gain 0, and otherwise the volume
// is clamped to 0 to 1. Without a provider, or when it returns false, an unmuted clip keeps the
// gain it has.
void VideoObject::applyVolume()
{
    bool musicMuted = false;
    float musicVolume = 1.0f;
    if (gProfileVolume != nullptr && gProfileVolume(&musicMuted, &musicVolume)) {
        if (musicMuted || mSoundMuted)
            mClip->setAudioGain(0.0f);
        else
            mClip->setAudioGain(std::clamp(musicVolume, 0.0f, 1.0f));
    } else if (mSoundMuted) {
        mClip->setAudioGain(0.0f);
    }
}

void VideoObject::open()
{
    mClip->open(mVideoResourceId.c_str());
    applyVolume();
    mInitialized = true;
}

void VideoObject::close()
{
    // Must run while the old state still stands: stop() does nothing unless the state is playing
    // or paused.
    stop();
    mState = STATE_CLOSED;
    mLoop = false;
    mAutoPlay = false;
    mVideoResourceId.clear();
    mInitialized = false;
}

// Starts only from stopped or paused; in other states just the volume is refreshed. A start from
// stopped sets the wait to 0, so the next update() can show a frame at once, while a resume keeps
// the rest of the wait it was paused with.
void VideoObject::play()
{
    applyVolume();
    if (mState == STATE_STOPPED) {
        // A clip that ran to its end starts over (a transition video plays
        // each time the player takes the way); one stopped part-way goes on.
        if (mClip->isDone()) {
            mClip->restart();
            if (VideoFrameQueue* queue = mClip->getFrameQueue())
                queue->clear();
        }
        setState(STATE_PLAYING);
        acquireResources();
        // Read after acquireResources(), which may be what loads the clip.
        mFrameInterval = mClip->getFrameDuration();
        mTimeToNextFrame = 0.0f;
        if (TheoraAudioInterface* sink = mClip->getAudioInterface())
            sink->play();
    } else if (mState == STATE_PAUSED) {
        setState(STATE_PLAYING);
        if (TheoraAudioInterface* sink = mClip->getAudioInterface())
            sink->play();
    }
}

void VideoObject::stop()
{
    if (mState != STATE_PLAYING && mState != STATE_PAUSED)
        return;
    setState(STATE_STOPPED);
    if (TheoraAudioInterface* sink = mClip->getAudioInterface())
        sink->stop();
}

void VideoObject::pause()
{
    if (mState != STATE_PLAYING)
        return;
    setState(STATE_PAUSED);
    if (TheoraAudioInterface* sink = mClip->getAudioInterface())
        sink->pause();
}

void VideoObject::setSoundVolume(float target, float seconds)
{
    if (target == mClip->getAudioGain())
        return;
    if (seconds == 0.0f) {
        mClip->setAudioGain(target);
        return;
    }
    // The fade itself runs in update(), in whatever state the video is, as long as the object is
    // enabled.
    mSoundFading = true;
    mSoundFadeTime = seconds;
    mSoundFadeTarget = target;
    markChanged();
}

// ---- running ---------------------------------------------------------------------

void VideoObject::update(float seconds)
{
    // The step is added into the clock and the fade, so a single NaN would stay in them for good.
    if (!mEnabled || !std::isfinite(seconds))
        return;
    if (mSoundFading) {
        if (mSoundFadeTime <= 0.0f) {
            mClip->setAudioGain(mSoundFadeTarget);
            mSoundFading = false;
            mSoundFadeTime = 0.0f;
            mSoundFadeTarget = 0.0f;
        } else {
            const float gain = mClip->getAudioGain();
            // Spreads the remaining distance over the remaining time, which gives a straight line.
            // From 1 to 0 in 1 second with steps of 0.25: 1 - 1 / 1 * 0.25 = 0.75, then 0.75 -
            // 0.75 / 0.75 * 0.25 = 0.5. Once the time is used up, the branch above sets the exact
            // target.
            mClip->setAudioGain(gain + (mSoundFadeTarget - gain) / mSoundFadeTime * seconds);
            mSoundFadeTime -= seconds;
            mClip->decodeAudio();
        }
    }
    // A paused clip goes on decoding, and one about to auto-play decodes once before play() is
    // called below.
    if (mState != STATE_STOPPED || mAutoPlay)
        mClip->decodeNextFrame();
    if (mState == STATE_STOPPED && mAutoPlay) {
        play();
        // Auto-play works once; left set, it would start the video again after every stop().
        mAutoPlay = false;
    }
    if (mState == STATE_PLAYING) {
        if (mClip->isDone()) {
            // A clip that never gave a frame would restart for ever.
            if (mLoop && mClip->decodedFrameCount() > 0) {
                mClip->restart();
                if (VideoFrameQueue* queue = mClip->getFrameQueue())
                    queue->clear();
                // The first frame is decoded before the clock moves on, or
                // it would count as late and never be shown.
                mClip->decodeNextFrame();
            } else {
                stop();
                return;
            }
        }
        mClip->update(seconds);
        mClip->decodeAudio();
        if (mTimeToNextFrame > 0.0f) {
            mTimeToNextFrame -= seconds;
            // Steps of exactly the interval, summed in floats, miss 0 by their
            // rounding: that is no time, or a frame would show a step too long.
            if (std::abs(mTimeToNextFrame) < VideoClip::kFrameSnap * mFrameInterval)
                mTimeToNextFrame = 0.0f;
            if (mFrameInterval > 0.0f && mTimeToNextFrame < -mFrameInterval) {
                // Late: let go of the frames that are past, one interval each.
                VideoFrameQueue* queue = mClip->getFrameQueue();
                // With an interval of 0.04, a wait of 0.01 and a step of 0.1, the wait becomes
                // -0.09. Two frames are dropped, giving -0.05 and then -0.01, and the next one is
                // shown below. A lag of up to one interval drops nothing.
                while (mTimeToNextFrame < -mFrameInterval) {
                    VideoFrame* frame = queue != nullptr ? mClip->getNextFrame() : nullptr;
                    if (frame == nullptr) {
                        // Nothing left to let go: skip the rest at once.
                        const float steps = std::floor((-mFrameInterval - mTimeToNextFrame) / mFrameInterval) + 1.0f;
                        // At -0.17 with an interval of 0.04, steps is floor(0.13 / 0.04) + 1 = 4
                        // and the wait becomes -0.01, without looping once per missed frame. The
                        // max keeps rounding from leaving it below one interval late.
                        mTimeToNextFrame = std::max(mTimeToNextFrame + steps * mFrameInterval, -mFrameInterval);
                        break;
                    }
                    queue->pop();
                    mTimeToNextFrame += mFrameInterval;
                }
            }
        }
    }
    // Paused counts too, so a frame already due still appears. The wait is only counted down while
    // playing, so the picture then holds.
    if ((mState == STATE_PLAYING || mState == STATE_PAUSED) && mTimeToNextFrame <= 0.0f) {
        VideoFrame* frame = mClip->getNextFrame();
        if (frame == nullptr)
            return;
        // Added, not assigned, so that lateness carries over: -0.01 becomes 0.03 and the video
        // keeps its pace. When no frame was ready, the wait stays due and the next update() tries
        // again.
        mTimeToNextFrame += mFrameInterval;
        showFrame(frame);
        // Only after the copy, because pop() marks the buffer as free to be filled again.
        if (VideoFrameQueue* queue = mClip->getFrameQueue())
            queue->pop();
    }
}

void VideoObject::showFrame(VideoFrame* frame)
{
    // Noted even if the copy below cannot be made; update() takes the frame off the queue either
    // way.
    mShownFrame = frame->number;
    if (mTexture == nullptr)
        return;
    const TextureHandle handle = mTexture->getHandle() != 0 ? mTexture->getHandle() : mTexture->createHandle();
    if (mPlatform.platform == nullptr)
        acquirePlatform(&mPlatform);
    Platform* platform = mPlatform.platform;
    if (handle == 0 || platform == nullptr)
        return;
    std::uint32_t* target = platform->lockTexture(handle, false);
    if (target == nullptr)
        return;
    // Rows of the texture lie its real width apart, which can be wider than
    // the frame: copy row by row.
    const int pitch = platform->textureWidth(handle, false);
    const int rows = std::min(mClip->getHeight(), platform->textureHeight(handle, false));
    const int columns = std::min(mClip->getWidth(), pitch);
    const std::size_t sourcePitch = static_cast<std::size_t>(mClip->getStride()) * 4;
    // For a clip 100 wide in a texture 128 wide, rows start 128 pixels apart in the target and 400
    // bytes are copied for each. A frame with too few bytes for all rows is skipped whole, and the
    // texture keeps its last picture. There is no return between lock and unlock, so the texture
    // is always unlocked.
    if (columns > 0 && frame->pixels.size() >= sourcePitch * static_cast<std::size_t>(rows)) {
        for (int y = 0; y < rows; ++y)
            std::memcpy(target + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch),
                        frame->pixels.data() + static_cast<std::size_t>(y) * sourcePitch,
                        static_cast<std::size_t>(columns) * 4);
    }
    platform->unlockTexture(handle);
}

// ---- resources -------------------------------------------------------------------

void VideoObject::prefetchResources()
{
    // Makes repeated calls harmless: the texture is built once and kept until releaseResources().
    if (mTextureCreated)
        return;
    if (mClip->hasDataSource() && !mClip->isLoaded())
        mClip->load();
    const int width = mClip->getWidth();
    const int height = mClip->getHeight();
    if (width <= 0 || height <= 0)
        return; // no frames to show: nothing is drawn
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The object owns this zero-filled array and the texture is built over it, so it is freed only
    // once the texture is gone.
    mPixels = new std::uint32_t[count]();
    mTexture = new MemoryTexture(mPixels, width, height, false);
    if (!registerTexture(mTextureName.c_str(), mTexture)) {
        mTexture = nullptr; // the table deleted it
        delete[] mPixels;
        mPixels = nullptr;
        return;
    }
    mTextureCreated = true;
    mSprite->setTexture(mTextureName.c_str(), true);
    // Set after the texture, so that mSize and not the pixel size of the clip is the last size
    // given to the sprite.
    mSprite->setSize(mSize);
}

void VideoObject::acquireResources()
{
    if (mTextureAcquired)
        return;
    prefetchResources();
    // Set even when no texture could be made, so render() does not try to load such a clip again
    // on every draw. releaseResources() allows a new attempt.
    mTextureAcquired = true;
    if (mTexture != nullptr)
        mTextureHandle = mTexture->acquireUse();
}

// Undoes the work in reverse: the use is given back, the sprite and the registry let go of the
// texture, and only then are the texture and its pixels deleted. Here the object deletes the
// texture itself, unlike after a failed registration. Calling it twice is harmless, as each part
// checks its own flag.
void VideoObject::releaseResources()
{
    if (mTextureAcquired) {
        if (mTexture != nullptr)
            mTexture->releaseUse();
        mTextureHandle = 0;
        mTextureAcquired = false;
    }
    if (mTextureCreated) {
        mSprite->setTexture(nullptr, true);
        unregisterTexture(mTextureName.c_str());
        delete mTexture;
        mTexture = nullptr;
        delete[] mPixels;
        mPixels = nullptr;
        mTextureCreated = false;
    }
    if (mClip->isLoaded())
        mClip->unload();
}

void VideoObject::render(float x, float y)
{
    if (!mVisible)
        return;
    // A video that was never played gets its texture here, on its first visible draw.
    acquireResources();
    if (mTexture != nullptr)
        mSprite->render(x, y);
}

// ---- definition ------------------------------------------------------------------

void VideoObject::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    const XmlFieldReader fields(element);
    fields.read("video-resource-id", &mVideoResourceId);
    fields.read("loop", &mLoop);
    fields.read("auto-play", &mAutoPlay);
    fields.read("play-sound", &mPlaySound);
    if (std::int32_t state = 0; fields.read("state", &state) == XmlFieldReader::Result::Read)
        mState = stateFromInt(state);
    fields.read("update-interval", &mFrameInterval);
    fields.read("sound-fading", &mSoundFading);
    fields.read("sound-fade-time", &mSoundFadeTime);
    fields.read("sound-fade-to", &mSoundFadeTarget);
    fields.read("sound-muted", &mSoundMuted);
    // Comes after the mute flag is read, since open() applies the volume.
    open();
    GraphicObject::load(element);
    // Hands the values just loaded by the base class on to the sprite, one hook for each property.
    onPositionChanged();
    onHotspotChanged();
    onSizeChanged();
    onScaleChanged();
    onRotationChanged();
    onFlipHorizontalChanged();
    onFlipVerticalChanged();
    onVisibleChanged();
    onRenderPropertiesChanged();
    onColorChanged();
}

void VideoObject::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::save(element);
    xmlSetName(element, "video-object");
    xmlAddChildText(element, "video-resource-id", mVideoResourceId.c_str());
    if (mLoop)
        xmlAddChildText(element, "loop", formatInt(1));
    if (mAutoPlay)
        xmlAddChildText(element, "auto-play", formatInt(1));
    if (!mPlaySound)
        xmlAddChildText(element, "play-sound", formatInt(0));
    // State 0 is left out; load() leaves mState alone when the field is missing.
    if (stateToInt(mState) != 0)
        xmlAddChildText(element, "state", formatInt(stateToInt(mState)));
    xmlAddChildText(element, "update-interval", formatFloat(mFrameInterval));
    xmlAddChildText(element, "sound-fading", formatInt(mSoundFading ? 1 : 0));
    xmlAddChildText(element, "sound-fade-time", formatFloat(mSoundFadeTime));
    xmlAddChildText(element, "sound-fade-to", formatFloat(mSoundFadeTarget));
    xmlAddChildText(element, "sound-muted", formatInt(mSoundMuted ? 1 : 0));
}

} // namespace qor
