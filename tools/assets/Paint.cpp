// The painter's corner of the gallery: the still life in three schemes, the
// brush, the paint pots and the framed picture.

#include "Assets.h"

#include <utility>

namespace assets {

namespace {

// One colour scheme of the painter's still life: the berry, the wash behind
// it, the leaves and the basket, all in tones of the paint.
struct PaintScheme {
    const char* name;
    std::uint8_t berry[3];
    std::uint8_t wash[3];
    std::uint8_t leaf[3];
    std::uint8_t basket[3];
};

constexpr PaintScheme kPaintSchemes[] = {
    {"red", {205, 30, 42}, {248, 214, 206}, {150, 52, 48}, {150, 72, 50}},
    {"blue", {40, 72, 200}, {206, 220, 248}, {52, 98, 150}, {70, 82, 140}},
    {"yellow", {240, 196, 30}, {252, 240, 196}, {150, 160, 40}, {176, 132, 48}},
};

std::uint32_t tone(const std::uint8_t rgb[3], float light, std::uint8_t alpha = 255)
{
    auto c = [&](int i) { return static_cast<std::uint8_t>(std::clamp(rgb[i] * light, 0.0f, 255.0f)); };
    return argb(alpha, c(0), c(1), c(2));
}

// The basket's bowl: its rim an ellipse about (128, 60), narrowing below.
constexpr float kRimX = 128.0f, kRimY = 60.0f, kRimA = 110.0f, kRimB = 28.0f;

bool inBowl(float x, float y)
{
    const float half = kRimA - (y - kRimY) * 0.35f;
    return y >= kRimY && y < 180.0f && std::fabs(x - kRimX) < half;
}

// Each part of the still life in one scheme: "berry", "background",
// "leaf1".."leaf5", "jar" (the basket's back and inside) or "jar_front".
Image makeStillLifePart(const PaintScheme& s, const std::string& part)
{
    if (part == "berry") {
        Image image(128, 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const float dx = x + 0.5f - 64.0f, dy = y + 0.5f - 70.0f;
                const float d = std::hypot(dx, dy);
                const float light = 1.15f - 0.45f * (dx + dy + 60.0f) / 150.0f;
                blend(image, x, y, tone(s.berry, light), coverOf(d - 52.0f));
                if (std::hypot(dx + 20.0f, dy + 20.0f) < 10.0f)
                    blend(image, x, y, argb(200, 255, 255, 255), 0.8f); // the shine
                if (d < 50.0f && (static_cast<int>(x / 14 + y / 14) % 3 == 0) && (x % 14 == 7) && (y % 14 == 7))
                    blend(image, x, y, tone(s.berry, 0.45f), 1.0f); // the seeds
                if (std::fabs(dx) < 4.0f && y < 20 && y >= 4)
                    blend(image, x, y, tone(s.leaf, 0.7f), 1.0f); // the stalk
            }
        return image;
    }
    if (part == "background") {
        Image image(256, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const bool edge = x < 6 || x >= 250 || y < 6 || y >= 250;
                const float stroke = 0.04f * std::sin(x * 0.21f + std::sin(y * 0.05f) * 3.0f);
                const bool table = y > 176;
                image.at(x, y) = edge ? argb(255, 246, 240, 226)
                                      : tone(s.wash, (table ? 0.78f : 1.0f - 0.1f * y / 256.0f) + stroke);
            }
        return image;
    }
    if (part.starts_with("leaf")) {
        const int k = part.back() - '1';
        const float turn = 0.6f + 1.25f * static_cast<float>(k);
        const float c = std::cos(turn), sn = std::sin(turn);
        Image image(64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const float px = x + 0.5f - 32.0f, py = y + 0.5f - 32.0f;
                const float u = px * c + py * sn, v = -px * sn + py * c; // along and across the leaf
                const float width = 12.0f * std::sqrt(std::max(0.0f, 1.0f - u * u / (28.0f * 28.0f)));
                const float cover = coverOf(std::fabs(v) - width);
                const float light = 0.85f + 0.35f * (v > 0.0f ? 1.0f : 0.6f);
                blend(image, x, y, tone(s.leaf, light), cover);
                if (std::fabs(v) < 1.0f && width > 3.0f)
                    blend(image, x, y, tone(s.leaf, 0.55f), 1.0f); // the midrib
            }
        return image;
    }
    Image image(256, 192);
    const bool front = part == "jar_front";
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float e = ((px - kRimX) / kRimA) * ((px - kRimX) / kRimA);
            const float rimFront = kRimY + kRimB * std::sqrt(std::max(0.0f, 1.0f - e));
            const float rimBack = kRimY - kRimB * std::sqrt(std::max(0.0f, 1.0f - e));
            const bool weave = ((x / 16) + (y / 10)) % 2 == 0;
            if (front) {
                if (inBowl(px, py) && py >= rimFront - 8.0f)
                    image.at(x, y) = py < rimFront ? tone(s.basket, 1.35f) : tone(s.basket, weave ? 1.0f : 0.82f);
            } else if (e <= 1.0f && py >= rimBack - 8.0f && py < rimFront) {
                image.at(x, y) = py < rimBack ? tone(s.basket, 1.35f) : tone(s.basket, 0.45f);
            } else if (inBowl(px, py)) {
                image.at(x, y) = tone(s.basket, 0.6f); // the bowl behind its front
            }
        }
    return image;
}

// The brush: a wooden handle, a brass ferrule, and bristles whose tip shows
// the paint it was dipped in (none: clean).
Image makePaintBrush(const std::uint8_t* paint)
{
    Image image(32, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 32; ++x) {
            const float dx = std::fabs(x + 0.5f - 16.0f);
            if (y < 70 && dx < 5.0f - y / 40.0f)
                image.at(x, y) = argb(255, 150, 96, 50);
            else if (y >= 70 && y < 86 && dx < 6.0f)
                image.at(x, y) = argb(255, 200, 190, 160);
            else if (y >= 86 && dx < 6.5f * (1.0f - (y - 86) / 46.0f)) {
                const bool tip = y >= 102 && paint != nullptr;
                const std::uint8_t bristle[3] = {232, 214, 170};
                image.at(x, y) = tip ? tone(paint, 1.0f) : tone(bristle, 1.0f - 0.1f * (x % 3));
            }
        }
    return image;
}

// Three paint pots of 96 x 96 side by side, each holding its paint.
Image makePaintPots()
{
    Image image(288, 96);
    for (int cell = 0; cell < 3; ++cell) {
        const std::uint8_t* paint = kPaintSchemes[cell].berry;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x) {
                const float px = x + 0.5f - 48.0f, py = y + 0.5f;
                const float mouth = (px / 38.0f) * (px / 38.0f) + ((py - 30.0f) / 10.0f) * ((py - 30.0f) / 10.0f);
                const bool body = py > 30.0f && py < 90.0f && std::fabs(px) < 38.0f - (py - 30.0f) * 0.1f;
                std::uint32_t c = 0;
                if (mouth <= 0.72f)
                    c = tone(paint, 1.0f); // the paint
                else if (mouth <= 1.0f)
                    c = argb(255, 230, 226, 214); // the rim
                else if (body)
                    c = std::fabs(py - 60.0f) < 10.0f ? tone(paint, 0.85f) : argb(255, 196, 190, 176);
                image.at(cell * 96 + x, y) = c;
            }
    }
    return image;
}

// The framed picture: a hill sloping down to the right under a sky, in a
// gilt border, and what stands in it: the sun, a house and a tree.
Image makePaintLandscape()
{
    // Drawn at the frame's own size, 320 x 200: the frame shows its
    // background unscrolled only at that size.
    Image image(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const bool border = x < 10 || x >= 310 || y < 10 || y >= 190;
            const float hill = 88.0f + x * 0.25f + 10.0f * std::sin(x * 0.024f);
            const auto sky = [&](int base, int rise) {
                return static_cast<std::uint8_t>(std::min(255, base + y * rise / 4));
            };
            if (border)
                image.at(x, y) = argb(255, 200 + (x + y) % 3 * 10, 160, 60);
            else if (y > hill)
                image.at(x, y) = argb(255, 70, static_cast<std::uint8_t>(150 - (y - 88) / 3), 60);
            else
                image.at(x, y) = argb(255, sky(140, 3), sky(190, 1), 240);
        }
    return image;
}

Image makePaintSun()
{
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float dx = x + 0.5f - 32.0f, dy = y + 0.5f - 32.0f;
            const float d = std::hypot(dx, dy);
            const float ray = std::fabs(std::sin(std::atan2(dy, dx) * 4.0f));
            blend(image, x, y, argb(255, 255, 214, 60), coverOf(d - 16.0f));
            if (d >= 18.0f && d < 30.0f && ray > 0.85f)
                blend(image, x, y, argb(255, 255, 190, 40), 1.0f);
        }
    return image;
}

// A house whose door stands left of its middle and whose chimney stands on
// the right: mirrored, each changes side.
Image makePaintHouse()
{
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint32_t c = 0;
            if (y >= 30 && y < 62 && x >= 8 && x < 56)
                c = (x >= 16 && x < 26 && y >= 42) ? argb(255, 110, 60, 30) : argb(255, 236, 226, 200);
            else if (y >= 6 && y < 30 && std::abs(x - 32) < (y - 6) * 28 / 24)
                c = argb(255, 180, 50, 40);
            else if (x >= 44 && x < 52 && y >= 4 && y < 24)
                c = argb(255, 120, 70, 50);
            if (y >= 38 && y < 48 && x >= 36 && x < 48)
                c = argb(255, 120, 170, 220);
            image.at(x, y) = c;
        }
    return image;
}

Image makePaintTree()
{
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float dx = x + 0.5f - 32.0f, dy = y + 0.5f - 24.0f;
            if (std::fabs(dx) < 4.0f && y >= 36)
                image.at(x, y) = argb(255, 110, 70, 40);
            blend(image, x, y, argb(255, 40, 120 + y, 50), coverOf(std::hypot(dx, dy) - 20.0f));
        }
    return image;
}

} // namespace

// The painter's corner of the gallery: the still life's 27 pictures
// ("_08_MG_" + scheme + "_" + part + "ImageMap", what the colour callback
// asks for), its sprites drawn in yellow, the brush clean and dipped in
// each paint, the pots and the framed picture with its pieces. The images'
// resource lines go to `resources`.
bool addPaintArt(const fs::path& root, std::string* textures, std::string* sprites,
                 std::vector<std::pair<std::string, std::string>>* resources)
{
    auto add = [&](const std::string& texture, const std::string& file, const Image& image, int columns = 1) {
        if (!writePng(root / ("data/textures/" + file + ".png"), image))
            return false;
        const std::string resource = "IMG_" + file;
        *textures += textureRecord(texture.c_str(), resource.c_str(), 1, columns, image.width / columns, image.height,
                                   image.width, image.height);
        resources->emplace_back(resource, "data\\textures\\" + file + ".png");
        return true;
    };
    const char* parts[] = {"berry", "background", "leaf1", "leaf2", "leaf3", "leaf4", "leaf5", "jar", "jar_front"};
    for (const PaintScheme& scheme : kPaintSchemes)
        for (const char* part : parts) {
            const std::string name = std::string("paint_") + scheme.name + "_" + part;
            if (!add(std::string("_08_MG_") + scheme.name + "_" + part + "ImageMap", name,
                     makeStillLifePart(scheme, part)))
                return false;
        }
    for (const char* part : parts)
        *sprites += std::string("    <sprite><id>SPR_paint_") + part + "</id><texture>_08_MG_yellow_" + part +
                    "ImageMap</texture></sprite>\n";
    if (!add("TEX_paint_brush_clean", "paint_brush_clean", makePaintBrush(nullptr)))
        return false;
    for (const PaintScheme& scheme : kPaintSchemes)
        if (!add(std::string("TEX_paint_brush_") + scheme.name, std::string("paint_brush_") + scheme.name,
                 makePaintBrush(scheme.berry)))
            return false;
    if (!add("TEX_paint_pots", "paint_pots", makePaintPots(), 3) ||
        !add("TEX_paint_landscape", "paint_landscape", makePaintLandscape()) ||
        !add("TEX_paint_sun", "paint_sun", makePaintSun()) || !add("TEX_paint_house", "paint_house", makePaintHouse()) ||
        !add("TEX_paint_tree", "paint_tree", makePaintTree()))
        return false;
    *sprites += "    <sprite><id>SPR_paint_brush</id><texture>TEX_paint_brush_clean</texture></sprite>\n";
    for (const char* name : {"pots", "landscape", "sun", "house", "tree"})
        *sprites += std::string("    <sprite><id>SPR_paint_") + name + "</id><texture>TEX_paint_" + name +
                    "</texture></sprite>\n";
    return true;
}

} // namespace assets
