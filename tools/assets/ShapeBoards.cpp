// The boards where shapes are laid in place: the physics page's table and
// weight, the tangram's pieces and figure, and the packing crate's pieces.

#include "Assets.h"

#include <tuple>
#include <utility>

namespace assets {

namespace {

// ---- the tangram -------------------------------------------------------------------

// The seven tangram pieces of the gallery's figure, cut from one square of
// side 160: each in a picture just its size, whose middle is the point the
// cursor holds and the tables place (so the held copy covers the laid piece).
// Unturned, the triangles lie with their long side level (the large ones
// point down, the small ones up), the square stands on a corner, the
// parallelogram's top sits left of its base and the medium triangle's right
// angle is at the bottom left: the turns of the level tables then join them
// edge to edge.
struct TangramPiece {
    int size[2];                 // the picture's cell
    std::vector<float> corners;  // x y pairs, pixels within the cell
    std::uint32_t rgb;
};

std::vector<TangramPiece> tangramPieces()
{
    // Large, small, square, large, small, parallelogram, medium: the
    // pieces 1 to 7, twins 1 and 4 and 2 and 5 alike in shape.
    const TangramPiece large{{160, 80}, {80.0f, 80.0f, 0.0f, 0.0f, 160.0f, 0.0f}, 0};
    const TangramPiece small{{80, 40}, {40.0f, 0.0f, 80.0f, 40.0f, 0.0f, 40.0f}, 0};
    const TangramPiece square{{80, 80}, {0.0f, 40.0f, 40.0f, 0.0f, 80.0f, 40.0f, 40.0f, 80.0f}, 0};
    const TangramPiece parallelogram{{120, 40}, {120.0f, 40.0f, 80.0f, 0.0f, 0.0f, 0.0f, 40.0f, 40.0f}, 0};
    const TangramPiece medium{{80, 80}, {0.0f, 80.0f, 0.0f, 0.0f, 80.0f, 80.0f}, 0};
    std::vector<TangramPiece> pieces{large, small, square, large, small, parallelogram, medium};
    const std::uint32_t colours[] = {0xd23c3c, 0xf08c28, 0xf0d232, 0x3caa50, 0x28aab4, 0x3c64d2, 0x9650c8};
    for (std::size_t i = 0; i < pieces.size(); ++i)
        pieces[i].rgb = colours[i];
    return pieces;
}

// Whether (x, y) lies inside the polygon of x y pairs (even-odd).
bool insideCorners(const std::vector<float>& c, float x, float y)
{
    bool inside = false;
    const std::size_t n = c.size() / 2;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const float xi = c[2 * i], yi = c[2 * i + 1], xj = c[2 * j], yj = c[2 * j + 1];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = true != inside;
    }
    return inside;
}

// Distance from (x, y) to the polygon's outline.
float outlineDistance(const std::vector<float>& c, float x, float y)
{
    float best = 1e9f;
    const std::size_t n = c.size() / 2;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++)
        best = std::min(best, segmentDistance(x, y, c[2 * j], c[2 * j + 1], c[2 * i], c[2 * i + 1]));
    return best;
}

// A piece: its colour, lit towards the top left, a darker rim, smooth edges
// (four samples a pixel).
Image makeTangramPiece(const TangramPiece& piece)
{
    Image image(nextPowerOfTwo(piece.size[0]), nextPowerOfTwo(piece.size[1]));
    const auto r = static_cast<std::uint8_t>(piece.rgb >> 16), g = static_cast<std::uint8_t>(piece.rgb >> 8),
               b = static_cast<std::uint8_t>(piece.rgb);
    for (int y = 0; y < piece.size[1]; ++y)
        for (int x = 0; x < piece.size[0]; ++x) {
            int cover = 0;
            for (int s = 0; s < 4; ++s)
                cover += insideCorners(piece.corners, x + 0.25f + 0.5f * (s % 2), y + 0.25f + 0.5f * (s / 2)) ? 1 : 0;
            if (cover == 0)
                continue;
            const float cx = x + 0.5f, cy = y + 0.5f;
            const bool rim = outlineDistance(piece.corners, cx, cy) < 2.5f;
            const float light = rim ? 0.6f : 1.0f - 0.18f * (cx + cy) / static_cast<float>(piece.size[0] + piece.size[1]);
            image.at(x, y) = argb(static_cast<std::uint8_t>(255 * cover / 4), static_cast<std::uint8_t>(r * light),
                                  static_cast<std::uint8_t>(g * light), static_cast<std::uint8_t>(b * light));
        }
    return image;
}

// The figure to fill: the pieces laid at their places on the play area
// (the level's targets and turns below) make one dark silhouette, with no
// line between the places, so the player sees the shape and not its
// solution; a pale rim round its outside. The picture covers the area from
// (396, 200), a few pixels round the figure.
constexpr int kTangramFigureOrigin[2] = {396, 200};
constexpr int kTangramFigureSize[2] = {324, 210};

Image makeTangramFigure(const std::vector<TangramPiece>& pieces)
{
    constexpr float kTargets[7][3] = {{486.0f, 331.0f, 7}, {534.284f, 319.284f, 2}, {674.284f, 319.284f, 0},
                                      {594.284f, 319.284f, 0}, {634.284f, 339.284f, 0}, {686.0f, 262.716f, 1},
                                      {554.284f, 375.853f, 3}};
    std::vector<std::vector<float>> places;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const float turn = kTargets[i][2] * 0.78539816f;
        const float c = std::cos(turn), s = std::sin(turn);
        std::vector<float> corners;
        for (std::size_t k = 0; k + 1 < pieces[i].corners.size(); k += 2) {
            const float x = pieces[i].corners[k] - pieces[i].size[0] / 2.0f;
            const float y = pieces[i].corners[k + 1] - pieces[i].size[1] / 2.0f;
            corners.push_back(kTargets[i][0] + c * x - s * y - kTangramFigureOrigin[0]);
            corners.push_back(kTargets[i][1] + s * x + c * y - kTangramFigureOrigin[1]);
        }
        places.push_back(corners);
    }
    // A sample on a seam between two places counts as inside: the places
    // meet along slanted edges a sample could fall between.
    const auto inFigure = [&places](float x, float y) {
        for (const std::vector<float>& place : places)
            if (insideCorners(place, x, y) || outlineDistance(place, x, y) < 0.3f)
                return true;
        return false;
    };
    const int w = kTangramFigureSize[0], h = kTangramFigureSize[1];
    std::vector<int> cover(static_cast<std::size_t>(w * h), 0); // of sixteen samples
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int s = 0; s < 16; ++s)
                cover[static_cast<std::size_t>(y * w + x)] +=
                    inFigure(x + 0.125f + 0.25f * (s % 4), y + 0.125f + 0.25f * (s / 4)) ? 1 : 0;
    const auto covered = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && cover[static_cast<std::size_t>(y * w + x)] == 16;
    };
    Image image(nextPowerOfTwo(w), nextPowerOfTwo(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int c = cover[static_cast<std::size_t>(y * w + x)];
            if (c == 0)
                continue;
            bool rim = false;
            for (int dy = -2; dy <= 2 && !rim; ++dy)
                for (int dx = -2; dx <= 2 && !rim; ++dx)
                    rim = !covered(x + dx, y + dy);
            image.at(x, y) = rim ? argb(static_cast<std::uint8_t>(230 * c / 16), 214, 196, 150)
                                 : argb(235, 34, 30, 42);
        }
    return image;
}

// ---- the packing crate ---------------------------------------------------------------

// The packing page's crate: seven by five cells of 64 on plank wood inside a
// dark frame, the stones of the fixed cells (column, row) sitting in theirs;
// each piece a block of its own colour per cell, bevelled, with nothing
// between the cells it does not cover. Written with their texture and
// sprite records (the pieces' sprites are also their held icons).
constexpr int kPackingCell = 64;

struct PackingPiece {
    const char* name;
    int columns;
    int rows;
    const char* cells; // row after row, '1' for a covered cell
    std::uint8_t r, g, b;
};

std::uint32_t packingBlock(int cx, int cy, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    const int edge = std::min(std::min(cx, cy), std::min(kPackingCell - 1 - cx, kPackingCell - 1 - cy));
    const auto scale = [](std::uint8_t v, float f) {
        return static_cast<std::uint8_t>(std::clamp(static_cast<float>(v) * f, 0.0f, 255.0f));
    };
    if (edge < 2)
        return argb(255, scale(r, 0.35f), scale(g, 0.35f), scale(b, 0.35f));
    if (edge < 7) // lit from the top left
        return cx + cy < kPackingCell ? argb(255, scale(r, 1.3f), scale(g, 1.3f), scale(b, 1.3f))
                                      : argb(255, scale(r, 0.7f), scale(g, 0.7f), scale(b, 0.7f));
    const float grain = 1.0f + 0.06f * stoneGrain(cx / 3, cy);
    return argb(255, scale(r, grain), scale(g, grain), scale(b, grain));
}

} // namespace

// The physics page: a plank table, an iron weight and a gold mark on the
// table where the weight belongs (a dashed frame round a pale square).
bool writePhysicsArt(const fs::path& root, std::string* textures, std::string* sprites)
{
    Image table(512, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x) {
            const int plank = y / 32;
            const float grain = 1.0f + 0.06f * std::sin(x * 0.05f + plank * 1.7f) + 0.04f * stoneGrain(x, y);
            float base = 0.75f + 0.08f * static_cast<float>(plank % 3);
            if (y % 32 < 2)
                base = 0.45f; // the gap between planks
            if (x < 6 || x >= 506 || y < 6 || y >= 250)
                base = 0.5f; // the table's rim
            const auto v = [&](float c) { return static_cast<std::uint8_t>(std::clamp(c * base * grain, 0.0f, 255.0f)); };
            table.at(x, y) = argb(255, v(150.0f), v(104.0f), v(62.0f));
        }
    // An iron weight: a dark block narrowing upwards, lit on its left, with
    // a ring to lift it by.
    Image weight(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float inset = y >= 22 ? (63 - y) * 0.22f : 0.0f;
            const bool body = y >= 22 && x >= 2 + inset && x <= 61 - inset;
            const float ring = std::hypot(x - 31.5f, y - 14.0f);
            std::uint32_t c = 0;
            if (ring >= 7.0f && ring <= 12.0f && y < 24)
                c = argb(255, 70, 72, 78);
            if (body) {
                const float light = 1.0f - 0.5f * (x - 2 - inset) / std::max(1.0f, 59.0f - 2.0f * inset);
                const auto v = [&](float base) { return static_cast<std::uint8_t>(std::clamp(base * light, 0.0f, 255.0f)); };
                c = argb(255, v(120.0f), v(124.0f), v(134.0f));
                if (y < 25 || y > 60)
                    c = argb(255, 40, 42, 48);
            }
            weight.at(x, y) = c;
        }
    Image mark(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const int edge = std::min(std::min(x, y), std::min(127 - x, 127 - y));
            const bool dash = ((x + y) / 12) % 2 == 0;
            if (edge < 8 && dash)
                mark.at(x, y) = argb(255, 250, 205, 90);
            else if (edge >= 8)
                mark.at(x, y) = argb(70, 255, 236, 170);
        }
    if (!writePng(root / "data/textures/physics_table.png", table) ||
        !writePng(root / "data/textures/physics_weight.png", weight) ||
        !writePng(root / "data/textures/physics_mark.png", mark))
        return false;
    for (const auto& [name, w, h] : {std::tuple{"physics_table", 512, 256}, std::tuple{"physics_weight", 64, 64},
                                     std::tuple{"physics_mark", 128, 128}}) {
        *textures += textureRecord((std::string("TEX_") + name).c_str(), (std::string("IMG_") + name).c_str(), 1, 1,
                                   w, h, w, h);
        *sprites += std::string("    <sprite><id>SPR_") + name + "</id><texture>TEX_" + name + "</texture></sprite>\n";
    }
    return true;
}

bool writeTangramArt(const fs::path& root, std::string* textures, std::string* sprites)
{
    // The tangram: its seven pieces and the dark figure they fill.
    const std::vector<TangramPiece> pieces = tangramPieces();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::string stem = "tangram_tan_" + std::to_string(i + 1);
        if (!writePng(root / ("data/textures/" + stem + ".png"), makeTangramPiece(pieces[i])))
            return false;
        *textures += textureRecord(("TEX_" + stem).c_str(), ("IMG_" + stem).c_str(), 1, 1, pieces[i].size[0],
                                   pieces[i].size[1], pieces[i].size[0], pieces[i].size[1]);
        *sprites += "    <sprite><id>SPR_" + stem + "</id><texture>TEX_" + stem + "</texture></sprite>\n";
    }
    if (!writePng(root / "data/textures/tangram_figure.png", makeTangramFigure(pieces)))
        return false;
    *textures += textureRecord("TEX_tangram_figure", "IMG_tangram_figure", 1, 1, kTangramFigureSize[0],
                               kTangramFigureSize[1], kTangramFigureSize[0], kTangramFigureSize[1]);
    *sprites += "    <sprite><id>SPR_tangram_figure</id><texture>TEX_tangram_figure</texture></sprite>\n";
    return true;
}

// The packing page's crate and its pieces.
bool writePackingArt(const fs::path& root, std::string* textures, std::string* sprites)
{
    const int columns = 7;
    const int rows = 5;
    const std::pair<int, int> stones[] = {{1, 1}, {4, 2}, {0, 4}};
    Image crate(columns * kPackingCell, rows * kPackingCell);
    for (int y = 0; y < crate.height; ++y)
        for (int x = 0; x < crate.width; ++x) {
            const int cx = x % kPackingCell;
            const int cy = y % kPackingCell;
            const float grain = 1.0f + 0.1f * stoneGrain(x / 6, y);
            const auto wood = [&](float base) { return static_cast<std::uint8_t>(std::clamp(base * grain, 0.0f, 255.0f)); };
            std::uint32_t c = argb(255, wood(176.0f), wood(132.0f), wood(84.0f));
            if (cy % 32 == 0) // the planks' seams
                c = argb(255, 120, 86, 52);
            if (cx < 2 || cy < 2 || cx >= kPackingCell - 2 || cy >= kPackingCell - 2)
                c = argb(255, 96, 66, 38);
            for (const auto& [sc, sr] : stones)
                if (x / kPackingCell == sc && y / kPackingCell == sr) {
                    const float d = std::hypot(static_cast<float>(cx) - 31.5f, static_cast<float>(cy) - 31.5f);
                    if (d < 26.0f) {
                        const float shade = 1.0f + 0.12f * stoneGrain(x, y) - d / 120.0f;
                        const auto v = [&](float base) { return static_cast<std::uint8_t>(std::clamp(base * shade, 0.0f, 255.0f)); };
                        c = argb(255, v(130.0f), v(126.0f), v(120.0f));
                    }
                }
            if (x < 5 || y < 5 || x >= crate.width - 5 || y >= crate.height - 5)
                c = argb(255, 58, 38, 22);
            crate.at(x, y) = c;
        }
    if (!writePng(root / "data/textures/packing_crate.png", crate))
        return false;
    *textures += textureRecord("TEX_packing_crate", "IMG_packing_crate", 1, 1, crate.width, crate.height, crate.width,
                               crate.height);
    *sprites += "    <sprite><id>SPR_packing_crate</id><texture>TEX_packing_crate</texture></sprite>\n";
    const PackingPiece pieces[] = {
        {"a", 2, 4, "11101010", 200, 70, 60},   {"b", 3, 2, "111100", 70, 120, 200},
        {"c", 3, 2, "001111", 80, 170, 90},     {"d", 3, 3, "010111010", 220, 180, 60},
        {"e", 2, 3, "010111", 160, 90, 190},    {"f", 2, 3, "010111", 60, 170, 170},
        {"g", 2, 2, "1111", 230, 130, 50},      {"h", 1, 2, "11", 200, 200, 210},
    };
    for (const PackingPiece& piece : pieces) {
        Image image(piece.columns * kPackingCell, piece.rows * kPackingCell);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (piece.cells[(y / kPackingCell) * piece.columns + x / kPackingCell] == '1')
                    image.at(x, y) = packingBlock(x % kPackingCell, y % kPackingCell, piece.r, piece.g, piece.b);
        const std::string name = std::string("packing_") + piece.name;
        if (!writePng(root / ("data/textures/" + name + ".png"), image))
            return false;
        *textures += textureRecord(("TEX_" + name).c_str(), ("IMG_" + name).c_str(), 1, 1, image.width, image.height,
                                   image.width, image.height);
        *sprites += "    <sprite><id>SPR_" + name + "</id><texture>TEX_" + name + "</texture></sprite>\n";
    }
    return true;
}

} // namespace assets
