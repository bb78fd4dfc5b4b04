#pragma once

#include <cstdint>

namespace PyroParticles {

namespace PyroGraphics {
class IDevice;
}

class PyroFile;

// The particle kit's entry object: made with the kit version the program
// was written for, given the program's graphics device, and asked to load
// ".pyro" libraries from memory.
class PyroLibrary {
public:
    static constexpr std::uint32_t kVersion = 0x10109u;

    PyroLibrary() = default;
    PyroLibrary(const PyroLibrary&) = delete;
    PyroLibrary& operator=(const PyroLibrary&) = delete;
    ~PyroLibrary() = default;

    int Init(PyroGraphics::IDevice* device);
    // Reads the whole library; throws CPyroException for data it refuses
    // (and for a library without a device). The caller owns the file.
    PyroFile* LoadPyroFile(const void* data, std::uint32_t size);
    void Done();

    PyroGraphics::IDevice* GetDevice() const { return mDevice; }

private:
    PyroGraphics::IDevice* mDevice = nullptr;
};

} // namespace PyroParticles

// Null for a version other than PyroLibrary::kVersion.
PyroParticles::PyroLibrary* CreateParticleLibrary(std::uint32_t version);
void DestroyParticleLibrary(PyroParticles::PyroLibrary* library);
