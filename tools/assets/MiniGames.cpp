// The mini-games' pages: the match-two table, the moles' field, the skip
// gauge and the glasses.

#include "Assets.h"

namespace assets {

namespace {

// Distance to a rounded rectangle centred in a cell of w x h, `inset` from its edges.
float roundedBox(float px, float py, float w, float h, float inset, float radius)
{
    const float qx = std::fabs(px - w / 2.0f) - (w / 2.0f - inset - radius);
    const float qy = std::fabs(py - h / 2.0f) - (h / 2.0f - inset - radius);
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// A playing card of 96 x 128 in two cells: the back (cell 0, a navy lattice
// in a gold rim) and the face (cell 1, cream with its picture: a sun, a
// crescent moon, a star or a heart, each in a colour of its own).
Image makeMatchCard(int picture)
{
    constexpr int kW = 96;
    constexpr int kH = 128;
    Image image(2 * kW, kH);
    for (int cell = 0; cell < 2; ++cell)
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const float px = x + 0.5f;
                const float py = y + 0.5f;
                const float outer = roundedBox(px, py, kW, kH, 1.0f, 9.0f);
                if (outer > 0.5f)
                    continue;
                const float inner = roundedBox(px, py, kW, kH, 6.0f, 6.0f);
                std::uint32_t colour;
                if (inner > 0.0f)
                    colour = cell == 0 ? argb(255, 210, 170, 70) : argb(255, 120, 90, 60);
                else if (cell == 0)
                    colour = ((x / 8 + y / 8) % 2 == 0) ? argb(255, 30, 50, 120) : argb(255, 44, 70, 150);
                else
                    colour = argb(255, 250, 244, 226);
                blend(image, cell * kW + x, y, colour, coverOf(outer));
                if (cell == 0)
                    continue;
                // The picture, about the card's middle.
                const float cx = px - kW / 2.0f;
                const float cy = py - kH / 2.0f;
                float d = 1.0f;
                std::uint32_t ink = 0;
                switch (picture) {
                case 0: { // a sun: a disc and twelve rays
                    const float r = std::hypot(cx, cy);
                    const float angle = std::atan2(cy, cx);
                    const float ray = 30.0f + 6.0f * std::cos(angle * 12.0f);
                    d = std::min(r - 20.0f, r - ray);
                    ink = argb(255, 240, 160, 30);
                    break;
                }
                case 1: { // a crescent moon
                    const float a = std::hypot(cx, cy) - 28.0f;
                    const float b = 26.0f - std::hypot(cx - 14.0f, cy - 8.0f);
                    d = std::max(a, b);
                    ink = argb(255, 70, 100, 190);
                    break;
                }
                case 2: { // a five-pointed star
                    const float r = std::hypot(cx, cy);
                    const float angle = std::atan2(cy, cx) + 3.14159265f / 2.0f;
                    const float k = std::fmod(angle + 20.0f * 3.14159265f, 2.0f * 3.14159265f / 5.0f) -
                                    3.14159265f / 5.0f;
                    const float t = 1.0f - std::fabs(k) / (3.14159265f / 5.0f);
                    const float edge = 13.0f + 25.0f * t * t;
                    d = r - edge;
                    ink = argb(255, 210, 160, 20);
                    break;
                }
                default: { // a heart
                    const float hx = cx / 28.0f;
                    const float hy = -(cy + 4.0f) / 28.0f;
                    const float f = std::pow(hx * hx + hy * hy - 1.0f, 3.0f) - hx * hx * hy * hy * hy;
                    d = f * 28.0f;
                    ink = argb(255, 210, 40, 60);
                    break;
                }
                }
                blend(image, cell * kW + x, y, ink, coverOf(d));
            }
    return image;
}

// The table the cards lie on: green baize in a wooden frame.
Image makeMatchTable()
{
    Image image(256, 176);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const int edge = std::min({x, y, image.width - 1 - x, image.height - 1 - y});
            const float grain = stoneGrain(x, y);
            if (edge < 8)
                image.at(x, y) = argb(255, static_cast<std::uint8_t>(110 + 20 * grain), 70, 36);
            else
                image.at(x, y) = argb(255, 30, static_cast<std::uint8_t>(104 + 10 * grain), 58);
        }
    return image;
}

// A mole of 96 x 112 looking out: a brown body, a pink nose, two black
// eyes, white front teeth and pink paws at its sides.
Image makeMole()
{
    Image image(96, 112);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const float px = x + 0.5f - 48.0f;
            const float py = y + 0.5f;
            // The body: a tall rounded blob, widest low down.
            const float body = std::hypot(px / 40.0f, (py - 62.0f) / 52.0f) * 40.0f - 40.0f;
            blend(image, x, y, argb(255, 112, 78, 52), coverOf(body));
            const float belly = std::hypot(px / 24.0f, (py - 80.0f) / 30.0f) * 24.0f - 24.0f;
            blend(image, x, y, argb(255, 160, 122, 90), coverOf(belly));
            for (float side : {-1.0f, 1.0f}) {
                blend(image, x, y, argb(255, 20, 16, 14), coverOf(std::hypot(px - side * 13.0f, py - 30.0f) - 5.0f));
                blend(image, x, y, argb(255, 255, 255, 255),
                      coverOf(std::hypot(px - side * 12.0f, py - 28.5f) - 1.6f));
                blend(image, x, y, argb(255, 236, 150, 160),
                      coverOf(std::hypot((px - side * 30.0f) / 12.0f, (py - 74.0f) / 8.0f) * 8.0f - 8.0f));
            }
            blend(image, x, y, argb(255, 236, 120, 140), coverOf(std::hypot(px / 10.0f, (py - 44.0f) / 7.0f) * 7.0f - 7.0f));
            if (std::fabs(px) < 5.0f && std::fabs(px) > 0.6f && py > 52.0f && py < 60.0f)
                blend(image, x, y, argb(255, 250, 250, 240), 1.0f);
        }
    return image;
}

// The mound in front of a mole's hole (150 x 110): earth, its top corners rounded,
// with a fringe of grass; and the dark hole behind it (112 x 40).
Image makeMoleMound()
{
    Image image(150, 110);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const float px = x + 0.5f - 75.0f;
            const float py = y + 0.5f;
            // Flat on top, so a mole at rest behind it is wholly hidden.
            const float dome = roundedBox(px + 75.0f, py + 20.0f, 150.0f, 150.0f, 0.5f, 28.0f);
            const float grain = stoneGrain(x, y);
            blend(image, x, y, argb(255, static_cast<std::uint8_t>(128 + 18 * grain), 88, 50), coverOf(dome));
            if (py < 14.0f && dome > -7.0f && dome < 0.5f && (x % 5) < 3)
                blend(image, x, y, argb(255, 70, 150, 60), coverOf(dome));
        }
    return image;
}

Image makeMoleHole()
{
    Image image(112, 40);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const float d = std::hypot((x + 0.5f - 56.0f) / 56.0f, (y + 0.5f - 20.0f) / 20.0f) * 20.0f - 20.0f;
            blend(image, x, y, argb(255, 40, 26, 18), coverOf(d));
        }
    return image;
}

Image makeMoleField()
{
    Image image(256, 192);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const float grain = stoneGrain(x, y);
            const bool stripe = (x / 32) % 2 == 0;
            image.at(x, y) = argb(255, 60, static_cast<std::uint8_t>((stripe ? 140 : 126) + 12 * grain), 58);
        }
    return image;
}

// The skip gauge: a dial face (160 x 160), its amber fill, the mask that
// uncovers the fill as it turns (the left half of its square) and the
// needle (16 x 80, pointing up from its foot).
Image makeSkipDial()
{
    Image image(160, 160);
    paintRadial(image, 0, 0, 160, [](int x, int y, float d) -> std::uint32_t {
        if (d > 79.5f)
            return 0;
        if (d > 72.0f)
            return argb(255, 200, 160, 70);
        const float angle = std::atan2(y + 0.5f - 80.0f, x + 0.5f - 80.0f);
        const bool tick = d > 60.0f && std::fmod(std::fabs(angle) + 0.05f, 0.39269908f) < 0.1f;
        return tick ? argb(255, 240, 230, 200) : argb(255, 34, 30, 44);
    });
    return image;
}

Image makeSkipFill()
{
    Image image(128, 128);
    paintRadial(image, 0, 0, 128, [](int, int, float d) -> std::uint32_t {
        return d < 60.0f ? argb(200, 240, 170, 50) : 0u;
    });
    return image;
}

Image makeSkipMask()
{
    Image image(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 64; ++x)
            image.at(x, y) = argb(255, 255, 255, 255);
    return image;
}

Image makeSkipNeedle()
{
    Image image(16, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 16; ++x) {
            const float half = 1.0f + 5.0f * static_cast<float>(y) / 80.0f;
            const float d = std::fabs(x + 0.5f - 8.0f) - half;
            blend(image, x, y, argb(255, 220, 50, 40), coverOf(d));
        }
    return image;
}

} // namespace

// The match-two and moles pages' art, their records and sounds.
bool makeMiniGameArt(const fs::path& root, std::string* textures, std::string* sprites)
{
    const char* const faces[] = {"sun", "moon", "star", "heart"};
    for (int i = 0; i < 4; ++i) {
        const std::string name = std::string("match2_") + faces[i];
        if (!writePng(root / ("data/textures/" + name + ".png"), makeMatchCard(i)))
            return false;
        *textures += textureRecord(("TEX_" + name).c_str(), ("IMG_" + name).c_str(), 1, 2, 96, 128, 192, 128);
        *sprites += "    <sprite><id>SPR_" + name + "</id><texture>TEX_" + name + "</texture></sprite>\n";
    }
    struct Picture {
        const char* name;
        Image image;
    };
    const Picture pictures[] = {{"match2_table", makeMatchTable()}, {"moles_mole", makeMole()},
                                {"moles_mound", makeMoleMound()},   {"moles_hole", makeMoleHole()},
                                {"moles_field", makeMoleField()},   {"skip_dial", makeSkipDial()},
                                {"skip_fill", makeSkipFill()},      {"skip_mask", makeSkipMask()},
                                {"skip_needle", makeSkipNeedle()}};
    for (const Picture& picture : pictures) {
        const std::string name = picture.name;
        if (!writePng(root / ("data/textures/" + name + ".png"), picture.image))
            return false;
        *textures += textureRecord(("TEX_" + name).c_str(), ("IMG_" + name).c_str(), 1, 1, picture.image.width,
                                   picture.image.height, picture.image.width, picture.image.height);
        *sprites += "    <sprite><id>SPR_" + name + "</id><texture>TEX_" + name + "</texture></sprite>\n";
    }
    return writeBytes(root / "data/sounds/match2_pair.ogg", makeSweep(660.0, 990.0)) &&
           writeBytes(root / "data/sounds/moles_whack.ogg", makeSweep(260.0, 110.0));
}

// ---- the glasses page ---------------------------------------------------------------

// The glasses puzzle: a glass (two cells side by side: plain, and the
// gold rim of the glass chosen to pour from), the amber liquid seen
// through it (its top a lighter surface line), the shelf whose front hides
// the liquid below the glasses' bottoms, the brass pump (four cells, its
// handle going down and up), and the mark of the level a glass must reach.
bool addGlassArt(const fs::path& root, std::string* textures, std::string* sprites)
{
    Image glass(128, 128);
    for (int cell = 0; cell < 2; ++cell)
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool rim = x < 4 || x >= 60 || y >= 122 || y < 3;
                if (rim)
                    glass.at(cell * 64 + x, y) = cell == 1 ? argb(255, 255, 205, 70) : argb(230, 215, 235, 245);
                else
                    glass.at(cell * 64 + x, y) = x < 12 ? argb(70, 255, 255, 255) : argb(28, 200, 225, 240);
            }
    Image liquid(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            liquid.at(x, y) = y < 2 ? argb(255, 255, 214, 120) : argb(255, 205, 130, 30);
    Image shelf(256, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x) {
            const int grain = static_cast<int>(8.0f * std::sin(x * 0.05f + y * 0.9f));
            shelf.at(x, y) = y < 4 ? argb(255, 150, 100, 60) : argb(255, 96 + grain, 60 + grain / 2, 34);
        }
    Image pump(256, 64);
    for (int cell = 0; cell < 4; ++cell) {
        const int handle = 8 + (cell == 3 ? 1 : cell) * 8; // down and back up
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                std::uint32_t c = 0;
                if (x >= 22 && x < 42 && y >= 24)
                    c = argb(255, 190, 150, 60); // the barrel
                else if (x >= 30 && x < 34 && y >= handle && y < 24)
                    c = argb(255, 120, 90, 40); // the rod
                else if (x >= 12 && x < 52 && y >= handle - 4 && y < handle)
                    c = argb(255, 230, 190, 90); // the handle
                else if (x >= 42 && x < 60 && y >= 30 && y < 36)
                    c = argb(255, 170, 130, 50); // the spout
                pump.at(cell * 64 + x, y) = c;
            }
    }
    Image mark(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (std::abs(y - 16) <= x / 2 && x < 28)
                mark.at(x, y) = argb(255, 120, 220, 120);
    if (!writePng(root / "data/textures/glass_glass.png", glass) ||
        !writePng(root / "data/textures/glass_liquid.png", liquid) ||
        !writePng(root / "data/textures/glass_shelf.png", shelf) ||
        !writePng(root / "data/textures/glass_pump.png", pump) ||
        !writePng(root / "data/textures/glass_mark.png", mark))
        return false;
    *textures += textureRecord("TEX_glass_glass", "IMG_glass_glass", 1, 2, 64, 128, 128, 128);
    *textures += textureRecord("TEX_glass_liquid", "IMG_glass_liquid", 1, 1, 32, 32, 32, 32);
    *textures += textureRecord("TEX_glass_shelf", "IMG_glass_shelf", 1, 1, 256, 64, 256, 64);
    *textures += textureRecord("TEX_glass_pump", "IMG_glass_pump", 1, 4, 64, 64, 256, 64);
    *textures += textureRecord("TEX_glass_mark", "IMG_glass_mark", 1, 1, 32, 32, 32, 32);
    for (const char* name : {"glass_glass", "glass_liquid", "glass_shelf", "glass_mark"})
        *sprites += std::string("    <sprite><id>SPR_") + name + "</id><texture>TEX_" + name + "</texture></sprite>\n";
    *sprites += "    <sprite><id>SPR_glass_pump</id><texture>TEX_glass_pump</texture><animation><id>pumpAnimation</id>"
                "<fps>8</fps><loop>0</loop><cells>0 1 2 3 0</cells></animation></sprite>\n";
    return true;
}

} // namespace assets
