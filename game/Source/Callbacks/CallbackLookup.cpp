#include "CallbackLookup.h"

#include "LogManager.h"
#include "PAManager.h"
#include "PASceneManager.h"

namespace CallbackLookup {

qor::pa::PAItem* findItem(const std::string& id)
{
    qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
    return scenes != nullptr ? scenes->findItem(id.c_str(), false) : nullptr;
}

qor::pa::PAItem* requireItem(const char* owner, const std::string& id)
{
    qor::pa::PAItem* item = findItem(id);
    if (item == nullptr) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(owner << " names no item, item: \"" << id << "\"");
    }
    return item;
}

} // namespace CallbackLookup
