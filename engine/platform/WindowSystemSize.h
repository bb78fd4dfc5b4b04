#pragma once

struct SDL_Window;

// The window's size in pixels as its window system has it. SDL's own record
// can be only what it asked for: under an X server without a window manager
// a full-screen request is never carried out, yet SDL reports the desktop's
// size. Elsewhere SDL's drawable size is the real one.
void windowSystemSize(SDL_Window* window, int* width, int* height);

// Whether a window manager is there to carry out a full-screen request. On
// X11 one that says so (EWMH, with _NET_WM_STATE_FULLSCREEN); elsewhere
// full screen is the display server's own and is taken as there.
bool windowManagerFillsScreen(SDL_Window* window);
