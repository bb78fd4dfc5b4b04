/*
 * Hands out action objects by XML element name and takes them back for reuse. A fixed table pairs
 * each name with a function that builds a typed pool, and the constructor stores each pool in
 * mMembers under the index of its table row. A lookup therefore goes from name to row to pool, and
 * both acquire and release pass through it. loadAction adds the step of filling the action from
 * its element. One shared instance is built on first use and lasts until destroyInstance.
 */
#include "GameActionPool.h"

#include "GameAction.h"
#include "GameActionAddRemoveObjective.h"
#include "GameActionCallback.h"
#include "GameActionCopyItemProperty.h"
#include "GameActionAddInventoryItem.h"
#include "GameActionCursorReleaseItem.h"
#include "GameActionGrabItem.h"
#include "GameActionIncItemProperty.h"
#include "GameActionItemTag.h"
#include "GameActionLinkScene.h"
#include "GameActionLoadGame.h"
#include "GameActionPlayEffect.h"
#include "GameActionPlayItemAnimation.h"
#include "GameActionRemoveInventoryItem.h"
#include "GameActionSaveGame.h"
#include "GameActionSetItemProperty.h"
#include "GameActionSetRuleProperty.h"
#include "GameActionShiftInventory.h"
#include "GameActionShowInventory.h"
#include "GameActionSoundPlay.h"
#include "GameActionSoundSetGroupProperty.h"
#include "GameActionStopEffect.h"
#include "GameActionAddHint.h"
#include "GameActionHintManager.h"
#include "GameActionMsgBox.h"
#include "GameActionRemoveHint.h"
#include "GameActionShowHint.h"
#include "LogManager.h"
#include "ObjectPool.h"

#include <tinyxml.h>

#include <cstring>
#include <iterator>

namespace qor::pa {
namespace {

// Null before the first instance() call and again after destroyInstance, so a later instance()
// call builds a new pool.
GameActionPool* gPool = nullptr;

} // namespace

// Hides the action class of a pool so that pools of different types can sit in one array. The
// virtual destructor is needed because the pools are deleted through this base.
struct GameActionPool::Member {
    virtual ~Member() = default;
    virtual GameAction* acquire() = 0;
    virtual void release(GameAction* action) = 0;
    virtual std::size_t size() const = 0;
};

namespace {

template <class A>
struct MemberOf final : GameActionPool::Member {
    ObjectPool<A> pool;
    GameAction* acquire() override { return pool.acquire(); }
    // The cast is unchecked: it relies on GameActionPool::release having compared the action's
    // name with the pool's name first.
    void release(GameAction* action) override { pool.release(static_cast<A*>(action)); }
    std::size_t size() const override { return pool.size(); }
};

// Each action class gets its own instance of this function, all with one signature, so their
// addresses fit the table. The caller owns the returned pool.
template <class A>
GameActionPool::Member* memberOf()
{
    return new MemberOf<A>();
}

struct ClassEntry {
    const char* name;
    GameActionPool::Member* (*create)();
};

// Every action class by element name, in pool order.
constexpr ClassEntry kClasses[] = {
    {"msgBox", &memberOf<GameActionMsgBox>},
    {"setItemProperty", &memberOf<GameActionSetItemProperty>},
    {"incItemProperty", &memberOf<GameActionIncItemProperty>},
    {"playItemAnimation", &memberOf<GameActionPlayItemAnimation>},
    {"linkScene", &memberOf<GameActionLinkScene>},
    {"addRemoveObjective", &memberOf<GameActionAddRemoveObjective>},
    {"addInventoryItem", &memberOf<GameActionAddInventoryItem>},
    {"playEffect", &memberOf<GameActionPlayEffect>},
    {"stopEffect", &memberOf<GameActionStopEffect>},
    {"setRuleProperty", &memberOf<GameActionSetRuleProperty>},
    {"cursorReleaseItem", &memberOf<GameActionCursorReleaseItem>},
    {"removeInventoryItem", &memberOf<GameActionRemoveInventoryItem>},
    {"callback", &memberOf<GameActionCallback>},
    {"copyItemProperty", &memberOf<GameActionCopyItemProperty>},
    {"grabItem", &memberOf<GameActionGrabItem>},
    {"showInventory", &memberOf<GameActionShowInventory>},
    {"shiftInventory", &memberOf<GameActionShiftInventory>},
    {"itemTag", &memberOf<GameActionItemTag>},
    {"addHint", &memberOf<GameActionAddHint>},
    {"removeHint", &memberOf<GameActionRemoveHint>},
    {"showHint", &memberOf<GameActionShowHint>},
    {"saveGame", &memberOf<GameActionSaveGame>},
    {"loadGame", &memberOf<GameActionLoadGame>},
    {"soundPlay", &memberOf<GameActionSoundPlay>},
    {"soundSetGroupProperty", &memberOf<GameActionSoundSetGroupProperty>},
    {"hintManager", &memberOf<GameActionHintManager>},
};
// A new table row needs kClassCount raised with it, since that constant bounds the loops over the
// table and mMembers. The check covers the count, not the order.
static_assert(std::size(kClasses) == GameActionPool::kClassCount);

} // namespace

// Null past the last row, so a caller can count up from 0 and stop at the first null.
const char* GameActionPool::nameAt(std::size_t index)
{
    return index < kClassCount ? kClasses[index].name : nullptr;
}

GameActionPool* GameActionPool::instance()
{
    createInstance();
    return gPool;
}

void GameActionPool::createInstance()
{
    if (gPool == nullptr)
        gPool = new GameActionPool();
}

// A second call does nothing, as deleting null has no effect. Pointers taken from instance()
// earlier are no longer valid after this.
void GameActionPool::destroyInstance()
{
    delete gPool;
    gPool = nullptr;
}

GameActionPool::GameActionPool()
{
    for (std::size_t i = 0; i < kClassCount; ++i)
        if (kClasses[i].create != nullptr)
            mMembers[i] = kClasses[i].create();
}

GameActionPool::~GameActionPool()
{
    // Deletes in the reverse of the build order. The test compares before it decrements, so with
    // 26 rows the body sees 25 down to 0 and the unsigned index is never used after wrapping.
    for (std::size_t i = kClassCount; i-- > 0;)
        delete mMembers[i];
}

// Compares case-sensitively from the first row on: "playEffect" matches row 7 and gives
// mMembers[7], while "PlayEffect" matches nothing and gives null.
GameActionPool::Member* GameActionPool::find(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (std::size_t i = 0; i < kClassCount; ++i)
        if (std::strcmp(kClasses[i].name, name) == 0)
            return mMembers[i];
    return nullptr;
}

GameAction* GameActionPool::acquire(const char* name)
{
    Member* member = find(name);
    return member != nullptr ? member->acquire() : nullptr;
}

// The element's tag name picks the class, and the same element then fills the action. The caller
// holds the result until it goes back through release under that same name.
GameAction* GameActionPool::loadAction(TiXmlElement* element)
{
    if (element == nullptr)
        return nullptr;
    GameAction* action = acquire(element->Value());
    if (action == nullptr) {
        // An unknown tag costs only this one action, so callers must expect null for an element
        // that is present.
        QOR_LOG_WARN("Game action of unknown or unbuilt kind skipped, action: " << element->Value());
        return nullptr;
    }
    action->load(element);
    return action;
}

void GameActionPool::release(const char* name, GameAction* action)
{
    Member* member = find(name);
    if (member == nullptr || action == nullptr)
        return;
    // A release under another class's name would put the action in a pool
    // of the wrong type.
    if (std::strcmp(action->getName(), name) != 0) {
        // An action named "playEffect" released as "stopEffect" ends here: it enters neither pool
        // and its onRelease is not called.
        QOR_LOG_ERROR("Game action released under another name, action: " << action->getName()
                                                                            << ", name: " << name);
        return;
    }
    // Must come before the pool takes the action back, because from then on the pool may hand it
    // out again.
    action->onRelease();
    member->release(action);
}

// An unknown name gives 0 as well, so 0 does not tell an empty pool from a missing one.
std::size_t GameActionPool::size(const char* name) const
{
    const Member* member = find(name);
    return member != nullptr ? member->size() : 0;
}

} // namespace qor::pa
