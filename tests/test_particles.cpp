// Particle emitters over the engine's particle kit: ".pyro" libraries written
// by the tests load, their emitters run in fixed steps and draw quads through
// the engine's device adapter, and every kind of broken library is refused
// with a logged error instead of a crash.

#include "ParticleEmitter.h"
#include "ParticleEmitterFactory.h"
#include "PyroGraphicsDevice.h"
#include "PyroLibraryWriter.h"
#include "PyroParticles/CPyroException.h"
#include "PyroParticles/PyroEmitter.h"
#include "PyroParticles/PyroFile.h"
#include "PyroParticles/PyroFileReader.h"
#include "PyroParticles/PyroImageDecoder.h"
#include "PyroParticles/PyroLibrary.h"
#include "Random.h"
#include "RecordingPlatform.h"
#include "ResourceManager.h"
#include "SceneManager.h"
#include "SceneTestFiles.h"
#include "StbImageDecoding.h"
#include "Scene.h"
#include "Texture.h"
#include "TextureRegistry.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

using namespace qor;
using namespace pyrotest;

namespace {

// Rate 100 per second (2 per step), long life, no motion, size 8.
LayerSpec still(int textureId, std::uint32_t switches = 0)
{
    LayerSpec layer;
    layer.textureId = textureId;
    layer.switches = switches;
    // The second number of a pair is the value: 100 for the rate, 10 for the life, 0 for the
    // motion and 8 for the size.
    layer.curves[0] = {{0.0f, 100.0f}};
    layer.curves[1] = {{0.0f, 10.0f}};
    layer.curves[2] = {{0.0f, 0.0f}};
    layer.curves[5] = {{0.0f, 8.0f}};
    layer.shapeId = 31;
    return layer;
}

// The base that other tests alter in one place before expecting a refusal, so it must itself stay
// loadable. "Sparks" draws with texture 1; "Glow" has no texture and sets the switch that makes it
// additive.
LibrarySpec validSpec()
{
    LibrarySpec spec;
    // Neither 3 nor 5 is a power of two, so the padding of the texture shows in the quad's u and
    // v. The second frame is three bytes that are no image, and the library loads all the same.
    spec.textures.push_back({1, "Spark", {png(3, 5, std::vector<std::uint32_t>(15, 0xFFFFFFFFu)), {1, 2, 3}}});
    spec.emitters.push_back({"Sparks", {still(1)}});
    spec.emitters.push_back({"Glow", {still(-1, 1)}});
    return spec;
}

// The factory, the resource list, the random generator and the render switch are shared by the
// whole process, so the fixture sets or clears them around the tests.
class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed seed gives the random emission the same sequence on each run, so a failure can
        // be repeated.
        Random::instance()->seed(1234);
        PyroParticles::PyroGraphicsDevice::setParticleRenderEnabled(true);
    }
    void TearDown() override
    {
        // A library left loaded would reach the next test, where loading the same id again returns
        // true without reading the new file.
        ParticleEmitterFactory::destroyInstance();
        deleteAllTextures();
        ResourceManager::instance()->clear();
        // The switch is static, so it is turned on again here in case a test ended with it off.
        PyroParticles::PyroGraphicsDevice::setParticleRenderEnabled(true);
    }

    // Writes the files first and then loads a resource list that maps an id to "id.pyro"; the
    // factory finds a library through that list, not by its path.
    void addLibraries(const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& libraries)
    {
        std::vector<std::pair<std::string, std::string>> table;
        for (const auto& [id, bytes] : libraries) {
            files.writeBytes(id + ".pyro", bytes);
            table.emplace_back(id, id + ".pyro");
        }
        ResourceManager::instance()->loadResourceList(files.resourcesXml(table).c_str());
    }

    std::unique_ptr<ParticleEmitter> loadedEmitter(const char* name)
    {
        addLibraries({{"particles", write(validSpec())}});
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed load is
        // recorded here and callers check the emitter for null.
        EXPECT_TRUE(ParticleEmitterFactory::instance()->loadLibrary("particles"));
        return std::unique_ptr<ParticleEmitter>(ParticleEmitterFactory::instance()->createEmitter(name));
    }

    RecordingPlatform platform;
    SceneTestFiles files;
};

TEST_F(ParticleTest, ValidLibraryLoadsAndItsEmittersDrawQuadsThroughTheAdapter)
{
    auto sparks = loadedEmitter("Sparks");
    ASSERT_NE(sparks, nullptr);
    EXPECT_STREQ(sparks->getEmitterName(), "Sparks");
    EXPECT_NE(findTexture("#PyroTexture#0"), nullptr); // made from the library's PNG
    sparks->setPosition(50.0f, 60.0f);
    sparks->update(0.1f); // five steps, two particles each
    EXPECT_EQ(sparks->getParticleCount(), 10);

    sparks->render(5.0f, 0.0f);
    ASSERT_EQ(platform.drawn.size(), 10u);
    const RenderQuad& quad = platform.drawn.front();
    EXPECT_NE(quad.texture, 0u);
    EXPECT_EQ(quad.state.sourceBlend, 5); // kit SRC_ALPHA
    EXPECT_EQ(quad.state.destinationBlend, 6); // kit INV_SRC_ALPHA
    EXPECT_EQ(quad.state.filter, 3);
    // A 3 × 5 image padded to 4 × 8: the quad maps only the image.
    EXPECT_FLOAT_EQ(quad.vertices[2].u, 0.75f);
    // The image fills 3 of 4 columns and 5 of 8 rows, hence 3 / 4 = 0.75 for u and 5 / 8 = 0.625
    // for v.
    EXPECT_FLOAT_EQ(quad.vertices[2].v, 0.625f);
    EXPECT_FLOAT_EQ(quad.vertices[0].x, 51.0f); // 50 + offset 5 - half size 4
    // Vertex 2 is the corner opposite vertex 0: y 60 plus half the size, 4.
    EXPECT_FLOAT_EQ(quad.vertices[2].y, 64.0f);
    EXPECT_EQ(quad.vertices[0].colour, 0xFFFFFFFFu);

    auto glow = std::unique_ptr<ParticleEmitter>(ParticleEmitterFactory::instance()->createEmitter("Glow"));
    ASSERT_NE(glow, nullptr);
    // One step of 0.02 s emits two particles, which gives the two quads below.
    glow->update(0.02f);
    // The platform keeps adding to its list of quads, so it is emptied before a draw that is to be
    // counted.
    platform.drawn.clear();
    glow->render();
    ASSERT_EQ(platform.drawn.size(), 2u);
    EXPECT_EQ(platform.drawn[0].state.destinationBlend, 2); // additive: kit ONE
    EXPECT_EQ(platform.drawn[0].texture, 0u);

    EXPECT_EQ(ParticleEmitterFactory::instance()->createEmitter("Missing"), nullptr);
}

TEST_F(ParticleTest, EveryTruncationOfAValidLibraryIsRefused)
{
    const std::vector<std::uint8_t> bytes = write(validSpec());
    // The device is declared before the library that uses it, so it is destroyed after it.
    PyroParticles::PyroGraphicsDevice device;
    PyroParticles::PyroLibrary library;
    library.Init(&device);
    // The whole file must load first. This shows that the throws below come from the cut and not
    // from the bytes. The caller owns the returned file, and the temporary pointer deletes it at
    // once.
    std::unique_ptr<PyroParticles::PyroFile>(library.LoadPyroFile(bytes.data(), bytes.size()));
    // The lengths run from 0 to one byte short of the full size, so even a file that lacks just
    // its last byte has to throw.
    for (std::size_t length = 0; length < bytes.size(); ++length)
        EXPECT_THROW(library.LoadPyroFile(bytes.data(), static_cast<std::uint32_t>(length)),
                     PyroParticles::CPyroException)
            << "length " << length;
}

TEST_F(ParticleTest, EveryHugeCountIsRefusedBeforeAnythingIsAllocated)
{
    std::vector<std::size_t> counts;
    // The writer also notes the byte offset of the count fields it writes, so that the loop can
    // spoil them one at a time.
    const std::vector<std::uint8_t> bytes = write(validSpec(), &counts);
    // Guards against passing with an empty list of offsets, when the loop below would check
    // nothing.
    ASSERT_GT(counts.size(), 100u);
    PyroParticles::PyroGraphicsDevice device;
    PyroParticles::PyroLibrary library;
    library.Init(&device);
    for (std::size_t offset : counts) {
        // The first value is -1 when read as signed. The second stays positive, but multiplied by
        // an element size of 16 it wraps to 0 in 32 bits, so a check on the product alone would
        // let it through.
        for (std::uint32_t huge : {0xFFFFFFFFu, 0x10000000u}) {
            std::vector<std::uint8_t> bad = bytes;
            // The offset need not be aligned for a 32-bit write, hence memcpy. The fresh copy
            // keeps the other counts right.
            std::memcpy(bad.data() + offset, &huge, 4);
            EXPECT_THROW(library.LoadPyroFile(bad.data(), static_cast<std::uint32_t>(bad.size())),
                         PyroParticles::CPyroException)
                << "count at " << offset;
        }
    }
}

TEST_F(ParticleTest, BadLibrariesAreLoggedAndSkippedAndStartUpGoesOn)
{
    struct Case {
        const char* id;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    LibrarySpec spec = validSpec();
    spec.magic = 0x4F525951u;
    cases.push_back({"badMagic", write(spec)});
    spec = validSpec();
    spec.version = 0x23000u;
    cases.push_back({"olderVersion", write(spec)});
    // Only the version is replaced, so this case still differs from a valid library in that one
    // field.
    spec.version = 0x24001u;
    cases.push_back({"newerVersion", write(spec)});
    std::vector<std::uint8_t> extra = write(validSpec());
    // A single byte after the end is enough for a refusal: the reader must use up the file
    // exactly.
    extra.push_back(0);
    cases.push_back({"byteAfterTrailer", extra});
    spec = validSpec();
    spec.emitters[0].layers[0].nestedDepth = 1000;
    cases.push_back({"deepNesting", write(spec)});
    spec = validSpec();
    // The limit is checked from both sides: kMaxNesting is refused here, and kMaxNesting - 1 has
    // to load at the end of the test.
    spec.emitters[0].layers[0].nestedDepth = PyroParticles::PyroFileReader::kMaxNesting;
    cases.push_back({"justTooDeep", write(spec)});
    cases.push_back({"empty", {}});

    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> libraries;
    for (const Case& c : cases)
        libraries.emplace_back(c.id, c.bytes);
    spec = validSpec();
    spec.emitters[0].layers[0].nestedDepth = PyroParticles::PyroFileReader::kMaxNesting - 1;
    libraries.emplace_back("deepestAllowed", write(spec));
    addLibraries(libraries);

    ParticleEmitterFactory* factory = ParticleEmitterFactory::instance();
    for (const Case& c : cases) {
        // The log goes on growing over the cases, so the count is compared with the one taken just
        // before: a refusal adds exactly one line.
        const int before = countLogLines("Particle library refused");
        EXPECT_FALSE(factory->loadLibrary(c.id)) << c.id;
        EXPECT_EQ(countLogLines("Particle library refused"), before + 1) << c.id;
        EXPECT_FALSE(factory->isLibraryLoaded(c.id));
        // A refused library must also give back the resource it was read from; otherwise the
        // file's bytes would stay referenced.
        EXPECT_EQ(ResourceManager::instance()->referenceCount(c.id), 0) << c.id;
    }
    // An id that is not in the resource list gives false as well, not an exception.
    EXPECT_FALSE(factory->loadLibrary("noSuchResource"));
    // After seven refusals the same factory still loads a good library and makes an emitter from
    // it.
    EXPECT_TRUE(factory->loadLibrary("deepestAllowed"));
    std::unique_ptr<ParticleEmitter> emitter(factory->createEmitter("Sparks"));
    EXPECT_NE(emitter, nullptr);
}

// A library's image is decoded by the engine's image codec: a PNG whose
// checksum is wrong, or an image of another format, leaves its texture out
// (the emitter draws untextured) with one log line naming the texture and
// the reason.
TEST_F(ParticleTest, ALibraryImageThatCantBeDecodedIsLoggedWithItsReason)
{
    const std::vector<std::uint8_t> good = png(3, 5, std::vector<std::uint32_t>(15, 0xFF336699u));
    std::vector<std::uint8_t> badChecksum = good;
    // The offset skips the 8-byte signature, the chunk's 8 bytes of length and type and its 13
    // bytes of data, which gives byte 29, the first of the checksum. One flipped bit is enough.
    badChecksum[8 + 8 + 13] ^= 1; // the header chunk's checksum
    // A well-formed TGA image: an 18-byte header and 2 x 2 pixels of 4 bytes, 34 bytes in all. It
    // is refused for its format, not for being damaged.
    std::vector<std::uint8_t> tga(18 + 4 * 4, 0x80);
    tga[0] = tga[1] = 0;
    tga[2] = 2;
    tga[12] = tga[14] = 2;
    tga[13] = tga[15] = 0;
    tga[16] = 32;
    tga[17] = 0x28;
    const struct {
        const char* id;
        std::vector<std::uint8_t> image;
        const char* reason; // null: the texture is made
    } cases[] = {
        {"goodImage", good, nullptr},
        {"badChecksum", badChecksum, "PNG IHDR: CRC error"},
        {"notAPng", tga, "not a PNG image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        LibrarySpec spec = validSpec();
        // Replaces both frames of the valid library by the one image under test.
        spec.textures[0].frames = {c.image};
        addLibraries({{c.id, write(spec)}});
        const int before = countLogLines("Particle texture has no readable image, drawn untextured, texture: Spark");
        // An unreadable image does not refuse the library; it still loads, and its emitters still
        // draw.
        ASSERT_TRUE(ParticleEmitterFactory::instance()->loadLibrary(c.id));
        std::unique_ptr<ParticleEmitter> sparks(ParticleEmitterFactory::instance()->createEmitter("Sparks"));
        ASSERT_NE(sparks, nullptr);
        sparks->update(0.1f);
        platform.drawn.clear();
        sparks->render();
        ASSERT_FALSE(platform.drawn.empty());
        if (c.reason == nullptr) {
            EXPECT_NE(platform.drawn.front().texture, 0u);
            EXPECT_EQ(countLogLines("Particle texture has no readable image"), before);
        } else {
            EXPECT_EQ(platform.drawn.front().texture, 0u);
            // The text includes the reason, which differs between the two bad cases, so the whole
            // log holds exactly one such line.
            EXPECT_EQ(countLogLines(std::string("Particle texture has no readable image, drawn untextured, "
                                                "texture: Spark, ") + c.reason),
                      1);
        }
        // The libraries of all three cases have an emitter called "Sparks". Dropping the factory
        // makes sure that the next one comes from its own library; the emitter goes first.
        sparks.reset();
        ParticleEmitterFactory::destroyInstance();
    }
}

// The images inside the bundled libraries decode to the pixels stb_image
// makes of them (the game's texture images are checked so by
// test_image_codec).
TEST_F(ParticleTest, TheBundledLibrariesImagesDecodeAsStbImageDecodesThem)
{
    int images = 0;
    // The path is relative, so the test has to be started from a folder that lies next to data.
    for (const auto& entry : std::filesystem::recursive_directory_iterator("../data")) {
        if (entry.path().extension() != ".pyro")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as the
        // declaration of a function.
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        PyroParticles::PyroFileData data;
        // The reader is used directly, without a device or a factory, so the images are compared
        // without making textures.
        PyroParticles::PyroFileReader(bytes.data(), bytes.size()).read(data);
        for (const PyroParticles::PyroTextureRecord& texture : data.textures) {
            SCOPED_TRACE(entry.path().string() + " " + texture.name);
            ++images;
            std::vector<std::uint32_t> ours;
            int width = 0;
            int height = 0;
            std::string error;
            ASSERT_TRUE(PyroParticles::PyroImageDecoder::decode(texture.firstFrame.data(), texture.firstFrame.size(),
                                                                &ours, &width, &height, &error))
                << error;
            image_codec::Image theirs;
            ASSERT_TRUE(decodeWithStbImage(texture.firstFrame.data(), texture.firstFrame.size(), &theirs));
            ASSERT_EQ(width, theirs.width);
            ASSERT_EQ(height, theirs.height);
            EXPECT_TRUE(ours == theirs.pixels);
        }
    }
    // Without this the test would pass without comparing anything if the folder held no libraries.
    EXPECT_GT(images, 0);
}

TEST_F(ParticleTest, StringLengthsUseAllThreePrefixForms)
{
    const std::string name254(254, 'a');
    const std::string name300(300, 'b');
    Writer writer;
    writer.string(name254);
    writer.string(name300);
    // A length up to 254 fits in the one prefix byte; 255 marks a longer form. The second string
    // therefore starts at 1 + 254 = 255, and its length 300 is stored low byte first as 0x2C,
    // 0x01.
    ASSERT_EQ(writer.bytes[0], 254);
    ASSERT_EQ(writer.bytes[255], 0xFF);
    ASSERT_EQ(writer.bytes[256] | writer.bytes[257] << 8, 300);

    LibrarySpec spec = validSpec();
    spec.emitters.push_back({name254, {still(1)}});
    spec.emitters.push_back({name300, {still(1)}});
    std::vector<std::uint8_t> bytes = write(spec);
    // The same library once more with the name of the last emitter in the
    // four-byte form.
    Writer tail;
    tail.string(name300, true);
    // Counts back from the end of the file: 52 + 8 + 24 + 40 = 124 bytes follow the last emitter's
    // name, and the name takes a 3-byte prefix and 300 characters. A change to what the writer
    // puts after the name changes this sum.
    const std::size_t at = bytes.size() - 52 - 2 * 4 - 3 * 8 - 10 * 4 - (3 + 300);
    // Confirms that the offset hits the prefix of the long name before the file is cut there.
    ASSERT_EQ(bytes[at], 0xFF);
    std::vector<std::uint8_t> longForm(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    longForm.insert(longForm.end(), tail.bytes.begin(), tail.bytes.end());
    // Goes on after the old prefix and name, so the two files differ only in how this one length
    // is written.
    longForm.insert(longForm.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + 3 + 300), bytes.end());

    PyroParticles::PyroGraphicsDevice device;
    PyroParticles::PyroLibrary library;
    library.Init(&device);
    // Both forms must give the same result, so the checks run on each file.
    for (const auto* data : {&bytes, &longForm}) {
        std::unique_ptr<PyroParticles::PyroFile> file(
            library.LoadPyroFile(data->data(), static_cast<std::uint32_t>(data->size())));
        EXPECT_NE(file->IsEmitterPresent(name254.c_str()), 0);
        EXPECT_NE(file->IsEmitterPresent(name300.c_str()), 0);
        EXPECT_EQ(file->GetData().emitters[0].layers[0].shapeValueSum, 3u);
        EXPECT_EQ(file->GetData().objects[0].material, 0); // resolved to the first material
        EXPECT_EQ(file->GetData().shapes[0].object, 0);
    }
}

TEST_F(ParticleTest, LoadingALibraryTwiceUnderOneIdLoadsItOnce)
{
    addLibraries({{"particles", write(validSpec())}});
    ParticleEmitterFactory* factory = ParticleEmitterFactory::instance();
    EXPECT_TRUE(factory->loadLibrary("particles"));
    EXPECT_TRUE(factory->loadLibrary("particles"));
    EXPECT_EQ(factory->libraryCount(), 1u);
    // A second load would have made its own texture under the next number.
    EXPECT_EQ(findTexture("#PyroTexture#1"), nullptr);
    // The resource is needed only while the library is read, so nothing refers to it afterwards
    // although the library stays loaded.
    EXPECT_EQ(ResourceManager::instance()->referenceCount("particles"), 0);
}

TEST_F(ParticleTest, TheKitMovesInFixedStepsOfTwentyMilliseconds)
{
    auto emitter = loadedEmitter("Sparks");
    ASSERT_NE(emitter, nullptr);
    // 0.05 s holds two whole steps, which emit 2 * 2 = 4 particles; the remaining 0.01 s is kept
    // for the next update.
    emitter->update(0.05f);
    EXPECT_NEAR(emitter->getTime(), 0.04f, 1e-6f);
    EXPECT_NEAR(emitter->getStepRemainder(), 0.01f, 1e-6f);
    EXPECT_EQ(emitter->getParticleCount(), 4);
    // 0.01 s alone is less than a step, but with the 0.01 s kept from before it completes one.
    emitter->update(0.01f);
    EXPECT_NEAR(emitter->getTime(), 0.06f, 1e-6f);
    EXPECT_EQ(emitter->getParticleCount(), 6);
    // 0.019 s falls just short of a step, so no particle is added and the time is carried over.
    emitter->update(0.019f);
    EXPECT_EQ(emitter->getParticleCount(), 6);

    emitter->setSystemAllowEmission(false); // the kit still moves, nothing is emitted
    emitter->update(0.1f);
    EXPECT_EQ(emitter->getParticleCount(), 6);
    // The kept 0.019 s and the new 0.1 s hold five steps, so the time goes from 0.06 to 0.16.
    EXPECT_NEAR(emitter->getTime(), 0.16f, 1e-5f);
    emitter->reset();
    EXPECT_EQ(emitter->getParticleCount(), 0);
    EXPECT_EQ(emitter->getTime(), 0.0f);
}

TEST_F(ParticleTest, EmissionPointsStayInTheirArea)
{
    auto emitter = loadedEmitter("Sparks");
    ASSERT_NE(emitter, nullptr);
    emitter->setPosition(200.0f, 100.0f);
    emitter->setSize(100.0f, 50.0f);
    // The hotspot at the middle puts the area around the position: x from 150 to 250 and y from 75
    // to 125, the bounds used in the checks below.
    emitter->setHotspot(0.5f, 0.5f);
    const float eps = 1e-3f;
    // A point lies on the border when it is on one of the two vertical sides within their height,
    // or on one of the two horizontal sides within their width.
    auto onRectBorder = [&](Vector2 p) {
        const bool vertical = (std::fabs(p.x - 150.0f) < eps || std::fabs(p.x - 250.0f) < eps) && p.y >= 75 - eps &&
                              p.y <= 125 + eps;
        const bool horizontal = (std::fabs(p.y - 75.0f) < eps || std::fabs(p.y - 125.0f) < eps) &&
                                p.x >= 150 - eps && p.x <= 250 + eps;
        return vertical || horizontal;
    };
    auto inRect = [&](Vector2 p) { return p.x >= 150 - eps && p.x <= 250 + eps && p.y >= 75 - eps && p.y <= 125 + eps; };
    // Gives 1 on the ellipse with these radii, less inside and more outside.
    auto ellipse = [](Vector2 p, float rx, float ry) {
        const float dx = (p.x - 200.0f) / rx;
        const float dy = (p.y - 100.0f) / ry;
        return dx * dx + dy * dy;
    };
    struct Case {
        const char* name;
        bool ignoreArea, perimeter, elliptical;
        std::function<bool(Vector2)> holds;
    };
    const Case cases[] = {
        {"point", true, false, false, [](Vector2 p) { return p == Vector2(200.0f, 100.0f); }},
        {"rectangle", false, false, false, inRect},
        {"rectangle outline", false, true, false, onRectBorder},
        {"ellipse", false, false, true, [&](Vector2 p) { return ellipse(p, 50.0f, 25.0f) <= 1.0f + eps; }},
        // The outline takes the full width and height as radii.
        {"ellipse outline", false, true, true,
         [&](Vector2 p) { return std::fabs(ellipse(p, 100.0f, 50.0f) - 1.0f) < 1e-3f; }},
    };
    for (const Case& c : cases) {
        // All three switches are set for each case, so nothing carries over from the one before.
        emitter->setIgnoreSizeArea(c.ignoreArea);
        emitter->setPerimeterEmission(c.perimeter);
        emitter->setEllipticalEmission(c.elliptical);
        // The points are random, so many are drawn for a case; a wrong area could hit a valid
        // point by luck.
        for (int i = 0; i < 200; ++i) {
            const Vector2 p = emitter->chooseEmissionPoint();
            ASSERT_TRUE(c.holds(p)) << c.name << " at " << p.x << ", " << p.y;
        }
    }

    // The outline reaches the kit: motionless particles sit on the border,
    // mirrored and turned a quarter around the position with the object.
    emitter->setIgnoreSizeArea(false);
    emitter->setPerimeterEmission(true);
    emitter->setEllipticalEmission(false);
    emitter->setFlipHorizontal(true);
    emitter->setRotation(static_cast<float>(M_PI / 2));
    // One second is 50 steps of two particles, and with a life of 10 none of the 100 has died yet.
    emitter->update(1.0f);
    ASSERT_EQ(emitter->getParticleCount(), 100);
    for (const auto& particle : emitter->getKitEmitter()->GetParticles(0)) {
        // Turned back: a quarter turn the other way around (200, 100), then unmirrored.
        Vector2 offset(particle.x - 200.0f, particle.y - 100.0f);
        // The steps are undone in reverse order, the turn first and then the mirroring. Turned by
        // a quarter, the 100 x 50 area spans 50 x 100, so without this a point 50 above the centre
        // would lie outside the y range of 75 to 125.
        offset.rotate(static_cast<float>(-M_PI / 2));
        offset.x = -offset.x;
        EXPECT_TRUE(onRectBorder(Vector2(200.0f, 100.0f) + offset)) << particle.x << ", " << particle.y;
    }
}

TEST_F(ParticleTest, MaxParticlesLimitsDrawingOnlyWhenPositive)
{
    auto emitter = loadedEmitter("Sparks");
    ASSERT_NE(emitter, nullptr);
    emitter->update(0.2f); // 20 particles
    struct Case {
        int max;
        bool uniform;
        std::size_t quads;
    };
    // -1 and 0 mean no limit, and a limit of 50 leaves the 20 particles as they are. With a limit
    // of 5 both ways of choosing particles draw the same number.
    const Case cases[] = {{-1, true, 20}, {0, true, 20}, {5, true, 5}, {5, false, 5}, {50, true, 20}};
    for (const Case& c : cases) {
        emitter->setMaxParticles(c.max);
        emitter->setUniformDistribution(c.uniform);
        platform.drawn.clear();
        emitter->render();
        EXPECT_EQ(platform.drawn.size(), c.quads) << "max " << c.max;
    }

    // This static switch stops the drawing for all emitters, while the particles themselves stay
    // alive.
    PyroParticles::PyroGraphicsDevice::setParticleRenderEnabled(false);
    platform.drawn.clear();
    emitter->render();
    EXPECT_TRUE(platform.drawn.empty());
    PyroParticles::PyroGraphicsDevice::setParticleRenderEnabled(true);

    // Turning emission off for the system also stops render() from drawing the 20 particles that
    // still exist.
    emitter->setSystemAllowEmission(false);
    emitter->render();
    EXPECT_TRUE(platform.drawn.empty());
}

TEST_F(ParticleTest, ObjectColourAndSceneTintReachTheKit)
{
    auto emitter = loadedEmitter("Sparks");
    ASSERT_NE(emitter, nullptr);
    // The bytes are alpha, red, green and blue: alpha 0x80 becomes 128 / 255, about 0.502, and red
    // 0xFF becomes 1.
    emitter->setColor(0x80FF0000u);
    float r = 0, g = 0, b = 0, a = 0;
    emitter->getKitEmitter()->GetColor(&r, &g, &b, &a);
    EXPECT_FLOAT_EQ(r, 1.0f);
    EXPECT_FLOAT_EQ(g, 0.0f);
    EXPECT_NEAR(a, 128.0f / 255.0f, 1e-6f);
    emitter->update(0.02f);

    SceneManager::instance()->pushTint(0xFF808080u);
    emitter->render();
    SceneManager::instance()->popTint();
    // The object's colour is multiplied by the scene tint byte by byte: alpha 0x80 * 0xFF / 0xFF
    // stays 0x80, and red 0xFF * 0x80 / 0xFF becomes 0x80. The value is kept after the tint is
    // popped.
    EXPECT_EQ(emitter->getLastTint(), 0x80800000u);
    emitter->getKitEmitter()->GetTint(&r, &g, &b, &a);
    EXPECT_NEAR(r, 128.0f / 255.0f, 1e-6f);
    ASSERT_FALSE(platform.drawn.empty());
    const std::uint32_t colour = platform.drawn[0].vertices[0].colour;
    // The kit multiplies its colour by its tint, and both carry the object's alpha: 128 * 128 /
    // 255 is about 64. Red is full in the colour and half in the tint, so it comes out near 128.
    EXPECT_NEAR(static_cast<int>(colour >> 24), 64, 1);
    EXPECT_NEAR(static_cast<int>(colour >> 16 & 0xFF), 128, 1);
    EXPECT_EQ(colour & 0xFFFF, 0u);
}

TEST_F(ParticleTest, DefinitionsLoadAndSaveWithTheirDefaultsLeftOut)
{
    addLibraries({{"particles", write(validSpec())}});
    ASSERT_TRUE(ParticleEmitterFactory::instance()->loadLibrary("particles"));
    TiXmlDocument doc;
    doc.Parse("<particle-emitter><id>fx</id><emitter-name>Sparks</emitter-name><position>10 20</position>"
              "<size>100 50</size><scale>2 1</scale><particle-scale>2</particle-scale>"
              "<ignore-size-area>0</ignore-size-area><perimeter-emission>1</perimeter-emission>"
              "<max-particles>7</max-particles><uniform-distribution>false</uniform-distribution>"
              "</particle-emitter>");
    std::unique_ptr<ParticleEmitter> emitter(ParticleEmitter::createFromElement(doc.RootElement()));
    ASSERT_NE(emitter, nullptr);
    EXPECT_FALSE(emitter->getIgnoreSizeArea());
    EXPECT_TRUE(emitter->getPerimeterEmission());
    EXPECT_FALSE(emitter->getEllipticalEmission());
    EXPECT_EQ(emitter->getMaxParticles(), 7);
    EXPECT_FALSE(emitter->getUniformDistribution());
    EXPECT_FLOAT_EQ(emitter->getParticleScale(), 2.0f);
    // The scale widens the area, 100 * 2 by 50 * 1; the particle scale has no part in it.
    EXPECT_EQ(emitter->getEmissionSize(), Vector2(200.0f, 50.0f));

    // The element starts with a throwaway name, because save() sets the name itself.
    TiXmlElement saved("x");
    emitter->save(&saved);
    EXPECT_STREQ(saved.Value(), "particle-emitter");
    // A missing element and one without text both read as "(absent)", so the checks below can
    // compare plain strings.
    auto text = [&](const char* name) {
        const TiXmlElement* e = saved.FirstChildElement(name);
        return e != nullptr && e->GetText() != nullptr ? std::string(e->GetText()) : std::string("(absent)");
    };
    EXPECT_EQ(text("emitter-name"), "Sparks");
    EXPECT_EQ(text("particle-scale"), "2.000");
    EXPECT_EQ(text("ignore-size-area"), "0");
    EXPECT_EQ(text("perimeter-emission"), "1");
    EXPECT_EQ(text("max-particles"), "7");
    // The definition said "false"; saving writes it in the numeric form.
    EXPECT_EQ(text("uniform-distribution"), "0");
    EXPECT_EQ(text("elliptical-emission"), "(absent)");
    EXPECT_EQ(text("emitting"), "(absent)");
    EXPECT_EQ(text("system-allow-emission"), "(absent)");
    EXPECT_EQ(text("sprite-id"), "(absent)");

    TiXmlDocument unknown;
    unknown.Parse("<particle-emitter><emitter-name>Nope</emitter-name></particle-emitter>");
    // An unknown emitter name gives no object at all, so whoever loads a definition must expect
    // null.
    EXPECT_EQ(ParticleEmitter::createFromElement(unknown.RootElement()), nullptr);
}

// The scene loader builds "particle-emitter" elements through the creator the
// program hands in, and reads a saved scene's emitters back.
TEST_F(ParticleTest, SceneLoaderBuildsEmittersThroughTheCreator)
{
    addLibraries({{"particles", write(validSpec())}});
    // The library has to be loaded before the scene, since an emitter can only be made from a name
    // the factory already knows.
    ASSERT_TRUE(ParticleEmitterFactory::instance()->loadLibrary("particles"));
    TiXmlDocument doc;
    doc.Parse("<scene><objects>"
              "<particle-emitter><id>fx</id><emitter-name>Sparks</emitter-name><layer>3</layer>"
              "<max-particles>5</max-particles></particle-emitter>"
              "<particle-emitter><id>bad</id><emitter-name>Nope</emitter-name></particle-emitter>"
              "</objects></scene>");
    // The creator is shared by the whole program, so it is cleared first to get the behaviour
    // without one.
    setParticleEmitterCreator(nullptr);
    {
        Scene without;
        without.load(doc.RootElement()); // logged and skipped
        EXPECT_EQ(without.findObject("fx"), nullptr);
    }
    setParticleEmitterCreator(
        [](TiXmlElement* element) -> GraphicObject* { return ParticleEmitter::createFromElement(element); });
    Scene scene;
    scene.load(doc.RootElement());
    auto* fx = dynamic_cast<ParticleEmitter*>(scene.findObject("fx"));
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->getLayer(), 3u);
    EXPECT_EQ(fx->getMaxParticles(), 5);
    // The creator returned null for the unknown name, and the loader left that object out while
    // keeping the good one.
    EXPECT_EQ(scene.findObject("bad"), nullptr);

    TiXmlElement saved("x");
    scene.save(&saved);
    Scene back;
    // The saved element is loaded into a second scene, so what is found there comes from the saved
    // form and not from the first scene's objects.
    back.load(&saved);
    auto* fxBack = dynamic_cast<ParticleEmitter*>(back.findObject("fx"));
    ASSERT_NE(fxBack, nullptr);
    EXPECT_STREQ(fxBack->getEmitterName(), "Sparks");
    EXPECT_EQ(fxBack->getMaxParticles(), 5);
    // Leaves no creator behind for tests that run later in the same process.
    setParticleEmitterCreator(nullptr);
}

TEST_F(ParticleTest, DeviceObjectsFollowTheResourceHooksAndOutliveTheFactorySafely)
{
    auto emitter = loadedEmitter("Sparks");
    ASSERT_NE(emitter, nullptr);
    Texture* texture = findTexture("#PyroTexture#0");
    ASSERT_NE(texture, nullptr);
    emitter->acquireResources();
    // Acquiring counts one user and gives the texture its device handle; the matching release
    // brings both back to 0, while the texture object itself stays registered.
    EXPECT_EQ(texture->getUseCount(), 1);
    EXPECT_NE(texture->getHandle(), 0u);
    emitter->releaseResources();
    EXPECT_EQ(texture->getUseCount(), 0);
    EXPECT_EQ(texture->getHandle(), 0u);

    emitter->update(0.1f);
    // The resources are acquired before the factory goes, so that the release below happens after
    // the library is already gone.
    emitter->acquireResources();
    ParticleEmitterFactory::destroyInstance(); // teardown with the emitter still alive
    platform.drawn.clear();
    // An emitter that has lost its library must still accept the usual calls: update() and
    // render() run and draw nothing, and both the release and the destruction come after the
    // factory's end.
    emitter->update(0.1f);
    emitter->render();
    EXPECT_TRUE(platform.drawn.empty());
    emitter->releaseResources();
    emitter.reset();
}

} // namespace
