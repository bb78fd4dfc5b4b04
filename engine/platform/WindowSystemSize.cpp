#include "WindowSystemSize.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

// Kept apart: Xlib's macros (None, Bool, Status...) must not reach the
// platform's own files.
#include <X11/Xlib.h>

void windowSystemSize(SDL_Window* window, int* width, int* height)
{
    *width = *height = 0;
    if (window == nullptr)
        return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) != 0) {
            *width = attributes.width;
            *height = attributes.height;
            return;
        }
    }
    SDL_GL_GetDrawableSize(window, width, height);
}
