#include "JournalEffects.h"

#include "ActionAlphaTo.h"
#include "ActionCallback.h"
#include "ActionEnable.h"
#include "ActionVisible.h"
#include "EffectBuilder.h"
#include "GraphicObject.h"
#include "JournalCallbacks.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "Sprite.h"

#include <optional>
#include <string>

namespace {

using qor::ActionGraph;
using qor::pa::PAItem;
using Arguments = EffectRegistry::Arguments;

PAItem* findItem(const std::string& id)
{
    qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
    return scenes != nullptr ? scenes->findItem(id.c_str(), false) : nullptr;
}

// A page is written once its reading state leaves 0; a page the data lacks
// is not.
bool isWritten(const JournalBook& book, std::int32_t page)
{
    return JournalBook::frameOf(findItem(book.pageItemId("logic_", page))) != 0;
}

// The page a turn opens, or none. A direct target is opened as given; a
// turn walks by minus the step past pages not yet written. A step of 0
// turns no page: the walk would never leave an unwritten page.
std::optional<std::int32_t> targetPage(const JournalBook& book, std::int32_t current, std::int32_t step,
                                       const std::optional<std::int32_t>& direct)
{
    if (direct)
        return *direct == current ? std::nullopt : direct;
    if (step == 0)
        return std::nullopt;
    std::int32_t page = current - step;
    while (page >= 0 && page <= book.lastPage && !isWritten(book, page))
        page -= step;
    return page;
}

ActionGraph* buildLogMove(const JournalBook& book, const char* owner, const char* runName, Arguments* arguments)
{
    EffectArguments args(owner, arguments, "a step and an optional page");
    auto* counter = args.subjectAs<qor::Sprite>("sprite != NULL");
    qor::WordListReader& words = args.words();
    std::int32_t step = 0;
    if (counter == nullptr || !words.atLeast(1) || (words.size() > 2 && !words.exactly(2)) || !words.read(0, &step))
        return nullptr;
    std::optional<std::int32_t> direct;
    if (words.size() == 2) {
        std::int32_t page = 0;
        if (!words.read(1, &page))
            return nullptr;
        direct = page;
    }
    const std::int32_t current = book.clampPage(owner, "the current page", counter->getFrame());
    const std::optional<std::int32_t> target = targetPage(book, current, step, direct);
    PAItem* maxItem = EffectObjects::item(owner, book.itemId("max_page").c_str());
    if (!target || maxItem == nullptr)
        return nullptr;
    const std::int32_t last = book.clampPage(owner, "the highest page", JournalBook::frameOf(maxItem));
    if (*target < 0 || *target > last)
        return nullptr;

    EffectBuilder b(runName, CategoryPolicy::None);
    const std::string oldId = book.pageItemId("frame_", current);
    if (qor::GraphicObject* old = EffectObjects::itemGraphic(owner, oldId.c_str())) {
        b.chain(EffectBuilder::kRoot, b.addNode<qor::ActionVisible>(old, false));
        b.chain(EffectBuilder::kRoot, b.addNode<qor::ActionEnable>(old, false));
        // Through its item too, as the next page's: a journal keeps items,
        // and a game continued from one showed the page left over the open one.
        if (PAItem* oldItem = findItem(oldId)) {
            oldItem->setVisible(false);
            oldItem->setEnabled(false);
        }
    }
    const std::string nextId = book.pageItemId("frame_", *target);
    if (qor::GraphicObject* next = EffectObjects::itemGraphic(owner, nextId.c_str())) {
        const std::uint32_t fade = b.addNode<qor::ActionAlphaTo>(next, 1.0f, 0.5f, qor::LINEAR, nullptr, 0u);
        b.chain(EffectBuilder::kRoot, fade);
        b.chain(fade, b.addNode<qor::ActionVisible>(next, true));
        b.chain(fade, b.addNode<qor::ActionEnable>(next, true));
        PAItem* nextItem = findItem(nextId);
        nextItem->setVisible(true);
        nextItem->setEnabled(true);
        next->setAlpha(0.0f);
    }
    b.chain(EffectBuilder::kRoot, b.addNode<qor::ActionCallback>(book.arrowsCallback, ""));
    // Through the counter's item when it has one, so the save keeps the page.
    if (PAItem* counterItem = PAItem::fromObject(counter))
        counterItem->setFrame(*target);
    else
        counter->setFrame(*target);
    return b.release();
}

ActionGraph* buildLogMoveStandard(const char* runName, Arguments* arguments)
{
    return buildLogMove(kStandardJournal, "EffectLogMove", runName, arguments);
}

ActionGraph* buildLogMoveExtended(const char* runName, Arguments* arguments)
{
    return buildLogMove(kExtendedJournal, "EffectLogMoveXQ", runName, arguments);
}

} // namespace

std::span<const GameEffectEntry> JournalEffects::effects()
{
    static constexpr GameEffectEntry kAll[] = {
        {"EffectLogMove", &buildLogMoveStandard, EffectShape::SubjectWords},
        {"EffectLogMoveXQ", &buildLogMoveExtended, EffectShape::SubjectWords},
    };
    return kAll;
}
