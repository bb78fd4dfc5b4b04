// The boiler room: its backdrop, the steam-pipe grid and pieces, the steam
// and the courtyard's door to the room.

#include "Assets.h"

#include <cctype>
#include <tuple>

namespace assets {

namespace {

// A copper tube seen from the side at `t` across its width (-1 .. 1): dark
// at the rims, lit a little above the middle.
std::uint32_t copper(float t, bool flange)
{
    const float light = std::clamp(1.0f - (t + 0.35f) * (t + 0.35f), 0.0f, 1.0f);
    const float shade = 0.25f + 0.75f * light;
    const float r = flange ? 150.0f : 196.0f;
    const float g = flange ? 96.0f : 118.0f;
    const float b = flange ? 60.0f : 62.0f;
    const float spec = std::clamp((light - 0.85f) * 4.0f, 0.0f, 1.0f);
    return argb(255, mix(static_cast<std::uint8_t>(r * shade), 255, spec * 0.6f),
                mix(static_cast<std::uint8_t>(g * shade), 230, spec * 0.6f),
                mix(static_cast<std::uint8_t>(b * shade), 190, spec * 0.6f));
}

// One piece of pipe on cells of 64 pixels: a straight run between the left
// and right edges, or an elbow between two neighbouring edges, with a flange
// at each mouth a little short of the edge: the piece is its own inventory
// icon, drawn whole, and on the board two neighbours' flanges meet at the
// cells' seam. Edges: 'W', 'E', 'N', 'S'. The long piece is two cells of
// straight pipe with a valve wheel at its joint.
// `cell` is the picture's cell size in pixels: the long piece is drawn on
// cells of 32, so its icon fits an inventory slot of 64 (the board scales
// every piece to the cells it covers).
enum class PipeShape { Horizontal, Elbow, Long };
Image makePipe(PipeShape shape, char from = 'W', char to = 'N', int cell = 64)
{
    constexpr float kMargin = 3.0f;      // between a mouth and its edge
    constexpr float kHalf = 12.0f;       // the tube's half width
    constexpr float kFlangeHalf = 16.0f; // the flange's
    constexpr float kFlange = 7.0f;      // its length along the tube
    const float scale = static_cast<float>(cell) / 64.0f;
    const int w = shape == PipeShape::Long ? 2 * cell : cell;
    Image image(w, cell);
    // The elbow turns about the corner its two edges share.
    const float cornerX = (from == 'E' || to == 'E') ? 64.0f : 0.0f;
    const float cornerY = (from == 'S' || to == 'S') ? 64.0f : 0.0f;
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < w; ++x) {
            // Drawn in the coordinates of a 64-pixel cell.
            const float px = (x + 0.5f) / scale;
            const float py = (y + 0.5f) / scale;
            float across = 0.0f; // from the tube's axis
            float along = 0.0f;  // distance to the nearer end
            if (shape == PipeShape::Horizontal || shape == PipeShape::Long) {
                across = py - 32.0f;
                along = std::min(px, static_cast<float>(w) / scale - px);
            } else {
                const float dx = px - cornerX;
                const float dy = py - cornerY;
                across = std::hypot(dx, dy) - 32.0f;
                // Along the arc, measured from each edge it meets.
                along = std::min(std::fabs(dx), std::fabs(dy));
            }
            along -= kMargin;
            if (along < 0.0f)
                continue;
            const bool flange = along < kFlange;
            const float half = flange ? kFlangeHalf : kHalf;
            if (std::fabs(across) >= half)
                continue;
            std::uint32_t c = copper(across / half, flange);
            // A dark seam where a flange meets the tube.
            if (std::fabs(along - kFlange) < 1.0f)
                c = argb(255, 70, 40, 24);
            image.at(x, y) = c;
        }
    if (shape == PipeShape::Long) {
        // The valve wheel over the joint: a dark iron ring with four spokes.
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < w; ++x) {
                const float dx = (x + 0.5f) / scale - 64.0f;
                const float dy = (y + 0.5f) / scale - 32.0f;
                const float d = std::hypot(dx, dy);
                const bool ring = d > 14.0f && d < 19.0f;
                const bool spoke = d < 15.0f && (std::fabs(dx) < 2.0f || std::fabs(dy) < 2.0f);
                const bool hub = d < 4.5f;
                if (ring || spoke || hub)
                    image.at(x, y) = hub ? argb(255, 200, 60, 40) : argb(255, 60, 60, 68);
            }
    }
    return image;
}

// The grid the pipes are laid on: a riveted iron plate of `columns` x
// `rows` cells of 64 pixels with lighter seams; blocked cells carry a bolted
// cover with a cross.
Image makeSteamGrid(int columns, int rows, const std::vector<int>& blocked)
{
    const int w = columns * 64;
    const int h = rows * 64;
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int cx = x % 64;
            const int cy = y % 64;
            const int cell = (y / 64) * columns + x / 64;
            const bool isBlocked = std::find(blocked.begin(), blocked.end(), cell) != blocked.end();
            const std::uint32_t hash = (static_cast<std::uint32_t>(x) * 73856093u) ^ (static_cast<std::uint32_t>(y) * 19349663u);
            const std::uint8_t grain = static_cast<std::uint8_t>(hash % 9u);
            std::uint32_t c = argb(255, static_cast<std::uint8_t>(52 + grain), static_cast<std::uint8_t>(56 + grain),
                                   static_cast<std::uint8_t>(62 + grain));
            if (cx < 2 || cy < 2 || cx >= 62 || cy >= 62)
                c = argb(255, 120, 124, 132);
            const float rx = static_cast<float>(std::min(cx, 63 - cx));
            const float ry = static_cast<float>(std::min(cy, 63 - cy));
            if (std::hypot(rx - 6.0f, ry - 6.0f) < 2.5f)
                c = argb(255, 150, 150, 158);
            if (isBlocked && cx >= 6 && cy >= 6 && cx < 58 && cy < 58) {
                const bool cross = std::abs(cx - cy) < 4 || std::abs(cx + cy - 63) < 4;
                const bool rim = cx < 9 || cy < 9 || cx >= 55 || cy >= 55;
                c = cross ? argb(255, 150, 40, 30) : rim ? argb(255, 70, 64, 58) : argb(255, 104, 96, 86);
            }
            image.at(x, y) = c;
        }
    // A frame of dark iron around the whole plate.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < 4 || y < 4 || x >= w - 4 || y >= h - 4)
                image.at(x, y) = argb(255, 30, 30, 34);
    return image;
}

// The boiler room: brick walls over a stone floor, the boiler on the left
// with its glowing firebox and gauge, its pipe running to the grid's inlet
// at (grid left, inlet y), and from the grid's outlet (grid right, outlet y)
// a pipe to the whistle on the right.
Image makeBoilerRoom(int gridLeft, int gridRight, int inletY, int outletY)
{
    Image image(1024, 768);
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            std::uint32_t c;
            if (y >= 560) {
                const bool joint = (y - 560) % 52 < 2 || (x + ((y - 560) / 52) * 40) % 96 < 2;
                c = joint ? argb(255, 40, 36, 34) : argb(255, 86, 80, 74);
            } else {
                const int row = y / 24;
                const bool mortar = y % 24 < 3 || (x + (row % 2) * 28) % 56 < 3;
                const std::uint32_t hash = (static_cast<std::uint32_t>(x / 56 + row * 31) * 2654435761u) >> 28;
                const float dark = static_cast<float>(y) / 560.0f * 0.25f;
                c = mortar ? argb(255, 58, 50, 46)
                           : argb(255, mix(static_cast<std::uint8_t>(120 + hash * 3), 0, dark),
                                  mix(static_cast<std::uint8_t>(58 + hash), 0, dark), mix(44, 0, dark));
            }
            image.at(x, y) = c;
        }
    auto pipe = [&image](int x0, int x1, int y0, int y1, bool vertical) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const float t = vertical ? (x + 0.5f - (x0 + x1) / 2.0f) / ((x1 - x0) / 2.0f)
                                         : (y + 0.5f - (y0 + y1) / 2.0f) / ((y1 - y0) / 2.0f);
                image.at(x, y) = copper(t, false);
            }
    };
    // The boiler: a riveted drum standing on the floor.
    for (int y = 180; y < 600; ++y)
        for (int x = 40; x < 280; ++x) {
            const float t = (x + 0.5f - 160.0f) / 120.0f;
            const float light = std::clamp(1.0f - (t + 0.3f) * (t + 0.3f), 0.0f, 1.0f);
            std::uint32_t c = argb(255, static_cast<std::uint8_t>(40 + 70 * light), static_cast<std::uint8_t>(44 + 70 * light),
                                   static_cast<std::uint8_t>(50 + 76 * light));
            if ((y - 180) % 70 < 3 || (((y - 180) % 70 == 8) && x % 16 < 4))
                c = argb(255, 24, 24, 28);
            // The firebox, glowing.
            if (y > 470 && y < 560 && x > 100 && x < 220) {
                const float glow = 1.0f - std::hypot(x - 160.0f, y - 540.0f) / 90.0f;
                c = argb(255, static_cast<std::uint8_t>(120 + 135 * std::clamp(glow, 0.0f, 1.0f)),
                         static_cast<std::uint8_t>(40 + 120 * std::clamp(glow, 0.0f, 1.0f)), 20);
            }
            image.at(x, y) = c;
        }
    // The gauge on the boiler.
    for (int y = 230; y < 290; ++y)
        for (int x = 130; x < 190; ++x) {
            const float d = std::hypot(x + 0.5f - 160.0f, y + 0.5f - 260.0f);
            if (d < 28.0f)
                image.at(x, y) = d > 24.0f ? argb(255, 180, 140, 60) : argb(255, 236, 230, 210);
            const float nx = x + 0.5f - 160.0f;
            const float ny = y + 0.5f - 260.0f;
            if (d < 20.0f && std::fabs(nx + ny) < 1.6f && nx < 0.0f)
                image.at(x, y) = argb(255, 160, 20, 20);
        }
    // Boiler to inlet, outlet to the whistle's riser, and the riser itself.
    pipe(280, gridLeft, inletY - 12, inletY + 12, false);
    pipe(gridRight, 832, outletY - 12, outletY + 12, false);
    pipe(808, 832, 200, outletY + 12, true);
    // The whistle: a brass bell on top of the riser.
    for (int y = 160; y < 200; ++y)
        for (int x = 796; x < 844; ++x) {
            const float t = (x + 0.5f - 820.0f) / 24.0f;
            if (std::fabs(t) < 1.0f)
                image.at(x, y) = argb(255, static_cast<std::uint8_t>(200 - 80 * t * t), static_cast<std::uint8_t>(170 - 70 * t * t), 60);
        }
    return image;
}

// The steam over the whistle: soft white puffs fading out at their rims.
Image makeSteamCloud()
{
    Image image(128, 128);
    const float puffs[][3] = {{64, 84, 30}, {44, 60, 24}, {84, 56, 26}, {64, 36, 22}, {36, 32, 14}, {96, 28, 16}};
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            float a = 0.0f;
            for (const auto& p : puffs) {
                const float d = std::hypot(x + 0.5f - p[0], y + 0.5f - p[1]) / p[2];
                a = std::max(a, std::clamp(1.0f - d * d, 0.0f, 1.0f));
            }
            if (a > 0.0f)
                image.at(x, y) = argb(static_cast<std::uint8_t>(230 * a), 245, 245, 250);
        }
    return image;
}

// The courtyard's door to the boiler room: an iron door with a copper pipe
// and its valve wheel across it, so it reads as the way to the pipes.
Image makeBoilerDoor()
{
    Image image(96, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 96; ++x) {
            const bool rim = x < 6 || x >= 90 || y < 6;
            const bool rivet = (x % 28 == 14 && y % 24 == 12);
            std::uint32_t c = rim ? argb(255, 34, 34, 40) : rivet ? argb(255, 150, 150, 160) : argb(255, 70, 76, 86);
            if (y >= 40 && y < 64)
                c = copper((y + 0.5f - 52.0f) / 12.0f, x < 10 || x >= 86);
            const float d = std::hypot(x + 0.5f - 48.0f, y + 0.5f - 52.0f);
            if ((d > 15.0f && d < 20.0f) || (d < 16.0f && (std::fabs(x + 0.5f - 48.0f) < 2.0f || std::fabs(y + 0.5f - 52.0f) < 2.0f)))
                c = argb(255, 190, 40, 30);
            // Hinges on the left, a brass handle on the right.
            if (x >= 6 && x < 18 && ((y >= 16 && y < 24) || (y >= 100 && y < 108)))
                c = argb(255, 24, 24, 28);
            if (std::hypot(x + 0.5f - 78.0f, y + 0.5f - 88.0f) < 5.0f)
                c = argb(255, 210, 170, 70);
            image.at(x, y) = c;
        }
    return image;
}

} // namespace

bool writeBoilerArt(const fs::path& root, std::string* textures, std::string* sprites)
{
    // The boiler room: its backdrop, the steam-pipe grid (4 x 3 cells, two
    // blocked), the pipe pieces named by their codes (the icons' ids carry
    // the code from their twelfth character), the steam that shows once the
    // pipe is whole, and the courtyard's door to the room.
    if (!writePng(root / "data/textures/adv_boiler.png", makeBoilerRoom(384, 640, 330, 266)) ||
        !writePng(root / "data/textures/steam_grid.png", makeSteamGrid(4, 3, {1, 11})) ||
        !writePng(root / "data/textures/steam_cloud.png", makeSteamCloud()) ||
        !writePng(root / "data/textures/boiler_door.png", makeBoilerDoor()) ||
        !writeBytes(root / "data/sounds/pipe_place.ogg", makeSweep(300.0, 140.0)) ||
        !writeBytes(root / "data/sounds/pipe_pick.ogg", makeSweep(260.0, 520.0)) ||
        !writeBytes(root / "data/sounds/pipe_whistle.ogg", makeSweep(1400.0, 1500.0)))
        return false;
    *textures += textureRecord("TEX_adv_boiler", "IMG_adv_boiler", 1, 1, 1024, 768, 1024, 768);
    *sprites += "    <sprite><id>SPR_adv_boiler</id><texture>TEX_adv_boiler</texture></sprite>\n";
    for (const auto& [name, w, h] : {std::tuple{"steam_grid", 256, 192}, std::tuple{"steam_cloud", 128, 128},
                                     std::tuple{"boiler_door", 96, 128}}) {
        *textures += textureRecord((std::string("TEX_") + name).c_str(), (std::string("IMG_") + name).c_str(), 1, 1, w,
                                   h, w, h);
        *sprites += std::string("    <sprite><id>SPR_") + name + "</id><texture>TEX_" + name + "</texture></sprite>\n";
    }
    struct PipePiece {
        const char* code;
        PipeShape shape;
        char from;
        char to;
    };
    const PipePiece pipes[] = {{"STRH", PipeShape::Horizontal, 'W', 'E'}, {"ELWN", PipeShape::Elbow, 'W', 'N'},
                               {"ELSE", PipeShape::Elbow, 'S', 'E'}, {"LONG", PipeShape::Long, 'W', 'E'}};
    for (const PipePiece& piece : pipes) {
        std::string lower = piece.code;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        const Image image = makePipe(piece.shape, piece.from, piece.to, piece.shape == PipeShape::Long ? 32 : 64);
        if (!writePng(root / ("data/textures/steam_pipe_" + lower + ".png"), image))
            return false;
        *textures += textureRecord(("TEX_steam_pipe_" + lower).c_str(), ("IMG_steam_pipe_" + lower).c_str(), 1, 1,
                                   image.width, image.height, image.width, image.height);
        *sprites += "    <sprite><id>SPR_steam__" + std::string(piece.code) + "</id><texture>TEX_steam_pipe_" + lower +
                    "</texture></sprite>\n";
    }
    return true;
}

} // namespace assets
