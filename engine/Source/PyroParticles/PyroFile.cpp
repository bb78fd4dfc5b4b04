/*
 * Turns parsed particle records into textures on a graphics device and emitters found by name. The
 * records, the device pointer and the texture slots live in one shared block, which is also handed
 * to each emitter, and slot i belongs to texture record i. CreateTextures fills only the empty
 * slots and DestroyTextures empties them again, so the two can be called repeatedly.
 */
#include "PyroParticles/PyroFile.h"

#include "LogManager.h"
#include "PyroParticles/CBitmap.h"
#include "PyroParticles/IDevice.h"
#include "PyroParticles/ITexture.h"
#include "PyroParticles/PyroEmitter.h"
#include "PyroParticles/PyroImageDecoder.h"

#include <cstring>

namespace PyroParticles {

PyroFile::PyroFile(std::unique_ptr<PyroFileData> data, PyroGraphics::IDevice* device)
    : mShared(std::make_shared<PyroFileShared>())
{
    mShared->data = std::move(*data);
    mShared->device = device;
    // One null slot per texture record; null means still to be made.
    mShared->textures.assign(mShared->data.textures.size(), nullptr);
}

PyroFile::~PyroFile()
{
    DestroyTextures();
    mShared->device = nullptr;
}

void PyroFile::CreateTextures()
{
    PyroGraphics::IDevice* device = mShared->device;
    if (device == nullptr)
        return;
    for (std::size_t i = 0; i < mShared->data.textures.size(); ++i) {
        if (mShared->textures[i] != nullptr)
            continue;
        const PyroTextureRecord& record = mShared->data.textures[i];
        PyroGraphics::ITexture* texture = nullptr;
        // The embedded image is decoded only when the lookup by name yields no texture.
        if (device->FindTexture(&texture, record.name.c_str(), 0) == 0 && texture != nullptr) {
            mShared->textures[i] = texture;
            continue;
        }
        std::vector<std::uint32_t> pixels;
        int width = 0;
        int height = 0;
        std::string error;
        if (!PyroImageDecoder::decode(record.firstFrame.data(), record.firstFrame.size(), &pixels, &width, &height,
                                      &error)) {
            QOR_LOG_ERROR("Particle texture has no readable image, drawn untextured, texture: " << record.name << ", "
                                                                                               << error);
            continue;
        }
        PyroGraphics::CBitmap* bitmap = nullptr;
        // Each pixel takes four bytes, so a row of 64 pixels is passed as 256 bytes.
        if (device->CreateBitmap(&bitmap, pixels.data(), width, height, width * 4) != 0 || bitmap == nullptr)
            continue;
        texture = nullptr;
        // On failure the slot stays null, and a later call tries this record again.
        if (device->CreateTextureFromBitmap(&texture, bitmap) == 0)
            mShared->textures[i] = texture;
        delete bitmap;
    }
}

void PyroFile::DestroyTextures()
{
    for (PyroGraphics::ITexture*& texture : mShared->textures) {
        delete texture;
        texture = nullptr;
    }
}

const PyroEmitterRecord* PyroFile::findEmitter(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (const PyroEmitterRecord& emitter : mShared->data.emitters)
        if (emitter.name == name)
            return &emitter;
    return nullptr;
}

int PyroFile::IsEmitterPresent(const char* name) const
{
    return findEmitter(name) != nullptr ? 1 : 0;
}

PyroEmitter* PyroFile::CreateEmitter(const char* name)
{
    // The record points into the shared emitter list, so that list must not be resized while an
    // emitter uses it.
    const PyroEmitterRecord* record = findEmitter(name);
    return record != nullptr ? new PyroEmitter(mShared, record) : nullptr;
}

} // namespace PyroParticles
