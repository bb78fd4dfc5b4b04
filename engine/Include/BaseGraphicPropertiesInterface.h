#pragma once

#include "Vector2.h"

class TiXmlElement;

namespace qor {

// While one lives, the objects loaded on its thread read saved records
// (what `save` wrote, read over the object the data made or over an older
// record), not data definitions: what `save` leaves out at its default is
// that default. Held by the readers of saved games around their objects.
class SavedRecordRead {
public:
    SavedRecordRead();
    ~SavedRecordRead();
    SavedRecordRead(const SavedRecordRead&) = delete;
    SavedRecordRead& operator=(const SavedRecordRead&) = delete;
    static bool active();
};

// Position, rotation, size, scale, hotspot, flips and visibility, with one
// change hook per property. Every setter funnels into one virtual primary
// setter per property, which stores the value and then runs the hook, so a
// subclass overriding a primary setter sees every change.
class BaseGraphicPropertiesInterface {
public:
    virtual void onPositionChanged() {}
    virtual void onHotspotChanged() {}
    virtual void onSizeChanged() {}
    virtual void onScaleChanged() {}
    virtual void onRotationChanged() {}
    virtual void onFlipHorizontalChanged() {}
    virtual void onFlipVerticalChanged() {}
    virtual void onVisibleChanged() {}

    virtual ~BaseGraphicPropertiesInterface() = default;

    virtual void setPosition(const Vector2& position) { setPosition(position.x, position.y); }
    virtual void setPosition(float x, float y);
    virtual void setX(float x) { setPosition(x, mPosition.y); }
    virtual void setY(float y) { setPosition(mPosition.x, y); }
    virtual void move(const Vector2& delta) { move(delta.x, delta.y); }
    virtual void move(float dx, float dy) { setPosition(mPosition.x + dx, mPosition.y + dy); }
    virtual void setHotspot(const Vector2& hotspot) { setHotspot(hotspot.x, hotspot.y); }
    virtual void setHotspot(float x, float y);
    virtual void setRotation(float radians);
    virtual void setSize(const Vector2& size) { setSize(size.x, size.y); }
    virtual void setSize(float width, float height);
    virtual void setWidth(float width) { setSize(width, mSize.y); }
    virtual void setHeight(float height) { setSize(mSize.x, height); }
    virtual void setScale(const Vector2& scale) { setScale(scale.x, scale.y); }
    virtual void setScale(float x, float y);
    virtual void setScaleX(float x) { setScale(x, mScale.y); }
    virtual void setScaleY(float y) { setScale(mScale.x, y); }
    virtual void setFlipHorizontal(bool flipped);
    virtual void setFlipVertical(bool flipped);
    virtual void flipHorizontal() { setFlipHorizontal(!mFlipHorizontal); }
    virtual void flipVertical() { setFlipVertical(!mFlipVertical); }
    virtual void flip(bool horizontal, bool vertical);
    virtual void setVisible(bool visible);

    virtual Vector2 getPosition() const { return mPosition; }
    virtual float getX() const { return mPosition.x; }
    virtual float getY() const { return mPosition.y; }
    virtual Vector2 getHotspot() const { return mHotspot; }
    virtual float getHotspotX() const { return mHotspot.x; }
    virtual float getHotspotY() const { return mHotspot.y; }
    virtual float getRotation() const { return mRotation; }
    virtual Vector2 getSize() const { return mSize; }
    virtual float getWidth() const { return mSize.x; }
    virtual float getHeight() const { return mSize.y; }
    virtual Vector2 getScale() const { return mScale; }
    virtual float getScaleX() const { return mScale.x; }
    virtual float getScaleY() const { return mScale.y; }
    virtual bool isFlippedHorizontally() const { return mFlipHorizontal; }
    virtual bool isFlippedVertically() const { return mFlipVertical; }
    virtual bool isVisible() const { return mVisible; }

    // Reads "position", "rotation", "size", "scale", "hotspot" (stored
    // without hooks), "flip-h"/"flip-v" (true inverts the flag through its
    // setter) and "visible" (absent means visible); any other field left
    // out stays as it is. Under a `SavedRecordRead` it reads a saved record:
    // the flips become what it says, absent unflipped, and an absent
    // rotation, scale or hotspot is 0, 1 or 0.5, 0.5.
    virtual void load(TiXmlElement* element);
    // Names the element "base-graphic-properties"; "position" and "size"
    // always, the rest only when not at their defaults.
    virtual void save(TiXmlElement* element);

protected:
    bool mFlipHorizontal = false;
    bool mFlipVertical = false;
    bool mVisible = true;
    float mRotation = 0.0f; // radians, clockwise on screen
    Vector2 mPosition{0.0f, 0.0f};
    Vector2 mHotspot{0.5f, 0.5f}; // a fraction of the scaled size
    Vector2 mSize{0.0f, 0.0f};
    Vector2 mScale{1.0f, 1.0f};
};

} // namespace qor
