#pragma once

#include "QuadRenderState.h"
#include "QuadVertex.h"
#include "TextureHandle.h"

// Every drawing reaches the screen as one of these.
struct RenderQuad {
    // Top-left, top-right, bottom-right, bottom-left of the unrotated quad.
    QuadVertex vertices[4];
    TextureHandle texture = 0; // 0 draws untextured (opaque white texels)
    QuadRenderState state;
    int addressU = 0; // 1 wraps, anything else clamps
    int addressV = 0;
};
