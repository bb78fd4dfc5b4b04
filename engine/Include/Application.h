#pragma once

#include <string>

namespace qor {

// The interface through which the engine calls the game: start-up, one call
// per frame step, drawing, focus changes, the close request, graphics
// restoration and game loaded.
class Application {
public:
    virtual ~Application() {}
    // Start-up work that needs no window (files, registries, the sound
    // device): jobs 0 to besideWindowJobs() - 1, each run once on a thread
    // of its own while the window and GL come up. They must not touch the
    // platform nor share unguarded state; init runs after all returned.
    virtual int besideWindowJobs() const { return 0; }
    virtual void runBesideWindow(int job) { (void)job; }
    // Once, after the window and the device exist; false stops start-up.
    virtual bool init() = 0;
    // Once per frame step; true ends the frame loop.
    virtual bool update(float dt) = 0;
    // After the scenes, before the overlays and the cursor.
    virtual void render() = 0;
    virtual void onFocusLost() = 0;
    virtual void onFocusGained() = 0;
    // The window's close button or Alt+F4; true lets the window close.
    virtual bool onCloseRequest() = 0;
    virtual void onGraphicsRestored() {}
    // A terminate signal (SIGINT, SIGTERM, SIGHUP), once, at the start of a
    // frame: nobody can be asked. True ends the frame loop at once; an
    // application with a quit path of its own takes it and returns false.
    virtual bool onTerminateRequest() { return true; }
    virtual void onGameLoaded() {}
    // After a failed init: why, in one line (what is wrong, which file), or
    // empty to let the engine say that the game's start-up failed.
    virtual std::string startupFailure() const { return {}; }
};

} // namespace qor
