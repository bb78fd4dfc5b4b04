#pragma once

#include <memory>

struct SDL_Window;

// The frame a window manager draws around a window, in pixels per side.
struct WindowFrame {
    int top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const WindowFrame&) const = default;
};

struct WindowRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const WindowRect&) const = default;
};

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

// Moves and sizes the window's client area; on X11 the window manager puts
// its frame (as given) round it, so the frame's corner is what is asked.
void placeWindowClient(SDL_Window* window, WindowRect client, WindowFrame frame);

// A window resized by its manager shows black until the game's next frame,
// not what the screen showed there before (the last frame at its old size).
void blankWhileResized(SDL_Window* window);

// Where the pointer is on the screen now, and a move of it there.
void pointerOnScreen(SDL_Window* window, int* x, int* y);
void putPointerOnScreen(SDL_Window* window, int x, int y);

// Where the pointer is in the window's client area, as the window system
// has it now (SDL's record follows pointer motion only, not the window's).
void pointerInWindow(SDL_Window* window, int* x, int* y);

// Round trips through an X11 window manager. A manager carries a window
// request out when it gets to it; what it has done shows only in the events
// that follow. It must answer a frame-extents request (on an unmapped window
// of ours), and it answers requests in the order they came, so the answer
// to one asked after the game's own requests comes once all of those were
// carried out: the window's geometry is then the one the manager gives it.
class WindowManagerLink {
public:
    // How long the manager may take over any question: past it, the first
    // is taken as never answered (the link is of no use), and a later one's
    // window requests as carried out as far as they were.
    static constexpr int kAnswerLimitMs = 10000;

    // A link where a window manager that answers frame-extents requests
    // runs; null elsewhere (no manager, not X11).
    static std::unique_ptr<WindowManagerLink> open(SDL_Window* window);
    ~WindowManagerLink();
    WindowManagerLink(const WindowManagerLink&) = delete;
    WindowManagerLink& operator=(const WindowManagerLink&) = delete;

    // The frame the manager will put round the window, asked before it is
    // mapped. Waits for the answer, at most the limit; false when none came
    // (the link is then of no use: see `answers`).
    bool frameBeforeMap(WindowFrame* frame);
    // The frame round the window now (none in full screen).
    WindowFrame frame() const;
    // Asked after the game's own requests (sent first).
    void ask();
    // Whether every question asked so far was answered. Does not wait.
    bool answered();
    bool answers() const { return mAnswers; }

private:
    struct X11;
    explicit WindowManagerLink(std::unique_ptr<X11> x11);
    std::unique_ptr<X11> mX11;
    bool mAnswers = true;
};
