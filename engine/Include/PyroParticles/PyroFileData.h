#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The records of one ".pyro" particle library, as the reader keeps them.
// Fields the layout names only by position keep their raw 32-bit words;
// references are kept as indices into the records of their kind (-1: none).
namespace PyroParticles {

// The four bytes "PYRO" read as a little-endian word, and the one version
// the kit reads.
inline constexpr std::uint32_t kPyroMagic = 0x4F525950u;
inline constexpr std::uint32_t kPyroVersion = 0x24000u;

// A word whose kind the layout leaves open; the kit reads some as floats.
float wordAsFloat(std::uint32_t word);

struct PyroCurveKey {
    float position = 0.0f;
    float value = 0.0f;
    std::uint32_t flags = 0;
    float extra[4] = {};
};

// Keys by position; the kit interpolates linearly between them and holds the
// end values outside. "smooth" is kept but read as linear.
struct PyroCurve {
    std::vector<PyroCurveKey> keys;
    bool smooth = false;

    // The value at the position; `fallback` for a curve without keys.
    float evaluate(float position, float fallback) const;
};

struct PyroBitmap {
    std::uint32_t id = 0;
    std::string name;
    std::vector<std::uint8_t> data; // PNG, DDS, PSD or TGA bytes
};

struct PyroMap {
    std::array<std::uint32_t, 5> words{};
    int bitmap = -1;
};

struct PyroMaterial {
    std::uint32_t id = 0;
    std::array<std::uint32_t, 13> properties{};
    bool hasFirstMap = false;
    PyroMap firstMap;
    bool hasSecondMap = false;
    PyroMap secondMap;
};

struct PyroMappingChannel {
    std::vector<float> coordinates; // pairs
    std::vector<std::uint32_t> faces; // triples
};

struct PyroObject {
    std::uint32_t type = 1;
    std::uint32_t id = 0;
    std::string name;
    std::array<std::uint32_t, 12> transform{};
    std::vector<float> vertices; // triples
    std::vector<std::uint32_t> faces; // triples
    std::vector<PyroMappingChannel> channels;
    int material = -1;
};

struct PyroShape {
    std::uint32_t id = 0;
    int object = -1;
    std::array<std::uint32_t, 3> words{};
};

struct PyroTextureRecord {
    std::string name;
    std::uint32_t id = 0;
    std::uint32_t frameCount = 0;
    std::vector<std::uint8_t> firstFrame; // an image file
    float firstFrameValues[2] = {};
};

struct PyroShapeEntry {
    int shape = -1;
    std::uint32_t value = 0;
    float weight = 0.0f;
    std::uint32_t word = 0;
};

struct PyroEmitterRecord;

struct PyroLayerRecord {
    int texture = -1;
    std::string name;
    std::array<std::uint32_t, 5> settings{};
    std::uint32_t switches = 0; // bits 0, 1 and 2 only
    std::vector<std::array<std::uint32_t, 5>> keyList;
    std::array<std::uint32_t, 2> keyListWords{};
    std::array<PyroCurve, 23> curvesA;
    std::array<std::uint32_t, 2> wordsA{};
    std::array<PyroCurve, 3> curvesB;
    std::vector<PyroEmitterRecord> subEmitters;
    std::array<std::uint32_t, 4> wordsB{};
    std::array<PyroCurve, 9> curvesC;
    std::vector<PyroShapeEntry> shapes;
    std::uint32_t shapeValueSum = 0;
    std::array<std::uint32_t, 2> wordsC{};
    std::array<PyroCurve, 3> curvesD;
    std::array<std::uint32_t, 2> wordsD{};
};

struct PyroEmitterRecord {
    std::array<PyroCurve, 15> curvesA;
    std::array<std::uint32_t, 2> wordsA{};
    PyroCurve curveB;
    std::vector<PyroLayerRecord> layers;
    std::string name;
    std::array<std::uint32_t, 10> settings{};
    std::array<PyroCurve, 3> curvesC;
    std::array<std::uint32_t, 2> wordsC{};
};

struct PyroFileData {
    std::vector<PyroBitmap> bitmaps;
    std::vector<PyroMaterial> materials;
    std::vector<PyroObject> objects;
    std::vector<PyroShape> shapes;
    std::vector<PyroTextureRecord> textures;
    std::vector<PyroEmitterRecord> emitters;
};

} // namespace PyroParticles
