/*
 * Holds child objects in layers and draws them with a background, an optional border and scroll
 * bars, cropped to its rectangle if asked. Children sit in two containers at once, one for drawing
 * and one for input, and adding or removing has to keep both in step. updateLayout turns position,
 * size, hotspot and scale into the placement of the pieces, and render reads the result. load
 * fills in names and settings, then buildDecoration makes the sprites and loadChildren the
 * children. Children removed through the "Later" methods are deleted at the end of update.
 */
#include "GUI/Frame.h"

#include "../ScopedPlatform.h"
#include "GUI/ScrollBar.h"
#include "LogManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SceneObjectFactory.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qor::gui {
namespace {

constexpr float kPi = 3.14159265f;

// Indexed by Frame::Piece, like the anchors, turns and hotspots in the constructor: the order of
// one cannot change without the others.
constexpr const char* kPieceNameElements[Frame::PIECE_COUNT] = {
    "corner-sprite-NW", "corner-sprite-NE", "corner-sprite-SE", "corner-sprite-SW",
    "side-sprite-N",    "side-sprite-S",    "side-sprite-W",    "side-sprite-E"};
constexpr const char* kPieceHotspotElements[Frame::PIECE_COUNT] = {
    "corner-nw-hotspot", "corner-ne-hotspot", "corner-se-hotspot", "corner-sw-hotspot",
    "side-n-hotspot",    "side-s-hotspot",    "side-w-hotspot",    "side-e-hotspot"};
// The orders in which save writes them.
constexpr Frame::Piece kSavedNameOrder[] = {Frame::N,  Frame::S,  Frame::W,  Frame::E,
                                            Frame::NW, Frame::NE, Frame::SW, Frame::SE};
constexpr Frame::Piece kSavedHotspotOrder[] = {Frame::SW, Frame::SE, Frame::NW, Frame::NE,
                                               Frame::S,  Frame::E,  Frame::N,  Frame::W};

// A piece that could not be made has natural size 0, so its stretch becomes 0 instead of infinity.
float ratioOf(float numerator, float denominator)
{
    return denominator != 0.0f ? numerator / denominator : 0.0f;
}

// Null is a normal result, for an empty name or when there is no manager, and the callers check
// for it.
Sprite* createPiece(const std::string& name)
{
    SpriteDefinitionManager* sprites = SpriteDefinitionManager::instance();
    return name.empty() || sprites == nullptr ? nullptr : sprites->createSprite(name.c_str());
}

} // namespace

// ---- life ------------------------------------------------------------------------

Frame::Frame()
    : mPieceAnchors{{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f},
                    {0.5f, 0.0f}, {0.5f, 1.0f}, {0.0f, 0.5f}, {1.0f, 0.5f}}
    , mPieceTurns{0.0f, kPi / 2.0f, kPi, -kPi / 2.0f, 0.0f, kPi, -kPi / 2.0f, kPi / 2.0f}
    , mPieceHotspots{{1.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f},
                     {0.5f, 1.0f}, {0.5f, 0.0f}, {1.0f, 0.5f}, {0.0f, 0.5f}}
    , mPreviousScale(mScale)
{
    setHearsHandled(true);
}

Frame::~Frame()
{
    // Children unsubscribe from this router as they go; this frame no longer
    // follows them on its own input router.
    if (mInputRouter != nullptr)
        unsubscribeInput();
    mInputRouter = nullptr;
    deletePieces();
    delete mVerticalBar;
    delete mHorizontalBar;
    mVerticalBar = mHorizontalBar = nullptr;
    // The lists are emptied before the children go, so a child that reaches back into the frame
    // while it is destroyed finds nothing to walk. The "Later" methods remove a child before
    // queuing it and linkChild unqueues it, so a child is not in both lists and is deleted once.
    const ObjectList children = mObjects;
    mObjects.clear();
    mLayers.clear();
    for (GraphicObject* child : children)
        delete child;
    for (GraphicObject* child : mPendingDeletions)
        delete child;
    mPendingDeletions.clear();
}

// The scroll bars are not included; the destructor deletes them itself.
void Frame::deletePieces()
{
    delete mBackground;
    mBackground = nullptr;
    for (Sprite*& piece : mPieces) {
        delete piece;
        piece = nullptr;
    }
    delete mScrollCorner;
    mScrollCorner = nullptr;
}

void Frame::registerSceneObjectType()
{
    if (SceneObjectFactory* factory = SceneObjectFactory::instance())
        factory->registerCreator("frame", []() -> BasicObject* { return new Frame(); });
}

bool Frame::mayHoldElement(const char* name)
{
    // Cameras and viewports belong to scenes.
    return name != nullptr && std::strcmp(name, "camera") != 0 && std::strcmp(name, "viewport") != 0;
}

void Frame::setBorderSizes(float north, float south, float east, float west)
{
    mBorderN = north;
    mBorderS = south;
    mBorderE = east;
    mBorderW = west;
}

// ---- children --------------------------------------------------------------------

void Frame::linkChild(GraphicObject* child, std::uint32_t layer)
{
    // The child must already be in the layered container, because the scroll range is taken from
    // the children held; add stores it first for that reason.
    child->setScene(mScene);
    child->setParent(this);
    child->setLayer(layer);
    // A list being loaded takes the range once, at its end.
    if (!mLoadingChildren) {
        updateScrollRange();
        updateLayout();
    }
    child->setInputRouter(this);
    ReceiverLayeredContainer::addObject(child, static_cast<std::int32_t>(layer));
    // Held again: no longer ours to delete later.
    mPendingDeletions.erase(std::remove(mPendingDeletions.begin(), mPendingDeletions.end(), child),
                            mPendingDeletions.end());
}

void Frame::unlinkChild(GraphicObject* child)
{
    // Undoes linkChild for a child already taken out of both containers. Nothing is deleted: the
    // object now belongs to whoever asked for its removal.
    child->setScene(nullptr);
    child->setParent(nullptr);
    child->setLayer(0);
    child->setInputRouter(nullptr);
    updateScrollRange();
    updateLayout();
}

void Frame::add(GraphicObject* child, std::uint32_t layer)
{
    // A frame held by itself would call its own update and render without end.
    QOR_ASSERT_VOID(child != nullptr && child != this);
    LayeredContainer<GraphicObject>::add(child, layer);
    linkChild(child, layer);
}

void Frame::remove(GraphicObject* child)
{
    if (child == nullptr || std::find(mObjects.begin(), mObjects.end(), child) == mObjects.end())
        return;
    LayeredContainer<GraphicObject>::remove(child);
    ReceiverLayeredContainer::removeObject(child);
    unlinkChild(child);
}

GraphicObject* Frame::removeById(const char* id)
{
    GraphicObject* child = LayeredContainer<GraphicObject>::removeById(id);
    if (child == nullptr)
        return nullptr;
    ReceiverLayeredContainer::removeObject(child);
    unlinkChild(child);
    return child;
}

std::unique_ptr<Layer<GraphicObject>> Frame::removeLayer(std::uint32_t layer)
{
    std::unique_ptr<Layer<GraphicObject>> record = LayeredContainer<GraphicObject>::removeLayer(layer);
    // A layer that does not exist gives a null record, and the input side is left alone.
    if (!record)
        return record;
    for (GraphicObject* child : record->mObjects)
        child->setInputRouter(nullptr);
    // The map entry stays, so a dispatch walking the layers is never cut.
    ReceiverLayeredContainer::removeLayer(static_cast<std::int32_t>(layer));
    return record;
}

void Frame::clearLayer(std::uint32_t layer)
{
    // The routers are cleared while getLayer still lists the children, so the base clearLayer has
    // to come last.
    if (std::vector<GraphicObject*>* objects = getLayer(layer))
        for (GraphicObject* child : *objects)
            child->setInputRouter(nullptr);
    ReceiverLayeredContainer::removeLayer(static_cast<std::int32_t>(layer));
    LayeredContainer<GraphicObject>::clearLayer(layer);
}

void Frame::queueDeletion(GraphicObject* child)
{
    // A child queued twice would be deleted twice. Null is ignored, which lets
    // removeChildByIdLater pass on what removeById returns for an unknown id.
    if (child != nullptr &&
        std::find(mPendingDeletions.begin(), mPendingDeletions.end(), child) == mPendingDeletions.end())
        mPendingDeletions.push_back(child);
}

void Frame::removeChildLater(GraphicObject* child)
{
    if (child == nullptr || std::find(mObjects.begin(), mObjects.end(), child) == mObjects.end())
        return;
    // Detached at once but deleted later: a child can ask for its own removal from inside its
    // update and still return from it.
    remove(child);
    queueDeletion(child);
}

void Frame::removeChildByIdLater(const char* id)
{
    queueDeletion(removeById(id));
}

void Frame::removeLayerLater(std::uint32_t layer)
{
    std::unique_ptr<Layer<GraphicObject>> record = removeLayer(layer);
    if (record)
        for (GraphicObject* child : record->mObjects)
            queueDeletion(child);
}

void Frame::deletePending()
{
    // Deleting may queue more: take the list first.
    ObjectList doomed;
    // Children queued by these destructors land in the emptied list and wait for the next call.
    doomed.swap(mPendingDeletions);
    for (GraphicObject* child : doomed)
        delete child;
}

GraphicObject* Frame::findChildById(const char* id)
{
    if (id == nullptr)
        return nullptr;
    // Depth first: a match anywhere below the first child wins over the second child itself.
    for (GraphicObject* child : mObjects) {
        if (std::strcmp(child->getId(), id) == 0)
            return child;
        if (GraphicObject* inner = child->findChildById(id))
            return inner;
    }
    return nullptr;
}

void Frame::refreshChildTexts()
{
    // Texts re-translate, buttons and frames refresh theirs; others do nothing.
    const ObjectList children = mObjects;
    for (GraphicObject* child : children)
        child->refreshText();
}

void Frame::setScene(Scene* scene)
{
    GraphicObject::setScene(scene);
    for (GraphicObject* child : mObjects)
        child->setScene(scene);
    // The bars are not in mObjects, so they need the scene separately.
    if (mHorizontalBar != nullptr)
        mHorizontalBar->setScene(scene);
    if (mVerticalBar != nullptr)
        mVerticalBar->setScene(scene);
}

// ---- background and decoration ------------------------------------------------------

void Frame::setBackgroundSprite(const char* name)
{
    delete mBackground;
    mBackground = nullptr;
    mBackgroundName = name != nullptr ? name : "";
    mBackgroundNaturalSize = Vector2();
    if (name != nullptr) {
        mBackground = createPiece(mBackgroundName);
        if (mBackground != nullptr) {
            // The natural size is read before updateLayout scales the sprite, because the ratio to
            // the frame's size is taken from it.
            mBackgroundNaturalSize = mBackground->getSize();
            share({Shared::Color, Shared::RenderProperties}, mBackground);
        }
    }
    updateLayout();
}

void Frame::adoptBackgroundSprite(Sprite* sprite)
{
    // Adopting the sprite already held must not delete it first. Another sprite passes into the
    // frame's ownership and is deleted with its pieces, so the caller gives it up.
    if (sprite == mBackground) {
        updateLayout();
        return;
    }
    delete mBackground;
    mBackground = sprite;
    mBackgroundName = sprite != nullptr ? sprite->getSpriteId() : "";
    mBackgroundNaturalSize = sprite != nullptr ? sprite->getSize() : Vector2();
    share({Shared::Color, Shared::RenderProperties}, mBackground);
    updateLayout();
}

void Frame::buildDecoration()
{
    // Rebuilds the sprites from their names. The layout comes last, since stretches and texture
    // offsets are worked out from the natural sizes collected here.
    delete mBackground;
    mBackground = createPiece(mBackgroundName);
    mBackgroundNaturalSize = mBackground != nullptr ? mBackground->getSize() : Vector2();
    // A frame without a size takes that of its background; one with a single non-zero side, such
    // as 0 by 40, keeps its own.
    if (mBackground != nullptr && mSize.x == 0.0f && mSize.y == 0.0f)
        setSize(mBackgroundNaturalSize);

    for (Sprite*& piece : mPieces) {
        delete piece;
        piece = nullptr;
    }
    if (mDecorated) {
        for (int i = 0; i < PIECE_COUNT; ++i) {
            // Without the full set, the N side and the NW corner are turned into the other six, so
            // no other sprite is made.
            const bool needed = i == NW || i == N || mFullDecoration;
            if (!needed)
                continue;
            mPieces[i] = createPiece(mPieceNames[i]);
            if (mPieces[i] != nullptr) {
                mPieces[i]->setHotspot(mPieceHotspots[i]);
                mPieceNaturalSizes[i] = mPieces[i]->getSize();
            } else {
                mPieceNaturalSizes[i] = Vector2();
            }
        }
    }

    delete mScrollCorner;
    mScrollCorner = nullptr;
    if (mScrollPolicy != 0) {
        if (mVerticalBar != nullptr) {
            mVerticalBar->setRotation(mVerticalBarRotation);
            mVerticalBar->setHotspot(mVerticalBarHotspot);
        }
        mScrollCorner = createPiece(mScrollCornerName);
        if (mScrollCorner != nullptr)
            mScrollCorner->setHotspot(mScrollCornerHotspot);
    }
    updateScrollRange();
    updateLayout();
    // From here on, the next scale change moves the children by its ratio to the present scale.
    mPreviousScale = mScale;
}

// Gives an offset from the frame's position, where anchor 0,0 is the top left and 1,1 the bottom
// right. A size of 200 by 100 at scale 1 with the hotspot in the middle puts anchor 1,0 at
// 100,-50.
Vector2 Frame::toLocal(const Vector2& anchor) const
{
    return Vector2((anchor.x - mHotspot.x) * mSize.x * mScale.x, (anchor.y - mHotspot.y) * mSize.y * mScale.y);
}

Rect Frame::intersectRects(const Rect& a, const Rect& b) const
{
    Rect r;
    // The comparisons are strict, so rectangles that merely share an edge do not overlap, and the
    // default Rect is returned.
    if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom) {
        r.left = std::max(a.left, b.left);
        r.top = std::max(a.top, b.top);
        r.right = std::min(a.right, b.right);
        r.bottom = std::min(a.bottom, b.bottom);
        r.valid = true;
    }
    return r;
}

void Frame::updateLayout()
{
    // The top left corner and the size after scaling: position 100, size 50, hotspot 0.5 and scale
    // 2 give an origin of 50 and a width of 100. render crops to this rectangle.
    mContentOrigin = Vector2(mPosition.x - mSize.x * mHotspot.x * mScale.x, mPosition.y - mSize.y * mHotspot.y * mScale.y);
    mContentSize = Vector2(mSize.x * mScale.x, mSize.y * mScale.y);
    if (mBackground != nullptr) {
        mBackground->setHotspot(mHotspot);
        mBackground->setPosition(mPosition);
        // The sprite is scaled up from its natural size, while render gives it a texture rectangle
        // of the frame's size centred on the picture. A 64 wide sprite in a 256 wide frame at
        // scale 1 gets scale 4 and offset 32 - 128 = -96, so the rectangle runs from -96 to 160
        // around the picture's centre at 32.
        mBackground->setScale(mScale.x * ratioOf(mSize.x, mBackgroundNaturalSize.x),
                              mScale.y * ratioOf(mSize.y, mBackgroundNaturalSize.y));
        mBackgroundTextureOffset = Vector2(mBackgroundNaturalSize.x / 2.0f - mSize.x / 2.0f,
                                           mBackgroundNaturalSize.y / 2.0f - mSize.y / 2.0f);
    }
    if (mDecorated) {
        for (int i = 0; i < PIECE_COUNT; ++i)
            mPiecePositions[i] = toLocal(mPieceAnchors[i]);
        // A side is stretched along its own length. With the two-sprite border no size is taken
        // for S, E and W, so renderDecoration works from N there.
        mSideStretch[N] = mScale.x * ratioOf(mSize.x, mPieceNaturalSizes[N].x);
        mSideStretch[S] = mScale.x * ratioOf(mSize.x, mPieceNaturalSizes[S].x);
        mSideStretch[E] = mScale.y * ratioOf(mSize.y, mPieceNaturalSizes[E].y);
        mSideStretch[W] = mScale.y * ratioOf(mSize.y, mPieceNaturalSizes[W].y);
        mHorizontalSideTextureOffset = mPieceNaturalSizes[N].x / 2.0f - mSize.x / 2.0f;
        // The turned side runs along the height, so its texture is centred on mSize.y.
        mTurnedSideTextureOffset = mPieceNaturalSizes[N].x / 2.0f - mSize.y / 2.0f;
    }
    if (mScrollPolicy != 0) {
        // Under policy 3 both bars give up the bar's height for the corner where they meet: a 300
        // by 200 frame with a 16 high bar gets lengths 284 and 184. The vertical bar is turned in
        // buildDecoration, so its length is set as a width too.
        const float barHeight = mHorizontalBar != nullptr ? mHorizontalBar->getHeight() : 0.0f;
        const float corner = mScrollPolicy == 3 ? barHeight : 0.0f;
        if (horizontalBarShown()) {
            mHorizontalBar->setWidth(mSize.x - corner);
            mHorizontalBar->setPosition(toLocal(Vector2(0.0f, 1.0f)));
            mHorizontalBar->setScale(mScale);
        }
        if (verticalBarShown()) {
            mVerticalBar->setWidth(mSize.y - corner);
            mVerticalBar->setPosition(toLocal(Vector2(1.0f, 0.0f)));
            mVerticalBar->setScale(mScale);
        }
        if (mScrollCorner != nullptr && mScrollPolicy == 3) {
            mScrollCorner->setScale(mScale);
            mScrollCorner->setPosition(toLocal(Vector2(1.0f, 1.0f)));
        }
    }
}

// ---- change hooks ------------------------------------------------------------------

void Frame::collectPieces(Shared property, std::vector<GraphicObject*>& out) const
{
    // Position, size and scale are not copied to the pieces, which get a placement of their own
    // from updateLayout. Children receive the render properties but not the colour, since render
    // tints them instead. Null pieces may be listed because share skips them.
    if (property != Shared::Color && property != Shared::RenderProperties)
        return;
    out.push_back(mBackground);
    out.insert(out.end(), std::begin(mPieces), std::end(mPieces));
    if (property == Shared::RenderProperties)
        out.insert(out.end(), mObjects.begin(), mObjects.end());
    if (mScrollPolicy != 0) {
        out.push_back(mHorizontalBar);
        out.push_back(mVerticalBar);
        if (mScrollPolicy == 3)
            out.push_back(mScrollCorner);
    }
}

void Frame::onSharedChanged(Shared property)
{
    switch (property) {
    case Shared::Position:
    case Shared::Hotspot:
    case Shared::Size:
    case Shared::Rotation:
        updateLayout();
        break;
    case Shared::Scale:
        // rescaleChildren ends with updateLayout, so the scale needs no separate call.
        rescaleChildren();
        break;
    default:
        break;
    }
}

void Frame::rescaleChildren()
{
    // Children carry scaled units and follow the frame. An axis at scale 0
    // has no ratio: it keeps the last usable scale as its reference, so no
    // child ever gets an infinite or undefined scale.
    const bool xUsable = mScale.x != 0.0f && mPreviousScale.x != 0.0f;
    const bool yUsable = mScale.y != 0.0f && mPreviousScale.y != 0.0f;
    // The ratio is old over new and is divided by below: going from 1 to 2 gives 0.5, so a child
    // at 10 with scale 1 moves to 20 with scale 2. Going through 2, 0 and 1, the reference is
    // still 2 at the end and the children come out at half.
    const Vector2 ratio(xUsable ? mPreviousScale.x / mScale.x : 1.0f, yUsable ? mPreviousScale.y / mScale.y : 1.0f);
    if (ratio.x != 1.0f || ratio.y != 1.0f) {
        for (GraphicObject* child : ObjectList(mObjects)) {
            const Vector2 s = child->getScale();
            child->setScale(s.x / ratio.x, s.y / ratio.y);
            const Vector2 p = child->getPosition();
            child->setPosition(p.x / ratio.x, p.y / ratio.y);
        }
    }
    updateScrollRange();
    updateLayout();
    if (mScale.x != 0.0f)
        mPreviousScale.x = mScale.x;
    if (mScale.y != 0.0f)
        mPreviousScale.y = mScale.y;
}

// ---- update and drawing --------------------------------------------------------------

void Frame::update(float seconds)
{
    // Returning here also skips deletePending, so queued children wait while the frame is
    // disabled.
    if (!mEnabled)
        return;
    // A snapshot: children may add or remove children (themselves too).
    ObjectList snapshot;
    snapshot.reserve(mObjects.size());
    for (const auto& layer : mLayers)
        snapshot.insert(snapshot.end(), layer->mObjects.begin(), layer->mObjects.end());
    // A child removed earlier in this loop no longer has this parent and is skipped. The test
    // reads the child itself, so during update a child must be deleted through the "Later" methods
    // and not at once.
    for (GraphicObject* child : snapshot)
        if (child->getParent() == this && std::find(mPendingDeletions.begin(), mPendingDeletions.end(), child) ==
                                               mPendingDeletions.end())
            child->update(seconds);
    if (horizontalBarShown())
        mHorizontalBar->update(seconds);
    if (verticalBarShown())
        mVerticalBar->update(seconds);
    // Comes last, when the snapshot is no longer read.
    deletePending();
}

void Frame::render(float x, float y)
{
    if (!mVisible)
        return;
    ScopedPlatform platform;
    // Clip and transform are kept to be put back after drawing. In the transform, 2 and 3 are an
    // offset, 4 is the rotation, and 5 and 6 are the scales; 0 and 1 take the frame's drawing
    // point below.
    int clip[4] = {0, 0, 0, 0};
    float t[7] = {0, 0, 0, 0, 0, 0, 0};
    if (platform) {
        platform->clipRect(&clip[0], &clip[1], &clip[2], &clip[3]);
        platform->globalTransform(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6]);
    }
    float turn = t[4];
    if (mCropContent) {
        // A cropped frame never turns: its clip rectangle cannot.
        turn = 0.0f;
        mRotation = 0.0f;
    }
    Vector2 draw = mPosition;
    // An enclosing frame passes its rotation on negated, as t[4] - mRotation below, so turning by
    // -turn carries this frame's position round with it.
    if (turn != 0.0f)
        draw.rotate(-turn);
    draw = draw + Vector2(x, y);

    if (platform) {
        if (mCropContent) {
            // The rectangle on screen through the transform (an all-zero
            // transform is the identity), cut by the current clip.
            const bool identity = t[6] == 0.0f;
            auto toScreen = [&](float px, float py) {
                return identity ? Vector2(px, py) : Vector2((px + t[2]) * t[5], (py + t[3]) * t[6]);
            };
            const Vector2 a = toScreen(mContentOrigin.x + x, mContentOrigin.y + y);
            const Vector2 b = toScreen(mContentOrigin.x + mContentSize.x + x, mContentOrigin.y + mContentSize.y + y);
            Rect frameRect;
            // Sorted, because a negative scale swaps the corners.
            frameRect.left = std::min(a.x, b.x);
            frameRect.top = std::min(a.y, b.y);
            frameRect.right = std::max(a.x, b.x);
            frameRect.bottom = std::max(a.y, b.y);
            Rect current;
            // A clip without area is read as no clip, and the whole logical screen is used
            // instead.
            if (clip[2] > 0 && clip[3] > 0) {
                current.left = static_cast<float>(clip[0]);
                current.top = static_cast<float>(clip[1]);
                current.right = static_cast<float>(clip[0] + clip[2]);
                current.bottom = static_cast<float>(clip[1] + clip[3]);
            } else {
                float w = 0.0f;
                float h = 0.0f;
                platform.logicalSize(&w, &h);
                current.right = w;
                current.bottom = h;
            }
            const Rect cut = intersectRects(frameRect, current);
            // For the same reason the new clip stays at least one pixel wide and high: a frame out
            // of view would otherwise set an empty clip, which a cropped frame inside it would
            // read as no clip at all.
            platform->setClipRect(static_cast<int>(std::floor(cut.left)), static_cast<int>(std::floor(cut.top)),
                                  std::max(1, static_cast<int>(std::lround(cut.right - cut.left))),
                                  std::max(1, static_cast<int>(std::lround(cut.bottom - cut.top))));
        } else {
            // Scales of 1 take the place of the zeros in an all-zero transform, which would
            // otherwise shrink the drawing to nothing.
            const bool identity = t[6] == 0.0f;
            platform->setGlobalTransform(draw.x, draw.y, identity ? 0.0f : t[2], identity ? 0.0f : t[3],
                                         t[4] - mRotation, identity ? 1.0f : t[5], identity ? 1.0f : t[6]);
        }
    }

    if (mBackground != nullptr) {
        mBackground->setTextureRect(mBackgroundTextureOffset.x, mBackgroundTextureOffset.y, mSize.x, mSize.y);
        // The background holds mPosition itself, so that is taken off again; children and bars
        // have positions relative to the frame and get draw unchanged.
        mBackground->render(draw.x - mPosition.x, draw.y - mPosition.y);
    }

    SceneManager* scenes = SceneManager::instance();
    if (scenes != nullptr) {
        // The colour reaches the children as a tint for the length of their drawing; background
        // and bars already have it through share and stay outside. The mask is nested within the
        // tint, so it is ended first.
        scenes->pushTint(mColor);
        if (mMask != nullptr)
            scenes->beginMask(mMask);
    }
    // The lists are walked live, without the snapshot that update takes, so a child must not add
    // to or remove from this frame while it renders.
    for (const auto& layer : mLayers)
        for (GraphicObject* child : layer->mObjects)
            if (child->isVisible())
                child->render(draw.x, draw.y);
    if (scenes != nullptr) {
        if (mMask != nullptr)
            scenes->endMask();
        scenes->popTint();
    }
    if (horizontalBarShown())
        mHorizontalBar->render(draw.x, draw.y);
    if (verticalBarShown())
        mVerticalBar->render(draw.x, draw.y);
    if (mScrollCorner != nullptr && mScrollPolicy == 3)
        mScrollCorner->render(draw.x - mPosition.x, draw.y - mPosition.y);

    // With the default hotspots the border lies outside the frame's rectangle, the NW corner for
    // example hanging by its bottom right corner, so the crop is lifted before the border is
    // drawn.
    if (platform && mCropContent)
        platform->setClipRect(clip[0], clip[1], clip[2], clip[3]);
    if (mDecorated)
        renderDecoration(draw.x, draw.y);
    if (platform)
        platform->setGlobalTransform(t[0], t[1], t[2], t[3], t[4], t[5], t[6]);
}

void Frame::renderDecoration(float x, float y)
{
    const float sx = mScale.x;
    const float sy = mScale.y;
    auto at = [&](Piece piece) { return Vector2(x + mPiecePositions[piece].x, y + mPiecePositions[piece].y); };
    if (mFullDecoration) {
        for (Piece side : {N, S}) {
            if (Sprite* sprite = mPieces[side]) {
                sprite->setTextureRect(mHorizontalSideTextureOffset, 0.0f, mSize.x, mPieceNaturalSizes[side].y);
                const Vector2 p = at(side);
                sprite->renderEx(p.x, p.y, 0.0f, mSideStretch[side], sy);
            }
        }
        for (Piece side : {E, W}) {
            if (Sprite* sprite = mPieces[side]) {
                sprite->setTextureRect(0.0f, 0.0f, mPieceNaturalSizes[side].x, mSize.y);
                const Vector2 p = at(side);
                sprite->renderEx(p.x, p.y, 0.0f, sx, mSideStretch[side]);
            }
        }
        // Corners come after the sides, so they cover the sides' ends where the two overlap.
        for (Piece corner : {NW, NE, SE, SW}) {
            if (Sprite* sprite = mPieces[corner]) {
                const Vector2 p = at(corner);
                sprite->renderEx(p.x, p.y, 0.0f, sx, sy);
            }
        }
        return;
    }
    // Two sprites: the N side and the NW corner, turned into the others.
    if (Sprite* side = mPieces[N]) {
        const Vector2 naturalN = mPieceNaturalSizes[N];
        side->setTextureRect(mHorizontalSideTextureOffset, 0.0f, mSize.x, naturalN.y);
        for (Piece piece : {N, S}) {
            const Vector2 p = at(piece);
            side->renderEx(p.x, p.y, mPieceTurns[piece], mSideStretch[N], sy);
        }
        side->setTextureRect(mTurnedSideTextureOffset, 0.0f, mSize.y, naturalN.y);
        // The scales belong to the sprite before it is turned, so its width is what stretches
        // along the frame's height: a height of 320 and a 32 wide N sprite give 10 at scale 1, and
        // sx goes to the thickness.
        const float stretch = sy * ratioOf(mSize.y, naturalN.x);
        for (Piece piece : {E, W}) {
            const Vector2 p = at(piece);
            side->renderEx(p.x, p.y, mPieceTurns[piece], stretch, sx);
        }
    }
    if (Sprite* corner = mPieces[NW]) {
        for (Piece piece : {NW, NE, SE, SW}) {
            const Vector2 p = at(piece);
            // A quarter turn swaps the axes: with sx = 2 and sy = 1, NE is drawn with scales 1 and
            // 2 and comes out stretched 2 across and 1 down.
            const bool quarter = piece == NE || piece == SW;
            corner->renderEx(p.x, p.y, mPieceTurns[piece], quarter ? sy : sx, quarter ? sx : sy);
        }
    }
}

// ---- resources -----------------------------------------------------------------------

std::vector<GraphicObject*> Frame::ownedPieces() const
{
    // Nulls are dropped here, as the callers use the entries unchecked.
    std::vector<GraphicObject*> pieces{mBackground, mScrollCorner, mHorizontalBar, mVerticalBar};
    pieces.insert(pieces.end(), std::begin(mPieces), std::end(mPieces));
    pieces.erase(std::remove(pieces.begin(), pieces.end(), nullptr), pieces.end());
    return pieces;
}

// Not passed to the children: they do their own resource work in the scene.
void Frame::collectPrefetchTextures(std::vector<Texture*>& textures) const
{
    for (GraphicObject* piece : ownedPieces())
        piece->collectPrefetchTextures(textures);
}

void Frame::acquireResources()
{
    for (GraphicObject* piece : ownedPieces())
        piece->acquireResources();
}

void Frame::releaseResources()
{
    for (GraphicObject* piece : ownedPieces())
        piece->releaseResources();
}

// ---- definition ----------------------------------------------------------------------

void Frame::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::load(element);
    const XmlFieldReader fields(element);
    fields.read("decorated", &mDecorated);
    fields.read("adjust-size", &mAdjustSize);
    fields.read("border-size-N", &mBorderN);
    fields.read("border-size-S", &mBorderS);
    fields.read("border-size-E", &mBorderE);
    fields.read("border-size-W", &mBorderW);
    fields.read("background-sprite", &mBackgroundName);
    for (int i = 0; i < PIECE_COUNT; ++i) {
        fields.read(kPieceNameElements[i], &mPieceNames[i]);
        fields.read(kPieceHotspotElements[i], &mPieceHotspots[i]);
    }
    fields.read("crop-content", &mCropContent);
    fields.read("draggable", &mDraggable);
    fields.read("resizable", &mResizable);
    fields.read("scroll-corner-sprite", &mScrollCornerName);
    std::uint32_t policy = 0;
    // A policy above 3 is logged, and the one already set stays.
    if (fields.read("scroll-policy", &policy) == XmlFieldReader::Result::Read) {
        if (policy <= 3)
            mScrollPolicy = policy;
        else
            QOR_LOG_WARN("Unknown \"scroll-policy\" ignored, id: " << mId << ", policy: " << policy
                                                                  << ", file: " << fields.getFile());
    }
    fields.read("hit-test-content-only", &mHitTestContentOnly);

    TiXmlElement* bars = element->FirstChildElement("scrollbars");
    TiXmlElement* definition = bars != nullptr ? bars->FirstChildElement() : nullptr;
    if (mScrollPolicy != 0 && definition != nullptr) {
        // One definition serves both bars: the horizontal one loads it and the vertical one is
        // made like it. They are set before buildDecoration, which turns the vertical bar and lays
        // both out, and the frame's destructor deletes them.
        auto* horizontal = new ScrollBar(this, ScrollBar::HORIZONTAL);
        auto* vertical = new ScrollBar(this, ScrollBar::VERTICAL);
        horizontal->load(definition);
        vertical->loadLike(definition, *horizontal);
        setScrollBars(vertical, horizontal);
    }

    // One empty name is enough to fall back to the N and NW sprites alone. This is worked out
    // before buildDecoration, which reads it.
    mFullDecoration = true;
    for (const std::string& name : mPieceNames)
        if (name.empty())
            mFullDecoration = false;
    buildDecoration();

    if (TiXmlElement* children = element->FirstChildElement("children"))
        loadChildren(children);
    sortLayers();
    onRenderPropertiesChanged();
    onColorChanged();
}

void Frame::loadChildren(TiXmlElement* children)
{
    // The range takes the bounds of every child: taken per child added, a
    // list of thousands would cost the square of its length. Content scrolled
    // away goes back first, so the children are read where they stay.
    if (mScrollOffset.x != 0.0f || mScrollOffset.y != 0.0f)
        updateScrollRange();
    mLoadingChildren = true;
    // The children held by id, the first of each, looked up once each; those
    // without one by the name of the element their save writes, each kind in
    // the order they were added, the order save writes them.
    std::unordered_map<std::string, GraphicObject*> byId;
    struct Unnamed {
        std::vector<GraphicObject*> children;
        std::size_t next = 0;
    };
    std::unordered_map<std::string_view, Unnamed> unnamed; // the names are the classes' own
    for (GraphicObject* held : mObjects) {
        if (!held->getIdString().empty())
            byId.emplace(held->getIdString(), held);
        else
            unnamed[held->getElementName()].children.push_back(held);
    }
    for (TiXmlElement* element = children->FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement()) {
        const char* name = element->Value();
        if (!mayHoldElement(name)) {
            QOR_LOG_ERROR("A frame cannot hold this element, skipped, frame: " << mId << ", name: " << name);
            continue;
        }
        // The id straight from the element: a saved frame reloaded onto
        // itself reloads the children it has instead of adding copies. A
        // child without an id is the one at its place among those of its
        // kind without one, or every load would add it again and every save
        // keep it; read into another kind, it would be lost.
        const char* id = xmlChildText(element, "id");
        GraphicObject* child = nullptr;
        if (id != nullptr && *id != '\0') {
            if (const auto held = byId.find(id); held != byId.end())
                child = held->second;
        } else if (const auto kind = unnamed.find(name); kind != unnamed.end()) {
            Unnamed& same = kind->second;
            // With three held and four in the file, three are reloaded; the fourth finds the list
            // used up and is created.
            if (same.next < same.children.size())
                child = same.children[same.next++];
        }
        const bool existing = child != nullptr;
        if (existing)
            child->load(element);
        else if ((child = createObjectFromElement(element)) == nullptr)
            continue;
        // Child positions in the file are in the frame's parent space; a new
        // child is moved before it is added, so the scroll range sees it
        // where it stays.
        child->setPosition(child->getPosition() - mPosition);
        if (!existing) {
            add(child, child->getLayer());
            // A later element with the same id then reloads this child rather than adding another.
            if (!child->getIdString().empty())
                byId.emplace(child->getIdString(), child);
        }
    }
    mLoadingChildren = false;
    // Makes up for the updates linkChild left out while the flag was set.
    updateScrollRange();
    updateLayout();
}

void Frame::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::save(element);
    // Set after the base save, so this is the name that stays.
    xmlSetName(element, "frame");
    xmlAddChildText(element, "decorated", formatInt(mDecorated ? 1 : 0));
    xmlAddChildText(element, "adjust-size", formatInt(mAdjustSize ? 1 : 0));
    xmlAddChildText(element, "border-size-N", formatFloat(mBorderN));
    xmlAddChildText(element, "border-size-S", formatFloat(mBorderS));
    xmlAddChildText(element, "border-size-E", formatFloat(mBorderE));
    xmlAddChildText(element, "border-size-W", formatFloat(mBorderW));
    if (!mBackgroundName.empty())
        xmlAddChildText(element, "background-sprite", mBackgroundName.c_str());
    for (Piece piece : kSavedNameOrder)
        if (!mPieceNames[piece].empty())
            xmlAddChildText(element, kPieceNameElements[piece], mPieceNames[piece].c_str());
    for (Piece piece : kSavedHotspotOrder)
        xmlAddChildText(element, kPieceHotspotElements[piece],
                        formatVector2(mPieceHotspots[piece].x, mPieceHotspots[piece].y));
    xmlAddChildText(element, "crop-content", formatInt(mCropContent ? 1 : 0));
    xmlAddChildText(element, "draggable", formatInt(mDraggable ? 1 : 0));
    xmlAddChildText(element, "resizable", formatInt(mResizable ? 1 : 0));
    xmlAddChildText(element, "scroll-policy", formatUInt(mScrollPolicy));
    xmlAddChildText(element, "hit-test-content-only", formatInt(mHitTestContentOnly ? 1 : 0));
    // The bars' look, as the one definition element load reads back.
    TiXmlElement bars("scrollbars");
    // The horizontal bar speaks for both, as load builds the pair from one element.
    if (mScrollPolicy != 0 && mHorizontalBar != nullptr) {
        TiXmlElement definition("scrollbar");
        mHorizontalBar->save(&definition);
        // InsertEndChild stores a copy, so the local elements may go out of scope.
        bars.InsertEndChild(definition);
    }
    element->InsertEndChild(bars);
    TiXmlElement children("children");
    for (GraphicObject* child : ObjectList(mObjects)) {
        TiXmlElement childElement("graphic-object");
        const Vector2 local = child->getPosition();
        // Moved for the write and put back from the copy rather than by subtracting, so rounding
        // cannot shift the child a little with each save.
        child->setPosition(local + mPosition);
        child->save(&childElement);
        child->setPosition(local);
        children.InsertEndChild(childElement);
    }
    element->InsertEndChild(children);
}

} // namespace qor::gui
