#pragma once

#include "Platform_Impl.h"

#include <cstdlib>

// The real platform on SDL's offscreen driver, windowed, with screen and
// logical size both `width` by `height`. The caller starts it with
// System_Initiate and gives the reference back when done.
inline Platform_Impl* openOffscreenPlatform(PlatformHolder& holder, int width, int height)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    acquirePlatform(&holder);
    Platform_Impl* platform = Platform_Impl::instance();
    platform->setBoolState(Platform::kWindowedDirect, true);
    platform->setIntState(Platform::kScreenWidth, width);
    platform->setIntState(Platform::kScreenHeight, height);
    platform->setIntState(Platform::kLogicalWidth, width);
    platform->setIntState(Platform::kLogicalHeight, height);
    return platform;
}
