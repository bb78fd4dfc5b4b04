#pragma once

#include "PyroParticles/PyroFileData.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace PyroParticles {

// Reads a ".pyro" library from memory in one pass, field by field, and
// throws CPyroException at the first fault: too few bytes for a field, a
// wrong magic, a version other than kPyroVersion, bytes after the trailer.
//
// Nothing in the file is trusted: every count is checked against the bytes
// left (each record has a known least size) before anything is allocated,
// string lengths likewise, and emitters nest at most kMaxNesting deep, so a
// hostile file costs no more memory and time than its own size.
class PyroFileReader {
public:
    static constexpr int kMaxNesting = 16;

    PyroFileReader(const void* data, std::size_t size);

    void read(PyroFileData& file);

private:
    [[noreturn]] void fail(const std::string& what) const;
    void need(std::size_t bytes, const char* what) const;
    // The count, once count × leastRecordBytes fits in the bytes left.
    std::uint32_t readCount(std::size_t leastRecordBytes, const char* what);
    std::uint32_t readU32(const char* what);
    std::uint16_t readU16(const char* what);
    std::uint8_t readByte(const char* what);
    float readF32(const char* what);
    bool readFlag(const char* what);
    std::string readString(const char* what);
    template <std::size_t N>
    void readWords(std::array<std::uint32_t, N>& words, const char* what)
    {
        for (std::uint32_t& word : words)
            word = readU32(what);
    }
    void skip(std::size_t bytes, const char* what);
    void readCurve(PyroCurve& curve);
    template <std::size_t N>
    void readCurves(std::array<PyroCurve, N>& curves)
    {
        for (PyroCurve& curve : curves)
            readCurve(curve);
    }
    void readBitmap(PyroBitmap& bitmap);
    void readMap(PyroMap& map, const PyroFileData& file);
    void readMaterial(PyroMaterial& material, const PyroFileData& file);
    void readObject(PyroObject& object, const PyroFileData& file);
    void readShape(PyroShape& shape, const PyroFileData& file);
    void readTexture(PyroTextureRecord& texture);
    void readEmitter(PyroEmitterRecord& emitter, const PyroFileData& file, int depth);
    void readLayer(PyroLayerRecord& layer, const PyroFileData& file, int depth);

    const std::uint8_t* mData;
    std::size_t mSize;
    std::size_t mPosition = 0;
};

} // namespace PyroParticles
