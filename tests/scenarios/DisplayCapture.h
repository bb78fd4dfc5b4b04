// What the X server shows a player: the screen's pixels and where the game
// window's client area lies on it. Kept apart from the scenarios, as Xlib's
// macros (None, Bool, Status...) must not reach them.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;

namespace qor::scenarios {

struct DisplayCapture {
    bool ok = false;
    int width = 0, height = 0;          // the screen
    std::vector<std::uint32_t> pixels;  // 0xFFRRGGBB, row by row
    int clientX = 0, clientY = 0;       // the window's client area on the screen
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The whole screen as the server has it once every request the game made
// (its last frame's swap among them) has been carried out; not ok off X11.
DisplayCapture captureDisplay(SDL_Window* window);

// Moves the real pointer to (x, y) on the screen, as a player's hand would.
void warpPointerOnScreen(SDL_Window* window, int x, int y);

} // namespace qor::scenarios
