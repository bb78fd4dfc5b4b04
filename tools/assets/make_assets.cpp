// Rebuilds every generated asset of the bundled install folder: the font
// sheets and their descriptors (rendered from a Debian TrueType font with
// stb_truetype), the images of the loading scene and the cursor, the particle
// libraries the game loads at start-up, a short Theora clip, the generated
// registries data/autogen/{resources,textures,sprites}.xml, the menu's
// widget images and button sound, and the effects scene's images and tone.
//
//     make_assets <install folder> <rendered art folder> [<font.ttf>]
//
// The item sheet is composed of the drawings of tools/art, which
// tools/make_assets.sh renders into the art folder first. The output depends
// only on the font file and those renderings, so a rebuild gives the same
// bytes. Each asset family is drawn in a file of its own here (Assets.h
// lists them), so the parts compile in parallel.

#include "Assets.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace assets;

namespace {

// Used when no third argument is given. It is an absolute path outside the install folder, so a
// machine without this font must pass one of its own. A different default changes the glyphs in
// the font sheets for everyone who runs the tool with two arguments.
constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

} // namespace

// Runs in a fixed order: check the arguments, load the font, let each asset family write its files
// and add to the shared registry texts, then close those texts and save them. The registries come
// last, so a run that fails earlier leaves the previous ones on disk. Nothing is rolled back, so
// images from a failed run may already be newer than the registries that describe them. The exit
// status is 2 for wrong usage, 1 for a failed read or write and 0 when everything was written.
int main(int argc, char** argv)
{
    // argc counts the program name too, so two required arguments make it 3. Running with only an
    // install folder gives argc 2 and stops here, before anything is read or written. Arguments
    // after the font are ignored.
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_assets <install folder> <rendered art folder> [<font.ttf>]\n");
        // A status of its own lets a calling script tell a wrong command line from a failed build,
        // which returns 1.
        return 2;
    }
    // Neither folder is checked here. A wrong path shows up only when one of the writers below
    // reports failure. Relative paths are resolved against the current working directory.
    const fs::path root = argv[1];
    // Only writeSceneArt takes this folder; every other family works without the rendered
    // drawings. They must therefore have been rendered before this program starts, because nothing
    // here produces them.
    const fs::path art = argv[2];
    // The pointer refers either to the program's own argument or to the constant above. Both live
    // as long as main does, so no copy is needed, and the error message below can still print the
    // path.
    const char* fontPath = argc > 3 ? argv[3] : kDefaultFont;
    // Binary mode keeps the font bytes unchanged on platforms that translate line endings in text
    // mode. The open is not tested here, because a failed open shows itself as an empty buffer two
    // steps further on.
    std::ifstream in(fontPath, std::ios::binary);
    // Reads the whole file into memory through stream buffer iterators, which do not skip
    // whitespace bytes as formatted reading would. The extra parentheses around the first argument
    // are needed: without them the line would declare a function named ttf instead of a vector.
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // One test covers both a file that could not be opened and a file of zero length, since either
    // gives no bytes. It does not prove that the bytes are a font; content of the wrong kind gets
    // past this point and reaches writeFonts.
    if (ttf.empty()) {
        std::fprintf(stderr, "make_assets: cannot read %s (Debian package fonts-dejavu-core)\n", fontPath);
        return 1;
    }

    // Collects the texture registry while the families run. main itself adds only this head and
    // the closing tag, so each texture entry has to come from a writer that is handed a pointer to
    // this string. The head must be in place before the first of those calls, or entries would
    // land in front of the root element.
    std::string textures = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<textures>\n";
    // Works like the texture text, but main adds entries of its own to it further down, after the
    // writers have finished.
    std::string sprites = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<sprites>\n";
    // The calls run from left to right and stop at the first one that returns false, so later
    // families are then not drawn at all. The order of the calls is also the order in which their
    // entries reach the registries, so moving a call changes the bytes of the XML files even if no
    // image changes. A new family belongs in this chain, with the two pointers if it has textures
    // or sprites to register. writeLoadingImages, writeParticlesAndClips and writeMenuWidgets
    // receive neither text, and writeOptionsWidgets receives only the textures, so none of these
    // four can register a sprite.
    if (!writeFonts(root, ttf, &textures, &sprites) || !writeLoadingImages(root) || !writeParticlesAndClips(root) ||
        !writeSceneArt(root, art, &textures, &sprites) || !writeMenuWidgets(root) ||
        !writeEffectsArt(root, &textures, &sprites) || !writeOptionsWidgets(root, &textures) ||
        !writeHudArt(root, &textures, &sprites) || !writeSplashArt(root, &textures, &sprites) ||
        !writeGridBoardArt(root, &textures, &sprites) || !writeTurningBoardArt(root, &textures, &sprites) ||
        !writeLinkBoardArt(root, &textures, &sprites) || !writePhysicsArt(root, &textures, &sprites) ||
        !makeOrbitsArt(root, &textures, &sprites) || !writeTangramArt(root, &textures, &sprites) ||
        !writeBoilerArt(root, &textures, &sprites) || !writeEngineArt(root, &textures, &sprites) ||
        !makeMiniGameArt(root, &textures, &sprites) || !writePackingArt(root, &textures, &sprites) ||
        !addGlassArt(root, &textures, &sprites))
        return 1;
    // Receives id and url pairs from the paint family, so its files need no rows in the fixed
    // table below. The strings are owned here because the names are handed over at run time, while
    // the table can simply point at literals.
    std::vector<std::pair<std::string, std::string>> paintResources;
    // Kept out of the chain above because it needs the extra list. It still has to run before the
    // closing tags are added, since it is given both registry texts as well, and before the
    // resource list is built from paintResources.
    if (!addPaintArt(root, &textures, &sprites, &paintResources))
        return 1;
    // From here on the texture text is complete. A writer that added an entry after this point
    // would put it outside the root element, and the file would no longer be well-formed XML.
    textures += "</textures>\n";
    // These sprites are spelled out by hand because two of them carry an animation, which the name
    // lists below cannot express. The spinner steps through cells 0 to 7 at 12 frames a second, so
    // one loop of eight cells takes 8 / 12, about 0.67 seconds, and its texture has to offer eight
    // cells. The cursor loops over the single cell 0, so it stands still. Changing the number of
    // spinner frames means changing the cell list here together with the drawn image and its
    // texture entry.
    sprites += "    <sprite><id>SPR_loading_background</id><texture>TEX_loading_background</texture></sprite>\n"
               "    <sprite><id>SPR_loading_spinner</id><texture>TEX_loading_spinner</texture>"
               "<animation><id>spin</id><fps>12</fps><loop>1</loop><cells>0 1 2 3 4 5 6 7</cells></animation>"
               "</sprite>\n"
               "    <sprite><id>SPR_cursor_normal</id><texture>TEX_cursor_normal</texture>"
               "<animation><id>idle</id><fps>1</fps><loop>1</loop><cells>0</cells></animation></sprite>\n";
    // Builds plain, unanimated sprites whose sprite and texture ids share one name: menu_button
    // gives SPR_menu_button showing TEX_menu_button. The texture id must be registered by one of
    // the writers above, as nothing here checks that it exists. To add a widget, put its name
    // here, add its IMG_ row to the resource table and have its texture entry written. A name that
    // a writer has already registered as a sprite must stay out of this list, or the id would
    // appear twice. The std::string around the first literal is required, because two plain C
    // strings cannot be joined with +.
    for (const char* name : {"menu_button", "scroll_arrow", "scroll_handle", "scroll_track", "menu_panel",
                             "frame_corner", "frame_side", "fx_orb", "fx_black", "fx_sample", "slider_track", "slider_knob",
                             "input_box",
                             "progress_back", "progress_fill", "dial_back", "dial_fill", "console_input"})
        sprites += std::string("    <sprite><id>SPR_") + name + "</id><texture>TEX_" + name + "</texture></sprite>\n";
    // Follows the same naming rule as the loop above, for the padlock and objective images:
    // padlock_key_glow gives SPR_padlock_key_glow showing TEX_padlock_key_glow. Each of these
    // names also has an IMG_ row in the resource table, which has to be kept in step when a name
    // changes.
    for (const char* name : {"padlock", "padlock_key", "padlock_key_glow", "objective_mark", "objective_strike"})
        sprites += std::string("    <sprite><id>SPR_") + name + "</id><texture>TEX_" + name + "</texture></sprite>\n";
    // Must come after the writers, the hand-written entries and both loops, because each of them
    // appends sprite elements that belong inside the root.
    sprites += "</sprites>\n";

    // Every file of the install by resource id; urls as the original data
    // writes them, with backslashes.
    const std::pair<const char*, const char*> resources[] = {
        {"STR_english", "data\\strings\\english.xml"},
        {"CFG_cursor", "data\\config\\cursors.xml"},
        {"SCN_loading", "data\\scenes\\loading.xml"},
        {"PAS_loading", "data\\adventure\\loading.xml"},
        {"FNT_main_descriptor", "data\\fonts\\font_main.fnt"},
        {"FNT_info_descriptor", "data\\fonts\\font_info.fnt"},
        {"IMG_font_main", "data\\textures\\font_main.png"},
        {"IMG_font_info", "data\\textures\\font_info.png"},
        {"IMG_loading_background", "data\\textures\\loading_background.png"},
        {"IMG_loading_spinner", "data\\textures\\loading_spinner.png"},
        {"IMG_cursor_normal", "data\\textures\\cursor_normal.png"},
        {"SCN_effects", "data\\scenes\\effects.xml"},
        {"PAS_effects", "data\\adventure\\effects.xml"},
        {"IMG_fx_orb", "data\\textures\\fx_orb.png"},
        {"IMG_fx_mask", "data\\textures\\fx_mask.png"},
        {"IMG_fx_black", "data\\textures\\fx_black.png"},
        {"IMG_fx_wipe_mask", "data\\textures\\fx_wipe_mask.png"},
        {"SND_fx_tone", "data\\sounds\\fx_tone.ogg"},
        {"IMG_fx_sample", "data\\textures\\fx_sample.png"},
        {"IMG_kit_error", "data\\textures\\kit_error.png"},
        {"particles", "data\\particles\\particles.pyro"},
        {"particles1", "data\\particles\\particles1.pyro"},
        {"flower", "data\\particles\\flower.pyro"},
        {"trails", "data\\particles\\trails.pyro"},
        {"VID_loading", "data\\video\\loading.ogv"},
        {"VID_tower_way", "data\\video\\tower_way.ogv"},
        {"CFG_game_scenes", "data\\adventure\\game_scenes.xml"},
        {"CFG_XQ_game_scenes", "data\\adventure\\game_scenes_xq.xml"},
        {"CFG_game_steps", "data\\adventure\\game_steps.xml"},
        {"CFG_game_rules", "data\\adventure\\game_rules.xml"},
        {"PAS_courtyard", "data\\adventure\\courtyard.xml"},
        {"PAS_cellar", "data\\adventure\\cellar.xml"},
        {"PAS_tower", "data\\adventure\\tower.xml"},
        {"SCN_adv_courtyard", "data\\scenes\\adv_courtyard.xml"},
        {"SCN_adv_cellar", "data\\scenes\\adv_cellar.xml"},
        {"SCN_adv_tower", "data\\scenes\\adv_tower.xml"},
        {"IMG_adv_courtyard", "data\\textures\\adv_courtyard.png"},
        {"IMG_adv_cellar", "data\\textures\\adv_cellar.png"},
        {"IMG_adv_tower", "data\\textures\\adv_tower.png"},
        {"IMG_adv_items", "data\\textures\\adv_items.png"},
        {"IMG_reward_coin", "data\\textures\\reward_coin.png"},
        {"IMG_reward_glow", "data\\textures\\reward_glow.png"},
        {"SCN_menu", "data\\scenes\\menu.xml"},
        {"IMG_menu_button", "data\\textures\\menu_button.png"},
        {"IMG_scroll_arrow", "data\\textures\\scroll_arrow.png"},
        {"IMG_scroll_handle", "data\\textures\\scroll_handle.png"},
        {"IMG_scroll_track", "data\\textures\\scroll_track.png"},
        {"IMG_menu_panel", "data\\textures\\menu_panel.png"},
        {"IMG_frame_corner", "data\\textures\\frame_corner.png"},
        {"IMG_frame_side", "data\\textures\\frame_side.png"},
        {"SND_button_press_ogg", "data\\sounds\\button_press.ogg"},
        {"IMG_slider_track", "data\\textures\\slider_track.png"},
        {"IMG_slider_knob", "data\\textures\\slider_knob.png"},
        {"IMG_input_box", "data\\textures\\input_box.png"},
        {"IMG_progress_back", "data\\textures\\progress_back.png"},
        {"IMG_progress_fill", "data\\textures\\progress_fill.png"},
        {"IMG_dial_back", "data\\textures\\dial_back.png"},
        {"IMG_dial_fill", "data\\textures\\dial_fill.png"},
        {"SND_menu_music_ogg", "data\\sounds\\menu_music.ogg"},
        {"IMG_console_background", "data\\textures\\console_background.png"},
        {"IMG_console_input", "data\\textures\\console_input.png"},
        {"PAS_hud", "data\\adventure\\hud.xml"},
        {"SCN_adv_hud", "data\\scenes\\adv_hud.xml"},
        {"IMG_padlock", "data\\textures\\padlock.png"},
        {"IMG_padlock_key", "data\\textures\\padlock_key.png"},
        {"IMG_padlock_key_glow", "data\\textures\\padlock_key_glow.png"},
        {"IMG_objective_mark", "data\\textures\\objective_mark.png"},
        {"IMG_objective_strike", "data\\textures\\objective_strike.png"},
        {"SCN_inventory", "data\\scenes\\inventory.xml"},
        {"SCN_hold_item", "data\\scenes\\hold_item.xml"},
        {"IMG_inventory_tile", "data\\textures\\inventory_tile.png"},
        {"IMG_inventory_arrows", "data\\textures\\inventory_arrows.png"},
        {"IMG_hud_box", "data\\textures\\hud_box.png"},
        {"IMG_msg_panel", "data\\textures\\msg_panel.png"},
        {"PAS_profiles", "data\\adventure\\profiles.xml"},
        {"SCN_profiles", "data\\scenes\\profiles.xml"},
        {"PAS_menu_options", "data\\adventure\\menu_options.xml"},
        {"SCN_menu_options", "data\\scenes\\menu_options.xml"},
        {"PAS_menu_main", "data\\adventure\\menu_main.xml"},
        {"PAS_menu_ingame", "data\\adventure\\menu_ingame.xml"},
        {"SCN_menu_ingame", "data\\scenes\\menu_ingame.xml"},
        {"PAS_menu_exit", "data\\adventure\\menu_exit.xml"},
        {"PAS_splash", "data\\adventure\\splash.xml"},
        {"SCN_splash", "data\\scenes\\splash.xml"},
        {"IMG_splash_1", "data\\textures\\splash_1.png"},
        {"IMG_splash_2", "data\\textures\\splash_2.png"},
        {"IMG_tutorial_pointer", "data\\textures\\tutorial_pointer.png"},
        {"SCN_menu_exit", "data\\scenes\\menu_exit.xml"},
        {"PAS_cursor_while_paused", "data\\adventure\\cursor_paused.xml"},
        {"SCN_cursor_while_paused", "data\\scenes\\cursor_paused.xml"},
        {"PAS_closeup_notice", "data\\adventure\\closeup_notice.xml"},
        {"SCN_adv_closeup_notice", "data\\scenes\\adv_closeup_notice.xml"},
        {"IMG_closeup_notice", "data\\textures\\closeup_notice.png"},
        {"IMG_hud_close", "data\\textures\\hud_close.png"},
        {"SND_closeup_open", "data\\sounds\\closeup_open.ogg"},
        {"SND_closeup_close", "data\\sounds\\closeup_close.ogg"},
        {"PAS_puzzles", "data\\adventure\\puzzles.xml"},
        {"PAS_puzzles_gear", "data\\adventure\\puzzles_gear.xml"},
        {"PAS_puzzles_rings", "data\\adventure\\puzzles_rings.xml"},
        {"PAS_puzzles_pipes", "data\\adventure\\puzzles_pipes.xml"},
        {"PAS_puzzles_bridges", "data\\adventure\\puzzles_bridges.xml"},
        {"PAS_puzzles_untangle", "data\\adventure\\puzzles_untangle.xml"},
        {"PAS_puzzles_letters", "data\\adventure\\puzzles_letters.xml"},
        {"PAS_puzzles_mail", "data\\adventure\\puzzles_mail.xml"},
        {"PAS_puzzles_orbits", "data\\adventure\\puzzles_orbits.xml"},
        {"PAS_puzzles_packing", "data\\adventure\\puzzles_packing.xml"},
        {"PAS_puzzles_physics", "data\\adventure\\puzzles_physics.xml"},
        {"PAS_puzzles_tangram", "data\\adventure\\puzzles_tangram.xml"},
        {"PAS_puzzles_match2", "data\\adventure\\puzzles_match2.xml"},
        {"PAS_puzzles_moles", "data\\adventure\\puzzles_moles.xml"},
        {"PAS_puzzles_glass", "data\\adventure\\puzzles_glass.xml"},
        {"PAS_puzzles_collapse", "data\\adventure\\puzzles_collapse.xml"},
        {"PAS_puzzles_paint", "data\\adventure\\puzzles_paint.xml"},
        {"IMG_lights_out_green", "data\\textures\\lights_out_green.png"},
        {"IMG_lights_out_red", "data\\textures\\lights_out_red.png"},
        {"IMG_tile_picture_tower", "data\\textures\\tile_picture_tower.png"},
        {"IMG_tile_picture_gallery", "data\\textures\\tile_picture_gallery.png"},
        {"SCN_adv_puzzles", "data\\scenes\\adv_puzzles.xml"},
        {"SCN_adv_puzzles_gear", "data\\scenes\\adv_puzzles_gear.xml"},
        {"SCN_adv_puzzles_rings", "data\\scenes\\adv_puzzles_rings.xml"},
        {"SCN_adv_puzzles_pipes", "data\\scenes\\adv_puzzles_pipes.xml"},
        {"SCN_adv_puzzles_bridges", "data\\scenes\\adv_puzzles_bridges.xml"},
        {"SCN_adv_puzzles_untangle", "data\\scenes\\adv_puzzles_untangle.xml"},
        {"SCN_adv_puzzles_letters", "data\\scenes\\adv_puzzles_letters.xml"},
        {"SCN_adv_puzzles_mail", "data\\scenes\\adv_puzzles_mail.xml"},
        {"SCN_adv_puzzles_orbits", "data\\scenes\\adv_puzzles_orbits.xml"},
        {"SCN_adv_puzzles_packing", "data\\scenes\\adv_puzzles_packing.xml"},
        {"SCN_adv_puzzles_physics", "data\\scenes\\adv_puzzles_physics.xml"},
        {"SCN_adv_puzzles_tangram", "data\\scenes\\adv_puzzles_tangram.xml"},
        {"SCN_adv_puzzles_match2", "data\\scenes\\adv_puzzles_match2.xml"},
        {"SCN_adv_puzzles_moles", "data\\scenes\\adv_puzzles_moles.xml"},
        {"SCN_adv_puzzles_glass", "data\\scenes\\adv_puzzles_glass.xml"},
        {"SCN_adv_puzzles_collapse", "data\\scenes\\adv_puzzles_collapse.xml"},
        {"SCN_adv_puzzles_paint", "data\\scenes\\adv_puzzles_paint.xml"},
        {"IMG_magnet_ball_red", "data\\textures\\magnet_ball_red.png"},
        {"IMG_magnet_ball_blue", "data\\textures\\magnet_ball_blue.png"},
        {"IMG_magnet_hole_red", "data\\textures\\magnet_hole_red.png"},
        {"IMG_magnet_hole_blue", "data\\textures\\magnet_hole_blue.png"},
        {"IMG_magnet_wall", "data\\textures\\magnet_wall.png"},
        {"PAS_journal", "data\\adventure\\journal.xml"},
        {"SCN_adv_journal", "data\\scenes\\adv_journal.xml"},
        {"PAS_guide", "data\\adventure\\guide.xml"},
        {"SCN_guide", "data\\scenes\\guide.xml"},
        {"IMG_node_piece", "data\\textures\\node_piece.png"},
        {"IMG_rings_outer", "data\\textures\\rings_outer.png"},
        {"IMG_rings_middle", "data\\textures\\rings_middle.png"},
        {"IMG_rings_inner", "data\\textures\\rings_inner.png"},
        {"IMG_rings_pointer", "data\\textures\\rings_pointer.png"},
        {"IMG_gear_corner", "data\\textures\\gear_corner.png"},
        {"IMG_gear_line", "data\\textures\\gear_line.png"},
        {"IMG_gear_tee", "data\\textures\\gear_tee.png"},
        {"IMG_gear_cross", "data\\textures\\gear_cross.png"},
        {"IMG_gear_fixed_corner", "data\\textures\\gear_fixed_corner.png"},
        {"IMG_gear_fixed_line", "data\\textures\\gear_fixed_line.png"},
        {"IMG_gear_socket", "data\\textures\\gear_socket.png"},
        {"IMG_gear_lamp", "data\\textures\\gear_lamp.png"},
        {"IMG_pipe_EW", "data\\textures\\pipe_EW.png"},
        {"IMG_pipe_NS", "data\\textures\\pipe_NS.png"},
        {"IMG_pipe_ES", "data\\textures\\pipe_ES.png"},
        {"IMG_pipe_NW", "data\\textures\\pipe_NW.png"},
        {"IMG_pipe_NE", "data\\textures\\pipe_NE.png"},
        {"IMG_pipe_SW", "data\\textures\\pipe_SW.png"},
        {"IMG_pipe_X", "data\\textures\\pipe_X.png"},
        {"IMG_pipe_water", "data\\textures\\pipe_water.png"},
        {"IMG_pipe_tap", "data\\textures\\pipe_tap.png"},
        {"IMG_pipe_drain", "data\\textures\\pipe_drain.png"},
        {"PAS_cellar_ring", "data\\adventure\\cellar_ring.xml"},
        {"SCN_adv_cellar_ring", "data\\scenes\\adv_cellar_ring.xml"},
        {"IMG_node_ring", "data\\textures\\node_ring.png"},
        {"IMG_node_socket", "data\\textures\\node_socket.png"},
        {"IMG_bridges_island_1", "data\\textures\\bridges_island_1.png"},
        {"IMG_bridges_island_2", "data\\textures\\bridges_island_2.png"},
        {"IMG_bridges_island_3", "data\\textures\\bridges_island_3.png"},
        {"IMG_bridges_island_4", "data\\textures\\bridges_island_4.png"},
        {"IMG_bridges_plank", "data\\textures\\bridges_plank.png"},
        {"IMG_bridges_sea", "data\\textures\\bridges_sea.png"},
        {"IMG_bridges_ring", "data\\textures\\bridges_ring.png"},
        {"IMG_untangle_peg", "data\\textures\\untangle_peg.png"},
        {"IMG_untangle_slot", "data\\textures\\untangle_slot.png"},
        {"IMG_untangle_cord", "data\\textures\\untangle_cord.png"},
        {"IMG_untangle_cloth", "data\\textures\\untangle_cloth.png"},
        {"IMG_letters_tile", "data\\textures\\letters_tile.png"},
        {"IMG_letters_ring", "data\\textures\\letters_ring.png"},
        {"IMG_letters_line", "data\\textures\\letters_line.png"},
        {"IMG_letters_slot", "data\\textures\\letters_slot.png"},
        {"IMG_letters_face", "data\\textures\\letters_face.png"},
        {"IMG_orbits_sky", "data\\textures\\orbits_sky.png"},
        {"IMG_orbits_bezel", "data\\textures\\orbits_bezel.png"},
        {"IMG_orbits_arrow", "data\\textures\\orbits_arrow.png"},
        {"IMG_orbits_dial", "data\\textures\\orbits_dial.png"},
        {"IMG_orbits_tray", "data\\textures\\orbits_tray.png"},
        {"IMG_orbits_circle_bottom", "data\\textures\\orbits_circle_bottom.png"},
        {"IMG_orbits_circle_center", "data\\textures\\orbits_circle_center.png"},
        {"IMG_orbits_circle_top", "data\\textures\\orbits_circle_top.png"},
        {"IMG_orbits_planet_1", "data\\textures\\orbits_planet_1.png"},
        {"IMG_orbits_planet_2", "data\\textures\\orbits_planet_2.png"},
        {"IMG_orbits_planet_3", "data\\textures\\orbits_planet_3.png"},
        {"IMG_orbits_planet_4", "data\\textures\\orbits_planet_4.png"},
        {"IMG_orbits_planet_5", "data\\textures\\orbits_planet_5.png"},
        {"IMG_invisible", "data\\textures\\invisible.png"},
        {"IMG_physics_table", "data\\textures\\physics_table.png"},
        {"IMG_physics_weight", "data\\textures\\physics_weight.png"},
        {"IMG_physics_mark", "data\\textures\\physics_mark.png"},
        {"IMG_mail_tube", "data\\textures\\mail_tube.png"},
        {"IMG_mail_letter", "data\\textures\\mail_letter.png"},
        {"IMG_mail_pipe_under", "data\\textures\\mail_pipe_under.png"},
        {"IMG_mail_pipe_over", "data\\textures\\mail_pipe_over.png"},
        {"IMG_mail_pipe_loose", "data\\textures\\mail_pipe_loose.png"},
        {"IMG_mail_place", "data\\textures\\mail_place.png"},
        {"IMG_mail_box", "data\\textures\\mail_box.png"},
        {"IMG_tangram_tan_1", "data\\textures\\tangram_tan_1.png"},
        {"IMG_tangram_tan_2", "data\\textures\\tangram_tan_2.png"},
        {"IMG_tangram_tan_3", "data\\textures\\tangram_tan_3.png"},
        {"IMG_tangram_tan_4", "data\\textures\\tangram_tan_4.png"},
        {"IMG_tangram_tan_5", "data\\textures\\tangram_tan_5.png"},
        {"IMG_tangram_tan_6", "data\\textures\\tangram_tan_6.png"},
        {"IMG_tangram_tan_7", "data\\textures\\tangram_tan_7.png"},
        {"IMG_tangram_figure", "data\\textures\\tangram_figure.png"},
        {"PAS_boiler", "data\\adventure\\boiler.xml"},
        {"SCN_adv_boiler", "data\\scenes\\adv_boiler.xml"},
        {"IMG_adv_boiler", "data\\textures\\adv_boiler.png"},
        {"IMG_steam_grid", "data\\textures\\steam_grid.png"},
        {"IMG_steam_cloud", "data\\textures\\steam_cloud.png"},
        {"IMG_boiler_door", "data\\textures\\boiler_door.png"},
        {"IMG_steam_pipe_strh", "data\\textures\\steam_pipe_strh.png"},
        {"IMG_steam_pipe_elwn", "data\\textures\\steam_pipe_elwn.png"},
        {"IMG_steam_pipe_else", "data\\textures\\steam_pipe_else.png"},
        {"IMG_steam_pipe_long", "data\\textures\\steam_pipe_long.png"},
        {"SND_pipe_place", "data\\sounds\\pipe_place.ogg"},
        {"SND_pipe_pick", "data\\sounds\\pipe_pick.ogg"},
        {"SND_pipe_whistle", "data\\sounds\\pipe_whistle.ogg"},
        {"PAS_combine_card", "data\\adventure\\combine_card.xml"},
        {"SCN_adv_combine_card", "data\\scenes\\adv_combine_card.xml"},
        {"PAS_closeup_engine", "data\\adventure\\closeup_engine.xml"},
        {"SCN_adv_closeup_engine", "data\\scenes\\adv_closeup_engine.xml"},
        {"IMG_adv_engine", "data\\textures\\adv_engine.png"},
        {"IMG_engine_front", "data\\textures\\engine_front.png"},
        {"IMG_engine_screen_off", "data\\textures\\engine_screen_off.png"},
        {"IMG_engine_screen_on", "data\\textures\\engine_screen_on.png"},
        {"IMG_engine_lamp", "data\\textures\\engine_lamp.png"},
        {"IMG_engine_slot", "data\\textures\\engine_slot.png"},
        {"IMG_engine_card_in", "data\\textures\\engine_card_in.png"},
        {"IMG_combine_back", "data\\textures\\combine_back.png"},
        {"IMG_card_whole", "data\\textures\\card_whole.png"},
        {"IMG_card_icon", "data\\textures\\card_icon.png"},
        {"IMG_card_shred_1", "data\\textures\\card_shred_1.png"},
        {"IMG_card_shred_2", "data\\textures\\card_shred_2.png"},
        {"IMG_card_shred_3", "data\\textures\\card_shred_3.png"},
        {"IMG_card_shred_icon_1", "data\\textures\\card_shred_icon_1.png"},
        {"IMG_card_shred_icon_2", "data\\textures\\card_shred_icon_2.png"},
        {"IMG_card_shred_icon_3", "data\\textures\\card_shred_icon_3.png"},
        {"IMG_match2_sun", "data\\textures\\match2_sun.png"},
        {"IMG_match2_moon", "data\\textures\\match2_moon.png"},
        {"IMG_match2_star", "data\\textures\\match2_star.png"},
        {"IMG_match2_heart", "data\\textures\\match2_heart.png"},
        {"IMG_match2_table", "data\\textures\\match2_table.png"},
        {"IMG_moles_mole", "data\\textures\\moles_mole.png"},
        {"IMG_moles_mound", "data\\textures\\moles_mound.png"},
        {"IMG_moles_hole", "data\\textures\\moles_hole.png"},
        {"IMG_moles_field", "data\\textures\\moles_field.png"},
        {"IMG_skip_dial", "data\\textures\\skip_dial.png"},
        {"IMG_skip_fill", "data\\textures\\skip_fill.png"},
        {"IMG_skip_mask", "data\\textures\\skip_mask.png"},
        {"IMG_skip_needle", "data\\textures\\skip_needle.png"},
        {"SND_match2_pair", "data\\sounds\\match2_pair.ogg"},
        {"SND_moles_whack", "data\\sounds\\moles_whack.ogg"},
        {"IMG_packing_crate", "data\\textures\\packing_crate.png"},
        {"IMG_packing_a", "data\\textures\\packing_a.png"},
        {"IMG_packing_b", "data\\textures\\packing_b.png"},
        {"IMG_packing_c", "data\\textures\\packing_c.png"},
        {"IMG_packing_d", "data\\textures\\packing_d.png"},
        {"IMG_packing_e", "data\\textures\\packing_e.png"},
        {"IMG_packing_f", "data\\textures\\packing_f.png"},
        {"IMG_packing_g", "data\\textures\\packing_g.png"},
        {"IMG_packing_h", "data\\textures\\packing_h.png"},
        {"IMG_glass_glass", "data\\textures\\glass_glass.png"},
        {"IMG_glass_liquid", "data\\textures\\glass_liquid.png"},
        {"IMG_glass_shelf", "data\\textures\\glass_shelf.png"},
        {"IMG_glass_pump", "data\\textures\\glass_pump.png"},
        {"IMG_glass_mark", "data\\textures\\glass_mark.png"},
    };
    // Built only now, after the asset families have succeeded. The table above is plain text to
    // this program: no row is compared with the disk, so a misspelt url or a file that was never
    // made passes unnoticed here. When a generated file is renamed, its row has to be changed by
    // hand.
    std::string list = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n";
    // Rows are written in table order, so reordering the table changes the output bytes. The
    // doubled backslashes exist only in the source: the row for STR_english puts
    // data\strings\english.xml into the list. Ids and urls are inserted without XML escaping, so
    // they must not contain an ampersand or an angle bracket.
    for (const auto& [id, url] : resources)
        list += std::string("    <resource>\n        <id>") + id + "</id>\n        <url>" + url +
                "</url>\n    </resource>\n";
    // Adds the paint family's files after the fixed rows, in the same layout, so a reader of the
    // registry sees no difference between the two sources. A separate loop is needed because these
    // pairs hold std::string instead of C strings; that is also why no explicit conversion is
    // needed before the first +. If the list is empty, the loop adds nothing and the registry is
    // still well formed. An id used here must not also have a row in the table, or it would be
    // listed twice.
    for (const auto& [id, url] : paintResources)
        list += "    <resource>\n        <id>" + id + "</id>\n        <url>" + url + "</url>\n    </resource>\n";
    // Both sources of rows have to be appended before this, since nothing may follow the root's
    // closing tag.
    list += "</resources>\n";

    // The registries are saved one after another and the first failure stops the rest. If the
    // sprites cannot be written, the new textures.xml is already in place while resources.xml
    // keeps its previous content, so the tool should be run again before the folder is used. These
    // are real paths under the install folder, joined with forward slashes, unlike the backslashed
    // urls stored inside the list.
    if (!writeText(root / "data/autogen/textures.xml", textures) ||
        !writeText(root / "data/autogen/sprites.xml", sprites) ||
        !writeText(root / "data/autogen/resources.xml", list))
        return 1;
    // Reached only when every family and all three registries reported success, so a script may
    // take this line as the sign of a full rebuild. The temporary string made from root lives
    // until the call returns, which keeps the pointer passed to printf valid.
    std::printf("make_assets: wrote the generated assets under %s/data\n", root.string().c_str());
    return 0;
}
