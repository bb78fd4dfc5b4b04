#include "SceneManager.h"

namespace qor {
namespace {
ManagerInstance<SceneManager> gInstance;
}

SceneManager* SceneManager::instance()
{
    return gInstance.get();
}

void SceneManager::destroyInstance()
{
    gInstance.destroy();
}

void SceneManager::beginMask(Mask*) {}
void SceneManager::endMask(Mask*) {}

} // namespace qor
