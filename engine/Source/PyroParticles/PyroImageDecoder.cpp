#include "PyroParticles/PyroImageDecoder.h"

#include "ImageLimits.h"

#include <png.h>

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
                              int* width, int* height)
{
    if (detect(data, size) != Format::Png || pixels == nullptr)
        return false;
    std::uint32_t declaredWidth = 0;
    std::uint32_t declaredHeight = 0;
    std::string error;
    if (!qor::readPngSize(data, size, &declaredWidth, &declaredHeight) ||
        !qor::checkImageLimits(data, size, declaredWidth, declaredHeight, &error))
        return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, data, size) == 0)
        return false;
    if (image.width == 0 || image.height == 0 ||
        static_cast<std::uint64_t>(image.width) * image.height > kMaxPixels) {
        png_image_free(&image);
        return false;
    }
    // BGRA bytes are little-endian ARGB words.
    image.format = PNG_FORMAT_BGRA;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(image.width) * image.height);
    if (png_image_finish_read(&image, nullptr, out.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return false;
    }
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    pixels->swap(out);
    return true;
}

} // namespace PyroParticles
