/*
 * Brings a platform up before each test and releases it afterwards, and gives tests the means to
 * build quads and compare colours. The fixture's setup passes a default configuration to start,
 * which acquires the platform, applies the settings, runs the configure hook and only then
 * initiates the system. A test that needs other settings calls stop and then start with its own
 * configuration.
 */
#pragma once

// A real platform on SDL's offscreen driver (a Mesa GL context with no
// display), shared by the platform tests.

#include "Platform_Impl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

struct PlatformConfig {
    int screenWidth = 128;
    int screenHeight = 128;
    int logicalWidth = 128;
    int logicalHeight = 128;
    bool windowed = true;
    // A desktop standing in for the offscreen driver's 1024 x 768 (0: that).
    int desktopWidth = 0;
    int desktopHeight = 0;
    // A work area and window manager's frame standing in for the display's
    // (width 0: the desktop, no frame).
    int workArea[4] = {};
    WindowFrame frame;
};

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override { start(PlatformConfig()); }
    void TearDown() override { stop(); }

    // A failed ASSERT returns from this function only: in SetUp it makes gtest skip the test body,
    // but a test calling start itself runs on.
    void start(const PlatformConfig& config)
    {
        // The final 0 keeps a driver already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        acquirePlatform(&mHolder);
        mPlatform = Platform_Impl::instance();
        ASSERT_NE(mPlatform, nullptr);
        if (config.desktopWidth > 0)
            mPlatform->setDesktopSize(config.desktopWidth, config.desktopHeight);
        if (config.workArea[2] > 0)
            mPlatform->setWorkArea(config.workArea[0], config.workArea[1], config.workArea[2], config.workArea[3],
                                   config.frame);
        mPlatform->setBoolState(Platform::kWindowedDirect, config.windowed);
        mPlatform->setIntState(Platform::kScreenWidth, config.screenWidth);
        mPlatform->setIntState(Platform::kScreenHeight, config.screenHeight);
        mPlatform->setIntState(Platform::kLogicalWidth, config.logicalWidth);
        mPlatform->setIntState(Platform::kLogicalHeight, config.logicalHeight);
        // Runs after the configured values are set, so an override can replace them.
        configure(*mPlatform);
        ASSERT_TRUE(mPlatform->System_Initiate()) << mPlatform->lastErrorText();
    }
    void stop()
    {
        // The null check and the resets below let TearDown follow a test that already called stop.
        if (mHolder.platform)
            mHolder.platform->releaseReference();
        mHolder.platform = nullptr;
        mPlatform = nullptr;
    }
    // Runs before System_Initiate.
    virtual void configure(Platform_Impl&) {}

    PlatformHolder mHolder;
    Platform_Impl* mPlatform = nullptr;
};

inline RenderQuad makeQuad(float x, float y, float w, float h, std::uint32_t colour, TextureHandle texture = 0,
                           float u0 = 0.0f, float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f)
{
    RenderQuad q;
    // Corners run top left, top right, bottom right, bottom left: x 10 and w 20 give 10, 30, 30,
    // 10.
    const float xs[4] = {x, x + w, x + w, x};
    const float ys[4] = {y, y, y + h, y + h};
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) {
        q.vertices[i].x = xs[i];
        q.vertices[i].y = ys[i];
        q.vertices[i].z = 0.5f;
        q.vertices[i].colour = colour;
        q.vertices[i].u = us[i];
        q.vertices[i].v = vs[i];
    }
    q.texture = texture;
    return q;
}

inline int channel(std::uint32_t argb, int shift)
{
    return static_cast<int>((argb >> shift) & 0xFF);
}

// Whether two ARGB colours agree within tolerance per channel (alpha only
// when checkAlpha).
inline ::testing::AssertionResult colourNear(std::uint32_t actual, std::uint32_t expected, int tolerance,
                                             bool checkAlpha = true)
{
    // Blue, green, red, then alpha.
    for (int shift : {0, 8, 16, 24}) {
        if (shift == 24 && !checkAlpha)
            continue;
        // The tolerance is inclusive: 250 against 255 passes at 5 and fails at 4.
        if (std::abs(channel(actual, shift) - channel(expected, shift)) > tolerance) {
            char text[96];
            std::snprintf(text, sizeof text, "actual 0x%08X, expected 0x%08X", actual, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}
