#pragma once

// The worker of the scene transitions that load the images of the scene to
// show before anything moves. Started through ThreadManager::startThread
// with the qor::pa::PAScene to show as its argument; an ActionWaitForThread
// node waits for it. The scene must outlive the thread (adventure scenes
// live as long as the game) and keep its objects while it runs; the main
// thread may draw it meanwhile and uploads the decoded pixels.
bool prefetchSceneThread(void* scene);
