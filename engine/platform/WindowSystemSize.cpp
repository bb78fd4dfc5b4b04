#include "WindowSystemSize.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

// Kept apart: Xlib's macros (None, Bool, Status...) must not reach the
// platform's own files.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

X11WindowOf x11WindowOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return {};
    return {info.info.x11.display, info.info.x11.window};
}

void windowSystemSize(SDL_Window* window, int* width, int* height)
{
    *width = *height = 0;
    if (window == nullptr)
        return;
    if (const X11WindowOf x11 = x11WindowOf(window); x11.display != nullptr) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(static_cast<Display*>(x11.display), x11.window, &attributes) != 0) {
            *width = attributes.width;
            *height = attributes.height;
            return;
        }
    }
    SDL_GL_GetDrawableSize(window, width, height);
}

namespace {

int gXErrors = 0;

int countXError(Display*, XErrorEvent*)
{
    ++gXErrors;
    return 0;
}

// The property's items, or none when it is missing or of another type.
std::vector<unsigned long> longProperty(Display* display, Window window, Atom property, Atom type)
{
    std::vector<unsigned long> items;
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format, &count, &after,
                           &data) == Success &&
        actualType == type && format == 32 && data != nullptr) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    if (data != nullptr)
        XFree(data);
    return items;
}

} // namespace

WindowManagerSupport windowManagerSupport(SDL_Window* window)
{
    WindowManagerSupport support;
    const X11WindowOf x11 = x11WindowOf(window);
    if (x11.display == nullptr)
        return support;
    Display* display = static_cast<Display*>(x11.display);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, x11.window, &attributes) == 0)
        return support;
    const Window root = attributes.root;
    // A window manager that left its check window behind when it went: asking
    // that window is an X error, which must not end the game.
    XSync(display, False);
    gXErrors = 0;
    XErrorHandler previous = XSetErrorHandler(countXError);
    const std::vector<unsigned long> wm = longProperty(display, root, check, XA_WINDOW);
    bool running = false;
    if (wm.size() == 1) {
        const std::vector<unsigned long> self = longProperty(display, static_cast<Window>(wm[0]), check, XA_WINDOW);
        running = self.size() == 1 && self[0] == wm[0];
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    support.framesWindows = running && gXErrors == 0;
    if (!support.framesWindows) {
        support.fillsScreen = false;
        return support;
    }
    const std::vector<unsigned long> states = longProperty(display, root, supported, XA_ATOM);
    support.fillsScreen = std::find(states.begin(), states.end(), fullScreen) != states.end();
    return support;
}
