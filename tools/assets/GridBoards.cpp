// The boards of tiles on a grid: the lights-out tiles, the tile-swap
// pictures, the magnet maze's pieces and the pipes board.

#include "Assets.h"

namespace assets {

namespace {

// A lights-out tile, two cells of 48 x 48: a bevelled lamp of the colour,
// then the same lamp under the pointer with a pale rim.
Image makeLightTile(int r, int g, int b)
{
    Image image(96, 48);
    for (int cell = 0; cell < 2; ++cell)
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                const int inset = std::min({x, y, 47 - x, 47 - y});
                const float d = std::hypot(x + 0.5f - 24.0f, y + 0.5f - 24.0f);
                const float glow = std::clamp(1.0f - d / 22.0f, 0.0f, 1.0f);
                auto tone = [glow](int full) {
                    return mix(static_cast<std::uint8_t>(full / 3), static_cast<std::uint8_t>(full), glow);
                };
                std::uint32_t c = argb(255, tone(r), tone(g), tone(b));
                // The rim: the highlight's is light within a dark outer
                // pixel, so that where a drawn tile's edge samples its
                // neighbouring cell both are dark, and no light seam shows.
                if (inset < 3)
                    c = cell == 1 && inset > 0 ? argb(255, 255, 244, 200) : argb(255, 40, 30, 24);
                image.at(cell * 48 + x, y) = c;
            }
    return image;
}

// A tile-swap picture: a dusk scene (sky, moon, clouds, hills, a tower
// with a lit window, a road winding down from it, pines and a cottage) over
// a grid of `columns` x `lines` cells of `cell` pixels, laid out as the
// texture's cell grid so frame k is the picture's k-th piece. Each piece has
// a thin dark rim. The light runs warm to cold from left to right and dark
// to pale from top to the horizon, and the hills never repeat, so no piece
// looks like another and a piece out of its place breaks the picture at its
// edges, wherever it lands.
Image makeTilePicture(int columns, int lines, int cell)
{
    const int w = columns * cell;
    const int h = lines * cell;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    Image image(w, h);
    auto clampByte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f)); };
    auto hillAt = [&](float x) {
        const float u = x / fw;
        return fh * (0.66f + 0.06f * std::sin(6.2832f * 1.3f * u + 0.5f) + 0.05f * std::sin(6.2832f * 2.9f * u + 1.7f));
    };
    const float moonX = fw * 0.80f, moonY = fh * 0.22f, moonR = fh * 0.12f;
    const float towerLeft = fw * 0.14f, towerRight = fw * 0.25f, towerTop = fh * 0.30f;
    const float towerFoot = hillAt((towerLeft + towerRight) / 2.0f);
    const float cottageX = fw * 0.86f, cottageY = hillAt(fw * 0.86f);
    const float pines[] = {0.43f, 0.52f, 0.63f};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            const float u = fx / fw, v = fy / fh;
            const float hill = hillAt(fx);
            // The sky: warm dusk on the left, cold night on the right.
            float r = 170.0f - 140.0f * u + 60.0f * v, g = 30.0f + 120.0f * v - 10.0f * u, b = 80.0f + 130.0f * u - 30.0f * v;
            const float cloud = std::hypot((fx - fw * 0.47f) / (fw * 0.16f), (fy - fh * 0.15f) / (fh * 0.05f));
            if (cloud < 1.0f) { // a long pale cloud
                const float k = 0.7f * (1.0f - cloud * cloud);
                r += (210.0f - r) * k;
                g += (200.0f - g) * k;
                b += (220.0f - b) * k;
            }
            const std::uint32_t hash = (static_cast<std::uint32_t>(x) * 73856093u) ^ (static_cast<std::uint32_t>(y) * 19349663u);
            bool star = hash % 211u == 0 && u > 0.35f && cloud >= 1.0f;
            if (fy > hill) {
                // The hills: sunlit green on the left, dark blue-green on the right.
                const float t = (fy - hill) / std::max(1.0f, fh - hill);
                r = 120.0f - 110.0f * u - 20.0f * t;
                g = 170.0f - 100.0f * u - 50.0f * t;
                b = 30.0f + 100.0f * u;
                star = false;
                // The road, from the tower's foot down to the right-hand corner.
                const float s = (fy - towerFoot) / std::max(1.0f, fh - towerFoot);
                if (s > 0.0f) {
                    const float centre = (towerLeft + towerRight) / 2.0f + fw * 0.55f * std::pow(s, 1.6f);
                    if (std::fabs(fx - centre) < 2.0f + fw * 0.06f * s) {
                        r = 210.0f - 50.0f * u;
                        g = 170.0f - 40.0f * u;
                        b = 110.0f;
                    }
                }
            }
            for (float pine : pines) { // pines on the ridge
                const float px = fw * pine, base = hillAt(px) + 3.0f, height = fh * 0.16f;
                const float up = (base - fy) / height;
                if (up >= 0.0f && up <= 1.0f && std::fabs(fx - px) < (1.0f - up) * fw * 0.025f + 1.0f) {
                    r = 20.0f;
                    g = 60.0f + 20.0f * up;
                    b = 40.0f;
                    star = false;
                }
            }
            // The cottage on the right with its lit window.
            if (fx > cottageX - fw * 0.05f && fx < cottageX + fw * 0.05f && fy > cottageY - fh * 0.08f && fy < cottageY + 4.0f) {
                r = 150.0f;
                g = 110.0f;
                b = 90.0f;
                if (std::fabs(fx - cottageX) < fw * 0.015f && std::fabs(fy - (cottageY - fh * 0.045f)) < fh * 0.015f) {
                    r = 255.0f;
                    g = 220.0f;
                    b = 90.0f;
                }
                star = false;
            }
            const float roof = cottageY - fh * 0.08f - (fw * 0.06f - std::fabs(fx - cottageX)) * 0.6f;
            if (std::fabs(fx - cottageX) < fw * 0.06f && fy >= roof && fy <= cottageY - fh * 0.08f) {
                r = 120.0f;
                g = 40.0f;
                b = 40.0f;
                star = false;
            }
            const float dx = fx - moonX, dy = fy - moonY;
            if (dx * dx + dy * dy < moonR * moonR) {
                r = 250.0f;
                g = 236.0f;
                b = 170.0f;
                star = false;
            }
            // The tower, its cap and a lit window.
            if (fx >= towerLeft && fx < towerRight && fy > towerTop && fy <= towerFoot + 4.0f) {
                r = 80.0f;
                g = 66.0f;
                b = 84.0f;
                if (std::fabs(fx - (towerLeft + towerRight) / 2.0f) < fw * 0.015f && std::fabs(fy - fh * 0.42f) < fh * 0.03f) {
                    r = 255.0f;
                    g = 210.0f;
                    b = 80.0f;
                }
                star = false;
            }
            if (fx >= towerLeft - fw * 0.025f && fx < towerRight + fw * 0.025f && fy > fh * 0.24f && fy <= towerTop + 1.0f) {
                r = 140.0f;
                g = 50.0f;
                b = 50.0f;
                star = false;
            }
            std::uint32_t c = star ? argb(255, 255, 255, 255) : argb(255, clampByte(r), clampByte(g), clampByte(b));
            const int cx = x % cell, cy = y % cell;
            if (cx < 2 || cy < 2 || cx >= cell - 2 || cy >= cell - 2)
                c = argb(255, 16, 12, 20);
            image.at(x, y) = c;
        }
    return image;
}

// The magnet maze's pieces, 64 x 64 each: a shaded ball of the colour, a
// dark hole ringed in the colour of the balls it takes, a stone wall block.
enum class MagnetPiece { Ball, Hole, Wall };
Image makeMagnetPiece(MagnetPiece piece, int r, int g, int b)
{
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float d = std::hypot(x + 0.5f - 32.0f, y + 0.5f - 32.0f);
            std::uint32_t c = 0;
            if (piece == MagnetPiece::Wall) {
                const int inset = std::min({x, y, 63 - x, 63 - y});
                const bool joint = (y % 32) < 2 || ((x + (y / 32) * 16) % 32) < 2;
                c = inset < 3 ? argb(255, 50, 44, 40) : joint ? argb(255, 88, 80, 72) : argb(255, 140, 128, 112);
            } else if (piece == MagnetPiece::Ball && d < 26.0f) {
                const float light = std::clamp(1.0f - std::hypot(x - 24.0f, y - 22.0f) / 30.0f, 0.0f, 1.0f);
                c = argb(255, mix(static_cast<std::uint8_t>(r / 3), 255, light * light),
                         mix(static_cast<std::uint8_t>(g / 3), static_cast<std::uint8_t>(std::max(g, 200)), light * light),
                         mix(static_cast<std::uint8_t>(b / 3), static_cast<std::uint8_t>(std::max(b, 200)), light * light));
                if (d < 24.0f)
                    c = argb(255, mix(static_cast<std::uint8_t>(r / 3), static_cast<std::uint8_t>(r), light + 0.3f),
                             mix(static_cast<std::uint8_t>(g / 3), static_cast<std::uint8_t>(g), light + 0.3f),
                             mix(static_cast<std::uint8_t>(b / 3), static_cast<std::uint8_t>(b), light + 0.3f));
            } else if (piece == MagnetPiece::Hole && d < 29.0f) {
                c = d > 23.0f ? argb(255, static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                     static_cast<std::uint8_t>(b))
                              : argb(255, 16, 12, 10);
            }
            image.at(x, y) = c;
        }
    return image;
}

// A pipes-board tile, three cells of 64 x 64 (at rest, under the pointer,
// picked): a slate floor slab with a copper pipe running from its middle to
// every side its name opens (N, S, E, W), a brass collar where the pipes
// meet and a flange at each side's mouth. The pointer's cell has a pale rim,
// the picked one a gold rim on a lighter slab.
Image makePipeTile(const std::string& name)
{
    constexpr int kSide = 64;
    constexpr float kHalf = 9.5f; // the pipe's half width
    const bool north = name.find('N') != std::string::npos;
    const bool south = name.find('S') != std::string::npos;
    const bool east = name.find('E') != std::string::npos;
    const bool west = name.find('W') != std::string::npos;
    const int openings = (north ? 1 : 0) + (south ? 1 : 0) + (east ? 1 : 0) + (west ? 1 : 0);
    Image image(kSide * 3, kSide);
    for (int cell = 0; cell < 3; ++cell)
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const int inset = std::min({x, y, kSide - 1 - x, kSide - 1 - y});
                const float grain = static_cast<float>((x * 7 + y * 13) % 11) / 11.0f;
                const float lift = cell == 2 ? 30.0f : cell == 1 ? 12.0f : 0.0f;
                auto slab = [&](float c) {
                    return static_cast<std::uint8_t>(std::clamp(c + lift + grain * 10.0f, 0.0f, 255.0f));
                };
                std::uint32_t c = argb(255, slab(62), slab(70), slab(76));
                // A chiselled groove a little inside the slab's edge.
                if (inset == 5)
                    c = argb(255, slab(44), slab(50), slab(56));
                const float cx = x + 0.5f - 32.0f;
                const float cy = y + 0.5f - 32.0f;
                // Distance across the pipe (t) where a run covers the point.
                float across = 2.0f;
                if (north && cy <= 0.0f && std::fabs(cx) <= kHalf)
                    across = std::min(across, std::fabs(cx) / kHalf);
                if (south && cy >= 0.0f && std::fabs(cx) <= kHalf)
                    across = std::min(across, std::fabs(cx) / kHalf);
                if (east && cx >= 0.0f && std::fabs(cy) <= kHalf)
                    across = std::min(across, std::fabs(cy) / kHalf);
                if (west && cx <= 0.0f && std::fabs(cy) <= kHalf)
                    across = std::min(across, std::fabs(cy) / kHalf);
                const float hub = std::hypot(cx, cy);
                const bool collar = openings > 0 && hub <= kHalf + 4.0f;
                // A flange at each open side's mouth, a little wider than the pipe.
                const bool flangeN = north && y < 6 && std::fabs(cx) <= kHalf + 3.0f;
                const bool flangeS = south && y >= kSide - 6 && std::fabs(cx) <= kHalf + 3.0f;
                const bool flangeE = east && x >= kSide - 6 && std::fabs(cy) <= kHalf + 3.0f;
                const bool flangeW = west && x < 6 && std::fabs(cy) <= kHalf + 3.0f;
                if (collar || flangeN || flangeS || flangeE || flangeW) {
                    const float light = collar ? std::clamp(1.0f - std::hypot(cx + 4.0f, cy + 4.0f) / 16.0f, 0.0f, 1.0f)
                                               : 0.5f;
                    c = argb(255, mix(120, 236, light), mix(92, 196, light), mix(36, 110, light));
                    if ((collar && hub > kHalf + 2.5f) || (!collar && inset == 0))
                        c = argb(255, 70, 52, 24);
                } else if (across <= 1.0f) {
                    // Lit from the upper left: bright a third of the way across.
                    const float shade = std::clamp(1.0f - std::fabs(across - 0.35f) * 1.3f, 0.0f, 1.0f);
                    c = argb(255, mix(104, 240, shade), mix(52, 150, shade), mix(26, 90, shade));
                    if (across > 0.85f)
                        c = argb(255, 66, 34, 18);
                }
                // The rim: dark at rest, pale under the pointer, gold when picked.
                if (cell == 0 && inset < 2)
                    c = argb(255, 28, 30, 34);
                else if (cell == 1 && inset < 3)
                    c = argb(255, 236, 232, 206);
                else if (cell == 2 && inset < 4)
                    c = argb(255, 246, 196, 58);
                image.at(cell * kSide + x, y) = c;
            }
    return image;
}

// Where a pipes board's water comes from and where it must go, 64 x 64: a
// tap (a blue cistern with a brass wheel) whose copper stub leaves by the
// left side, and a drain (an iron grate in a stone ring) whose stub leaves
// by the right side, so each meets the board's edge.
Image makePipeEnd(bool tap)
{
    constexpr int kSide = 64;
    constexpr float kHalf = 9.5f;
    Image image(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const float cx = x + 0.5f - 32.0f;
            const float cy = y + 0.5f - 32.0f;
            const float d = std::hypot(cx, cy);
            std::uint32_t c = 0;
            const bool stub = std::fabs(cy) <= kHalf && (tap ? cx <= 0.0f : cx >= 0.0f);
            if (stub) {
                const float across = std::fabs(cy) / kHalf;
                const float shade = std::clamp(1.0f - std::fabs(across - 0.35f) * 1.3f, 0.0f, 1.0f);
                c = across > 0.85f ? argb(255, 66, 34, 18)
                                   : argb(255, mix(104, 240, shade), mix(52, 150, shade), mix(26, 90, shade));
            }
            if (tap && d < 24.0f) {
                const float light = std::clamp(1.0f - std::hypot(cx + 8.0f, cy + 8.0f) / 30.0f, 0.0f, 1.0f);
                c = d > 21.5f ? argb(255, 30, 50, 90)
                              : argb(255, mix(30, 140, light), mix(90, 200, light), mix(170, 255, light));
                // The brass wheel: a ring and a cross.
                const bool ring = d > 10.0f && d < 13.0f;
                const bool spoke = d < 12.0f && (std::fabs(cx) < 1.6f || std::fabs(cy) < 1.6f);
                if (ring || spoke || d < 3.0f)
                    c = argb(255, 222, 182, 90);
            }
            if (!tap && d < 22.0f) {
                c = d > 18.5f ? argb(255, 120, 112, 100) : argb(255, 14, 12, 12);
                const bool bar = d < 18.5f && static_cast<int>(std::floor(cx + 64.0f)) % 7 < 3;
                if (bar)
                    c = argb(255, 84, 86, 92);
            }
            image.at(x, y) = c;
        }
    return image;
}

// The water that leaks out of the pipes: one row of two cells of 64 x 64
// per way the water flows (right, down, left, up), animated by the cells: a
// jet bursts from the side the water comes from and sprays into drops that
// flicker between the two cells.
Image makePipeWater()
{
    constexpr int kSide = 64;
    Image image(kSide * 2, kSide * 4);
    for (int way = 0; way < 4; ++way)
        for (int cell = 0; cell < 2; ++cell)
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x) {
                    // u runs with the flow from the entry side, v across it.
                    float u = 0.0f;
                    float v = 0.0f;
                    switch (way) {
                    case 0: u = x + 0.5f; v = y + 0.5f - 32.0f; break;           // right
                    case 1: u = y + 0.5f; v = x + 0.5f - 32.0f; break;           // down
                    case 2: u = kSide - x - 0.5f; v = y + 0.5f - 32.0f; break;   // left
                    default: u = kSide - y - 0.5f; v = x + 0.5f - 32.0f; break;  // up
                    }
                    std::uint32_t c = 0;
                    // The stream: narrow where it bursts out, soft at its
                    // edges, with a bright streak and a ripple that moves
                    // from cell to cell.
                    const float width = 6.0f + u * 0.3f;
                    if (u < 30.0f && std::fabs(v) < width) {
                        const float edge = std::fabs(v) / width;
                        const float ripple = 0.88f + 0.12f * std::sin((u - cell * 5.0f) * 0.7f);
                        const float core = (1.0f - edge) * ripple;
                        const bool streak = std::fabs(v + width * 0.4f) < 1.4f && u > 2.0f;
                        c = streak ? argb(240, 235, 248, 255)
                                   : argb(static_cast<std::uint8_t>(std::clamp(255.0f * (1.4f - edge), 0.0f, 235.0f)),
                                          mix(30, 170, core), mix(100, 220, core), mix(200, 255, core));
                    }
                    // Drops spraying on from the stream's end, fanning out; the
                    // two cells put them apart.
                    for (std::uint32_t d = 0; d < 18; ++d) {
                        const std::uint32_t h = (d + 1) * 2654435761u ^ (static_cast<std::uint32_t>(cell) + 7u) * 40503u;
                        const float du = 26.0f + static_cast<float>(h % 34u);
                        const float across = static_cast<float>((h >> 8) % 1000u) / 500.0f - 1.0f;
                        const float dv = across * (8.0f + (du - 26.0f) * 0.55f);
                        const float r = 4.2f - (du - 26.0f) / 14.0f;
                        const float dist = std::hypot(u - du, v - dv);
                        if (dist < r)
                            c = std::hypot(u - du + r * 0.3f, v - dv + r * 0.3f) < r * 0.45f ? argb(250, 230, 245, 255)
                                                                                           : argb(235, 70, 150, 240);
                    }
                    image.at(cell * kSide + x, way * kSide + y) = c;
                }
    return image;
}

} // namespace

bool writeGridBoardArt(const fs::path& root, std::string* textures, std::string* sprites)
{
    // The lights-out boards' tiles: lit (green) and unlit (red) looks.
    if (!writePng(root / "data/textures/lights_out_green.png", makeLightTile(90, 230, 110)) ||
        !writePng(root / "data/textures/lights_out_red.png", makeLightTile(220, 70, 60)))
        return false;
    *textures += textureRecord("_17_MG_highlight_greenImageMap", "IMG_lights_out_green", 1, 2, 48, 48, 96, 48);
    *textures += textureRecord("_17_MG_highlight_redImageMap", "IMG_lights_out_red", 1, 2, 48, 48, 96, 48);
    *sprites += "    <sprite><id>SPR_lights_out_tile</id><texture>_17_MG_highlight_redImageMap</texture></sprite>\n";
    // The tile-swap pictures: the tower's of 3 x 2 pieces, the gallery's of 3 x 3.
    if (!writePng(root / "data/textures/tile_picture_tower.png", makeTilePicture(3, 2, 80)) ||
        !writePng(root / "data/textures/tile_picture_gallery.png", makeTilePicture(3, 3, 64)))
        return false;
    *textures += textureRecord("TEX_tile_picture_tower", "IMG_tile_picture_tower", 2, 3, 80, 80, 240, 160);
    *textures += textureRecord("TEX_tile_picture_gallery", "IMG_tile_picture_gallery", 3, 3, 64, 64, 192, 192);
    *sprites += "    <sprite><id>SPR_tile_picture_tower</id><texture>TEX_tile_picture_tower</texture></sprite>\n"
                "    <sprite><id>SPR_tile_picture_gallery</id><texture>TEX_tile_picture_gallery</texture></sprite>\n";
    // The magnet maze: red and blue balls and holes, and its walls.
    if (!writePng(root / "data/textures/magnet_ball_red.png", makeMagnetPiece(MagnetPiece::Ball, 230, 60, 50)) ||
        !writePng(root / "data/textures/magnet_ball_blue.png", makeMagnetPiece(MagnetPiece::Ball, 60, 110, 235)) ||
        !writePng(root / "data/textures/magnet_hole_red.png", makeMagnetPiece(MagnetPiece::Hole, 230, 60, 50)) ||
        !writePng(root / "data/textures/magnet_hole_blue.png", makeMagnetPiece(MagnetPiece::Hole, 60, 110, 235)) ||
        !writePng(root / "data/textures/magnet_wall.png", makeMagnetPiece(MagnetPiece::Wall, 0, 0, 0)))
        return false;
    for (const char* name : {"magnet_ball_red", "magnet_ball_blue", "magnet_hole_red", "magnet_hole_blue",
                             "magnet_wall"}) {
        const std::string texture = std::string("TEX_") + name;
        const std::string image = std::string("IMG_") + name;
        *textures += textureRecord(texture.c_str(), image.c_str(), 1, 1, 64, 64, 64, 64);
        *sprites += "    <sprite><id>SPR_" + std::string(name) + "</id><texture>" + texture + "</texture></sprite>\n";
    }
    // The pipes board: a tile per pipe shape, and the water of its leaks by
    // the names its notify effect asks for.
    for (const char* shape : {"EW", "NS", "ES", "NW", "NE", "SW", "X"}) {
        const std::string file = std::string("data/textures/pipe_") + shape + ".png";
        if (!writePng(root / file, makePipeTile(shape)))
            return false;
        const std::string texture = std::string("TEX_pipe_") + shape;
        *textures += textureRecord(texture.c_str(), (std::string("IMG_pipe_") + shape).c_str(), 1, 3, 64, 64, 192, 64);
        *sprites += "    <sprite><id>SPR_pipe_" + std::string(shape) + "</id><texture>" + texture + "</texture></sprite>\n";
    }
    if (!writePng(root / "data/textures/pipe_water.png", makePipeWater()) ||
        !writePng(root / "data/textures/pipe_tap.png", makePipeEnd(true)) ||
        !writePng(root / "data/textures/pipe_drain.png", makePipeEnd(false)))
        return false;
    for (const char* end : {"tap", "drain"}) {
        const std::string texture = std::string("TEX_pipe_") + end;
        *textures += textureRecord(texture.c_str(), (std::string("IMG_pipe_") + end).c_str(), 1, 1, 64, 64, 64, 64);
        *sprites += "    <sprite><id>SPR_pipe_" + std::string(end) + "</id><texture>" + texture + "</texture></sprite>\n";
    }
    *textures += textureRecord("TEX_pipe_water", "IMG_pipe_water", 4, 2, 64, 64, 128, 256);
    {
        const char* const water[] = {"_98_MG_waterRightImageMap__1", "_98_MG_waterDownImageMap__1",
                                     "_98_MG_waterLeftImageMap__1", "_98_MG_waterUpImageMap__1"};
        for (int way = 0; way < 4; ++way)
            *sprites += std::string("    <sprite><id>") + water[way] +
                        "</id><texture>TEX_pipe_water</texture><animation><id>waterTubeAnimation</id><fps>8</fps>"
                        "<loop>1</loop><cells>" + std::to_string(2 * way) + " " + std::to_string(2 * way + 1) +
                        "</cells></animation></sprite>\n";
    }
    return true;
}

} // namespace assets
