// The boards of turning pieces: the node-rotation pieces, the rotating
// rings and the gear pattern.

#include "Assets.h"

#include <utility>

namespace assets {

namespace {

// A node-rotation piece, two cells of 64 x 64 drawn white so the sprite's
// colour tells the pieces apart: a shaded disc with a dark rim (not on its
// node yet), then the same disc in a bright halo with a dark tick (on its node).
Image makeNodePiece()
{
    Image image(128, 64);
    for (int cell = 0; cell < 2; ++cell)
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const float d = std::hypot(x + 0.5f - 32.0f, y + 0.5f - 32.0f);
                std::uint32_t c = 0;
                if (d < 23.0f) {
                    const auto shade = static_cast<std::uint8_t>(255 - std::min(d * 2.5f, 70.0f));
                    c = argb(255, shade, shade, shade);
                } else if (d < 26.0f) {
                    c = cell == 1 ? argb(255, 255, 255, 255) : argb(255, 40, 34, 30);
                } else if (cell == 1 && d < 31.0f) {
                    c = argb(static_cast<std::uint8_t>(220 - (d - 26.0f) * 40.0f), 255, 255, 255);
                }
                // The tick: a short and a long stroke.
                const float u = x - 32.0f;
                const float v = y - 32.0f;
                const bool shortStroke = u >= -10.0f && u <= -2.0f && std::fabs(v - (u + 4.0f)) < 2.5f;
                const bool longStroke = u >= -3.0f && u <= 12.0f && std::fabs(v - (2.0f - u)) < 2.5f;
                if (cell == 1 && (shortStroke || longStroke))
                    c = argb(255, 30, 30, 30);
                image.at(cell * 64 + x, y) = c;
            }
    return image;
}

// A ring of the rotating-rings board, two cells of `cell` x `cell`: a
// bevelled band of the colour between the two radii, with a pale arrow on
// its top (the ring stands upright when the arrow points up) and dark
// notches a quarter turn apart; then the same ring under the pointer,
// brighter with a pale rim. Clear inside and outside, so clicks go by the
// band's pixels.
Image makeRing(int cell, float outer, float inner, int r, int g, int b)
{
    Image image(cell * 2, cell);
    const float centre = cell / 2.0f;
    const float band = outer - inner;
    for (int lit = 0; lit < 2; ++lit)
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                const float dx = x + 0.5f - centre;
                const float dy = y + 0.5f - centre;
                const float d = std::hypot(dx, dy);
                if (d < inner || d > outer)
                    continue;
                const float t = (d - inner) / band; // 0 at the inner edge, 1 at the outer
                const float bevel = 1.0f - std::fabs(t - 0.5f) * 2.0f;
                const float light = (lit == 1 ? 0.75f : 0.45f) + 0.4f * bevel;
                std::uint32_t c = argb(255, mix(static_cast<std::uint8_t>(r / 4), static_cast<std::uint8_t>(r), light),
                                       mix(static_cast<std::uint8_t>(g / 4), static_cast<std::uint8_t>(g), light),
                                       mix(static_cast<std::uint8_t>(b / 4), static_cast<std::uint8_t>(b), light));
                const bool edge = d < inner + 2.0f || d > outer - 2.0f;
                if (edge)
                    c = lit == 1 ? argb(255, 255, 246, 214) : argb(255, 34, 28, 24);
                // The notches: radial strokes right, down and left.
                const bool notch = d > inner + 5.0f && d < outer - 5.0f &&
                                   ((dx > 0.0f && std::fabs(dy) < 2.0f) || (dy > 0.0f && std::fabs(dx) < 2.0f) ||
                                    (dx < 0.0f && std::fabs(dy) < 2.0f));
                if (notch)
                    c = argb(255, 30, 24, 20);
                // The arrow: its point at the band's outer side, its foot
                // across the inner side.
                const float along = (-dy - inner - 4.0f) / (band - 8.0f);
                if (dy < 0.0f && along >= 0.0f && along <= 1.0f && std::fabs(dx) <= band * 0.42f * (1.0f - along))
                    c = argb(255, 252, 242, 214);
                image.at(lit * cell + x, y) = c;
            }
    return image;
}

// The rotating-rings board's mark of "up": a gold wedge pointing down at
// the rings, 32 x 32.
Image makeRingsPointer()
{
    Image image(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float half = 14.0f * (1.0f - (y + 0.5f) / 30.0f);
            if (y < 30 && std::fabs(x + 0.5f - 16.0f) <= half)
                image.at(x, y) = std::fabs(x + 0.5f - 16.0f) > half - 2.0f || y < 2 ? argb(255, 90, 60, 20)
                                                                                   : argb(255, 236, 190, 80);
        }
    return image;
}

// A gear-pattern tile, four frames of 64 x 64 in a row, frame r turned r
// quarter turns clockwise: a bevelled walnut plate, toothed arms toward the
// sides the teeth bits name (north 0x01, east 0x04, south 0x10, west 0x40)
// and a cog round the hub, where the lamp sits. Brass turns; iron is a
// fixed gear, riveted; no teeth at all is an empty socket.
Image makeGearTile(int teeth, bool iron)
{
    constexpr float kPi = 3.14159265f;
    Image image(256, 64);
    const int metal[3] = {iron ? 128 : 214, iron ? 134 : 168, iron ? 146 : 62};
    auto shaded = [&](float light) {
        return argb(255, mix(static_cast<std::uint8_t>(metal[0] / 3), static_cast<std::uint8_t>(metal[0]), light),
                    mix(static_cast<std::uint8_t>(metal[1] / 3), static_cast<std::uint8_t>(metal[1]), light),
                    mix(static_cast<std::uint8_t>(metal[2] / 3), static_cast<std::uint8_t>(metal[2]), light));
    };
    for (int frame = 0; frame < 4; ++frame) {
        // The teeth of this frame: each quarter turn moves a bit two places.
        int bits = 0;
        for (int bit = 0; bit < 8; ++bit)
            if ((teeth >> bit) & 1)
                bits |= 1 << ((bit + 2 * frame) % 8);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const float u = x + 0.5f - 32.0f;
                const float v = y + 0.5f - 32.0f;
                const float d = std::hypot(u, v);
                const int inset = std::min({x, y, 63 - x, 63 - y});
                std::uint32_t c = inset < 2 ? argb(255, 30, 20, 14)
                                  : inset < 4 ? argb(255, 96, 70, 46)
                                              : argb(255, 62, 44, 30);
                if (teeth == 0) {
                    // An empty socket: a dark recess with a worn rim.
                    if (d < 17.0f)
                        c = d > 14.5f ? argb(255, 100, 80, 60) : argb(255, 24, 16, 12);
                    image.at(frame * 64 + x, y) = c;
                    continue;
                }
                // The arms, each a toothed rack from the hub to the edge.
                const float along[4] = {-v, u, v, -u}; // north, east, south, west
                const float across[4] = {u, v, u, v};
                for (int side = 0; side < 4; ++side) {
                    if ((bits & (1 << (2 * side))) == 0 || along[side] < 0.0f)
                        continue;
                    const float a = along[side];
                    const float w = std::fabs(across[side]);
                    const bool tooth = a > 18.0f && static_cast<int>(a) % 6 < 3 && w < 10.0f;
                    if (w < 6.0f || tooth)
                        c = shaded(0.55f + 0.45f * (1.0f - w / 10.0f));
                }
                // The cog round the hub, its teeth turned with the frame.
                const float angle = std::atan2(v, u) - frame * (kPi / 2.0f + 0.3f);
                const float phase = angle * 10.0f / (2.0f * kPi);
                const bool cogTooth = phase - std::floor(phase) < 0.5f;
                if (d < 15.0f || (d < 19.5f && cogTooth))
                    c = shaded(0.5f + 0.5f * std::clamp(1.0f - std::hypot(u + 6.0f, v + 6.0f) / 26.0f, 0.0f, 1.0f));
                if (d < 12.5f)
                    c = argb(255, 40, 30, 22); // the hub's socket, under the lamp
                if (iron)
                    for (const auto& [rx, ry] : {std::pair{10.0f, 10.0f}, std::pair{54.0f, 54.0f},
                                                 std::pair{54.0f, 10.0f}, std::pair{10.0f, 54.0f}})
                        if (std::hypot(x + 0.5f - rx, y + 0.5f - ry) < 3.0f)
                            c = argb(255, 170, 172, 180); // rivets: this one doesn't turn
                image.at(frame * 64 + x, y) = c;
            }
    }
    return image;
}

// A gear's lamp, two frames of 24 x 24: dark glass in a brass rim, then the
// same lamp glowing.
Image makeGearLamp()
{
    Image image(48, 24);
    for (int frame = 0; frame < 2; ++frame)
        paintRadial(image, frame * 24, 0, 24, [frame](int x, int y, float d) {
            std::uint32_t c = 0;
            if (d < 11.5f)
                c = argb(255, 150, 112, 40); // the rim
            if (d < 9.5f) {
                const float shine = std::clamp(1.0f - std::hypot(x - 9.0f, y - 8.0f) / 6.0f, 0.0f, 1.0f);
                c = frame == 0 ? argb(255, mix(48, 120, shine), mix(44, 116, shine), mix(40, 110, shine))
                               : argb(255, 255, mix(196, 250, 1.0f - d / 9.5f), mix(60, 210, 1.0f - d / 9.5f));
            }
            return c;
        });
    return image;
}

} // namespace

bool writeTurningBoardArt(const fs::path& root, std::string* textures, std::string* sprites)
{
    // The node-rotation boards' pieces.
    if (!writePng(root / "data/textures/node_piece.png", makeNodePiece()))
        return false;
    *textures += textureRecord("TEX_node_piece", "IMG_node_piece", 1, 2, 64, 64, 128, 64);
    *sprites += "    <sprite><id>SPR_node_piece</id><texture>TEX_node_piece</texture></sprite>\n";
    // The rotating rings: three rings that nest, and the mark of "up".
    if (!writePng(root / "data/textures/rings_outer.png", makeRing(320, 158.0f, 114.0f, 200, 140, 70)) ||
        !writePng(root / "data/textures/rings_middle.png", makeRing(224, 110.0f, 68.0f, 70, 160, 150)) ||
        !writePng(root / "data/textures/rings_inner.png", makeRing(144, 64.0f, 24.0f, 150, 100, 200)) ||
        !writePng(root / "data/textures/rings_pointer.png", makeRingsPointer()))
        return false;
    *textures += textureRecord("TEX_rings_outer", "IMG_rings_outer", 1, 2, 320, 320, 640, 320);
    *textures += textureRecord("TEX_rings_middle", "IMG_rings_middle", 1, 2, 224, 224, 448, 224);
    *textures += textureRecord("TEX_rings_inner", "IMG_rings_inner", 1, 2, 144, 144, 288, 144);
    *textures += textureRecord("TEX_rings_pointer", "IMG_rings_pointer", 1, 1, 32, 32, 32, 32);
    for (const char* name : {"rings_outer", "rings_middle", "rings_inner", "rings_pointer"})
        *sprites += std::string("    <sprite><id>SPR_") + name + "</id><texture>TEX_" + name + "</texture></sprite>\n";
    // The gear-pattern board: brass gears of a corner, a line, a tee and a
    // cross, an iron corner and line that don't turn, an empty
    // socket and the lamp. Texture ids end in "ImageMap", as colour mode
    // wants of its gears.
    struct Gear {
        const char* name;
        int teeth;
        bool iron;
    };
    const Gear gears[] = {{"gear_corner", 0x05, false},      {"gear_line", 0x11, false},
                          {"gear_tee", 0x15, false},         {"gear_cross", 0x55, false},
                          {"gear_fixed_corner", 0x05, true}, {"gear_fixed_line", 0x11, true},
                          {"gear_socket", 0x00, false}};
    for (const Gear& gear : gears) {
        if (!writePng(root / ("data/textures/" + std::string(gear.name) + ".png"),
                      makeGearTile(gear.teeth, gear.iron)))
            return false;
        const std::string texture = std::string("TEX_") + gear.name + "ImageMap";
        const std::string image = std::string("IMG_") + gear.name;
        *textures += textureRecord(texture.c_str(), image.c_str(), 1, 4, 64, 64, 256, 64);
        *sprites += "    <sprite><id>SPR_" + std::string(gear.name) + "</id><texture>" + texture +
                    "</texture></sprite>\n";
    }
    if (!writePng(root / "data/textures/gear_lamp.png", makeGearLamp()))
        return false;
    *textures += textureRecord("TEX_gear_lamp", "IMG_gear_lamp", 1, 2, 24, 24, 48, 24);
    *sprites += "    <sprite><id>SPR_gear_lamp</id><texture>TEX_gear_lamp</texture></sprite>\n";
    return true;
}

} // namespace assets
