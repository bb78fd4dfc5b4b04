// The frame loop's step rules under a fake clock, the close and focus
// handling through SDL's event queue, the states and the platform log.

#include "PlatformTestSupport.h"

#include "TerminateSignal.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace {

class FakeClock final : public PlatformClock {
public:
    std::uint64_t now = 1000;
    int sleeps = 0;
    std::uint32_t longestSleep = 0;
    std::function<void()> onSleep;
    std::uint64_t milliseconds() override { return now; }
    void sleep(std::uint32_t ms) override
    {
        now += ms;
        ++sleeps;
        longestSleep = std::max(longestSleep, ms);
        if (onSleep)
            onSleep();
    }
};

struct LoopLog {
    FakeClock* clock = nullptr;
    Platform_Impl* platform = nullptr;
    std::vector<std::uint64_t> callTimes;
    std::vector<float> stepLengths;
    int stopAfter = 1;
    int renders = 0;
    int focusLost = 0;
    int focusGained = 0;
    int exitQueries = 0;
    int mouseNotes = 0;
    bool allowExit = false;
    std::vector<PlatformInputEvent> taken;
    bool takeInput = false;
    std::function<void()> onFrame; // after the call is logged
};
LoopLog gLog;

bool frame()
{
    gLog.callTimes.push_back(gLog.clock->now);
    gLog.stepLengths.push_back(gLog.platform->stepSeconds());
    if (gLog.onFrame)
        gLog.onFrame();
    if (gLog.takeInput) {
        PlatformInputEvent e;
        if (gLog.platform->popInputEvent(&e))
            gLog.taken.push_back(e);
    }
    return static_cast<int>(gLog.callTimes.size()) >= gLog.stopAfter;
}
bool render()
{
    ++gLog.renders;
    return true;
}
bool focusLost()
{
    ++gLog.focusLost;
    return true;
}
bool focusGained()
{
    ++gLog.focusGained;
    return true;
}
bool mouseNote()
{
    ++gLog.mouseNotes;
    return false;
}
bool exitQuery()
{
    ++gLog.exitQueries;
    return gLog.allowExit;
}

class PlatformLoop : public PlatformTest {
protected:
    void configure(Platform_Impl& platform) override
    {
        gLog = LoopLog();
        gLog.clock = &mClock;
        gLog.platform = &platform;
        platform.setClock(&mClock);
        platform.setCallbackState(Platform::kFrameFunc, frame);
        platform.setCallbackState(Platform::kRenderFunc, render);
        platform.setCallbackState(Platform::kFocusLostFunc, focusLost);
        platform.setCallbackState(Platform::kFocusGainedFunc, focusGained);
        platform.setCallbackState(Platform::kExitQueryFunc, exitQuery);
        platform.setCallbackState(Platform::kMouseMoveFunc, mouseNote);
    }
    void TearDown() override
    {
        PlatformTest::TearDown();
        gLog = LoopLog();
    }
    void pushWindowEvent(Uint8 kind)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = kind;
        e.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(mPlatform->windowHandleState(Platform::kWindowHandle)));
        SDL_PushEvent(&e);
    }
    FakeClock mClock;
};

struct LoopCase {
    const char* name;
    int frameRate;
    int multiplier;
    std::uint64_t stall; // ms passing before the loop starts
    int stopAfter;       // the frame call that returns true
    std::vector<std::uint64_t> callTimes;
    std::vector<float> stepLengths;
    int renders;
};

TEST_F(PlatformLoop, StepRules)
{
    const LoopCase cases[] = {
        // 3 steps of 16 ms; the 2 ms left are dropped, so the next step is
        // due 16 ms after the turn (1066), not after the steps (1064).
        {"50 ms at 60 fps", 60, 1, 50, 4, {1050, 1050, 1050, 1066}, {0.016f, 0.016f, 0.016f, 0.016f}, 1},
        // Capped at 200 ms: 12 steps, 8 ms dropped.
        {"500 ms stall at 60 fps", 60, 1, 500, 13, {1500, 1500, 1500, 1500, 1500, 1500, 1500, 1500, 1500, 1500, 1500, 1500, 1516},
         std::vector<float>(13, 0.016f), 1},
        {"multiplier 3", 60, 3, 16, 4, {1016, 1016, 1016, 1032}, std::vector<float>(4, 0.016f), 1},
        // Below 1 each step still makes one call.
        {"multiplier 0", 60, 0, 32, 3, {1032, 1032, 1048}, std::vector<float>(3, 0.016f), 1},
        {"multiplier -2", 60, -2, 16, 2, {1016, 1032}, std::vector<float>(2, 0.016f), 1},
        // Free steps: one per turn, as long as the measured delta.
        {"frame rate 0", 0, 1, 37, 2, {1037, 1038}, {0.037f, 0.001f}, 1},
        {"frame rate 0 after a stall", 0, 1, 350, 2, {1350, 1351}, {0.2f, 0.001f}, 1},
        // A step longer than the 200 ms cap still runs, one per turn.
        {"1 fps", 1, 1, 0, 3, {2000, 3000, 4000}, std::vector<float>(3, 1.0f), 2},
        {"1 fps after a stall", 1, 1, 5000, 2, {6000, 7000}, std::vector<float>(2, 1.0f), 1},
        {"4 fps", 4, 1, 0, 2, {1250, 1500}, std::vector<float>(2, 0.25f), 1},
    };
    for (const LoopCase& c : cases) {
        stop();
        start(PlatformConfig());
        mPlatform->setIntState(Platform::kFrameRate, c.frameRate);
        mPlatform->setIntState(Platform::kUpdateMultiplier, c.multiplier);
        gLog.stopAfter = c.stopAfter;
        mClock.now += c.stall;
        ASSERT_TRUE(mPlatform->System_Start()) << c.name;
        EXPECT_EQ(gLog.callTimes, c.callTimes) << c.name;
        ASSERT_EQ(gLog.stepLengths.size(), c.stepLengths.size()) << c.name;
        float elapsed = 0.0f;
        for (std::size_t i = 0; i < c.stepLengths.size(); ++i) {
            EXPECT_FLOAT_EQ(gLog.stepLengths[i], c.stepLengths[i]) << c.name << " call " << i;
            elapsed += c.stepLengths[i];
        }
        EXPECT_NEAR(mPlatform->elapsedSeconds(), elapsed, 1e-5) << c.name;
        EXPECT_EQ(gLog.renders, c.renders) << c.name;
        mClock.now = 1000;
    }
}

// A replay's loop: however late the clock, one fixed step and one render a
// turn, at once; back on the clock, the next step waits a step from now
// instead of catching up what the replay ran ahead of or behind it.
TEST_F(PlatformLoop, UnthrottledRunsOneStepAndOneRenderATurnWithoutWaiting)
{
    mPlatform->setIntState(Platform::kFrameRate, 60);
    mPlatform->setBoolState(Platform::kUnthrottled, true);
    EXPECT_TRUE(mPlatform->boolState(Platform::kUnthrottled));
    mClock.now += 500;
    gLog.stopAfter = 5;
    ASSERT_TRUE(mPlatform->System_Start());
    EXPECT_EQ(gLog.callTimes, std::vector<std::uint64_t>(5, 1500));
    EXPECT_EQ(gLog.stepLengths, std::vector<float>(5, 0.016f));
    EXPECT_EQ(gLog.renders, 4); // the fifth call ends the loop before its render
    EXPECT_EQ(mClock.sleeps, 0);

    mPlatform->setBoolState(Platform::kUnthrottled, false);
    gLog.callTimes.clear();
    gLog.stopAfter = 1;
    ASSERT_TRUE(mPlatform->System_Start());
    EXPECT_EQ(gLog.callTimes, std::vector<std::uint64_t>{1516});
    EXPECT_EQ(mClock.sleeps, 1);
}

// A replay's steps run ahead of the clock; one that ends inside a step (as
// the game's does) puts the loop back on the clock from now: the next step
// comes one step later, never after a sleep for the time the replay gained.
TEST_F(PlatformLoop, TheClockRestartsFromNowWhenAReplayEnds)
{
    mPlatform->setIntState(Platform::kFrameRate, 60);
    mPlatform->setBoolState(Platform::kUnthrottled, true);
    gLog.onFrame = [this] {
        if (gLog.callTimes.size() == 100)
            mPlatform->setBoolState(Platform::kUnthrottled, false);
    };
    gLog.stopAfter = 102;
    ASSERT_TRUE(mPlatform->System_Start());
    ASSERT_EQ(gLog.callTimes.size(), 102u);
    EXPECT_EQ(gLog.callTimes[99], 1000u); // the replay took no clock time
    EXPECT_EQ(gLog.callTimes[100], 1016u);
    EXPECT_EQ(gLog.callTimes[101], 1032u);
    EXPECT_LE(mClock.longestSleep, 16u);
}

TEST_F(PlatformLoop, PausedRunsNoStepsAndResumesWithACappedDelta)
{
    mPlatform->setIntState(Platform::kFrameRate, 60);
    mPlatform->setBoolState(Platform::kPaused, true);
    mClock.onSleep = [this] {
        if (mClock.sleeps == 20)
            mPlatform->setBoolState(Platform::kPaused, false);
    };
    gLog.stopAfter = 12;
    ASSERT_TRUE(mPlatform->System_Start());
    // 20 turns of 16 ms slept, then 320 ms seen as 200: 12 steps at once.
    EXPECT_EQ(mClock.sleeps, 20);
    EXPECT_EQ(gLog.callTimes, std::vector<std::uint64_t>(12, 1320));
    EXPECT_EQ(gLog.renders, 1);
}

// A terminate signal noted while the loop is paused has it step at its next
// turn: the game's quit path (its save, the settings) needs a frame. The
// handler only notes the signal.
TEST_F(PlatformLoop, ATerminateSignalStepsAPausedLoop)
{
    mPlatform->setIntState(Platform::kFrameRate, 60);
    mPlatform->setBoolState(Platform::kPaused, true);
    qor::TerminateSignal::install();
    mClock.onSleep = [this] {
        if (mClock.sleeps == 3)
            std::raise(SIGTERM);
        if (mClock.sleeps == 50)
            mPlatform->setBoolState(Platform::kPaused, false); // a loop that never woke ends here
    };
    gLog.stopAfter = 1;
    ASSERT_TRUE(mPlatform->System_Start());
    EXPECT_EQ(qor::TerminateSignal::pending(), SIGTERM);
    EXPECT_EQ(mClock.sleeps, 3);
    EXPECT_EQ(gLog.callTimes.size(), 1u);
    qor::TerminateSignal::clear();
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, SIG_DFL);
}

TEST_F(PlatformLoop, InactiveWindowSleepsUnlessKeptRunning)
{
    mPlatform->setIntState(Platform::kFrameRate, 60);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    mClock.onSleep = [this] {
        if (mClock.sleeps == 5)
            pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    };
    gLog.stopAfter = 1;
    ASSERT_TRUE(mPlatform->System_Start());
    EXPECT_EQ(gLog.focusLost, 1);
    EXPECT_EQ(gLog.focusGained, 1);
    EXPECT_EQ(mClock.sleeps, 5);
    EXPECT_EQ(gLog.callTimes, std::vector<std::uint64_t>{1080});

    // With state 50 the loop keeps stepping without focus.
    gLog.callTimes.clear();
    mClock.onSleep = nullptr;
    mPlatform->setBoolState(Platform::kKeepRunningInactive, true);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    const int sleepsBefore = mClock.sleeps;
    ASSERT_TRUE(mPlatform->System_Start());
    EXPECT_EQ(gLog.focusLost, 2);
    EXPECT_EQ(gLog.callTimes.size(), 1u);
    EXPECT_EQ(mClock.sleeps, sleepsBefore); // no inactive turns
}

TEST_F(PlatformLoop, MinimisedWindowSleepsUntilRestored)
{
    mPlatform->setIntState(Platform::kFrameRate, 60);
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    mClock.onSleep = [this] {
        if (mClock.sleeps == 3) // focus alone does not wake a minimised window
            pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        if (mClock.sleeps == 5)
            pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    };
    gLog.stopAfter = 1;
    ASSERT_TRUE(mPlatform->System_Start());
    EXPECT_EQ(gLog.focusLost, 1);
    EXPECT_EQ(gLog.focusGained, 1);
    EXPECT_EQ(mClock.sleeps, 5);
    EXPECT_EQ(gLog.callTimes, std::vector<std::uint64_t>{1080});

    // Restored without focus stays inactive until the focus comes back.
    gLog.callTimes.clear();
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    mClock.onSleep = [this] {
        if (mClock.sleeps == 7)
            pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
        if (mClock.sleeps == 9)
            pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    };
    ASSERT_TRUE(mPlatform->System_Start());
    EXPECT_EQ(gLog.focusLost, 2);
    EXPECT_EQ(gLog.focusGained, 2);
    EXPECT_EQ(mClock.sleeps, 9);
    EXPECT_EQ(gLog.callTimes.size(), 1u);
}

TEST_F(PlatformLoop, ExposedRendersOnlyAWindowOutsideAScene)
{
    pushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    mPlatform->pumpEvents();
    EXPECT_EQ(gLog.renders, 1);

    ASSERT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
    pushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    mPlatform->pumpEvents();
    mPlatform->finishScene();
    EXPECT_EQ(gLog.renders, 1);

    mPlatform->setBoolState(Platform::kWindowed, false);
    ASSERT_FALSE(mPlatform->boolState(Platform::kWindowed));
    pushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    mPlatform->pumpEvents();
    EXPECT_EQ(gLog.renders, 1);
}

TEST_F(PlatformLoop, LeavingTheWindowLeavesTheApplicationsCursorStateAlone)
{
    SDL_Window* window = static_cast<SDL_Window*>(mPlatform->windowHandleState(Platform::kWindowHandle));
    auto motion = [&](int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(window);
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    };
    ASSERT_TRUE(mPlatform->boolState(Platform::kHideSystemCursor));
    pushWindowEvent(SDL_WINDOWEVENT_LEAVE);
    pushWindowEvent(SDL_WINDOWEVENT_LEAVE); // told once
    mPlatform->pumpEvents();
    EXPECT_EQ(gLog.mouseNotes, 1);
    EXPECT_TRUE(mPlatform->boolState(Platform::kHideSystemCursor));

    // The application changes its mind while the pointer is out; coming
    // back keeps its choice.
    mPlatform->setBoolState(Platform::kHideSystemCursor, false);
    motion(10, 10);
    mPlatform->pumpEvents();
    EXPECT_EQ(gLog.mouseNotes, 2);
    EXPECT_FALSE(mPlatform->boolState(Platform::kHideSystemCursor));

    // With the system cursor shown anyway, leaving tells nobody.
    pushWindowEvent(SDL_WINDOWEVENT_LEAVE);
    mPlatform->pumpEvents();
    EXPECT_EQ(gLog.mouseNotes, 2);
    mPlatform->setBoolState(Platform::kHideSystemCursor, true);
    pushWindowEvent(SDL_WINDOWEVENT_LEAVE);
    mPlatform->pumpEvents();
    EXPECT_EQ(gLog.mouseNotes, 3);
    EXPECT_TRUE(mPlatform->boolState(Platform::kHideSystemCursor));
}

TEST_F(PlatformLoop, InputNotTakenInAStepIsDropped)
{
    mPlatform->setIntState(Platform::kFrameRate, 60);
    mPlatform->injectInputEvent(PlatformInputEvent::KeyDown, 'A', 0, 0, 0, 0);
    mPlatform->injectInputEvent(PlatformInputEvent::KeyDown, 'B', 0, 0, 0, 0);
    gLog.takeInput = true;
    gLog.stopAfter = 2;
    mClock.now += 32;
    ASSERT_TRUE(mPlatform->System_Start());
    ASSERT_EQ(gLog.taken.size(), 1u);
    EXPECT_EQ(gLog.taken[0].key, 'A');
    EXPECT_FALSE(mPlatform->keyWentDown('B'));
}

TEST_F(PlatformLoop, InputQueueIsBoundedWhileNoStepRuns)
{
    for (int i = 0; i < 5000; ++i)
        mPlatform->injectInputEvent(PlatformInputEvent::MouseMove, 0, 0, 0, static_cast<float>(i % 100), 5);
    int count = 0;
    PlatformInputEvent e;
    float lastX = -1;
    while (mPlatform->popInputEvent(&e)) {
        ++count;
        lastX = e.x;
    }
    EXPECT_EQ(count, 1024);
    EXPECT_EQ(lastX, 99.0f); // the newest are kept
}

TEST_F(PlatformLoop, CloseRequestIsAskedAndCanBeRefused)
{
    // The close button: SDL sends the window's close, then a quit.
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    gLog.stopAfter = 1;
    ASSERT_TRUE(mPlatform->System_Start());
    EXPECT_EQ(gLog.exitQueries, 1);
    EXPECT_EQ(gLog.callTimes.size(), 1u); // refused: the loop went on

    gLog.allowExit = true;
    gLog.callTimes.clear();
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    ASSERT_TRUE(mPlatform->System_Start());
    EXPECT_EQ(gLog.exitQueries, 2);
    EXPECT_TRUE(gLog.callTimes.empty());
    EXPECT_FALSE(mPlatform->System_Start());
    EXPECT_STREQ(mPlatform->lastErrorText(), "System_Start: System_Initiate wasn't called");
}

TEST_F(PlatformLoop, StartNeedsAFrameFunction)
{
    mPlatform->setCallbackState(Platform::kFrameFunc, nullptr);
    EXPECT_FALSE(mPlatform->System_Start());
    EXPECT_STREQ(mPlatform->lastErrorText(), "System_Start: No frame function defined");
}

bool restored()
{
    ++gLog.renders;
    return true;
}

TEST_F(PlatformLoop, ModeSwitchRunsTheRestorePathButNotInsideAScene)
{
    mPlatform->setCallbackState(Platform::kGraphicsRestoredFunc, restored);
    EXPECT_EQ(mPlatform->callbackState(Platform::kGraphicsRestoredFunc), nullptr);
    ASSERT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
    mPlatform->setBoolState(Platform::kWindowed, false);
    EXPECT_TRUE(mPlatform->boolState(Platform::kWindowed));
    mPlatform->finishScene();
    mPlatform->setBoolState(Platform::kWindowed, false);
    EXPECT_FALSE(mPlatform->boolState(Platform::kWindowed));
    EXPECT_EQ(gLog.renders, 1);
    // Drawing still works in the new mode.
    ASSERT_TRUE(mPlatform->Gfx_BeginScene(nullptr));
    mPlatform->finishScene();
}

class PlatformStates : public PlatformTest {
protected:
    void SetUp() override {} // each test starts its own
};

TEST_F(PlatformStates, DefaultsCopiesAndLimits)
{
    acquirePlatform(&mHolder);
    mPlatform = Platform_Impl::instance();
    EXPECT_FALSE(mPlatform->boolState(Platform::kWindowed));
    EXPECT_TRUE(mPlatform->boolState(Platform::kHideSystemCursor));
    EXPECT_TRUE(mPlatform->boolState(Platform::kAltEnterToggles));
    EXPECT_EQ(mPlatform->intState(Platform::kScreenWidth), 1024);
    EXPECT_EQ(mPlatform->intState(Platform::kColourDepth), 32);
    EXPECT_EQ(mPlatform->intState(Platform::kFrameRate), 0);
    EXPECT_EQ(mPlatform->intState(Platform::kUpdateMultiplier), 1);
    EXPECT_STREQ(mPlatform->stringState(Platform::kTitle), "ZODOZ");
    EXPECT_EQ(mPlatform->intState(12345), 0);

    // Stored as given; the loop clamps where it uses it.
    mPlatform->setIntState(Platform::kUpdateMultiplier, 0);
    EXPECT_EQ(mPlatform->intState(Platform::kUpdateMultiplier), 0);
    mPlatform->setIntState(Platform::kUpdateMultiplier, -3);
    EXPECT_EQ(mPlatform->intState(Platform::kUpdateMultiplier), -3);
    // The offscreen desktop is 1024 x 768: larger screens are cut to it.
    mPlatform->setIntState(Platform::kScreenWidth, 5000);
    EXPECT_EQ(mPlatform->intState(Platform::kScreenWidth), 1024);
    mPlatform->setIntState(Platform::kScreenWidth, 512);
    mPlatform->setIntState(Platform::kLogicalWidth, 1024);
    float sx = 0, sy = 0;
    mPlatform->screenToLogicalScale(&sx, &sy);
    EXPECT_FLOAT_EQ(sx, 2.0f);

    // Texts are copied, never kept by pointer.
    char icon[] = "101";
    char title[] = "Varnhold";
    mPlatform->setStringState(Platform::kIcon, icon);
    mPlatform->setStringState(Platform::kTitle, title);
    icon[0] = 'X';
    title[0] = 'X';
    EXPECT_STREQ(mPlatform->stringState(Platform::kIcon), "101");
    EXPECT_STREQ(mPlatform->stringState(Platform::kTitle), "Varnhold");

    mPlatform->setUserInt(Platform::kUserValue, 7);
    mPlatform->setUserInt(291, 9);
    EXPECT_EQ(mPlatform->userInt(Platform::kUserValue), 7);
    EXPECT_EQ(mPlatform->intState(Platform::kUserValue), 7);
}

TEST_F(PlatformStates, ReferencesAndThePlatformLog)
{
    PlatformHolder second;
    Platform* a = acquirePlatform(&mHolder);
    Platform* b = acquirePlatform(&second);
    EXPECT_EQ(a, b);
    second.platform->releaseReference();
    EXPECT_EQ(Platform_Impl::instance(), a); // one reference left

    const std::string path = ::testing::TempDir() + "platform_log.txt";
    {
        std::ofstream old(path);
        old << "old contents\n";
    }
    mPlatform = Platform_Impl::instance();
    mPlatform->setStringState(Platform::kLogPath, path.c_str());
    EXPECT_EQ(mPlatform->stringState(Platform::kLogPath), nullptr);
    mPlatform->setBoolState(Platform::kWindowedDirect, true);
    mPlatform->setIntState(Platform::kScreenWidth, 64);
    mPlatform->setIntState(Platform::kScreenHeight, 64);
    ASSERT_TRUE(mPlatform->System_Initiate());
    EXPECT_FALSE(mPlatform->openInShell("file:///etc/passwd"));
    stop();
    EXPECT_EQ(Platform_Impl::instance(), nullptr);

    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    EXPECT_EQ(log.find("old contents"), std::string::npos);
    EXPECT_NE(log.find("Platform Started.."), std::string::npos);
    EXPECT_NE(log.find("Init done."), std::string::npos);
    EXPECT_NE(log.find("openInShell: only http and https addresses are opened"), std::string::npos);
    EXPECT_NE(log.find("The End."), std::string::npos);
    std::remove(path.c_str());
}

TEST_F(PlatformStates, OnlyWebAddressesOpen)
{
    acquirePlatform(&mHolder);
    mPlatform = Platform_Impl::instance();
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "http://a b", "https://x\n--help",
                                "-e http://x", "http:", "ftp://host/file", ""})
        EXPECT_FALSE(mPlatform->openInShell(refused)) << refused;
    EXPECT_FALSE(mPlatform->openInShell(nullptr));
}

// What the options' cursor switch asks before it moves the pointer: the
// window has the focus and is not minimised. Read only.
std::vector<bool> gActiveInFrame;

bool activeFrame()
{
    gActiveInFrame.push_back(gLog.platform->boolState(Platform::kWindowActive));
    gLog.platform->setBoolState(Platform::kWindowActive, false); // ignored
    gActiveInFrame.push_back(gLog.platform->boolState(Platform::kWindowActive));
    return true;
}

TEST_F(PlatformLoop, TheWindowActiveStateFollowsFocusAndMinimising)
{
    mPlatform->setIntState(Platform::kFrameRate, 60);
    mPlatform->setCallbackState(Platform::kFrameFunc, activeFrame);
    gActiveInFrame.clear();
    std::vector<bool> asleep;
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    mClock.onSleep = [this, &asleep] {
        asleep.push_back(mPlatform->boolState(Platform::kWindowActive));
        if (mClock.sleeps == 2)
            pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
        if (mClock.sleeps == 3)
            pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED); // still minimised
        if (mClock.sleeps == 4)
            pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    };
    ASSERT_TRUE(mPlatform->System_Start());
    EXPECT_EQ(asleep, (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(gActiveInFrame, (std::vector<bool>{true, true}));
}

} // namespace

// A quit with no window close before it is a terminate signal: the loop
// ends at once, nobody is asked (the game's own question would keep it
// running for ever).
TEST_F(PlatformLoop, ATerminateSignalEndsTheLoopWithoutAsking)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    gLog.stopAfter = 100;
    ASSERT_TRUE(mPlatform->System_Start());
    EXPECT_EQ(gLog.exitQueries, 0);
    EXPECT_TRUE(gLog.callTimes.empty());
}
