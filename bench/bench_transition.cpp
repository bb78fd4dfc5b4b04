// The frames of a transition into an adventure scene of 20 large images
// (1024 x 768 PNG) on the real platform, offscreen, below a full-screen scene
// being left: shown at once, every image decoded at its first draw on the
// main thread, against shown after the scene prefetch worker decoded them
// while the frames drew the scene being left (and uploaded the decoded images
// a few a frame). Both paths show the same scene from the same files (warm in
// the page cache); every frame from the transition's start to the tenth frame
// of the shown scene is timed, 3 rounds each. Ends with one line of figures
// for both paths: longest and median frame, the number of frames and of
// frames longer than 16.7 ms.

#include "OffscreenPlatform.h"
#include "PAScene.h"
#include "Platform_Impl.h"
#include "ResourceManager.h"
#include "SceneManager.h"
#include "ScenePrefetch.h"
#include "SpriteDefinitionManager.h"
#include "Texture.h"
#include "TextureRegistry.h"
#include "ThreadManager.h"

#include <stb/stb_image_write.h>
#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kImages = 20;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kShownFrames = 10;
constexpr int kRounds = 3;

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Images with enough detail that PNG decoding costs what a painted
// background does.
void writeFixture(const std::string& folder)
{
    std::string resources = "<resources>";
    std::string textures = "<textures>";
    std::string sprites = "<sprites>";
    std::vector<unsigned char> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
    std::uint32_t seed = 12345;
    for (int i = 0; i < kImages; ++i) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                seed = seed * 1664525u + 1013904223u;
                unsigned char* p = &rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4];
                p[0] = static_cast<unsigned char>(x + i * 11);
                p[1] = static_cast<unsigned char>(y ^ x);
                p[2] = static_cast<unsigned char>(seed >> 28); // a little noise
                p[3] = 255;
            }
        const std::string file = folder + "/image" + std::to_string(i) + ".png";
        stbi_write_png(file.c_str(), kWidth, kHeight, 4, rgba.data(), kWidth * 4);
        const std::string n = std::to_string(i);
        resources += "<resource><id>IMG_" + n + "</id><url>" + file + "</url></resource>";
        textures += "<texture><id>TEX_" + n + "</id><resource-id>IMG_" + n + "</resource-id><rows>1</rows>"
                    "<columns>1</columns><cell-width>1024</cell-width><cell-height>768</cell-height></texture>";
        sprites += "<sprite><id>SPR_" + n + "</id><texture>TEX_" + n + "</texture></sprite>";
    }
    // The scene being left: one opaque full-screen image.
    std::fill(rgba.begin(), rgba.end(), static_cast<unsigned char>(200));
    const std::string oldFile = folder + "/old.png";
    stbi_write_png(oldFile.c_str(), kWidth, kHeight, 4, rgba.data(), kWidth * 4);
    resources += "<resource><id>IMG_old</id><url>" + oldFile + "</url></resource>";
    textures += "<texture><id>TEX_old</id><resource-id>IMG_old</resource-id><rows>1</rows><columns>1</columns>"
                "<cell-width>1024</cell-width><cell-height>768</cell-height></texture>";
    sprites += "<sprite><id>SPR_old</id><texture>TEX_old</texture></sprite>";
    writeText(folder + "/resources.xml", resources + "</resources>");
    writeText(folder + "/textures.xml", textures + "</textures>");
    writeText(folder + "/sprites.xml", sprites + "</sprites>");
}

std::string sceneXml()
{
    std::string objects;
    for (int i = 0; i < kImages; ++i) {
        const std::string n = std::to_string(i);
        objects += "<sprite><id>picture" + n + "</id><sprite-id>SPR_" + n + "</sprite-id><position>" +
                   std::to_string(i * 4) + " " + std::to_string(i * 3) +
                   "</position><size>1024 768</size><hotspot>0 0</hotspot></sprite>";
    }
    return "<scene><objects>" + objects + "</objects></scene>";
}

double frame(Platform* platform)
{
    const auto start = std::chrono::steady_clock::now();
    platform->Gfx_BeginScene(nullptr);
    qor::SceneManager::instance()->render();
    platform->finishScene();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One transition into a freshly defined scene (no texture held): its frame
// times.
std::vector<double> transition(Platform* platform, bool prefetched)
{
    TiXmlDocument oldXml;
    oldXml.Parse("<scene><objects><sprite><id>old</id><sprite-id>SPR_old</sprite-id><position>0 0</position>"
                 "<size>1024 768</size><hotspot>0 0</hotspot></sprite></objects></scene>");
    qor::Scene* leaving = qor::SceneManager::instance()->createScene(oldXml.RootElement(), 10);
    if (leaving != nullptr)
        leaving->setVisible(true);
    qor::pa::PAScene scene;
    TiXmlDocument definition;
    definition.Parse("<scene><id>gallery</id><layer>5</layer><resourceId>SCN_gallery</resourceId><items/></scene>");
    scene.load(definition.RootElement());
    TiXmlDocument engineXml;
    engineXml.Parse(sceneXml().c_str());
    qor::Scene* engine = scene.createEngineScene(engineXml.RootElement());
    std::vector<double> frames;
    if (engine == nullptr)
        return frames;
    if (prefetched) {
        qor::ThreadManager* threads = qor::ThreadManager::instance();
        const int thread = threads->startThread(&prefetchSceneThread, &scene);
        while (threads->isRunning(thread))
            frames.push_back(frame(platform));
        threads->reapFinished();
    }
    engine->setVisible(true);
    for (int i = 0; i < kShownFrames; ++i)
        frames.push_back(frame(platform));
    // The scene's sprites let their textures go: the next transition finds
    // no image held.
    qor::SceneManager::instance()->deleteAllScenes();
    return frames;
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
    Platform* platform = openOffscreenPlatform(holder, 1024, 768);
    if (!platform->System_Initiate()) {
        std::printf("transition: scene_images=%d longest_frame_ms=n/a median_frame_ms=n/a (%s)\n", kImages,
                    platform->lastErrorText());
        platform->releaseReference();
        return 0;
    }
    char pattern[] = "/tmp/qor_bench_transition_XXXXXX";
    const char* made = mkdtemp(pattern);
    const std::string folder = made != nullptr ? made : "/tmp";
    writeFixture(folder);
    ResourceManager::instance()->loadResourceList((folder + "/resources.xml").c_str());

    qor::loadTextureDefinitions((folder + "/textures.xml").c_str());
    SpriteDefinitionManager::instance()->load((folder + "/sprites.xml").c_str());
    // The scene being left is on screen already before every transition.
    qor::Texture* leaving = qor::findTexture("TEX_old");
    if (leaving != nullptr)
        leaving->acquireUse();
    transition(platform, false); // warms the page cache and the driver
    std::vector<double> shownAtOnce;
    std::vector<double> afterPrefetch;
    for (int round = 0; round < kRounds; ++round) {
        const std::vector<double> a = transition(platform, false);
        shownAtOnce.insert(shownAtOnce.end(), a.begin(), a.end());
        const std::vector<double> b = transition(platform, true);
        afterPrefetch.insert(afterPrefetch.end(), b.begin(), b.end());
    }

    if (leaving != nullptr)
        leaving->releaseUse();
    SpriteDefinitionManager::instance()->clear();
    qor::deleteAllTextures();
    ResourceManager::instance()->clear();
    std::filesystem::remove_all(folder);
    platform->releaseReference();
    const Figures with = figures(afterPrefetch);
    const Figures without = figures(shownAtOnce);
    std::printf("transition: scene_images=%d prefetched: longest_frame_ms=%.2f median_frame_ms=%.2f frames=%zu"
                " over_16.7ms=%zu | not_prefetched: longest_frame_ms=%.2f median_frame_ms=%.2f frames=%zu"
                " over_16.7ms=%zu\n",
                kImages, with.longest, with.median, with.frames, with.overBudget, without.longest, without.median,
                without.frames, without.overBudget);
    return 0;
}
