#pragma once

// What the saving benchmarks share: the sample's registries on an offscreen
// platform, and a generated game with a current profile in a per-user folder
// of its own, every scene loaded and the save state on.

#include "DataRepositoryManager.h"
#include "GeneratedAdventure.h"
#include "GlobalOptions.h"
#include "OffscreenPlatform.h"
#include "PAManager.h"
#include "PAProfile.h"
#include "PAProfileManager.h"
#include "PASceneManager.h"
#include "ProfileManager.h"
#include "SceneManager.h"
#include "SpriteDefinitionManager.h"
#include "TextureRegistry.h"
#include "ThreadManager.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench {

// The platform opened offscreen and the sample's registries loaded, run from
// the source folder, with a scratch folder; `ok()` false (its reason
// printed as "<name>: n/a (...)") when there is no offscreen display.
class SavingBench {
public:
    explicit SavingBench(const char* name)
    {
        mPlatform = openOffscreenPlatform(mHolder, 1024, 768);
        if (!mPlatform->System_Initiate()) {
            std::printf("%s: n/a (%s)\n", name, mPlatform->lastErrorText());
            return;
        }
        mOk = true;
        fs::current_path(QOR_SOURCE_ROOT);
        std::string pattern = std::string("/tmp/qor_bench_") + name + "_XXXXXX";
        mFolder = ::mkdtemp(pattern.data());
        loadRegistries({});
        qor::loadTextureDefinitions();
        SpriteDefinitionManager::instance()->load();
        GlobalOptions::instance()->load();
    }
    ~SavingBench()
    {
        if (mOk) {
            fs::remove_all(mFolder);
            GlobalOptions::instance()->clear();
        }
        mPlatform->releaseReference();
    }
    SavingBench(const SavingBench&) = delete;
    SavingBench& operator=(const SavingBench&) = delete;

    bool ok() const { return mOk; }
    // A fresh folder for one size of work.
    fs::path caseFolder(const std::string& name) const
    {
        fs::create_directories(mFolder / name);
        return mFolder / name;
    }

private:
    PlatformHolder mHolder;
    Platform* mPlatform = nullptr;
    fs::path mFolder;
    bool mOk = false;
};

// `scenes` generated scenes of 50 saved items, loaded, with the profile
// "bench" current; torn down with the profile managers.
class ProfiledGame {
public:
    ProfiledGame(const fs::path& folder, int scenes)
    {
        loadRegistries(generate(folder, scenes, 50, true, true));
        const std::string userData = (folder / "user").string();
        ::setenv("XDG_DATA_HOME", userData.c_str(), 1);
        std::string debugFolder;
        qor::DataRepositoryManager::formUserFolders("bench", &saveFolder, &debugFolder);
        qor::pa::PAProfileManager* profiles = qor::pa::PAProfileManager::instance();
        profiles->init(saveFolder.c_str(), debugFolder.c_str(), "bench", true);
        profile = profiles->createProfile("bench");
        manager = qor::pa::PAManager::instance();
        manager->init();
        manager->createGameScene();
        scenes_ = manager->getSceneManager();
        scenes_->setLoaderPaused(false);
        while (!scenes_->isAllLoaded())
            manager->update(0.016f);
        manager->setSaveStateEnabled(true);
    }
    ~ProfiledGame()
    {
        qor::pa::PAManager::destroyInstance();
        qor::SceneManager::instance()->deleteAllScenes();
        qor::ThreadManager::instance()->reapFinished();
        qor::pa::PAProfileManager::destroyInstance();
        qor::ProfileManager::destroyInstance();
    }
    ProfiledGame(const ProfiledGame&) = delete;
    ProfiledGame& operator=(const ProfiledGame&) = delete;

    qor::pa::PASceneManager* sceneManager() const { return scenes_; }

    qor::pa::PAManager* manager = nullptr;
    qor::pa::PAProfile* profile = nullptr;
    std::string saveFolder;

private:
    qor::pa::PASceneManager* scenes_ = nullptr;
};

} // namespace bench
