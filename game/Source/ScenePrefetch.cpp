#include "ScenePrefetch.h"

#include "PAScene.h"
#include "Scene.h"

int startScenePrefetch(qor::pa::PAScene* scene)
{
    qor::Scene* engineScene = scene != nullptr ? scene->getEngineScene() : nullptr;
    return engineScene != nullptr ? engineScene->startPrefetchThread() : -1;
}

bool prefetchSceneThread(void* scene)
{
    // peekEngineScene: creating the engine scene is the main thread's work;
    // one not made yet has nothing to prefetch.
    auto* adventureScene = static_cast<qor::pa::PAScene*>(scene);
    if (adventureScene != nullptr)
        if (qor::Scene* engineScene = adventureScene->peekEngineScene())
            engineScene->prefetchResources();
    return true;
}
