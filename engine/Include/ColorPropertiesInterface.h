#pragma once

#include "ColorRGBA.h"

#include <cstdint>

class TiXmlElement;

namespace qor {

// a times b over 255, channel by channel, of two ARGB words.
std::uint32_t multiplyArgb(std::uint32_t a, std::uint32_t b);

// One ARGB colour (alpha in the top byte). Every setter stores the new word
// and then runs onColorChanged. Channels are clamped into range before they
// are packed (0 to 255, or 0 to 1 for floats), so one channel can never
// spill into its neighbour.
class ColorPropertiesInterface {
public:
    static constexpr std::uint32_t kDefaultColor = 0xFFFFFFFFu;

    virtual void onColorChanged() {}
    virtual ~ColorPropertiesInterface() = default;

    virtual void setColor(const ColorRGBA& color) { setColor(color.r, color.g, color.b, color.a); }
    virtual void setColor(std::uint32_t argb);
    virtual void setColor(int r, int g, int b) { setColor(r, g, b, 255); }
    virtual void setColor(int r, int g, int b, int a);
    virtual void setColor(float r, float g, float b) { setColor(r, g, b, 1.0f); }
    // Each channel times 255, truncated: 1.0 gives 255, 0.5 gives 127.
    virtual void setColor(float r, float g, float b, float a);
    // Replaces the alpha byte only.
    virtual void setAlpha(float alpha);
    virtual void setAlpha(int alpha);
    virtual std::uint32_t getColor() const { return mColor; }
    virtual float getAlpha() const { return static_cast<float>(mColor >> 24) / 255.0f; }
    // "blend-color", hexadecimal with or without "0x"; absent or unreadable
    // gives white.
    virtual void load(TiXmlElement* element);
    // Names the element "color-properties"; "blend-color" only when not white.
    virtual void save(TiXmlElement* element);

protected:
    std::uint32_t mColor = kDefaultColor;
};

} // namespace qor
