#pragma once

#include "BoardStrip.h"
#include "GameCallbackEntry.h"
#include "Geometry.h"
#include "GUI/Frame.h"
#include "Vector2.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace qor {
class Texture;
}
namespace qor::pa {
class PAItem;
}

namespace qor::gui {

// The untangle board ("untangle-game-object"): numbered point items joined
// by fixed connections (their "point_N" tags) are dragged inside the board
// until no two connections cross and every slot item is covered by a point.
// Connections are drawn as strips of the connection texture, in the correct
// colour while they cross nothing and in the wrong colour while they do.
// Each win tells the notify item the level and advances the level once.
class UntangleGameObject : public Frame {
public:
    static constexpr const char* kElementName = "untangle-game-object";
    // The frame's picture when the data names none: it draws nothing.

    struct Point {
        GraphicObject* object = nullptr;
        qor::pa::PAItem* item = nullptr;
        std::int32_t number = 0;
    };
    struct Connection {
        Point* point1 = nullptr;
        Point* point2 = nullptr;
        bool correct = false;
    };
    // Alpha, red, green, blue, 0 to 255.
    using Argb = std::int32_t[4];
    struct Config {
        std::string objectsPrefix;
        std::string itemToNotiffyName;
        std::string textureName;
        std::string audioLogicItemName;
        std::string backgroundId;
        Argb correctColor = {255, 255, 255, 255};
        Argb wrongColor = {255, 255, 0, 0};
    };

    UntangleGameObject();
    ~UntangleGameObject() override;

    // Reads the board's settings, its level and the points' designed
    // places; a second load replaces what the first read, an empty list of
    // places keeps those known. Bad values are logged with the file.
    void load(TiXmlElement* element) override;
    // Writes the snapshot the main thread keeps, so the save writer's
    // thread may call it.
    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return kElementName; }
    // Builds points, slots and connections from the enabled items; ends a
    // drag first, since the held point goes. The update and render start
    // the board once; the reload command starts it again. Data it can't
    // play is logged with the board's id and file and leaves it inert.
    void start();
    void update(float seconds) override;
    void render(float x, float y) override;
    void render() override { render(0.0f, 0.0f); }

    void subscribeInput() override;
    void unsubscribeInput() override;
    void onListenerAdded(TypeId) override {}
    void onListenerRemoved(TypeId) override {}
    bool onMouseMove(const MouseMoveEvent* event) override;
    bool onMouseButtonPress(const MouseButtonPressEvent* event) override;
    bool onMouseButtonRelease(const MouseButtonReleaseEvent* event) override;

    // Every point back where the scene placed it (kept across saved games).
    void reset();
    // Finishes the level as a win does; not while the board's item is
    // disabled (a finished level). A drag ends.
    void skip();
    void setLevelNr(std::int32_t level);

    bool isInitialized() const { return mInitialized; }
    bool isUsable() const { return !mBroken; }
    // The level is won: the board's item is disabled (a load that brings the
    // item back enabled brings back a playable board).
    bool isFinished() const;
    bool isDragging() const { return mDragging; }
    std::int32_t getLevelNr() const { return mLevelNr; }
    const Config& getConfig() const { return gameConfig; }
    const std::vector<std::unique_ptr<Point>>& getPoints() const { return mPoints; }
    const std::vector<std::unique_ptr<Connection>>& getConnections() const { return mConnections; }
    const std::vector<qor::pa::PAItem*>& getSlots() const { return mSlots; }
    const Point* getHeldPoint() const { return mHeldPoint; }
    // Whether the connection from a1 to a2 (the later one) crosses the one
    // from b1 to b2. `distinct` tells, for the end pairs (b1, a1), (b1, a2),
    // (b2, a1), (b2, a2), whether they are different points: different
    // points on one spot cross; a shared point crosses only when both
    // connections lie on one line, overlapping.
    static bool crosses(const Vector2& a1, const Vector2& a2, const Vector2& b1, const Vector2& b2,
                        const bool distinct[4]);
    bool crosses(const Connection& a, const Connection& b) const;

    // "ActionResetUntangleGame", "ActionReloadUntangleGame",
    // "ActionSkipUntangleGame", "ActionSetUntangleNr".
    static std::span<const GameCallbackEntry> callbacks();

private:
    // A connection's line, worked out once per evaluation: its ends, its
    // normal and its distance term.
    struct Line {
        Vector2 from;
        Vector2 to;
        Vector2 normal;
        float offset = 0.0f;
    };
    static Line lineOf(const Vector2& from, const Vector2& to);
    static bool crosses(const Line& a, const Line& b, const bool distinct[4]);

    struct Snapshot {
        std::int32_t levelNr = 1;
        std::map<std::int32_t, Vector2> designed;
    };

    void refuse(const std::string& why);
    bool build();
    void addConnection(Point* p, Point* q);
    // The designed places of a list over `designed`: a triple badly formed
    // is skipped, the rest read. What was skipped, or nothing.
    static std::string readDesigned(const std::string& text, std::map<std::int32_t, Vector2>* designed);
    // Four numbers, alpha, red, green and blue, over `colour`: one out of 0
    // to 255 is held to that range, a list of other than four numbers keeps
    // the colour. What was held or kept, or nothing.
    static std::string readColour(const char* name, const std::string& text, Argb* colour);
    void evaluate();
    bool isSolved() const;
    void finish();
    void endDrag();
    void setAudioState(std::int32_t state);
    void drawConnection(const Connection& connection, float alpha);
    void keepSnapshot();
    qor::pa::PAItem* ownItem() const;

    std::vector<std::unique_ptr<Point>> mPoints;
    std::vector<std::unique_ptr<Connection>> mConnections;
    std::vector<qor::pa::PAItem*> mSlots;
    Config gameConfig;
    Texture* mTexture = nullptr;
    // One evaluation's lines (by connection) and point bounds (by point),
    // and one render's strips: kept to spare the allocations every frame.
    std::vector<Line> mLines;
    std::vector<Rect4> mPointBounds;
    std::vector<BoardStrip> mStrips;
    qor::pa::PAItem* mAudioLogicItem = nullptr;
    qor::pa::PAItem* mNotifyItem = nullptr;
    bool mInitialized = false;
    bool mBroken = false;
    bool mTaken = false; // a definition was taken: a later element is refused whole or taken
    bool mDragging = false;
    Point* mHeldPoint = nullptr;
    Vector2 mLastPointer;
    std::int32_t mLevelNr = 1;
    std::int32_t mMaxX = 0;
    std::int32_t mMaxY = 0;
    std::int32_t mMinX = 0;
    std::int32_t mMinY = 0;
    // Where the scene placed each point, by number: reset's places, saved so
    // that a restored game does not take the restored places for them.
    std::map<std::int32_t, Vector2> mDesigned;
    std::string mSourceFile;

    mutable std::mutex mSnapshotMutex;
    Snapshot mSnapshot;
};

} // namespace qor::gui
