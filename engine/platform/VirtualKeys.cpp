/*
 * Translates between SDL keycodes, numeric key codes, scancodes, display names and typed
 * characters. Letters and digits are worked out by arithmetic, while other keys go through one
 * table that is searched forwards by keycode and backwards by code. Names come from a separate
 * 256-entry table indexed by code, so a key added to one table has to be added to the other by
 * hand. Character lookup uses neither table and works from the keycode and modifier bits alone.
 */
#include "VirtualKeys.h"

#include <array>
#include <cstring>

namespace virtual_keys {
namespace {

// One keycode and its code. Several keys may share a code, and both searches stop at the first
// match, so order matters: 16 stands for either Shift key but turns back into the left one, and 13
// into Return rather than keypad Enter.
struct Pair {
    SDL_Keycode key;
    int code;
};

// Letters and digits are computed; everything else is listed.
constexpr Pair kPairs[] = {
    {SDLK_BACKSPACE, 8},     {SDLK_TAB, 9},          {SDLK_RETURN, 13},       {SDLK_LSHIFT, 16},
    {SDLK_RSHIFT, 16},       {SDLK_LCTRL, 17},       {SDLK_RCTRL, 17},        {SDLK_LALT, 18},
    {SDLK_RALT, 18},         {SDLK_PAUSE, 19},       {SDLK_CAPSLOCK, 20},     {SDLK_ESCAPE, 27},
    {SDLK_SPACE, 32},        {SDLK_PAGEUP, 33},      {SDLK_PAGEDOWN, 34},     {SDLK_END, 35},
    {SDLK_HOME, 36},         {SDLK_LEFT, 37},        {SDLK_UP, 38},           {SDLK_RIGHT, 39},
    {SDLK_DOWN, 40},         {SDLK_INSERT, 45},      {SDLK_DELETE, 46},       {SDLK_LGUI, 91},
    {SDLK_RGUI, 92},         {SDLK_APPLICATION, 93}, {SDLK_KP_0, 96},         {SDLK_KP_1, 97},
    {SDLK_KP_2, 98},         {SDLK_KP_3, 99},        {SDLK_KP_4, 100},        {SDLK_KP_5, 101},
    {SDLK_KP_6, 102},        {SDLK_KP_7, 103},       {SDLK_KP_8, 104},        {SDLK_KP_9, 105},
    {SDLK_KP_MULTIPLY, 106}, {SDLK_KP_PLUS, 107},    {SDLK_KP_MINUS, 109},    {SDLK_KP_PERIOD, 110},
    {SDLK_KP_DIVIDE, 111},   {SDLK_KP_ENTER, 13},    {SDLK_F1, 112},          {SDLK_F2, 113},
    {SDLK_F3, 114},          {SDLK_F4, 115},         {SDLK_F5, 116},          {SDLK_F6, 117},
    {SDLK_F7, 118},          {SDLK_F8, 119},         {SDLK_F9, 120},          {SDLK_F10, 121},
    {SDLK_F11, 122},         {SDLK_F12, 123},        {SDLK_NUMLOCKCLEAR, 144}, {SDLK_SCROLLLOCK, 145},
    {SDLK_SEMICOLON, 186},   {SDLK_EQUALS, 187},     {SDLK_COMMA, 188},       {SDLK_MINUS, 189},
    {SDLK_PERIOD, 190},      {SDLK_SLASH, 191},      {SDLK_BACKQUOTE, 192},   {SDLK_LEFTBRACKET, 219},
    {SDLK_BACKSLASH, 220},   {SDLK_RIGHTBRACKET, 221}, {SDLK_QUOTE, 222},
};

using NameTable = std::array<const char*, 256>;

NameTable buildNames()
{
    NameTable t;
    // Fills every slot first, as the array starts uninitialised and a code left unnamed below
    // would otherwise hand out an indeterminate pointer.
    t.fill("?");
    t[1] = "Left Mouse Button";
    t[2] = "Right Mouse Button";
    t[4] = "Middle Mouse Button";
    t[8] = "Backspace";
    t[9] = "Tab";
    t[13] = "Enter";
    t[16] = "Shift";
    t[17] = "Ctrl";
    t[18] = "Alt";
    t[19] = "Pause";
    t[20] = "Caps Lock";
    t[27] = "Escape";
    t[32] = "Space";
    t[33] = "Page Up";
    t[34] = "Page Down";
    t[35] = "End";
    t[36] = "Home";
    t[37] = "Left Arrow";
    t[38] = "Up Arrow";
    t[39] = "Right Arrow";
    t[40] = "Down Arrow";
    t[45] = "Insert";
    t[46] = "Delete";
    static const char* const digits[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static const char* const numPad[10] = {"NumPad 0", "NumPad 1", "NumPad 2", "NumPad 3", "NumPad 4",
                                           "NumPad 5", "NumPad 6", "NumPad 7", "NumPad 8", "NumPad 9"};
    for (int i = 0; i < 10; ++i) {
        t[48 + i] = digits[i];
        t[96 + i] = numPad[i];
    }
    static const char* const letters[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                            "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    for (int i = 0; i < 26; ++i)
        t[65 + i] = letters[i];
    t[91] = "Left Win";
    t[92] = "Right Win";
    t[93] = "Application";
    t[106] = "Multiply";
    t[107] = "Add";
    t[109] = "Subtract";
    t[110] = "Decimal";
    t[111] = "Divide";
    static const char* const functions[12] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    for (int i = 0; i < 12; ++i)
        t[112 + i] = functions[i];
    t[144] = "Num Lock";
    t[145] = "Scroll Lock";
    t[186] = "Semicolon";
    t[187] = "Equals";
    t[188] = "Comma";
    t[189] = "Minus";
    t[190] = "Period";
    t[191] = "Slash";
    t[192] = "Grave";
    t[219] = "Left bracket";
    t[220] = "Backslash";
    t[221] = "Right bracket";
    t[222] = "Apostrophe";
    return t;
}

// US layout: the unshifted and shifted character of the punctuation keys.
char shiftedPunctuation(char c)
{
    static const char from[] = "`1234567890-=[]\\;',./";
    static const char to[] = "~!@#$%^&*()_+{}|:\"<>?";
    const char* p = std::strchr(from, c);
    // The two strings must stay aligned index by index: ';' is at 16 in the first and ':' at 16 in
    // the second. The test on c is there because strchr also finds the terminating zero.
    // Characters not listed come back unchanged.
    return p && c ? to[p - from] : c;
}

} // namespace

int fromSdl(SDL_Keycode key)
{
    // SDL's letter keycodes are the lower-case ASCII values, so SDLK_c (99) becomes 'A' + 2 = 67.
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    for (const Pair& p : kPairs)
        if (p.key == key)
            return p.code;
    return 0;
}

SDL_Scancode toScancode(int virtualKey)
{
    // Only upper-case values count as letters here; 97, which is 'a' in ASCII, falls through to
    // the table and means keypad 1.
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (virtualKey - 'A'));
    // SDL numbers the digit scancodes 1 to 9 and then 0, so zero can't share the arithmetic below.
    if (virtualKey == '0')
        return SDL_SCANCODE_0;
    if (virtualKey >= '1' && virtualKey <= '9')
        return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (virtualKey - '1'));
    // Unlike letters and digits, which map to fixed scancodes, these depend on SDL's current
    // keyboard layout.
    for (const Pair& p : kPairs)
        if (p.code == virtualKey)
            return SDL_GetScancodeFromKey(p.key);
    return SDL_SCANCODE_UNKNOWN;
}

const char* displayName(int virtualKey)
{
    // Built once, on the first call; the returned pointers are to string literals and stay valid
    // for the whole run.
    static const NameTable names = buildNames();
    if (virtualKey < 0 || virtualKey > 255)
        return "?";
    return names[static_cast<std::size_t>(virtualKey)];
}

int character(SDL_Keycode key, unsigned sdlMods)
{
    const bool shift = (sdlMods & KMOD_SHIFT) != 0;
    const bool caps = (sdlMods & KMOD_CAPS) != 0;
    const bool ctrl = (sdlMods & KMOD_CTRL) != 0;
    const bool numLock = (sdlMods & KMOD_NUM) != 0;
    if (key >= SDLK_a && key <= SDLK_z) {
        if (ctrl)
            return 1 + (key - SDLK_a); // control codes, as Win32 gives them
        // Shift and Caps Lock cancel each other out: with both on, SDLK_b gives 'b', with just one
        // 'B'.
        return (shift != caps ? 'A' : 'a') + (key - SDLK_a);
    }
    // SDL's keypad keycodes run from 1 to 9 with 0 after them, so 0 is handled in the switch.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return numLock ? '1' + (key - SDLK_KP_1) : 0;
    switch (key) {
    case SDLK_KP_0:
        return numLock ? '0' : 0;
    case SDLK_KP_PERIOD:
        return numLock ? '.' : 0;
    case SDLK_KP_MULTIPLY:
        return '*';
    case SDLK_KP_PLUS:
        return '+';
    case SDLK_KP_MINUS:
        return '-';
    case SDLK_KP_DIVIDE:
        return '/';
    case SDLK_KP_ENTER:
    case SDLK_RETURN:
        return '\r';
    case SDLK_BACKSPACE:
        return '\b';
    case SDLK_TAB:
        return '\t';
    case SDLK_ESCAPE:
        return 27;
    case SDLK_SPACE:
        return ' ';
    default:
        break;
    }
    // The bounds keep the cast to char within printable ASCII; Delete (127) and SDL's keycodes
    // built from scancodes, such as arrows and function keys, end up at 0. Caps Lock plays no part
    // here.
    if (key > 32 && key < 127 && !ctrl) {
        const char c = static_cast<char>(key);
        return shift ? shiftedPunctuation(c) : c;
    }
    return 0;
}

} // namespace virtual_keys
