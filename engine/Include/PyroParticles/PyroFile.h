#pragma once

#include "PyroParticles/PyroFileData.h"

#include <memory>
#include <vector>

namespace PyroParticles {

namespace PyroGraphics {
class IDevice;
class ITexture;
} // namespace PyroGraphics

class PyroEmitter;

// What a file shares with the emitters made from it, so that an emitter
// outliving its file (or the file's textures) finds them gone instead of
// dangling: the records, the device, and one texture per texture record.
struct PyroFileShared {
    PyroFileData data;
    PyroGraphics::IDevice* device = nullptr; // null once the file is deleted
    std::vector<PyroGraphics::ITexture*> textures; // owned; null where none was made
};

// One loaded ".pyro" library: its emitters by name and the textures its
// layers draw with.
class PyroFile {
public:
    PyroFile(std::unique_ptr<PyroFileData> data, PyroGraphics::IDevice* device);
    ~PyroFile();
    PyroFile(const PyroFile&) = delete;
    PyroFile& operator=(const PyroFile&) = delete;

    // For every texture record: the device's own texture of that name, else
    // one made from the record's first frame (PNG). A texture that cannot be
    // made stays empty; its layers draw untextured.
    void CreateTextures();
    void DestroyTextures();
    // Non-zero when a top-level emitter has that name (case-sensitive).
    int IsEmitterPresent(const char* name) const;
    // A new emitter of that name, owned by the caller; null when none.
    PyroEmitter* CreateEmitter(const char* name);

    const PyroFileData& GetData() const { return mShared->data; }

private:
    const PyroEmitterRecord* findEmitter(const char* name) const;

    std::shared_ptr<PyroFileShared> mShared;
};

} // namespace PyroParticles
