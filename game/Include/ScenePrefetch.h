#pragma once

namespace qor::pa {
class PAScene;
}

// The worker of the scene transitions that load the images of the scene to
// show before anything moves.
//
// startScenePrefetch (main thread) hands the worker the scene's textures,
// gathered there; the worker never sees an object, so actions that add,
// remove or change objects meanwhile are safe. The scene is not drawn
// until the worker ends: no image of it is decoded on the main thread.
// Returns the thread id for an ActionWaitForThread node, -1 (nothing to
// wait for) when the scene has no engine scene or no thread started.
int startScenePrefetch(qor::pa::PAScene* scene);
