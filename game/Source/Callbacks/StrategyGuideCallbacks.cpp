/*
 * Turns the pages of a guide whose state is kept in data items: sg_logic holds the current page,
 * counted from 0, and sg_maxPage the last one. The change callback adds a delta to the current
 * page, stores the result in sg_logic and then brings the buttons, the optional counter text and
 * the frames in line with it. The refresh callback only shows the frame of the page already
 * stored. Both check the last page first, because a guide without pages has nothing to clamp to.
 */
#include "StrategyGuideCallbacks.h"

#include "CallbackLookup.h"
#include "GUI/Button.h"
#include "LogManager.h"
#include "PAItem.h"
#include "Text.h"
#include "WordListReader.h"

#include <algorithm>
#include <cstdio>
#include <string>

using qor::pa::PAItem;

namespace {

using CallbackLookup::findItem;
using CallbackLookup::requireItem;
using CallbackLookup::text;

// A state the data wrote, inside [low, high]; one outside is logged.
std::int32_t clampState(const char* owner, const PAItem* item, std::int32_t low, std::int32_t high)
{
    const std::int32_t state = item->getState();
    // std::clamp needs low <= high, so a last page of -1 must not get here as the upper bound.
    // With 0 to 4, a state of 7 gives 4 and a state of -2 gives 0. The item keeps its own state.
    const std::int32_t clamped = std::clamp(state, low, high);
    if (clamped != state) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(owner << ": the state " << state << " of \"" << item->getIdString() << "\" lies outside "
                            << low << " to " << high << ", " << clamped << " is used");
    }
    return clamped;
}

// The last page index, or -1 for a guide without pages (a negative state).
std::int32_t lastPage(const char* owner, const PAItem* maxPage)
{
    // Caught before clampState, which would raise a negative state to 0 and so turn an empty guide
    // into one of a single page.
    if (maxPage->getState() < 0) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(owner << ": \"sg_maxPage\" has the state " << maxPage->getState() << ", the guide has no pages");
        return -1;
    }
    return clampState(owner, maxPage, 0, StrategyGuideCallbacks::kLastPageLimit);
}

// Disables the button, or returns a disabled one to normal. Any other state is left alone, so
// enabling does not disturb a button in use. An item without a button as its graphic is ignored.
void setButton(PAItem* item, bool disabled)
{
    // Through the item, so the save writer keeps the button's state.
    auto* button = dynamic_cast<qor::gui::Button*>(item->getGraphicObject());
    if (button == nullptr)
        return;
    if (disabled)
        button->setState(qor::gui::Button::STATE_DISABLED, false);
    else if (button->getState() == qor::gui::Button::STATE_DISABLED)
        button->setState(qor::gui::Button::STATE_NORMAL, false);
}

// Shows the frame of `page` only, among the frames 0..last.
void showPage(std::int32_t page, std::int32_t last)
{
    char id[32];
    // Runs over all the frames, since the page shown before is not known here and has to be hidden
    // too. A missing frame is skipped and does not end the loop.
    for (std::int32_t i = 0; i <= last; ++i) {
        std::snprintf(id, sizeof id, "sg_frame_%d", static_cast<int>(i));
        PAItem* frame = findItem(id);
        if (frame == nullptr)
            continue;
        frame->setEnabled(i == page);
        frame->setVisible(i == page);
        if (i == page)
            frame->setPositionAndQueueSave(512.0f, 384.0f);
    }
}

// Clamps the stored page for display only: sg_logic, the buttons and the counter stay as they are.
void refreshPages(const char*)
{
    constexpr const char* kOwner = "ActionRefreshStrategyGuidePage";
    PAItem* logic = requireItem(kOwner, "sg_logic");
    PAItem* maxPage = requireItem(kOwner, "sg_maxPage");
    if (logic == nullptr || maxPage == nullptr)
        return;
    const std::int32_t last = lastPage(kOwner, maxPage);
    if (last >= 0)
        showPage(clampState(kOwner, logic, 0, last), last);
}

void changePage(const char* parameter)
{
    constexpr const char* kOwner = "ActionChangeStrategyGuidePage";
    qor::WordListReader words(kOwner, text(parameter), "a page delta and a counter text item");
    // Without words, or with a first word that is no number, the delta is 0 and the current page
    // is shown again.
    std::int32_t delta = 0;
    if (words.size() > 0 && !words.read(0, &delta))
        delta = 0;
    PAItem* logic = requireItem(kOwner, "sg_logic");
    PAItem* maxPage = requireItem(kOwner, "sg_maxPage");
    PAItem* next = requireItem(kOwner, "sg_nextPage");
    PAItem* previous = requireItem(kOwner, "sg_previousPage");
    if (logic == nullptr || maxPage == nullptr || next == nullptr || previous == nullptr)
        return;
    const std::int32_t last = lastPage(kOwner, maxPage);
    if (last < 0)
        return;
    // The sum in 64 bits: a state near the limits must not wrap.
    const std::int64_t wanted = static_cast<std::int64_t>(logic->getState()) + delta;
    // Clamped before it is narrowed, so the cast always fits. With last 4, page 4 and delta 1 give
    // wanted 5 and page 4, which is logged.
    const auto page = static_cast<std::int32_t>(std::clamp<std::int64_t>(wanted, 0, last));
    if (page != wanted) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(kOwner << ": page " << wanted << " lies outside the guide's pages 0 to " << last << ", page "
                             << page << " is shown");
    }
    logic->setState(page);
    // In a guide of one page both buttons end up disabled, as page 0 is the last and the first.
    setButton(next, page >= last);
    setButton(previous, page < 1);
    if (words.size() > 1)
        if (PAItem* counter = findItem(words.getWords()[1]))
            if (auto* shown = dynamic_cast<qor::Text*>(counter->getGraphicObject())) {
                // Pages are counted from 0; the reader counts from 1.
                char line[32];
                // Page 0 with last 4 reads "1 / 5".
                std::snprintf(line, sizeof line, "%d / %d", static_cast<int>(page) + 1, static_cast<int>(last) + 1);
                shown->setTextSource(line, true);
            }
    showPage(page, last);
}

} // namespace

std::span<const GameCallbackEntry> StrategyGuideCallbacks::callbacks()
{
    static constexpr GameCallbackEntry kAll[] = {
        {"ActionRefreshStrategyGuidePage", &refreshPages},
        {"ActionChangeStrategyGuidePage", &changePage},
    };
    return kAll;
}
