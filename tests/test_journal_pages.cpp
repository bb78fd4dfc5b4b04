// The journal's and the strategy guide's pages on a small adventure: page
// turns that skip pages not yet written in both directions, stop at the
// ends and at the search bound, open a direct target, turn nothing for a
// step of 0; the arrows, "new" marks and reading states; the guide's
// buttons, counter text and frames; counters the data set out of range
// (clamped and logged); and the text items the data writes.

#include "ActionLibrary.h"
#include "ActionManager.h"
#include "AdventureGame.h"
#include "CallbackManager.h"
#include "EffectTestSupport.h"
#include "GUI/Button.h"
#include "JournalCallbacks.h"
#include "JournalEffects.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "RollerBufferAppender.h"
#include "ScenePlatform.h"
#include "Sprite.h"
#include "StrategyGuideCallbacks.h"
#include "Text.h"
#include "TextureRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace qor;
using namespace qor::pa;

namespace {

// Time step in seconds handed to runFor. In a linear half-second fade one step moves the alpha by
// 0.1, so the tolerance of 0.06 around 0.5 fails when the fade is a whole step early or late.
constexpr float kStep = 0.05f;

// `extra` is put inside the item element as it stands, for example "<state>1</state>". Items start
// visible and enabled, so a test that expects one hidden sees a real change.
std::string item(const std::string& id, const std::string& extra = "")
{
    return "<item><id>" + id + "</id><visible>1</visible><enabled>1</enabled>" + extra + "</item>";
}

// Counters and reading states on a sheet of 16 cells, so a frame past a
// journal's last page can be set.
std::string counter(const std::string& id)
{
    return "<sprite><id>" + id + "</id><sprite-id>SPR_pages</sprite-id><position>0 0</position><size>8 8</size></sprite>";
}

std::string button(const std::string& id, int x)
{
    return "<button><id>" + id + "</id><sprite-id>SPR_grid</sprite-id><position>" + std::to_string(x) +
           " 700</position><size>40 40</size></button>";
}

// The box starts at y 100, away from the point (512, 384), so the position checks on an opened
// page show that opening moved it there.
std::string pageBox(const std::string& id, int x)
{
    return "<graphic-object><id>" + id + "</id><position>" + std::to_string(x) +
           " 100</position><size>40 40</size><hotspot>0 0</hotspot></graphic-object>";
}

// Builds one scene, "hall", that holds both journals, the guide and the message box texts, and
// starts an adventure on it for each test. Tests put the items into a state directly, then act
// through call() or by playing an effect, and read the result back from the same items.
class JournalPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs once per test, but the static's initializer runs once per process, so the
        // action library is registered a single time. The comma expression only gives the void
        // call a value to store.
        static const bool registered = (registerActionLibrary(), true);
        (void)registered;
        gui::Button::registerSceneObjectType();
        std::string items;
        std::string objects;
        // Ten pages in the standard journal, eight items in the extended
        // one's (its turns never pass page 5).
        for (const auto& [prefix, pages] : {std::pair{std::string("_log_"), 10}, std::pair{std::string("XQ_log_"), 8}}) {
            // `items` and `objects` grow side by side: an item and the scene object that draws it
            // carry the same id, so a change to one list needs the same change in the other.
            for (const char* id : {"current_page", "max_page"}) {
                items += item(prefix + id);
                objects += counter(prefix + id);
            }
            for (const char* id : {"arrow_up", "arrow_down"}) {
                items += item(prefix + id);
                objects += button(prefix + id, prefix == "_log_" ? 100 : 300);
            }
            // Four items for each page: its frame, the sprite whose frame number is its reading
            // state, and two "new" marks.
            for (int page = 0; page < pages; ++page) {
                const std::string n = std::to_string(page);
                items += item(prefix + "frame_" + n) + item(prefix + "logic_" + n) + item(prefix + n + "_1_new") +
                         item(prefix + n + "_2_new");
                objects += pageBox(prefix + "frame_" + n, 40 * page) + counter(prefix + "logic_" + n) +
                           pageBox(prefix + n + "_1_new", 600) + pageBox(prefix + n + "_2_new", 650);
            }
        }
        // sg_logic and sg_maxPage get no scene object, because the guide keeps its page numbers in
        // item states where the journal uses sprite frames. A later test relies on sg_logic having
        // no text to set.
        items += item("sg_logic") + item("sg_maxPage", "<state>1</state>") + item("sg_nextPage") +
                 item("sg_previousPage") + item("sg_counter");
        objects += button("sg_nextPage", 500) + button("sg_previousPage", 550) +
                   "<text><id>sg_counter</id><text>?</text><literal>1</literal><position>10 10</position>"
                   "<size>80 20</size></text>";
        // Only four frames exist, though some cases give the guide 35 or 100 pages. Turning to a
        // page without a frame item is therefore covered as well.
        for (int page = 0; page < 4; ++page) {
            items += item("sg_frame_" + std::to_string(page));
            objects += pageBox("sg_frame_" + std::to_string(page), 40 * page);
        }
        items += item("mbb_title") + item("mbb_text") + item("mbb_text_btn_1") + item("mbb_text_btn_2") +
                 item("note");
        for (const char* id : {"mbb_title", "mbb_text", "mbb_text_btn_1", "mbb_text_btn_2", "note"})
            objects += std::string("<text><id>") + id + "</id><text>-</text><literal>1</literal>"
                       "<position>10 10</position><size>80 20</size></text>";
        // The files have to be filled before startAdventure gets them: PAS_hall lists the items
        // and names SCN_hall, which holds their pictures.
        files.text["PAS_hall"] = adventureScene("hall", 10, "SCN_hall", items);
        files.text["SCN_hall"] = "<scene><objects>" + objects + "</objects></scene>";
        manager = startAdventure(files, [this] {
            SceneObjectFactory::instance()->registerCreator("text", []() -> BasicObject* { return new Text(); });
            // 4 rows by 4 columns of 8 by 8 cells fill the 32 by 32 texture and give frames 0 to
            // 15. That leaves room for the counters of 12 to 15 that the tests set past page 9.
            qor::loadTextureDefinitions(files.files
                                            .writeText("pages.xml",
                                                       "<textures><texture><id>TEX_pages</id><resource-id>IMG_grid"
                                                       "</resource-id><rows>4</rows><columns>4</columns><cell-width>8"
                                                       "</cell-width><cell-height>8</cell-height><texture-width>32"
                                                       "</texture-width><texture-height>32</texture-height></texture>"
                                                       "</textures>")
                                            .c_str());
            // SPR_pages refers to TEX_pages, so the sprite definition is loaded after the texture.
            SpriteDefinitionManager::instance()->load(
                files.files
                    .writeText("pages_sprites.xml",
                               "<sprites><sprite><id>SPR_pages</id><texture>TEX_pages</texture></sprite></sprites>")
                    .c_str());
        });
        scenes = manager->getSceneManager();
        // The journal has to be on screen: while its scene is hidden no page counts as being read,
        // and the reading states would come out as 1 instead of 2.
        scenes->setSceneVisible("hall", true);
        scenes->setSceneEnabled("hall", true);
        // Registers both families under their own names, since call() finds a callback by name.
        for (auto family : {JournalCallbacks::callbacks(), StrategyGuideCallbacks::callbacks()})
            for (const GameCallbackEntry& entry : family)
                CallbackManager::instance()->registerCallback(entry.name, entry.callback);
        // Drops what the start logged, so the log counts in a test cover only its own calls.
        LogManager::instance()->getBufferAppender()->clear();
    }
    // Actions still playing are cleared first, while the items and sprites they may act on still
    // exist.
    void TearDown() override
    {
        ActionManager::instance()->clear();
        stopAdventure();
    }

    // The helpers below use the result without a check, so the id must be one that SetUp created.
    PAItem* find(const std::string& id) { return scenes->findItem(id.c_str(), false); }
    Sprite* sprite(const std::string& id) { return find(id)->getSprite(); }
    // The cast gives null when the item's picture is not a button, so this is only for the arrows
    // and the guide's two buttons.
    gui::Button* buttonOf(const std::string& id) { return dynamic_cast<gui::Button*>(find(id)->peekGraphicObject()); }
    Text* textOf(const std::string& id) { return dynamic_cast<Text*>(find(id)->peekGraphicObject()); }
    static void call(const char* name, const char* parameter)
    {
        // callCallback takes the parameter first and the name second, the reverse of this helper's
        // order.
        CallbackManager::instance()->callCallback(parameter, name);
    }

    // Only the written pages' reading states are 1; page `current` shows.
    void setJournal(const std::string& prefix, int pages, const std::set<int>& written, int current, int max)
    {
        // Writes the state straight into the items without running a callback, so arrows and marks
        // stay as they were. With 10 pages and a counter of 12, min(12, 9) shows frame 9 while the
        // counter itself keeps 12.
        for (int page = 0; page < pages; ++page) {
            const std::string n = std::to_string(page);
            // Reading states as the tests use them: 0 for a page not written, 1 for a written page
            // that is not open, 2 for the page being read.
            find(prefix + "logic_" + n)->setFrame(written.count(page) != 0 ? 1 : 0);
            // A counter past the pages shows the last one.
            find(prefix + "frame_" + n)->setVisible(page == std::min(current, pages - 1));
            find(prefix + "frame_" + n)->setEnabled(page == std::min(current, pages - 1));
        }
        find(prefix + "current_page")->setFrame(current);
        find(prefix + "max_page")->setFrame(max);
    }

    ScenePlatform platform;
    AdventureFiles files;
    PAManager* manager = nullptr;
    PASceneManager* scenes = nullptr;
};

// One page turn: the journal's state before it, the effect with its words, and the page it should
// open.
struct TurnCase {
    const char* name;
    const char* effect;
    // Pages whose reading state starts at 1; the others start at 0 and are skipped by a step,
    // though a direct target may still open them.
    std::set<int> written;
    int current;
    int max;
    // The first word is the step, where a negative number goes forward and a positive one back. An
    // optional second word names a target page directly.
    const char* words;
    int opens; // -1: nothing happens
    // Part of a message expected exactly once; with null the log is not checked.
    const char* logs = nullptr;
};

TEST_F(JournalPagesTest, PageTurnsSkipUnwrittenPagesAndStopAtTheEnds)
{
    // Forward from 2 with {0, 1, 2, 5} written skips 3 and 4 and opens 5. With a highest page of
    // 3, the written page 5 is out of reach from 1. "0 3" opens page 3 although it is unwritten,
    // while "0 7" does nothing because the highest page is 4. Counters out of range are clamped
    // before the turn: 12 is read as 9, so one step back opens 8, and a highest page of 14 is read
    // as 9, so one step forward from 8 still opens 9.
    const TurnCase cases[] = {
        {"back from the first page", "EffectLogMove", {0, 1, 2}, 0, 2, "1", -1},
        {"back to the previous page", "EffectLogMove", {0, 1, 2}, 2, 2, "1", 1},
        {"forward to the next page", "EffectLogMove", {0, 1, 2}, 1, 2, "-1", 2},
        {"forward from the last page", "EffectLogMove", {0, 1, 2}, 2, 2, "-1", -1},
        {"forward over unwritten pages", "EffectLogMove", {0, 1, 2, 5}, 2, 9, "-1", 5},
        {"back over unwritten pages", "EffectLogMove", {0, 1, 4}, 4, 9, "1", 1},
        {"forward with nothing written after", "EffectLogMove", {0, 1, 2}, 2, 9, "-1", -1},
        {"forward to a written page past the last", "EffectLogMove", {0, 1, 5}, 1, 3, "-1", -1},
        {"back with nothing written before", "EffectLogMove", {3}, 3, 9, "1", -1},
        {"two pages at a time", "EffectLogMove", {0, 1, 2, 3, 4}, 0, 4, "-2", 2},
        {"a direct target not yet written", "EffectLogMove", {0}, 0, 4, "0 3", 3},
        {"a direct target that shows", "EffectLogMove", {0, 1, 2}, 2, 2, "1 2", -1},
        {"a direct target past the last", "EffectLogMove", {0}, 0, 4, "0 7", -1},
        {"a direct target below the first", "EffectLogMove", {0, 1}, 1, 4, "0 -1", -1},
        {"step 0 on a written page", "EffectLogMove", {0, 1, 2}, 1, 2, "0", -1},
        {"step 0 on an unwritten page", "EffectLogMove", {0}, 3, 9, "0", -1},
        {"a current page past the bound", "EffectLogMove", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 12, 9, "1", 8,
         "the current page 12 lies outside the journal's pages 0 to 9"},
        {"a last page past the bound", "EffectLogMove", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 8, 14, "-1", 9,
         "the highest page 14 lies outside the journal's pages 0 to 9"},
        {"no words", "EffectLogMove", {0, 1}, 0, 1, "", -1, "EffectLogMove needs"},
        {"a word that is no number", "EffectLogMove", {0, 1}, 0, 1, "next", -1, "EffectLogMove needs"},
        {"three words", "EffectLogMove", {0, 1}, 0, 1, "-1 1 1", -1, "EffectLogMove needs"},
        {"extended: forward", "EffectLogMoveXQ", {0, 1, 2}, 1, 2, "-1", 2},
        {"extended: the search ends at page 5", "EffectLogMoveXQ", {0, 1, 7}, 1, 5, "-1", -1},
        {"extended: a last page past its bound", "EffectLogMoveXQ", {0, 1, 2, 3, 4, 5, 6, 7}, 5, 7, "-1", -1,
         "the highest page 7 lies outside the journal's pages 0 to 5"},
    };
    // The cases share one adventure, so each sets the pages and counters again and starts with an
    // empty log.
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        LogManager::instance()->getBufferAppender()->clear();
        const bool extended = std::string(c.effect) == "EffectLogMoveXQ";
        const std::string prefix = extended ? "XQ_log_" : "_log_";
        // The extended journal gets 8 pages here although its turns end at 5, so pages 6 and 7
        // exist and a turn that ran too far would find them.
        setJournal(prefix, extended ? 8 : 10, c.written, c.current, c.max);
        Sprite* pageCounter = sprite(prefix + "current_page");
        // Holds the raw counter, 12 in the case past the bound, so it needs clamping before it can
        // name a frame item.
        const int shownBefore = pageCounter->getFrame();
        ActionGraph* graph =
            effect_test::play({JournalEffects::effects()}, c.effect, pageCounter, c.words);
        if (c.logs != nullptr) {
            EXPECT_EQ(effect_test::loggedCount(c.logs), 1) << c.logs;
        }
        if (c.opens < 0) {
            // A turn with no page to open returns no graph at all, and the counter must not have
            // moved.
            EXPECT_EQ(graph, nullptr);
            EXPECT_EQ(pageCounter->getFrame(), shownBefore);
            continue;
        }
        ASSERT_NE(graph, nullptr);
        // The counter changes as soon as the effect is played, before any time has run; only the
        // picture takes time.
        EXPECT_EQ(pageCounter->getFrame(), c.opens);
        PAItem* opened = find(prefix + "frame_" + std::to_string(c.opens));
        // A counter past the journal's pages turns from its last page.
        PAItem* closed = find(prefix + "frame_" + std::to_string(std::min(shownBefore, extended ? 5 : 9)));
        // The new page is on at once, transparent, and fades in over half a second.
        EXPECT_TRUE(opened->isVisible());
        EXPECT_TRUE(opened->isEnabled());
        EXPECT_FLOAT_EQ(opened->peekGraphicObject()->getAlpha(), 0.0f);
        // 0.25 seconds is half of the fade, hence the alpha of about 0.5.
        effect_test::runFor(0.25f, kStep);
        EXPECT_NEAR(opened->peekGraphicObject()->getAlpha(), 0.5f, 0.06f);
        // Checked in the middle of the fade: the old page is already off and does not wait for the
        // new one to be opaque.
        EXPECT_FALSE(closed->peekGraphicObject()->isVisible());
        EXPECT_FALSE(closed->peekGraphicObject()->isEnabled());
        // The old page's item goes with its picture: a journal keeps items,
        // and a game continued from one would draw both pages.
        EXPECT_FALSE(closed->isVisible());
        EXPECT_FALSE(closed->isEnabled());
        // 0.25 and 0.3 make 0.55 seconds, one step more than the fade lasts, so rounding in the
        // summed steps cannot leave it unfinished.
        effect_test::runFor(0.3f, kStep);
        EXPECT_FALSE(effect_test::running());
        EXPECT_FLOAT_EQ(opened->peekGraphicObject()->getAlpha(), 1.0f);
        EXPECT_TRUE(opened->peekGraphicObject()->isVisible());
        // The arrows follow the new page; it is the one being read.
        EXPECT_EQ(buttonOf(prefix + "arrow_up")->getState() == gui::Button::STATE_DISABLED, c.opens == 0);
        // This holds for a direct target too: page 3 in the "0 3" case goes from state 0 to 2.
        EXPECT_EQ(sprite(prefix + "logic_" + std::to_string(c.opens))->getFrame(), 2);
    }
}

// A page's "new" mark: "gone" once the page is read, else "drawn" while
// its page is open and "undrawn" while another is.
std::string markOf(PAItem* mark)
{
    // The item's visibility is asked first because an undrawn mark is still a visible item, only
    // with alpha 0, and can be drawn once its page opens.
    if (!mark->isVisible())
        return "gone";
    return mark->peekGraphicObject()->getAlpha() > 0.0f ? "drawn" : "undrawn";
}

TEST_F(JournalPagesTest, OpeningAPageRaisesTheHighestPageAndUpdatesArrowsMarksAndReadingStates)
{
    // The highest page starts at 0 although pages 1 to 3 are written, so the rises to 1 and then 3
    // come from opening pages.
    setJournal("_log_", 10, {0, 1, 2, 3}, 0, 0);
    call("ActionChangesOnPage", "1");
    EXPECT_EQ(sprite("_log_max_page")->getFrame(), 1);
    EXPECT_EQ(sprite("_log_logic_1")->getFrame(), 2);
    // Open for the first time, the page shows its marks; the others' are not drawn.
    EXPECT_EQ(markOf(find("_log_1_1_new")), "drawn");
    EXPECT_EQ(markOf(find("_log_1_2_new")), "drawn");
    EXPECT_EQ(markOf(find("_log_2_1_new")), "undrawn");
    // Pressed, the down arrow is allowed on page 1 of 3: it keeps its state.
    buttonOf("_log_arrow_down")->setState(gui::Button::STATE_PRESSED, false);
    call("ActionChangesOnPage", "3");
    EXPECT_EQ(sprite("_log_current_page")->getFrame(), 3);
    EXPECT_EQ(sprite("_log_max_page")->getFrame(), 3);
    // The arrow was pressed, yet it is disabled: a held state survives only while the arrow has a
    // page to go to, and page 3 is now the highest.
    EXPECT_EQ(buttonOf("_log_arrow_down")->getState(), gui::Button::STATE_DISABLED);
    EXPECT_EQ(buttonOf("_log_arrow_up")->getState(), gui::Button::STATE_NORMAL);
    // Leaving page 1 takes it from 2 back to 1, and page 3 takes over the 2.
    EXPECT_EQ(sprite("_log_logic_1")->getFrame(), 1);
    EXPECT_EQ(sprite("_log_logic_3")->getFrame(), 2);
    // Page 1, left, is read: its marks go; page 3 is new and open.
    EXPECT_EQ(markOf(find("_log_1_1_new")), "gone");
    EXPECT_FALSE(find("_log_1_2_new")->isVisible());
    EXPECT_EQ(markOf(find("_log_3_1_new")), "drawn");
    EXPECT_EQ(markOf(find("_log_2_1_new")), "undrawn");
    for (int page = 0; page < 10; ++page) {
        PAItem* frame = find("_log_frame_" + std::to_string(page));
        EXPECT_EQ(frame->isVisible(), page == 3) << page;
        EXPECT_EQ(frame->isEnabled(), page == 3) << page;
    }
    // The frame of page 3 was laid out at (120, 100), so opening the page has moved it.
    EXPECT_EQ(find("_log_frame_3")->peekGraphicObject()->getPosition(), Vector2(512.0f, 384.0f));

    // Back to page 1: the highest page stays; the down arrow comes back, the
    // hovered up arrow keeps its state.
    buttonOf("_log_arrow_down")->setState(gui::Button::STATE_DISABLED, false);
    buttonOf("_log_arrow_up")->setState(gui::Button::STATE_HOVER, false);
    call("ActionChangesOnPage", "1");
    // Opening a lower page does not pull the highest page down; otherwise page 3 could no longer
    // be reached by turning.
    EXPECT_EQ(sprite("_log_max_page")->getFrame(), 3);
    EXPECT_EQ(buttonOf("_log_arrow_down")->getState(), gui::Button::STATE_NORMAL);
    EXPECT_EQ(buttonOf("_log_arrow_up")->getState(), gui::Button::STATE_HOVER);
    call("ActionChangesOnPage", "0");
    // Page 0 has nothing before it, so the hover state is given up here.
    EXPECT_EQ(buttonOf("_log_arrow_up")->getState(), gui::Button::STATE_DISABLED);

    // Page 3, left, is read too.
    EXPECT_EQ(markOf(find("_log_3_1_new")), "gone");

    // The journal closed on a page: that page is read, and no page is
    // being read until the journal shows again.
    call("ActionChangesOnPage", "2");
    EXPECT_EQ(markOf(find("_log_2_1_new")), "drawn");
    // Hiding the scene stands for closing the journal. The marks and reading states follow only at
    // the next check, called below.
    scenes->setSceneVisible("hall", false);
    call("ActionCheckLogArrows", "");
    EXPECT_EQ(markOf(find("_log_2_1_new")), "gone");
    EXPECT_EQ(sprite("_log_logic_2")->getFrame(), 1);
    call("ActionChangesOnPage", "0");
    // Opened while the journal is hidden, page 0 gets state 1 and not 2.
    EXPECT_EQ(sprite("_log_logic_0")->getFrame(), 1);
}

TEST_F(JournalPagesTest, PageNumbersAndCountersOutsideTheJournalAreClampedAndLogged)
{
    setJournal("_log_", 10, {0, 1}, 0, 1);
    call("ActionChangesOnPage", "14");
    EXPECT_EQ(effect_test::loggedCount("ActionChangesOnPage: the page 14 lies outside the journal's pages 0 to 9"), 1);
    // 14 is clamped to 9 and the page opens, although it is not written: a page number given
    // directly is not checked against the reading states.
    EXPECT_EQ(sprite("_log_current_page")->getFrame(), 9);
    EXPECT_TRUE(find("_log_frame_9")->isVisible());

    // A counter the data set past the last page is read as the last one.
    find("_log_current_page")->setFrame(13);
    find("_log_max_page")->setFrame(15);
    LogManager::instance()->getBufferAppender()->clear();
    call("ActionCheckLogArrows", "");
    // Both counters are out of range, and each is reported once by the one call.
    EXPECT_EQ(effect_test::loggedCount("ActionCheckLogArrows: the current page 13 lies outside"), 1);
    EXPECT_EQ(effect_test::loggedCount("ActionCheckLogArrows: the highest page 15 lies outside"), 1);
    // The page being read is taken from the clamped counter, so 13 marks page 9.
    EXPECT_EQ(sprite("_log_logic_9")->getFrame(), 2);
    EXPECT_EQ(buttonOf("_log_arrow_down")->getState(), gui::Button::STATE_DISABLED);

    // A page that does not read changes nothing.
    LogManager::instance()->getBufferAppender()->clear();
    call("ActionChangesOnPage", "last");
    EXPECT_EQ(effect_test::loggedCount("ActionChangesOnPage needs"), 1);
    // Still 13: the arrow check clamped the number for its own use and did not write it back, and
    // the unreadable page left it alone.
    EXPECT_EQ(sprite("_log_current_page")->getFrame(), 13);
}

// One call of the guide's page change. Pages count from 0 in the item states and from 1 in the
// counter's text, so page 1 with a last page of 3 reads "2 / 4".
struct GuideCase {
    const char* name;
    std::int32_t page;
    std::int32_t last;
    // The delta, where a positive number goes forward, unlike the journal's step, then the id of
    // the counter's text item, which may be left out.
    const char* words;
    std::int32_t shows;       // -1: nothing changes
    const char* counterText;
    std::int32_t nextState;   // buttons start disabled
    std::int32_t previousState;
    const char* logs = nullptr;
};

TEST_F(JournalPagesTest, TheGuideTurnsItsPagesWithButtonsAndCounter)
{
    constexpr std::int32_t kDisabled = gui::Button::STATE_DISABLED;
    constexpr std::int32_t kNormal = gui::Button::STATE_NORMAL;
    // The sum of page and delta is clamped: 1 + 5 = 6 with a last page of 3 shows page 3, and 1 -
    // 4 = -3 shows page 0. A last page of 5000 is itself cut to 99, so the counter reads "2 /
    // 100". With a last page of -1 there is nothing to show, and text and state stay. Without a
    // counter id the page still turns and the text keeps its "?".
    const GuideCase cases[] = {
        {"next", 0, 1, "1 sg_counter", 1, "2 / 2", kDisabled, kNormal},
        {"previous", 1, 1, "-1 sg_counter", 0, "1 / 2", kNormal, kDisabled},
        {"a delta of 0 refreshes", 1, 3, "0 sg_counter", 1, "2 / 4", kNormal, kNormal},
        {"a delta that does not read counts as 0", 2, 3, "soon sg_counter", 2, "3 / 4", kNormal, kNormal,
         "ActionChangeStrategyGuidePage needs"},
        {"the extended edition's guide", 3, 34, "1 sg_counter", 4, "5 / 35", kNormal, kNormal},
        {"past the last page", 1, 3, "5 sg_counter", 3, "4 / 4", kDisabled, kNormal,
         "page 6 lies outside the guide's pages 0 to 3"},
        {"before the first page", 1, 3, "-4 sg_counter", 0, "1 / 4", kNormal, kDisabled,
         "page -3 lies outside the guide's pages 0 to 3"},
        {"a page state the data set too high", 40, 1, "0 sg_counter", 1, "2 / 2", kDisabled, kNormal,
         "page 40 lies outside the guide's pages 0 to 1"},
        {"a last page beyond any guide", 0, 5000, "1 sg_counter", 1, "2 / 100", kNormal, kNormal,
         "the state 5000 of \"sg_maxPage\" lies outside 0 to 99"},
        {"a guide without pages", 0, -1, "1 sg_counter", -1, "?", kDisabled, kDisabled,
         "\"sg_maxPage\" has the state -1, the guide has no pages"},
        {"without a counter", 0, 1, "1", 1, "?", kDisabled, kNormal},
    };
    for (const GuideCase& c : cases) {
        SCOPED_TRACE(c.name);
        LogManager::instance()->getBufferAppender()->clear();
        find("sg_logic")->setState(c.page);
        find("sg_maxPage")->setState(c.last);
        // Put back to "?" as a literal text, so a counter the call did not touch can be told from
        // one it wrote.
        textOf("sg_counter")->setTextSource("?", true);
        // Both buttons start disabled, so a normal state afterwards proves that the call enabled
        // the button.
        buttonOf("sg_nextPage")->setState(kDisabled, false);
        buttonOf("sg_previousPage")->setState(kDisabled, false);
        for (int page = 0; page < 4; ++page) {
            find("sg_frame_" + std::to_string(page))->setVisible(page == 0);
            find("sg_frame_" + std::to_string(page))->setEnabled(page == 0);
        }
        call("ActionChangeStrategyGuidePage", c.words);
        if (c.logs != nullptr) {
            EXPECT_EQ(effect_test::loggedCount(c.logs), 1) << c.logs;
        }
        EXPECT_STREQ(textOf("sg_counter")->getText(), c.counterText);
        EXPECT_EQ(buttonOf("sg_nextPage")->getState(), c.nextState);
        EXPECT_EQ(buttonOf("sg_previousPage")->getState(), c.previousState);
        if (c.shows < 0) {
            // A guide without pages leaves even its page state as the data set it.
            EXPECT_EQ(find("sg_logic")->getState(), c.page);
            continue;
        }
        // The clamped page is written back to the state: 40 with a last page of 1 becomes 1.
        EXPECT_EQ(find("sg_logic")->getState(), c.shows);
        // Frames past the last page are not the guide's: they stay.
        for (int page = 0; page < 4; ++page) {
            PAItem* frame = find("sg_frame_" + std::to_string(page));
            // In the case that opens page 4, which has no frame item here, the four frames all end
            // up hidden, page 0 among them.
            const bool shown = page <= c.last ? page == c.shows : page == 0;
            EXPECT_EQ(frame->isVisible(), shown) << page;
            EXPECT_EQ(frame->isEnabled(), shown) << page;
        }
    }
}

TEST_F(JournalPagesTest, TheGuidesButtonsKeepAHoverOrPressedState)
{
    // The turn goes from page 0 to 1 of 0 to 3, where both directions are open, so neither button
    // has a reason to be disabled.
    find("sg_logic")->setState(0);
    find("sg_maxPage")->setState(3);
    buttonOf("sg_previousPage")->setState(gui::Button::STATE_HOVER, false);
    buttonOf("sg_nextPage")->setState(gui::Button::STATE_PRESSED, false);
    call("ActionChangeStrategyGuidePage", "1 sg_counter");
    EXPECT_EQ(buttonOf("sg_previousPage")->getState(), gui::Button::STATE_HOVER);
    EXPECT_EQ(buttonOf("sg_nextPage")->getState(), gui::Button::STATE_PRESSED);
    // A refresh alone shows the page the state names.
    find("sg_logic")->setState(2);
    // The state is changed behind the guide's back from 1 to 2; the refresh has to show frame 2
    // and hide frame 1 from the state alone.
    call("ActionRefreshStrategyGuidePage", "");
    EXPECT_TRUE(find("sg_frame_2")->isVisible());
    EXPECT_FALSE(find("sg_frame_1")->isVisible());
    EXPECT_EQ(find("sg_frame_2")->peekGraphicObject()->getPosition(), Vector2(512.0f, 384.0f));
}

TEST_F(JournalPagesTest, TextItemsAndMessageBoxButtonsTakeTheDatasKeys)
{
    // Keys, not literal texts: without a language they show as "<key>".
    call("ActionSetTextItemText", "note TXT_note");
    EXPECT_STREQ(textOf("note")->getText(), "<TXT_note>");
    // The text item was created as a literal in SetUp, so the call must have switched it to a key.
    EXPECT_FALSE(textOf("note")->isLiteral());
    // The four keys go by position: title, text, first button, second button.
    call("ActionSetMsgBoxButtons", "TXT_t TXT_x TXT_yes TXT_no");
    for (const auto& [id, key] : {std::pair{"mbb_title", "<TXT_t>"}, std::pair{"mbb_text", "<TXT_x>"},
                                  std::pair{"mbb_text_btn_1", "<TXT_yes>"}, std::pair{"mbb_text_btn_2", "<TXT_no>"}}) {
        EXPECT_STREQ(textOf(id)->getText(), key) << id;
        EXPECT_FALSE(textOf(id)->isLiteral()) << id;
    }
    // Short lists and items without a text change nothing.
    call("ActionSetMsgBoxButtons", "TXT_a TXT_b");
    // Two keys of the four needed: the call must not fill in the first ones and leave the rest, so
    // the title keeps its earlier key.
    EXPECT_STREQ(textOf("mbb_title")->getText(), "<TXT_t>");
    // sg_logic is an item without a picture, while "ghost" below is no item at all; the two are
    // logged differently.
    call("ActionSetTextItemText", "sg_logic TXT_note");
    EXPECT_EQ(effect_test::loggedCount("ActionSetTextItemText needs a text item, item: \"sg_logic\""), 1);
    call("ActionSetTextItemText", "ghost TXT_note");
    EXPECT_EQ(effect_test::loggedCount("ActionSetTextItemText names no item, item: \"ghost\""), 1);
    // Without a player the extras' star stays hidden.
    call("ActionRefreshExtrasStars", "note");
    // The item began visible, so the call itself has hidden it.
    EXPECT_FALSE(find("note")->isVisible());
}

} // namespace
