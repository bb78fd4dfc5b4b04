// Scene prefetch: the images of the scene to show are read and decoded on a
// worker thread while the main thread may draw the same scene; only the main
// thread touches the platform's GL side, and each image is read and decoded
// once, whichever thread asks first.

#include "GlThreadCheckingPlatform.h"
#include "PAScene.h"
#include "ResourceManager.h"
#include "ResourceTexture.h"
#include "Scene.h"
#include "SceneManager.h"
#include "ScenePrefetch.h"
#include "SceneTestFiles.h"
#include "SpriteDefinitionManager.h"
#include "ThreadManager.h"
#include "TextureRegistry.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace qor;

namespace {

constexpr int kImages = 6;
// Not powers of two: the upload pads the rows, so a wrong pitch shows.
constexpr int kWidth = 200;
constexpr int kHeight = 150;

// Every texel of every image differs from its neighbours and from the same
// texel of the other images.
std::uint32_t texel(int image, int x, int y)
{
    return 0xFF000000u | static_cast<std::uint32_t>(image * 40) << 16 | static_cast<std::uint32_t>(x & 0xFF) << 8 |
           static_cast<std::uint32_t>(y & 0xFF);
}

std::string image(int i)
{
    return "IMG_" + std::to_string(i);
}

std::string file(int i)
{
    return "image" + std::to_string(i) + ".png";
}

std::string texture(int i)
{
    return "TEX_" + std::to_string(i);
}

class ScenePrefetchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<std::pair<std::string, std::string>> resources;
        std::string textures = "<textures>";
        std::string sprites = "<sprites>";
        std::string objects;
        for (int i = 0; i < kImages; ++i) {
            std::vector<std::uint32_t> pixels;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    pixels.push_back(texel(i, x, y));
            files.writePng(file(i), kWidth, kHeight, pixels);
            resources.emplace_back(image(i), file(i));
            textures += "<texture><id>" + texture(i) + "</id><resource-id>" + image(i) +
                        "</resource-id><rows>1</rows><columns>1</columns><cell-width>" + std::to_string(kWidth) +
                        "</cell-width><cell-height>" + std::to_string(kHeight) + "</cell-height></texture>";
            sprites += "<sprite><id>SPR_" + std::to_string(i) + "</id><texture>" + texture(i) + "</texture></sprite>";
            objects += "<sprite><id>picture" + std::to_string(i) + "</id><sprite-id>SPR_" + std::to_string(i) +
                       "</sprite-id><position>" + std::to_string(i * 10) + " 0</position><size>" +
                       std::to_string(kWidth) + " " + std::to_string(kHeight) +
                       "</size><hotspot>0 0</hotspot></sprite>";
        }
        ResourceManager::instance()->loadResourceList(files.resourcesXml(resources).c_str());
        loadTextureDefinitions(files.writeText("textures.xml", textures + "</textures>").c_str());
        SpriteDefinitionManager::instance()->load(files.writeText("sprites.xml", sprites + "</sprites>").c_str());

        TiXmlDocument definition;
        definition.Parse("<scene><id>gallery</id><layer>5</layer><resourceId>SCN_gallery</resourceId>"
                         "<items/></scene>");
        ASSERT_TRUE(scene.load(definition.RootElement()));
        TiXmlDocument engineScene;
        engineScene.Parse(("<scene><objects>" + objects + "</objects></scene>").c_str());
        Scene* engine = scene.createEngineScene(engineScene.RootElement());
        ASSERT_NE(engine, nullptr);
        engine->setVisible(true);
    }

    void TearDown() override
    {
        SceneManager::instance()->deleteAllScenes();
        ThreadManager::instance()->reapFinished();
        SpriteDefinitionManager::instance()->clear();
        deleteAllTextures();
        ResourceManager::instance()->clear();
    }

    ResourceTexture* textureOf(int i) { return static_cast<ResourceTexture*>(findTexture(texture(i).c_str())); }

    int readsOf(int i) { return countLogLines("filename: " + files.path(file(i))); }

    // The uploaded texture holds the image, texel for texel.
    void expectUploaded(int i)
    {
        SCOPED_TRACE(texture(i));
        const TextureHandle handle = textureOf(i)->getHandle();
        ASSERT_NE(handle, 0u);
        const auto& record = platform.textures.at(handle);
        ASSERT_EQ(record.width, kWidth);
        ASSERT_EQ(record.height, kHeight);
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (record.pixels[static_cast<std::size_t>(y) * record.realWidth + x] != texel(i, x, y))
                    ++wrong;
        EXPECT_EQ(wrong, 0);
    }

    // The scene's images, gathered here on the main thread, decoded on a
    // worker; the thread id.
    int startDecoding()
    {
        mJob = scene.getEngineScene()->collectPrefetchTextures();
        return ThreadManager::instance()->startThread(&decode, &mJob);
    }
    static bool decode(void* textures)
    {
        for (Texture* texture : *static_cast<std::vector<Texture*>*>(textures))
            texture->prefetch();
        return true;
    }

    GlThreadCheckingPlatform platform;
    SceneTestFiles files;
    pa::PAScene scene;

private:
    std::vector<Texture*> mJob;
};

TEST_F(ScenePrefetchTest, PrefetchThreadDecodesWhileTheMainThreadDrawsTheSameScene)
{
    std::vector<int> readsBefore;
    for (int i = 0; i < kImages; ++i)
        readsBefore.push_back(readsOf(i));
    ThreadManager* threads = ThreadManager::instance();
    const int thread = startDecoding();
    ASSERT_GE(thread, 0);
    // The main thread draws the scene to show while the worker fetches it:
    // each texture comes from whichever gets there first.
    do
        SceneManager::instance()->render();
    while (threads->isRunning(thread));
    SceneManager::instance()->render();

    EXPECT_EQ(platform.callsOffThread.load(), 0);
    EXPECT_EQ(platform.filesDecoded.load(), 0) << "an image file went to the platform to be decoded";
    EXPECT_EQ(platform.pixelUploads.load(), kImages);
    EXPECT_EQ(platform.texturesCreated, kImages);
    for (int i = 0; i < kImages; ++i) {
        EXPECT_EQ(readsOf(i) - readsBefore[i], 1) << "read more than once: " << file(i);
        EXPECT_FALSE(textureOf(i)->hasDecodedPixels()) << "pixels kept after the upload: " << texture(i);
        expectUploaded(i);
    }
}

TEST_F(ScenePrefetchTest, PrefetchedImagesAreOnlyUploadedByTheFirstDrawAndHeldAsPixelsUntilThen)
{
    ThreadManager* threads = ThreadManager::instance();
    const int thread = startDecoding();
    while (threads->isRunning(thread))
        std::this_thread::yield();

    // Decoded and waiting; the files' bytes are given back already.
    EXPECT_EQ(platform.texturesCreated, 0);
    for (int i = 0; i < kImages; ++i) {
        EXPECT_TRUE(textureOf(i)->hasDecodedPixels()) << texture(i);
        EXPECT_EQ(ResourceManager::instance()->referenceCount(image(i).c_str()), 0) << image(i);
    }
    // A second prefetch of a decoded scene reads nothing.
    std::vector<int> readsBefore;
    for (int i = 0; i < kImages; ++i)
        readsBefore.push_back(readsOf(i));
    scene.getEngineScene()->decodeImages();

    SceneManager::instance()->render();
    EXPECT_EQ(platform.filesDecoded.load(), 0) << "the first draw decoded an image file";
    EXPECT_EQ(platform.pixelUploads.load(), kImages);
    for (int i = 0; i < kImages; ++i) {
        EXPECT_EQ(readsOf(i), readsBefore[i]) << file(i);
        EXPECT_FALSE(textureOf(i)->hasDecodedPixels()) << texture(i);
        expectUploaded(i);
    }

    // Released, a texture holds nothing: the next use reads the file again.
    textureOf(0)->releaseHandle();
    EXPECT_FALSE(textureOf(0)->hasDecodedPixels());
    EXPECT_EQ(ResourceManager::instance()->referenceCount(image(0).c_str()), 0);
    // And a prefetch after the upload reads nothing either.
    scene.getEngineScene()->decodeImages();
    EXPECT_EQ(readsOf(1), readsBefore[1]);
    EXPECT_EQ(readsOf(0), readsBefore[0] + 1);
}

TEST_F(ScenePrefetchTest, AnAdventureSceneWithoutItsEngineSceneHasNothingToPrefetch)
{
    pa::PAScene unbuilt;
    EXPECT_EQ(startScenePrefetch(&unbuilt), -1);
    EXPECT_EQ(startScenePrefetch(nullptr), -1);
    EXPECT_EQ(countLogLines("filename: " + files.path(file(0))), 0);
}

// Prefetched images go up a few a frame: one at least, more while the budget
// lasts, each once; a texture deleted before its turn is skipped.
TEST_F(ScenePrefetchTest, DecodedImagesAreUploadedOneOrMoreAFrameWithinTheBudget)
{
    ThreadManager* threads = ThreadManager::instance();
    const int thread = startDecoding();
    while (threads->isRunning(thread))
        std::this_thread::yield();

    EXPECT_EQ(ResourceTexture::uploadDecodedTextures(0.0), 1);
    EXPECT_EQ(platform.texturesCreated, 1);
    EXPECT_FALSE(textureOf(0)->hasDecodedPixels()) << "not the oldest first";
    EXPECT_EQ(ResourceTexture::uploadDecodedTextures(1e9), kImages - 1);
    EXPECT_EQ(ResourceTexture::uploadDecodedTextures(1e9), 0);
    SceneManager::instance()->render();
    EXPECT_EQ(platform.pixelUploads.load(), kImages);
    EXPECT_EQ(platform.texturesCreated, kImages);
    for (int i = 0; i < kImages; ++i)
        expectUploaded(i);

    // Released with the scene's sprites, decoded again, then deleted with the
    // registry before its upload: nothing is left to upload.
    SceneManager::instance()->deleteAllScenes();
    ResourceTexture* first = textureOf(0);
    first->prefetch();
    ASSERT_TRUE(first->hasDecodedPixels());
    deleteAllTextures();
    EXPECT_EQ(ResourceTexture::uploadDecodedTextures(1e9), 0);
}

// A large image goes up a slice of rows at a time, at least one slice per
// call, and is drawn only once complete; a draw that needs it first sends
// the rest at once, and a prefetch meanwhile reads nothing again.
TEST_F(ScenePrefetchTest, LargeImagesGoUpInSlicesAndAreUsedOnlyOnceComplete)
{
    // 600 wide is padded to 1024, so a slice is 64 rows: 512 rows in 8.
    constexpr int kBigWidth = 600;
    constexpr int kBigHeight = 300;
    constexpr int kSlices = 8;
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < kBigHeight; ++y)
        for (int x = 0; x < kBigWidth; ++x)
            pixels.push_back(texel(5, x, y));
    ResourceManager::instance()->addResource("IMG_big", files.writePng("big.png", kBigWidth, kBigHeight, pixels).c_str());
    ResourceTexture big("IMG_big", {});
    const auto expectWhole = [&] {
        const TextureHandle handle = big.getHandle();
        ASSERT_NE(handle, 0u);
        const auto& record = platform.textures.at(handle);
        ASSERT_EQ(record.width, kBigWidth);
        ASSERT_EQ(record.height, kBigHeight);
        int wrong = 0;
        for (int y = 0; y < kBigHeight; ++y)
            for (int x = 0; x < kBigWidth; ++x)
                if (record.pixels[static_cast<std::size_t>(y) * record.realWidth + x] != texel(5, x, y))
                    ++wrong;
        EXPECT_EQ(wrong, 0);
    };

    big.prefetch();
    ASSERT_TRUE(big.hasDecodedPixels());
    for (int slice = 1; slice < kSlices; ++slice) {
        EXPECT_EQ(ResourceTexture::uploadDecodedTextures(0.0), 0) << "slice " << slice;
        EXPECT_EQ(big.getHandle(), 0u) << "used before its last rows went up, slice " << slice;
        EXPECT_TRUE(big.hasDecodedPixels());
    }
    EXPECT_EQ(platform.sliceUploads, kSlices - 1);
    EXPECT_EQ(ResourceTexture::uploadDecodedTextures(0.0), 1);
    EXPECT_EQ(platform.sliceUploads, kSlices);
    EXPECT_FALSE(big.hasDecodedPixels());
    expectWhole();

    // Again, with a draw after the first slice: it finishes the upload.
    big.releaseHandle();
    const int reads = countLogLines("filename: " + files.path("big.png"));
    big.prefetch();
    EXPECT_EQ(ResourceTexture::uploadDecodedTextures(0.0), 0);
    big.prefetch();
    EXPECT_EQ(countLogLines("filename: " + files.path("big.png")), reads + 1) << "read again while going up";
    EXPECT_NE(big.createHandle(), 0u);
    expectWhole();
    EXPECT_FALSE(big.hasDecodedPixels());
    EXPECT_EQ(ResourceTexture::uploadDecodedTextures(1e9), 0);
    EXPECT_EQ(platform.texturesCreated, 2);
    EXPECT_EQ(platform.callsOffThread.load(), 0);
}

// A slice of a narrow image asks for fewer rows than a texture may have:
// asked for that many, a platform waits for a texture it makes in the
// background, and the frame with it.
TEST_F(ScenePrefetchTest, ANarrowImagesSliceDoesNotAskForEveryRow)
{
    constexpr int kWidth = 4;
    constexpr int kHeight = 16;
    std::vector<std::uint32_t> pixels(kWidth * kHeight, 0xFF102030u);
    ResourceManager::instance()->addResource("IMG_narrow",
                                             files.writePng("narrow.png", kWidth, kHeight, pixels).c_str());
    ResourceTexture narrow("IMG_narrow", {});
    narrow.prefetch();
    ASSERT_TRUE(narrow.hasDecodedPixels());
    EXPECT_EQ(ResourceTexture::uploadDecodedTextures(0.0), 1);
    EXPECT_NE(narrow.getHandle(), 0u);
    EXPECT_GT(platform.mostRowsAsked, 0);
    EXPECT_LT(platform.mostRowsAsked, 8192);
}

} // namespace
