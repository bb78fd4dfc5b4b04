#pragma once

#include "NameIdTable.h"

namespace PyroParticles {
class PyroGraphicsDevice;
class PyroLibrary;
} // namespace PyroParticles

namespace qor {

class ParticleEmitter;

// Loads particle libraries (".pyro" resources) into the particle kit and
// makes emitters by name. Main thread only.
class ParticleEmitterFactory {
public:
    static ParticleEmitterFactory* instance();
    // Releases every library's textures and deletes it, shuts the kit down.
    // A later instance() starts afresh.
    static void destroyInstance();

    // Loads the resource once under its id. Library data the kit refuses is
    // logged and skipped: the result is false and start-up goes on.
    virtual bool loadLibrary(const char* resourceId);
    // A new emitter (owned by the caller) from the first loaded library, in
    // table order, that holds the name; null when none does.
    ParticleEmitter* createEmitter(const char* emitterName);
    bool isLibraryLoaded(const char* resourceId) const;
    std::size_t libraryCount() const { return mLibraries.size(); }

    PyroParticles::PyroGraphicsDevice* getDevice() const { return mDevice; }

    ParticleEmitterFactory(const ParticleEmitterFactory&) = delete;
    ParticleEmitterFactory& operator=(const ParticleEmitterFactory&) = delete;

protected:
    ParticleEmitterFactory();
    virtual ~ParticleEmitterFactory();

private:
    PyroParticles::PyroLibrary* mLibrary = nullptr;        // owned
    PyroParticles::PyroGraphicsDevice* mDevice = nullptr;  // owned
    NameIdTable mLibraries; // resource id -> PyroParticles::PyroFile*, owned
};

} // namespace qor
