#pragma once

#include "GUI/CompositeWidget.h"

#include <cstdint>
#include <vector>

namespace qor {
class Sprite;
}

namespace qor::gui {

// What the progress bars share: the value, invert and flip, the background
// and foreground sprites, the progress and foreground rectangles (measured
// from the bar's unrotated top-left corner, position - size * hotspot) and
// the step thresholds that choose the progress sprite's frame, and the
// drawing, loading and saving around the progress part. Subclasses make and
// draw the progress part.
class BaseProgressBar : public CompositeWidget {
    QOR_TYPE_ID(BaseProgressBar)
public:
    struct Rectangle {
        float x = 0.0f;
        float y = 0.0f;
        float w = 0.0f;
        float h = 0.0f;
    };

    BaseProgressBar();
    BaseProgressBar(const BaseProgressBar&) = delete;
    BaseProgressBar& operator=(const BaseProgressBar&) = delete;
    ~BaseProgressBar() override;

    // The sprites ("sprite-id", "foreground-sprite", "progress-sprite"), the
    // graphic object sections, the bar's values, then the subclass's own.
    void load(TiXmlElement* element) override;
    // The graphic object sections, then the bar's own values.
    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return "base-progress-bar"; }
    using GraphicObject::render;
    // Background, progress part, foreground, all in the bar's colour.
    void render(float x, float y) override;
    void collectPrefetchTextures(std::vector<Texture*>& textures) const override;
    void acquireResources() override;
    void releaseResources() override;
    TypeId getTypeId() const override { return sTypeId; }

    virtual void updateProgress() = 0;
    virtual void setSprites(const char* backgroundName, const char* foregroundName);
    // Both of those, then the progress part; the step count follows the cells
    // of the progress sprite's texture.
    virtual void setSprites(const char* backgroundName, const char* foregroundName, const char* progressName);
    // Stored as given (not a number gives 0), then redrawn.
    virtual void setValue(float value);
    virtual float getValue() const { return mValue; }
    virtual void setInvertProgress(bool invert);
    virtual bool isInvertProgress() const { return mInvert; }
    virtual void setFlipProgress(bool flip);
    virtual bool isFlipProgress() const { return mFlip; }
    virtual void setBackgroundVisible(bool visible)
    {
        mBackgroundVisible = visible;
        markChanged();
    }
    virtual void setForegroundVisible(bool visible)
    {
        mForegroundVisible = visible;
        markChanged();
    }
    virtual bool isBackgroundVisible() const { return mBackgroundVisible; }
    virtual bool isForegroundVisible() const { return mForegroundVisible; }
    virtual void resetProgressRect();
    virtual void setProgressRect(const Rectangle& rect) { setProgressRect(rect.x, rect.y, rect.w, rect.h); }
    virtual void setProgressRect(float x, float y, float w, float h);
    virtual void getProgressRect(Rectangle* rect) const;
    virtual void getProgressRect(float* x, float* y, float* w, float* h) const;
    virtual void resetForegroundRect();
    virtual void setForegroundRect(const Rectangle& rect) { setForegroundRect(rect.x, rect.y, rect.w, rect.h); }
    virtual void setForegroundRect(float x, float y, float w, float h);
    virtual void getForegroundRect(Rectangle* rect) const;
    virtual void getForegroundRect(float* x, float* y, float* w, float* h) const;
    // An index outside the table is refused (logged); the getter then gives 0.
    virtual void setStepThreshold(float value, std::uint32_t index);
    virtual float getStepThreshold(std::uint32_t index) const;

    // n thresholds i / n.
    void setStepCount(std::uint32_t n);
    std::uint32_t getStepCount() const { return static_cast<std::uint32_t>(mThresholds.size()); }
    // The last frame whose threshold is not above the value.
    std::int32_t frameForValue(float value) const;
    Sprite* getBackground() const { return mBackground; }
    Sprite* getForeground() const { return mForeground; }

    // Whether the element names a known "sprite-id" and "progress-sprite"
    // (logged with the widget's name when not): what a bar's creator checks.
    static bool hasProgressSprites(TiXmlElement* element, const char* widgetName);

protected:
    // Makes the progress part from the sprite name; gives the sprite whose
    // texture sets the step count (null for none).
    virtual Sprite* createProgressSprites(const char* progressName) = 0;
    virtual void renderProgress(float x, float y) = 0;
    // The subclass's own values, read by load before everything is placed again.
    virtual void loadProgress(TiXmlElement*) {}
    // Writes the three sprite names a load reads.
    void saveSprites(TiXmlElement* element, const Sprite* progress) const;
    void drawPart(Sprite* sprite, float x, float y) const;
    void placeForeground();
    // The hotspot that puts a sprite of size (w, h) at (x, y) from the bar's
    // corner while it turns about the bar's hotspot; 0 on an empty axis.
    Vector2 hotspotFor(float x, float y, float w, float h) const;
    // Every sprite takes the shared placement; the background alone takes the
    // bar's hotspot and size (the others are placed by their rectangles).
    void collectPieces(Shared property, std::vector<GraphicObject*>& pieces) const override;
    void onSharedChanged(Shared property) override;
    // Every sprite the bar draws, for the hooks that reach them all.
    virtual void collectSprites(std::vector<Sprite*>& sprites) const;
    virtual void deleteSprites();
    void loadBase(TiXmlElement* element);
    // Sets the placement again so every hook places every sprite.
    void replaceAll();

    Sprite* mBackground = nullptr;
    Sprite* mForeground = nullptr;
    bool mBackgroundVisible = true;
    bool mForegroundVisible = false;
    Rectangle mForegroundRect;
    Rectangle mProgressRect;
    std::vector<float> mThresholds;
    float mValue = 0.0f;
    bool mInvert = false;
    bool mFlip = false;
    bool mOwnsSprites = false;
};

} // namespace qor::gui
