#pragma once

namespace qor::pa {
class PAScene;
}

// The worker of the scene transitions that load the images of the scene to
// show before anything moves.
//
// startScenePrefetch (main thread) starts it over a copy of the engine
// scene's object list taken there, so actions that add or remove objects
// meanwhile never change what the worker walks, and the scene is not drawn
// until the worker ends: no image of it is decoded on the main thread.
// Returns the thread id for an ActionWaitForThread node, -1 (nothing to
// wait for) when the scene has no engine scene or no thread started.
int startScenePrefetch(qor::pa::PAScene* scene);

// The same work on the calling thread, or as a ThreadManager thread function
// with the qor::pa::PAScene as its argument. It walks the scene's list as it
// is, so no object may be added or removed while it runs; the main thread
// may draw the scene meanwhile and uploads the decoded pixels.
bool prefetchSceneThread(void* scene);
