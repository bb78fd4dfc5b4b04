/*
 * Entry point for loading particle files: Init stores the device, LoadPyroFile parses a buffer and
 * gives the records and that device to a new PyroFile, and Done drops the device, after which
 * loading throws until Init supplies another.
 */
#include "PyroParticles/PyroLibrary.h"

#include "PyroParticles/CPyroException.h"
#include "PyroParticles/PyroFile.h"
#include "PyroParticles/PyroFileReader.h"

#include <memory>

namespace PyroParticles {

int PyroLibrary::Init(PyroGraphics::IDevice* device)
{
    mDevice = device;
    return device != nullptr ? 0 : 1;
}

PyroFile* PyroLibrary::LoadPyroFile(const void* data, std::uint32_t size)
{
    if (mDevice == nullptr)
        throw CPyroException("Particle library used before Init");
    // Held by a unique_ptr so that the records are freed if read throws.
    auto records = std::make_unique<PyroFileData>();
    PyroFileReader(data, size).read(*records);
    return new PyroFile(std::move(records), mDevice);
}

void PyroLibrary::Done()
{
    mDevice = nullptr;
}

} // namespace PyroParticles

PyroParticles::PyroLibrary* CreateParticleLibrary(std::uint32_t version)
{
    if (version != PyroParticles::PyroLibrary::kVersion)
        return nullptr;
    return new PyroParticles::PyroLibrary();
}

void DestroyParticleLibrary(PyroParticles::PyroLibrary* library)
{
    delete library;
}
