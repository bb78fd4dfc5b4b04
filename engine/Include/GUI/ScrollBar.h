#pragma once

#include "GUI/CompositeWidget.h"

#include <array>
#include <cstdint>
#include <string>

namespace qor {
class Sprite;
}

namespace qor::gui {

class Button;
class Frame;

// The scroll bar of a frame: a track sprite, a handle button and two arrow
// buttons laid out along the bar's width. Its value runs from 0 to 1; the
// arrows step it (and repeat while held), the handle drags it, and each
// change made by the pointer is told to the owning frame as scrollTo. Lives
// in the frame's local space. A vertical bar (orientation 1) is the same bar
// turned by a quarter turn: its width runs down the frame's right edge and
// its drags follow the pointer's y.
class ScrollBar : public CompositeWidget {
    QOR_TYPE_ID(ScrollBar)
public:
    enum Orientation : std::uint32_t { HORIZONTAL = 0, VERTICAL = 1 };

    ScrollBar(Frame* frame, std::uint32_t orientation);
    ScrollBar(const ScrollBar&) = delete;
    ScrollBar& operator=(const ScrollBar&) = delete;
    ~ScrollBar() override;

    // The base sections, the sprite names and frame numbers; then the
    // pieces are built.
    void load(TiXmlElement* element) override;
    // The same definition with the look another bar has read from it, so a
    // bad value in it is reported once for both bars of a frame.
    void loadLike(TiXmlElement* element, const ScrollBar& twin);
    // Only the look (sprite names and frame numbers): the element keeps its
    // name, the value is not saved.
    void save(TiXmlElement* element) override;
    void update(float seconds) override;
    void collectPrefetchTextures(std::vector<Texture*>& textures) const override;
    void acquireResources() override;
    void releaseResources() override;
    TypeId getTypeId() const override { return sTypeId; }
    using GraphicObject::render;
    void render(float x, float y) override;
    bool pick(float x, float y, std::int32_t method) override;
    void setScene(Scene* scene) override;
    void setParent(LayeredContainer<GraphicObject>* parent) override;
    bool onMouseMove(const MouseMoveEvent* event) override;
    bool onMouseButtonPress(const MouseButtonPressEvent* event) override;
    bool onMouseButtonRelease(const MouseButtonReleaseEvent* event) override;

    // Stored as given (no clamping) and laid out; the frame is not told.
    virtual void setValue(float value);
    virtual float getValue() const { return mValue; }
    virtual void setHandleSize(float fraction);
    virtual void setBackgroundSpriteName(const char* name);
    virtual void setHandleSpriteName(const char* name);
    virtual void setArrowSpriteName(const char* name);
    virtual void setHandleFrames(std::uint32_t normal, std::uint32_t hover, std::uint32_t press, std::uint32_t disabled);
    virtual void setArrowFrames(std::uint32_t normal, std::uint32_t hover, std::uint32_t press, std::uint32_t disabled);
    virtual void setSecondArrowHotspot(float x, float y) { mSecondArrowHotspot = Vector2(x, y); }
    virtual void setFirstArrowHotspot(float x, float y) { mFirstArrowHotspot = Vector2(x, y); }
    virtual void setHandleHotspot(float x, float y) { mHandleHotspot = Vector2(x, y); }
    virtual void setBackgroundHotspot(float x, float y) { mBackgroundHotspot = Vector2(x, y); }
    virtual void setFirstArrowAnchor(float x, float y) { mFirstArrowAnchor = Vector2(x, y); }
    virtual void setSecondArrowAnchor(float x, float y) { mSecondArrowAnchor = Vector2(x, y); }
    virtual void updateLayout();
    // An anchor in units of the bar's rectangle, as a point of the frame.
    virtual Vector2 toParent(const Vector2& anchor) const;
    virtual void rescalePiece(GraphicObject* piece, const Vector2& ratio);

    // Moves the value by that many steps, clamped, as an arrow press does
    // (wheel and arrow keys over the frame).
    void stepValue(float steps);

    // Builds the track and the three buttons from the names.
    void buildPieces();

    std::uint32_t getOrientation() const { return mOrientation; }
    float getStep() const { return mStep; }
    float getRepeatInterval() const { return mRepeatInterval; }
    Frame* getOwningFrame() const { return mFrame; }
    Sprite* getBackground() const { return mBackground; }
    Button* getHandle() const { return mHandle; }
    Button* getFirstArrow() const { return mFirstArrow; }
    Button* getSecondArrow() const { return mSecondArrow; }
    bool isDraggingHandle() const { return mHandleDragging; }

protected:
    // The track, the handle and the two arrows (null before they are built).
    std::array<GraphicObject*, 4> pieces() const;
    void deletePieces();
    // Every piece takes the bar's colour and render properties; the layout
    // places them.
    void collectPieces(Shared property, std::vector<GraphicObject*>& out) const override;
    void onSharedChanged(Shared property) override;
    void stepBy(float delta);
    void tellFrame();
    // The bar's length along which the pieces are laid out.
    float freeTrack() const;

    std::uint32_t mOrientation;
    float mValue = 0.0f;
    float mStep = 0.1f;
    float mRepeatInterval = 0.1f;
    float mRepeatTimer = 0.0f;
    bool mHandleDragging = false;
    bool mFirstArrowHeld = false;
    bool mSecondArrowHeld = false;
    Vector2 mDragAnchor;
    Frame* mFrame = nullptr;
    std::string mBackgroundName;
    std::string mHandleName;
    std::string mArrowName;
    Sprite* mBackground = nullptr;   // owned
    Button* mHandle = nullptr;       // owned
    Button* mFirstArrow = nullptr;   // owned
    Button* mSecondArrow = nullptr;  // owned
    std::uint32_t mHandleFrames[4] = {0, 1, 2, 3};
    std::uint32_t mArrowFrames[4] = {0, 1, 2, 3};
    Vector2 mHandleHotspot{0.0f, 1.0f};
    Vector2 mBackgroundHotspot{0.0f, 1.0f};
    Vector2 mFirstArrowHotspot{0.0f, 1.0f};
    Vector2 mSecondArrowHotspot{0.0f, 0.0f};
    Vector2 mFirstArrowAnchor{0.0f, 1.0f};
    Vector2 mSecondArrowAnchor{1.0f, 1.0f};
    float mFirstArrowTurn = 0.0f;
    float mSecondArrowTurn = 3.14159265f;
    Vector2 mPreviousScale;
    Vector2 mPreviousPosition;
};

} // namespace qor::gui
