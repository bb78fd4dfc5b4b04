// The cellar's stone ring and the boards whose pieces are joined: the
// bridges between islands, the untangle board's cords, the letters board's
// lines and the mail slide's pipes.

#include "Assets.h"

#include <cstring>

namespace assets {

namespace {

// The cellar's stone ring, two cells of 400 x 400: a round slab carved with
// the ring's groove through five node sockets (node 1 at the top, then
// clockwise), chevrons on the groove showing which way "Turn" moves the
// stones, the stretch between nodes 1 and 2 inlaid in brass (the pair "Swap"
// exchanges), and the niche in the middle: shut by a carved plug in the first
// cell, open and dark in the second. The sockets are where the close-up puts
// its node items; the small ring on the cellar wall is the same picture.
constexpr int kRingCell = 400;
constexpr float kRingRadius = 140.0f; // the nodes' circle
constexpr int kRingNodes = 5;

Image makeNodeRing()
{
    constexpr float kPi = 3.14159265f;
    const float c = kRingCell / 2.0f;
    Image image(2 * kRingCell, kRingCell);
    auto nodeAngle = [&](int k) { return -kPi / 2.0f + 2.0f * kPi * static_cast<float>(k) / kRingNodes; };
    for (int cell = 0; cell < 2; ++cell)
        for (int y = 0; y < kRingCell; ++y)
            for (int x = 0; x < kRingCell; ++x) {
                const float dx = x + 0.5f - c;
                const float dy = y + 0.5f - c;
                const float d = std::hypot(dx, dy);
                const float cover = std::clamp(196.0f - d, 0.0f, 1.0f);
                if (cover <= 0.0f)
                    continue;
                // Stone: grain, and a bevel lit from the top left at the rim.
                float light = 1.0f + 0.16f * stoneGrain(x, y) + 0.08f * stoneGrain(x / 6, y / 6);
                if (d > 184.0f)
                    light += (-(dx + dy) / d) * 0.28f;
                float r = 118.0f * light, g = 108.0f * light, b = 98.0f * light;
                auto paint = [&](float pr, float pg, float pb) {
                    r = pr;
                    g = pg;
                    b = pb;
                };
                // The groove along the nodes' circle; brass from node 1 to node 2.
                const float angle = std::atan2(dy, dx);
                float along = angle - nodeAngle(0);
                while (along < 0.0f)
                    along += 2.0f * kPi;
                const bool brass = along < 2.0f * kPi / kRingNodes;
                const float off = std::fabs(d - kRingRadius);
                if (brass && off < 6.0f)
                    paint(off < 4.5f ? 214.0f : 120.0f, off < 4.5f ? 168.0f : 88.0f, off < 4.5f ? 70.0f : 40.0f);
                else if (!brass && off < 4.0f)
                    paint(52.0f * light, 46.0f * light, 42.0f * light);
                // A chevron midway along every other stretch, pointing the way
                // a turn moves the stones (clockwise).
                for (int k = 1; k < kRingNodes; ++k) {
                    const float mid = nodeAngle(k) + kPi / kRingNodes;
                    const float px = kRingRadius * std::cos(mid), py = kRingRadius * std::sin(mid);
                    const float tx = -std::sin(mid), ty = std::cos(mid); // clockwise on screen
                    const float nx = std::cos(mid), ny = std::sin(mid);
                    const float tipX = px + tx * 9.0f, tipY = py + ty * 9.0f;
                    const float stroke =
                        std::min(segmentDistance(dx, dy, tipX, tipY, px - tx * 5.0f + nx * 11.0f, py - ty * 5.0f + ny * 11.0f),
                                 segmentDistance(dx, dy, tipX, tipY, px - tx * 5.0f - nx * 11.0f, py - ty * 5.0f - ny * 11.0f));
                    if (stroke < 2.5f)
                        paint(232.0f, 220.0f, 196.0f);
                }
                // The node sockets: a dark cup in a bronze rim.
                for (int k = 0; k < kRingNodes; ++k) {
                    const float sd = std::hypot(dx - kRingRadius * std::cos(nodeAngle(k)),
                                                dy - kRingRadius * std::sin(nodeAngle(k)));
                    if (sd < 36.0f)
                        paint(26.0f + sd * 0.6f, 22.0f + sd * 0.5f, 20.0f + sd * 0.4f);
                    else if (sd < 42.0f)
                        paint(168.0f, 118.0f, 58.0f);
                }
                // The niche: a frame of dressed stone round a plug (shut) or
                // a dark hollow (open).
                if (d < 66.0f) {
                    if (d >= 58.0f)
                        paint(150.0f * light, 140.0f * light, 126.0f * light);
                    else if (cell == 0) {
                        const bool seam = std::fabs(dx) < 1.5f || std::fabs(dy) < 1.5f;
                        const bool carving = std::fabs(d - 30.0f) < 2.0f;
                        const float plug = 1.0f + 0.1f * stoneGrain(x, y) - dy / 400.0f;
                        if (seam || carving)
                            paint(60.0f, 54.0f, 48.0f);
                        else
                            paint(134.0f * plug, 124.0f * plug, 112.0f * plug);
                    } else {
                        const float depth = std::clamp((58.0f - d) / 58.0f, 0.0f, 1.0f);
                        const float warm = std::clamp(dy / 58.0f, 0.0f, 1.0f) * 18.0f;
                        paint(14.0f + warm + depth * 12.0f, 10.0f + warm * 0.7f + depth * 8.0f, 8.0f + depth * 6.0f);
                    }
                }
                auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f)); };
                image.at(cell * kRingCell + x, y) = argb(static_cast<std::uint8_t>(255 * cover), byte(r), byte(g), byte(b));
            }
    return image;
}

// A node of the stone ring, 96 x 96: a dark cup in a bronze rim, the seat a
// stone of the ring sits in.
Image makeNodeSocket()
{
    Image image(96, 96);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            const float dx = x + 0.5f - 48.0f;
            const float dy = y + 0.5f - 48.0f;
            const float d = std::hypot(dx, dy);
            const float cover = std::clamp(46.0f - d, 0.0f, 1.0f);
            if (cover <= 0.0f)
                continue;
            const auto alpha = static_cast<std::uint8_t>(255 * cover);
            if (d >= 38.0f) {
                const float lit = 1.0f - (dx + dy) / (2.0f * d) * 0.35f;
                image.at(x, y) = argb(alpha, static_cast<std::uint8_t>(std::min(255.0f, 176.0f * lit)),
                                      static_cast<std::uint8_t>(std::min(255.0f, 124.0f * lit)),
                                      static_cast<std::uint8_t>(std::min(255.0f, 60.0f * lit)));
            } else {
                const auto shade = static_cast<std::uint8_t>(24.0f + d * 0.8f);
                image.at(x, y) = argb(alpha, shade, static_cast<std::uint8_t>(shade * 0.86f),
                                      static_cast<std::uint8_t>(shade * 0.78f));
            }
        }
    return image;
}

// A bridges island, two cells of 64 x 64: a sandy disc ringed by surf with
// its goal number in dark seven-segment strokes; the second cell, shown when
// the island has its bridges, is grassed green.
Image makeBridgesIsland(int number)
{
    // Segments a..g of the digits 0 to 9.
    static const char* const kSegments[] = {"abcdef", "bc", "abged", "abgcd", "fgbc",
                                            "afgcd", "afgedc", "abc", "abcdefg", "abcdfg"};
    Image image(128, 64);
    for (int cell = 0; cell < 2; ++cell)
        paintRadial(image, cell * 64, 0, 64, [cell, number](int x, int y, float d) {
            std::uint32_t c = 0;
            if (d < 24.0f) {
                const auto shade = static_cast<std::uint8_t>(std::min(d * 1.5f, 30.0f));
                c = cell == 1 ? argb(255, 110 - shade, 190 - shade, 90 - shade)
                              : argb(255, 235 - shade, 210 - shade, 150 - shade);
            } else if (d < 27.0f) {
                c = cell == 1 ? argb(255, 60, 120, 50) : argb(255, 170, 140, 90);
            } else if (d < 31.0f) {
                c = argb(static_cast<std::uint8_t>(230 - (d - 27.0f) * 50.0f), 235, 245, 255);
            }
            // The digit: a 16 x 26 box centred, strokes 4 thick; the middle stroke
            // starts off the left one, so a 3 reads as one.
            const int u = x - 24;
            const int v = y - 19;
            const char* segments = kSegments[number % 10];
            const auto on = [&](char s) { return std::strchr(segments, s) != nullptr; };
            const bool top = v >= 0 && v < 4 && u >= 0 && u < 16;
            const bool middle = v >= 11 && v < 15 && u >= 4 && u < 16;
            const bool bottom = v >= 22 && v < 26 && u >= 0 && u < 16;
            const bool left = u >= 0 && u < 4;
            const bool right = u >= 12 && u < 16;
            const bool upper = v >= 0 && v < 15;
            const bool lower = v >= 11 && v < 26;
            if ((on('a') && top) || (on('g') && middle) || (on('d') && bottom) || (on('f') && left && upper) ||
                (on('b') && right && upper) || (on('e') && left && lower) || (on('c') && right && lower))
                c = argb(255, 40, 30, 20);
            return c;
        });
    return image;
}

// A bridge plank, 32 x 16, repeated along a bridge: boards across it with
// dark gaps, between two rope rails.
Image makeBridgesPlank()
{
    Image image(32, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            std::uint32_t c = argb(255, 150, 100, 55);
            if (y < 2 || y >= 14)
                c = argb(255, 80, 55, 30);
            else if (x % 8 == 7)
                c = argb(255, 70, 45, 25);
            else if ((x + y) % 5 == 0)
                c = argb(255, 135, 90, 48);
            image.at(x, y) = c;
        }
    return image;
}

// The bridges board's water, 64 x 64: deep blue with pale wave strokes.
Image makeBridgesSea()
{
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float wave = std::sin((x + 0.5f) * 0.2f) * 2.0f;
            const bool crest = ((y + 8) % 16) == static_cast<int>(8.0f + wave) && (x / 16 + y / 16) % 2 == 0;
            image.at(x, y) = crest ? argb(255, 120, 170, 220) : argb(255, 30, 80, 140);
        }
    return image;
}

// A ring marking an island, 96 x 96; tinted by its sprite.
Image makeBridgesRing()
{
    Image image(96, 96);
    paintRadial(image, 0, 0, 96, [](int, int, float d) -> std::uint32_t {
        if (d <= 38.0f || d >= 46.0f)
            return 0;
        return argb(static_cast<std::uint8_t>(255 - std::fabs(d - 42.0f) * 40.0f), 255, 255, 255);
    });
    return image;
}

// An untangle peg, 64 x 64: a brass knob with a dark rim, a bright crown
// and a shadowed hole where its cords tie on.
Image makeUntanglePeg()
{
    Image image(64, 64);
    paintRadial(image, 0, 0, 64, [](int x, int y, float d) -> std::uint32_t {
        if (d < 7.0f)
            return argb(255, 70, 50, 20);
        if (d < 27.0f) {
            const float lit = std::hypot(x + 0.5f - 26.0f, y + 0.5f - 24.0f);
            const auto glow = static_cast<std::uint8_t>(std::max(0.0f, 60.0f - lit * 2.5f));
            return argb(255, static_cast<std::uint8_t>(190 + glow / 2), static_cast<std::uint8_t>(150 + glow / 2),
                        static_cast<std::uint8_t>(60 + glow));
        }
        if (d < 30.0f)
            return argb(255, 90, 65, 25);
        if (d < 32.0f)
            return argb(static_cast<std::uint8_t>(160 - (d - 30.0f) * 70.0f), 20, 15, 5);
        return 0;
    });
    return image;
}

// The ring a peg must cover, 96 x 96: a pale dashed circle round a faint
// glow, so it reads as a place to put something.
Image makeUntangleSlot()
{
    Image image(96, 96);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            const float dx = x + 0.5f - 48.0f;
            const float dy = y + 0.5f - 48.0f;
            const float d = std::hypot(dx, dy);
            const float angle = std::atan2(dy, dx);
            const bool dash = static_cast<int>((angle + 3.1416f) / 0.2618f) % 2 == 0;
            std::uint32_t c = 0;
            if (d > 40.0f && d < 46.0f && dash)
                c = argb(255, 250, 235, 170);
            else if (d <= 40.0f)
                c = argb(static_cast<std::uint8_t>(70 - d), 250, 235, 170);
            image.at(x, y) = c;
        }
    return image;
}

// An untangle cord, 32 x 12, repeated along a connection: white twisted
// strands with soft edges, tinted by the board (one colour while the cord
// crosses another, another while it is free).
Image makeUntangleCord()
{
    Image image(32, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 32; ++x) {
            const float edge = std::fabs(y + 0.5f - 6.0f);
            const bool twist = (x + y * 2) % 8 < 2;
            const float fade = std::max(0.0f, 255.0f - (edge - 4.0f) * 200.0f);
            const auto a = static_cast<std::uint8_t>(edge < 4.0f ? 255.0f : fade);
            const std::uint8_t v = twist ? 190 : 255;
            image.at(x, y) = argb(a, v, v, v);
        }
    return image;
}

// The untangle board's cloth, 64 x 64: dark green baize with a faint weave.
Image makeUntangleCloth()
{
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool weave = (x % 4 == 0) != (y % 4 == 0);
            image.at(x, y) = weave ? argb(255, 34, 62, 44) : argb(255, 28, 54, 38);
        }
    return image;
}

// The letters board, each of two cells side by side where it has a lit look
// (cell 1, gold): a letter's tile, a parchment disc under its dark glyph;
// a ring, a thin circle at the edge of its square; a line, a plain band
// stretched along its spoke; a word slot, an empty socket that fills. The
// face is the dark stone disc they lie on.
Image makeLettersTile()
{
    Image image(128, 64);
    for (int cell = 0; cell < 2; ++cell)
        paintRadial(image, cell * 64, 0, 64, [cell](int, int, float d) -> std::uint32_t {
            const float cover = std::clamp(31.0f - d, 0.0f, 1.0f);
            if (cover <= 0.0f)
                return 0;
            const auto alpha = static_cast<std::uint8_t>(255 * cover);
            const auto shade = static_cast<std::uint8_t>(std::min(d * 0.8f, 20.0f));
            if (d >= 27.0f)
                return cell == 1 ? argb(alpha, 170, 110, 30) : argb(alpha, 120, 96, 64);
            return cell == 1 ? argb(alpha, 250 - shade, 205 - shade, 90 - shade)
                             : argb(alpha, 236 - shade, 222 - shade, 188 - shade);
        });
    return image;
}

Image makeLettersRing()
{
    Image image(512, 256);
    for (int cell = 0; cell < 2; ++cell)
        paintRadial(image, cell * 256, 0, 256, [cell](int, int, float d) -> std::uint32_t {
            const float cover = std::clamp(std::min(d - 120.0f, 127.0f - d), 0.0f, 1.0f);
            if (cover <= 0.0f)
                return 0;
            const auto alpha = static_cast<std::uint8_t>(255 * cover);
            return cell == 1 ? argb(alpha, 255, 210, 80) : argb(alpha, 120, 100, 80);
        });
    return image;
}

Image makeLettersLine()
{
    Image image(32, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            image.at(x, y) = x < 16 ? argb(255, 120, 100, 80) : argb(255, 255, 210, 80);
    return image;
}

Image makeLettersSlot()
{
    Image image(64, 32);
    for (int cell = 0; cell < 2; ++cell)
        paintRadial(image, cell * 32, 0, 32, [cell](int, int, float d) -> std::uint32_t {
            const float cover = std::clamp(15.0f - d, 0.0f, 1.0f);
            if (cover <= 0.0f)
                return 0;
            const auto alpha = static_cast<std::uint8_t>(255 * cover);
            if (d >= 12.0f)
                return argb(alpha, 200, 170, 110);
            return cell == 1 ? argb(alpha, 250, 205, 90) : argb(alpha, 30, 24, 20);
        });
    return image;
}

Image makeLettersFace()
{
    Image image(256, 256);
    paintRadial(image, 0, 0, 256, [](int x, int y, float d) -> std::uint32_t {
        const float cover = std::clamp(127.0f - d, 0.0f, 1.0f);
        if (cover <= 0.0f)
            return 0;
        const float grain = 1.0f + 0.08f * stoneGrain(x, y);
        const auto v = [&](float base) { return static_cast<std::uint8_t>(std::clamp(base * grain, 0.0f, 255.0f)); };
        return argb(static_cast<std::uint8_t>(255 * cover), v(58.0f), v(52.0f), v(48.0f));
    });
    return image;
}

// ---- the mail slide -------------------------------------------------------------------

// The mail-slide board: a brass tube stood on end (stretched to the board's
// height); the letter, a cream envelope with its red seal; a connection
// pipe, its brass body drawn under the letter and its two rims over it; the
// piece the player carries, a whole pipe; a place for a pipe, a faint
// dashed band; a letter box, closed (cell 0) or lit gold once reached
// (cell 1).
bool makeMailSlideArt(const fs::path& root, std::string* textures, std::string* sprites)
{
    Image tube(24, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 24; ++x) {
            const int edge = std::min(x, 23 - x);
            tube.at(x, y) = edge < 3 ? argb(255, 110, 80, 30) : argb(255, 200 - 6 * std::abs(x - 9), 160, 70);
        }
    Image letter(32, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool rim = x < 2 || x >= 30 || y < 2 || y >= 22;
            const bool flap = std::abs(y - x * 12 / 16) <= 1 || std::abs(y - (31 - x) * 12 / 16) <= 1;
            const bool seal = std::hypot(x - 15.5f, y - 11.5f) < 4.5f;
            letter.at(x, y) = seal ? argb(255, 180, 30, 30)
                              : rim || (flap && y <= 12) ? argb(255, 140, 110, 70)
                                                         : argb(255, 246, 236, 210);
        }
    const auto pipe = [](bool body, bool rims) {
        Image image(64, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool rim = y < 3 || y >= 13;
                if (rim && rims)
                    image.at(x, y) = argb(255, 110, 80, 30);
                else if (!rim && body)
                    image.at(x, y) = argb(255, 210 - 8 * std::abs(y - 6), 170, 80);
            }
        return image;
    };
    Image place(64, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x)
            if ((y < 2 || y >= 14) && (x / 6) % 2 == 0)
                place.at(x, y) = argb(200, 240, 220, 160);
    Image box(128, 48);
    for (int cell = 0; cell < 2; ++cell)
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool rim = x < 4 || x >= 60 || y >= 44 || (y < 4 && (x < 22 || x >= 42));
                box.at(cell * 64 + x, y) = rim ? (cell == 1 ? argb(255, 240, 190, 60) : argb(255, 70, 45, 25))
                                               : (cell == 1 ? argb(255, 150, 110, 40) : argb(255, 110, 75, 40));
            }
    const std::pair<const char*, Image> images[] = {
        {"mail_tube", tube},      {"mail_letter", letter}, {"mail_pipe_under", pipe(true, false)},
        {"mail_pipe_over", pipe(false, true)}, {"mail_pipe_loose", pipe(true, true)}, {"mail_place", place},
    };
    for (const auto& [name, image] : images) {
        if (!writePng(root / ("data/textures/" + std::string(name) + ".png"), image))
            return false;
        *textures += textureRecord(("TEX_" + std::string(name)).c_str(), ("IMG_" + std::string(name)).c_str(), 1, 1,
                                   image.width, image.height, image.width, image.height);
        *sprites += "    <sprite><id>SPR_" + std::string(name) + "</id><texture>TEX_" + name + "</texture></sprite>\n";
    }
    if (!writePng(root / "data/textures/mail_box.png", box))
        return false;
    *textures += textureRecord("TEX_mail_box", "IMG_mail_box", 1, 2, 64, 48, 128, 48);
    *sprites += "    <sprite><id>SPR_mail_box</id><texture>TEX_mail_box</texture></sprite>\n";
    return true;
}

} // namespace

bool writeLinkBoardArt(const fs::path& root, std::string* textures, std::string* sprites)
{
    // The cellar's stone ring (its niche shut, then open) and its sockets.
    if (!writePng(root / "data/textures/node_ring.png", makeNodeRing()) ||
        !writePng(root / "data/textures/node_socket.png", makeNodeSocket()))
        return false;
    *textures += textureRecord("TEX_node_ring", "IMG_node_ring", 1, 2, kRingCell, kRingCell, 2 * kRingCell, kRingCell);
    *textures += textureRecord("TEX_node_socket", "IMG_node_socket", 1, 1, 96, 96, 96, 96);
    *sprites += "    <sprite><id>SPR_node_ring</id><texture>TEX_node_ring</texture></sprite>\n"
                "    <sprite><id>SPR_node_socket</id><texture>TEX_node_socket</texture></sprite>\n";
    // The bridges board: islands by their number, planks, water and rings.
    for (int number = 1; number <= 4; ++number) {
        const std::string name = "bridges_island_" + std::to_string(number);
        if (!writePng(root / ("data/textures/" + name + ".png"), makeBridgesIsland(number)))
            return false;
        *textures += textureRecord(("TEX_" + name).c_str(), ("IMG_" + name).c_str(), 1, 2, 64, 64, 128, 64);
        *sprites += "    <sprite><id>SPR_" + name + "</id><texture>TEX_" + name + "</texture></sprite>\n";
    }
    if (!writePng(root / "data/textures/bridges_plank.png", makeBridgesPlank()) ||
        !writePng(root / "data/textures/bridges_sea.png", makeBridgesSea()) ||
        !writePng(root / "data/textures/bridges_ring.png", makeBridgesRing()))
        return false;
    *textures += textureRecord("TEX_bridges_plank", "IMG_bridges_plank", 1, 1, 32, 16, 32, 16);
    *textures += textureRecord("TEX_bridges_sea", "IMG_bridges_sea", 1, 1, 64, 64, 64, 64);
    *textures += textureRecord("TEX_bridges_ring", "IMG_bridges_ring", 1, 1, 96, 96, 96, 96);
    *sprites += "    <sprite><id>SPR_bridges_sea</id><texture>TEX_bridges_sea</texture></sprite>\n"
                "    <sprite><id>SPR_bridges_ring</id><texture>TEX_bridges_ring</texture></sprite>\n";
    // The untangle board: pegs, the ring to cover, cords and the cloth.
    if (!writePng(root / "data/textures/untangle_peg.png", makeUntanglePeg()) ||
        !writePng(root / "data/textures/untangle_slot.png", makeUntangleSlot()) ||
        !writePng(root / "data/textures/untangle_cord.png", makeUntangleCord()) ||
        !writePng(root / "data/textures/untangle_cloth.png", makeUntangleCloth()))
        return false;
    *textures += textureRecord("TEX_untangle_peg", "IMG_untangle_peg", 1, 1, 64, 64, 64, 64);
    *textures += textureRecord("TEX_untangle_slot", "IMG_untangle_slot", 1, 1, 96, 96, 96, 96);
    *textures += textureRecord("TEX_untangle_cord", "IMG_untangle_cord", 1, 1, 32, 12, 32, 12);
    *textures += textureRecord("TEX_untangle_cloth", "IMG_untangle_cloth", 1, 1, 64, 64, 64, 64);
    *sprites += "    <sprite><id>SPR_untangle_peg</id><texture>TEX_untangle_peg</texture></sprite>\n"
                "    <sprite><id>SPR_untangle_slot</id><texture>TEX_untangle_slot</texture></sprite>\n"
                "    <sprite><id>SPR_untangle_cloth</id><texture>TEX_untangle_cloth</texture></sprite>\n";
    // The letters board: tiles, rings, lines, word slots, its stone face,
    // and the see-through look a board shows when its data names none.
    if (!writePng(root / "data/textures/letters_tile.png", makeLettersTile()) ||
        !writePng(root / "data/textures/letters_ring.png", makeLettersRing()) ||
        !writePng(root / "data/textures/letters_line.png", makeLettersLine()) ||
        !writePng(root / "data/textures/letters_slot.png", makeLettersSlot()) ||
        !writePng(root / "data/textures/letters_face.png", makeLettersFace()) ||
        !writePng(root / "data/textures/invisible.png", Image(4, 4)))
        return false;
    *textures += textureRecord("TEX_letters_tile", "IMG_letters_tile", 1, 2, 64, 64, 128, 64);
    *textures += textureRecord("TEX_letters_ring", "IMG_letters_ring", 1, 2, 256, 256, 512, 256);
    *textures += textureRecord("TEX_letters_line", "IMG_letters_line", 1, 2, 16, 16, 32, 16);
    *textures += textureRecord("TEX_letters_slot", "IMG_letters_slot", 1, 2, 32, 32, 64, 32);
    *textures += textureRecord("TEX_letters_face", "IMG_letters_face", 1, 1, 256, 256, 256, 256);
    *textures += textureRecord("TEX_invisible", "IMG_invisible", 1, 1, 4, 4, 4, 4);
    if (!makeMailSlideArt(root, textures, sprites))
        return false;
    for (const char* name : {"letters_tile", "letters_ring", "letters_line", "letters_slot", "letters_face"})
        *sprites += std::string("    <sprite><id>SPR_") + name + "</id><texture>TEX_" + name + "</texture></sprite>\n";
    *sprites += "    <sprite><id>invisibleImageMap</id><texture>TEX_invisible</texture></sprite>\n";
    return true;
}

} // namespace assets
