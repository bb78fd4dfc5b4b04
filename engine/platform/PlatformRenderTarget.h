#pragma once

#include "TextureHandle.h"

// A texture that can be drawn into: a framebuffer with the colour texture
// and a depth-stencil buffer (always with stencil, so masks work in targets
// too) of the texture's real size.
struct PlatformRenderTarget {
    int width = 0;
    int height = 0;
    TextureHandle texture = 0;
    unsigned framebuffer = 0;
    unsigned depthStencil = 0;
};
