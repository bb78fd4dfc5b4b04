/*
 * Keeps a table of functions by name, so that data can trigger code by naming it. Callbacks are
 * registered first and then run through callCallback(), which logs and skips a name it does not
 * find.
 */
#include "CallbackManager.h"

#include "Assert.h"
#include "LogManager.h"

#include <string_view>

namespace qor {
namespace {

CallbackManager* gInstance = nullptr;

} // namespace

CallbackManager* CallbackManager::instance()
{
    // Created on first use, so a call after destroyInstance() starts again with an empty table.
    if (gInstance == nullptr)
        gInstance = new CallbackManager();
    return gInstance;
}

void CallbackManager::destroyInstance()
{
    delete gInstance;
    gInstance = nullptr;
}

void CallbackManager::registerCallback(const char* name, Callback callback)
{
    QOR_ASSERT_VOID(name != nullptr && callback != nullptr);
    // Registering a name again replaces its earlier callback.
    mCallbacks[name] = callback;
}

bool CallbackManager::hasCallback(const char* name) const
{
    return name != nullptr && mCallbacks.find(std::string_view(name)) != mCallbacks.end();
}

void CallbackManager::callCallback(const char* parameter, const char* name) const
{
    QOR_ASSERT_VOID(name != nullptr);
    // The name comes from data: an unknown one is bad data, not a caller's slip.
    const auto found = mCallbacks.find(std::string_view(name));
    if (found == mCallbacks.end()) {
        QOR_LOG_ERROR("Callback not registered, skipped: " << name);
        return;
    }
    found->second(parameter);
}

// Returns copies, so the list stays valid when the table changes later.
std::vector<std::string> CallbackManager::getNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : mCallbacks)
        names.push_back(entry.first);
    return names;
}

} // namespace qor
