// The orbits board: its sky, circles, planets, bezel, arrows, dial and tray.

#include "Assets.h"

#include <utility>

namespace assets {

namespace {

// The orbits board's art. The sky is a 512 x 512 star tile that repeats
// without a seam (stars and glows wrap round its edges), so the board's jump
// by eight 512-wide columns is never seen. Planets of kinds 1 to 5 are two
// 48 x 48 cells each (cell 1 with a halo, as held). Each circle is the
// orbit a frame shows at 1:1 (280 x 280): a sun, the orbit ring and a marker
// per slot in the colour of the planet that belongs there (a grey cross for
// a slot that stays empty). The bezel covers the board but for the window
// on the sky; the arrow has normal, hover, pressed and disabled cells; the
// dial turns with the sky; the tray holds the planets.
constexpr std::uint32_t kOrbitsPlanetColours[] = {0, 0xffd0553a, 0xff3f7fe0, 0xff4cc46a, 0xffe0b040, 0xffa55ad8};
// In pixels from the circle's centre. Both the drawn ring and the slot centres use it, so the
// markers sit on the ring. A marker reaches 26.5 pixels further out, which still fits the
// 140-pixel half width of the picture.
constexpr float kOrbitsSlotRadius = 100.0f;

// Built in two passes: every pixel first gets the night colour plus the glows, then the stars are
// stamped over it. The random seed is fixed, so each run gives the same sky.
Image makeOrbitsSky()
{
    constexpr int kSize = 512;
    Image image(kSize, kSize, argb(255, 8, 10, 28));
    // Shortest distance round the tile: an offset of 500 counts as 12, which lets a glow near one
    // edge spill over the opposite one. It holds for offsets up to 512, and the glow centres all
    // lie inside the tile.
    const auto wrapped = [](float d) { return std::min(std::fabs(d), kSize - std::fabs(d)); };
    const struct Glow {
        float x, y, r;
        std::uint8_t cr, cg, cb;
    } glows[] = {{90, 120, 110, 60, 30, 90}, {380, 330, 140, 20, 50, 100}, {250, 470, 90, 70, 30, 60}};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float r = 8, g = 10, b = 28;
            for (const Glow& glow : glows) {
                const float d = std::hypot(wrapped(x - glow.x), wrapped(y - glow.y));
                // Goes from 1 at the glow's centre to 0 at its radius. Squaring it below makes the
                // light die away softly, with no visible rim.
                const float t = std::max(0.0f, 1.0f - d / glow.r);
                r += glow.cr * t * t;
                g += glow.cg * t * t;
                b += glow.cb * t * t;
            }
            // Capped before the cast, because converting a float above 255 to a byte is undefined.
            image.at(x, y) = argb(255, static_cast<std::uint8_t>(std::min(r, 255.0f)),
                                  static_cast<std::uint8_t>(std::min(g, 255.0f)),
                                  static_cast<std::uint8_t>(std::min(b, 255.0f)));
        }
    std::uint32_t seed = 12345u;
    // A linear congruential generator that relies on unsigned wrap-around. The low 8 bits are
    // dropped because they repeat soonest in such a generator.
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    // Each star takes four draws in a fixed order: x, y, size, brightness. Adding, removing or
    // reordering a draw changes every star after it. About one star in nine is big, and the
    // brightness runs from 150 to 255.
    for (int i = 0; i < 420; ++i) {
        const int sx = static_cast<int>(next() % kSize);
        const int sy = static_cast<int>(next() % kSize);
        const bool big = next() % 9 == 0;
        const std::uint8_t v = static_cast<std::uint8_t>(150 + next() % 106);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if (!big && (dx != 0 || dy != 0))
                    continue;
                const bool centre = dx == 0 && dy == 0;
                // Skipping the corners leaves a big star as a plus of five pixels; a small one is
                // its centre pixel alone.
                if (big && !centre && dx != 0 && dy != 0)
                    continue;
                // The size is added before the remainder because -1 % 512 is -1 in C++. A star at
                // column 0 thus puts its left arm in column 511.
                std::uint32_t& c = image.at((sx + dx + kSize) % kSize, (sy + dy + kSize) % kSize);
                c = centre ? argb(255, v, v, 255) : argb(255, v / 2, v / 2, 160);
            }
    }
    return image;
}

// The kind must be 1 to 5, as it indexes the colour table directly; entry 0 there stands for no
// planet. The tests in the painter run from front to back, and the first that matches returns the
// pixel.
Image makeOrbitsPlanet(int kind)
{
    Image image(96, 48);
    const std::uint32_t base = kOrbitsPlanetColours[kind];
    const auto channel = [](std::uint32_t c, int shift) { return static_cast<float>((c >> shift) & 0xff); };
    for (int cell = 0; cell < 2; ++cell)
        paintRadial(image, cell * 48, 0, 48, [&](int x, int y, float d) -> std::uint32_t {
            // Kind 4 has a smaller body so that its ring, 23 pixels to each side, stands out
            // beyond it.
            const float radius = kind == 4 ? 15.0f : 18.0f;
            // Kind 4 wears a ring: a flat band across its middle.
            if (kind == 4) {
                const float u = (x + 0.5f - 24.0f) / 23.0f;
                const float v = (y + 0.5f - 24.0f) / 7.0f;
                const float e = u * u + v * v;
                // The band lies between two ellipses. Over the body it is drawn only below the
                // middle (y > 24), so the ring seems to pass behind the planet at the top and in
                // front at the bottom. In the centre columns it crosses the body at rows 29 and
                // 30.
                if (e <= 1.0f && e >= 0.55f && (d > radius || y > 24))
                    return argb(255, 240, 220, 150);
            }
            if (d > radius) {
                if (cell == 0 || d > 23.0f)
                    return 0;
                // Falls from 1 at the body's edge to 0 at 23 pixels. For a body of radius 18, a
                // pixel at 20.5 gets 0.5 and so an alpha of 100.
                const float t = 1.0f - (d - radius) / (23.0f - radius);
                return argb(static_cast<std::uint8_t>(200 * t), 255, 250, 200); // the held planet's halo
            }
            // Lit from the upper left, with bands.
            const float light = std::clamp(1.15f - (x + y - 30.0f) / 40.0f, 0.45f, 1.25f);
            // Brightens and darkens rows by up to 10%. The stripes get narrower with the kind:
            // about 9 rows apart for kind 1, under 6 for kind 5.
            const float band = 1.0f + 0.10f * std::sin(static_cast<float>(y) * (0.6f + 0.1f * kind));
            // Softens the last pixel of the edge: at distance 17.5 in a radius of 18 the cover is
            // 0.5, an alpha of 127.
            const float cover = std::clamp(radius - d, 0.0f, 1.0f);
            const auto v = [&](int shift) {
                // Light and band together can reach 1.375, so a channel of 224 would come to 308;
                // the clamp keeps it within a byte.
                return static_cast<std::uint8_t>(std::clamp(channel(base, shift) * light * band, 0.0f, 255.0f));
            };
            return argb(static_cast<std::uint8_t>(255 * cover), v(16), v(8), v(0));
        });
    return image;
}

// targets[k] is the planet kind for slot k, 0 for a slot left empty, and must stay within 0 to 5.
// Layers are not blended: each later test replaces the pixel, so the order is ring, sun, then
// slots.
Image makeOrbitsCircle(const std::vector<int>& targets, std::uint32_t sun)
{
    constexpr int kSize = 280;
    Image image(kSize, kSize);
    const float c = kSize / 2.0f;
    std::vector<std::pair<float, float>> slots;
    for (std::size_t k = 0; k < targets.size(); ++k) {
        // Slot 0 is at the upper right, (210.7, 69.3), and the others follow anticlockwise, since
        // the sine is subtracted from a y that grows downwards. The 90 degree step gives four
        // places; a fifth slot would land on the first.
        const float a = (45.0f + 90.0f * static_cast<float>(k)) * 3.14159265f / 180.0f;
        slots.emplace_back(c + kOrbitsSlotRadius * std::cos(a), c - kOrbitsSlotRadius * std::sin(a));
    }
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float d = std::hypot(px - c, py - c);
            std::uint32_t out = 0;
            if (std::fabs(d - kOrbitsSlotRadius) < 1.5f)
                out = argb(200, 170, 190, 230);
            if (d < 30.0f) {
                // Darkens the sun's colour evenly to 70% at its rim.
                const float t = d / 30.0f;
                out = argb(255, static_cast<std::uint8_t>(((sun >> 16) & 0xff) * (1.0f - 0.3f * t)),
                           static_cast<std::uint8_t>(((sun >> 8) & 0xff) * (1.0f - 0.3f * t)),
                           static_cast<std::uint8_t>((sun & 0xff) * (1.0f - 0.3f * t)));
            } else if (d < 40.0f) {
                // The glow round the sun thins from alpha 120 at 30 pixels to nothing at 40; at 35
                // it is 60.
                out = argb(static_cast<std::uint8_t>(120 * (40.0f - d) / 10.0f), 255, 230, 150);
            }
            // Neighbouring slots are about 141 pixels apart and a marker reaches 26.5, so no two
            // markers touch and their order does not matter.
            for (std::size_t k = 0; k < slots.size(); ++k) {
                const float sd = std::hypot(px - slots[k].first, py - slots[k].second);
                if (targets[k] == 0) {
                    const float dx = px - slots[k].first, dy = py - slots[k].second;
                    // The two diagonals of the cross, cut off at 14 pixels from the slot's centre.
                    if (sd < 14.0f && (std::fabs(dx - dy) < 2.0f || std::fabs(dx + dy) < 2.0f))
                        out = argb(255, 150, 150, 160);
                    if (std::fabs(sd - 24.0f) < 1.0f)
                        out = argb(160, 150, 150, 160);
                } else if (std::fabs(sd - 24.0f) < 2.5f) {
                    out = kOrbitsPlanetColours[targets[k]];
                } else if (sd < 22.0f) {
                    // Replaces the orbit ring's pixels inside the marker, so the line does not run
                    // through the slot.
                    out = argb(90, 0, 0, 0);
                }
            }
            image.at(x, y) = out;
        }
    return image;
}

// The window on the sky lies at (120, 30) inside the bezel, 400 x 300.
Image makeOrbitsBezel()
{
    Image image(700, 500);
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 700; ++x) {
            // Position relative to the window's top left corner, negative to the left of it or
            // above.
            const int wx = x - 120, wy = y - 30;
            const bool inside = wx >= 0 && wx < 400 && wy >= 0 && wy < 300;
            if (inside) {
                image.at(x, y) = 0;
                continue;
            }
            // Distance to the nearest of the four edge lines, which run on across the whole bezel.
            // Pixel (600, 30) gets 0 though it is 81 pixels right of the window, so the rim also
            // needs the nearWindow test.
            const int edge = std::min({std::abs(wx), std::abs(wx - 399), std::abs(wy), std::abs(wy - 299)});
            const bool nearWindow = wx >= -8 && wx < 408 && wy >= -8 && wy < 308;
            const float grain = 1.0f + 0.06f * stoneGrain(x, y);
            std::uint32_t c = argb(255, static_cast<std::uint8_t>(34 * grain), static_cast<std::uint8_t>(38 * grain),
                                   static_cast<std::uint8_t>(56 * grain));
            if (nearWindow && edge <= 8)
                c = argb(255, 150, 130, 80); // the brass rim round the window
            // Tested last, so the outer rim wins over the stone.
            if (x < 3 || y < 3 || x >= 697 || y >= 497)
                c = argb(255, 150, 130, 80);
            image.at(x, y) = c;
        }
    return image;
}

Image makeOrbitsArrow()
{
    Image image(192, 48);
    // One fill per cell, in the order of the button's states; the record in makeOrbitsArt declares
    // the same four columns.
    const std::uint32_t fills[] = {argb(255, 200, 170, 100), argb(255, 250, 215, 130), argb(255, 160, 130, 70),
                                   argb(255, 80, 80, 90)};
    for (int cell = 0; cell < 4; ++cell)
        paintRadial(image, cell * 48, 0, 48, [&](int x, int y, float d) -> std::uint32_t {
            if (d > 23.0f)
                return 0;
            // An upward triangle on a dark knob.
            const float fx = x + 0.5f - 24.0f, fy = y + 0.5f - 24.0f;
            // The half width grows by 0.6 a row from the tip at -13 to about 14 at the base, whose
            // corners stay within the knob's 21-pixel face.
            const bool arrow = fy > -13.0f && fy < 11.0f && std::fabs(fx) < (fy + 13.0f) * 0.6f;
            if (arrow)
                return fills[cell];
            return d > 21.0f ? argb(255, 150, 130, 80) : argb(255, 30, 32, 48);
        });
    return image;
}

Image makeOrbitsDial()
{
    Image image(64, 64);
    paintRadial(image, 0, 0, 64, [](int x, int y, float d) -> std::uint32_t {
        if (d > 31.0f)
            return 0;
        if (d > 28.0f)
            return argb(255, 150, 130, 80);
        // The needle's half width is 3 at the pivot and loses 1 every 10 rows, down to 0.6 at the
        // ends. Negative fy is the upper half, as y grows downwards.
        const float fx = x + 0.5f - 32.0f, fy = y + 0.5f - 32.0f;
        // A needle pointing up, red at its tip.
        if (std::fabs(fx) < 3.0f - (fy < 0 ? -fy / 10.0f : fy / 10.0f) && std::fabs(fy) < 24.0f)
            return fy < 0 ? argb(255, 220, 60, 50) : argb(255, 220, 220, 230);
        return argb(255, 20, 24, 40);
    });
    return image;
}

Image makeOrbitsTray()
{
    Image image(620, 70);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 620; ++x) {
            const bool rim = x < 3 || y < 3 || x >= 617 || y >= 67;
            image.at(x, y) = rim ? argb(255, 150, 130, 80) : argb(255, 24, 26, 40);
        }
    return image;
}

} // namespace

// Writes all the pictures first and appends the records only when every write has worked. On
// failure both strings are left as they were, but pictures already written stay on disk. Both
// pointers must be valid.
bool makeOrbitsArt(const fs::path& root, std::string* textures, std::string* sprites)
{
    // These three arrays are read by the same index. For "bottom", {1, 3, 0, 2} means planet 1 at
    // the upper right, 3 at the upper left, an empty slot at the lower left and 2 at the lower
    // right.
    const std::vector<int> targets[] = {{1, 3, 0, 2}, {4, 0, 2, 5}, {3, 5, 1, 0}};
    const std::uint32_t suns[] = {argb(255, 255, 150, 70), argb(255, 255, 220, 90), argb(255, 180, 220, 255)};
    const char* names[] = {"bottom", "center", "top"};
    bool good = writePng(root / "data/textures/orbits_sky.png", makeOrbitsSky()) &&
                writePng(root / "data/textures/orbits_bezel.png", makeOrbitsBezel()) &&
                writePng(root / "data/textures/orbits_arrow.png", makeOrbitsArrow()) &&
                writePng(root / "data/textures/orbits_dial.png", makeOrbitsDial()) &&
                writePng(root / "data/textures/orbits_tray.png", makeOrbitsTray());
    // Testing good in the loop stops at the first failed write, so a later success cannot hide it.
    for (int c = 0; c < 3 && good; ++c)
        good = writePng(root / (std::string("data/textures/orbits_circle_") + names[c] + ".png"),
                        makeOrbitsCircle(targets[c], suns[c]));
    for (int kind = 1; kind <= 5 && good; ++kind)
        good = writePng(root / ("data/textures/orbits_planet_" + std::to_string(kind) + ".png"),
                        makeOrbitsPlanet(kind));
    if (!good)
        return false;
    *textures += textureRecord("TEX_orbits_sky", "IMG_orbits_sky", 1, 1, 512, 512, 512, 512);
    *textures += textureRecord("TEX_orbits_bezel", "IMG_orbits_bezel", 1, 1, 700, 500, 700, 500);
    *textures += textureRecord("TEX_orbits_arrow", "IMG_orbits_arrow", 1, 4, 48, 48, 192, 48);
    *textures += textureRecord("TEX_orbits_dial", "IMG_orbits_dial", 1, 1, 64, 64, 64, 64);
    *textures += textureRecord("TEX_orbits_tray", "IMG_orbits_tray", 1, 1, 620, 70, 620, 70);
    // A slot shows no planet through a texture of this name.
    *textures += textureRecord("invisibleImageMap", "IMG_invisible", 1, 1, 4, 4, 4, 4);
    // Each name here must have its TEX_orbits_ record above, as the sprite refers to it by that
    // id.
    for (const char* name : {"sky", "bezel", "arrow", "dial", "tray"})
        *sprites += std::string("    <sprite><id>SPR_orbits_") + name + "</id><texture>TEX_orbits_" + name +
                    "</texture></sprite>\n";
    *sprites += "    <sprite><id>SPR_orbits_empty</id><texture>invisibleImageMap</texture></sprite>\n";
    for (const char* name : names) {
        // One stem gives the texture, image and sprite ids, and matches the file name written
        // above.
        const std::string id = std::string("orbits_circle_") + name;
        *textures += textureRecord(("TEX_" + id).c_str(), ("IMG_" + id).c_str(), 1, 1, 280, 280, 280, 280);
        *sprites += "    <sprite><id>SPR_" + id + "</id><texture>TEX_" + id + "</texture></sprite>\n";
    }
    // The board names a kind's texture by its prefix: "puzzles_orbits_vertical_<kind>ImageMap".
    for (int kind = 1; kind <= 5; ++kind) {
        const std::string k = std::to_string(kind);
        // For kind 3 this is "puzzles_orbits_vertical_3ImageMap", drawn from IMG_orbits_planet_3.
        // Its sprite keeps the plain id SPR_orbits_planet_3.
        const std::string texture = "puzzles_orbits_vertical_" + k + "ImageMap";
        *textures += textureRecord(texture.c_str(), ("IMG_orbits_planet_" + k).c_str(), 1, 2, 48, 48, 96, 48);
        *sprites += "    <sprite><id>SPR_orbits_planet_" + k + "</id><texture>" + texture + "</texture></sprite>\n";
    }
    return true;
}

} // namespace assets
