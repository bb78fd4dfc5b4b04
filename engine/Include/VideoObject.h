#pragma once

#include "GraphicObject.h"
#include "Platform.h"
#include "TextureHandle.h"

#include <cstdint>
#include <memory>
#include <string>

class TiXmlElement;
class VideoClip;
struct VideoFrame;

namespace qor {

class MemoryTexture;
class Sprite;

// A graphic object that plays one Theora video (with its Vorbis sound) from
// the resource table: frames are paced by the clip's frame rate (late ones
// dropped), copied into a memory texture and drawn through an inner sprite.
// States: 0 stopped, 1 playing, 2 paused, 3 (data only), -1 closed; every
// change is announced with a VideoStateEvent on the object's own router.
// The sound plays, pauses and stops with the video. Element "video-object".
class VideoObject : public GraphicObject {
    QOR_TYPE_ID(VideoObject)
public:
    enum State { STATE_CLOSED = -1, STATE_STOPPED = 0, STATE_PLAYING = 1, STATE_PAUSED = 2, STATE_OTHER = 3 };

    // The current player profile's music settings; false when there is no
    // current profile. Until profiles exist nobody sets it.
    using ProfileVolumeProvider = bool (*)(bool* musicMuted, float* musicVolume);

    VideoObject();
    ~VideoObject() override;

    // The engine's registration of "video-object" with the scene-object factory.
    static void registerSceneObjectType();
    static void setProfileVolumeProvider(ProfileVolumeProvider provider);

    TypeId getTypeId() const override { return sTypeId; }
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return "video-object"; }
    void update(float seconds) override;
    void prefetchResources() override;
    void acquireResources() override;
    void releaseResources() override;
    using GraphicObject::render;
    void render(float x, float y) override;

    void onPositionChanged() override;
    void onHotspotChanged() override;
    void onSizeChanged() override;
    void onScaleChanged() override;
    void onRotationChanged() override;
    void onFlipHorizontalChanged() override;
    void onFlipVerticalChanged() override;
    void onVisibleChanged() override;
    void onRenderPropertiesChanged() override;
    void onColorChanged() override;

    virtual void close();
    virtual void open();
    virtual std::int32_t stateFromInt(std::int32_t value) const;
    virtual std::int32_t stateToInt(std::int32_t state) const;
    virtual void play();
    virtual void stop();
    virtual void pause();
    virtual void setSoundVolume(float target, float seconds);

    std::int32_t getState() const;

    void setVideoResourceId(const char* id)
    {
        mVideoResourceId = id != nullptr ? id : "";
        markChanged();
    }
    const char* getVideoResourceId() const { return mVideoResourceId.c_str(); }
    void setLoop(bool loop)
    {
        mLoop = loop;
        markChanged();
    }
    bool isLooping() const { return mLoop; }
    void setAutoPlay(bool autoPlay)
    {
        mAutoPlay = autoPlay;
        markChanged();
    }
    bool isAutoPlay() const { return mAutoPlay; }
    bool getPlaySound() const { return mPlaySound; }
    void setSoundMuted(bool muted)
    {
        mSoundMuted = muted;
        markChanged();
    }
    bool isSoundFading() const { return mSoundFading; }
    bool isInitialized() const { return mInitialized; }
    float getFrameInterval() const { return mFrameInterval; }
    float getTimeToNextFrame() const { return mTimeToNextFrame; }
    const char* getTextureName() const { return mTextureName.c_str(); }
    MemoryTexture* getMemoryTexture() const { return mTexture; }
    VideoClip* getClip() const { return mClip.get(); }
    Sprite* getInnerSprite() const { return mSprite; }
    // The number of the frame shown last; -1 before the first.
    std::int64_t getShownFrameNumber() const { return mShownFrame; }

private:
    void setState(std::int32_t state);
    void applyVolume();
    void showFrame(VideoFrame* frame);

    bool mInitialized = false;
    bool mTextureCreated = false;
    bool mTextureAcquired = false;
    bool mLoop = false;
    bool mAutoPlay = false;
    bool mPlaySound = true;
    float mFrameInterval = 0.0f;
    float mTimeToNextFrame = 0.0f;
    bool mSoundFading = false;
    float mSoundFadeTime = 0.0f;
    float mSoundFadeTarget = 0.0f;
    bool mSoundMuted = false;
    std::int32_t mState = STATE_STOPPED;
    TextureHandle mTextureHandle = 0;
    Sprite* mSprite;                  // owned
    MemoryTexture* mTexture = nullptr; // registered in the texture table while created
    std::uint32_t* mPixels = nullptr;  // owned, width × height
    std::string mVideoResourceId;
    std::string mTextureName;
    std::unique_ptr<VideoClip> mClip;
    PlatformHolder mPlatform;
    std::int64_t mShownFrame = -1;
};

} // namespace qor
