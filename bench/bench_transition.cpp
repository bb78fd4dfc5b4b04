// The frames of a switch from a full-screen adventure scene to one of 20
// large images (1024 x 768 PNG) on the real platform, offscreen, two ways:
// by the zoom transition as the game plays it (the scene-link action's
// EffectRegistry::playEffect4: the builder stacks the scenes and starts the
// new scene's prefetch, the graph waits for the worker, then zooms and
// fades), and shown at once as the scene-link action does without an effect
// (every image decoded at the new scene's first draw, on the main thread).
// Every frame runs as the game's frame does, on a 60 Hz clock: the actions,
// the scenes, the thread reaping, then the draw. The new scene is left after each round, so
// it lets its decoded images go and every round decodes them again (the
// files stay warm in the page cache). Every frame from the switch to the
// tenth frame after the new scene takes input is timed, 3 rounds a way, the
// ways taking turns. Ends with one line of figures for both ways: longest
// and median frame, the number of frames and of frames longer than 16.7 ms.

#include "ActionLibrary.h"
#include "ActionManager.h"
#include "AdventureGame.h"
#include "CallbackManager.h"
#include "EffectRegistry.h"
#include "EngineCallbacks.h"
#include "OffscreenPlatform.h"
#include "PAScene.h"
#include "SceneObjectCallbacks.h"
#include "TransitionEffects.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kImages = 20;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kShownFrames = 10;
constexpr int kRounds = 3;
constexpr float kStep = 1.0f / 60.0f;
constexpr const char* kZoom = "EffectZoomTransition";

// Images with enough detail that PNG decoding costs what a painted
// background does.
std::vector<std::uint32_t> picture(int index)
{
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(kWidth) * kHeight);
    std::uint32_t seed = 12345u + static_cast<std::uint32_t>(index);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const auto r = static_cast<std::uint32_t>((x + index * 11) & 0xFF);
            const auto g = static_cast<std::uint32_t>((y ^ x) & 0xFF);
            const std::uint32_t b = seed >> 28; // a little noise
            argb[static_cast<std::size_t>(y) * kWidth + x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    return argb;
}

std::string spriteObject(const std::string& id, const std::string& sprite, int x, int y)
{
    return "<sprite><id>" + id + "</id><sprite-id>" + sprite + "</sprite-id><position>" + std::to_string(x) + " " +
           std::to_string(y) + "</position><size>1024 768</size><hotspot>0 0</hotspot></sprite>";
}

// The adventure fixture's hall (the scene being left: one opaque full-screen
// image) and cellar (the gallery), their items' objects kept.
void writeDefinition(AdventureFiles& files, std::string* textures, std::string* sprites)
{
    std::string gallery = "<scene><objects>";
    *textures = "<textures>";
    *sprites = "<sprites>";
    for (int i = 0; i <= kImages; ++i) {
        const std::string n = i < kImages ? std::to_string(i) : "old";
        files.files.writePng("image" + n + ".png", kWidth, kHeight,
                             i < kImages ? picture(i) : std::vector<std::uint32_t>(kWidth * kHeight, 0xFFC8C8C8u));
        files.missing.emplace_back("IMG_" + n, "image" + n + ".png");
        *textures += "<texture><id>TEX_" + n + "</id><resource-id>IMG_" + n +
                     "</resource-id><rows>1</rows><columns>1</columns><cell-width>1024</cell-width><cell-height>768"
                     "</cell-height></texture>";
        *sprites += "<sprite><id>SPR_" + n + "</id><texture>TEX_" + n + "</texture></sprite>";
        if (i < kImages)
            gallery += spriteObject("picture" + n, "SPR_" + n, i * 4, i * 3);
    }
    *textures += "</textures>";
    *sprites += "</sprites>";
    files.text["SCN_hall"] = "<scene><objects>" + spriteObject("old", "SPR_old", 0, 0) + boxObject("lamp", 100, 100) +
                             boxObject("chest", 300, 100) + boxObject("key", 500, 100) + "</objects></scene>";
    files.text["SCN_cellar"] = gallery + boxObject("clock", 100, 300) + boxObject("coin", 100, 100) +
                               "</objects></scene>";
}

// One frame of the game's loop, on its clock (the next starts a 60 Hz step
// after this one did, or at once when late); `first` runs inside it, as
// the scene-link action does in the action update.
double frame(Platform* platform, const std::function<void()>& first = {})
{
    static auto next = std::chrono::steady_clock::now();
    std::this_thread::sleep_until(next);
    const auto start = std::chrono::steady_clock::now();
    next = std::max(next + std::chrono::microseconds(16667), start);
    if (first)
        first();
    qor::ActionManager::instance()->update(kStep);
    qor::SceneManager::instance()->update(kStep);
    qor::ThreadManager::instance()->reapFinished();
    platform->Gfx_BeginScene(nullptr);
    qor::SceneManager::instance()->render();
    platform->finishScene();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void link(qor::pa::PAScene* hide, qor::pa::PAScene* show)
{
    hide->setVisible(false);
    hide->setEnabled(false);
    show->setVisible(true);
    show->setEnabled(true);
}

// From the hall to the cellar by the zoom, or at once; then back to the
// hall, untimed, which lets the cellar's images go.
std::vector<double> round(Platform* platform, qor::pa::PAScene* hall, qor::pa::PAScene* cellar, bool zoom)
{
    std::vector<double> times;
    bool modal = false;
    times.push_back(frame(platform, [&] {
        if (zoom)
            EffectRegistry::instance()->playEffect4(kZoom, kZoom, const_cast<char*>("hall"),
                                                    const_cast<char*>("cellar"), &modal, const_cast<char*>(""));
        else
            link(hall, cellar);
    }));
    while (EffectRegistry::instance()->isEffectPlaying(kZoom, kZoom))
        times.push_back(frame(platform));
    for (int i = 0; i < kShownFrames; ++i)
        times.push_back(frame(platform));
    frame(platform, [&] { link(cellar, hall); });
    return times;
}

struct Figures {
    double longest = 0.0;
    double median = 0.0;
    std::size_t frames = 0;
    std::size_t overBudget = 0; // longer than a 60 Hz frame
};

Figures figures(std::vector<double> times)
{
    Figures f;
    if (times.empty())
        return f;
    std::sort(times.begin(), times.end());
    f.longest = times.back();
    f.median = times[times.size() / 2];
    f.frames = times.size();
    f.overBudget = static_cast<std::size_t>(
        times.end() - std::upper_bound(times.begin(), times.end(), 1000.0 / 60.0));
    return f;
}

} // namespace

int main()
{
    PlatformHolder holder;
    Platform* platform = openOffscreenPlatform(holder, kWidth, kHeight);
    if (!platform->System_Initiate()) {
        std::printf("transition: scene_images=%d longest_frame_ms=n/a median_frame_ms=n/a (%s)\n", kImages,
                    platform->lastErrorText());
        platform->releaseReference();
        return 0;
    }
    std::vector<double> atOnce;
    std::vector<double> zoomed;
    {
        AdventureFiles files;
        std::string textures;
        std::string sprites;
        writeDefinition(files, &textures, &sprites);
        qor::pa::PAManager* manager = startAdventure(files, [&] {
            qor::loadTextureDefinitions(files.files.writeText("gallery_textures.xml", textures).c_str());
            SpriteDefinitionManager::instance()->load(files.files.writeText("gallery_sprites.xml", sprites).c_str());
        });
        qor::registerActionLibrary();
        qor::pa::registerEngineCallbacks();
        for (auto list : {SceneObjectCallbacks::callbacks(), TransitionEffects::callbacks()})
            for (const GameCallbackEntry& entry : list)
                qor::CallbackManager::instance()->registerCallback(entry.name, entry.callback);
        for (const GameEffectEntry& entry : TransitionEffects::effects())
            EffectRegistry::instance()->registerEffect(entry.name, entry.builder);
        qor::pa::PASceneManager* scenes = manager->getSceneManager();
        qor::pa::PAScene* hall = scenes->getScene("hall");
        qor::pa::PAScene* cellar = scenes->getScene("cellar");
        if (hall != nullptr && cellar != nullptr) {
            link(cellar, hall);
            // Warms the page cache and the driver, and lets the images the
            // loader decoded go.
            round(platform, hall, cellar, false);
            round(platform, hall, cellar, true);
            for (int i = 0; i < kRounds; ++i) {
                const std::vector<double> a = round(platform, hall, cellar, false);
                atOnce.insert(atOnce.end(), a.begin(), a.end());
                const std::vector<double> b = round(platform, hall, cellar, true);
                zoomed.insert(zoomed.end(), b.begin(), b.end());
            }
        }
        qor::ActionManager::instance()->clear();
        stopAdventure();
        EffectRegistry::destroyInstance();
    }
    platform->releaseReference();
    const Figures with = figures(zoomed);
    const Figures without = figures(atOnce);
    std::printf("transition: scene_images=%d prefetched: longest_frame_ms=%.2f median_frame_ms=%.2f frames=%zu"
                " over_16.7ms=%zu | not_prefetched: longest_frame_ms=%.2f median_frame_ms=%.2f frames=%zu"
                " over_16.7ms=%zu\n",
                kImages, with.longest, with.median, with.frames, with.overBudget, without.longest, without.median,
                without.frames, without.overBudget);
    return 0;
}
