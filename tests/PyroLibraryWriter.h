/*
 * Turns a plain description of a particle library into its bytes, so a test can hand a loader a
 * well-formed input or a deliberately broken one. A test fills the spec structs and calls the free
 * function, which runs one writer over them and gives back the bytes and, on request, the recorded
 * offsets. The writer only appends, so the order of calls is the file layout. Layers and emitters
 * call each other to build nested sub-emitters. Fields without a spec member are written as zeros
 * or fixed values.
 */
#pragma once

// Writes ".pyro" particle libraries for the tests, field by field in the
// library layout, and remembers where each count field sits so a test can
// corrupt exactly that field.

#include <stb/stb_image_write.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pyrotest {

using Keys = std::vector<std::pair<float, float>>; // (position, value)

// The defaults give the smallest layer: no texture, 23 empty curves, no sub-emitter and no shape
// entry. Curve indices outside 0 to 22 are never looked up, so keys stored there do not reach the
// output.
struct LayerSpec {
    std::string name = "layer";
    int textureId = -1; // -1: no texture flag
    std::uint32_t switches = 0;
    std::map<int, Keys> curves; // curves A by index
    int nestedDepth = 0;        // a chain of sub-emitters this deep below the layer
    std::uint32_t shapeId = 0;  // a shape-list entry when non-zero
};

struct EmitterSpec {
    std::string name;
    std::vector<LayerSpec> layers;
};

// The frames are copied byte for byte, so they must already be encoded images, such as the result
// of png(), unless a test wants a frame that fails to decode.
struct TextureSpec {
    std::uint32_t id = 1;
    std::string name;
    std::vector<std::vector<std::uint8_t>> frames; // image files
};

// Magic and version can be overridden to produce a header a loader should refuse. Empty lists
// still write their count field, with the value 0.
struct LibrarySpec {
    std::uint32_t magic = 0x4F525950u;
    std::uint32_t version = 0x24000u;
    bool withMesh = true; // a bitmap, material, object and shape
    std::vector<TextureSpec> textures;
    std::vector<EmitterSpec> emitters;
};

class Writer {
public:
    std::vector<std::uint8_t> bytes;
    std::vector<std::size_t> countOffsets; // every count field written

    // Low byte first, whatever the host's byte order: 0x24000 becomes 00 40 02 00.
    void u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void count(std::uint32_t v)
    {
        // The offset has to be taken before the value is appended, so that it points at the first
        // of the field's four bytes.
        countOffsets.push_back(bytes.size());
        u32(v);
    }
    void u16(std::uint16_t v)
    {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void f32(float f)
    {
        // Copies the bit pattern, since a cast would convert the number: 1.0f has to be written as
        // 0x3F800000, not as 1.
        std::uint32_t v = 0;
        std::memcpy(&v, &f, 4);
        u32(v);
    }
    void words(int n, std::uint32_t value = 0)
    {
        for (int i = 0; i < n; ++i)
            u32(value);
    }
    // The length prefix: one byte below 0xFF, else 0xFF and a u16 below
    // 0xFFFE, else 0xFF, 0xFFFE and a u32.
    void string(const std::string& s, bool forceLong = false)
    {
        // A 5-byte name gets the prefix 05, a 300-byte one FF 2C 01. With forceLong even a short
        // name takes the last form, so the longest prefix can be tested without a huge string.
        if (s.size() < 0xFF && !forceLong) {
            bytes.push_back(static_cast<std::uint8_t>(s.size()));
        } else if (s.size() < 0xFFFE && !forceLong) {
            bytes.push_back(0xFF);
            u16(static_cast<std::uint16_t>(s.size()));
        } else {
            bytes.push_back(0xFF);
            u16(0xFFFE);
            u32(static_cast<std::uint32_t>(s.size()));
        }
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    // Each key takes seven words: position, value and five zeros. An empty curve is therefore 8
    // bytes, its count and the flag, and one with two keys is 4 + 56 + 4 = 64.
    void curve(const Keys& keys = {})
    {
        count(static_cast<std::uint32_t>(keys.size()));
        for (const auto& [position, value] : keys) {
            f32(position);
            f32(value);
            u32(0);
            words(4);
        }
        u32(0); // smooth flag
    }
    void curves(int n)
    {
        for (int i = 0; i < n; ++i)
            curve();
    }

    void emitter(const EmitterSpec& spec)
    {
        curves(15);
        words(2);
        curve();
        count(static_cast<std::uint32_t>(spec.layers.size()));
        // The loop variable hides the method of the same name, so the call needs the explicit
        // this.
        for (const LayerSpec& layer : spec.layers)
            this->layer(layer);
        string(spec.name);
        words(10);
        curves(3);
        words(2);
    }

    void layer(const LayerSpec& spec)
    {
        // Id 0 is a real texture reference; a negative id writes the flag 0 and leaves out the id
        // word altogether, which shortens the layer by four bytes.
        u32(spec.textureId >= 0 ? 1 : 0);
        if (spec.textureId >= 0)
            u32(static_cast<std::uint32_t>(spec.textureId));
        string(spec.name);
        words(5);
        u32(spec.switches);
        count(1); // key list
        words(5);
        words(2);
        // All 23 curves are written in index order because they carry no index of their own. One
        // left out would shift everything after it.
        for (int i = 0; i < 23; ++i) {
            auto it = spec.curves.find(i);
            curve(it != spec.curves.end() ? it->second : Keys{});
        }
        words(2);
        curves(3);
        // Each level writes one emitter "sub" holding a default layer with the depth reduced by
        // one. A depth of 2 gives two nested emitters, and the innermost layer ends the recursion
        // with a count of 0. Only the outer layer keeps the name, texture and curves of the spec.
        if (spec.nestedDepth > 0) {
            count(1);
            LayerSpec inner;
            inner.nestedDepth = spec.nestedDepth - 1;
            emitter(EmitterSpec{"sub", {inner}});
        } else {
            count(0);
        }
        words(4);
        curves(9);
        // Zero stands for no entry, so an entry with shape id 0 cannot be described. With withMesh
        // set, 31 is the id of the shape that the library contains.
        if (spec.shapeId != 0) {
            count(1);
            u32(spec.shapeId);
            u32(3);
            f32(1.0f);
            u32(0);
        } else {
            count(0);
        }
        words(2);
        curves(3);
        words(2);
    }

    void library(const LibrarySpec& spec)
    {
        u32(spec.magic);
        u32(spec.version);
        // The fixed ids tie the parts together: the material names bitmap 7, the object names
        // material 11 and the shape names object 21. Changing one means changing its other use
        // too. The image data is just six bytes, so it does not decode as a picture.
        if (spec.withMesh) {
            count(1); // bitmaps
            u32(7);
            string("bitmap");
            const std::vector<std::uint8_t> data = {0x89, 'P', 'N', 'G', 0, 0};
            count(static_cast<std::uint32_t>(data.size()));
            bytes.insert(bytes.end(), data.begin(), data.end());
            count(1); // materials
            u32(11);
            words(13);
            u32(1); // first map
            words(5);
            u32(7);
            u32(0); // no second map
            count(1); // objects
            u32(1);
            u32(21);
            string("mesh");
            words(12);
            // Three vertices of three words and one face of three words. All are zero, so the
            // face's indices stay within the vertex list.
            count(3); // vertices
            words(9);
            count(1); // faces
            words(3);
            count(1); // mapping channels
            count(1);
            words(2);
            count(1);
            words(3);
            u32(11); // material
            count(1); // shapes
            u32(31);
            u32(21);
            words(3);
        } else {
            // Four zeros stand for the bitmaps, materials, objects and shapes. The texture count
            // follows at once, so none may be dropped.
            count(0);
            count(0);
            count(0);
            count(0);
        }
        count(static_cast<std::uint32_t>(spec.textures.size()));
        for (const TextureSpec& texture : spec.textures) {
            count(static_cast<std::uint32_t>(texture.frames.size()));
            string(texture.name);
            u32(texture.id);
            for (const auto& frame : texture.frames) {
                count(static_cast<std::uint32_t>(frame.size()));
                bytes.insert(bytes.end(), frame.begin(), frame.end());
                f32(0.0f);
                f32(1.0f);
            }
            u32(0);
            u32(0);
            bytes.push_back(0);
            bytes.push_back(0);
        }
        count(static_cast<std::uint32_t>(spec.emitters.size()));
        for (const EmitterSpec& emitter : spec.emitters)
            this->emitter(emitter);
        words(13); // trailer
    }
};

// The offsets replace whatever the vector held. With no mesh, textures or emitters they are 8, 12,
// 16, 20, 24 and 28, in an output of 84 bytes.
inline std::vector<std::uint8_t> write(const LibrarySpec& spec, std::vector<std::size_t>* counts = nullptr)
{
    Writer writer;
    writer.library(spec);
    if (counts != nullptr)
        *counts = writer.countOffsets;
    return writer.bytes;
}

// A PNG of ARGB pixels.
inline std::vector<std::uint8_t> png(int width, int height, const std::vector<std::uint32_t>& argb)
{
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4);
    // Both bounds matter: missing pixels stay transparent black and surplus ones are ignored.
    // 0x80FF4000 becomes the bytes FF 40 00 80.
    for (std::size_t i = 0; i < argb.size() && i * 4 < rgba.size(); ++i) {
        rgba[i * 4 + 0] = static_cast<unsigned char>(argb[i] >> 16);
        rgba[i * 4 + 1] = static_cast<unsigned char>(argb[i] >> 8);
        rgba[i * 4 + 2] = static_cast<unsigned char>(argb[i]);
        rgba[i * 4 + 3] = static_cast<unsigned char>(argb[i] >> 24);
    }
    std::vector<std::uint8_t> out;
    // The library takes a plain function pointer, so the lambda captures nothing and reaches the
    // output through the context argument. Appending keeps the result right however many pieces
    // the data arrives in.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* target = static_cast<std::vector<std::uint8_t>*>(context);
            const auto* p = static_cast<const std::uint8_t*>(data);
            target->insert(target->end(), p, p + size);
        },
        &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

} // namespace pyrotest
