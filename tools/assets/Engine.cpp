// The tower's calculating engine, its close-up, and the punched card it
// reads, torn in three.

#include "Assets.h"

namespace assets {

namespace {

// The engine's punched card: 540 by 240, torn into three pieces along two
// ragged lines near its thirds. The whole card is the mended reward's
// picture; each piece's picture is its part of the card with a margin for
// the tear to wander into, so the pieces laid side by side 200 apart show
// the card with narrow gaps.
constexpr int kCardWidth = 540;
constexpr int kCardHeight = 240;
constexpr int kCardThird = kCardWidth / 3;
constexpr int kTearMargin = 12; // a tear strays at most 10 either side of its third

std::uint32_t shaded(std::uint8_t r, std::uint8_t g, std::uint8_t b, float shade)
{
    auto tone = [shade](std::uint8_t c) { return static_cast<std::uint8_t>(std::clamp(c * shade, 0.0f, 255.0f)); };
    return argb(255, tone(r), tone(g), tone(b));
}

// Where the tear between pieces k - 1 and k (k = 1, 2) crosses row y.
float tearAt(int k, int y)
{
    const float fy = static_cast<float>(y);
    return static_cast<float>(k * kCardThird) + 6.0f * std::sin(fy * 0.21f + k * 1.7f) + 4.0f * std::sin(fy * 0.63f + k);
}

// Holes in 27 columns of 12 rows, one or two a column.
bool punched(int x, int y)
{
    if (x < 33 || y < 52)
        return false;
    const int column = (x - 33) / 18;
    const int row = (y - 52) / 15;
    const int cx = (x - 33) % 18;
    const int cy = (y - 52) % 15;
    if (column >= 27 || row >= 12 || cx < 5 || cx > 11 || cy < 3 || cy > 12)
        return false;
    return row == (column * 7 + 3) % 12 || (column % 3 == 1 && row == (column * 5 + 8) % 12);
}

Image makePunchedCard()
{
    Image card(kCardWidth, kCardHeight);
    for (int y = 0; y < kCardHeight; ++y)
        for (int x = 0; x < kCardWidth; ++x) {
            if (x + y < 34) // the cut corner
                continue;
            const int inset = std::min({x, y, kCardWidth - 1 - x, kCardHeight - 1 - y, (x + y - 34) / 2});
            const float grain = static_cast<float>((x * 13 + y * 7) % 17) / 17.0f;
            std::uint32_t c = shaded(242, 230, 196, 0.95f + 0.04f * grain);
            if (y >= 16 && y < 24 && x >= 40 && x < kCardWidth - 30)
                c = shaded(176, 82, 52, 1.0f); // the printed band
            else if (y >= 30 && y < 40 && x >= 33 && (x - 33) % 18 >= 7 && (x - 33) % 18 < 11 && x < 33 + 27 * 18)
                c = shaded(150, 120, 90, 1.0f); // a column's printed mark
            if (punched(x, y))
                c = argb(255, 46, 32, 22);
            if (inset < 2)
                c = argb(255, 150, 118, 76);
            card.at(x, y) = c;
        }
    return card;
}

// Piece `index` (0 to 2) of the card, torn out with a pale fibrous edge.
Image makeCardPiece(const Image& card, int index)
{
    Image piece(kCardThird + 2 * kTearMargin, kCardHeight);
    for (int y = 0; y < kCardHeight; ++y)
        for (int px = 0; px < piece.width; ++px) {
            const int x = index * kCardThird - kTearMargin + px;
            if (x < 0 || x >= kCardWidth)
                continue;
            const float left = index == 0 ? -1.0e9f : tearAt(index, y);
            const float right = index == 2 ? 1.0e9f : tearAt(index + 1, y);
            const float fx = static_cast<float>(x) + 0.5f;
            if (fx < left || fx >= right)
                continue;
            const std::uint32_t c = card.argb[static_cast<std::size_t>(y) * kCardWidth + x];
            if (c == 0)
                continue;
            const bool edge = fx - left < 2.0f || right - fx < 2.0f;
            piece.at(px, y) = edge ? argb(255, 252, 248, 236) : c;
        }
    return piece;
}

// `source` scaled down to fit a 64 x 64 cell with a small margin, centred;
// each pixel the alpha-weighted average of the ones it covers.
Image makeIcon(const Image& source)
{
    constexpr int kCell = 64;
    const float scale = std::min(60.0f / source.width, 60.0f / source.height);
    const int w = std::max(1, static_cast<int>(std::lround(source.width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(source.height * scale)));
    const int ox = (kCell - w) / 2;
    const int oy = (kCell - h) / 2;
    Image icon(kCell, kCell);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int x0 = x * source.width / w, x1 = std::max(x0 + 1, (x + 1) * source.width / w);
            const int y0 = y * source.height / h, y1 = std::max(y0 + 1, (y + 1) * source.height / h);
            float a = 0.0f, r = 0.0f, g = 0.0f, b = 0.0f;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const std::uint32_t c = source.argb[static_cast<std::size_t>(sy) * source.width + sx];
                    const float alpha = static_cast<float>(c >> 24) / 255.0f;
                    a += alpha;
                    r += alpha * static_cast<float>((c >> 16) & 0xFFu);
                    g += alpha * static_cast<float>((c >> 8) & 0xFFu);
                    b += alpha * static_cast<float>(c & 0xFFu);
                }
            if (a <= 0.0f)
                continue;
            const float n = static_cast<float>((x1 - x0) * (y1 - y0));
            icon.at(ox + x, oy + y) = argb(static_cast<std::uint8_t>(std::lround(255.0f * a / n)),
                                           static_cast<std::uint8_t>(std::lround(r / a)),
                                           static_cast<std::uint8_t>(std::lround(g / a)),
                                           static_cast<std::uint8_t>(std::lround(b / a)));
        }
    return icon;
}

// The board the torn pieces are laid out on: green baize in a brass rim,
// 600 by 280.
Image makeCombineBoard()
{
    Image image(600, 280);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const int inset = std::min({x, y, image.width - 1 - x, image.height - 1 - y});
            const float grain = static_cast<float>((x * 31 + y * 17) % 23) / 23.0f;
            std::uint32_t c = shaded(44, 96, 62, 0.9f + 0.1f * grain - (inset < 20 ? (20 - inset) * 0.008f : 0.0f));
            if (inset < 8)
                c = shaded(196, 156, 64, inset < 2 || inset > 5 ? 0.6f : 1.0f);
            image.at(x, y) = c;
        }
    return image;
}

// Brass: `light` from 0 (shadow) to 1 (highlight).
std::uint32_t brass(float light)
{
    return argb(255, mix(120, 236, light), mix(88, 196, light), mix(30, 96, light));
}

// A cabinet of dark wood with a brass rim over w by h at (ox, oy).
void fillCabinet(Image& image, int ox, int oy, int w, int h, int rim)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int inset = std::min({x, y, w - 1 - x, h - 1 - y});
            const float grain = 0.85f + 0.15f * std::sin(static_cast<float>(x) * 0.37f + std::sin(y * 0.05f) * 3.0f);
            std::uint32_t c = shaded(98, 62, 36, grain * (1.0f - 0.25f * static_cast<float>(y) / static_cast<float>(h)));
            if (inset < rim)
                c = inset < 1 ? argb(255, 60, 40, 16) : brass(0.35f + 0.5f * static_cast<float>(inset) / rim);
            image.at(ox + x, oy + y) = c;
        }
}

// A brass-rimmed black screen over w by h at (ox, oy), its rim `rim` wide.
void fillScreenRecess(Image& image, int ox, int oy, int w, int h, int rim)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int inset = std::min({x, y, w - 1 - x, h - 1 - y});
            image.at(ox + x, oy + y) = inset < rim ? brass(inset == 0 ? 0.1f : 0.55f + 0.4f * (y < h / 2))
                                                   : argb(255, 6, 10, 7);
        }
}

// A round socket of radius r at (cx, cy): a brass ring round a dark red glass.
void fillLampSocket(Image& image, float cx, float cy, float r)
{
    for (int y = static_cast<int>(cy - r - 4); y <= static_cast<int>(cy + r + 4); ++y)
        for (int x = static_cast<int>(cx - r - 4); x <= static_cast<int>(cx + r + 4); ++x) {
            if (x < 0 || y < 0 || x >= image.width || y >= image.height)
                continue;
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            if (d < r)
                image.at(x, y) = std::hypot(x + 0.5f - (cx - r * 0.35f), y + 0.5f - (cy - r * 0.35f)) < r * 0.25f
                                     ? argb(255, 150, 80, 70)
                                     : argb(255, 74, 20, 16);
            else if (d < r + 4.0f)
                image.at(x, y) = brass(d < r + 1.0f ? 0.2f : 0.8f);
        }
}

// A brass gear of `teeth` teeth round (cx, cy).
void fillGear(Image& image, float cx, float cy, float r, int teeth)
{
    for (int y = static_cast<int>(cy - r - 6); y <= static_cast<int>(cy + r + 6); ++y)
        for (int x = static_cast<int>(cx - r - 6); x <= static_cast<int>(cx + r + 6); ++x) {
            if (x < 0 || y < 0 || x >= image.width || y >= image.height)
                continue;
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float d = std::hypot(dx, dy);
            const float angle = std::atan2(dy, dx);
            const bool tooth = std::cos(angle * static_cast<float>(teeth)) > 0.2f && d < r + 6.0f;
            if ((d < r || tooth) && d > r * 0.3f)
                image.at(x, y) = brass(0.45f + 0.4f * std::clamp(-(dx + dy) / (2.0f * r), -0.5f, 0.5f) + 0.1f);
            else if (d <= r * 0.3f)
                image.at(x, y) = argb(255, 60, 40, 16);
        }
}

// The engine as it stands in the tower: 160 by 200, a cabinet with a small
// dark screen, three lamps on its cap, a card slot and a crank.
Image makeEngineSmall()
{
    Image image(160, 200);
    fillCabinet(image, 14, 24, 132, 166, 4);
    fillCabinet(image, 8, 10, 144, 22, 3);  // the cap
    fillCabinet(image, 20, 188, 18, 12, 2); // feet
    fillCabinet(image, 122, 188, 18, 12, 2);
    for (const float cx : {56.0f, 80.0f, 104.0f})
        fillLampSocket(image, cx, 21.0f, 4.0f);
    fillScreenRecess(image, 32, 44, 96, 64, 4);
    for (int y = 118; y < 130; ++y)
        for (int x = 44; x < 116; ++x)
            image.at(x, y) = brass(y < 124 ? 0.8f : 0.5f);
    for (int y = 142; y < 150; ++y)
        for (int x = 46; x < 114; ++x)
            image.at(x, y) = y == 142 || y == 149 ? brass(0.7f) : argb(255, 16, 10, 6);
    fillGear(image, 146.0f, 150.0f, 8.0f, 8);
    for (int y = 150; y < 176; ++y)
        for (int x = 144; x < 149; ++x)
            image.at(x, y) = brass(0.6f);
    return image;
}

// The engine seen close: a cabinet of 620 by 520 with three lamp sockets,
// the screen's black recess (its glass 420 by 210 with the middle at
// (310, 195)), a brass plate for its name, a dark recess for the card slot's
// plate and two gears.
Image makeEngineFront()
{
    Image image(620, 520);
    fillCabinet(image, 20, 20, 580, 490, 8);
    fillCabinet(image, 0, 4, 620, 26, 5); // the cornice
    for (const float cx : {250.0f, 310.0f, 370.0f})
        fillLampSocket(image, cx, 52.0f, 16.0f);
    fillScreenRecess(image, 90, 80, 440, 230, 10);
    for (int y = 326; y < 368; ++y)
        for (int x = 160; x < 460; ++x) {
            const int inset = std::min({x - 160, y - 326, 459 - x, 367 - y});
            image.at(x, y) = inset < 2 ? brass(0.15f) : brass(0.95f - 0.35f * static_cast<float>(y - 326) / 42.0f);
        }
    for (int y = 386; y < 442; ++y)
        for (int x = 190; x < 430; ++x)
            image.at(x, y) = shaded(58, 36, 20, 1.0f);
    fillGear(image, 84.0f, 430.0f, 34.0f, 12);
    fillGear(image, 130.0f, 470.0f, 18.0f, 8);
    fillGear(image, 536.0f, 436.0f, 30.0f, 10);
    return image;
}

// The screen's glass, 420 by 210: dark with a faint reflection, or lit
// green with scan lines.
Image makeEngineScreen(bool lit)
{
    Image image(420, 210);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const float dx = (x + 0.5f - 210.0f) / 210.0f, dy = (y + 0.5f - 105.0f) / 105.0f;
            const float edge = std::clamp(1.0f - (dx * dx + dy * dy) * 0.5f, 0.0f, 1.0f);
            if (lit) {
                const float line = y % 4 == 0 ? 0.82f : 1.0f;
                image.at(x, y) = argb(255, mix(24, 150, edge * line), mix(96, 255, edge * line), mix(48, 170, edge * line));
            } else {
                const float band = std::fabs(static_cast<float>(x - y) - 80.0f) < 40.0f ? 1.0f : 0.0f;
                image.at(x, y) = argb(255, mix(4, 26, edge * 0.6f + band * 0.3f), mix(8, 34, edge * 0.6f + band * 0.3f),
                                      mix(6, 30, edge * 0.6f + band * 0.3f));
            }
        }
    return image;
}

// A lamp in two cells of 40 by 40: dark, then lit amber with a glow.
Image makeEngineLamp()
{
    Image image(80, 40);
    for (int cell = 0; cell < 2; ++cell)
        paintRadial(image, cell * 40, 0, 40, [cell](int, int, float d) -> std::uint32_t {
            if (cell == 0)
                return d < 16.0f ? argb(255, 74, 20, 16) : 0;
            if (d < 16.0f)
                return argb(255, 255, mix(244, 120, d / 16.0f), mix(180, 30, d / 16.0f));
            if (d < 20.0f)
                return argb(static_cast<std::uint8_t>(200.0f * (20.0f - d) / 4.0f), 255, 150, 60);
            return 0;
        });
    return image;
}

// The card slot's brass plate, 220 by 44, with its dark slot and two screws.
Image makeEngineSlot()
{
    Image image(220, 44);
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 220; ++x) {
            const int inset = std::min({x, y, 219 - x, 43 - y});
            std::uint32_t c = inset < 2 ? brass(0.15f) : brass(0.9f - 0.4f * static_cast<float>(y) / 44.0f);
            if (x >= 24 && x < 196 && y >= 17 && y < 27)
                c = argb(255, 12, 8, 6);
            for (const float sx : {12.0f, 208.0f})
                if (std::hypot(x + 0.5f - sx, y + 0.5f - 22.0f) < 5.0f)
                    c = std::fabs(static_cast<float>(y) + 0.5f - 22.0f) < 1.0f ? brass(0.1f) : brass(0.5f);
            image.at(x, y) = c;
        }
    return image;
}

// The top of the card as it stands in the slot: 160 by 34 of the card's
// first rows.
Image makeCardInSlot(const Image& card)
{
    Image image(160, 34);
    for (int y = 0; y < 34; ++y)
        for (int x = 0; x < 160; ++x) {
            const int sx = x * kCardWidth / 160;
            const int sy = y * kCardWidth / 160;
            image.at(x, y) = card.argb[static_cast<std::size_t>(sy) * kCardWidth + sx];
        }
    return image;
}

} // namespace

bool writeEngineArt(const fs::path& root, std::string* textures, std::string* sprites)
{
    // The tower's calculating engine, its close-up, and the punched card it
    // reads, found torn in three. A piece's and the card's icons are their
    // pictures made small; each piece's picture in the mending frame and the
    // whole card's there are named after the icon's sprite, as the frame's
    // effects look them up.
    const Image card = makePunchedCard();
    if (!writePng(root / "data/textures/adv_engine.png", makeEngineSmall()) ||
        !writePng(root / "data/textures/engine_front.png", makeEngineFront()) ||
        !writePng(root / "data/textures/engine_screen_off.png", makeEngineScreen(false)) ||
        !writePng(root / "data/textures/engine_screen_on.png", makeEngineScreen(true)) ||
        !writePng(root / "data/textures/engine_lamp.png", makeEngineLamp()) ||
        !writePng(root / "data/textures/engine_slot.png", makeEngineSlot()) ||
        !writePng(root / "data/textures/engine_card_in.png", makeCardInSlot(card)) ||
        !writePng(root / "data/textures/combine_back.png", makeCombineBoard()) ||
        !writePng(root / "data/textures/card_whole.png", card) ||
        !writePng(root / "data/textures/card_icon.png", makeIcon(card)))
        return false;
    *textures += textureRecord("TEX_adv_engine", "IMG_adv_engine", 1, 1, 160, 200, 160, 200);
    *textures += textureRecord("TEX_engine_front", "IMG_engine_front", 1, 1, 620, 520, 620, 520);
    *textures += textureRecord("TEX_engine_screen_off", "IMG_engine_screen_off", 1, 1, 420, 210, 420, 210);
    *textures += textureRecord("TEX_engine_screen_on", "IMG_engine_screen_on", 1, 1, 420, 210, 420, 210);
    *textures += textureRecord("TEX_engine_lamp", "IMG_engine_lamp", 1, 2, 40, 40, 80, 40);
    *textures += textureRecord("TEX_engine_slot", "IMG_engine_slot", 1, 1, 220, 44, 220, 44);
    *textures += textureRecord("TEX_engine_card_in", "IMG_engine_card_in", 1, 1, 160, 34, 160, 34);
    *textures += textureRecord("TEX_combine_back", "IMG_combine_back", 1, 1, 600, 280, 600, 280);
    *textures += textureRecord("TEX_engine_card", "IMG_card_icon", 1, 1, 64, 64, 64, 64);
    *textures += textureRecord("SPR_engine_card_rewardImageMap", "IMG_card_whole", 1, 1, kCardWidth, kCardHeight,
                               kCardWidth, kCardHeight);
    for (const char* name : {"adv_engine", "engine_front", "engine_screen_off", "engine_screen_on", "engine_lamp",
                             "engine_slot", "engine_card_in", "combine_back", "engine_card"})
        *sprites += std::string("    <sprite><id>SPR_") + name + "</id><texture>TEX_" + name + "</texture></sprite>\n";
    *sprites += "    <sprite><id>SPR_engine_card_rewardImageMap</id><texture>SPR_engine_card_rewardImageMap"
                "</texture></sprite>\n";
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        const Image piece = makeCardPiece(card, i);
        if (!writePng(root / ("data/textures/card_shred_" + n + ".png"), piece) ||
            !writePng(root / ("data/textures/card_shred_icon_" + n + ".png"), makeIcon(piece)))
            return false;
        const std::string merged = "SPR_card_shred_" + n + "_mergeImageMap";
        *textures += textureRecord(("TEX_card_shred_" + n).c_str(), ("IMG_card_shred_icon_" + n).c_str(), 1, 1, 64, 64,
                                   64, 64);
        *textures += textureRecord(merged.c_str(), ("IMG_card_shred_" + n).c_str(), 1, 1, piece.width, piece.height,
                                   piece.width, piece.height);
        *sprites += "    <sprite><id>SPR_card_shred_" + n + "</id><texture>TEX_card_shred_" + n + "</texture></sprite>\n";
        *sprites += "    <sprite><id>" + merged + "</id><texture>" + merged + "</texture></sprite>\n";
    }
    return true;
}

} // namespace assets
