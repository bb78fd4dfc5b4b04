#include "ItemStateCallbacks.h"

#include "LogManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PASceneManager.h"
#include "Sprite.h"
#include "WordListReader.h"

#include <string>

using qor::pa::PAItem;

namespace {

const char* text(const char* parameter)
{
    return parameter != nullptr ? parameter : "";
}

// Among all items of all scenes, enabled or not; a miss is logged for `owner`.
PAItem* findItem(const char* owner, const std::string& id)
{
    qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
    PAItem* item = scenes != nullptr ? scenes->findItem(id.c_str(), false) : nullptr;
    if (item == nullptr) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(owner << " names no item, item: \"" << id << "\"");
    }
    return item;
}

// "item flag"
void setItemVisible(const char* parameter)
{
    constexpr const char* kOwner = "ActionSetItemVisible";
    qor::WordListReader words(kOwner, text(parameter), "an item id and a flag");
    std::string id;
    bool visible = false;
    if (!words.exactly(2) || !words.read(0, &id) || !words.read(1, &visible))
        return;
    if (PAItem* item = findItem(kOwner, id))
        item->setVisible(visible);
}

// The whole text is the item id. The sprite stays on its cell.
void stopItemAnimation(const char* parameter)
{
    constexpr const char* kOwner = "ActionStopItemAnimation";
    PAItem* item = findItem(kOwner, text(parameter));
    if (item == nullptr)
        return;
    // Not through getGraphicObject: stopping is not a change to save.
    if (auto* sprite = dynamic_cast<qor::Sprite*>(item->peekGraphicObject()))
        sprite->stop();
}

} // namespace

std::span<const GameCallbackEntry> ItemStateCallbacks::callbacks()
{
    static constexpr GameCallbackEntry kAll[] = {
        {"ActionSetItemVisible", &setItemVisible},
        {"ActionStopItemAnimation", &stopItemAnimation},
    };
    return kAll;
}
