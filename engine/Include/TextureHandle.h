#pragma once

#include <cstdint>

// One platform texture: an opaque non-zero value handed out by the platform;
// 0 means no texture.
using TextureHandle = std::uint32_t;
