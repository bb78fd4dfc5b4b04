#pragma once

// What the parts of the asset generator share: the picture they draw on, the
// colour, file and registry helpers, the sounds (made in Media.cpp, the one
// part that includes the encoders) and each asset family's writer. A writer
// appends its texture and sprite records to the registries in the order
// make_assets.cpp calls it, which is the order the registries list them.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace assets {

namespace fs = std::filesystem;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb; // row after row

    Image(int w, int h, std::uint32_t fill = 0) : width(w), height(h), argb(static_cast<std::size_t>(w) * h, fill) {}
    std::uint32_t& at(int x, int y) { return argb[static_cast<std::size_t>(y) * width + x]; }
};

// Paints each pixel of the `size` x `size` square at (ox, oy) with what
// shade(x, y, d) gives: x and y within the square, d the pixel centre's
// distance from the square's centre. The round pictures (discs, rings,
// knobs) are drawn this way.
template <class Shade>
void paintRadial(Image& image, int ox, int oy, int size, Shade shade)
{
    const float centre = static_cast<float>(size) / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.at(ox + x, oy + y) = shade(x, y, std::hypot(x + 0.5f - centre, y + 0.5f - centre));
}

inline std::uint8_t mix(std::uint8_t a, std::uint8_t b, float t)
{
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * std::clamp(t, 0.0f, 1.0f)));
}

inline std::uint32_t argb(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return (std::uint32_t{a} << 24) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

// ---- Common.cpp --------------------------------------------------------------------

int nextPowerOfTwo(int value);
bool writePng(const fs::path& file, const Image& image);
bool writeBytes(const fs::path& file, const void* data, std::size_t size);
// False for an empty encoding too.
bool writeBytes(const fs::path& file, const std::vector<char>& bytes);
bool writeText(const fs::path& file, const std::string& text);
// A texture record of data/autogen/textures.xml, its texture's size rounded
// up to powers of two.
std::string textureRecord(const char* id, const char* resource, int rows, int columns, int cellWidth,
                          int cellHeight, int width, int height);
float stoneGrain(int x, int y);
// Distance from (px, py) to the segment from (ax, ay) to (bx, by).
float segmentDistance(float px, float py, float ax, float ay, float bx, float by);
float coverOf(float distance);
void blend(Image& image, int x, int y, std::uint32_t colour, float cover);

// ---- Media.cpp ---------------------------------------------------------------------

std::vector<char> makeMenuMusic();
std::vector<char> makeClickSound();
std::vector<char> makeTone();
std::vector<char> makeSweep(double fromHz, double toHz);

// ---- the families' writers, in the order make_assets.cpp calls them ----------------

// Fonts.cpp
bool writeFonts(const fs::path& root, const std::vector<unsigned char>& ttf, std::string* textures,
                std::string* sprites);
// Scenes.cpp: the loading scene's images, written before its records.
bool writeLoadingImages(const fs::path& root);
// Media.cpp
bool writeParticlesAndClips(const fs::path& root);
// Scenes.cpp: the adventure scenes, the item sheet of the drawings rendered
// into `art` and the reward, with the loading scene's records.
bool writeSceneArt(const fs::path& root, const fs::path& art, std::string* textures, std::string* sprites);
// Widgets.cpp: the menu's widgets and button sound, recorded with the
// options screen's.
bool writeMenuWidgets(const fs::path& root);
// Scenes.cpp
bool writeEffectsArt(const fs::path& root, std::string* textures, std::string* sprites);
// Widgets.cpp
bool writeOptionsWidgets(const fs::path& root, std::string* textures);
bool writeHudArt(const fs::path& root, std::string* textures, std::string* sprites);
// Scenes.cpp
bool writeSplashArt(const fs::path& root, std::string* textures, std::string* sprites);
// GridBoards.cpp
bool writeGridBoardArt(const fs::path& root, std::string* textures, std::string* sprites);
// TurningBoards.cpp
bool writeTurningBoardArt(const fs::path& root, std::string* textures, std::string* sprites);
// LinkBoards.cpp
bool writeLinkBoardArt(const fs::path& root, std::string* textures, std::string* sprites);
// ShapeBoards.cpp
bool writePhysicsArt(const fs::path& root, std::string* textures, std::string* sprites);
// Orbits.cpp
bool makeOrbitsArt(const fs::path& root, std::string* textures, std::string* sprites);
// ShapeBoards.cpp
bool writeTangramArt(const fs::path& root, std::string* textures, std::string* sprites);
// Boiler.cpp
bool writeBoilerArt(const fs::path& root, std::string* textures, std::string* sprites);
// Engine.cpp
bool writeEngineArt(const fs::path& root, std::string* textures, std::string* sprites);
// MiniGames.cpp
bool makeMiniGameArt(const fs::path& root, std::string* textures, std::string* sprites);
// ShapeBoards.cpp
bool writePackingArt(const fs::path& root, std::string* textures, std::string* sprites);
// MiniGames.cpp
bool addGlassArt(const fs::path& root, std::string* textures, std::string* sprites);
// Paint.cpp: its images' resource lines go to `resources`.
bool addPaintArt(const fs::path& root, std::string* textures, std::string* sprites,
                 std::vector<std::pair<std::string, std::string>>* resources);

} // namespace assets
