// The sounds, the particle libraries the game loads at start-up and the
// clips, written with the encoders and writers the tests use.

#include "Assets.h"

#include "../OggVorbisWriter.h"
#include "PyroLibraryWriter.h"
#include "VideoFixtures.h"

#include <array>
#include <memory>

namespace assets {

namespace {

// A soft round dot of the colour, fading to transparent at its rim.
std::vector<std::uint8_t> particleImage(std::uint32_t rgb)
{
    constexpr int kSize = 16;
    std::vector<std::uint32_t> argb(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = (x + 0.5f - kSize / 2.0f) / (kSize / 2.0f);
            const float dy = (y + 0.5f - kSize / 2.0f) / (kSize / 2.0f);
            const float alpha = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            argb[static_cast<std::size_t>(y) * kSize + x] =
                (static_cast<std::uint32_t>(alpha * 255.0f) << 24) | (rgb & 0xFFFFFFu);
        }
    return pyrotest::png(kSize, kSize, argb);
}

// One emitter of one layer: `rate` particles per second living `life`
// seconds, drifting at `speed`, `size` pixels across.
pyrotest::LibrarySpec particleLibrary(const char* emitter, std::uint32_t rgb, float rate, float life, float speed,
                                      float size)
{
    pyrotest::LayerSpec layer;
    layer.name = emitter;
    layer.textureId = 1;
    layer.curves[0] = {{0.0f, rate}};
    layer.curves[1] = {{0.0f, life}};
    layer.curves[2] = {{0.0f, speed}};
    layer.curves[5] = {{0.0f, size}};
    layer.shapeId = 31;
    pyrotest::LibrarySpec spec;
    spec.textures.push_back({1, std::string(emitter) + "_dot", {particleImage(rgb)}});
    spec.emitters.push_back({emitter, {layer}});
    return spec;
}

// A library's next emitter, with its texture under the next id.
void addEmitter(pyrotest::LibrarySpec& spec, const pyrotest::LibrarySpec& other)
{
    const auto id = static_cast<std::uint32_t>(spec.textures.size()) + 1;
    pyrotest::TextureSpec texture = other.textures.front();
    texture.id = id;
    spec.textures.push_back(texture);
    pyrotest::EmitterSpec emitter = other.emitters.front();
    emitter.layers.front().textureId = static_cast<int>(id);
    spec.emitters.push_back(emitter);
}

// The pick trail: "HOTrail" for the standard edition, "HOTrailXQ" (with
// the HUD firefly) for the extended one; short-lived dots left behind the
// flying icon. Also the rewards' "items".
pyrotest::LibrarySpec trailLibrary()
{
    pyrotest::LibrarySpec spec = particleLibrary("HOTrail", 0xFFD070, 60.0f, 0.6f, 6.0f, 12.0f);
    addEmitter(spec, particleLibrary("HOTrailXQ", 0x90E0FF, 60.0f, 0.6f, 6.0f, 12.0f));
    // "items": the sparkles of a reward over its spot and its trail into
    // the inventory, brighter and larger than the pick's.
    addEmitter(spec, particleLibrary("items", 0xFFFFE0, 80.0f, 0.7f, 10.0f, 16.0f));
    return spec;
}

// "Glow", the clue's soft blue sparkle, and "HintReady", the warm halo the
// hint button wears while a hint is ready: drawn behind the button, its
// dots drift out past its rim, so the magnifier stays as drawn.
pyrotest::LibrarySpec glowLibrary()
{
    pyrotest::LibrarySpec spec = particleLibrary("Glow", 0x80C0FF, 10.0f, 3.0f, 8.0f, 24.0f);
    addEmitter(spec, particleLibrary("HintReady", 0xFFD060, 20.0f, 2.0f, 16.0f, 22.0f));
    return spec;
}

// The flower library: "Petals", and "Flower", the burst the flower effect
// lets out where its object stands.
pyrotest::LibrarySpec flowerLibrary()
{
    pyrotest::LibrarySpec spec = particleLibrary("Petals", 0xFF80C0, 6.0f, 4.0f, 15.0f, 14.0f);
    const pyrotest::LibrarySpec burst = particleLibrary("Flower", 0xFFE070, 40.0f, 1.5f, 60.0f, 16.0f);
    pyrotest::TextureSpec texture = burst.textures.front();
    texture.id = 2;
    spec.textures.push_back(texture);
    pyrotest::EmitterSpec emitter = burst.emitters.front();
    emitter.layers.front().textureId = 2;
    spec.emitters.push_back(emitter);
    return spec;
}

// One frame of the loading clip as RGB (0 to 1), row by row.
using RgbFrame = std::vector<std::array<float, 3>>;

// Where the clip stands on the loading screen: its rows take the screen's
// own dusk there, so only the hourglass shows, not a square.
constexpr int kClipWidth = 128;
constexpr int kClipHeight = 96;
constexpr int kClipTop = 592;

// The loading background's colour on screen row y (tools/assets/Scenes.cpp).
std::array<float, 3> duskAt(float y)
{
    const float t = y / 767.0f;
    return {(24.0f + (92.0f - 24.0f) * t) / 255.0f, (30.0f + (48.0f - 30.0f) * t) / 255.0f,
            (72.0f + (60.0f - 72.0f) * t) / 255.0f};
}

// The hourglass at point (u, v) of its own upright frame, v down, its neck at
// the origin, with a share `sand` (0 to 1) of its sand run down; `running`
// draws the thin stream. Returns the colour, or nothing (-1) off the glass.
std::array<float, 3> hourglassAt(float u, float v, float sand, bool running, const std::array<float, 3>& behind)
{
    constexpr std::array<float, 3> kWood = {0.55f, 0.36f, 0.19f};
    constexpr std::array<float, 3> kWoodDark = {0.40f, 0.26f, 0.13f};
    constexpr std::array<float, 3> kRim = {0.86f, 0.91f, 0.96f};
    constexpr std::array<float, 3> kSand = {0.93f, 0.75f, 0.36f};
    const float au = std::abs(u);
    const float av = std::abs(v);
    if (av >= 35.0f && av <= 41.0f && au <= 27.0f)
        return av > 39.5f || au > 25.5f ? kWoodDark : kWood;
    if (av < 35.0f && au >= 22.0f && au <= 25.0f)
        return kWoodDark;
    if (av >= 35.0f)
        return behind;
    const float half = 2.5f + 17.0f * std::pow(std::min(av, 33.0f) / 33.0f, 0.7f);
    if (std::abs(au - half) < 1.2f)
        return kRim;
    if (au > half)
        return behind;
    const bool topSand = v < -1.0f && v > -30.0f * (1.0f - sand);
    const bool bottomSand = v > 0.0f && v > 34.0f - 30.0f * sand + 5.0f * sand * au / half;
    const bool stream = running && sand < 1.0f && au < 0.9f && v >= -1.0f;
    if (topSand || bottomSand || stream)
        return kSand;
    std::array<float, 3> glass;
    for (int c = 0; c < 3; ++c)
        glass[c] = behind[c] * 0.7f + 0.3f * (c == 0 ? 0.75f : c == 1 ? 0.82f : 0.9f);
    return glass;
}

// The loading scene's clip: an hourglass whose sand runs down for a second
// and a half, then turns over half a second to start again; two seconds at
// 25 frames a second.
std::vector<char> loadingClip()
{
    constexpr int kFrames = 50;
    constexpr int kRunning = 38; // frames of running sand; the rest turn the glass
    constexpr float kPi = 3.14159265358979f;
    constexpr int kSamples = 3;  // a side, per pixel
    auto frames = std::make_shared<std::vector<RgbFrame>>();
    for (int f = 0; f < kFrames; ++f) {
        const bool running = f < kRunning;
        const float sand = running ? static_cast<float>(f) / static_cast<float>(kRunning - 1) : 1.0f;
        const float angle = running ? 0.0f : kPi * static_cast<float>(f - kRunning + 1) / (kFrames - kRunning);
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        RgbFrame frame(static_cast<std::size_t>(kClipWidth) * kClipHeight);
        for (int y = 0; y < kClipHeight; ++y)
            for (int x = 0; x < kClipWidth; ++x) {
                std::array<float, 3> sum = {0.0f, 0.0f, 0.0f};
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx) {
                        const float px = x + (sx + 0.5f) / kSamples - kClipWidth / 2.0f;
                        const float py = y + (sy + 0.5f) / kSamples - kClipHeight / 2.0f;
                        const std::array<float, 3> behind = duskAt(static_cast<float>(kClipTop + y));
                        const std::array<float, 3> colour =
                            hourglassAt(px * c + py * s, -px * s + py * c, sand, running, behind);
                        for (int k = 0; k < 3; ++k)
                            sum[k] += colour[k] / (kSamples * kSamples);
                    }
                frame[static_cast<std::size_t>(y) * kClipWidth + x] = sum;
            }
        frames->push_back(std::move(frame));
    }
    videotest::ClipSpec spec;
    spec.width = kClipWidth;
    spec.height = kClipHeight;
    spec.quality = 40;
    spec.top.assign(kFrames, videotest::YCbCr{16, 128, 128});
    // BT.601 in studio range; a chroma sample is the mean of its 2 x 2 pixels.
    spec.shade = [frames](int f, int plane, int x, int y) {
        const RgbFrame& frame = (*frames)[static_cast<std::size_t>(f)];
        const int scale = plane == 0 ? 1 : 2;
        float r = 0.0f, g = 0.0f, b = 0.0f;
        for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx) {
                const std::array<float, 3>& p = frame[static_cast<std::size_t>(y * scale + dy) * kClipWidth + x * scale + dx];
                r += p[0] / (scale * scale);
                g += p[1] / (scale * scale);
                b += p[2] / (scale * scale);
            }
        const float value = plane == 0   ? 16.0f + 65.481f * r + 128.553f * g + 24.966f * b
                            : plane == 1 ? 128.0f - 37.797f * r - 74.203f * g + 112.0f * b
                                         : 128.0f + 112.0f * r - 93.786f * g - 18.214f * b;
        return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
    };
    return videotest::encodeClip(spec);
}

// The way down from the tower to the courtyard: stone walls either side of a
// stair whose steps rise past the eye, the foot of the stair opening into the
// courtyard's daylight over the last second. Shorter than the six seconds the
// transition keeps its run name, so the clip has always ended when the link
// is made; small and slow (12 frames a second), for the size of the repo.
std::vector<char> towerWayClip()
{
    constexpr int kFrames = 66;
    constexpr int kDaylightFrames = 14;
    constexpr int kStep = 32;       // the height of one step, in luma rows
    constexpr int kStepsPerSecond = 2;
    videotest::ClipSpec spec;
    spec.width = 256;
    spec.height = 192;
    spec.fpsNumerator = 12;
    spec.quality = 24;
    spec.top.assign(kFrames, videotest::YCbCr{16, 128, 128});
    // The courtyard's sky, 0x6890C0, in Y'CbCr.
    constexpr videotest::YCbCr kDaylight = {134, 155, 107};
    spec.shade = [=](int frame, int plane, int x, int y) {
        const int scale = plane == 0 ? 1 : 2;
        const int lx = x * scale;
        const int ly = y * scale;
        videotest::YCbCr stone = {44, 126, 132};
        if (lx >= 48 && lx < 208) {
            const int along = (ly + frame * kStep * kStepsPerSecond / 12) % kStep;
            // The tread's lit edge, then the riser darkening towards the next.
            const int luma = along < 6 ? 170 : 120 - along * 2;
            stone = {static_cast<std::uint8_t>(luma), 116, 142};
        }
        const int intoLight = frame - (kFrames - kDaylightFrames);
        if (intoLight > 0) {
            const int t = std::min(intoLight * 256 / (kDaylightFrames - 1), 256);
            for (int c = 0; c < 3; ++c)
                stone[c] = static_cast<std::uint8_t>((stone[c] * (256 - t) + kDaylight[c] * t) / 256);
        }
        return stone[plane];
    };
    return videotest::encodeClip(spec);
}

} // namespace

// The menu's music: a soft loop of four seconds, two fifths over a drone.
std::vector<char> makeMenuMusic()
{
    constexpr long kRate = 22050;
    constexpr long kFrames = kRate * 4;
    return oggvorbis::encode(1, kRate, kFrames, [](int, long frame) {
        const double t = static_cast<double>(frame) / kRate;
        const double pi2 = 2.0 * 3.14159265358979;
        const double chord = t < 2.0 ? 220.0 : 196.0;
        const double swell = 0.5 - 0.5 * std::cos(pi2 * t / 4.0);
        return static_cast<float>(0.18 * std::sin(pi2 * 110.0 * t) + 0.12 * swell * std::sin(pi2 * chord * t) +
                                  0.08 * swell * std::sin(pi2 * chord * 1.5 * t));
    });
}

// A short wooden click: a decaying 880 Hz tone with a touch of noise.
std::vector<char> makeClickSound()
{
    constexpr long kRate = 22050;
    return oggvorbis::encode(1, kRate, kRate / 8, [](int, long frame) {
        const double t = static_cast<double>(frame) / kRate;
        const double decay = std::exp(-t * 40.0);
        const double noise = static_cast<double>((frame * 1103515245L + 12345L) % 2000L) / 1000.0 - 1.0;
        return static_cast<float>(decay * (0.6 * std::sin(2.0 * 3.14159265358979 * 880.0 * t) + 0.15 * noise));
    });
}

// A tone of 1.5 s that dies away, for the sound fade of the effects scene.
std::vector<char> makeTone()
{
    constexpr long kRate = 22050;
    return oggvorbis::encode(1, kRate, kRate * 3 / 2, [](int, long frame) {
        const double t = static_cast<double>(frame) / kRate;
        return static_cast<float>(0.4 * std::sin(2.0 * 3.14159265358979 * 523.25 * t) * (1.0 - t / 1.6));
    });
}

// A close-up's sounds: a short soft sweep, rising as it opens and falling
// as it closes.
std::vector<char> makeSweep(double fromHz, double toHz)
{
    constexpr long kRate = 22050;
    constexpr long kFrames = kRate * 3 / 10;
    constexpr double kSeconds = static_cast<double>(kFrames) / kRate;
    return oggvorbis::encode(1, kRate, kFrames, [fromHz, toHz](int, long frame) {
        const double seconds = static_cast<double>(frame) / kRate;
        const double t = seconds / kSeconds;
        // The integral of the frequency gliding linearly from one to the other.
        const double phase = 2.0 * 3.14159265358979 *
                             (fromHz * seconds + (toHz - fromHz) * seconds * seconds / (2.0 * kSeconds));
        const double envelope = std::min(1.0, t * 20.0) * (1.0 - t) * (1.0 - t);
        const double noise = static_cast<double>((frame * 1103515245L + 12345L) % 2000L) / 1000.0 - 1.0;
        return static_cast<float>(envelope * (0.35 * std::sin(phase) + 0.05 * noise));
    });
}

bool writeParticlesAndClips(const fs::path& root)
{
    // The particle libraries the game loads at start-up, one emitter each.
    const struct {
        const char* file;
        pyrotest::LibrarySpec spec;
    } libraries[] = {
        {"data/particles/particles.pyro", particleLibrary("Sparks", 0xFFE080, 40.0f, 1.5f, 30.0f, 10.0f)},
        {"data/particles/particles1.pyro", glowLibrary()},
        {"data/particles/flower.pyro", flowerLibrary()},
        {"data/particles/trails.pyro", trailLibrary()},
    };
    for (const auto& library : libraries) {
        const std::vector<std::uint8_t> bytes = pyrotest::write(library.spec);
        if (!writeBytes(root / library.file, bytes.data(), bytes.size()))
            return false;
    }
    const std::vector<char> clip = loadingClip();
    if (!writeBytes(root / "data/video/loading.ogv", clip.data(), clip.size()))
        return false;
    const std::vector<char> towerWay = towerWayClip();
    if (!writeBytes(root / "data/video/tower_way.ogv", towerWay.data(), towerWay.size()))
        return false;
    return true;
}

} // namespace assets
