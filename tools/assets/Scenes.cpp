// The scenes' pictures: the loading scene's backdrop, spinner and cursor,
// the adventure scenes' backdrops, the item sheet and the reward, the
// effects scene's images and the splash pictures.

#include "Assets.h"

#include <stb/stb_image.h>

#include <cstdio>

namespace assets {

namespace {

// A dusk gradient with a darker band behind the loading line.
Image makeBackground()
{
    Image image(1024, 768);
    for (int y = 0; y < image.height; ++y) {
        const float t = static_cast<float>(y) / static_cast<float>(image.height - 1);
        std::uint8_t r = mix(24, 92, t);
        std::uint8_t g = mix(30, 48, t);
        std::uint8_t b = mix(72, 60, t);
        if (y >= 480 && y < 560) {
            r = static_cast<std::uint8_t>(r / 2);
            g = static_cast<std::uint8_t>(g / 2);
            b = static_cast<std::uint8_t>(b / 2);
        }
        for (int x = 0; x < image.width; ++x)
            image.at(x, y) = argb(255, r, g, b);
    }
    return image;
}

// The splash pictures shown at start over the whole game area, one after
// the other: a dark field with a gold tower in a ring (the game), then a blue
// one with three nested rings (the engine).
Image makeSplash(int which)
{
    Image image(1024, 768);
    const float cx = 512.0f;
    const float cy = 384.0f;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const float dx = static_cast<float>(x) - cx;
            const float dy = static_cast<float>(y) - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float t = std::clamp(d / 640.0f, 0.0f, 1.0f);
            std::uint32_t pixel = which == 1 ? argb(255, mix(70, 12, t), mix(28, 8, t), mix(20, 16, t))
                                             : argb(255, mix(20, 6, t), mix(44, 10, t), mix(96, 30, t));
            if (which == 1) {
                const bool ring = d > 200.0f && d < 222.0f;
                const bool tower = std::fabs(dx) < 48.0f && dy > -110.0f && dy < 130.0f;
                const bool battlement = std::fabs(dx) < 70.0f && dy > -150.0f && dy < -110.0f &&
                                        (static_cast<int>(dx + 70.0f) / 20) % 2 == 0;
                const bool door = std::fabs(dx) < 16.0f && dy > 80.0f && dy < 130.0f;
                if ((ring || tower || battlement) && !door)
                    pixel = argb(255, 232, 190, 96);
            } else {
                for (const float r : {90.0f, 150.0f, 210.0f})
                    if (std::fabs(d - r) < 9.0f)
                        pixel = argb(255, 150, 200, 255);
                if (d < 30.0f)
                    pixel = argb(255, 240, 248, 255);
            }
            image.at(x, y) = pixel;
        }
    }
    return image;
}

// The tutorial box's picture: a pointing arrow on a pale disc.
Image makeTutorialPointer()
{
    Image image(96, 96);
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 96; ++x) {
            const float dx = static_cast<float>(x) - 47.5f;
            const float dy = static_cast<float>(y) - 47.5f;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d > 46.0f)
                continue;
            std::uint32_t pixel = argb(255, 240, 226, 190);
            // An arrow pointing up and left: a head and a shaft.
            const float u = (dx + dy) * 0.7071f;   // along the arrow
            const float v = (dx - dy) * 0.7071f;   // across it
            const bool head = u > -34.0f && u < -8.0f && std::fabs(v) < (u + 34.0f) * 0.8f;
            const bool shaft = u >= -8.0f && u < 28.0f && std::fabs(v) < 6.0f;
            if (head || shaft)
                pixel = argb(255, 120, 60, 30);
            if (d > 42.0f)
                pixel = argb(255, 120, 60, 30);
            image.at(x, y) = pixel;
        }
    }
    return image;
}

// Eight frames of 64x64 in four columns and two rows: a ring of eight dots
// whose bright dot goes round once per cycle.
Image makeSpinner()
{
    Image image(256, 128);
    constexpr float kPi = 3.14159265358979f;
    for (int frame = 0; frame < 8; ++frame) {
        const int ox = (frame % 4) * 64;
        const int oy = (frame / 4) * 64;
        for (int dot = 0; dot < 8; ++dot) {
            const float angle = static_cast<float>(dot) * kPi / 4.0f;
            const float cx = 32.0f + 22.0f * std::sin(angle);
            const float cy = 32.0f - 22.0f * std::cos(angle);
            const int age = (frame - dot + 8) % 8; // 0: the bright one
            const std::uint8_t alpha = static_cast<std::uint8_t>(255 - age * 28);
            for (int y = 0; y < 64; ++y) {
                for (int x = 0; x < 64; ++x) {
                    const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                    const float cover = std::clamp(6.0f - d, 0.0f, 1.0f);
                    if (cover > 0.0f)
                        image.at(ox + x, oy + y) =
                            argb(static_cast<std::uint8_t>(alpha * cover), 240, 200, 96);
                }
            }
        }
    }
    return image;
}

// An arrow whose tip is the top-left texel: a yellow fill in a black outline.
Image makeCursor()
{
    Image image(32, 32);
    // Inside the arrow: left edge x = 0, right edge x = y / 1.5 down to y 20,
    // then the tail.
    auto inside = [](int x, int y) {
        if (y < 0 || y > 26 || x < 0)
            return false;
        if (y <= 20)
            return x <= y * 2 / 3;
        return x >= 6 && x <= 11 && x - 6 <= (y - 20) * 2 / 3 + 3;
    };
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (inside(x, y)) {
                const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
                image.at(x, y) = edge ? argb(255, 0, 0, 0) : argb(255, 255, 224, 64);
            }
        }
    }
    return image;
}

// An adventure scene's backdrop: a sky gradient over a floor band, both in
// the scene's own colours, so a frame shows which scene is up.
Image makeSceneBackground(std::uint32_t sky, std::uint32_t floor)
{
    Image image(1024, 768);
    auto channel = [](std::uint32_t c, int shift) { return static_cast<std::uint8_t>(c >> shift); };
    for (int y = 0; y < image.height; ++y) {
        const bool isFloor = y >= 520;
        const std::uint32_t c = isFloor ? floor : sky;
        const float t = isFloor ? 0.0f : static_cast<float>(y) / 520.0f * 0.35f;
        const std::uint32_t pixel = argb(255, mix(channel(c, 16), 0, t), mix(channel(c, 8), 0, t), mix(channel(c, 0), 0, t));
        for (int x = 0; x < image.width; ++x)
            image.at(x, y) = pixel;
    }
    return image;
}

// The adventure items: 64 x 64 cells in four columns, each drawn in
// tools/art/<drawing>.svg and rendered to a PNG of the cell's size by
// tools/make_assets.sh (rsvg-convert). The data names a cell by its index,
// so a cell keeps its place once used and new drawings take new cells.
struct ItemCell {
    int cell;
    const char* drawing;
};

constexpr int kItemRows = 10;
constexpr ItemCell kItemCells[] = {
    {0, "apple"},          {1, "lantern"},        {2, "bottle"},         {3, "key"},
    {4, "amulet"},         {5, "coin"},           {6, "amulet_shard_3"}, {7, "well"},
    {8, "lever_up"},       {9, "torch_lit"},      {10, "stairs"},        {11, "well_glowing"},
    {12, "door"},          {13, "basket"},        {14, "mouse"},         {15, "feather"},
    {16, "torch_unlit"},   {17, "lever_down"},    {18, "telescope"},     {19, "chest_closed"},
    {20, "chest_open"},    {21, "candle"},        {22, "crate"},         {23, "pear"},
    {24, "hint"},          {25, "book"},          {26, "notice_board"},  {27, "beacon"},
    {28, "beacon_glow_1"}, {29, "beacon_glow_2"}, {30, "amulet_shard_1"}, {31, "amulet_shard_2"},
    {32, "candle_unlit"},  {33, "signet_ring"},    {34, "sealed_letter"},  {35, "tower_coin"},
    {36, "niche_coin"},    {37, "copper_coin"},
};

// The cell of the crate's copper coin, whose picture the reward box shows.
constexpr int kCopperCoinCell = 37;

bool makeItemSheet(const fs::path& art, Image* sheet)
{
    for (const ItemCell& item : kItemCells) {
        const fs::path file = art / (std::string(item.drawing) + ".png");
        int w = 0, h = 0, n = 0;
        unsigned char* rgba = stbi_load(file.string().c_str(), &w, &h, &n, 4);
        if (rgba == nullptr || w != 64 || h != 64) {
            std::fprintf(stderr, "make_assets: %s is missing or not 64 x 64 (rendered from tools/art/%s.svg)\n",
                         file.string().c_str(), item.drawing);
            stbi_image_free(rgba);
            return false;
        }
        const int ox = (item.cell % 4) * 64;
        const int oy = (item.cell / 4) * 64;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const unsigned char* px = rgba + (y * 64 + x) * 4;
                sheet->at(ox + x, oy + y) = px[3] == 0 ? 0u : argb(px[3], px[0], px[1], px[2]);
            }
        stbi_image_free(rgba);
    }
    return true;
}

// One 64 x 64 cell of the item sheet on its own: the reward box shows a
// whole texture, not a cell of one.
Image itemCell(const Image& sheet, int cell)
{
    Image image(64, 64);
    const int ox = (cell % 4) * 64;
    const int oy = (cell / 4) * 64;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.at(x, y) = sheet.argb[static_cast<std::size_t>(oy + y) * sheet.width + ox + x];
    return image;
}

// A warm round glow behind the reward, fading out towards its rim.
Image makeRewardGlow()
{
    constexpr int kSize = 96;
    Image image(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = (x + 0.5f - kSize / 2.0f) / (kSize / 2.0f);
            const float dy = (y + 0.5f - kSize / 2.0f) / (kSize / 2.0f);
            const float strength = std::clamp(1.0f - (dx * dx + dy * dy), 0.0f, 1.0f);
            image.at(x, y) = argb(static_cast<std::uint8_t>(strength * 235.0f), 255, 248, 214);
        }
    return image;
}

// A soft white disc; scenes tint it through the object's colour.
Image makeOrb()
{
    Image image(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float d = std::hypot(x + 0.5f - 32.0f, y + 0.5f - 32.0f);
            const float cover = std::clamp(30.0f - d, 0.0f, 1.0f);
            const std::uint8_t shade = static_cast<std::uint8_t>(255 - std::min(d * 3.0f, 120.0f));
            if (cover > 0.0f)
                image.at(x, y) = argb(static_cast<std::uint8_t>(255 * cover), shade, shade, shade);
        }
    }
    return image;
}

// A vertical band, opaque in the middle third: the window a mask sweep
// moves across an object.
Image makeSweepMask()
{
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 22; x < 42; ++x)
            image.at(x, y) = argb(255, 255, 255, 255);
    return image;
}

// One colour all over: the scene transitions' black overlay and the mask
// that keeps the whole old scene drawn until the scroll wipes it away.
Image makeSolid(std::uint32_t colour)
{
    return Image(64, 64, colour);
}

// The gallery's sample: a pennant striped across, pointing right, so that
// turns, swings and texture scrolls show on it.
Image makeSample()
{
    Image image(96, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 96; ++x) {
            // The flag narrows to a point on the right; a pole on the left.
            const float half = 30.0f * (1.0f - x / 96.0f);
            if (x < 6) {
                image.at(x, y) = argb(255, 120, 90, 60);
                continue;
            }
            if (std::abs(y + 0.5f - 32.0f) > half)
                continue;
            const bool band = ((x / 12) + (y / 12)) % 2 == 0;
            image.at(x, y) = band ? argb(255, 240, 200, 80) : argb(255, 200, 70, 60);
        }
    }
    return image;
}

// A red cross: the marker of a wrong click on a mini-game board.
Image makeErrorMark()
{
    Image image(48, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            if (std::abs(x - y) < 6 || std::abs(x + y - 47) < 6)
                image.at(x, y) = argb(255, 220, 40, 40);
    return image;
}

} // namespace

bool writeLoadingImages(const fs::path& root)
{
    return writePng(root / "data/textures/loading_background.png", makeBackground()) &&
           writePng(root / "data/textures/loading_spinner.png", makeSpinner()) &&
           writePng(root / "data/textures/cursor_normal.png", makeCursor());
}

bool writeSceneArt(const fs::path& root, const fs::path& art, std::string* textures, std::string* sprites)
{
    // The adventure scenes of the sample game and their items.
    if (!writePng(root / "data/textures/adv_courtyard.png", makeSceneBackground(0xFF6890C0u, 0xFF706050u)) ||
        !writePng(root / "data/textures/adv_cellar.png", makeSceneBackground(0xFF302838u, 0xFF4A3C30u)) ||
        !writePng(root / "data/textures/adv_tower.png", makeSceneBackground(0xFF203060u, 0xFF585868u)))
        return false;
    Image items(256, 64 * kItemRows);
    if (!makeItemSheet(art, &items) || !writePng(root / "data/textures/adv_items.png", items))
        return false;
    // The cellar crate's reward: the copper coin's picture and the glow
    // behind it.
    if (!writePng(root / "data/textures/reward_coin.png", itemCell(items, kCopperCoinCell)) ||
        !writePng(root / "data/textures/reward_glow.png", makeRewardGlow()))
        return false;
    *textures += textureRecord("TEX_reward_coin", "IMG_reward_coin", 1, 1, 64, 64, 64, 64);
    *textures += textureRecord("TEX_reward_glow", "IMG_reward_glow", 1, 1, 96, 96, 96, 96);
    *sprites += "    <sprite><id>SPR_reward_coin</id><texture>TEX_reward_coin</texture></sprite>\n"
                "    <sprite><id>SPR_reward_glow</id><texture>TEX_reward_glow</texture></sprite>\n";
    // The loading scene's records, its images written before the particles.
    *textures += textureRecord("TEX_loading_background", "IMG_loading_background", 1, 1, 1024, 768, 1024, 768);
    *textures += textureRecord("TEX_loading_spinner", "IMG_loading_spinner", 2, 4, 64, 64, 256, 128);
    *textures += textureRecord("TEX_cursor_normal", "IMG_cursor_normal", 1, 1, 32, 32, 32, 32);
    for (const char* scene : {"courtyard", "cellar", "tower"}) {
        const std::string tex = std::string("TEX_adv_") + scene;
        *textures += textureRecord(tex.c_str(), (std::string("IMG_adv_") + scene).c_str(), 1, 1, 1024, 768, 1024, 768);
        *sprites += "    <sprite><id>SPR_adv_" + std::string(scene) + "</id><texture>" + tex + "</texture></sprite>\n";
    }
    *textures += textureRecord("TEX_adv_items", "IMG_adv_items", kItemRows, 4, 64, 64, 256, 64 * kItemRows);
    *sprites += "    <sprite><id>SPR_adv_items</id><texture>TEX_adv_items</texture></sprite>\n";
    // The tower's beacon: its two burning cells as a glow, started by a game action.
    *sprites += "    <sprite><id>SPR_adv_beacon</id><texture>TEX_adv_items</texture><animation><id>glow</id><fps>6</fps>"
                "<loop>1</loop><cells>28 29</cells></animation></sprite>\n";
    // The HUD's sound wave beside a black-box hint: the same two cells, faster.
    *sprites += "    <sprite><id>SPR_hud_soundwave</id><texture>TEX_adv_items</texture><animation><id>soundwaveAnimation"
                "</id><fps>10</fps><loop>1</loop><cells>28 29</cells></animation></sprite>\n";
    return true;
}

bool writeEffectsArt(const fs::path& root, std::string* textures, std::string* sprites)
{
    // The effects scene's orb, the mask its sweep moves and the tone it fades.
    if (!writePng(root / "data/textures/fx_orb.png", makeOrb()) ||
        !writePng(root / "data/textures/fx_mask.png", makeSweepMask()) ||
        !writeBytes(root / "data/sounds/fx_tone.ogg", makeTone()) ||
        !writePng(root / "data/textures/fx_sample.png", makeSample()) ||
        !writePng(root / "data/textures/kit_error.png", makeErrorMark()))
        return false;
    *textures += textureRecord("TEX_fx_orb", "IMG_fx_orb", 1, 1, 64, 64, 64, 64);
    *textures += textureRecord("TEX_fx_mask", "IMG_fx_mask", 1, 1, 64, 64, 64, 64);
    // The scene transitions: the black overlay and the scroll's mask, by the
    // texture id the scroll asks for.
    if (!writePng(root / "data/textures/fx_black.png", makeSolid(argb(255, 0, 0, 0))) ||
        !writePng(root / "data/textures/fx_wipe_mask.png", makeSolid(argb(255, 255, 255, 255))))
        return false;
    *textures += textureRecord("TEX_fx_black", "IMG_fx_black", 1, 1, 64, 64, 64, 64);
    *textures += textureRecord("dummy_placeholderImageMap", "IMG_fx_wipe_mask", 1, 1, 64, 64, 64, 64);
    *textures += textureRecord("TEX_fx_sample", "IMG_fx_sample", 1, 1, 96, 64, 96, 64);
    *textures += textureRecord("TEX_kit_error", "IMG_kit_error", 1, 1, 48, 48, 48, 48);
    // The marker the mini-game's wrong-click effect shows, by the name it asks for.
    *sprites += "    <sprite><id>kit_errorImageMap</id><texture>TEX_kit_error</texture></sprite>\n";
    return true;
}

bool writeSplashArt(const fs::path& root, std::string* textures, std::string* sprites)
{
    if (!writePng(root / "data/textures/splash_1.png", makeSplash(1)) ||
        !writePng(root / "data/textures/splash_2.png", makeSplash(2)) ||
        !writePng(root / "data/textures/tutorial_pointer.png", makeTutorialPointer()))
        return false;
    *textures += textureRecord("TEX_splash_1", "IMG_splash_1", 1, 1, 1024, 768, 1024, 768);
    *textures += textureRecord("TEX_splash_2", "IMG_splash_2", 1, 1, 1024, 768, 1024, 768);
    *textures += textureRecord("TEX_tutorial_pointer", "IMG_tutorial_pointer", 1, 1, 96, 96, 96, 96);
    *sprites += "    <sprite><id>SPR_splash_1</id><texture>TEX_splash_1</texture></sprite>\n"
                "    <sprite><id>SPR_splash_2</id><texture>TEX_splash_2</texture></sprite>\n"
                "    <sprite><id>SPR_tutorial_pointer</id><texture>TEX_tutorial_pointer</texture></sprite>\n";
    return true;
}

} // namespace assets
