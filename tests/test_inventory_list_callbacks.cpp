// The inventory, objective-list and cursor callbacks against the adventure
// fixture: items into the inventory and onto the objective list, items that
// face, follow, mirror or trail the cursor on logical screens of several
// widths, the mirrored and shifted clicks on the mirror puzzle's scene, the
// cursor's block image, and the short lists and missing items that do
// nothing.

#include "AdventureGame.h"
#include "CallbackManager.h"
#include "CursorManager.h"
#include "InventoryEntry.h"
#include "InventoryListCallbacks.h"
#include "LogManager.h"
#include "MouseButtonPressEvent.h"
#include "PAInventory.h"
#include "RollerBufferAppender.h"
#include "ScenePlatform.h"
#include "Sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

// Builds one inventory-scene item that is visible and enabled. It writes no pickable element, so
// the "note" item in SetUp spells out its own XML.
std::string item(const std::string& id)
{
    return "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled></item>";
}

// Builds one graphic object. The hotspot is a fraction of the size, and the position is where the
// hotspot sits: with the default "0 0" it is the top left corner, with "0.5 0.5" the middle.
std::string object(const std::string& id, int x, int y, int w, int h, const char* hotspot = "0 0")
{
    return "<graphic-object><id>" + id + "</id><position>" + std::to_string(x) + " " + std::to_string(y) +
           "</position><size>" + std::to_string(w) + " " + std::to_string(h) + "</size><hotspot>" + hotspot +
           "</hotspot><transparent-pick>0</transparent-pick></graphic-object>";
}

// Searches the lines buffered since SetUp cleared the log. Nothing is removed here, so a line from
// an earlier call in the same test still matches.
bool logged(const std::string& text)
{
    for (const std::string& line : LogManager::instance()->getBufferAppender()->getLines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// Where the presses that reached an object landed.
struct PressRecorder : EventReceiver {
    std::vector<Vector2> presses;
    // Static because the listener is registered as a plain function. The receiver comes back as
    // the base type, so only a PressRecorder may be registered with it.
    static bool record(EventReceiver* receiver, const Event* event)
    {
        const auto* press = static_cast<const MouseButtonPressEvent*>(event);
        if (press->mButton == 0)
            static_cast<PressRecorder*>(receiver)->presses.push_back(press->mPosition);
        // The return value is the same for the buttons that are not recorded.
        return true;
    }
};

class InventoryListCallbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The texts must be in place before startAdventure is given them. Each item here has an
        // object of the same id in SCN_hall.
        files.text["PAS_hall"] =
            adventureScene("hall", 10, "SCN_hall",
                           item("needle") + item("ghost") + item("_6_1_mirror_range") + item("_6_1_mirror_space") +
                               item("marble") + "<item><id>note</id><visible>1</visible><enabled>1</enabled>"
                                                "<pickable>1</pickable></item>");
        // The range covers x 0 to 2000 and y 0 to 1000, so it also lies under the small mirror
        // space at x 1250 to 1290, y 100 to 140. The mirror click test needs that overlap.
        files.text["SCN_hall"] = "<scene><objects>" + object("needle", 300, 300, 40, 20, "0.5 0.5") +
                                   object("ghost", 0, 0, 40, 40) + object("_6_1_mirror_range", 0, 0, 2000, 1000) +
                                   object("_6_1_mirror_space", 1250, 100, 40, 40) +
                                   object("marble", 500, 500, 40, 40) + object("note", 600, 100, 40, 40) +
                                   "</objects></scene>";
        // The hotspot's two parts differ from each other and from the objects' default 0 0, so a
        // test can tell that an item took over the cursor's hotspot.
        files.text["CFG_cursor"] = "<cursors><cursor><id>CUR_normal</id><sprite-id>SPR_grid</sprite-id>"
                                   "<hotspot>0.25 0.5</hotspot></cursor></cursors>";
        for (const GameCallbackEntry& entry : InventoryListCallbacks::callbacks())
            CallbackManager::instance()->registerCallback(entry.name, entry.callback);
        manager = startAdventure(files);
        cursors = CursorManager::instance();
        cursors->clear();
        cursors->load("CFG_cursor");
        cursors->setCursor("CUR_normal");
        // The tests use pointer() without a check, so setup stops here if the cursor did not load.
        ASSERT_NE(cursors->getCurrent(), nullptr);
        // Cleared last, so that logged() does not match messages from the start-up.
        LogManager::instance()->getBufferAppender()->clear();
    }
    void TearDown() override
    {
        cursors->clear();
        stopAdventure();
    }

    // callCallback takes the parameter first and the name second; this helper turns the order
    // round.
    static void call(const char* name, const char* parameter)
    {
        CallbackManager::instance()->callCallback(parameter, name);
    }
    PAItem* find(const char* id) { return manager->getSceneManager()->findItem(id, false); }
    // Dereferences the found item unchecked, so use it only with ids that are in the scene.
    GraphicObject* objectOf(const char* id) { return find(id)->getGraphicObject(); }
    Sprite* pointer() { return cursors->getCurrent(); }
    void pointAt(float x, float y) { cursors->moveTo(x, y); }

    // Each test gets a new fixture object, so a logical size set in one test does not carry over
    // to the next.
    ScenePlatform platform;
    AdventureFiles files;
    // Set by startAdventure and not deleted here; stopAdventure in TearDown ends the game.
    PAManager* manager = nullptr;
    CursorManager* cursors = nullptr;
};

// The mirror line is the middle of the logical screen on any screen.
TEST_F(InventoryListCallbackTest, MirrorCursorMirrorsAtTheLogicalWidth)
{
    // With the cursor at x 100 the expected positions are 924, 1266 and 700, so a width fixed in
    // the callback would fail at least two rounds.
    for (const int width : {1024, 1366, 800}) {
        SCOPED_TRACE(width);
        platform.logicalWidth = width;
        // Hidden again in each round, so the visibility check at the end proves that the callback
        // showed the item.
        find("ghost")->setVisible(false);
        pointAt(100.0f, 250.0f);
        call("ActionMirrorCursor", "ghost");
        const GraphicObject* ghost = objectOf("ghost");
        EXPECT_FLOAT_EQ(ghost->getPosition().x, static_cast<float>(width) - 100.0f);
        EXPECT_FLOAT_EQ(ghost->getPosition().y, 250.0f);
        // The hotspot is the cursor's own 0.25, not a mirrored 0.75.
        EXPECT_FLOAT_EQ(ghost->getHotspot().x, 0.25f);
        EXPECT_FLOAT_EQ(ghost->getHotspot().y, 0.5f);
        EXPECT_TRUE(find("ghost")->isVisible());
    }
}

TEST_F(InventoryListCallbackTest, OffsetCursorShiftsAlongTheCursorLineAndAShortListDoesNothing)
{
    pointAt(100.0f, 250.0f);
    // The offset is signed and may have a fraction: 100 - 30.5 = 69.5. The y stays on the cursor's
    // line.
    call("ActionOffsetCursor", "ghost -30.5");
    EXPECT_FLOAT_EQ(objectOf("ghost")->getPosition().x, 69.5f);
    EXPECT_FLOAT_EQ(objectOf("ghost")->getPosition().y, 250.0f);
    EXPECT_FLOAT_EQ(objectOf("ghost")->getHotspot().x, 0.25f);
    // Without an offset the item stays at 69.5 rather than jumping to the cursor's x of 100, and
    // the log names the callback.
    call("ActionOffsetCursor", "ghost");
    EXPECT_FLOAT_EQ(objectOf("ghost")->getPosition().x, 69.5f);
    EXPECT_TRUE(logged("ActionOffsetCursor"));
    call("ActionOffsetCursor", "nobody 10");
    EXPECT_TRUE(logged("nobody"));
}

// The mirrored click lands on the range at the mirrored point but never on
// the mirror surface, even where the surface lies under that point.
TEST_F(InventoryListCallbackTest, MirrorClickSkipsTheMirrorSurfaceAndUsesTheLogicalWidth)
{
    // The recorders are registered by address, so they must be alive whenever a press is sent.
    PressRecorder range;
    PressRecorder space;
    objectOf("_6_1_mirror_range")->addListener(MouseButtonPressEvent::sTypeId, &range, &PressRecorder::record);
    objectOf("_6_1_mirror_space")->addListener(MouseButtonPressEvent::sTypeId, &space, &PressRecorder::record);
    platform.logicalWidth = 1366;
    // Mirrored, this is 1366 - 100 = 1266 at y 120, a point inside both the range and the mirror
    // space.
    pointAt(100.0f, 120.0f);
    call("ActionMirrorClick", "");
    ASSERT_EQ(range.presses.size(), 1u);
    EXPECT_FLOAT_EQ(range.presses[0].x, 1266.0f);
    EXPECT_FLOAT_EQ(range.presses[0].y, 120.0f);
    EXPECT_TRUE(space.presses.empty());

    // The shifted click excludes nothing.
    pointAt(1200.0f, 120.0f);
    // 1200 + 60 = 1260 is again inside both objects. This time both receive the press, which
    // brings the range to two.
    call("ActionOffsetClick", "60");
    ASSERT_EQ(space.presses.size(), 1u);
    EXPECT_FLOAT_EQ(space.presses[0].x, 1260.0f);
    EXPECT_EQ(range.presses.size(), 2u);
    // The callback wants exactly one value: an empty list and a list of two send no press, so both
    // counts stay.
    call("ActionOffsetClick", "");
    call("ActionOffsetClick", "60 1");
    EXPECT_EQ(space.presses.size(), 1u);
    EXPECT_EQ(range.presses.size(), 2u);
}

TEST_F(InventoryListCallbackTest, FollowCursorRotationPointsAwayFromTheCursorInZeroTo628)
{
    const float pi = 3.14159265f;
    struct Case {
        float cursorX, cursorY, angle;
    };
    // The needle is at (300, 300).
    const Case cases[] = {
        {300.0f, 400.0f, -pi / 2.0f + 6.28f}, // cursor below: the needle points up
        {300.0f, 200.0f, pi / 2.0f},
        {200.0f, 300.0f, 0.0f},
        {400.0f, 300.0f, pi},
        {200.0f, 400.0f, -pi / 4.0f + 6.28f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cursorX) + " " + std::to_string(c.cursorY));
        pointAt(c.cursorX, c.cursorY);
        call("ActionFollowCursorRotation", "needle");
        // The tolerance is finer than the gap of about 0.003 between 6.28 and two pi, so a wrap by
        // the exact full turn would fail.
        EXPECT_NEAR(objectOf("needle")->getRotation(), c.angle, 1e-4f);
    }
}

// Beside the cursor image, the whole item kept on the logical screen.
TEST_F(InventoryListCallbackTest, FollowCursorKeepsTheItemOnTheScreen)
{
    platform.logicalWidth = 1366;
    platform.logicalHeight = 768;
    // Read from the sprite, so the expected positions follow the size of the cursor image.
    const float w = pointer()->getWidth();
    const float h = pointer()->getHeight();
    struct Case {
        float cursorX, cursorY, x, y;
    };
    // The needle is 40 by 20 with its hotspot in the middle.
    const Case cases[] = {
        {100.0f, 100.0f, 100.0f + w + 20.0f, 100.0f + h},
        {1360.0f, 100.0f, 1366.0f - 20.0f, 100.0f + h}, // right edge exactly on the edge
        {100.0f, 767.0f, 100.0f + w + 20.0f, 768.0f - 10.0f},
        {-500.0f, -500.0f, 20.0f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cursorX) + " " + std::to_string(c.cursorY));
        pointAt(c.cursorX, c.cursorY);
        call("ActionFollowCursor", "needle");
        EXPECT_FLOAT_EQ(objectOf("needle")->getPosition().x, c.x);
        EXPECT_FLOAT_EQ(objectOf("needle")->getPosition().y, c.y);
    }
    // Scaled up, its drawn rectangle is what stays on the screen.
    objectOf("needle")->setScale(2.0f, 2.0f);
    // At double scale the needle is drawn 80 by 40, so the limits move to 40 to 1326 and 20 to
    // 748. The two corners test both ends of each range.
    pointAt(1360.0f, 767.0f);
    call("ActionFollowCursor", "needle");
    EXPECT_FLOAT_EQ(objectOf("needle")->getPosition().x, 1366.0f - 40.0f);
    EXPECT_FLOAT_EQ(objectOf("needle")->getPosition().y, 768.0f - 20.0f);
    pointAt(-500.0f, -500.0f);
    call("ActionFollowCursor", "needle");
    EXPECT_FLOAT_EQ(objectOf("needle")->getPosition().x, 40.0f);
    EXPECT_FLOAT_EQ(objectOf("needle")->getPosition().y, 20.0f);
}

TEST_F(InventoryListCallbackTest, CursorBlockSetSwapsTheImageAndBack)
{
    // The list holds the switch, the texture, the width and the height.
    call("ActionCursorBlockSet", "1 TEX_grid 30 20");
    EXPECT_STREQ(pointer()->getTextureId(), "TEX_grid");
    EXPECT_FLOAT_EQ(pointer()->getWidth(), 30.0f);
    EXPECT_FLOAT_EQ(pointer()->getHeight(), 20.0f);
    // Two, no and five values are all refused. The width of 30 shows that the block image from the
    // call before is still in place.
    for (const char* shortList : {"1 TEX_grid", "", "1 TEX_grid 5 5 5"}) {
        SCOPED_TRACE(shortList);
        call("ActionCursorBlockSet", shortList);
        EXPECT_FLOAT_EQ(pointer()->getWidth(), 30.0f);
    }
    // Switching back needs only the 0. The size must return along with the texture, or the normal
    // image would be drawn at 30 by 20.
    call("ActionCursorBlockSet", "0");
    EXPECT_STREQ(pointer()->getTextureId(), "hud_cursor_normalImageMap");
    EXPECT_FLOAT_EQ(pointer()->getWidth(), 44.0f);
    EXPECT_FLOAT_EQ(pointer()->getHeight(), 44.0f);
}

TEST_F(InventoryListCallbackTest, ItemsGoIntoTheInventoryOrHiddenOntoTheObjectiveList)
{
    PAInventory* inventory = currentInventory();
    ASSERT_NE(inventory, nullptr);
    call("ActionAddItemToInventory", "note");
    const InventoryEntry* note = inventory->findEntry("note");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->visible);
    EXPECT_FALSE(note->objectiveTextId.has_value());

    // The parameter names only the item and its text; the list id checked below is supplied by the
    // callback's side.
    call("ActionAddItemToObjectiveList", "marble aim_marble");
    const InventoryEntry* marble = inventory->findEntry("marble");
    ASSERT_NE(marble, nullptr);
    EXPECT_FALSE(marble->visible);
    // value_or turns a missing id into an empty string, so the check fails cleanly instead of
    // reading an empty optional.
    EXPECT_EQ(marble->objectiveListId.value_or(""), "aims_list");
    EXPECT_EQ(marble->objectiveTextId.value_or(""), "aim_marble");

    // Counted after both successful adds, so the three calls that follow must leave the number
    // unchanged.
    const std::size_t entries = inventory->getEntries().size();
    call("ActionAddItemToObjectiveList", "nobody aim_x");
    // The ghost exists but its text id is missing, so this tests the short list and not a failed
    // lookup.
    call("ActionAddItemToObjectiveList", "ghost");
    call("ActionAddItemToInventory", "nobody");
    EXPECT_EQ(inventory->getEntries().size(), entries);
    EXPECT_EQ(inventory->findEntry("ghost"), nullptr);
    EXPECT_TRUE(logged("nobody"));
}

} // namespace
