#pragma once

#include "PyroParticles/ITexture.h"

namespace qor {
class Texture;
}

namespace PyroParticles {

// The engine's side of a particle texture: the engine texture it stands for
// (owned by the engine's texture table, never by this object).
class PyroTexture : public PyroGraphics::ITexture {
public:
    explicit PyroTexture(qor::Texture* texture) : mTexture(texture) {}
    std::uint32_t Query(std::uint32_t) override { return 0; }

    qor::Texture* getTexture() const { return mTexture; }

private:
    qor::Texture* mTexture;
};

} // namespace PyroParticles
