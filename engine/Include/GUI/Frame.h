#pragma once

#include "GUI/CompositeWidget.h"
#include "LayeredContainer.h"
#include "ReceiverLayeredContainer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qor {
class Sprite;
}

namespace qor::gui {

class ScrollBar;

// A panel: a graphic object holding child objects in numbered layers, in its
// own local space (origin at the frame's position). Draws an optional
// background and an eight-piece decoration, crops its children to its
// rectangle, can be dragged, scrolls its children with up to two scroll
// bars, hands pointer and key input on to its children in local
// coordinates, and saves and loads itself with its children. Owns its
// children, pieces and bars. The element is "frame".
//
// Children taken out with the "Later" operations are deleted at the end of
// the next update (each once), so code running in a child's update or event
// handler may remove it.
class Frame : public CompositeWidget, public LayeredContainer<GraphicObject>, public ReceiverLayeredContainer {
    QOR_TYPE_ID(Frame)
public:
    enum Piece { NW = 0, NE, SE, SW, N, S, W, E, PIECE_COUNT };
    using ObjectList = std::vector<GraphicObject*>;

    Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    ~Frame() override;

    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return "frame"; }
    void update(float seconds) override;
    void collectPrefetchTextures(std::vector<Texture*>& textures) const override;
    void acquireResources() override;
    void releaseResources() override;
    void subscribeInput() override;
    void unsubscribeInput() override;
    TypeId getTypeId() const override { return sTypeId; }
    void render(float x, float y) override;
    void render() override { render(0.0f, 0.0f); }
    bool pick(float x, float y, std::int32_t method) override;
    void setScene(Scene* scene) override;
    bool onMouseMove(const MouseMoveEvent* event) override;
    bool onMouseButtonPress(const MouseButtonPressEvent* event) override;
    bool onMouseButtonRelease(const MouseButtonReleaseEvent* event) override;
    bool onMouseButtonDrag(const MouseButtonDragEvent* event) override;
    bool onKeyPress(const KeyPressEvent* event) override;
    bool onMouseWheel(const MouseWheelEvent* event) override;
    // Keeps the pointer's place, so a scroll can find what it brought under it.
    void updateHover(float x, float y) override;
    void fireMouseLeave(float x, float y) override;
    void onListenerAdded(TypeId type) override;
    void onListenerRemoved(TypeId type) override;
    void refreshText() override { refreshChildTexts(); }
    // Depth first, children in insertion order; exact id.
    GraphicObject* findChildById(const char* id) override;
    bool holdsChildren() const override { return true; }
    // A plain frame that hit-tests its content only offers its children.
    bool collectContentAt(ObjectList& list, float x, float y, std::int32_t method, std::int32_t picking,
                          std::int32_t visibility) override;

    // The container's operations keep each child's links (scene, parent,
    // layer, input router), the receiver index, the scroll range and the
    // layout in step. None deletes a child.
    void add(GraphicObject* child, std::uint32_t layer) override;
    void remove(GraphicObject* child) override;
    GraphicObject* removeById(const char* id) override;
    std::unique_ptr<Layer<GraphicObject>> removeLayer(std::uint32_t layer) override;
    // The layer is emptied (its objects lose their input router), not deleted.
    void clearLayer(std::uint32_t layer) override;
    GraphicObject* asGraphicObject() override { return this; }
    using GraphicObject::getLayer;
    using LayeredContainer<GraphicObject>::getLayer;
    using LayeredContainer<GraphicObject>::contains;

    virtual void setDecorated(bool decorated) { mDecorated = decorated; }
    virtual bool isDecorated() const { return mDecorated; }
    virtual void setCropContent(bool crop) { mCropContent = crop; }
    virtual bool isCropContent() const { return mCropContent; }
    virtual void refreshChildTexts();
    virtual void removeLayerLater(std::uint32_t layer);
    virtual void removeChildByIdLater(const char* id);
    virtual void removeChildLater(GraphicObject* child);
    virtual Sprite* getBackgroundSprite() const { return mBackground; }
    virtual void setBackgroundSprite(const char* name);
    // Takes ownership of the sprite (null: no background).
    virtual void adoptBackgroundSprite(Sprite* sprite);
    virtual bool dispatchToChildren(const Event& event);
    // Axis 0 is x, 1 is y; the fraction runs from 0 (origin) to 1 (far end).
    virtual void scrollTo(std::uint32_t axis, float fraction);
    // Takes ownership of both (either may be null).
    virtual void setScrollBars(ScrollBar* verticalBar, ScrollBar* horizontalBar);
    virtual void setScrollPolicy(std::uint32_t policy) { mScrollPolicy = policy; }
    virtual void fitToContent();
    virtual void updateScrollRange();
    virtual void updateLayout();
    // An anchor in units of the frame's rectangle, as an offset from its
    // position.
    virtual Vector2 toLocal(const Vector2& anchor) const;
    // The overlap of two rectangles; all zero when they do not overlap.
    virtual Rect intersectRects(const Rect& a, const Rect& b) const;

    void buildDecoration();
    // The frame's part of a search for every object under a point (in the
    // frame's parent space): picking 0 none, 1 first, 2 all; visibility 0
    // visible only, 1 invisible only, 2 any. True when something was added.
    bool collectObjectsAt(ObjectList& list, float x, float y, std::int32_t method, std::int32_t picking,
                          std::int32_t visibility);

    std::uint32_t getScrollPolicy() const { return mScrollPolicy; }
    bool isHitTestContentOnly() const { return mHitTestContentOnly; }
    void setHitTestContentOnly(bool on) { mHitTestContentOnly = on; }
    bool isDraggable() const { return mDraggable; }
    void setDraggable(bool draggable) { mDraggable = draggable; }
    bool isDragging() const { return mDragging; }
    bool isFullDecoration() const { return mFullDecoration; }
    Vector2 getScrollOffset() const { return mScrollOffset; }
    Vector2 getScrollRange() const { return mScrollRange; }
    Vector2 getContentOrigin() const { return mContentOrigin; }
    Vector2 getContentSize() const { return mContentSize; }
    ScrollBar* getVerticalBar() const { return mVerticalBar; }
    ScrollBar* getHorizontalBar() const { return mHorizontalBar; }
    Sprite* getPieceSprite(Piece piece) const { return mPieces[piece]; }
    Vector2 getPiecePosition(Piece piece) const { return mPiecePositions[piece]; }
    const ObjectList& getPendingDeletions() const { return mPendingDeletions; }
    void setBorderSizes(float north, float south, float east, float west);

    // Registers "frame" with the scene-object factory.
    static void registerSceneObjectType();

    // Element names a frame refuses as children: scene-level objects.
    static bool mayHoldElement(const char* name);

protected:
    void linkChild(GraphicObject* child, std::uint32_t layer);
    void unlinkChild(GraphicObject* child);
    void queueDeletion(GraphicObject* child);
    void deletePending();
    void deletePieces();
    // The background, the scroll corner, the bars and the decoration pieces
    // that exist.
    std::vector<GraphicObject*> ownedPieces() const;
    bool horizontalBarShown() const { return mHorizontalBar != nullptr && (mScrollPolicy == 1 || mScrollPolicy == 3); }
    bool verticalBarShown() const { return mVerticalBar != nullptr && (mScrollPolicy == 2 || mScrollPolicy == 3); }
    Vector2 toLocalPoint(float x, float y) const;
    void dragTo(const Vector2& pointer);
    bool wantsKeyType(TypeId type) const;
    void syncKeySubscriptions();
    template <class PointerEvent>
    bool forwardPointer(const PointerEvent& event);
    bool dispatchToLayers(const Event& event);
    // Content scrolled under a still pointer: the children hear a move to
    // where it rests, so hovers follow the content.
    void rehoverChildren();
    // The background, decoration and shown bars take the frame's colour and
    // render properties; the children take the render properties only (they
    // are tinted while drawn). The layout places everything.
    void collectPieces(Shared property, std::vector<GraphicObject*>& out) const override;
    void onSharedChanged(Shared property) override;
    void rescaleChildren();
    void renderDecoration(float x, float y);
    void loadChildren(TiXmlElement* children);

    ObjectList mPendingDeletions;
    bool mLoadingChildren = false; // loadChildren takes the scroll range at its end
    bool mDecorated = false;
    bool mFullDecoration = false;
    bool mCropContent = true;
    Vector2 mContentOrigin;
    Vector2 mContentSize;
    Vector2 mScrollOffset;
    Vector2 mScrollRange;
    bool mDraggable = false;
    bool mDragging = false;
    Vector2 mDragAnchor;
    Vector2 mPointer; // the last pointer position heard, in the parent's space
    bool mResizable = false;
    bool mHitTestContentOnly = false;
    std::uint32_t mScrollPolicy = 0;
    std::string mBackgroundName;
    std::string mPieceNames[PIECE_COUNT];
    Sprite* mBackground = nullptr;            // owned
    Sprite* mPieces[PIECE_COUNT] = {};        // owned
    ScrollBar* mVerticalBar = nullptr;        // owned
    ScrollBar* mHorizontalBar = nullptr;      // owned
    std::string mScrollCornerName;
    Sprite* mScrollCorner = nullptr;          // owned
    Vector2 mScrollCornerHotspot{1.0f, 1.0f};
    float mVerticalBarRotation = 1.5707964f;
    Vector2 mVerticalBarHotspot{0.0f, 0.0f};
    bool mAdjustSize = false;
    float mBorderN = 0.0f;
    float mBorderS = 0.0f;
    float mBorderE = 0.0f;
    float mBorderW = 0.0f;
    Vector2 mPieceAnchors[PIECE_COUNT];
    float mPieceTurns[PIECE_COUNT];
    Vector2 mPieceHotspots[PIECE_COUNT];
    Vector2 mPieceNaturalSizes[PIECE_COUNT];
    Vector2 mPiecePositions[PIECE_COUNT];
    Vector2 mBackgroundNaturalSize;
    float mSideStretch[PIECE_COUNT] = {1, 1, 1, 1, 1, 1, 1, 1};
    Vector2 mBackgroundTextureOffset;
    float mHorizontalSideTextureOffset = 0.0f;
    float mTurnedSideTextureOffset = 0.0f;
    Vector2 mPreviousScale;
};

} // namespace qor::gui
