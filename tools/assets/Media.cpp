// The sounds, the particle libraries the game loads at start-up and the
// clips, written with the encoders and writers the tests use.

#include "Assets.h"

#include "../OggVorbisWriter.h"
#include "PyroLibraryWriter.h"
#include "VideoFixtures.h"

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

// The clip of the loading scene: two seconds cycling through warm colours.
std::vector<char> loadingClip()
{
    const std::vector<videotest::YCbCr> colours = {{81, 90, 240}, {145, 54, 34}, {210, 16, 146}, {106, 202, 222}};
    videotest::ClipSpec spec = videotest::solidClip(50, colours);
    spec.width = 128;
    spec.height = 96;
    spec.quality = 40;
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
