// Textures: the registry file, the alpha companion, the 1-bit alpha mask and
// the sharing of one platform texture among sprites.

#include "LogManager.h"
#include "MemoryTexture.h"
#include "RecordingPlatform.h"
#include "ResourceManager.h"
#include "ResourceTexture.h"
#include "RollerBufferAppender.h"
#include "SceneTestFiles.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "TextureRegistry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace qor;

namespace {

class TexturesTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        deleteAllTextures();
        ResourceManager::instance()->clear();
    }

    void loadFixture(const std::string& texturesXml)
    {
        ResourceManager::instance()->loadResourceList(
            files.resourcesXml({{"opaqueImage", "opaque.png"},
                                {"patchImageMap", "patch.png"},
                                {"patch_alphaImageMap", "patch_alpha.png"},
                                {"shortBit", "short.png"},
                                {"shortBitBit", "short.bits"},
                                {"preparedImage", "opaque.png"},
                                {"preparedImageBit", "prepared.bits"}})
                .c_str());
        loadTextureDefinitions(files.writeText("textures.xml", texturesXml).c_str());
    }

    // A 5 by 3 image whose texel (x, y) has alpha x * 50 (0 in column 0).
    std::vector<std::uint32_t> rampPixels() const
    {
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                pixels.push_back((std::uint32_t(x * 50) << 24) | 0x00102030u);
        return pixels;
    }

    SceneTestFiles files;
    RecordingPlatform platform;
};

std::vector<unsigned char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A JPEG of a grey ramp.
std::vector<unsigned char> jpegBytes(int width, int height)
{
    std::vector<unsigned char> grey(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < grey.size(); ++i)
        grey[i] = static_cast<unsigned char>(i % static_cast<std::size_t>(width) * 4);
    std::vector<unsigned char> out;
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) {
            auto* target = static_cast<std::vector<unsigned char>*>(context);
            target->insert(target->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
        },
        &out, width, height, 1, grey.data(), 95);
    return out;
}

std::string textureXml(const char* id, const char* resource, int rows, int columns, int cell, int declaredWidth)
{
    return std::string("<texture><id>") + id + "</id><resource-id>" + resource + "</resource-id><rows>" +
           std::to_string(rows) + "</rows><columns>" + std::to_string(columns) + "</columns><cell-width>" +
           std::to_string(cell) + "</cell-width><cell-height>" + std::to_string(cell) +
           "</cell-height><texture-width>" + std::to_string(declaredWidth) + "</texture-width><texture-height>" +
           std::to_string(declaredWidth) + "</texture-height></texture>";
}

TEST_F(TexturesTest, RegistryFileDefinesTexturesWithoutMakingAnyPlatformTexture)
{
    const std::string xml = "<?xml version=\"1.0\"?><textures>" + textureXml("A", "opaqueImage", 2, 3, 16, 64) +
                            "<texture><id>NoRows</id><resource-id>opaqueImage</resource-id><columns>2</columns>"
                            "<cell-width>-4</cell-width></texture>" +
                            textureXml("A", "patchImageMap", 9, 9, 9, 9) + "<texture><rows>1</rows></texture></textures>";
    loadFixture(xml);
    EXPECT_EQ(getTextureTable().size(), 2u);
    Texture* a = findTexture("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getRows(), 2); // the first definition of an id stays
    EXPECT_EQ(a->getColumns(), 3);
    EXPECT_EQ(a->getCellWidth(), 16);
    EXPECT_EQ(a->getTextureWidth(), 64);
    Texture* noRows = findTexture("NoRows");
    ASSERT_NE(noRows, nullptr);
    EXPECT_EQ(noRows->getRows(), 0);
    EXPECT_EQ(noRows->getCellWidth(), 0); // negative refused
    EXPECT_EQ(platform.texturesCreated, 0);

    EXPECT_EQ(loadTextureDefinitions(files.path("missing.xml").c_str()), 0);
    EXPECT_EQ(loadTextureDefinitions(files.writeText("other.xml", "<images><texture><id>B</id></texture></images>").c_str()), 0);
    EXPECT_EQ(findTexture("B"), nullptr);
}

// A count or size that is no whole number, or a negative one, counts as 0
// with one line naming the texture's element and the file; one with text
// after its number ("2px", "1e30") is that number, with one warning of the
// same shape; missing and empty ones count as 0 without a line, as the data
// has them.
TEST_F(TexturesTest, CountsThatAreNoWholeNumberReadAsZeroWithALine)
{
    LogManager::instance()->getBufferAppender()->clear();
    loadFixture("<textures><texture><id>T</id><resource-id>opaqueImage</resource-id><rows>2px</rows>"
                "<columns>-3</columns><cell-width>1e30</cell-width><cell-height>99999999999</cell-height>"
                "<texture-width> 64\n</texture-width><texture-height></texture-height></texture></textures>");
    Texture* t = findTexture("T");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getRows(), 2);
    EXPECT_EQ(t->getColumns(), 0);
    EXPECT_EQ(t->getCellWidth(), 1);
    EXPECT_EQ(t->getCellHeight(), 0);
    EXPECT_EQ(t->getTextureWidth(), 64);
    const std::string file = files.path("textures.xml");
    for (const char* element : {"rows", "columns", "cell-width", "cell-height"})
        EXPECT_EQ(countLogLines(std::string("element: texture/") + element + ", value: "), 1) << element;
    EXPECT_EQ(countLogLines("file: " + file), 4);
    EXPECT_EQ(countLogLines("texture-width"), 0);
    EXPECT_EQ(countLogLines("texture-height"), 0);
}

TEST_F(TexturesTest, AlphaCompanionAndMaskNames)
{
    struct Case {
        const char* id;
        const char* alpha;
    };
    const Case cases[] = {{"hud_cursor_normalImageMap", "hud_cursor_normal_alphaImageMap"},
                          {"plain", "plain_alpha"},
                          {"ImageMapImageMap", "ImageMap_alphaImageMap"},
                          {"", "_alpha"}};
    for (const Case& c : cases) {
        ResourceTexture texture(c.id, {});
        EXPECT_STREQ(texture.getAlphaResourceId(), c.alpha) << c.id;
    }
}

TEST_F(TexturesTest, MaskLayoutAndOpacity)
{
    // 10 by 2: alpha 0 except texel (9, 1) with alpha 1 and (0, 0) opaque.
    std::vector<std::uint32_t> pixels(20, 0x00FFFFFFu);
    pixels[1 * 10 + 9] = 0x01000000u;
    pixels[0] = 0xFF000000u;
    MemoryTexture texture(pixels.data(), 10, 2, false);
    ASSERT_TRUE(texture.buildAlphaMask());
    EXPECT_EQ(texture.getAlphaMaskSize(), 14u);
    EXPECT_EQ(texture.getAlphaMask()[3], 1u << 1); // texel (9, 1): bit 1 of byte 3
    EXPECT_TRUE(texture.isOpaqueAt(9, 1));
    EXPECT_TRUE(texture.isOpaqueAt(0, 0));
    EXPECT_FALSE(texture.isOpaqueAt(8, 1));
    EXPECT_FALSE(texture.isOpaqueAt(10, 0)); // x = width
    EXPECT_FALSE(texture.isOpaqueAt(-1, 0));
    EXPECT_FALSE(texture.isOpaqueAt(0, 2));
    EXPECT_EQ(texture.getUseCount(), 0); // the handle was only borrowed
    EXPECT_EQ(platform.textures.size(), 0u);
}

TEST_F(TexturesTest, MaskRowsFollowTheRealPitchNotTheDeclaredWidth)
{
    files.writePng("opaque.png", 5, 3, rampPixels());
    // The data claims 100 texels a row; the platform stores 8 (5 padded).
    loadFixture("<textures>" + textureXml("Ramp", "opaqueImage", 1, 1, 5, 100) + "</textures>");
    Texture* ramp = findTexture("Ramp");
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(ramp->getWidth(), 5);
    EXPECT_EQ(ramp->getHeight(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(ramp->isOpaqueAt(x, y), x != 0) << x << "," << y;
}

TEST_F(TexturesTest, SmallerAlphaCompanionOnlyCoversItsOwnArea)
{
    files.writePng("patch.png", 5, 3, std::vector<std::uint32_t>(15, 0xFFAA0000u));
    // 3 by 2, red channel 0x40 everywhere: the image's alpha becomes 0x40
    // there and stays 0xFF elsewhere.
    files.writePng("patch_alpha.png", 3, 2, std::vector<std::uint32_t>(6, 0xFF400000u));
    loadFixture("<textures>" + textureXml("Patch", "patchImageMap", 1, 1, 5, 5) + "</textures>");
    Texture* patch = findTexture("Patch");
    ASSERT_NE(patch, nullptr);
    const int before = countLogLines("Alpha image size differs");
    const TextureHandle handle = patch->acquireUse();
    ASSERT_NE(handle, 0u);
    EXPECT_GT(countLogLines("Alpha image size differs"), before);
    const auto& record = platform.textures.at(handle);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(record.pixels[y * record.realWidth + x] >> 24, (x < 3 && y < 2) ? 0x40u : 0xFFu)
                << x << "," << y;
    EXPECT_EQ(platform.textures.size(), 1u); // the companion's texture is gone again
    EXPECT_EQ(ResourceManager::instance()->referenceCount("patch_alphaImageMap"), 0);
    patch->releaseUse();
}

TEST_F(TexturesTest, PreparedMaskIsUsedOnlyWhenLargeEnough)
{
    files.writePng("opaque.png", 5, 3, rampPixels());
    files.writePng("short.png", 5, 3, rampPixels());
    // A full prepared mask (2 bytes a row, 3 rows) saying: only texel (0, 0).
    files.writeBytes("prepared.bits", {0x01, 0, 0, 0, 0, 0});
    files.writeBytes("short.bits", {0xFF}); // one byte: far too short
    loadFixture("<textures>" + textureXml("Prepared", "preparedImage", 1, 1, 5, 8) +
                textureXml("Short", "shortBit", 1, 1, 5, 8) + "</textures>");

    Texture* prepared = findTexture("Prepared");
    EXPECT_TRUE(prepared->isOpaqueAt(0, 0)); // the mask says so, the pixels do not
    EXPECT_FALSE(prepared->isOpaqueAt(4, 2));

    Texture* computed = findTexture("Short");
    const int before = countLogLines("Prepared mask too short");
    EXPECT_FALSE(computed->isOpaqueAt(0, 0)); // from the pixels
    EXPECT_TRUE(computed->isOpaqueAt(4, 2));
    EXPECT_GT(countLogLines("Prepared mask too short"), before);
    EXPECT_EQ(ResourceManager::instance()->referenceCount("shortBitBit"), 0);
    computed->freeAlphaMask();
    prepared->freeAlphaMask();
    EXPECT_EQ(ResourceManager::instance()->referenceCount("preparedImageBit"), 0);
}

TEST_F(TexturesTest, TwoSpritesShareOnePlatformTextureUntilTheLastLetsGo)
{
    files.writePng("opaque.png", 5, 3, rampPixels());
    loadFixture("<textures>" + textureXml("Shared", "opaqueImage", 1, 1, 5, 8) + "</textures>");
    Texture* shared = findTexture("Shared");
    {
        Sprite first("Shared");
        Sprite second("Shared");
        first.acquireResources();
        second.render(); // a draw acquires too
        EXPECT_EQ(platform.texturesCreated, 1);
        EXPECT_EQ(shared->getUseCount(), 2);
        EXPECT_EQ(first.getHeldHandle(), second.getHeldHandle());
        EXPECT_EQ(platform.drawn.back().texture, second.getHeldHandle());
        first.releaseResources();
        EXPECT_EQ(platform.textures.size(), 1u);
        EXPECT_EQ(platform.texturesFreed, 0);

        // After a graphics reset the sprite draws with a new handle under
        // the same use.
        restoreAllTextures();
        EXPECT_EQ(platform.textures.size(), 0u);
        second.render();
        EXPECT_EQ(shared->getUseCount(), 1);
        EXPECT_EQ(platform.texturesCreated, 2);
        EXPECT_EQ(platform.drawn.back().texture, shared->getHandle());
    } // the second sprite lets go in its destructor
    EXPECT_EQ(shared->getUseCount(), 0);
    EXPECT_EQ(platform.textures.size(), 0u);
    EXPECT_EQ(ResourceManager::instance()->referenceCount("opaqueImage"), 0);
}

// An image that can't be made is logged once, however many frames draw it or
// graphics resets make it again, and a placeholder of the declared size is
// drawn in its place.
TEST_F(TexturesTest, AnImageThatCantBeMadeIsLoggedOnceAndDrawsAPlaceholder)
{
    files.writeText("garbage.png", "not an image at all");
    // A PNG whose header checksum is wrong, and a JPEG cut in its pixel data.
    std::vector<unsigned char> damaged = readFile(files.writePng("damaged.png", 4, 4, std::vector<std::uint32_t>(16)));
    damaged[8 + 8 + 13] ^= 1;
    files.writeBytes("damaged.png", damaged);
    const std::vector<unsigned char> jpeg = jpegBytes(64, 64);
    files.writeBytes("cut.jpg", std::vector<unsigned char>(jpeg.begin(), jpeg.end() - 40));
    ResourceManager::instance()->loadResourceList(files.resourcesXml({{"brokenImage", "garbage.png"},
                                                                      {"goneImage", "gone.png"},
                                                                      {"damagedImage", "damaged.png"},
                                                                      {"cutImage", "cut.jpg"}})
                                                      .c_str());
    loadTextureDefinitions(files.writeText("textures.xml", "<textures>" +
                                                               textureXml("Ghost", "noSuchImage", 1, 1, 4, 32) +
                                                               textureXml("Broken", "brokenImage", 1, 1, 4, 32) +
                                                               textureXml("Gone", "goneImage", 1, 1, 4, 32) +
                                                               textureXml("Damaged", "damagedImage", 1, 1, 4, 32) +
                                                               textureXml("Cut", "cutImage", 1, 1, 4, 32) +
                                                               "</textures>")
                              .c_str());
    const struct {
        const char* id;
        const char* file; // what a retry would read again, or ""
        // Reads until the failure is known: the prefetch reads and decodes,
        // so a file that can't be decoded is read once.
        int reads;
        const char* reason; // the end of the log line
    } cases[] = {{"Ghost", "", 0, "no such resource"},
                 {"Broken", "garbage.png", 1, "unknown image format"},
                 {"Gone", "gone.png", 1, ""},
                 {"Damaged", "damaged.png", 1, "PNG IHDR: CRC error"},
                 {"Cut", "cut.jpg", 1, "JPEG cut short: no end marker"}};
    for (const auto& [id, file, reads, reason] : cases) {
        SCOPED_TRACE(id);
        const std::string resource = findTexture(id) != nullptr
                                         ? static_cast<ResourceTexture*>(findTexture(id))->getResourceId()
                                         : "";
        // One line names the resource, its file and why it can't be used.
        std::string line = "Can't create texture, a placeholder is drawn, resource: " + resource;
        if (*file != '\0')
            line += ", file: " + files.path(file);
        if (*reason != '\0')
            line += std::string(", ") + reason;
        const int before = countLogLines("resource: " + resource);
        const int fileBefore = *file != '\0' ? countLogLines("filename: " + files.path(file)) : 0;
        platform.drawn.clear();
        // A scene's prefetch given up before anything draws.
        findTexture(id)->prefetch();
        findTexture(id)->releaseHandle();
        int readsWhenKnown = 0;
        {
            Sprite sprite(id);
            for (int frame = 0; frame < 30; ++frame) {
                sprite.render();
                if (frame == 0 && *file != '\0')
                    readsWhenKnown = countLogLines("filename: " + files.path(file)) - fileBefore;
                if (frame == 10)
                    restoreAllTextures(); // a mode switch makes every texture again
            }
        }
        Sprite again(id);
        again.render();
        EXPECT_EQ(countLogLines("Can't create texture, a placeholder is drawn, resource: " + resource), 1);
        EXPECT_EQ(countLogLines(line), 1) << line;
        EXPECT_EQ(countLogLines("resource: " + resource) - before, 1);
        // The file is never read again once the failure is known.
        if (*file != '\0') {
            EXPECT_EQ(readsWhenKnown, reads);
            EXPECT_EQ(countLogLines("filename: " + files.path(file)) - fileBefore, reads);
        }
        ASSERT_EQ(platform.drawn.size(), 31u);
        const TextureHandle placeholder = platform.drawn.back().texture;
        ASSERT_NE(placeholder, 0u);
        const auto& record = platform.textures.at(placeholder);
        EXPECT_EQ(record.width, 32);
        EXPECT_EQ(record.height, 32);
        EXPECT_EQ(record.pixels[0], Texture::PLACEHOLDER_COLOR);
        EXPECT_EQ(record.pixels[16], 0xFF000000u);
        EXPECT_EQ(record.pixels[16 * 32 + 16], Texture::PLACEHOLDER_COLOR);
    }
}

// The decoder is chosen by what a file holds, not by its name.
TEST_F(TexturesTest, AnImageIsReadByWhatItHoldsNotByItsName)
{
    files.writeBytes("photo.png", jpegBytes(40, 8));
    const std::vector<unsigned char> png = readFile(files.writePng("plain.png", 3, 2, std::vector<std::uint32_t>(6, 0xFF123456u)));
    files.writeBytes("picture.jpg", png);
    ResourceManager::instance()->loadResourceList(
        files.resourcesXml({{"photoImage", "photo.png"}, {"pictureImage", "picture.jpg"}}).c_str());
    loadTextureDefinitions(files.writeText("textures.xml", "<textures>" + textureXml("Photo", "photoImage", 1, 1, 8, 64) +
                                                               textureXml("Picture", "pictureImage", 1, 1, 2, 4) +
                                                               "</textures>")
                              .c_str());
    const struct {
        const char* id;
        int width, height;
        std::uint32_t firstPixel;
    } cases[] = {{"Photo", 40, 8, 0xFF000000u}, {"Picture", 3, 2, 0xFF123456u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Texture* texture = findTexture(c.id);
        ASSERT_NE(texture, nullptr);
        const TextureHandle handle = texture->acquireUse();
        const auto& record = platform.textures.at(handle);
        EXPECT_EQ(record.width, c.width);
        EXPECT_EQ(record.height, c.height);
        EXPECT_EQ(record.pixels[0] & 0xFFF0F0F0u, c.firstPixel & 0xFFF0F0F0u);
        texture->releaseUse();
    }
}

TEST_F(TexturesTest, MemoryTextureRegistersUnderItsOwnName)
{
    auto* pixels = new std::uint32_t[4]{0xFF000000u, 0, 0, 0xFF000000u};
    ASSERT_TRUE(registerTexture("#VideoTexture#1", new MemoryTexture(pixels, 2, 2, true)));
    EXPECT_FALSE(registerTexture("#VideoTexture#1", new MemoryTexture(nullptr, 1, 1, false)));
    Texture* video = findTexture("#VideoTexture#1");
    EXPECT_EQ(video->getCellWidth(), 2);
    EXPECT_EQ(video->getRows(), 1);
    EXPECT_TRUE(video->isOpaqueAt(1, 1));
    EXPECT_FALSE(video->isOpaqueAt(1, 0));
}

} // namespace

// The images a scene file names, by texture id or through a sprite
// definition, are decoded ahead of its first draw; other texts, unknown
// names and repeated ones read nothing more, and a file that is missing or
// malformed reads nothing at all.
TEST_F(TexturesTest, ASceneFilesImagesAreDecodedAheadByTextureOrSpriteName)
{
    files.writePng("opaque.png", 5, 3, rampPixels());
    files.writePng("patch.png", 5, 3, std::vector<std::uint32_t>(15, 0xFFAA0000u));
    const struct {
        const char* resource;
        const char* text; // null: no such file in the resource list
        int read;
    } cases[] = {
        {"SCN_named",
         "<scene><objects><sprite><id>back</id><sprite-id>SPR_back</sprite-id></sprite>"
         "<mask><texture>TEX_patch</texture><sprite-id>SPR_back</sprite-id></mask>"
         "<text><font>FNT_none</font><text>TEX_</text></text></objects></scene>",
         2},
        {"SCN_nothing", "<scene><objects><text><text>Varnhold</text></text></objects></scene>", 0},
        {"SCN_malformed", "<scene><objects><sprite-id>SPR_back</sprite-id></scene>", 0},
        {"SCN_missing", nullptr, 0},
    };
    SpriteDefinitionManager::instance()->load(
        files.writeText("sprites.xml", "<sprites><sprite><id>SPR_back</id><texture>TEX_opaque</texture></sprite>"
                                       "</sprites>")
            .c_str());
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, std::string>> list = {{"opaqueImage", "opaque.png"},
                                                                 {"patchImage", "patch.png"}};
        if (c.text != nullptr) {
            const std::string file = std::string(c.resource) + ".xml";
            files.writeText(file, c.text);
            list.push_back({c.resource, file});
        }
        ResourceManager::instance()->loadResourceList(files.resourcesXml(list).c_str());
        loadTextureDefinitions(files.writeText("textures.xml", "<textures>" +
                                                                   textureXml("TEX_opaque", "opaqueImage", 1, 1, 4, 8) +
                                                                   textureXml("TEX_patch", "patchImage", 1, 1, 4, 8) +
                                                                   textureXml("TEX_unused", "opaqueImage", 1, 1, 4, 8) +
                                                                   "</textures>")
                                   .c_str());
        EXPECT_EQ(prefetchSceneFileTextures(c.resource), c.read) << c.resource;
        const bool named = c.read > 0;
        EXPECT_EQ(static_cast<ResourceTexture*>(findTexture("TEX_opaque"))->hasDecodedPixels(), named) << c.resource;
        EXPECT_EQ(static_cast<ResourceTexture*>(findTexture("TEX_patch"))->hasDecodedPixels(), named) << c.resource;
        EXPECT_FALSE(static_cast<ResourceTexture*>(findTexture("TEX_unused"))->hasDecodedPixels()) << c.resource;
        deleteAllTextures();
        ResourceManager::instance()->clear();
    }
    SpriteDefinitionManager::instance()->clear();
}
