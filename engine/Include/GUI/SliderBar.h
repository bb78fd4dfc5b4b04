#pragma once

#include "GUI/CompositeWidget.h"

#include <cstdint>

namespace qor {
class Sprite;
}

namespace qor::gui {

class Button;

// A slider: a track sprite and a knob sprite over a straight segment between
// two points of the bar's rectangle. The value runs from 0 at the first
// point to 1 at the second; a press on the track jumps to the point under
// the pointer and a drag follows it, each sending a SliderEvent on the bar's
// own router. Two optional buttons step the value without an event. The
// element is "slider-bar".
//
// The step buttons are not owned: the bar listens to them until it is
// destroyed or given other buttons, and forgets a button destroyed first.
class SliderBar : public CompositeWidget {
    QOR_TYPE_ID(SliderBar)
public:
    SliderBar();
    SliderBar(const SliderBar&) = delete;
    SliderBar& operator=(const SliderBar&) = delete;
    ~SliderBar() override;

    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return "slider-bar"; }
    void collectPrefetchTextures(std::vector<Texture*>& textures) const override;
    void acquireResources() override;
    void releaseResources() override;
    void subscribeInput() override;
    void unsubscribeInput() override;
    TypeId getTypeId() const override { return sTypeId; }
    using GraphicObject::render;
    void render(float x, float y) override;
    bool onMouseMove(const MouseMoveEvent* event) override;
    bool onMouseButtonPress(const MouseButtonPressEvent* event) override;
    bool onMouseButtonRelease(const MouseButtonReleaseEvent* event) override;
    void fireMouseLeave(float x, float y) override;
    // The bar subscribes all pointer events itself.
    void onListenerAdded(TypeId) override {}
    void onListenerRemoved(TypeId) override {}
    void onEventHandledElsewhere(const Event& event) override;
    void onRouterDestroyed(EventRouter* router) override;

    // Track and knob from the sprite definitions; replaces sprites the bar
    // owned. The knob's frames follow its cell count (hover 1, press 2).
    virtual void setSprites(const char* trackName, const char* knobName);
    virtual void setKnobSize(float width, float height);
    virtual Vector2 getKnobSize() const;
    // A horizontal segment through the middle of the bar.
    virtual void resetPoints();
    virtual void setPoints(float x1, float y1, float x2, float y2);
    virtual void setFirstPoint(float x, float y);
    virtual void setSecondPoint(float x, float y);
    virtual void getPoints(Vector2* first, Vector2* second) const;
    virtual Vector2 getFirstPoint() const { return mFirstPoint; }
    virtual Vector2 getSecondPoint() const { return mSecondPoint; }
    // Clamped to [0, 1] (not a number gives 0); sends no event.
    virtual void setValue(float value);
    virtual float getValue() const { return mValue; }
    virtual void setIncreaseButton(Button* button);
    virtual void setDecreaseButton(Button* button);

    void setStep(float step) { mStep = step; }
    float getStep() const { return mStep; }
    bool isDragging() const { return mDragging; }
    Sprite* getTrack() const { return mTrack; }
    Sprite* getKnob() const { return mKnob; }
    Button* getIncreaseButton() const { return mIncreaseButton; }
    Button* getDecreaseButton() const { return mDecreaseButton; }
    std::uint32_t getKnobFrame(std::int32_t state) const { return mKnobFrames[state < 0 || state > 2 ? 0 : state]; }
    Vector2 getMirroredFirstPoint() const { return mMirroredFirst; }
    Vector2 getMirroredSecondPoint() const { return mMirroredSecond; }
    Vector2 getPlacedFirstPoint() const { return mPlacedFirst; }
    Vector2 getPlacedSecondPoint() const { return mPlacedSecond; }
    Vector2 getDirection() const { return mDirection; }
    float getLength() const { return mLength; }

    void updateSegment();
    void updateKnob();
    void sendValueEvent();
    // The value under a point of the parent's space (projected onto the
    // segment); a segment of length 0 keeps the value.
    void setValueFromPoint(float x, float y);

    // Registers "slider-bar" with the scene-object factory (skipped, logged,
    // without known "sprite-id" and "slider-sprite") and the slider event
    // with the event factory.
    static void registerSceneObjectType();

protected:
    enum KnobState : std::int32_t { KNOB_NORMAL = 0, KNOB_HOVER = 1, KNOB_PRESS = 2 };

    void deleteSprites();
    void showKnobFrame(std::int32_t state);
    bool knobHit(float x, float y) const;
    void listenTo(Button* button);
    void stopListening(Button* button);
    // Track and knob take the shared placement; the track alone the bar's
    // hotspot and size (the knob is placed along the segment).
    void collectPieces(Shared property, std::vector<GraphicObject*>& pieces) const override;
    void onSharedChanged(Shared property) override;
    static bool onStepClick(EventReceiver* receiver, const Event* event);

    Sprite* mTrack = nullptr;
    Sprite* mKnob = nullptr;
    bool mOwnsSprites = false;
    Vector2 mFirstPoint;
    Vector2 mSecondPoint;
    Vector2 mMirroredFirst;
    Vector2 mMirroredSecond;
    Vector2 mPlacedFirst;
    Vector2 mPlacedSecond;
    Vector2 mDirection;
    float mLength = 0.0f;
    float mValue = 0.5f;
    float mStep = 0.1f;
    bool mDragging = false;
    Button* mIncreaseButton = nullptr;
    Button* mDecreaseButton = nullptr;
    // The buttons' routers, taken while they live, to recognise their end.
    EventRouter* mIncreaseRouter = nullptr;
    EventRouter* mDecreaseRouter = nullptr;
    std::uint32_t mKnobFrames[3] = {0, 0, 0};
};

} // namespace qor::gui
