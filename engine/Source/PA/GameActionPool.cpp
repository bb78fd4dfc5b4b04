#include "GameActionPool.h"

#include "GameAction.h"
#include "GameActionAddRemoveObjective.h"
#include "GameActionCallback.h"
#include "GameActionCopyItemProperty.h"
#include "GameActionAddInventoryItem.h"
#include "GameActionCallback.h"
#include "GameActionCursorReleaseItem.h"
#include "GameActionGrabItem.h"
#include "GameActionIncItemProperty.h"
#include "GameActionItemTag.h"
#include "GameActionLinkScene.h"
#include "GameActionPlayEffect.h"
#include "GameActionPlayItemAnimation.h"
#include "GameActionRemoveInventoryItem.h"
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

namespace qor::pa {
namespace {

GameActionPool* gPool = nullptr;

} // namespace

const char* const GameActionPool::kNames[kClassCount] = {
    "msgBox",         "setItemProperty",    "incItemProperty",     "playItemAnimation", "linkScene",
    "addRemoveObjective", "addInventoryItem", "playEffect",        "stopEffect",        "setRuleProperty",
    "cursorReleaseItem", "removeInventoryItem", "callback",        "copyItemProperty",  "grabItem",
    "showInventory",  "shiftInventory",     "itemTag",             "addHint",           "removeHint",
    "showHint",       "saveGame",           "loadGame",            "soundPlay",         "soundSetGroupProperty",
    "hintManager",
};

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
    void release(GameAction* action) override { pool.release(static_cast<A*>(action)); }
    std::size_t size() const override { return pool.size(); }
};

} // namespace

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

void GameActionPool::destroyInstance()
{
    delete gPool;
    gPool = nullptr;
}

// The classes of the other actions join the table as they are built.
GameActionPool::GameActionPool()
{
    mMembers[1] = new MemberOf<GameActionSetItemProperty>();
    mMembers[2] = new MemberOf<GameActionIncItemProperty>();
    mMembers[3] = new MemberOf<GameActionPlayItemAnimation>();
    mMembers[4] = new MemberOf<GameActionLinkScene>();
    mMembers[6] = new MemberOf<GameActionAddInventoryItem>();
    mMembers[7] = new MemberOf<GameActionPlayEffect>();
    mMembers[8] = new MemberOf<GameActionStopEffect>();
    mMembers[9] = new MemberOf<GameActionSetRuleProperty>();
    mMembers[10] = new MemberOf<GameActionCursorReleaseItem>();
    mMembers[11] = new MemberOf<GameActionRemoveInventoryItem>();
    mMembers[12] = new MemberOf<GameActionCallback>();
    mMembers[13] = new MemberOf<GameActionCopyItemProperty>();
    mMembers[17] = new MemberOf<GameActionItemTag>();
    mMembers[14] = new MemberOf<GameActionGrabItem>();
    mMembers[15] = new MemberOf<GameActionShowInventory>();
    mMembers[16] = new MemberOf<GameActionShiftInventory>();
    mMembers[23] = new MemberOf<GameActionSoundPlay>();
    mMembers[24] = new MemberOf<GameActionSoundSetGroupProperty>();
    mMembers[5] = new MemberOf<GameActionAddRemoveObjective>();
    mMembers[0] = new MemberOf<GameActionMsgBox>();
    mMembers[18] = new MemberOf<GameActionAddHint>();
    mMembers[19] = new MemberOf<GameActionRemoveHint>();
    mMembers[20] = new MemberOf<GameActionShowHint>();
    mMembers[25] = new MemberOf<GameActionHintManager>();
}

GameActionPool::~GameActionPool()
{
    for (std::size_t i = kClassCount; i-- > 0;)
        delete mMembers[i];
}

GameActionPool::Member* GameActionPool::find(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (std::size_t i = 0; i < kClassCount; ++i)
        if (std::strcmp(kNames[i], name) == 0)
            return mMembers[i];
    return nullptr;
}

GameAction* GameActionPool::acquire(const char* name)
{
    Member* member = find(name);
    return member != nullptr ? member->acquire() : nullptr;
}

GameAction* GameActionPool::loadAction(TiXmlElement* element)
{
    if (element == nullptr)
        return nullptr;
    GameAction* action = acquire(element->Value());
    if (action == nullptr) {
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
        QOR_LOG_ERROR("Game action released under another name, action: " << action->getName()
                                                                            << ", name: " << name);
        return;
    }
    action->onRelease();
    member->release(action);
}

std::size_t GameActionPool::size(const char* name) const
{
    const Member* member = find(name);
    return member != nullptr ? member->size() : 0;
}

} // namespace qor::pa
