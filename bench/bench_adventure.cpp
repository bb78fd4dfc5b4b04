// Loading adventure definitions on the real platform offscreen, from the
// repository's data folder, each loaded two ways on the same files in one
// run: by the background loader while the main thread runs frames, and with
// every scene built on the main thread at start-up (all pre-init):
// - the bundled sample (three scenes with 1024x768 backgrounds), its
//   background load once for each way decoded images become textures
//   (Platform_Impl::TextureUploads: the uploader in pieces a frame, the
//   uploader making each whole in one call, slices of rows on the main
//   thread within SceneManager::render's budget), the ways taking turns;
// - generated definitions of 10, 100 and 1,000 scenes of 50 sprite items.
// Each frame while the loader runs is timed by the wall clock and by the
// main thread's own CPU time (which a loaded machine does not inflate), and
// so is each part of it: the adventure update (the loader's hand-off), the
// scenes' update, the render (image uploads included) and the finish. Per
// definition, over all runs: the worst frame each way and the parts of the
// worst one (wall ms / CPU ms / voluntary switches, each a wait on a lock,
// a sleep or a read, where a preempted thread shows CPU below wall and no
// wait), the median frame, the frames over 16.7 ms; the best total until
// every scene is loaded either way, and PAManager::findItemsAt per call
// once all is loaded. Then the uploads alone: 1 to 12 decoded pictures of
// 512x384 to 2048x1536 made into textures while frames draw those already
// made (so the main thread's draws meet the upload as a scene's do), on
// the game's 60 Hz clock, each way taking turns, until every one is drawn. The platform draws a few
// frames first, so its own first frames are not taken for loading. Ends
// with one summary line, wall before CPU. Arguments, when given, name the
// parts to run (sample 10 100 1000 pictures).

#include "GeneratedAdventure.h"
#include "GlobalOptions.h"
#include "ImageCodec.h"
#include "OffscreenPlatform.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "ResourceManager.h"
#include "ResourceTexture.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SpriteDefinitionManager.h"
#include "TextureRegistry.h"
#include "ThreadClock.h"
#include "ThreadManager.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using bench::generate;
using bench::loadRegistries;
using bench::threadCpuMs;
using bench::write;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRuns = 3;
constexpr int kSampleRounds = 4;
constexpr int kPictureRounds = 3;
constexpr double kFrameBudgetMs = 16.7;

using Uploads = Platform_Impl::TextureUploads;
struct Way {
    const char* name;
    Uploads uploads;
};
// The way the platform uses first; the others as they were before it.
constexpr std::array<Way, 3> kWays = {{{"pieces", Uploads::InPieces},
                                       {"whole", Uploads::Whole},
                                       {"main", Uploads::OnMainThread}}};

// The parts of a frame, in their order.
constexpr std::array<const char*, 4> kParts = {"adventure", "scenes", "render", "finish"};

struct Frame {
    double wallMs = 0;
    double cpuMs = 0;
    std::array<double, kParts.size()> partWallMs{};
    std::array<double, kParts.size()> partCpuMs{};
    std::array<long, kParts.size()> partWaits{}; // the main thread's voluntary switches: lock, sleep, read
};

struct Result {
    std::vector<Frame> frames; // every run's frames while the loader ran
    double totalMs = 0;        // best run
    double findUs = 0;         // best run
    std::size_t items = 0;
};

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The sample's scene list with every scene pre-init.
std::vector<std::pair<std::string, std::string>> sampleAllPreInit(const fs::path& folder)
{
    write(folder / "scenes.xml", "<sceneResources><scene-resource><id>PAS_courtyard</id><preInit>1</preInit>"
                                 "</scene-resource><scene-resource><id>PAS_cellar</id><preInit>1</preInit>"
                                 "</scene-resource></sceneResources>");
    write(folder / "scenes_xq.xml", "<sceneResources><scene-resource><id>PAS_tower</id><preInit>1</preInit>"
                                    "</scene-resource></sceneResources>");
    return {{"CFG_game_scenes", (folder / "scenes.xml").string()},
            {"CFG_XQ_game_scenes", (folder / "scenes_xq.xml").string()}};
}

// Whether an image of the loaded scenes is still being decoded or waits for
// its upload.
bool imagesPending()
{
    for (const auto& layer : qor::SceneManager::instance()->getLayers())
        for (qor::Scene* scene : layer->mObjects)
            if (scene->isPrefetching())
                return true;
    for (const auto& named : qor::getTextureTable().byName())
        if (auto* texture = dynamic_cast<qor::ResourceTexture*>(reinterpret_cast<qor::Texture*>(named.second->value));
            texture != nullptr && texture->hasDecodedPixels())
            return true;
    return false;
}

// One frame, each part timed when `timed` is given; `draw` draws after the
// scenes.
void frame(Platform* platform, qor::pa::PAManager* manager, Frame* timed = nullptr,
           const std::function<void()>& draw = {})
{
    auto wall = Clock::now();
    double cpu = threadCpuMs();
    long waits = bench::threadWaits();
    std::size_t part = 0;
    const auto endPart = [&] {
        if (timed == nullptr)
            return;
        const auto wallNow = Clock::now();
        const double cpuNow = threadCpuMs();
        const long waitsNow = bench::threadWaits();
        timed->partWaits[part] = waitsNow - waits;
        waits = waitsNow;
        timed->partWallMs[part] = ms(wallNow - wall);
        timed->partCpuMs[part] = cpuNow - cpu;
        timed->wallMs += timed->partWallMs[part];
        timed->cpuMs += timed->partCpuMs[part];
        wall = wallNow;
        cpu = cpuNow;
        ++part;
    };
    if (manager != nullptr)
        manager->update(0.016f);
    endPart();
    qor::SceneManager::instance()->update(0.016f);
    endPart();
    platform->Gfx_BeginScene(nullptr);
    qor::SceneManager::instance()->render();
    if (draw)
        draw();
    endPart();
    platform->finishScene();
    endPart();
}

// Loads the registered definition, frames running, until all is loaded and
// every decoded image is up; then times findItemsAt over every scene. All
// pre-init, the images are decoded and uploaded at start-up too, so both
// ways do the same work.
Result run(Platform* platform, bool timeFind)
{
    Result result;
    const auto start = Clock::now();
    qor::pa::PAManager* manager = qor::pa::PAManager::instance();
    manager->init();
    manager->createGameScene();
    qor::pa::PASceneManager* scenes = manager->getSceneManager();
    for (const std::string& id : scenes->getPreInitScenes())
        if (qor::Scene* engine = scenes->getScene(id)->peekEngineScene())
            engine->prefetchResources();
    qor::ResourceTexture::uploadDecodedTextures(1e9);
    scenes->setLoaderPaused(false);
    while (!scenes->isAllLoaded() || imagesPending()) {
        Frame timed;
        frame(platform, manager, &timed);
        result.frames.push_back(timed);
    }
    result.totalMs = ms(Clock::now() - start);

    std::vector<qor::pa::PAItem*> all;
    scenes->collectAllItems(all);
    result.items = all.size();
    if (timeFind) {
        for (const auto& entry : scenes->getScenesByLayer())
            if (entry.second->peekEngineScene() != nullptr)
                entry.second->setEnabled(true);
        const int calls = std::max(20, static_cast<int>(1000000 / std::max<std::size_t>(1, all.size())));
        std::size_t found = 0;
        const auto findStart = Clock::now();
        for (int i = 0; i < calls; ++i)
            found += manager->findItemsAt(static_cast<float>((i * 37) % 1024), static_cast<float>((i * 53) % 768))
                         .size();
        result.findUs = std::chrono::duration<double, std::micro>(Clock::now() - findStart).count() / calls;
        if (found == 0)
            std::printf("  (no item found under any point)\n");
    }

    qor::pa::PAManager::destroyInstance();
    qor::SceneManager::instance()->deleteAllScenes();
    qor::ThreadManager::instance()->reapFinished();
    qor::restoreAllTextures(); // the next run decodes and uploads again
    return result;
}

// Frames over all runs; the totals and findItemsAt the best run's.
void merge(Result& all, Result&& run, bool first)
{
    all.totalMs = first ? run.totalMs : std::min(all.totalMs, run.totalMs);
    all.findUs = first ? run.findUs : std::min(all.findUs, run.findUs);
    all.items = run.items;
    all.frames.insert(all.frames.end(), run.frames.begin(), run.frames.end());
}

struct Figures {
    Frame worstWall;
    Frame worstCpu;
    double medianWallMs = 0;
    double medianCpuMs = 0;
    int overBudget = 0;     // frames over kFrameBudgetMs of main-thread CPU
    int overBudgetWall = 0; // and by the wall clock
};

Figures figures(const std::vector<Frame>& frames)
{
    Figures out;
    std::vector<double> walls, cpus;
    for (const Frame& f : frames) {
        if (f.wallMs > out.worstWall.wallMs)
            out.worstWall = f;
        if (f.cpuMs > out.worstCpu.cpuMs)
            out.worstCpu = f;
        out.overBudget += f.cpuMs > kFrameBudgetMs ? 1 : 0;
        out.overBudgetWall += f.wallMs > kFrameBudgetMs ? 1 : 0;
        walls.push_back(f.wallMs);
        cpus.push_back(f.cpuMs);
    }
    if (!frames.empty()) {
        std::nth_element(walls.begin(), walls.begin() + static_cast<std::ptrdiff_t>(walls.size() / 2), walls.end());
        std::nth_element(cpus.begin(), cpus.begin() + static_cast<std::ptrdiff_t>(cpus.size() / 2), cpus.end());
        out.medianWallMs = walls[walls.size() / 2];
        out.medianCpuMs = cpus[cpus.size() / 2];
    }
    return out;
}

// "adventure=w/c scenes=w/c ...": a frame's parts, wall ms / CPU ms.
std::string parts(const Frame& f)
{
    std::string out;
    for (std::size_t i = 0; i < kParts.size(); ++i) {
        char part[64];
        std::snprintf(part, sizeof part, "%s%s=%.1f/%.1f/%ld", i == 0 ? "" : " ", kParts[i], f.partWallMs[i],
                      f.partCpuMs[i], f.partWaits[i]);
        out += part;
    }
    return out;
}

// `count` decoded pictures of `width` x `height` made into textures by the
// engine's per-frame upload (SceneManager::render), frames running on the
// game's clock until every one is made; each frame draws the pictures made
// so far, one of them over the whole screen. Returns the frames.
std::vector<Frame> runPictures(Platform* platform, const fs::path& folder, int count, int width, int height)
{
    std::vector<std::unique_ptr<qor::ResourceTexture>> pictures;
    for (int i = 0; i < count; ++i) {
        const std::string file = (folder / ("picture" + std::to_string(i) + "_" + std::to_string(width) + ".bmp")).string();
        if (!fs::exists(file)) {
            std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    pixels[static_cast<std::size_t>(y) * width + x] =
                        0xFF000000u | static_cast<std::uint32_t>((x + i * 40) & 0xFF) << 16 |
                        static_cast<std::uint32_t>(y & 0xFF) << 8 | static_cast<std::uint32_t>((x ^ y) & 0xFF);
            image_codec::writeBmp(file.c_str(), pixels.data(), width, height);
        }
        const std::string id = "IMG_bench_picture" + std::to_string(i) + "_" + std::to_string(width);
        ResourceManager::instance()->addResource(id.c_str(), file.c_str());
        pictures.push_back(std::make_unique<qor::ResourceTexture>(id.c_str(), qor::ResourceTexture::Definition{}));
    }
    // Decoded up front: the uploads are what is timed.
    for (const auto& picture : pictures)
        picture->prefetch();
    const auto draw = [&] {
        bool first = true;
        int at = 0;
        for (const auto& picture : pictures) {
            if (picture->getHandle() == 0)
                continue;
            const float w = first ? 1024.0f : 128.0f;
            const float h = first ? 768.0f : 96.0f;
            const float x = first ? 0.0f : static_cast<float>((at % 8) * 128);
            const float y = first ? 0.0f : static_cast<float>((at / 8) * 96);
            RenderQuad quad;
            const float xs[4] = {x, x + w, x + w, x};
            const float ys[4] = {y, y, y + h, y + h};
            const float us[4] = {0, 1, 1, 0};
            const float vs[4] = {0, 0, 1, 1};
            for (int v = 0; v < 4; ++v) {
                quad.vertices[v].x = xs[v];
                quad.vertices[v].y = ys[v];
                quad.vertices[v].u = us[v];
                quad.vertices[v].v = vs[v];
            }
            quad.texture = picture->getHandle();
            platform->drawQuad(&quad, true);
            first = false;
            ++at;
        }
    };
    std::vector<Frame> frames;
    const auto allMade = [&] {
        for (const auto& picture : pictures)
            if (picture->getHandle() == 0)
                return false;
        return true;
    };
    // On the game's 60 Hz clock: a frame starts at its tick, or at once when
    // late.
    const auto tick = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(1000.0 / 60));
    auto next = Clock::now();
    while (!allMade()) {
        std::this_thread::sleep_until(next);
        next = std::max(next + tick, Clock::now());
        Frame timed;
        frame(platform, nullptr, &timed, draw);
        frames.push_back(timed);
    }
    for (const auto& picture : pictures)
        picture->releaseHandle();
    return frames;
}

} // namespace

int main(int argc, char** argv)
{
    PlatformHolder holder;
    Platform* platform = openOffscreenPlatform(holder, 1024, 768);
    if (!platform->System_Initiate()) {
        std::printf("adventure: n/a (%s)\n", platform->lastErrorText());
        platform->releaseReference();
        return 0;
    }
    fs::current_path(QOR_SOURCE_ROOT);
    char pattern[] = "/tmp/qor_bench_adventure_XXXXXX";
    const fs::path folder = mkdtemp(pattern);
    loadRegistries({});
    qor::loadTextureDefinitions();
    SpriteDefinitionManager::instance()->load();
    GlobalOptions::instance()->load();
    for (int i = 0; i < 10; ++i)
        frame(platform, nullptr);

    struct Case {
        std::string name;
        int scenes;
        std::vector<std::pair<std::string, std::string>> background, preInit;
    };
    std::vector<Case> cases;
    fs::create_directories(folder / "sample");
    cases.push_back({"sample", 0, {}, sampleAllPreInit(folder / "sample")});
    for (int scenes : {10, 100, 1000}) {
        const fs::path bg = folder / ("bg" + std::to_string(scenes));
        const fs::path pre = folder / ("pre" + std::to_string(scenes));
        fs::create_directories(bg);
        fs::create_directories(pre);
        cases.push_back({std::to_string(scenes), scenes, generate(bg, scenes, 50, false, false, true),
                         generate(pre, scenes, 50, true, false, true)});
    }

    Platform_Impl* impl = Platform_Impl::instance();
    const auto named = [&](const char* name) {
        return argc <= 1 || std::find(argv + 1, argv + argc, std::string(name)) != argv + argc;
    };
    // Way names given run those ways only (for profiling one).
    std::vector<std::size_t> chosen;
    for (std::size_t w = 0; w < kWays.size(); ++w)
        if (std::find(argv + 1, argv + argc, std::string(kWays[w].name)) != argv + argc)
            chosen.push_back(w);
    if (chosen.empty())
        for (std::size_t w = 0; w < kWays.size(); ++w)
            chosen.push_back(w);
    const auto printParts = [](const Figures& f) {
        std::printf("  worst by wall  (%.1f/%.1f): %s\n  worst by CPU   (%.1f/%.1f): %s\n", f.worstWall.wallMs,
                    f.worstWall.cpuMs, parts(f.worstWall).c_str(), f.worstCpu.wallMs, f.worstCpu.cpuMs,
                    parts(f.worstCpu).c_str());
    };
    std::string summary = "adventure:";
    for (const Case& c : cases) {
        if (!named(c.name.c_str()))
            continue; // only the definitions named
        // The sample's images are what the upload ways differ on: each way
        // loads it in turn, round after round.
        const bool allWays = c.name == "sample";
        const std::vector<std::size_t> ways = allWays ? chosen : std::vector<std::size_t>{0};
        const int rounds = allWays ? kSampleRounds : kRuns;
        std::array<Result, kWays.size()> background;
        Result mainThread;
        for (int i = 0; i < rounds; ++i) {
            for (std::size_t w : ways) {
                impl->setTextureUploads(kWays[w].uploads);
                loadRegistries(c.background);
                merge(background[w], run(platform, true), i == 0);
            }
            impl->setTextureUploads(kWays[0].uploads);
            loadRegistries(c.preInit);
            merge(mainThread, run(platform, false), i == 0);
        }
        summary += " " + c.name;
        for (std::size_t w : ways) {
            const Figures f = figures(background[w].frames);
            const double ratio = mainThread.totalMs > 0 ? background[w].totalMs / mainThread.totalMs : 0.0;
            std::printf("adventure: scenes=%s uploads=%s items=%zu worst_frame_ms wall=%.1f main_cpu=%.1f "
                        "median_frame_ms wall=%.2f main_cpu=%.2f frames_over_%.1fms wall=%d main_cpu=%d frames=%zu "
                        "total_ms=%.0f main_thread_total_ms=%.0f total_ratio=%.2f findItemsAt_us=%.2f\n",
                        c.name.c_str(), kWays[w].name, background[w].items, f.worstWall.wallMs, f.worstCpu.cpuMs,
                        f.medianWallMs, f.medianCpuMs, kFrameBudgetMs, f.overBudgetWall, f.overBudget,
                        background[w].frames.size(), background[w].totalMs, mainThread.totalMs, ratio,
                        background[w].findUs);
            printParts(f);
            char part[200];
            std::snprintf(part, sizeof part, " %s(worst=%.1f/%.1f median=%.2f/%.2f over=%d/%d total=%.0f/%.0f)",
                          allWays ? kWays[w].name : "", f.worstWall.wallMs, f.worstCpu.cpuMs, f.medianWallMs,
                          f.medianCpuMs, f.overBudgetWall, f.overBudget, background[w].totalMs, mainThread.totalMs);
            summary += part;
        }
        std::fflush(stdout);
    }

    if (named("pictures")) {
        struct Pictures {
            int count, width, height;
        };
        const Pictures sweep[] = {{1, 1024, 768}, {3, 1024, 768}, {12, 1024, 768}, {3, 512, 384}, {3, 2048, 1536}};
        fs::create_directories(folder / "pictures");
        for (const Pictures& p : sweep) {
            std::array<std::vector<Frame>, kWays.size()> frames;
            for (int i = 0; i < kPictureRounds; ++i)
                for (std::size_t w : chosen) {
                    impl->setTextureUploads(kWays[w].uploads);
                    std::vector<Frame> round = runPictures(platform, folder / "pictures", p.count, p.width, p.height);
                    frames[w].insert(frames[w].end(), round.begin(), round.end());
                }
            char part[400];
            std::snprintf(part, sizeof part, " pictures=%dx%dx%d", p.count, p.width, p.height);
            summary += part;
            for (std::size_t w : chosen) {
                const Figures f = figures(frames[w]);
                std::printf("uploads: pictures=%d size=%dx%d uploads=%s worst_frame_ms wall=%.1f main_cpu=%.1f "
                            "median_frame_ms wall=%.2f main_cpu=%.2f frames_over_%.1fms wall=%d main_cpu=%d "
                            "frames_per_round=%.0f\n",
                            p.count, p.width, p.height, kWays[w].name, f.worstWall.wallMs, f.worstCpu.cpuMs,
                            f.medianWallMs, f.medianCpuMs, kFrameBudgetMs, f.overBudgetWall, f.overBudget,
                            static_cast<double>(frames[w].size()) / kPictureRounds);
                printParts(f);
                std::snprintf(part, sizeof part, " %s=%.1f/%.1f", kWays[w].name, f.worstWall.wallMs, f.worstCpu.cpuMs);
                summary += part;
            }
            std::fflush(stdout);
        }
    }
    impl->setTextureUploads(kWays[0].uploads);
    fs::remove_all(folder);
    GlobalOptions::instance()->clear();
    SpriteDefinitionManager::instance()->clear();
    qor::deleteAllTextures();
    platform->releaseReference();
    std::printf("%s (frame ms wall/main-thread CPU while the loader runs or the pictures go up, worst and median "
                "over %d runs, the sample's %d a way, the pictures' %d a way; over: frames over %.1f ms wall/CPU; "
                "total ms background/all on the main thread, best run)\n",
                summary.c_str(), kRuns, kSampleRounds, kPictureRounds, kFrameBudgetMs);
    return 0;
}
