#include "ApplicationSettings.h"
#include "GlobalOptions.h"
#include "InstallFixture.h"
#include "LanguageManager.h"
#include "ResourceManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The sample install the program runs on must stay complete and valid. A
// program of its own: the managers here must hold nothing from the fixtures.
TEST(BundledInstallTest, SettingsOptionsAndTextsLoad)
{
    ScopedWorkingDirectory cwd{std::filesystem::absolute("..")};
    qor::ApplicationSettings settings;
    ASSERT_TRUE(settings.load());
    std::string save;
    EXPECT_TRUE(settings.formUserFolders(&save, nullptr));

    GlobalOptions* options = GlobalOptions::instance();
    options->clear();
    ASSERT_TRUE(options->load());
    // Every key whose asker has no default.
    const char* const required[] = {
        "InventoryFrame", "InventoryBoard", "InventoryTile", "InventoryVisibleSlots", "InventoryVisibleY",
        "InventoryHideY", "HoldItemSceneId", "BlkBoxMsgDuration", "DefaultItemHintPriority",
        "AddedHintDefaultPriority", "DefaultAddedHintPriority", "HintFrame", "HintRechargeTime",
        "HardModeHintRechargeExtraTime", "MGSkipTime", "MGHardModeExtraSkipTime", "padlockSpriteId",
        "padlockKeySpriteId", "padlockKeyGlowSpriteId"};
    for (const char* key : required)
        EXPECT_NE(options->getValue("PuzzleAdventure", key), nullptr) << key;
    EXPECT_NE(options->getValue("SplashScreen", "Number"), nullptr);
    EXPECT_NE(options->getValue("SplashScreen", "Duration"), nullptr);
    options->clear();

    ResourceManager* resources = ResourceManager::instance();
    resources->clear();
    ASSERT_TRUE(resources->loadResourceList());
    LanguageManager* languages = LanguageManager::instance();
    languages->clearStrings();
    languages->loadLanguages();
    for (const std::string& id : *languages->variantResources("EnglishUS")) {
        SCOPED_TRACE(id);
        std::uint32_t size = 0;
        const char* bytes = resources->acquireResource(id.c_str(), &size);
        ASSERT_NE(bytes, nullptr);
        languages->loadStrings(bytes);
        resources->releaseResource(id.c_str());
    }
    EXPECT_STREQ(languages->getText("TXT_menu_play"), "Play");
    EXPECT_EQ(languages->formatText("TXT_inventory_count", {3, 12}), "3 of 12 found");
    languages->clearStrings();
    resources->clear();
}

} // namespace
