/*
 * Parses a particle library from a memory buffer into PyroFileData in one pass from front to back.
 * After the magic and version, read takes bitmaps, materials, objects, shapes, textures and
 * emitters in that order, because later kinds name earlier ones by id and those ids are turned
 * into vector indices on the spot. The bytes left are checked before mPosition moves, and bad
 * input ends in fail, which throws CPyroException with the current offset. The curves filled here
 * are later sampled with PyroCurve::evaluate.
 */
#include "PyroParticles/PyroFileReader.h"

#include "PyroParticles/CPyroException.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace PyroParticles {
namespace {

// The least bytes each record takes (every list empty, every string empty),
// so a count can be checked against the bytes left before anything is made.
constexpr std::size_t kCurveBytes = 4 + 4;
constexpr std::size_t kCurveKeyBytes = 7 * 4;
// An empty string is just its length byte.
constexpr std::size_t kStringBytes = 1;
constexpr std::size_t kBitmapBytes = 4 + kStringBytes + 4;
constexpr std::size_t kMapBytes = 5 * 4 + 4;
constexpr std::size_t kMaterialBytes = 4 + 13 * 4 + 4 + 4;
constexpr std::size_t kObjectBytes = 4 + 4 + kStringBytes + 12 * 4 + 4 + 4 + 4 + 4;
constexpr std::size_t kChannelBytes = 4 + 4;
constexpr std::size_t kShapeBytes = 4 + 4 + 3 * 4;
constexpr std::size_t kTextureBytes = 4 + kStringBytes + 4 + 4 + 4 + 1 + 1;
constexpr std::size_t kFrameBytes = 4 + 4 + 4;
// Mirrors the fields readEmitter takes and comes to 213 bytes. A figure above the true least would
// make readCount refuse good files.
constexpr std::size_t kEmitterBytes = 15 * kCurveBytes + 2 * 4 + kCurveBytes + 4 + kStringBytes + 10 * 4 +
                                      3 * kCurveBytes + 2 * 4;
// Leaves out the texture id, which is present only when the layer's texture flag is set. It comes
// to 393 bytes and has to change together with readLayer.
constexpr std::size_t kLayerBytes = 4 + kStringBytes + 5 * 4 + 4 + (4 + 2 * 4) + 23 * kCurveBytes + 2 * 4 +
                                    3 * kCurveBytes + 4 + 4 * 4 + 9 * kCurveBytes + 4 + 2 * 4 +
                                    3 * kCurveBytes + 2 * 4;
constexpr std::size_t kLayerKeyBytes = 5 * 4;
constexpr std::size_t kShapeEntryBytes = 4 * 4;
constexpr std::size_t kTrailerBytes = 13 * 4;

// References are resolved against the records read so far; the first record
// with the id wins.
template <class Record>
int resolve(const std::vector<Record>& records, std::uint32_t id)
{
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].id == id)
            return static_cast<int>(i);
    // An id that matches nothing is no error: the caller stores -1 and reading goes on.
    return -1;
}

} // namespace

float wordAsFloat(std::uint32_t word)
{
    float value = 0.0f;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

// Interpolates linearly between neighbouring keys, which have to be in rising order of position.
// Outside the keys the first or last value holds, and a curve with no keys gives the fallback.
// With keys (0, 10) and (2, 20), position 0.5 gives 10 + 10 * 0.5 / 2 = 12.5.
float PyroCurve::evaluate(float position, float fallback) const
{
    if (keys.empty())
        return fallback;
    // Written as a negation so that a NaN position also ends here with the first value.
    if (!(position > keys.front().position))
        return keys.front().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const PyroCurveKey& a = keys[i - 1];
        const PyroCurveKey& b = keys[i];
        // Two keys at the same position make a step: that position takes the earlier key's value,
        // and anything just beyond it starts from the later one's.
        if (position <= b.position) {
            const float span = b.position - a.position;
            // A NaN key position makes the span NaN, which fails this test as well and so never
            // reaches the division.
            if (!(span > 0.0f))
                return b.value;
            return a.value + (b.value - a.value) * (position - a.position) / span;
        }
    }
    return keys.back().value;
}

// Keeps only the pointer, so the buffer has to outlive the reader. Null data counts as size 0,
// which makes the first read fail instead of touching the pointer.
PyroFileReader::PyroFileReader(const void* data, std::size_t size)
    : mData(static_cast<const std::uint8_t*>(data))
    , mSize(data != nullptr ? size : 0)
{
}

void PyroFileReader::fail(const std::string& what) const
{
    std::ostringstream text;
    text << what << " (offset " << mPosition << " of " << mSize << ")";
    throw CPyroException(text.str());
}

void PyroFileReader::need(std::size_t bytes, const char* what) const
{
    // mPosition never passes mSize, so the subtraction cannot wrap, whereas adding a huge length
    // to mPosition could.
    if (bytes > mSize - mPosition)
        fail(std::string("File too short for ") + what);
}

std::uint32_t PyroFileReader::readU32(const char* what)
{
    need(4, what);
    const std::uint8_t* p = mData + mPosition;
    mPosition += 4;
    // Built byte by byte, lowest first, so neither the host's byte order nor the buffer's
    // alignment matters: 2C 01 00 00 reads as 300.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t PyroFileReader::readU16(const char* what)
{
    need(2, what);
    const std::uint8_t* p = mData + mPosition;
    mPosition += 2;
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint8_t PyroFileReader::readByte(const char* what)
{
    need(1, what);
    return mData[mPosition++];
}

float PyroFileReader::readF32(const char* what)
{
    return wordAsFloat(readU32(what));
}

bool PyroFileReader::readFlag(const char* what)
{
    return readU32(what) != 0;
}

void PyroFileReader::skip(std::size_t bytes, const char* what)
{
    need(bytes, what);
    mPosition += bytes;
}

std::uint32_t PyroFileReader::readCount(std::size_t leastRecordBytes, const char* what)
{
    const std::uint32_t count = readU32(what);
    const std::size_t left = mSize - mPosition;
    // Dividing the bytes left avoids a product that could overflow. With 100 bytes left and 28 per
    // record, 100 / 28 = 3, so a count of 4 is refused before any vector is sized by it.
    if (leastRecordBytes > 0 && count > left / leastRecordBytes) {
        std::ostringstream text;
        text << "Count larger than the file can hold for " << what << ": " << count;
        fail(text.str());
    }
    return count;
}

std::string PyroFileReader::readString(const char* what)
{
    std::size_t length = readByte(what);
    // Lengths up to 254 fit the first byte. 0xFF announces a 16-bit length, and 0xFFFE or 0xFFFF
    // there announces a 32-bit one, so FF 2C 01 means 300 characters.
    if (length == 0xFF) {
        length = readU16(what);
        if (length >= 0xFFFE)
            length = readU32(what);
    }
    need(length, what);
    std::string text(reinterpret_cast<const char*>(mData + mPosition), length);
    mPosition += length;
    return text;
}

void PyroFileReader::readCurve(PyroCurve& curve)
{
    const std::uint32_t count = readCount(kCurveKeyBytes, "curve keys");
    curve.keys.resize(count);
    for (PyroCurveKey& key : curve.keys) {
        key.position = readF32("curve key");
        key.value = readF32("curve key");
        key.flags = readU32("curve key");
        for (float& extra : key.extra)
            extra = readF32("curve key");
    }
    curve.smooth = readFlag("curve smooth flag");
}

void PyroFileReader::readBitmap(PyroBitmap& bitmap)
{
    bitmap.id = readU32("bitmap id");
    bitmap.name = readString("bitmap name");
    const std::uint32_t size = readCount(1, "bitmap data");
    // readCount with one byte per record has already proved that this many bytes remain, so the
    // copy and the step need no further check.
    bitmap.data.assign(mData + mPosition, mData + mPosition + size);
    mPosition += size;
}

void PyroFileReader::readMap(PyroMap& map, const PyroFileData& file)
{
    readWords(map.words, "map");
    map.bitmap = resolve(file.bitmaps, readU32("map bitmap"));
}

void PyroFileReader::readMaterial(PyroMaterial& material, const PyroFileData& file)
{
    material.id = readU32("material id");
    readWords(material.properties, "material properties");
    // A map's bytes follow only when its flag is non-zero; reading one regardless would shift
    // every field after it.
    material.hasFirstMap = readFlag("material first map flag");
    if (material.hasFirstMap)
        readMap(material.firstMap, file);
    material.hasSecondMap = readFlag("material second map flag");
    if (material.hasSecondMap)
        readMap(material.secondMap, file);
}

void PyroFileReader::readObject(PyroObject& object, const PyroFileData& file)
{
    object.type = readU32("object type");
    // The record carries no length to skip by, so a type whose layout is not handled has to end
    // the load.
    if (object.type != 1)
        fail("Unknown object type " + std::to_string(object.type));
    object.id = readU32("object id");
    object.name = readString("object name");
    readWords(object.transform, "object transform");
    const std::uint32_t vertices = readCount(3 * 4, "object vertices");
    // Stored flat, three floats to a vertex, with the product formed in size_t rather than in 32
    // bits.
    object.vertices.resize(static_cast<std::size_t>(vertices) * 3);
    for (float& v : object.vertices)
        v = readF32("object vertex");
    const std::uint32_t faces = readCount(3 * 4, "object faces");
    object.faces.resize(static_cast<std::size_t>(faces) * 3);
    for (std::uint32_t& f : object.faces)
        f = readU32("object face");
    const std::uint32_t channels = readCount(kChannelBytes, "object mapping channels");
    object.channels.resize(channels);
    for (PyroMappingChannel& channel : object.channels) {
        const std::uint32_t coordinates = readCount(2 * 4, "mapping coordinates");
        channel.coordinates.resize(static_cast<std::size_t>(coordinates) * 2);
        for (float& c : channel.coordinates)
            c = readF32("mapping coordinate");
        const std::uint32_t channelFaces = readCount(3 * 4, "mapping faces");
        channel.faces.resize(static_cast<std::size_t>(channelFaces) * 3);
        for (std::uint32_t& f : channel.faces)
            f = readU32("mapping face");
    }
    const std::uint32_t material = readU32("object material");
    // Id 0 stands for no material and is not looked up, even if some material carries that id.
    object.material = material == 0 ? -1 : resolve(file.materials, material);
}

void PyroFileReader::readShape(PyroShape& shape, const PyroFileData& file)
{
    shape.id = readU32("shape id");
    shape.object = resolve(file.objects, readU32("shape object"));
    readWords(shape.words, "shape");
}

void PyroFileReader::readTexture(PyroTextureRecord& texture)
{
    texture.frameCount = readCount(kFrameBytes, "texture frames");
    texture.name = readString("texture name");
    texture.id = readU32("texture id");
    for (std::uint32_t i = 0; i < texture.frameCount; ++i) {
        const std::uint32_t size = readCount(1, "texture frame data");
        // Only the first frame is kept, but the others are still stepped over so that the position
        // reaches the tail and the next record. With a frame count of 0, firstFrame is left as it
        // was.
        if (i == 0)
            texture.firstFrame.assign(mData + mPosition, mData + mPosition + size);
        mPosition += size;
        const float a = readF32("texture frame");
        const float b = readF32("texture frame");
        if (i == 0) {
            texture.firstFrameValues[0] = a;
            texture.firstFrameValues[1] = b;
        }
    }
    skip(4 + 4 + 1 + 1, "texture tail");
}

void PyroFileReader::readLayer(PyroLayerRecord& layer, const PyroFileData& file, int depth)
{
    if (readFlag("layer texture flag"))
        layer.texture = resolve(file.textures, readU32("layer texture"));
    layer.name = readString("layer name");
    readWords(layer.settings, "layer settings");
    // Just the low three bits are kept: 0x0D becomes 5.
    layer.switches = readU32("layer switches") & 7u;
    const std::uint32_t keys = readCount(kLayerKeyBytes, "layer key list");
    layer.keyList.resize(keys);
    for (auto& key : layer.keyList)
        readWords(key, "layer key");
    readWords(layer.keyListWords, "layer key list");
    readCurves(layer.curvesA);
    readWords(layer.wordsA, "layer");
    readCurves(layer.curvesB);
    const std::uint32_t subEmitters = readCount(kEmitterBytes, "sub-emitters");
    // readEmitter and readLayer call each other, so this limit bounds how much stack a file can
    // make them use. Top-level emitters are read at depth 1, and a layer at the limit may still
    // carry an empty list.
    if (subEmitters > 0 && depth >= kMaxNesting)
        fail("Emitters nested deeper than " + std::to_string(kMaxNesting));
    layer.subEmitters.resize(subEmitters);
    for (PyroEmitterRecord& sub : layer.subEmitters)
        readEmitter(sub, file, depth + 1);
    readWords(layer.wordsB, "layer");
    readCurves(layer.curvesC);
    const std::uint32_t shapes = readCount(kShapeEntryBytes, "layer shape list");
    layer.shapes.resize(shapes);
    for (PyroShapeEntry& entry : layer.shapes) {
        entry.shape = resolve(file.shapes, readU32("shape entry"));
        entry.value = readU32("shape entry");
        entry.weight = readF32("shape entry");
        entry.word = readU32("shape entry");
        // Entries whose shape did not resolve are counted in the sum too.
        layer.shapeValueSum += entry.value;
    }
    readWords(layer.wordsC, "layer");
    readCurves(layer.curvesD);
    readWords(layer.wordsD, "layer");
}

void PyroFileReader::readEmitter(PyroEmitterRecord& emitter, const PyroFileData& file, int depth)
{
    readCurves(emitter.curvesA);
    readWords(emitter.wordsA, "emitter");
    readCurve(emitter.curveB);
    const std::uint32_t layers = readCount(kLayerBytes, "emitter layers");
    emitter.layers.resize(layers);
    for (PyroLayerRecord& layer : emitter.layers)
        readLayer(layer, file, depth);
    // The name follows the layers in the stream, so the whole nested tree has been read before the
    // emitter's name is known.
    emitter.name = readString("emitter name");
    readWords(emitter.settings, "emitter settings");
    readCurves(emitter.curvesC);
    readWords(emitter.wordsC, "emitter");
}

// Expects an empty file record, since materials, objects and shapes are appended to what it holds.
// If a check throws, the records read so far stay in it, and the caller has to discard them.
void PyroFileReader::read(PyroFileData& file)
{
    mPosition = 0;
    if (readU32("magic") != kPyroMagic)
        fail("Not a particle library (bad magic)");
    const std::uint32_t version = readU32("version");
    if (version != kPyroVersion) {
        std::ostringstream text;
        text << "Unsupported particle library version 0x" << std::hex << version;
        fail(text.str());
    }
    // Bitmaps refer to no other record, so the vector can take its full size before the records
    // are read.
    file.bitmaps.resize(readCount(kBitmapBytes, "bitmaps"));
    for (PyroBitmap& bitmap : file.bitmaps)
        readBitmap(bitmap);
    // Each kind is resolved only against records already read, so the
    // vectors are filled one record at a time.
    const std::uint32_t materials = readCount(kMaterialBytes, "materials");
    file.materials.reserve(materials);
    for (std::uint32_t i = 0; i < materials; ++i) {
        PyroMaterial material;
        readMaterial(material, file);
        file.materials.push_back(std::move(material));
    }
    const std::uint32_t objects = readCount(kObjectBytes, "objects");
    file.objects.reserve(objects);
    for (std::uint32_t i = 0; i < objects; ++i) {
        PyroObject object;
        readObject(object, file);
        file.objects.push_back(std::move(object));
    }
    const std::uint32_t shapes = readCount(kShapeBytes, "shapes");
    file.shapes.reserve(shapes);
    for (std::uint32_t i = 0; i < shapes; ++i) {
        PyroShape shape;
        readShape(shape, file);
        file.shapes.push_back(shape);
    }
    file.textures.resize(readCount(kTextureBytes, "textures"));
    for (PyroTextureRecord& texture : file.textures)
        readTexture(texture);
    file.emitters.resize(readCount(kEmitterBytes, "emitters"));
    for (PyroEmitterRecord& emitter : file.emitters)
        readEmitter(emitter, file, 1);
    // The 52 trailer bytes are passed over unread, and the data must end exactly there, which also
    // catches a parse that has fallen out of step.
    skip(kTrailerBytes, "trailer");
    if (mPosition != mSize)
        fail("Bytes left after the trailer");
}

} // namespace PyroParticles
