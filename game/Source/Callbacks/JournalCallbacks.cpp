/*
 * Turns journal pages and keeps the arrows, page frames and "new" marks in step, next to smaller
 * callbacks for a measuring puzzle, a star and text items. Two books share the same code: the
 * callbacks pass kStandardJournal or kExtendedJournal, which supply the item ids and the last
 * page. The book's progress lives in sprite frames of items, for the current page, the highest
 * page and the reading state of each page. A page turn writes the first two and then runs
 * checkArrows(), which reads them back, so that order has to stay.
 */
#include "JournalCallbacks.h"

#include "CallbackLookup.h"
#include "GUI/Button.h"
#include "GraphicObject.h"
#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAProfile.h"
#include "PAProfileManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "Scene.h"
#include "Sprite.h"
#include "StringHelpers.h"
#include "TagRegistry.h"
#include "Text.h"
#include "WordListReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using qor::pa::PAItem;

std::int32_t JournalBook::clampPage(const char* owner, const char* what, std::int32_t page) const
{
    // With lastPage 10, page 12 becomes 10 and -1 becomes 0; both are logged. lastPage must not be
    // negative, as std::clamp needs its limits in order.
    const std::int32_t clamped = std::clamp<std::int32_t>(page, 0, lastPage);
    if (clamped != page) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(owner << ": " << what << " " << page << " lies outside the journal's pages 0 to " << lastPage
                            << ", page " << clamped << " is used");
    }
    return clamped;
}

// A missing item, or one without a sprite, counts as frame 0, which callers read as the first
// page.
std::int32_t JournalBook::frameOf(const PAItem* item)
{
    const qor::Sprite* sprite = item != nullptr ? item->getSprite() : nullptr;
    return sprite != nullptr ? sprite->getFrame() : 0;
}

namespace {

using CallbackLookup::findItem;
using CallbackLookup::requireItem;
using CallbackLookup::text;

qor::gui::Button* buttonOf(PAItem* item)
{
    // Through the item, so the save writer keeps the button's new state.
    return item != nullptr ? dynamic_cast<qor::gui::Button*>(item->getGraphicObject()) : nullptr;
}

// A disabled button comes back to normal; a hovered or pressed one keeps
// its state.
void setArrow(qor::gui::Button* button, bool disabled)
{
    // Accepts null, so the result of buttonOf() needs no check by the caller.
    if (button == nullptr)
        return;
    if (disabled)
        button->setState(qor::gui::Button::STATE_DISABLED, false);
    else if (button->getState() == qor::gui::Button::STATE_DISABLED)
        button->setState(qor::gui::Button::STATE_NORMAL, false);
}

void checkArrows(const JournalBook& book, const char* owner)
{
    // All four items are looked up before the test, so one run logs every missing one.
    PAItem* currentItem = requireItem(owner, book.itemId("current_page"));
    PAItem* maxItem = requireItem(owner, book.itemId("max_page"));
    PAItem* up = requireItem(owner, book.itemId("arrow_up"));
    PAItem* down = requireItem(owner, book.itemId("arrow_down"));
    if (currentItem == nullptr || maxItem == nullptr || up == nullptr || down == nullptr)
        return;
    const std::int32_t current = book.clampPage(owner, "the current page", JournalBook::frameOf(currentItem));
    const std::int32_t max = book.clampPage(owner, "the highest page", JournalBook::frameOf(maxItem));
    // On page 0 the up arrow is disabled. The down arrow stops at the highest page reached, not at
    // the end of the book: current 3 and highest 3 disable it even if lastPage is 10.
    setArrow(buttonOf(up), current <= 0);
    setArrow(buttonOf(down), current >= max);
    // The scene holding the down arrow tells whether the book is open; without an engine scene it
    // counts as closed.
    qor::pa::PAScene* scene = down->getScene();
    const qor::Scene* engine = scene != nullptr ? scene->getEngineScene() : nullptr;
    const bool open = engine != nullptr && engine->isVisible();
    // A page is being read (reading state 2) while it is open; it is read
    // once it is left, by a turn or by the book closing: its "new" marks go
    // then (their visibility is what a save keeps of it). So a new page
    // shows its mark the first time it is open, and never after.
    for (std::int32_t page = 0; page <= book.lastPage; ++page) {
        // Looked up with findItem() and tested for null, so a page without this item is passed
        // over and the loop goes on.
        PAItem* logic = findItem(book.pageItemId("logic_", page));
        // Frame 2 means being read, 1 means read. Turning from page 2 to page 3 in an open book
        // finds page 2 at frame 2 and no longer current, so it drops to 1 and its marks are
        // hidden. Closing the book on page 2 does the same through `open`.
        const bool left = logic != nullptr && JournalBook::frameOf(logic) == 2 && (page != current || !open);
        if (left)
            logic->setFrame(1);
        for (const char* tail : {"_1_new", "_2_new"}) {
            PAItem* mark = findItem(book.pageItemId("", page, tail));
            if (mark == nullptr)
                continue;
            // Marks that are already hidden are not set again.
            if (left && mark->isVisible())
                mark->setVisible(false);
            // All marks stand at one place of the sheet: only the open
            // page's is drawn.
            mark->setAlpha(page == current ? 1.0f : 0.0f);
        }
    }
    // A page read before goes back to 2 while it is open and to 1 when left; its marks stay
    // hidden, since nothing here shows them again. A current page above the highest one is not
    // marked as being read.
    if (PAItem* logic = findItem(book.pageItemId("logic_", current)); logic != nullptr && open && current <= max)
        logic->setFrame(2);
}

void changesOnPage(const JournalBook& book, const char* owner, const char* parameter)
{
    qor::WordListReader words(owner, text(parameter), "a page number");
    std::int32_t page = 0;
    // Without a readable number nothing is turned, rather than falling back to page 0.
    if (!words.exactly(1) || !words.read(0, &page))
        return;
    page = book.clampPage(owner, "the page", page);
    PAItem* maxItem = requireItem(owner, book.itemId("max_page"));
    PAItem* currentItem = requireItem(owner, book.itemId("current_page"));
    if (maxItem == nullptr || currentItem == nullptr)
        return;
    // The highest page only grows: at 5, a turn to page 2 leaves it at 5 and a turn to page 7
    // raises it to 7.
    maxItem->setFrame(std::max(JournalBook::frameOf(maxItem), page));
    currentItem->setFrame(page);
    // Must follow both setFrame() calls, because checkArrows() takes the current and the highest
    // page from those frames. The owner passed is the arrow callback's name, so its log entries
    // carry that name.
    checkArrows(book, book.arrowsCallback);
    // Goes through the whole book, not just the page being left, so exactly the chosen page's
    // frame ends up enabled and visible whatever was shown before.
    for (std::int32_t i = 0; i <= book.lastPage; ++i) {
        PAItem* frame = findItem(book.pageItemId("frame_", i));
        if (frame == nullptr)
            continue;
        frame->setEnabled(i == page);
        frame->setVisible(i == page);
        // Only the open page is moved into place; the other frames keep their positions.
        if (i == page)
            frame->setPositionAndQueueSave(512.0f, 384.0f);
    }
}

void changesOnPageStandard(const char* parameter)
{
    changesOnPage(kStandardJournal, "ActionChangesOnPage", parameter);
}

void changesOnPageExtended(const char* parameter)
{
    changesOnPage(kExtendedJournal, "ActionChangesOnPageXQ", parameter);
}

void checkLogArrowsStandard(const char*)
{
    // Checks without turning a page. Run once the book's scene is hidden, it is what moves the
    // page being read to read.
    checkArrows(kStandardJournal, kStandardJournal.arrowsCallback);
}

void checkLogArrowsExtended(const char*)
{
    checkArrows(kExtendedJournal, kExtendedJournal.arrowsCallback);
}

// Returns the registry's list by reference, or a static empty one, so callers can loop without a
// null check. Code run inside such a loop must not change which items carry the tag.
const std::vector<PAItem*>& tagItems(const std::string& tag)
{
    static const std::vector<PAItem*> kNone;
    const qor::pa::PAManager* manager = qor::pa::PAManager::peekInstance();
    const qor::pa::TagRegistry* tags = manager != nullptr ? manager->getTagRegistry() : nullptr;
    const std::vector<PAItem*>* items = tags != nullptr ? tags->findTagItemsInJoinOrder(tag) : nullptr;
    return items != nullptr ? *items : kNone;
}

// The measuring puzzle: how many scale heights each tagged item stands
// above the scale, and whether it sits within half a height of its area.
void checkGlassContent(const char* parameter)
{
    constexpr const char* kOwner = "ActionCheckGlassContent";
    qor::WordListReader words(kOwner, text(parameter), "a tag and a scale item id");
    if (!words.exactly(2))
        return;
    qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
    PAItem* scale = scenes != nullptr ? scenes->findItem(words.getWords()[1].c_str(), true) : nullptr;
    const qor::GraphicObject* scaleObject = scale != nullptr ? scale->peekGraphicObject() : nullptr;
    // The height divides every level: a scale without one shows and sets
    // nothing rather than numbers that mean nothing.
    if (scaleObject == nullptr || !(scaleObject->getSize().y > 0.0f)) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(kOwner << " needs an enabled scale item with a height, item: \"" << words.getWords()[1]
                             << "\", file: " << CallbackLookup::fileOf(scale));
        return;
    }
    const float sy = scaleObject->getPosition().y;
    const float sh = scaleObject->getSize().y;
    for (PAItem* item : tagItems(words.getWords()[0])) {
        const qor::GraphicObject* object = item->peekGraphicObject();
        if (object == nullptr)
            continue;
        const float y = object->getPosition().y;
        // y grows downwards, so an item above the scale gives a positive count. Scale y 600, item
        // y 395 and height 50 give 205 / 50 = 4.1, cut to 4. Cutting goes towards zero: an item 40
        // below the scale gives -0.8 and shows 0.
        const auto steps = static_cast<std::int32_t>(std::trunc(std::trunc(sy - y) / sh));
        // The label is optional: without one the level is not shown, but the area is still
        // checked.
        if (PAItem* label = scenes->findItem((item->getIdString() + "_text").c_str(), true))
            if (auto* shown = dynamic_cast<qor::Text*>(label->getGraphicObject())) {
                char number[16];
                std::snprintf(number, sizeof number, "%d", static_cast<int>(steps));
                shown->setTextSource(number, true);
            }
        PAItem* area = scenes->findItem((item->getIdString() + "_area").c_str(), true);
        const qor::GraphicObject* areaObject = area != nullptr ? area->peekGraphicObject() : nullptr;
        // The area is required, so its absence is logged and the group item keeps its state.
        if (areaObject == nullptr) {
            QOR_LOG_COMPONENT("Game");
            QOR_LOG_ERROR(kOwner << " names no area item, item: \"" << item->getIdString()
                                 << "_area\", file: " << CallbackLookup::fileOf(item));
            continue;
        }
        // 0 means in place, 1 means off. With height 50 and the area at y 400, an item at 420 is
        // 20 away and gives 0, one at 430 gives 1; exactly 25 still counts as in place.
        const std::int32_t state = std::fabs(y - areaObject->getPosition().y) > sh / 2.0f ? 1 : 0;
        // The result goes to the item's group item, and only when it differs, so a repeated check
        // does not set the same state again.
        if (const char* group = item->getGroupItemId())
            if (PAItem* groupItem = scenes->findItem(group, true); groupItem != nullptr && groupItem->getState() != state)
                groupItem->setState(state);
    }
}

void refreshExtrasStars(const char* parameter)
{
    PAItem* star = requireItem("ActionRefreshExtrasStars", text(parameter));
    if (star == nullptr)
        return;
    qor::pa::PAProfileManager* profiles = qor::pa::PAProfileManager::instance();
    const qor::pa::PAProfile* profile =
        profiles != nullptr && profiles->isInitialized() ? profiles->getCurrentProfile() : nullptr;
    // Stays 0 without an initialised profile manager or a current profile, which hides the star.
    std::int32_t finished = 0;
    if (profile != nullptr)
        parseInt(profile->getProperty("FinishedGame").c_str(), &finished);
    star->setVisible(finished != 0);
}

qor::Text* textOf(const char* owner, const std::string& itemId)
{
    PAItem* item = requireItem(owner, itemId);
    auto* shown = item != nullptr ? dynamic_cast<qor::Text*>(item->getGraphicObject()) : nullptr;
    // Logs only an item of the wrong kind; requireItem() has already reported a missing one.
    if (item != nullptr && shown == nullptr) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(owner << " needs a text item, item: \"" << itemId << "\"");
    }
    return shown;
}

// The key is translated when drawn.
void setTextItemText(const char* parameter)
{
    qor::WordListReader words("ActionSetTextItemText", text(parameter), "an item id and a text key");
    if (!words.exactly(2))
        return;
    if (qor::Text* shown = textOf("ActionSetTextItemText", words.getWords()[0]))
        shown->setTextSource(words.getWords()[1].c_str(), false);
}

void setMsgBoxButtons(const char* parameter)
{
    constexpr const char* kOwner = "ActionSetMsgBoxButtons";
    qor::WordListReader words(kOwner, text(parameter), "a title, a text and two button text keys");
    if (!words.exactly(4))
        return;
    // The order has to match the words of the parameter: title, text, first button, second button.
    const char* const ids[] = {"mbb_title", "mbb_text", "mbb_text_btn_1", "mbb_text_btn_2"};
    qor::Text* texts[4] = {};
    // All four texts are found before the first is changed, so a missing one leaves the whole box
    // as it was instead of mixing old and new texts.
    for (std::size_t i = 0; i < 4; ++i)
        if ((texts[i] = textOf(kOwner, ids[i])) == nullptr)
            return;
    for (std::size_t i = 0; i < 4; ++i)
        texts[i]->setTextSource(words.getWords()[i].c_str(), false);
}

} // namespace

std::span<const GameCallbackEntry> JournalCallbacks::callbacks()
{
    // Both books are listed under names of their own, the extended one with the XQ ending. The
    // array is static because the span returned points into it.
    static constexpr GameCallbackEntry kAll[] = {
        {"ActionChangesOnPage", &changesOnPageStandard},
        {"ActionChangesOnPageXQ", &changesOnPageExtended},
        {"ActionCheckLogArrows", &checkLogArrowsStandard},
        {"ActionCheckLogArrowsXQ", &checkLogArrowsExtended},
        {"ActionCheckGlassContent", &checkGlassContent},
        {"ActionRefreshExtrasStars", &refreshExtrasStars},
        {"ActionSetTextItemText", &setTextItemText},
        {"ActionSetMsgBoxButtons", &setMsgBoxButtons},
    };
    return kAll;
}
