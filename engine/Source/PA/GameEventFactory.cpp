#include "GameEventFactory.h"

#include "GameActionPool.h"

namespace qor::pa {
namespace {

GameEventFactory* gFactory = nullptr;
GameActionPool* gActionPool = nullptr;

} // namespace

GameEventFactory* GameEventFactory::instance()
{
    if (gFactory == nullptr)
        gFactory = new GameEventFactory();
    return gFactory;
}

void GameEventFactory::destroyInstance()
{
    delete gFactory;
    gFactory = nullptr;
}

GameEventReceiver* GameEventFactory::createByName(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    const auto found = mCreators.find(std::string_view(name));
    return found != mCreators.end() ? found->second() : nullptr;
}

GameActionPool* GameActionPool::instance()
{
    if (gActionPool == nullptr)
        gActionPool = new GameActionPool();
    return gActionPool;
}

void GameActionPool::destroyInstance()
{
    delete gActionPool;
    gActionPool = nullptr;
}

} // namespace qor::pa
