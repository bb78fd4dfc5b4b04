// The menu's and the options screen's widgets, the console's panel, the
// HUD's padlock, objective list, inventory slot and boxes, and the notice's
// close-up.

#include "Assets.h"

namespace assets {

namespace {

// ---- the menu's widgets ----------------------------------------------------------

// A rounded box of w by h at (ox, oy) with a one-pixel darker rim; `inset`
// darkens the top half instead of lightening it (a pressed look).
void fillBox(Image& image, int ox, int oy, int w, int h, std::uint32_t base, bool inset)
{
    const auto r = static_cast<std::uint8_t>(base >> 16);
    const auto g = static_cast<std::uint8_t>(base >> 8);
    const auto b = static_cast<std::uint8_t>(base);
    const auto a = static_cast<std::uint8_t>(base >> 24);
    const float radius = std::min(8.0f, std::min(w, h) / 2.0f);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float dx = std::max({radius - (x + 0.5f), (x + 0.5f) - (w - radius), 0.0f});
            const float dy = std::max({radius - (y + 0.5f), (y + 0.5f) - (h - radius), 0.0f});
            const float d = std::hypot(dx, dy);
            if (d > radius)
                continue;
            const bool rim = d > radius - 1.5f || x == 0 || y == 0 || x == w - 1 || y == h - 1;
            const float shade = (y < h / 2) != inset ? 1.25f : 0.85f;
            auto channel = [&](std::uint8_t c) {
                return static_cast<std::uint8_t>(std::clamp(rim ? c * 0.45f : c * shade, 0.0f, 255.0f));
            };
            image.at(ox + x, oy + y) = argb(a, channel(r), channel(g), channel(b));
        }
    }
}

// Six button states in one column of 192 by 40 cells: normal, hover,
// pressed, disabled, toggled, toggled-hover.
Image makeMenuButton()
{
    Image image(192, 240);
    const std::uint32_t colours[6] = {0xFF3A4E78u, 0xFF5670A8u, 0xFF2A3858u, 0x90606060u, 0xFF3A7850u, 0xFF58A070u};
    for (int state = 0; state < 6; ++state)
        fillBox(image, 0, state * 40, 192, 40, colours[state], state == 2 || state == 4);
    return image;
}

// Four states (normal, hover, pressed, disabled) of 20 by 20 in a row: an
// arrow pointing left on a box.
Image makeScrollArrow()
{
    Image image(80, 20);
    const std::uint32_t colours[4] = {0xFF506890u, 0xFF7090C0u, 0xFF304060u, 0x90606060u};
    for (int state = 0; state < 4; ++state) {
        fillBox(image, state * 20, 0, 20, 20, colours[state], state == 2);
        for (int y = 5; y < 15; ++y)
            for (int x = 6; x < 14; ++x)
                if (x - 6 >= std::abs(y - 10) * 4 / 5)
                    image.at(state * 20 + x, y) = argb(255, 240, 230, 200);
    }
    return image;
}

Image makeScrollHandle()
{
    Image image(80, 20);
    const std::uint32_t colours[4] = {0xFFB09050u, 0xFFD0B070u, 0xFF907030u, 0x90606060u};
    for (int state = 0; state < 4; ++state)
        fillBox(image, state * 20, 0, 20, 20, colours[state], state == 2);
    return image;
}

// The track: a dark groove in the top 20 rows, tiled along the bar. A full
// power-of-two width, so the tiles meet without the padding between them.
Image makeScrollTrack()
{
    Image image(32, 32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 32; ++x)
            image.at(x, y) = y == 0 || y == 19 ? argb(255, 60, 70, 90) : argb(200, 20, 24, 36);
    return image;
}

// A parchment panel with a soft vignette; the menu's lets a little of what
// lies under it through, a message box's is opaque.
Image makePanel(std::uint8_t alpha)
{
    Image image(256, 256);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const float d = std::hypot(x - 127.5f, y - 127.5f) / 181.0f;
            const float grain = static_cast<float>((x * 7 + y * 13) % 11) / 11.0f;
            const auto shade = [&](float c) { return static_cast<std::uint8_t>(std::clamp(c * (1.0f - 0.35f * d) + grain * 6.0f, 0.0f, 255.0f)); };
            image.at(x, y) = argb(alpha, shade(214), shade(190), shade(140));
        }
    }
    return image;
}

// The decoration's two pieces: the top-left corner (a gold knot) and the top
// side (a gold band whose bottom edge touches the frame), turned for the rest.
Image makeFrameCorner()
{
    Image image(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const float d = std::hypot(x - 11.5f, y - 11.5f);
            if (d < 6.0f)
                image.at(x, y) = d < 4.0f ? argb(255, 250, 220, 120) : argb(255, 120, 80, 20);
            else if (x >= 10 || y >= 10)
                image.at(x, y) = argb(255, 200, 160, 70);
        }
    return image;
}

Image makeFrameSide()
{
    Image image(16, 16);
    for (int y = 10; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.at(x, y) = y == 10 || y == 15 ? argb(255, 120, 80, 20) : argb(255, 200, 160, 70);
    return image;
}

// ---- the options screen's widgets ----------------------------------------------------

// The slider's groove: a dark rounded band through the middle of 240 by 24.
Image makeSliderTrack()
{
    Image image(256, 32);
    fillBox(image, 0, 6, 240, 12, 0xFF202838u, true);
    return image;
}

// The knob in three states (normal, hover, pressed) of 24 by 32 in a row.
Image makeSliderKnob()
{
    Image image(72, 32);
    const std::uint32_t colours[3] = {0xFFB09050u, 0xFFE0C070u, 0xFF806020u};
    for (int state = 0; state < 3; ++state)
        fillBox(image, state * 24, 0, 24, 32, colours[state], state == 2);
    return image;
}

// The input box's field: a dark inset box of 240 by 44. The box tints its
// text and caret with its own colour (white unless the scene sets one), so
// the field must be dark for them to show.
Image makeInputBox()
{
    Image image(256, 64);
    fillBox(image, 0, 0, 240, 44, 0xFF2A3448u, true);
    return image;
}

// The debug console's panel (stretched over the screen's width) and its
// input line, 1024 by 18 with a lighter top edge.
Image makeConsoleBackground()
{
    Image image(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            image.at(x, y) = 0xFF101828u;
    return image;
}

Image makeConsoleInput()
{
    Image image(1024, 32);
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 1024; ++x)
            image.at(x, y) = y < 2 ? 0xFF5070A0u : 0xFF283850u;
    return image;
}

// The linear bar: a dark trough and its fill, 240 by 24 each.
Image makeProgressBox(std::uint32_t colour, bool inset)
{
    Image image(256, 32);
    fillBox(image, 0, 0, 240, 24, colour, inset);
    return image;
}

// The dial: a dark disc behind, a bright disc that the wipe cuts, 96 by 96.
Image makeDisc(std::uint32_t inner, std::uint32_t rim)
{
    Image image(128, 128);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            const float d = std::hypot(x - 47.5f, y - 47.5f);
            if (d < 46.0f)
                image.at(x, y) = d < 42.0f ? inner : rim;
        }
    return image;
}

// ---- the HUD -------------------------------------------------------------------------

// A brass padlock of 96 by 96: a shackle arc over a body with a keyhole.
Image makePadlock()
{
    Image image(96, 96);
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 96; ++x) {
            const float dx = x + 0.5f - 48.0f;
            const float dy = y + 0.5f - 40.0f;
            const float ring = std::hypot(dx, dy);
            const bool shackle = y < 44 && ring > 16.0f && ring < 25.0f;
            const bool body = y >= 40 && y < 92 && x >= 14 && x < 82;
            const bool keyhole = std::hypot(x + 0.5f - 48.0f, y + 0.5f - 60.0f) < 6.0f ||
                                 (x >= 45 && x < 51 && y >= 60 && y < 78);
            if (body && !keyhole) {
                const bool rim = x == 14 || x == 81 || y == 40 || y == 91;
                image.at(x, y) = rim ? argb(255, 90, 64, 20) : argb(255, mix(230, 170, (y - 40) / 52.0f), 180, 70);
            } else if (shackle) {
                image.at(x, y) = argb(255, 160, 160, 170);
            }
        }
    }
    return image;
}

// A key slot of 40 by 40: a ring, dim while the key is missing, glowing
// once it is placed.
Image makeKeySlot(bool glowing)
{
    Image image(40, 40);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const float d = std::hypot(x + 0.5f - 20.0f, y + 0.5f - 20.0f);
            if (glowing && d < 19.5f) {
                const float t = std::clamp(d / 19.5f, 0.0f, 1.0f);
                image.at(x, y) = argb(static_cast<std::uint8_t>(255 * (1.0f - t * t)), 255, 230, 120);
            } else if (!glowing && d > 14.0f && d < 18.0f) {
                image.at(x, y) = argb(220, 70, 70, 80);
            }
        }
    }
    return image;
}

// The objective list's bullet and its strike-through line.
// A list places an objective's picture centred where its text starts (its
// top left): the dot sits left of the first line, on a dark band behind
// the line as tall as the list's line spacing (30), so the bands of the
// objectives join into one backing that grows with the list and keeps its
// texts readable over any scene.
Image makeObjectiveMark()
{
    Image image(512, 64);
    for (int y = 25; y < 55; ++y)
        for (int x = 226; x < 482; ++x)
            image.at(x, y) = argb(215, 34, 28, 24);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 512; ++x)
            if (std::hypot(x + 0.5f - 242.0f, y + 0.5f - 40.0f) < 4.0f)
                image.at(x, y) = argb(255, 255, 220, 120);
    return image;
}

// Laid centred where a completed objective's text starts (its top left):
// the line runs from the picture's middle to its right edge, through the
// middle of the first line, so stretching the picture to twice the text's
// width strikes exactly the text.
Image makeObjectiveStrike()
{
    Image image(512, 24);
    for (int y = 19; y < 22; ++y)
        for (int x = 256; x < 512; ++x)
            image.at(x, y) = argb(230, 200, 40, 30);
    return image;
}

// The HUD's dark box behind light text (the tooltip, the objective list):
// opaque, darkening towards the bottom; plain, so it stretches to any size.
Image makeHudBox()
{
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float t = static_cast<float>(y) / 63.0f;
            image.at(x, y) = argb(255, mix(52, 30, t), mix(44, 25, t), mix(38, 22, t));
        }
    return image;
}

// The inventory's slot: a dark square with a light rim.
Image makeInventoryTile()
{
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool rim = x < 3 || x >= 61 || y < 3 || y >= 61;
            image.at(x, y) = rim ? argb(255, 200, 176, 120) : argb(160, 24, 20, 16);
        }
    return image;
}

// The inventory bar's arrows, four states (normal, hover, pressed,
// disabled) of 48 by 80 in a row: the left arrow's on top, the right's,
// mirrored, below. A light chevron on a box in the HUD buttons' blue.
Image makeInventoryArrows()
{
    constexpr int kWidth = 48;
    constexpr int kHeight = 80;
    Image image(4 * kWidth, 2 * kHeight);
    const std::uint32_t colours[4] = {0xFF3A4E78u, 0xFF5670A8u, 0xFF2A3858u, 0x90606060u};
    for (int row = 0; row < 2; ++row)
        for (int state = 0; state < 4; ++state) {
            const int ox = state * kWidth;
            const int oy = row * kHeight;
            fillBox(image, ox, oy, kWidth, kHeight, colours[state], state == 2);
            // A chevron pointing left: two strokes 7 px thick meeting at x = 14.
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const float dy = std::abs(y + 0.5f - kHeight / 2.0f);
                    const float along = (x + 0.5f - 14.0f) - dy * 0.75f;
                    if (dy > 22.0f || along < 0.0f || along > 9.0f)
                        continue;
                    const int px = row == 0 ? x : kWidth - 1 - x;
                    image.at(ox + px, oy + y) = argb(255, 245, 232, 196);
                }
        }
    return image;
}

// ---- the notice's close-up -----------------------------------------------------------

// The notice pinned to the courtyard's board, seen close: a sheet of 440 by
// 420 with a ruled double border and two brass pins at its top; the scene
// writes the notice's words on it, so they stay the language file's.
Image makeNoticeSheet()
{
    Image image(440, 420);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const float edge = std::min({x, y, image.width - 1 - x, image.height - 1 - y}) / 40.0f;
            const float grain = static_cast<float>((x * 13 + y * 7) % 17) / 17.0f;
            const float shade = 0.86f + 0.14f * std::clamp(edge, 0.0f, 1.0f) + grain * 0.02f;
            auto tone = [&](float c) { return static_cast<std::uint8_t>(std::clamp(c * shade, 0.0f, 255.0f)); };
            image.at(x, y) = argb(255, tone(244), tone(232), tone(200));
            const int inset = std::min({x, y, image.width - 1 - x, image.height - 1 - y});
            if (inset < 2)
                image.at(x, y) = argb(255, 120, 96, 60);
            else if (inset == 16 || inset == 17 || inset == 21)
                image.at(x, y) = argb(255, 150, 100, 60);
        }
    }
    for (const int px : {44, image.width - 44}) {
        for (int y = 16; y < 44; ++y)
            for (int x = px - 14; x < px + 14; ++x) {
                const float d = std::hypot(x + 0.5f - px, y + 0.5f - 30.0f);
                if (d < 10.0f) {
                    const float light = std::clamp(1.0f - std::hypot(x + 0.5f - (px - 3), y + 0.5f - 27.0f) / 10.0f,
                                                   0.0f, 1.0f);
                    image.at(x, y) = d > 8.5f ? argb(255, 110, 76, 20)
                                              : argb(255, mix(196, 255, light), mix(150, 236, light), mix(50, 160, light));
                }
            }
    }
    return image;
}

// A close-up's close button in four states of 48 by 48 in a row (normal,
// hover, pressed, disabled): a red disc in a light rim, a white cross on it.
Image makeCloseButton()
{
    Image image(192, 48);
    // A deep red face under a white cross and rim: the face stands off a
    // light or mid-tone page, the cross and rim off a dark scene.
    const std::uint32_t colours[4] = {0xFF7A241Cu, 0xFFB83A2Eu, 0xFF5A1A14u, 0xFF707070u};
    for (int state = 0; state < 4; ++state) {
        const int ox = state * 48;
        const auto r = static_cast<std::uint8_t>(colours[state] >> 16);
        const auto g = static_cast<std::uint8_t>(colours[state] >> 8);
        const auto b = static_cast<std::uint8_t>(colours[state]);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                const float dx = x + 0.5f - 24.0f;
                const float dy = y + 0.5f - 24.0f;
                const float d = std::hypot(dx, dy);
                const float cover = std::clamp(22.0f - d, 0.0f, 1.0f);
                if (cover <= 0.0f)
                    continue;
                // Distance from either diagonal, within the cross's reach.
                const float stroke = std::min(std::abs(dx - dy), std::abs(dx + dy)) / 1.4142f;
                const bool cross = stroke < 2.6f && std::abs(dx) < 10.0f && std::abs(dy) < 10.0f;
                const auto alpha = static_cast<std::uint8_t>(255 * cover);
                if (cross || d > 19.0f)
                    image.at(ox + x, y) = argb(alpha, 250, 244, 232);
                else
                    image.at(ox + x, y) = argb(alpha, r, g, b);
            }
    }
    return image;
}

} // namespace

bool writeMenuWidgets(const fs::path& root)
{
    // The menu scene's widgets and the button sound.
    return writePng(root / "data/textures/menu_button.png", makeMenuButton()) &&
           writePng(root / "data/textures/scroll_arrow.png", makeScrollArrow()) &&
           writePng(root / "data/textures/scroll_handle.png", makeScrollHandle()) &&
           writePng(root / "data/textures/scroll_track.png", makeScrollTrack()) &&
           writePng(root / "data/textures/menu_panel.png", makePanel(240)) &&
           writePng(root / "data/textures/frame_corner.png", makeFrameCorner()) &&
           writePng(root / "data/textures/frame_side.png", makeFrameSide()) &&
           writeBytes(root / "data/sounds/button_press.ogg", makeClickSound());
}

bool writeOptionsWidgets(const fs::path& root, std::string* textures)
{
    // The options screen's slider and bars, the name box and the music.
    if (!writePng(root / "data/textures/slider_track.png", makeSliderTrack()) ||
        !writePng(root / "data/textures/slider_knob.png", makeSliderKnob()) ||
        !writePng(root / "data/textures/input_box.png", makeInputBox()) ||
        !writePng(root / "data/textures/progress_back.png", makeProgressBox(0xFF202838u, true)) ||
        !writePng(root / "data/textures/progress_fill.png", makeProgressBox(0xFF58A070u, false)) ||
        !writePng(root / "data/textures/dial_back.png", makeDisc(0xFF202838u, 0xFF101420u)) ||
        !writePng(root / "data/textures/dial_fill.png", makeDisc(0xFFD0A050u, 0xFF806020u)) ||
        !writeBytes(root / "data/sounds/menu_music.ogg", makeMenuMusic()) ||
        !writePng(root / "data/textures/console_background.png", makeConsoleBackground()) ||
        !writePng(root / "data/textures/console_input.png", makeConsoleInput()))
        return false;
    // The menu's records, then the options screen's.
    *textures += textureRecord("TEX_menu_button", "IMG_menu_button", 6, 1, 192, 40, 192, 240);
    *textures += textureRecord("TEX_scroll_arrow", "IMG_scroll_arrow", 1, 4, 20, 20, 80, 20);
    *textures += textureRecord("TEX_scroll_handle", "IMG_scroll_handle", 1, 4, 20, 20, 80, 20);
    *textures += textureRecord("TEX_scroll_track", "IMG_scroll_track", 1, 1, 20, 20, 32, 32);
    *textures += textureRecord("TEX_menu_panel", "IMG_menu_panel", 1, 1, 256, 256, 256, 256);
    *textures += textureRecord("TEX_frame_corner", "IMG_frame_corner", 1, 1, 16, 16, 16, 16);
    *textures += textureRecord("TEX_frame_side", "IMG_frame_side", 1, 1, 16, 16, 16, 16);
    *textures += textureRecord("TEX_slider_track", "IMG_slider_track", 1, 1, 240, 24, 256, 32);
    *textures += textureRecord("TEX_slider_knob", "IMG_slider_knob", 1, 3, 24, 32, 72, 32);
    *textures += textureRecord("TEX_input_box", "IMG_input_box", 1, 1, 240, 44, 256, 64);
    *textures += textureRecord("TEX_progress_back", "IMG_progress_back", 1, 1, 240, 24, 256, 32);
    *textures += textureRecord("TEX_progress_fill", "IMG_progress_fill", 1, 1, 240, 24, 256, 32);
    *textures += textureRecord("TEX_dial_back", "IMG_dial_back", 1, 1, 96, 96, 128, 128);
    *textures += textureRecord("TEX_dial_fill", "IMG_dial_fill", 1, 1, 96, 96, 128, 128);
    *textures += textureRecord("TEX_console_background", "IMG_console_background", 1, 1, 32, 32, 32, 32);
    *textures += textureRecord("TEX_console_input", "IMG_console_input", 1, 1, 1024, 18, 1024, 32);
    return true;
}

bool writeHudArt(const fs::path& root, std::string* textures, std::string* sprites)
{
    // The padlock's lock, key slots and the objective list's bullet and line.
    if (!writePng(root / "data/textures/padlock.png", makePadlock()) ||
        !writePng(root / "data/textures/padlock_key.png", makeKeySlot(false)) ||
        !writePng(root / "data/textures/padlock_key_glow.png", makeKeySlot(true)) ||
        !writePng(root / "data/textures/objective_mark.png", makeObjectiveMark()) ||
        !writePng(root / "data/textures/objective_strike.png", makeObjectiveStrike()))
        return false;
    *textures += textureRecord("TEX_padlock", "IMG_padlock", 1, 1, 96, 96, 96, 96);
    *textures += textureRecord("TEX_padlock_key", "IMG_padlock_key", 1, 1, 40, 40, 40, 40);
    *textures += textureRecord("TEX_padlock_key_glow", "IMG_padlock_key_glow", 1, 1, 40, 40, 40, 40);
    *textures += textureRecord("TEX_objective_mark", "IMG_objective_mark", 1, 1, 512, 64, 512, 64);
    *textures += textureRecord("TEX_objective_strike", "IMG_objective_strike", 1, 1, 512, 24, 512, 24);
    // The inventory bar's slot tile.
    if (!writePng(root / "data/textures/inventory_tile.png", makeInventoryTile()))
        return false;
    *textures += textureRecord("TEX_inventory_tile", "IMG_inventory_tile", 1, 1, 64, 64, 64, 64);
    *sprites += "    <sprite><id>SPR_inventory_tile</id><texture>TEX_inventory_tile</texture></sprite>\n";
    // Its arrows, which scroll it.
    if (!writePng(root / "data/textures/inventory_arrows.png", makeInventoryArrows()))
        return false;
    *textures += textureRecord("TEX_inventory_arrow", "IMG_inventory_arrows", 2, 4, 48, 80, 192, 160);
    *sprites += "    <sprite><id>SPR_inventory_arrow</id><texture>TEX_inventory_arrow</texture></sprite>\n";
    // The HUD's dark box and the message box's opaque panel.
    if (!writePng(root / "data/textures/hud_box.png", makeHudBox()) ||
        !writePng(root / "data/textures/msg_panel.png", makePanel(255)))
        return false;
    *textures += textureRecord("TEX_hud_box", "IMG_hud_box", 1, 1, 64, 64, 64, 64);
    *textures += textureRecord("TEX_msg_panel", "IMG_msg_panel", 1, 1, 256, 256, 256, 256);
    *sprites += "    <sprite><id>SPR_hud_box</id><texture>TEX_hud_box</texture></sprite>\n"
                "    <sprite><id>SPR_msg_panel</id><texture>TEX_msg_panel</texture></sprite>\n";
    // The notice's close-up: its sheet, the close button and the two sounds.
    if (!writePng(root / "data/textures/closeup_notice.png", makeNoticeSheet()) ||
        !writePng(root / "data/textures/hud_close.png", makeCloseButton()) ||
        !writeBytes(root / "data/sounds/closeup_open.ogg", makeSweep(420.0, 880.0)) ||
        !writeBytes(root / "data/sounds/closeup_close.ogg", makeSweep(880.0, 420.0)))
        return false;
    *textures += textureRecord("TEX_closeup_notice", "IMG_closeup_notice", 1, 1, 440, 420, 440, 420);
    *textures += textureRecord("TEX_hud_close", "IMG_hud_close", 1, 4, 48, 48, 192, 48);
    *sprites += "    <sprite><id>SPR_closeup_notice</id><texture>TEX_closeup_notice</texture></sprite>\n"
                "    <sprite><id>SPR_hud_close</id><texture>TEX_hud_close</texture></sprite>\n";
    return true;
}

} // namespace assets
