/*
 * Loads particle files through one shared library object and makes emitters from them by name.
 * loadLibrary parses a resource and enters the file in a table under its resource id;
 * createEmitter then searches the files in that table, so a library has to be loaded before its
 * emitters can be made. The factory owns the files, the library object and the device, and takes
 * them down in that order.
 */
#include "ParticleEmitterFactory.h"

#include "LogManager.h"
#include "ParticleEmitter.h"
#include "PyroGraphicsDevice.h"
#include "PyroParticles/CPyroException.h"
#include "PyroParticles/PyroFile.h"
#include "PyroParticles/PyroLibrary.h"
#include "ResourceManager.h"

#include <algorithm>
#include <vector>

namespace qor {
namespace {

ParticleEmitterFactory* gInstance = nullptr;

// The table holds plain integer values, so loadLibrary casts the file pointer in and this casts it
// back.
PyroParticles::PyroFile* asFile(NameIdTable::Value value)
{
    return reinterpret_cast<PyroParticles::PyroFile*>(value);
}

} // namespace

ParticleEmitterFactory* ParticleEmitterFactory::instance()
{
    if (gInstance == nullptr)
        gInstance = new ParticleEmitterFactory();
    return gInstance;
}

void ParticleEmitterFactory::destroyInstance()
{
    delete gInstance;
    gInstance = nullptr;
}

ParticleEmitterFactory::ParticleEmitterFactory()
    : mDevice(new PyroParticles::PyroGraphicsDevice())
{
    mLibrary = CreateParticleLibrary(PyroParticles::PyroLibrary::kVersion);
    // With no library object the factory still stands, but loadLibrary refuses each id.
    if (mLibrary != nullptr)
        mLibrary->Init(mDevice);
}

ParticleEmitterFactory::~ParticleEmitterFactory()
{
    // Libraries in id order: the table is ordered by name.
    for (const auto& [name, entry] : mLibraries.byName()) {
        PyroParticles::PyroFile* file = asFile(entry->value);
        file->DestroyTextures();
        delete file;
    }
    // Entries go after the loop, which still reads the file pointers through them.
    mLibraries.deleteEntries();
    if (mLibrary != nullptr) {
        mLibrary->Done();
        DestroyParticleLibrary(mLibrary);
    }
    delete mDevice;
}

bool ParticleEmitterFactory::isLibraryLoaded(const char* resourceId) const
{
    NameIdTable::Value value = 0;
    return resourceId != nullptr && mLibraries.findValue(resourceId, &value);
}

bool ParticleEmitterFactory::loadLibrary(const char* resourceId)
{
    QOR_LOG_COMPONENT("ParticleEmitterFactory");
    if (resourceId == nullptr || mLibrary == nullptr)
        return false;
    if (isLibraryLoaded(resourceId))
        return true;
    ResourceManager* resources = ResourceManager::instance();
    std::uint32_t size = 0;
    const char* data = resources != nullptr ? resources->acquireResource(resourceId, &size) : nullptr;
    if (data == nullptr)
        size = 0; // an unknown id gives the kit no bytes, which it refuses as too short
    PyroParticles::PyroFile* file = nullptr;
    try {
        file = mLibrary->LoadPyroFile(data, size);
    } catch (const PyroParticles::CPyroException& error) {
        QOR_LOG_ERROR("Particle library refused, skipped, id: " << resourceId << ", reason: " << error.what());
    }
    // Runs after a refused parse too, so the acquire is paired with a release. An entry that
    // exists although no bytes came is released as well.
    if (data != nullptr || (resources != nullptr && resources->findEntry(resourceId) != nullptr))
        resources->releaseResource(resourceId);
    if (file == nullptr)
        return false;
    file->CreateTextures();
    mLibraries.add(resourceId, reinterpret_cast<NameIdTable::Value>(file));
    return true;
}

ParticleEmitter* ParticleEmitterFactory::createEmitter(const char* emitterName)
{
    if (emitterName == nullptr)
        return nullptr;
    // Table order: by id number, which is load order.
    std::vector<const NameIdTable::Entry*> byId;
    for (const auto& [name, entry] : mLibraries.byName())
        byId.push_back(entry);
    // Decides which library wins when two hold the same name: with "b" loaded first and "a"
    // second, byName() gives a, b, and the sort puts b in front.
    std::sort(byId.begin(), byId.end(), [](const auto* a, const auto* b) { return a->id < b->id; });
    for (const NameIdTable::Entry* entry : byId) {
        PyroParticles::PyroFile* file = asFile(entry->value);
        // A file that lists the emitter but returns null for it doesn't end the search; the next
        // library is tried.
        if (file->IsEmitterPresent(emitterName) != 0)
            if (PyroParticles::PyroEmitter* emitter = file->CreateEmitter(emitterName))
                return new ParticleEmitter(emitter, emitterName);
    }
    QOR_LOG_ERROR("No particle library holds the emitter, name: " << emitterName);
    return nullptr;
}

} // namespace qor
