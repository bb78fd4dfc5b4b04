/*
 * Keeps a blend colour in one 32-bit value, alpha in the top byte, and moves it to and from XML.
 * The setters turn their channels into bytes, store the result in mColor and then call
 * onColorChanged. Loading goes through setColor, so it notifies as well.
 */
#include "ColorPropertiesInterface.h"

#include "LogManager.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <cstdio>
#include <cstdlib>

namespace qor {
namespace {

std::uint32_t clampByte(int value)
{
    if (value < 0)
        return 0;
    return value > 255 ? 255u : static_cast<std::uint32_t>(value);
}

// NaN reads as 0.
std::uint32_t floatByte(float value)
{
    // The negated test is what catches NaN, since a comparison with NaN is false.
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    // The cast truncates: 0.5 gives 127.
    return static_cast<std::uint32_t>(value * 255.0f);
}

std::uint32_t pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

} // namespace

std::uint32_t multiplyArgb(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t ca = (a >> shift) & 0xFFu;
        const std::uint32_t cb = (b >> shift) & 0xFFu;
        // Dividing by 255 makes 255 the neutral factor: 128 with 255 stays 128, while 128 with 128
        // gives 64.
        result |= ((ca * cb) / 255u) << shift;
    }
    return result;
}

void ColorPropertiesInterface::setColor(std::uint32_t argb)
{
    mColor = argb;
    onColorChanged();
}

void ColorPropertiesInterface::setColor(int r, int g, int b, int a)
{
    if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255 || a < 0 || a > 255)
        QOR_LOG_WARN("Colour channel outside 0..255 clamped, r: " << r << ", g: " << g << ", b: " << b
                                                                   << ", a: " << a);
    mColor = pack(clampByte(a), clampByte(r), clampByte(g), clampByte(b));
    onColorChanged();
}

void ColorPropertiesInterface::setColor(float r, float g, float b, float a)
{
    mColor = pack(floatByte(a), floatByte(r), floatByte(g), floatByte(b));
    onColorChanged();
}

void ColorPropertiesInterface::setAlpha(float alpha)
{
    // The mask keeps red, green and blue and clears the old alpha, which the OR could not lower.
    mColor = (mColor & 0x00FFFFFFu) | (floatByte(alpha) << 24);
    onColorChanged();
}

void ColorPropertiesInterface::setAlpha(int alpha)
{
    mColor = (mColor & 0x00FFFFFFu) | (clampByte(alpha) << 24);
    onColorChanged();
}

void ColorPropertiesInterface::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    std::uint32_t color = kDefaultColor; // white when missing or unreadable
    XmlFieldReader(element).readColor("blend-color", &color);
    setColor(color);
}

void ColorPropertiesInterface::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    xmlSetName(element, "color-properties");
    // The default is left out because load falls back to it when the child is missing.
    if (mColor != kDefaultColor) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(mColor));
        xmlAddChildText(element, "blend-color", text);
    }
}

} // namespace qor
