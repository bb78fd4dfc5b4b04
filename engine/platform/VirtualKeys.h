#pragma once

#include <SDL2/SDL_keyboard.h>

// Win32 virtual-key codes, which record files and data carry, for SDL keys.
namespace virtual_keys {

// 0 for keys without a code.
int fromSdl(SDL_Keycode key);
// SDL_SCANCODE_UNKNOWN for codes without a key.
SDL_Scancode toScancode(int virtualKey);
// "?" for codes without a name, and for codes outside 0-255.
const char* displayName(int virtualKey);
// The character the key gives on a US layout under the modifiers (Shift,
// Caps Lock, Ctrl, Num Lock), as Win32's key-to-ASCII translation gives it;
// 0 for none.
int character(SDL_Keycode key, unsigned sdlMods);

} // namespace virtual_keys
