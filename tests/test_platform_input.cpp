// SDL events pushed into SDL's own queue come out of the platform as
// PlatformInputEvents in logical units with Win32 key codes.

#include "PlatformTestSupport.h"
#include "WindowSystemSize.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

struct Seen {
    int kind, key, flags, character, wheel;
    float x, y;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& s)
{
    return out << "{kind " << s.kind << ", key " << s.key << ", flags " << s.flags << ", char " << s.character
               << ", wheel " << s.wheel << ", at " << s.x << "," << s.y << "}";
}

int gExitQueries = 0;
bool refuseExit()
{
    ++gExitQueries;
    return false;
}

// Real 128 x 128, logical 256 x 256: logical positions are twice the real.
class PlatformInput : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformConfig config;
        config.logicalWidth = config.logicalHeight = 256;
        start(config);
        mWindowId = SDL_GetWindowID(static_cast<SDL_Window*>(mPlatform->windowHandleState(Platform::kWindowHandle)));
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_SetModState(KMOD_NONE);
    }
    void key(Uint32 type, SDL_Keycode sym, Uint16 mod, bool repeat = false, Uint32 window = 0)
    {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = window ? window : mWindowId;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    void button(Uint32 type, Uint8 which, int x, int y, Uint8 clicks = 1)
    {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = mWindowId;
        e.button.button = which;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = clicks;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    void motion(int x, int y)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = mWindowId;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }
    void wheel(int steps, int x, int y)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = mWindowId;
        e.wheel.y = steps;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        e.wheel.mouseX = x;
        e.wheel.mouseY = y;
        SDL_PushEvent(&e);
    }
    std::vector<Seen> drain()
    {
        mPlatform->pumpEvents();
        std::vector<Seen> out;
        PlatformInputEvent e;
        while (mPlatform->popInputEvent(&e))
            out.push_back({e.kind, e.key, e.flags, e.character, e.wheel, e.x, e.y});
        return out;
    }
    Uint32 mWindowId = 0;
};

TEST_F(PlatformInput, EventsComeOutInLogicalUnitsWithWin32Codes)
{
    motion(10, 20);
    key(SDL_KEYDOWN, SDLK_a, KMOD_LSHIFT);
    key(SDL_KEYDOWN, SDLK_a, KMOD_LSHIFT, true);
    key(SDL_KEYUP, SDLK_a, KMOD_NONE);
    key(SDL_KEYDOWN, SDLK_b, KMOD_NONE, false, mWindowId + 100); // another window's
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 40);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 31, 41);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 40, 2);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 30, 40);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 2);
    wheel(1, 50, 60);
    wheel(-1, 50, 60);
    wheel(2, 50, 60);
    motion(200, -5); // beyond the window: clamped
    const std::vector<Seen> expected = {
        {5, 0, 0, 0, 0, 20, 40},
        {1, 'A', 1, 'A', 0, 20, 40},   // key events carry the mouse position
        {1, 'A', 65, 'A', 0, 20, 40},  // repeat
        {2, 'A', 0, 'a', 0, 20, 40},
        {3, 1, 0, 0, 0, 60, 80},
        {4, 1, 0, 0, 0, 20, 40},       // a release takes the kept mouse position
        {3, 1, 64, 0, 0, 60, 80},      // double click
        {4, 2, 0, 0, 0, 20, 40},
        {3, 4, 0, 0, 0, 2, 4},
        {6, 0, 0, 0, 1, 100, 120},
        {6, 0, 0, 0, -1, 100, 120},
        {6, 0, 0, 0, 2, 100, 120},
        {5, 0, 0, 0, 0, 255, 0},
    };
    EXPECT_EQ(drain(), expected);
    EXPECT_TRUE(mPlatform->keyWentDown('A'));
    EXPECT_TRUE(mPlatform->keyWentUp('A'));
    EXPECT_FALSE(mPlatform->keyWentDown('B'));
    EXPECT_TRUE(mPlatform->keyWentDown(1));
    EXPECT_EQ(mPlatform->wheelDelta(), 2);
    EXPECT_EQ(mPlatform->lastKey(), 4);
    float x = 0, y = 0;
    mPlatform->mousePosition(&x, &y);
    EXPECT_EQ(x, 255.0f);
    EXPECT_EQ(y, 0.0f);
}

TEST_F(PlatformInput, RepeatAloneSetsNoWentDown)
{
    key(SDL_KEYDOWN, SDLK_b, KMOD_NONE, true);
    ASSERT_EQ(drain().size(), 1u);
    EXPECT_FALSE(mPlatform->keyWentDown('B'));
}

TEST_F(PlatformInput, KeyCodesCharactersAndModifierFlags)
{
    struct Case {
        SDL_Keycode sym;
        Uint16 mod;
        int code;
        int character;
        int flags;
    };
    const Case cases[] = {
        {SDLK_F1, KMOD_NONE, 112, 0, 0},
        {SDLK_KP_5, KMOD_NUM, 101, '5', 32},
        {SDLK_KP_5, KMOD_NONE, 101, 0, 0},
        {SDLK_LEFT, KMOD_NONE, 37, 0, 0},
        {SDLK_SEMICOLON, KMOD_SHIFT, 186, ':', 1},
        {SDLK_1, KMOD_SHIFT, '1', '!', 1},
        {SDLK_q, KMOD_CAPS, 'Q', 'Q', 8},
        {SDLK_q, KMOD_CAPS | KMOD_LSHIFT, 'Q', 'q', 9},
        {SDLK_c, KMOD_LCTRL, 'C', 3, 2},
        {SDLK_RCTRL, KMOD_RCTRL, 17, 0, 2},
        {SDLK_LALT, KMOD_LALT, 18, 0, 4},
        {SDLK_SCROLLLOCK, KMOD_SCROLL, 145, 0, 16},
        {SDLK_RETURN, KMOD_NONE, 13, '\r', 0},
        {SDLK_ESCAPE, KMOD_NONE, 27, 27, 0},
        {SDLK_F20, KMOD_NONE, 0, 0, 0},
    };
    for (const Case& c : cases) {
        key(SDL_KEYDOWN, c.sym, c.mod);
        const std::vector<Seen> seen = drain();
        ASSERT_EQ(seen.size(), 1u) << SDL_GetKeyName(c.sym);
        EXPECT_EQ(seen[0].key, c.code) << SDL_GetKeyName(c.sym);
        EXPECT_EQ(seen[0].character, c.character) << SDL_GetKeyName(c.sym);
        EXPECT_EQ(seen[0].flags, c.flags) << SDL_GetKeyName(c.sym);
    }
    EXPECT_STREQ(mPlatform->keyDisplayName(3), "?");
    EXPECT_STREQ(mPlatform->keyDisplayName(91), "Left Win");
    EXPECT_STREQ(mPlatform->keyDisplayName(187), "Equals");
    EXPECT_STREQ(mPlatform->keyDisplayName(256), "?");
    EXPECT_STREQ(mPlatform->keyDisplayName(-1), "?");
    EXPECT_FALSE(mPlatform->keyWentDown(300));
    EXPECT_FALSE(mPlatform->keyWentUp(-5));
    EXPECT_FALSE(mPlatform->isKeyHeld(1000));
}

TEST_F(PlatformInput, AltEnterAndAltF4NeverReachTheQueue)
{
    mPlatform->setCallbackState(Platform::kExitQueryFunc, refuseExit);
    gExitQueries = 0;
    key(SDL_KEYDOWN, SDLK_F4, KMOD_LALT);
    key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(gExitQueries, 1);
    EXPECT_FALSE(mPlatform->boolState(Platform::kWindowed)); // toggled to full screen
    mPlatform->setBoolState(Platform::kAltEnterToggles, false);
    key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
    EXPECT_TRUE(drain().empty());
    EXPECT_FALSE(mPlatform->boolState(Platform::kWindowed));
    EXPECT_TRUE(mPlatform->pumpEvents()); // refused: the window stays
}

TEST_F(PlatformInput, InjectedEventsKeepTheirLogicalPosition)
{
    mPlatform->injectInputEvent(PlatformInputEvent::ButtonDown, 1, 0, 0, 101.0f, 57.0f);
    mPlatform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, 300.0f, -3.0f);
    mPlatform->injectInputEvent(PlatformInputEvent::KeyDown, 'G', 0, PlatformInputEvent::Shift, 0, 0);
    mPlatform->injectInputEvent(PlatformInputEvent::TouchBegin, 0, 0, 0, 10, 10);
    mPlatform->injectInputEvent(42, 0, 0, 0, 0, 0); // no such kind
    const std::vector<Seen> expected = {
        {3, 1, 0, 0, 0, 101, 57},
        {5, 0, 0, 0, 0, 255, 0},
        {1, 'G', 1, 'G', 0, 255, 0},
        {7, 0, 0, 0, 0, 10, 10},
    };
    EXPECT_EQ(drain(), expected);
}

// The pointer on the 1024 x 768 game area in windows and full screens of
// the usual desktop sizes: SDL events at real positions come out at the
// logical position under them, whichever cursor shows, and a cursor drawn
// at that position covers the real pointer.
struct PointerCase {
    int width, height; // the window or the desktop
    bool windowed;
    int areaX, areaY, areaWidth, areaHeight;
};

class PlatformPointer : public PlatformTest {
protected:
    void SetUp() override {}
    void open(const PointerCase& c)
    {
        PlatformConfig config;
        config.windowed = c.windowed;
        config.desktopWidth = c.width;
        config.desktopHeight = c.height;
        config.screenWidth = c.windowed ? c.width : 1024;
        config.screenHeight = c.windowed ? c.height : 768;
        config.logicalWidth = 1024;
        config.logicalHeight = 768;
        start(config);
        mWindowId = SDL_GetWindowID(static_cast<SDL_Window*>(mPlatform->windowHandleState(Platform::kWindowHandle)));
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // Where a motion to the real position comes out, and where the kept
    // pointer is afterwards.
    std::pair<float, float> moveTo(int x, int y)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = mWindowId;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
        mPlatform->pumpEvents();
        PlatformInputEvent popped;
        float px = -1, py = -1;
        while (mPlatform->popInputEvent(&popped)) {
            px = popped.x;
            py = popped.y;
        }
        float kx = 0, ky = 0;
        mPlatform->mousePosition(&kx, &ky);
        EXPECT_EQ(kx, px);
        EXPECT_EQ(ky, py);
        return {px, py};
    }

    // A small white cursor drawn at the logical position: the real pixel it
    // should cover.
    std::uint32_t cursorPixelAt(float lx, float ly, int rx, int ry)
    {
        EXPECT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
        mPlatform->clearTarget(0xFF000000u);
        RenderQuad cursor = makeQuad(lx, ly, 4, 4, 0xFFFFFFFFu);
        cursor.state.sourceBlend = 2;
        cursor.state.destinationBlend = 1;
        mPlatform->drawQuad(&cursor);
        mPlatform->flushQuads();
        const std::uint32_t pixel = mPlatform->readTargetPixels(rx, ry, 1, 1).at(0);
        mPlatform->finishScene();
        return pixel;
    }
    Uint32 mWindowId = 0;
};

TEST_F(PlatformPointer, MapsToTheGameAreaInEveryModeAndScale)
{
    const PointerCase cases[] = {
        {1024, 768, true, 0, 0, 1024, 768},     {1024, 768, false, 0, 0, 1024, 768},
        {1280, 1024, true, 0, 32, 1280, 960},   {1280, 1024, false, 0, 32, 1280, 960},
        {1920, 1080, true, 240, 0, 1440, 1080}, {1920, 1080, false, 240, 0, 1440, 1080},
    };
    for (const PointerCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.windowed ? " windowed" : " full"));
        open(c);
        int ax = 0, ay = 0, aw = 0, ah = 0;
        mPlatform->gameArea(&ax, &ay, &aw, &ah);
        ASSERT_EQ(std::vector<int>({ax, ay, aw, ah}), std::vector<int>({c.areaX, c.areaY, c.areaWidth, c.areaHeight}));
        for (bool systemCursorHidden : {true, false}) {
            mPlatform->setBoolState(Platform::kHideSystemCursor, systemCursorHidden);
            EXPECT_EQ(moveTo(ax, ay), std::make_pair(0.0f, 0.0f));
            EXPECT_EQ(moveTo(ax + aw / 2, ay + ah / 2), std::make_pair(512.0f, 384.0f));
            EXPECT_EQ(moveTo(ax + aw - 1, ay + ah - 1), std::make_pair(1023.0f, 767.0f));
            EXPECT_EQ(moveTo(0, 0), std::make_pair(0.0f, 0.0f));                   // in the bars: clamped
            EXPECT_EQ(moveTo(c.width - 1, c.height - 1), std::make_pair(1023.0f, 767.0f));
        }
        // The way back: a warp to a logical position reads back the same.
        for (const auto& [lx, ly] : {std::pair{100.0f, 700.0f}, {777.0f, 5.0f}}) {
            mPlatform->moveMouseTo(lx, ly);
            int rx = 0, ry = 0;
            SDL_GetMouseState(&rx, &ry);
            EXPECT_EQ(moveTo(rx, ry), std::make_pair(lx, ly));
        }
        // A cursor drawn from the pointer's logical position covers it.
        for (const auto& [rx, ry] : {std::pair{ax + 141, ay + 99}, {ax + aw - 3, ay + ah - 3}, {ax + 7, ay + ah / 3}}) {
            const auto [lx, ly] = moveTo(rx, ry);
            EXPECT_TRUE(colourNear(cursorPixelAt(lx, ly, rx, ry), 0xFFFFFFFFu, 1, false))
                << "pointer at " << rx << "," << ry << ", cursor at " << lx << "," << ly;
        }
        stop();
    }
}

// Shift, Ctrl and Alt count as held when SDL's modifier state says so, as
// it does for synthesised input (a debug key's Ctrl+Up), with no key down.
TEST_F(PlatformInput, ModifiersInSdlsModifierStateCountAsHeld)
{
    const std::pair<SDL_Keymod, int> cases[] = {{KMOD_LSHIFT, 16}, {KMOD_RCTRL, 17}, {KMOD_LALT, 18}};
    for (const auto& [mod, key] : cases) {
        SDL_SetModState(mod);
        for (int modifier : {16, 17, 18})
            EXPECT_EQ(mPlatform->isKeyHeld(modifier), modifier == key) << key << " set, " << modifier << " asked";
    }
    SDL_SetModState(KMOD_NONE);
    for (int modifier : {16, 17, 18})
        EXPECT_FALSE(mPlatform->isKeyHeld(modifier)) << modifier;
}

// The size computation alone, edges included.
TEST(WindowFit, TheGamesSizeOrTheLargestOfItsAspectCentredInTheRoomLeft)
{
    struct Case {
        const char* name;
        WindowRect workArea;
        WindowFrame frame;
        int width, height, logicalWidth, logicalHeight;
        WindowRect window;
    };
    const Case cases[] = {
        {"a 720-px screen, a 40 px title bar", {0, 0, 1280, 720}, {40, 0, 0, 0}, 1024, 768, 1024, 768, {187, 40, 906, 680}},
        {"fits with its frame", {0, 0, 1920, 1080}, {30, 2, 2, 2}, 1024, 768, 1024, 768, {448, 170, 1024, 768}},
        {"fits exactly, no frame", {0, 0, 1024, 768}, {}, 1024, 768, 1024, 768, {0, 0, 1024, 768}},
        {"one row of frame too many", {0, 0, 1024, 768}, {1, 0, 0, 0}, 1024, 768, 1024, 768, {1, 1, 1022, 767}},
        {"a screen size of another aspect keeps the game's", {0, 0, 1280, 720}, {}, 1280, 800, 1024, 768,
         {160, 0, 960, 720}},
        {"a portrait work area", {0, 0, 768, 1326}, {30, 0, 0, 0}, 1024, 768, 1024, 768, {0, 390, 768, 576}},
        {"panels left and above", {64, 24, 1856, 1056}, {24, 1, 1, 1}, 1024, 768, 1024, 768, {480, 179, 1024, 768}},
        {"a screen size below the logical one is kept", {0, 0, 1920, 1080}, {}, 800, 600, 1024, 768,
         {560, 240, 800, 600}},
        {"no room at all still gives a window", {0, 0, 0, 0}, {}, 1024, 768, 1024, 768, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowRect got = fitWindow(c.workArea, c.frame, c.width, c.height, c.logicalWidth, c.logicalHeight);
        EXPECT_EQ(std::vector<int>({got.x, got.y, got.width, got.height}),
                  std::vector<int>({c.window.x, c.window.y, c.window.width, c.window.height}));
    }
}

// Under an X server without a window manager a full-screen request is never
// carried out: the window keeps the size it was made with while SDL reports
// the desktop's. A window manager carries requests out when it gets to it,
// however long that takes. The platform believes the window system: until
// it answered, frames are drawn but not shown, and then the game goes on in
// what the window really is (a window of that size, where drawing, the
// pointer, Alt+Enter and Alt+F4 all work). Only a switch that took effect
// tells the game of a new mode.
class ClockAt final : public PlatformClock {
public:
    std::uint64_t now = 5000;
    std::uint64_t milliseconds() override { return now; }
    void sleep(std::uint32_t ms) override { now += ms; }
};

// Whether a frame drawn now is shown.
bool frameShownNow(Platform_Impl* platform)
{
    bool shown = false;
    platform->setPresentObserver([&shown] { shown = true; });
    EXPECT_TRUE(platform->Gfx_BeginScene(nullptr));
    platform->clearTarget(0xFF000000u);
    platform->finishScene();
    platform->setPresentObserver(nullptr);
    return shown;
}

int gRestored = 0;
bool countRestored()
{
    ++gRestored;
    return true;
}
bool allowExit()
{
    ++gExitQueries;
    return true;
}

class PlatformWithoutWindowManager : public PlatformPointer {
protected:
    void configure(Platform_Impl& platform) override
    {
        platform.setClock(&mClock);
        // The size the window was made with, whatever is asked later.
        if (!mUseSdlSize)
            platform.setWindowSystemSize([](int* width, int* height) {
                *width = 1024;
                *height = 768;
            });
        if (mSlowManager)
            platform.setWindowManagerAnswer([this] { return mManagerAnswered; });
        gRestored = 0;
        gExitQueries = 0;
        platform.setCallbackState(Platform::kGraphicsRestoredFunc, countRestored);
        platform.setCallbackState(Platform::kExitQueryFunc, allowExit);
    }
    void TearDown() override
    {
        PlatformPointer::TearDown();
        gRestored = 0;
        gExitQueries = 0;
    }
    void pressWithAlt(SDL_Keycode sym)
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = mWindowId;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        e.key.keysym.mod = KMOD_LALT;
        SDL_PushEvent(&e);
    }
    std::vector<int> area() const
    {
        int x = 0, y = 0, w = 0, h = 0;
        mPlatform->gameArea(&x, &y, &w, &h);
        return {x, y, w, h};
    }
    std::vector<int> sdlWindowSize() const
    {
        int w = 0, h = 0;
        SDL_GetWindowSize(static_cast<SDL_Window*>(mPlatform->windowHandleState(Platform::kWindowHandle)), &w, &h);
        return {w, h};
    }
    // The manager stays at the window's requests up to the last millisecond
    // of the limit: no frame is shown meanwhile, and the mode is what was
    // asked.
    void managerTakesItsTime(bool windowedMeanwhile)
    {
        const std::uint64_t asked = mClock.now;
        while (mClock.now < asked + WindowManagerLink::kAnswerLimitMs - 1) {
            mClock.now = std::min<std::uint64_t>(mClock.now + 1000, asked + WindowManagerLink::kAnswerLimitMs - 1);
            EXPECT_TRUE(mPlatform->pumpEvents());
            EXPECT_FALSE(mPlatform->windowSizeSettled()) << mClock.now - asked << " ms";
            EXPECT_EQ(mPlatform->boolState(Platform::kWindowed), windowedMeanwhile) << mClock.now - asked << " ms";
        }
    }
    bool frameShown() { return ::frameShownNow(mPlatform); }
    ClockAt mClock;
    bool mUseSdlSize = false; // the offscreen window's own size is the real one
    bool mSlowManager = false;
    bool mManagerAnswered = false;
};

TEST_F(PlatformWithoutWindowManager, AFullScreenThatDoesNotTakeGoesOnInAWindowOfItsRealSize)
{
    mSlowManager = true;
    open({1920, 1080, false, 0, 0, 0, 0});
    // The game area follows the window as it really is from the start.
    EXPECT_EQ(area(), (std::vector<int>{0, 0, 1024, 768}));
    managerTakesItsTime(false);

    mManagerAnswered = true;
    EXPECT_TRUE(mPlatform->pumpEvents());
    EXPECT_TRUE(mPlatform->windowSizeSettled());
    EXPECT_TRUE(mPlatform->boolState(Platform::kWindowed));
    EXPECT_TRUE(mPlatform->boolState(Platform::kFullScreenRefused));
    EXPECT_EQ(gRestored, 0) << "no switch took effect";
    EXPECT_EQ(sdlWindowSize(), (std::vector<int>{1024, 768}));
    EXPECT_EQ(area(), (std::vector<int>{0, 0, 1024, 768}));

    // Drawing and the pointer agree with the window.
    EXPECT_EQ(moveTo(512, 384), std::make_pair(512.0f, 384.0f));
    EXPECT_EQ(moveTo(1023, 767), std::make_pair(1023.0f, 767.0f));
    const auto [lx, ly] = moveTo(700, 500);
    EXPECT_TRUE(colourNear(cursorPixelAt(lx, ly, 700, 500), 0xFFFFFFFFu, 1, false));

    // Alt+Enter asks for full screen again, which does not take either.
    mManagerAnswered = false;
    pressWithAlt(SDLK_RETURN);
    EXPECT_TRUE(mPlatform->pumpEvents());
    managerTakesItsTime(false);
    mManagerAnswered = true;
    EXPECT_TRUE(mPlatform->pumpEvents());
    EXPECT_TRUE(mPlatform->windowSizeSettled());
    EXPECT_TRUE(mPlatform->boolState(Platform::kWindowed));
    EXPECT_EQ(gRestored, 0) << "no switch took effect";
    EXPECT_EQ(area(), (std::vector<int>{0, 0, 1024, 768}));
    PlatformInputEvent popped;
    while (mPlatform->popInputEvent(&popped))
        EXPECT_NE(popped.kind, PlatformInputEvent::KeyDown) << "Alt+Enter reached the queue";

    // Alt+F4 closes the window.
    pressWithAlt(SDLK_F4);
    EXPECT_FALSE(mPlatform->pumpEvents());
    EXPECT_EQ(gExitQueries, 1);
    stop();
}

// A manager that answered before and then loses or ignores a question holds
// no frame past the limit: the window is taken as the server has it, as
// where no manager stands between, and a switch it did not carry out is one
// refused. The next request waits for it again.
TEST_F(PlatformWithoutWindowManager, AQuestionLeftUnansweredHoldsFramesForTheLimitAtMost)
{
    mSlowManager = true;
    mManagerAnswered = true;
    open({1920, 1080, false, 0, 0, 0, 0});
    ASSERT_TRUE(mPlatform->windowSizeSettled());
    ASSERT_TRUE(mPlatform->boolState(Platform::kFullScreenRefused));

    // Alt+Enter asks for full screen; this time the manager never answers.
    mManagerAnswered = false;
    pressWithAlt(SDLK_RETURN);
    EXPECT_TRUE(mPlatform->pumpEvents());
    managerTakesItsTime(false);
    EXPECT_FALSE(frameShown());
    mClock.now += 1;
    EXPECT_TRUE(mPlatform->pumpEvents());
    EXPECT_TRUE(mPlatform->windowSizeSettled()) << "frames wait for an answer past the limit";
    EXPECT_TRUE(frameShown());
    EXPECT_TRUE(mPlatform->boolState(Platform::kWindowed));
    EXPECT_TRUE(mPlatform->boolState(Platform::kFullScreenRefused));
    EXPECT_EQ(gRestored, 0) << "no switch took effect";
    EXPECT_EQ(area(), (std::vector<int>{0, 0, 1024, 768}));

    // The next Alt+Enter waits for the manager again, which answers.
    pressWithAlt(SDLK_RETURN);
    EXPECT_TRUE(mPlatform->pumpEvents());
    EXPECT_FALSE(mPlatform->windowSizeSettled());
    EXPECT_FALSE(frameShown());
    mManagerAnswered = true;
    EXPECT_TRUE(mPlatform->pumpEvents());
    EXPECT_TRUE(mPlatform->windowSizeSettled());
    EXPECT_TRUE(frameShown());
    stop();
}

// With no window manager between, the server carries the request out at
// once: full screen that does not take is a window from the first frame.
TEST_F(PlatformWithoutWindowManager, WithNoManagerBetweenTheWindowIsKnownAtOnce)
{
    open({1920, 1080, false, 0, 0, 0, 0});
    EXPECT_TRUE(mPlatform->windowSizeSettled());
    EXPECT_TRUE(mPlatform->boolState(Platform::kWindowed));
    EXPECT_TRUE(mPlatform->boolState(Platform::kFullScreenRefused));
    EXPECT_EQ(area(), (std::vector<int>{0, 0, 1024, 768}));
    pressWithAlt(SDLK_RETURN);
    EXPECT_TRUE(mPlatform->pumpEvents());
    EXPECT_TRUE(mPlatform->windowSizeSettled());
    EXPECT_TRUE(mPlatform->boolState(Platform::kWindowed));
    EXPECT_EQ(gRestored, 0) << "no switch took effect";
    stop();
}

// Where the window does reach the desktop (a window manager's full screen)
// nothing falls back, however long it runs.
TEST_F(PlatformWithoutWindowManager, AFullScreenThatTakesStaysFullScreen)
{
    mUseSdlSize = true;
    open({1920, 1080, false, 240, 0, 1440, 1080});
    mClock.now += 60000;
    EXPECT_TRUE(mPlatform->pumpEvents());
    EXPECT_FALSE(mPlatform->boolState(Platform::kWindowed));
    EXPECT_FALSE(mPlatform->boolState(Platform::kFullScreenRefused));
    EXPECT_EQ(area(), (std::vector<int>{240, 0, 1440, 1080}));
    EXPECT_EQ(gRestored, 0);
    stop();
}

// A switch a slow manager carries out: the new mode is told once it took,
// and not before; both ways.
TEST_F(PlatformWithoutWindowManager, ASwitchIsToldOnceTheManagerCarriedItOut)
{
    mUseSdlSize = true;
    mSlowManager = true;
    mManagerAnswered = true;
    open({1920, 1080, false, 240, 0, 1440, 1080});
    ASSERT_TRUE(mPlatform->windowSizeSettled());
    for (const bool toWindowed : {true, false}) {
        SCOPED_TRACE(toWindowed ? "to a window" : "to full screen");
        const int restoredBefore = gRestored;
        mManagerAnswered = false;
        pressWithAlt(SDLK_RETURN);
        EXPECT_TRUE(mPlatform->pumpEvents());
        managerTakesItsTime(toWindowed);
        EXPECT_EQ(gRestored, restoredBefore);
        mManagerAnswered = true;
        EXPECT_TRUE(mPlatform->pumpEvents());
        EXPECT_TRUE(mPlatform->windowSizeSettled());
        EXPECT_EQ(mPlatform->boolState(Platform::kWindowed), toWindowed);
        EXPECT_FALSE(mPlatform->boolState(Platform::kFullScreenRefused));
        EXPECT_EQ(gRestored, restoredBefore + 1);
        EXPECT_EQ(area(), toWindowed ? (std::vector<int>{0, 0, 1024, 768}) : (std::vector<int>{240, 0, 1440, 1080}));
    }
    stop();
}

// A window, whether opened as one, reached by Alt+Enter or where full screen
// did not take, fits the desktop's work area with the window manager's frame
// around it: the game's own size where that fits, else the largest size of
// the game's aspect that does, centred; the game fills it without bars.
struct PlacementCase {
    const char* name;
    int desktopWidth, desktopHeight;
    int workArea[4];
    WindowFrame frame;
    std::vector<int> window; // the client area: x, y, width, height
};

enum class WindowPath { OpenedWindowed, AltEnter, FullScreenDidNotTake };

class PlatformWindowPlacement : public PlatformWithoutWindowManager {
protected:
    void open(const PlacementCase& c, WindowPath path)
    {
        mPath = path;
        mUseSdlSize = true;
        PlatformConfig config;
        config.windowed = path == WindowPath::OpenedWindowed;
        config.desktopWidth = c.desktopWidth;
        config.desktopHeight = c.desktopHeight;
        config.screenWidth = config.logicalWidth = 1024;
        config.screenHeight = config.logicalHeight = 768;
        std::copy(c.workArea, c.workArea + 4, config.workArea);
        config.frame = c.frame;
        start(config);
        mWindowId = SDL_GetWindowID(window());
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void configure(Platform_Impl& platform) override
    {
        PlatformWithoutWindowManager::configure(platform);
        // Full screen is never carried out; a window's size is.
        if (mPath == WindowPath::FullScreenDidNotTake)
            platform.setWindowSystemSize([this](int* width, int* height) {
                *width = 640;
                *height = 480;
                if (mPlatform->boolState(Platform::kWindowed))
                    SDL_GetWindowSize(window(), width, height);
            });
    }
    SDL_Window* window() const
    {
        return static_cast<SDL_Window*>(mPlatform->windowHandleState(Platform::kWindowHandle));
    }
    std::vector<int> clientArea() const
    {
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(window(), &x, &y);
        SDL_GetWindowSize(window(), &w, &h);
        return {x, y, w, h};
    }
    // The frame of a game drawn all white: its size and the pixels not white.
    std::pair<std::vector<int>, int> whiteGameFrame()
    {
        EXPECT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
        mPlatform->clearTarget(0xFF000000u);
        RenderQuad game = makeQuad(0, 0, 1024, 768, 0xFFFFFFFFu);
        game.state.sourceBlend = 2;
        game.state.destinationBlend = 1;
        mPlatform->drawQuad(&game);
        int w = 0, h = 0;
        const std::vector<std::uint32_t> pixels = mPlatform->readFramePixels(&w, &h);
        mPlatform->finishScene();
        const int notWhite = static_cast<int>(
            std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p & 0xFFFFFFu) != 0xFFFFFFu; }));
        return {{w, h}, notWhite};
    }
    WindowPath mPath = WindowPath::OpenedWindowed;
};

TEST_F(PlatformWindowPlacement, AWindowFitsTheWorkAreaInTheGamesAspect)
{
    const PlacementCase cases[] = {
        {"laptop: a panel below, a 30 px title bar", 1366, 768, {0, 0, 1366, 728}, {30, 0, 0, 0}, {218, 30, 930, 698}},
        {"the game's size fits with its frame", 1280, 1024, {0, 0, 1280, 1024}, {30, 2, 2, 2}, {128, 142, 1024, 768}},
        {"a desktop smaller than the game", 800, 600, {0, 0, 800, 600}, {30, 0, 0, 0}, {20, 30, 760, 570}},
        {"a portrait screen", 768, 1366, {0, 0, 768, 1326}, {30, 0, 0, 0}, {0, 390, 768, 576}},
        {"a 720-px screen, a 40 px title bar", 1280, 720, {0, 0, 1280, 720}, {40, 0, 0, 0}, {187, 40, 906, 680}},
        {"a 720-px screen, no window manager", 1280, 720, {0, 0, 1280, 720}, {}, {160, 0, 960, 720}},
        {"panels left and above", 1920, 1080, {64, 24, 1856, 1056}, {24, 1, 1, 1}, {480, 179, 1024, 768}},
    };
    const std::pair<WindowPath, const char*> paths[] = {{WindowPath::OpenedWindowed, "opened windowed"},
                                                        {WindowPath::AltEnter, "Alt+Enter"},
                                                        {WindowPath::FullScreenDidNotTake, "full screen did not take"}};
    for (const PlacementCase& c : cases)
        for (const auto& [path, pathName] : paths) {
            SCOPED_TRACE(std::string(c.name) + ", " + pathName);
            open(c, path);
            if (path == WindowPath::AltEnter) {
                pressWithAlt(SDLK_RETURN);
                EXPECT_TRUE(mPlatform->pumpEvents());
            }
            EXPECT_TRUE(mPlatform->boolState(Platform::kWindowed));
            EXPECT_EQ(clientArea(), c.window);
            const std::vector<int> size(c.window.begin() + 2, c.window.end());
            EXPECT_EQ(area(), (std::vector<int>{0, 0, size[0], size[1]}));
            const auto [frameSize, notWhite] = whiteGameFrame();
            EXPECT_EQ(frameSize, size);
            EXPECT_EQ(notWhite, 0) << "bars or uncovered pixels in the window";
            stop();
        }
}

// A window manager that does not carry a full-screen request out (it takes
// its time, then leaves the window as it was): the game goes on in a window
// of another size. Frames drawn before the manager answered are not shown,
// so the first frame shown, the splash's, is already at the window's final
// size and fills it.
struct ShownFrames {
    bool* answered = nullptr; // the manager answers at the tenth render
    Platform_Impl* platform = nullptr;
    int steps = 0;
    int renders = 0;
    std::vector<std::vector<int>> sizes;
    std::vector<int> notWhite;
};
ShownFrames gShown;

bool stepUntilShownThrice()
{
    ++gShown.steps;
    return gShown.sizes.size() >= 3 || gShown.steps > 100;
}

bool drawWhiteGame()
{
    if (++gShown.renders >= 10)
        *gShown.answered = true;
    Platform_Impl* platform = gShown.platform;
    if (!platform->Gfx_BeginScene(nullptr))
        return false;
    platform->clearTarget(0xFF000000u);
    RenderQuad game = makeQuad(0, 0, 1024, 768, 0xFFFFFFFFu);
    game.state.sourceBlend = 2;
    game.state.destinationBlend = 1;
    platform->drawQuad(&game);
    platform->finishScene();
    return false;
}

TEST_F(PlatformWindowPlacement, TheFirstFrameShownHasTheWindowsFinalSize)
{
    gShown = ShownFrames();
    gShown.answered = &mManagerAnswered;
    mSlowManager = true;
    open({"a 720-px screen, no window manager", 1280, 720, {0, 0, 1280, 720}, {}, {160, 0, 960, 720}},
         WindowPath::FullScreenDidNotTake);
    gShown.platform = mPlatform;
    mPlatform->setPresentObserver([this] {
        int w = 0, h = 0;
        const std::vector<std::uint32_t> pixels = mPlatform->readFramePixels(&w, &h);
        gShown.sizes.push_back({w, h});
        gShown.notWhite.push_back(static_cast<int>(
            std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p & 0xFFFFFFu) != 0xFFFFFFu; })));
    });
    mPlatform->setIntState(Platform::kFrameRate, 10);
    mPlatform->setCallbackState(Platform::kFrameFunc, stepUntilShownThrice);
    mPlatform->setCallbackState(Platform::kRenderFunc, drawWhiteGame);
    ASSERT_TRUE(mPlatform->System_Start());

    EXPECT_TRUE(mPlatform->boolState(Platform::kWindowed));
    EXPECT_EQ(clientArea(), (std::vector<int>{160, 0, 960, 720}));
    ASSERT_EQ(gShown.sizes.size(), 3u);
    // Frames were drawn while the manager was at it, and none was shown.
    EXPECT_GE(gShown.renders, 10 + 3 - 1);
    for (std::size_t i = 0; i < gShown.sizes.size(); ++i) {
        EXPECT_EQ(gShown.sizes[i], (std::vector<int>{960, 720})) << "frame shown " << i;
        EXPECT_EQ(gShown.notWhite[i], 0) << "frame shown " << i;
    }
    mPlatform->setPresentObserver(nullptr);
    stop();
}

// On the display the tests run on, with nothing standing in: under SDL's
// offscreen driver full screen takes; under an X server without a window
// manager (SDL_VIDEODRIVER=x11 under Xvfb) it does not and the game goes on
// in a window. Either way every frame shown has the window's final size.
struct RealFrames {
    std::vector<std::vector<int>> shown; // the frame's size, the window's then
    std::vector<bool> windowed;          // whether it was shown in a window
    int steps = 0;
    bool toWindow = false; // Alt+Enter from full screen once a frame was shown
    bool asked = false;
    // Frames shown before the switch to a window.
    std::size_t switchedAt() const
    {
        if (!toWindow)
            return 0;
        return static_cast<std::size_t>(std::find(windowed.begin(), windowed.end(), true) - windowed.begin());
    }
};
RealFrames gReal;

// Through the event queue, as a player's Alt+Enter comes.
void pushAltEnter(Platform_Impl* platform)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(platform->windowHandleState(Platform::kWindowHandle)));
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_RETURN;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    e.key.keysym.mod = KMOD_LALT;
    SDL_PushEvent(&e);
}

bool stepUntilShownFiveTimes()
{
    ++gReal.steps;
    Platform_Impl* platform = Platform_Impl::instance();
    if (gReal.toWindow && !gReal.asked && !gReal.shown.empty()) {
        gReal.asked = true;
        if (!platform->boolState(Platform::kWindowed))
            pushAltEnter(platform);
    }
    const bool enough = (gReal.asked || !gReal.toWindow) && gReal.shown.size() >= gReal.switchedAt() + 5;
    return enough || gReal.steps > 100000;
}

bool drawBlack()
{
    Platform_Impl* platform = Platform_Impl::instance();
    if (platform->Gfx_BeginScene(nullptr)) {
        platform->clearTarget(0xFF000000u);
        platform->finishScene();
    }
    return false;
}

class PlatformOnItsDisplay : public PlatformTest {
protected:
    void SetUp() override {}
    // The window manager the run was started under, with the game started
    // full screen under it; 0 (and nothing started) without one.
    pid_t startFullScreenUnderItsManager()
    {
        const char* pid = std::getenv("QOR_WINDOW_MANAGER_PID");
        if (pid == nullptr)
            return 0;
        PlatformConfig config;
        config.windowed = false;
        config.screenWidth = config.logicalWidth = 1024;
        config.screenHeight = config.logicalHeight = 768;
        start(config);
        return static_cast<pid_t>(std::atoi(pid));
    }
    // Alt+Enter as a player's comes, taken by the turn's events.
    bool pressAltEnter()
    {
        pushAltEnter(mPlatform);
        return mPlatform->pumpEvents();
    }
    // Returns once the window system answered; false when the window closed.
    bool settle()
    {
        while (!mPlatform->windowSizeSettled())
            if (!mPlatform->pumpEvents())
                return false;
        return true;
    }
};

// Lets a window manager held still go on when it goes, whatever failed: the
// next checks need it.
struct HeldStill {
    pid_t manager;
    ~HeldStill() { kill(manager, SIGCONT); }
};

// Asked full screen, a window, or full screen then a window: every frame
// shown has the window's final size (before the switch, the window's size
// then), and a window lies inside the display's usable bounds with its frame
// and keeps the game's aspect.
TEST_F(PlatformOnItsDisplay, EveryFrameShownHasTheWindowsFinalSize)
{
    struct Case {
        const char* name;
        bool windowed, toWindow;
    };
    for (const Case& c : {Case{"asked for full screen", false, false}, Case{"asked for a window", true, false},
                          Case{"full screen, then Alt+Enter", false, true}}) {
        SCOPED_TRACE(c.name);
        gReal = RealFrames();
        gReal.toWindow = c.toWindow;
        PlatformConfig config;
        config.windowed = c.windowed;
        config.screenWidth = config.logicalWidth = 1024;
        config.screenHeight = config.logicalHeight = 768;
        start(config);
        SDL_Window* window = static_cast<SDL_Window*>(mPlatform->windowHandleState(Platform::kWindowHandle));
        mPlatform->setPresentObserver([this, window] {
            int w = 0, h = 0, realWidth = 0, realHeight = 0;
            mPlatform->readFramePixels(&w, &h);
            windowSystemSize(window, &realWidth, &realHeight);
            gReal.shown.push_back({w, h, realWidth, realHeight});
            gReal.windowed.push_back(mPlatform->boolState(Platform::kWindowed));
        });
        mPlatform->setCallbackState(Platform::kFrameFunc, stepUntilShownFiveTimes);
        mPlatform->setCallbackState(Platform::kRenderFunc, drawBlack);
        ASSERT_TRUE(mPlatform->System_Start());
        mPlatform->setPresentObserver(nullptr);

        int width = 0, height = 0;
        windowSystemSize(window, &width, &height);
        ASSERT_EQ(gReal.shown.size(), gReal.switchedAt() + 5);
        for (std::size_t i = 0; i < gReal.shown.size(); ++i) {
            const std::vector<int>& frame = gReal.shown[i];
            if (i < gReal.switchedAt())
                EXPECT_EQ(frame, (std::vector<int>{frame[2], frame[3], frame[2], frame[3]})) << "frame shown " << i;
            else
                EXPECT_EQ(frame, (std::vector<int>{width, height, width, height})) << "frame shown " << i;
        }
        if (mPlatform->boolState(Platform::kWindowed)) {
            SDL_Rect usable{};
            ASSERT_EQ(SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &usable), 0);
            int top = 0, left = 0, bottom = 0, right = 0, x = 0, y = 0;
            SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
            SDL_GetWindowPosition(window, &x, &y);
            EXPECT_GE(x - left, usable.x);
            EXPECT_GE(y - top, usable.y);
            EXPECT_LE(x + width + right, usable.x + usable.w);
            EXPECT_LE(y + height + bottom, usable.y + usable.h) << x << "," << y << " " << width << "x" << height << " frame " << top << "," << left << "," << bottom << "," << right;
            EXPECT_LE(std::abs(width * 768 - height * 1024), 1024) << width << "x" << height;
        }
        RecordProperty(c.name, std::to_string(width) + "x" + std::to_string(height) +
                           (mPlatform->boolState(Platform::kWindowed) ? " windowed" : " full screen"));
        stop();
    }
}

// A window manager that carried the first Alt+Enter out and is held still
// across the second: frames stop for the limit (on the loop's clock) at
// most, then the game goes on with the window as the server has it, full
// screen refused.
TEST_F(PlatformOnItsDisplay, AManagerHeldStillAcrossASwitchHoldsFramesForTheLimitAtMost)
{
    const pid_t manager = startFullScreenUnderItsManager();
    if (manager == 0)
        GTEST_SKIP() << "needs a window manager of the run's own (QOR_WINDOW_MANAGER_PID)";
    ASSERT_TRUE(settle());
    ASSERT_FALSE(mPlatform->boolState(Platform::kWindowed));
    ClockAt clock;
    mPlatform->setClock(&clock);
    ASSERT_TRUE(pressAltEnter());
    ASSERT_TRUE(settle());
    ASSERT_TRUE(mPlatform->boolState(Platform::kWindowed)) << "the manager did not carry the first switch out";

    ASSERT_EQ(kill(manager, SIGSTOP), 0);
    const HeldStill held{manager};
    EXPECT_TRUE(pressAltEnter());
    EXPECT_FALSE(mPlatform->windowSizeSettled()) << "the stopped manager answered";
    EXPECT_FALSE(frameShownNow(mPlatform));
    clock.now += WindowManagerLink::kAnswerLimitMs - 1;
    EXPECT_TRUE(mPlatform->pumpEvents());
    EXPECT_FALSE(mPlatform->windowSizeSettled()) << "frames shown before the limit";
    clock.now += 1;
    EXPECT_TRUE(mPlatform->pumpEvents());
    EXPECT_TRUE(mPlatform->windowSizeSettled()) << "frames wait for the stopped manager past the limit";
    EXPECT_TRUE(frameShownNow(mPlatform));
    EXPECT_TRUE(mPlatform->boolState(Platform::kWindowed));
    EXPECT_TRUE(mPlatform->boolState(Platform::kFullScreenRefused));
    mPlatform->setClock(nullptr);
    stop();
}

// A window manager that goes while the game waits for it to carry a switch
// out answers nothing more: the game goes on with the window as the server
// has it. Last of the display checks: the manager is gone afterwards.
TEST_F(PlatformOnItsDisplay, AManagerThatGoesLeavesNoSwitchWaiting)
{
    const pid_t manager = startFullScreenUnderItsManager();
    if (manager == 0)
        GTEST_SKIP() << "needs a window manager of the run's own (QOR_WINDOW_MANAGER_PID)";
    ASSERT_TRUE(settle());
    ASSERT_FALSE(mPlatform->boolState(Platform::kWindowed));
    ASSERT_EQ(kill(manager, SIGSTOP), 0);
    mPlatform->setBoolState(Platform::kWindowed, true);
    EXPECT_TRUE(mPlatform->pumpEvents());
    EXPECT_FALSE(mPlatform->windowSizeSettled()) << "the stopped manager answered";
    ASSERT_EQ(kill(manager, SIGKILL), 0);
    // Its windows go once the server saw it go; each turn asks again.
    ASSERT_TRUE(settle());
    EXPECT_TRUE(mPlatform->boolState(Platform::kWindowed));
    stop();
}

} // namespace
