#pragma once

struct SDL_Window;

// The window's X11 display (a Display*) and window; null off X11.
struct X11WindowOf {
    void* display = nullptr;
    unsigned long window = 0;
};
X11WindowOf x11WindowOf(SDL_Window* window);

// The window's size in pixels as its window system has it. SDL's own record
// can be only what it asked for: under an X server without a window manager
// a full-screen request is never carried out, yet SDL reports the desktop's
// size. Elsewhere SDL's drawable size is the real one.
void windowSystemSize(SDL_Window* window, int* width, int* height);

// What the window manager does for a window. On X11 one that runs (EWMH)
// frames windows, and carries full screen out when it says so
// (_NET_WM_STATE_FULLSCREEN); with none, neither. Elsewhere full screen is
// the display server's own and no frame is known.
struct WindowManagerSupport {
    bool fillsScreen = true;
    bool framesWindows = false;
};
WindowManagerSupport windowManagerSupport(SDL_Window* window);
