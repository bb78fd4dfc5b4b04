#include "WindowSystemSize.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

// Kept apart: Xlib's macros (None, Bool, Status...) must not reach the
// platform's own files.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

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

bool supports(Display* display, Window root, const char* what)
{
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    const Atom atom = XInternAtom(display, what, False);
    const std::vector<unsigned long> states = longProperty(display, root, supported, XA_ATOM);
    return std::find(states.begin(), states.end(), atom) != states.end();
}

// The check window of the window manager that runs (EWMH), or 0 for none. A
// manager that left its check window behind when it went: asking that
// window is an X error, which must not end the game.
Window runningManager(Display* display, Window root)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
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
    return running && gXErrors == 0 ? static_cast<Window>(wm[0]) : 0;
}

} // namespace

WindowManagerSupport windowManagerSupport(SDL_Window* window)
{
    WindowManagerSupport support;
    const X11WindowOf x11 = x11WindowOf(window);
    if (x11.display == nullptr)
        return support;
    Display* display = static_cast<Display*>(x11.display);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, x11.window, &attributes) == 0)
        return support;
    support.framesWindows = runningManager(display, attributes.root) != 0;
    if (!support.framesWindows) {
        support.fillsScreen = false;
        return support;
    }
    support.fillsScreen = supports(display, attributes.root, "_NET_WM_STATE_FULLSCREEN");
    return support;
}

void placeWindowClient(SDL_Window* window, WindowRect client, WindowFrame frame)
{
    if (window == nullptr)
        return;
    // SDL keeps the size, and a window of a fixed size tells the manager so.
    SDL_SetWindowSize(window, client.width, client.height);
    if (const X11WindowOf x11 = x11WindowOf(window); x11.display != nullptr) {
        // Straight to the server: SDL takes a position as the frame's corner
        // only once it has seen the frame.
        Display* display = static_cast<Display*>(x11.display);
        XMoveResizeWindow(display, x11.window, client.x - frame.left, client.y - frame.top,
                          static_cast<unsigned>(std::max(1, client.width)),
                          static_cast<unsigned>(std::max(1, client.height)));
        XFlush(display);
        return;
    }
    SDL_SetWindowPosition(window, client.x, client.y);
}

void blankWhileResized(SDL_Window* window)
{
    const X11WindowOf x11 = x11WindowOf(window);
    if (x11.display == nullptr)
        return;
    Display* display = static_cast<Display*>(x11.display);
    XSetWindowBackground(display, x11.window, BlackPixel(display, DefaultScreen(display)));
    XFlush(display);
}

void pointerOnScreen(SDL_Window* window, int* x, int* y)
{
    *x = *y = 0;
    // SDL's own answer on X11 follows only the motion it was told of.
    if (const X11WindowOf x11 = x11WindowOf(window); x11.display != nullptr) {
        Window root = 0, child = 0;
        int windowX = 0, windowY = 0;
        unsigned mask = 0;
        if (XQueryPointer(static_cast<Display*>(x11.display), x11.window, &root, &child, x, y, &windowX, &windowY,
                          &mask) != 0)
            return;
    }
    SDL_GetGlobalMouseState(x, y);
}

void putPointerOnScreen(SDL_Window* window, int x, int y)
{
    if (const X11WindowOf x11 = x11WindowOf(window); x11.display != nullptr) {
        Display* display = static_cast<Display*>(x11.display);
        XWarpPointer(display, 0, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
        XFlush(display);
        return;
    }
    SDL_WarpMouseGlobal(x, y);
}

void pointerInWindow(SDL_Window* window, int* x, int* y)
{
    *x = *y = 0;
    if (window == nullptr)
        return;
    if (const X11WindowOf x11 = x11WindowOf(window); x11.display != nullptr) {
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0;
        unsigned mask = 0;
        if (XQueryPointer(static_cast<Display*>(x11.display), x11.window, &root, &child, &rootX, &rootY, x, y,
                          &mask) != 0)
            return;
    }
    SDL_GetMouseState(x, y);
}

// ---------------------------------------------------------------------------
// Round trips through the window manager

struct WindowManagerLink::X11 {
    Display* game = nullptr; // SDL's connection, where the game's requests go
    Window window = 0;
    // A connection of our own, where the answers come without SDL's event
    // loop taking them, and the unmapped window the last question is about:
    // a new one each time, as a manager may answer a question more than once.
    Display* own = nullptr;
    Window question = 0;
    bool answered = true;
    Window manager = 0; // the manager's check window
    Atom request = 0;
    Atom extents = 0;

    ~X11()
    {
        if (own == nullptr)
            return;
        if (question != 0)
            XDestroyWindow(own, question);
        XCloseDisplay(own);
    }

    void send(Window about) const
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = about;
        event.xclient.message_type = request;
        event.xclient.format = 32;
        XSendEvent(own, DefaultRootWindow(own), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(own);
    }

    // Takes the events that came; true when `about`'s frame extents were
    // set among them (an answer to the last question is noted).
    bool take(Window about)
    {
        bool set = false;
        while (XPending(own) > 0) {
            XEvent event;
            XNextEvent(own, &event);
            if (event.type != PropertyNotify || event.xproperty.atom != extents ||
                event.xproperty.state != PropertyNewValue)
                continue;
            answered = answered || (question != 0 && event.xproperty.window == question);
            set = set || event.xproperty.window == about;
        }
        return set;
    }
};

WindowManagerLink::WindowManagerLink(std::unique_ptr<X11> x11)
    : mX11(std::move(x11))
{
}

WindowManagerLink::~WindowManagerLink() = default;

std::unique_ptr<WindowManagerLink> WindowManagerLink::open(SDL_Window* window)
{
    const X11WindowOf x11 = x11WindowOf(window);
    if (x11.display == nullptr || !windowManagerSupport(window).framesWindows)
        return nullptr;
    Display* game = static_cast<Display*>(x11.display);
    if (!supports(game, DefaultRootWindow(game), "_NET_REQUEST_FRAME_EXTENTS"))
        return nullptr;
    auto link = std::make_unique<X11>();
    link->manager = runningManager(game, DefaultRootWindow(game));
    link->game = game;
    link->window = x11.window;
    link->own = XOpenDisplay(DisplayString(game));
    if (link->own == nullptr)
        return nullptr;
    link->request = XInternAtom(link->own, "_NET_REQUEST_FRAME_EXTENTS", False);
    link->extents = XInternAtom(link->own, "_NET_FRAME_EXTENTS", False);
    return std::unique_ptr<WindowManagerLink>(new WindowManagerLink(std::move(link)));
}

bool WindowManagerLink::frameBeforeMap(WindowFrame* frame)
{
    X11& x = *mX11;
    XSelectInput(x.own, x.window, PropertyChangeMask);
    XSync(x.game, False);
    x.send(x.window);
    const Uint64 limit = SDL_GetTicks64() + kAnswerLimitMs;
    bool answered = false;
    while (!(answered = x.take(x.window))) {
        const Uint64 now = SDL_GetTicks64();
        if (now >= limit)
            break;
        pollfd wait{ConnectionNumber(x.own), POLLIN, 0};
        poll(&wait, 1, static_cast<int>(limit - now));
    }
    XSelectInput(x.own, x.window, NoEventMask);
    mAnswers = answered;
    if (answered)
        *frame = this->frame();
    return answered;
}

WindowFrame WindowManagerLink::frame() const
{
    WindowFrame frame;
    const std::vector<unsigned long> sides = longProperty(mX11->own, mX11->window, mX11->extents, XA_CARDINAL);
    if (sides.size() == 4) {
        frame.left = static_cast<int>(sides[0]);
        frame.right = static_cast<int>(sides[1]);
        frame.top = static_cast<int>(sides[2]);
        frame.bottom = static_cast<int>(sides[3]);
    }
    return frame;
}

void WindowManagerLink::ask()
{
    X11& x = *mX11;
    // The game's requests reach the manager before the question does.
    XSync(x.game, False);
    if (x.question != 0)
        XDestroyWindow(x.own, x.question);
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    x.question = XCreateWindow(x.own, DefaultRootWindow(x.own), 0, 0, 1, 1, 0, CopyFromParent, InputOnly,
                               CopyFromParent, CWEventMask, &attributes);
    x.answered = false;
    x.send(x.question);
}

bool WindowManagerLink::answered()
{
    X11& x = *mX11;
    x.take(0);
    // A manager that went (or was replaced) answers nothing more: what the
    // server did with the requests is all there is.
    if (!x.answered && runningManager(x.own, DefaultRootWindow(x.own)) != x.manager)
        x.answered = true;
    return x.answered;
}
