/*
 * Starts the prefetch thread through a scene's engine scene, giving -1 when either is null.
 */
#include "ScenePrefetch.h"

#include "PAScene.h"
#include "Scene.h"

int startScenePrefetch(qor::pa::PAScene* scene)
{
    qor::Scene* engineScene = scene != nullptr ? scene->getEngineScene() : nullptr;
    return engineScene != nullptr ? engineScene->startPrefetchThread() : -1;
}
