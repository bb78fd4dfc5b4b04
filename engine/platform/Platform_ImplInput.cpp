/*
 * Turns SDL window events and injected events into one bounded queue of PlatformInputEvent, and
 * keeps state to poll beside it: went-down and went-up bits per key code, the last key and
 * character, the wheel total and the logical mouse position. Both entry points end in
 * queueInputEvent, which updates that state before it appends the event. Window positions are
 * scaled to logical units on the way in, and moveMouseTo scales them back when the system cursor
 * has to follow. clearStepInput resets the per-step state, while held keys, held buttons and the
 * clipboard are asked of SDL directly.
 */
#include "Platform_Impl.h"

#include "VirtualKeys.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace {

// Events beyond this are dropped oldest first: while paused or inactive no
// step empties the queue, and the window keeps producing moves.
constexpr std::size_t kMaxQueuedEvents = 1024;

// Separate bits, so a key pressed and released between two calls of clearStepInput reports both.
constexpr std::uint8_t kWentDown = 1;
constexpr std::uint8_t kWentUp = 2;

// Guards each index into mKeyFlags below; a code such as -1 or 256 still travels in its event but
// sets no bit.
bool validKey(int key)
{
    return key >= 0 && key <= 255;
}

// Gives 0 for other buttons, which handleInputEvent takes as a sign to drop the event.
int buttonCode(Uint8 sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return PlatformInputEvent::Left;
    case SDL_BUTTON_RIGHT:
        return PlatformInputEvent::Right;
    case SDL_BUTTON_MIDDLE:
        return PlatformInputEvent::Middle;
    default:
        return 0;
    }
}

SDL_SystemCursor sdlCursorFor(int win32Id)
{
    switch (win32Id) {
    case 32650:
        return SDL_SYSTEM_CURSOR_WAITARROW;
    case 32515:
        return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 32649:
        return SDL_SYSTEM_CURSOR_HAND;
    case 32513:
        return SDL_SYSTEM_CURSOR_IBEAM;
    case 32648:
        return SDL_SYSTEM_CURSOR_NO;
    case 32646:
        return SDL_SYSTEM_CURSOR_SIZEALL;
    case 32643:
        return SDL_SYSTEM_CURSOR_SIZENESW;
    case 32645:
        return SDL_SYSTEM_CURSOR_SIZENS;
    case 32642:
        return SDL_SYSTEM_CURSOR_SIZENWSE;
    case 32644:
        return SDL_SYSTEM_CURSOR_SIZEWE;
    case 32514:
        return SDL_SYSTEM_CURSOR_WAIT;
    default:
        return SDL_SYSTEM_CURSOR_ARROW; // arrow, help, up-arrow and unknown ids
    }
}

} // namespace

int Platform_Impl::modifierFlags(unsigned mods) const
{
    int flags = 0;
    if (mods & KMOD_SHIFT)
        flags |= PlatformInputEvent::Shift;
    if (mods & KMOD_CTRL)
        flags |= PlatformInputEvent::Ctrl;
    if (mods & KMOD_ALT)
        flags |= PlatformInputEvent::Alt;
    if (mods & KMOD_CAPS)
        flags |= PlatformInputEvent::CapsLock;
    if (mods & KMOD_SCROLL)
        flags |= PlatformInputEvent::ScrollLock;
    if (mods & KMOD_NUM)
        flags |= PlatformInputEvent::NumLock;
    return flags;
}

// The game area's corner comes off in every mode and whichever cursor
// shows, then the ratios scale to logical units.
void Platform_Impl::realToLogical(float x, float y, int* lx, int* ly) const
{
    // In doubles from the integer sizes, so a pixel on a boundary of the
    // scale lands on the right side of it.
    const double ax = (static_cast<double>(x) - mAreaX) * mLogicalWidth / std::max(1, mAreaWidth);
    // The max keeps the division defined while the area has no size. With mAreaY 60, area height
    // 1200 and logical height 600, y = 161 gives 50.5 and so row 50; y = 59 gives -0.5, floors to
    // -1 and is clamped to 0.
    const double ay = (static_cast<double>(y) - mAreaY) * mLogicalHeight / std::max(1, mAreaHeight);
    *lx = std::clamp(static_cast<int>(std::floor(ax)), 0, std::max(0, mLogicalWidth - 1));
    *ly = std::clamp(static_cast<int>(std::floor(ay)), 0, std::max(0, mLogicalHeight - 1));
}

void Platform_Impl::handleInputEvent(const SDL_Event& event)
{
    const Uint32 ourId = mWindow ? SDL_GetWindowID(mWindow) : 0;
    switch (event.type) {
    case SDL_KEYDOWN: {
        if (event.key.windowID != ourId)
            return;
        const SDL_Keysym& ks = event.key.keysym;
        // Alt+F4 and Alt+Enter are consumed here: they never reach the queue, even when the exit
        // query says no or the toggle is off.
        if (ks.mod & KMOD_ALT) {
            if (ks.sym == SDLK_F4) {
                if (askExitQuery())
                    closeWindow();
                return;
            }
            if (ks.sym == SDLK_RETURN) {
                if (mAltEnterToggles)
                    setBoolState(kWindowed, !mWindowed);
                return;
            }
        }
        // queueInputEvent relies on this flag to tell auto-repeat from a fresh press.
        const int flags = modifierFlags(ks.mod) | (event.key.repeat ? PlatformInputEvent::RepeatOrDoubleClick : 0);
        queueInputEvent(PlatformInputEvent::KeyDown, virtual_keys::fromSdl(ks.sym), flags, 0, 0, false, false,
                        virtual_keys::character(ks.sym, ks.mod), 0);
        return;
    }
    case SDL_KEYUP: {
        if (event.key.windowID != ourId)
            return;
        const SDL_Keysym& ks = event.key.keysym;
        queueInputEvent(PlatformInputEvent::KeyUp, virtual_keys::fromSdl(ks.sym), modifierFlags(ks.mod), 0, 0, false,
                        false, virtual_keys::character(ks.sym, ks.mod), 0);
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.windowID != ourId)
            return;
        const int button = buttonCode(event.button.button);
        if (!button)
            return;
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        if (down)
            SDL_RaiseWindow(mWindow);
        const int flags = modifierFlags(SDL_GetModState()) |
                          (down && event.button.clicks >= 2 ? PlatformInputEvent::RepeatOrDoubleClick : 0);
        queueInputEvent(down ? PlatformInputEvent::ButtonDown : PlatformInputEvent::ButtonUp, button, flags,
                        static_cast<float>(event.button.x), static_cast<float>(event.button.y), true, false, 0, 0);
        return;
    }
    case SDL_MOUSEMOTION:
        if (event.motion.windowID != ourId)
            return;
        // Queued before the callback runs, so mMouseX and mMouseY already hold the new position
        // when mMouseMoveFunc is called.
        queueInputEvent(PlatformInputEvent::MouseMove, 0, modifierFlags(SDL_GetModState()),
                        static_cast<float>(event.motion.x), static_cast<float>(event.motion.y), true, false, 0, 0);
        mPointerOutside = false;
        if (mMouseMoveFunc)
            mMouseMoveFunc();
        return;
    case SDL_MOUSEWHEEL: {
        if (event.wheel.windowID != ourId)
            return;
        int steps = event.wheel.y;
        // SDL reports inverted amounts for a flipped wheel, so a y of -1 becomes 1 step again.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            steps = -steps;
        queueInputEvent(PlatformInputEvent::Wheel, 0, modifierFlags(SDL_GetModState()),
                        static_cast<float>(event.wheel.mouseX), static_cast<float>(event.wheel.mouseY), true, false, 0,
                        steps);
        return;
    }
    default:
        return;
    }
}

// The position is real window pixels, or logical units if logical is set; without hasPosition the
// event takes the last known mouse position. Bits, last key, mouse position and wheel total change
// as the event is queued, not when it is popped, so polling can run ahead of the queue.
void Platform_Impl::queueInputEvent(int kind, int key, int flags, float x, float y, bool hasPosition, bool logical,
                                    int character, int wheel)
{
    PlatformInputEvent e;
    e.kind = kind;
    e.flags = flags;
    e.character = character;
    int lx = 0, ly = 0;
    if (hasPosition) {
        if (logical) {
            lx = static_cast<int>(x);
            ly = static_cast<int>(y);
        } else {
            realToLogical(x, y, &lx, &ly);
        }
    }
    switch (kind) {
    case PlatformInputEvent::KeyDown:
        // Auto-repeats are queued but set no bit, so holding a key counts as one press.
        if (validKey(key) && !(flags & PlatformInputEvent::RepeatOrDoubleClick))
            mKeyFlags[static_cast<std::size_t>(key)] |= kWentDown;
        e.key = key;
        break;
    case PlatformInputEvent::KeyUp:
        if (validKey(key))
            mKeyFlags[static_cast<std::size_t>(key)] |= kWentUp;
        e.key = key;
        break;
    case PlatformInputEvent::ButtonDown:
        e.key = key;
        if (validKey(key))
            mKeyFlags[static_cast<std::size_t>(key)] |= kWentDown;
        // Capture keeps moves and the release coming while a drag leaves the window.
        if (mWindow)
            SDL_CaptureMouse(SDL_TRUE);
        mCaptured = true;
        break;
    case PlatformInputEvent::ButtonUp:
        e.key = key;
        if (validKey(key))
            mKeyFlags[static_cast<std::size_t>(key)] |= kWentUp;
        if (mWindow)
            SDL_CaptureMouse(SDL_FALSE);
        // The system cursor goes back where the game thinks the mouse is.
        moveMouseTo(mMouseX, mMouseY);
        // The release is reported at the last tracked position, not the one passed in: after a
        // move to (120, 80), a release arriving at (500, 300) is queued at (120, 80).
        hasPosition = true;
        lx = static_cast<int>(mMouseX);
        ly = static_cast<int>(mMouseY);
        mCaptured = false;
        break;
    case PlatformInputEvent::Wheel:
        e.wheel = wheel;
        break;
    case PlatformInputEvent::TouchBegin:
    case PlatformInputEvent::TouchMove:
    case PlatformInputEvent::TouchEnd:
        e.touches.clear(); // no touch source exists; injected touches come empty
        break;
    default:
        break;
    }
    // Clamped again because injected logical positions skip realToLogical. With a logical width of
    // 800, an x of 900 becomes 799.
    if (hasPosition) {
        e.x = static_cast<float>(std::clamp(lx, 0, std::max(0, mLogicalWidth - 1)));
        e.y = static_cast<float>(std::clamp(ly, 0, std::max(0, mLogicalHeight - 1)));
    } else {
        e.x = mMouseX;
        e.y = mMouseY;
    }
    // Buttons count as the last key too, and since they carry no character they set mLastChar to
    // 0.
    if (kind == PlatformInputEvent::KeyDown || kind == PlatformInputEvent::ButtonDown) {
        mLastKey = e.key;
        mLastChar = e.character;
    } else if (kind == PlatformInputEvent::MouseMove) {
        mMouseX = e.x;
        mMouseY = e.y;
    } else if (kind == PlatformInputEvent::Wheel) {
        mWheel += wheel;
    }
    // Dropping an event takes nothing back from the key bits or the wheel total, so those still
    // cover input that left the queue unread.
    if (mInputQueue.size() >= kMaxQueuedEvents)
        mInputQueue.pop_front();
    mInputQueue.push_back(std::move(e));
}

// Positions are taken as logical units. The range tests rest on the order of the kinds: the key
// kinds come first, and the kinds from ButtonDown on carry a position.
void Platform_Impl::injectInputEvent(int kind, int key, int /*scanCode*/, int flags, float x, float y)
{
    if (kind < PlatformInputEvent::KeyDown || kind > PlatformInputEvent::TouchEnd)
        return;
    const bool positioned = kind >= PlatformInputEvent::ButtonDown;
    int character = 0;
    if (kind <= PlatformInputEvent::KeyUp && validKey(key)) {
        // Recorded keys carry no character of their own; letters and digits
        // give theirs as the keyboard would.
        if ((key >= '0' && key <= '9') || key == ' ' || key == 13 || key == 8 || key == 9 || key == 27)
            character = key;
        else if (key >= 'A' && key <= 'Z')
            character = (flags & PlatformInputEvent::Shift) ? key : key + ('a' - 'A');
    }
    // Modifiers held on the real keyboard are merged into the flags, but the character was chosen
    // from the passed flags alone: key 65 without Shift gives 97 even while Shift is held.
    queueInputEvent(kind, key, flags | modifierFlags(SDL_GetModState()), x, y, positioned, true, character, 0);
}

bool Platform_Impl::popInputEvent(PlatformInputEvent* event)
{
    if (mInputQueue.empty() || !event)
        return false;
    *event = std::move(mInputQueue.front());
    mInputQueue.pop_front();
    return true;
}

// Throws away events not yet popped along with the bits. The mouse position and the capture state
// survive, since they describe the present and not one step.
void Platform_Impl::clearStepInput()
{
    mKeyFlags.fill(0);
    mInputQueue.clear();
    mLastKey = 0;
    mLastChar = 0;
    mWheel = 0;
}

void Platform_Impl::updateCursorInside()
{
    // A drag counts as inside wherever the pointer is, until the release clears mCaptured.
    if (mCaptured) {
        mCursorInside = true;
        return;
    }
    if (!mWindow || SDL_GetMouseFocus() != mWindow) {
        mCursorInside = false;
        return;
    }
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    mCursorInside = x >= 0 && y >= 0 && x < mDrawableWidth && y < mDrawableHeight;
}

void Platform_Impl::mousePosition(float* x, float* y)
{
    if (x)
        *x = mMouseX;
    if (y)
        *y = mMouseY;
}

void Platform_Impl::moveMouseTo(float x, float y)
{
    if (!mWindow)
        return;
    // The first real pixel inside the logical one, so that the way back
    // gives the same logical position whenever the area is scaled up.
    const double rx = std::ceil(std::floor(x) * mAreaWidth / std::max(1, mLogicalWidth));
    // With area height 900 and logical height 600, y = 101 gives 151.5 and is rounded up to 152,
    // which realToLogical maps back to 101; 151 would come back as 100.
    const double ry = std::ceil(std::floor(y) * mAreaHeight / std::max(1, mLogicalHeight));
    const int px = mAreaX + static_cast<int>(rx);
    const int py = mAreaY + static_cast<int>(ry);
    SDL_WarpMouseInWindow(mWindow, px, py);
}

// Tells whether a press was queued since the last clearStepInput, even if the key is up again by
// now; isKeyHeld gives the live state instead.
bool Platform_Impl::keyWentDown(int key)
{
    return validKey(key) && (mKeyFlags[static_cast<std::size_t>(key)] & kWentDown) != 0;
}

bool Platform_Impl::keyWentUp(int key)
{
    return validKey(key) && (mKeyFlags[static_cast<std::size_t>(key)] & kWentUp) != 0;
}

// Asks SDL and not mKeyFlags. Codes 1, 2 and 4 are mouse buttons, and 16, 17 and 18 accept either
// side's modifier key; other codes go through the scancode table, and those without a scancode are
// never held.
bool Platform_Impl::isKeyHeld(int key)
{
    if (!validKey(key))
        return false;
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    switch (key) {
    case 1:
        return buttons & SDL_BUTTON(SDL_BUTTON_LEFT);
    case 2:
        return buttons & SDL_BUTTON(SDL_BUTTON_RIGHT);
    case 4:
        return buttons & SDL_BUTTON(SDL_BUTTON_MIDDLE);
    default:
        break;
    }
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    // SDL's modifier state counts too: it is what SDL_SetModState sets when
    // input is synthesised, with no key going down.
    const SDL_Keymod mods = SDL_GetModState();
    switch (key) {
    case 16:
        return keys[SDL_SCANCODE_LSHIFT] || keys[SDL_SCANCODE_RSHIFT] || (mods & KMOD_SHIFT) != 0;
    case 17:
        return keys[SDL_SCANCODE_LCTRL] || keys[SDL_SCANCODE_RCTRL] || (mods & KMOD_CTRL) != 0;
    case 18:
        return keys[SDL_SCANCODE_LALT] || keys[SDL_SCANCODE_RALT] || (mods & KMOD_ALT) != 0;
    default:
        break;
    }
    const SDL_Scancode sc = virtual_keys::toScancode(key);
    return sc != SDL_SCANCODE_UNKNOWN && keys[sc];
}

const char* Platform_Impl::keyDisplayName(int key)
{
    return virtual_keys::displayName(key);
}

void Platform_Impl::setSystemCursor(int win32CursorId)
{
    const SDL_SystemCursor id = sdlCursorFor(win32CursorId);
    // A reference into the cache, so each shape is created once and then reused. If creation fails
    // the slot stays null, the current shape remains, and the next call tries again.
    SDL_Cursor*& cursor = mCursors[static_cast<int>(id)];
    if (!cursor)
        cursor = SDL_CreateSystemCursor(id);
    if (cursor)
        SDL_SetCursor(cursor);
    // Undoes an earlier hideSystemCursor, even when the shape could not be created.
    SDL_ShowCursor(SDL_ENABLE);
}

void Platform_Impl::hideSystemCursor()
{
    SDL_ShowCursor(SDL_DISABLE);
}

std::string Platform_Impl::clipboardText()
{
    if (!SDL_HasClipboardText())
        return {};
    // SDL hands over a buffer that must go back through SDL_free, so the text is copied into the
    // string first.
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}
