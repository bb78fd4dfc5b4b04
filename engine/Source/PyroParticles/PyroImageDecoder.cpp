/*
 * Recognises an image format by its leading bytes and decodes PNG data to 32-bit pixels; decode
 * refuses the other formats that detect can tell apart.
 */
#include "PyroParticles/PyroImageDecoder.h"

#include "ImageCodec.h"

#include <cstring>

namespace PyroParticles {

PyroImageDecoder::Format PyroImageDecoder::detect(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr)
        return Format::Unknown;
    if (size >= 4 && data[0] == 0x89 && std::memcmp(data + 1, "PNG", 3) == 0)
        return Format::Png;
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0)
        return Format::Dds;
    if (size >= 4 && std::memcmp(data, "8BPS", 4) == 0)
        return Format::Psd;
    // TGA has no signature at its start, so plausible header fields have to do. They are tested
    // last because other data can match them by chance.
    if (size >= 18) {
        const int depth = data[16];
        const int width = data[12] | data[13] << 8;
        const int height = data[14] | data[15] << 8;
        if ((depth == 8 || depth == 16 || depth == 24 || depth == 32) && width > 0 && height > 0)
            return Format::Tga;
    }
    return Format::Unknown;
}

bool PyroImageDecoder::decode(const std::uint8_t* data, std::size_t size, std::vector<std::uint32_t>* pixels,
                              int* width, int* height, std::string* error)
{
    if (detect(data, size) != Format::Png || pixels == nullptr) {
        *error = "not a PNG image";
        return false;
    }
    // Decoding into a local image leaves pixels, width and height untouched on failure.
    image_codec::Image image;
    if (!image_codec::decode(data, size, &image, error))
        return false;
    *width = image.width;
    *height = image.height;
    pixels->swap(image.pixels);
    return true;
}

} // namespace PyroParticles
