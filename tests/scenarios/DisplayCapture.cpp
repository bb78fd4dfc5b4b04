/*
 * Reads the root window, not the game's own, so the capture holds whatever covers the game too.
 * Both functions borrow the display connection from x11WindowOf and return early without one; a
 * capture counts only once ok is set, at the very end.
 */
#include "DisplayCapture.h"

#include "WindowSystemSize.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace qor::scenarios {

DisplayCapture captureDisplay(SDL_Window* window)
{
    DisplayCapture capture;
    const X11WindowOf x11 = x11WindowOf(window);
    if (x11.display == nullptr)
        return capture;
    Display* display = static_cast<Display*>(x11.display);
    // The swap went out on this connection: once the server answered it,
    // the frame is on the screen.
    XSync(display, False);
    const Window root = DefaultRootWindow(display);
    XWindowAttributes screen;
    if (XGetWindowAttributes(display, root, &screen) == 0)
        return capture;
    // Maps the window's corner (0, 0) to root coordinates, which turn negative when it hangs off
    // the screen's left or top.
    Window child = 0;
    if (XTranslateCoordinates(display, x11.window, root, 0, 0, &capture.clientX, &capture.clientY, &child) ==
        0)
        return capture;
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(screen.width),
                              static_cast<unsigned>(screen.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return capture;
    capture.width = screen.width;
    capture.height = screen.height;
    capture.pixels.resize(static_cast<std::size_t>(screen.width) * screen.height);
    // The low 24 bits are kept and the top byte forced to FF: 0x00123456 is stored as 0xFF123456.
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x)
            capture.pixels[static_cast<std::size_t>(y) * screen.width + x] =
                0xFF000000u | (static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
    XDestroyImage(image);
    capture.ok = true;
    return capture;
}

void warpPointerOnScreen(SDL_Window* window, int x, int y)
{
    const X11WindowOf x11 = x11WindowOf(window);
    if (x11.display == nullptr)
        return;
    Display* display = static_cast<Display*>(x11.display);
    // Source window 0 makes the move unconditional; the root as destination makes x and y
    // absolute.
    XWarpPointer(display, 0, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
    XSync(display, False);
}

} // namespace qor::scenarios
