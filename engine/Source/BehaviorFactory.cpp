/*
 * Turns a type name into a new Behavior through a table of creator functions; a null or unknown
 * name gives null.
 */
#include "BehaviorFactory.h"

#include "Behavior.h"

namespace qor {
namespace {
ManagerInstance<BehaviorFactory> gInstance;
}

BehaviorFactory* BehaviorFactory::instance()
{
    return gInstance.get();
}

void BehaviorFactory::destroyInstance()
{
    gInstance.destroy();
}

Behavior* BehaviorFactory::create(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    auto it = mCreators.find(name);
    if (it == mCreators.end() || it->second == nullptr)
        return nullptr;
    return it->second();
}

void BehaviorFactory::registerCreator(const char* name, Creator creator)
{
    // emplace() keeps the existing entry, so the first creator registered under a name stays.
    if (name != nullptr)
        mCreators.emplace(name, creator);
}

} // namespace qor
