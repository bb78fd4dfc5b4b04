#pragma once

#include "PyroParticles/IVertexBuffer.h"

#include <memory>

namespace PyroParticles {

// Vertex memory for the particle kit: a plain byte array that the device's
// quad drawing reads back.
class PyroVertexBuffer : public PyroGraphics::IVertexBuffer {
public:
    PyroVertexBuffer(std::uint32_t vertexCount, std::uint32_t vertexSize, std::uint32_t usage, std::uint32_t format);

    std::uint32_t Query(std::uint32_t) override { return 0; }
    std::uint8_t* Data() override { return mBytes.get(); }
    std::uint32_t VertexCount() const override { return mVertexCount; }
    std::uint32_t VertexSize() const override { return mVertexSize; }

private:
    std::unique_ptr<std::uint8_t[]> mBytes;
    std::uint32_t mVertexCount;
    std::uint32_t mVertexSize;
    std::uint32_t mUsage;
    std::uint32_t mFormat;
};

} // namespace PyroParticles
