#include "ScenePrefetch.h"

#include "PAScene.h"
#include "Scene.h"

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
