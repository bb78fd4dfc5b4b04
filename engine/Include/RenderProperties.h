#pragma once

namespace qor {

// The five render values of one object, in the order the quad batch applies
// them. Codes as in QuadRenderState.
struct RenderProperties {
    int sourceBlendFactor = 5;      // SRC_ALPHA
    int destinationBlendFactor = 6; // ONE_MINUS_SRC_ALPHA
    int textureEnvOperation = 0;    // MODULATE
    int filteringMode = 0;          // NEAREST
    bool zWrite = false;

    friend bool operator==(const RenderProperties&, const RenderProperties&) = default;
};

} // namespace qor
