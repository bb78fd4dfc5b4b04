#pragma once

#include <cstdint>

// One corner of a quad as the vertex buffer holds it (24 bytes).
struct QuadVertex {
    float x = 0.0f;              // logical units
    float y = 0.0f;              // logical units, down is positive
    float z = 0.5f;              // 0.5 for sprites, masks and meshes
    std::uint32_t colour = 0xFFFFFFFFu; // ARGB
    float u = 0.0f;
    float v = 0.0f;
};

static_assert(sizeof(QuadVertex) == 24, "the vertex layout is shared with the GPU");
