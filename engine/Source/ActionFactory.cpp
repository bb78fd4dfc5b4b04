/*
 * Makes the one action factory on first request and gives it its classes, some named here and the
 * rest through registrar functions. The registrars are kept in a list outside the factory: one
 * added early is run by the constructor, one added later at once. A factory made anew after
 * destroyInstance therefore gets them all again.
 */
#include "ActionFactory.h"

#include "ActionCallback.h"
#include "ActionWait.h"
#include "ActionWaitForEffect.h"
#include "ActionWaitForThread.h"
#include "ActionWaitRandom.h"

#include <algorithm>
#include <vector>

namespace qor {
namespace {

ActionFactory* gInstance = nullptr;

// A function-local static, so a registrar may be added from another file's static initialiser.
std::vector<ActionFactory::FamilyRegistrar>& registrars()
{
    static std::vector<ActionFactory::FamilyRegistrar> list;
    return list;
}

} // namespace

ActionFactory* ActionFactory::instance()
{
    if (gInstance == nullptr)
        gInstance = new ActionFactory();
    return gInstance;
}

void ActionFactory::destroyInstance()
{
    delete gInstance;
    gInstance = nullptr;
}

void ActionFactory::addFamily(FamilyRegistrar registrar)
{
    auto& list = registrars();
    if (registrar == nullptr || std::find(list.begin(), list.end(), registrar) != list.end())
        return;
    list.push_back(registrar);
    if (gInstance != nullptr)
        registrar(*gInstance);
}

ActionFactory::ActionFactory()
{
    registerClass<ActionNode>("action-node");
    registerClass<ActionCallback>("action-callback");
    registerClass<ActionWait>("action-wait");
    registerClass<ActionWaitRandom>("action-wait-random");
    registerClass<ActionWaitForThread>("action-wait-for-thread");
    registerClass<ActionWaitForEffect>("action-wait-for-effect");
    // The movement, colour, mask, frame, text, switch, scene and sound
    // actions come in through addFamily.
    for (FamilyRegistrar registrar : registrars())
        registrar(*this);
}

} // namespace qor
