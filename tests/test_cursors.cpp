// Cursors: definitions from a resource, selection, following the pointer,
// animation, drawing, and the system cursor chosen for the platform.

#include "CursorManager.h"
#include "FontTestFiles.h"
#include "RecordingPlatform.h"
#include "SceneTestFiles.h"
#include "Sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace qor;

namespace {

// Records the system cursor calls and answers the hide-cursor state.
class CursorPlatform : public RecordingPlatform {
public:
    bool hideCursorState = false;
    std::vector<int> shown; // Win32 ids; 0 for "hidden"
    bool boolState(int state) override { return state == kHideSystemCursor && hideCursorState; }
    void setSystemCursor(int id) override { shown.push_back(id); }
    void hideSystemCursor() override { shown.push_back(0); }
};

const char* kCursors =
    "<cursors>"
    "<cursor><id>CUR_normal</id><system-id>HandCursor</system-id><sprite-id>arrow</sprite-id>"
    "<animation-id>blink</animation-id><hotspot>0.25 0.5</hotspot><color>0x80FFFFFF</color>"
    "<rotation>0.5</rotation><filter>BILINEAR</filter></cursor>"
    "<cursor><id>CUR_left</id><system-id>SizeLeftCursor</system-id><sprite-id>arrow</sprite-id></cursor>"
    "<cursor><id>CUR_plain</id><sprite-id>arrow</sprite-id><filter>SHARP</filter><hotspot>x</hotspot></cursor>"
    "<cursor><id>CUR_ghost</id><sprite-id>noSuchSprite</sprite-id></cursor>"
    "<cursor><id>CUR_normal</id><system-id>WaitCursor</system-id><sprite-id>arrow</sprite-id></cursor>"
    "</cursors>";

class CursorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        files.writePng("arrow.png", 16, 8, std::vector<std::uint32_t>(16 * 8, 0xFFFFFF00u));
        files.writeText("cursors.xml", kCursors);
        files.writeText("broken.xml", "<cursors><cursor><id>x</id>");
        ResourceManager::instance()->loadResourceList(
            files
                .resourcesXml(
                    {{"arrowImage", "arrow.png"}, {"CFG_cursor", "cursors.xml"}, {"CFG_broken", "broken.xml"}})
                .c_str());
        loadTextureDefinitions(
            files
                .writeText("textures.xml",
                           "<textures><texture><id>Arrow</id><resource-id>arrowImage</resource-id><rows>1</rows>"
                           "<columns>2</columns><cell-width>8</cell-width><cell-height>8</cell-height>"
                           "<texture-width>16</texture-width><texture-height>8</texture-height></texture></textures>")
                .c_str());
        SpriteDefinitionManager::instance()->load(
            files
                .writeText("sprites.xml",
                           "<sprites><sprite><id>arrow</id><texture>Arrow</texture>"
                           "<animation><id>blink</id><fps>10</fps><loop>1</loop><cells>0 1</cells></animation>"
                           "<animation><id>zzz</id><fps>10</fps><loop>1</loop><cells>1</cells></animation>"
                           "</sprite></sprites>")
                .c_str());
        cursors = CursorManager::instance();
        ASSERT_NE(cursors, nullptr);
        cursors->clear();
        cursors->enableSpriteCursors();
        cursors->showSpriteCursor();
        loaded = cursors->load("CFG_cursor");
        platform.shown.clear();
    }
    void TearDown() override
    {
        cursors->clear();
        tearDownFixtureFont();
    }

    SceneTestFiles files;
    CursorPlatform platform;
    CursorManager* cursors = nullptr;
    int loaded = -1;
};

TEST_F(CursorTest, DefinitionsLoadOnceAndBadOnesAreSkipped)
{
    EXPECT_EQ(loaded, 3); // CUR_ghost has no sprite; the second CUR_normal is a repeat
    EXPECT_EQ(cursors->size(), 3u);
    const CursorManager::Definition* normal = cursors->findDefinition("CUR_normal");
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->systemId, "HandCursor"); // the first definition stays
    Sprite* sprite = normal->sprite.get();
    EXPECT_STREQ(sprite->getId(), "CUR_normal");
    EXPECT_FLOAT_EQ(sprite->getHotspotX(), 0.25f);
    EXPECT_FLOAT_EQ(sprite->getHotspotY(), 0.5f);
    EXPECT_EQ(sprite->getColor(), 0x80FFFFFFu);
    EXPECT_FLOAT_EQ(sprite->getRotation(), 0.5f);
    EXPECT_EQ(sprite->getFilteringMode(), 1);
    EXPECT_STREQ(sprite->getCurrentAnimationId(), "blink");
    EXPECT_FALSE(sprite->isPlaying());
    const CursorManager::Definition* plain = cursors->findDefinition("CUR_plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->systemId, "ArrowCursor"); // absent system-id
    EXPECT_EQ(plain->sprite->getCurrentAnimation(), nullptr); // absent animation-id: none selected
    EXPECT_EQ(plain->sprite->getFilteringMode(), 0);          // unknown filter name: unchanged
    EXPECT_EQ(cursors->findDefinition("CUR_ghost"), nullptr);
    EXPECT_EQ(cursors->load("CFG_broken"), 0);
    EXPECT_EQ(cursors->load("CFG_none"), 0);
    EXPECT_EQ(cursors->size(), 3u);
}

TEST_F(CursorTest, SelectionKeepsPositionAndDoesNotRestart)
{
    // Nothing happens without a current cursor.
    cursors->update(1.0f);
    cursors->render();
    EXPECT_TRUE(platform.drawn.empty());

    cursors->setCursor("CUR_normal");
    Sprite* normal = cursors->getCurrent();
    ASSERT_NE(normal, nullptr);
    EXPECT_TRUE(normal->isPlaying());
    cursors->moveTo(40, 30);
    cursors->update(0.1f);
    EXPECT_EQ(normal->getPlayIndex(), 1);
    cursors->setCursor("CUR_normal"); // again: no restart, no move
    EXPECT_EQ(normal->getPlayIndex(), 1);
    EXPECT_FLOAT_EQ(normal->getX(), 40);

    cursors->setCursor("CUR_unknown");
    EXPECT_EQ(cursors->getCurrent(), normal);
    cursors->setCursor("CUR_left");
    Sprite* left = cursors->getCurrent();
    EXPECT_NE(left, normal);
    EXPECT_FALSE(normal->isPlaying());
    EXPECT_FLOAT_EQ(left->getX(), 40);
    EXPECT_FLOAT_EQ(left->getY(), 30);
    EXPECT_EQ(platform.shown.back(), CursorManager::kArrow); // SizeLeftCursor shows the arrow

    cursors->render();
    ASSERT_EQ(platform.drawn.size(), 1u);
    EXPECT_FLOAT_EQ(platform.drawn[0].vertices[0].x, 40); // no "hotspot": the tip (0, 0) is at the pointer
}

TEST_F(CursorTest, SystemCursorFollowsTheSpriteFlagsAndThePlatform)
{
    cursors->setCursor("CUR_normal");
    platform.shown.clear();

    platform.hideCursorState = true;
    EXPECT_FALSE(CursorManager::onMouseReentered());
    EXPECT_EQ(platform.shown.back(), 0); // a drawn sprite cursor hides the system one
    EXPECT_EQ(cursors->getShownSystemCursor(), 0);

    const int frame = cursors->getCurrent()->getPlayIndex();
    cursors->disableSpriteCursors();
    EXPECT_EQ(platform.shown.back(), 32649); // HandCursor
    platform.drawn.clear();
    cursors->update(0.5f);
    cursors->render();
    EXPECT_EQ(cursors->getCurrent()->getPlayIndex(), frame); // neither updated
    EXPECT_TRUE(platform.drawn.empty());                     // nor drawn
    cursors->enableSpriteCursors();
    EXPECT_EQ(platform.shown.back(), 0);
    cursors->hideSpriteCursor();
    EXPECT_EQ(platform.shown.back(), 32649);
    cursors->render();
    EXPECT_TRUE(platform.drawn.empty());
    cursors->showSpriteCursor();
    platform.hideCursorState = false; // the platform shows its cursor: the definition's
    cursors->reapplyCursor();
    EXPECT_EQ(platform.shown.back(), 32649);

    EXPECT_EQ(cursors->systemCursorId("WaitCursor"), 32514);
    EXPECT_EQ(cursors->systemCursorId("Nonsense"), CursorManager::kArrow);
    cursors->setSystemCursor("Nonsense");
    EXPECT_EQ(platform.shown.back(), CursorManager::kArrow);
}

// A held cursor stays off the pointer while its holder renews the hold and
// comes back to the pointer once the renewals stop, whatever the frame length.
TEST_F(CursorTest, AHeldCursorIgnoresThePointerUntilTheHoldLapses)
{
    struct Case {
        float frame;        // seconds per frame
        int renewEvery;     // frames between two holds
        int framesHeld;     // frames while the holder renews
        int framesToLapse;  // frames after the last hold before the pointer has it again
    };
    const Case cases[] = {
        {0.02f, 1, 30, 2},   // renewed every frame; lapses once 0.05 s passed
        {0.02f, 2, 30, 1},   // a frame without a renewal in between keeps it
        {0.25f, 1, 8, 1},    // a long frame alone does not end it: two updates are needed
        {0.004f, 5, 40, 8},  // short frames: the time counts, not the frames
    };
    cursors->setCursor("CUR_normal");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        cursors->moveTo(1.0f, 1.0f);
        ASSERT_FALSE(cursors->isHeld());
        for (int i = 0; i < c.framesHeld; ++i) {
            if (i % c.renewEvery == 0)
                cursors->holdAt(500.0f, 400.0f);
            cursors->update(c.frame);
            cursors->moveTo(10.0f, 20.0f);
            ASSERT_TRUE(cursors->isHeld()) << "frame " << i;
            ASSERT_EQ(cursors->getCurrent()->getPosition(), Vector2(500.0f, 400.0f)) << "frame " << i;
        }
        int frames = 0;
        while (cursors->isHeld() && frames < 100) {
            cursors->update(c.frame);
            cursors->moveTo(10.0f, 20.0f);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToLapse);
        EXPECT_EQ(cursors->getCurrent()->getPosition(), Vector2(10.0f, 20.0f));
    }
    cursors->holdAt(3.0f, 4.0f);
    cursors->clear();
    EXPECT_FALSE(cursors->isHeld()) << "cleared with its definitions";
}

} // namespace
