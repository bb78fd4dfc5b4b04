#pragma once

// Starts and stops the adventure layer on an AdventureFiles definition, as
// the program does: the layer first down, then the engine scenes.

#include "AdventureFixture.h"
#include "ExpressionEvaluator.h"
#include "GlobalOptions.h"
#include "GraphicObject.h"
#include "LogicLayerManager.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAProfileManager.h"
#include "PASavingManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "ProfileManager.h"
#include "ResourceManager.h"
#include "SceneManager.h"
#include "SceneObjectFactory.h"
#include "SpriteDefinitionManager.h"
#include "TextureRegistry.h"
#include "ThreadManager.h"

#include <cstdint>
#include <functional>

// Writes the files, builds the layer and lets the loader build every scene.
// `beforeInit` runs once the files are written (scenes the layer looks up
// as it starts, options).
inline qor::pa::PAManager* startAdventure(AdventureFiles& files, const std::function<void()>& beforeInit = {})
{
    SceneObjectFactory::instance()->registerCreator("graphic-object",
                                                    []() -> qor::BasicObject* { return new qor::GraphicObject(); });
    files.write();
    if (beforeInit)
        beforeInit();
    qor::pa::PAManager* manager = qor::pa::PAManager::instance();
    manager->init();
    manager->createGameScene();
    qor::pa::PASceneManager* scenes = manager->getSceneManager();
    scenes->setLoaderPaused(false);
    scenes->waitForLoaderThread();
    for (int i = 0; i < 100 && !scenes->isAllLoaded(); ++i)
        manager->update(0.016f);
    return manager;
}

// The bundled sample from the working folder's data/, every scene loaded by
// `frame` (the test's own frame, which may use *manager: it is set first),
// the courtyard and the HUD shown and the save state on; false when its
// resource list can't be read.
inline bool startBundledSample(qor::pa::PAManager** out, const std::function<void()>& frame)
{
    if (!ResourceManager::instance()->loadResourceList())
        return false;
    qor::loadTextureDefinitions();
    SpriteDefinitionManager::instance()->load();
    GlobalOptions::instance()->load();
    qor::pa::PAManager* manager = *out = qor::pa::PAManager::instance();
    manager->init();
    manager->createGameScene();
    qor::pa::PASceneManager* scenes = manager->getSceneManager();
    // The loading screen's bar belongs to the game's callbacks: the sample
    // starts as the screen leaves it once everything is in, so its data
    // neither lets the loader go nor updates the bar.
    if (qor::pa::PAItem* finish = scenes->findItem("splash_finish", false))
        finish->setState(4);
    scenes->setLoaderPaused(false);
    scenes->waitForLoaderThread();
    while (!scenes->isAllLoaded())
        frame();
    scenes->setSceneVisible("scene_loading", false);
    scenes->setSceneEnabled("scene_loading", false);
    for (const char* id : {"courtyard", "hud"}) {
        scenes->getScene(id)->setVisible(true);
        scenes->getScene(id)->setEnabled(true);
    }
    manager->setSaveStateEnabled(true);
    return true;
}

// The profile managers gone, so the next test starts from its own folder.
inline void stopProfiles()
{
    if (qor::pa::PAProfileManager::instance() != nullptr)
        qor::pa::PAProfileManager::destroyInstance();
    if (qor::ProfileManager::instance() != nullptr)
        qor::ProfileManager::destroyInstance();
}

inline void stopAdventure()
{
    qor::pa::PAManager::destroyInstance();
    qor::SceneManager::instance()->deleteAllScenes();
    qor::ThreadManager::instance()->reapFinished();
    AdventureFiles::clear();
    ExpressionEvaluator::destroy();
    qor::LogicLayerManager::destroyInstance();
}

// Asks the journal writer for a pass, lets its turn go by on the test's
// clock `now` and runs the frame that builds it (`frame`); waits until the
// writer has dealt with it. False when that frame built no journal.
inline bool journalPass(qor::pa::PASavingManager* saving, qor::pa::PASavingManager::Clock::time_point* now,
                        const std::function<void()>& frame)
{
    // The previous tree must have left the mailbox, or this request joins
    // the next turn.
    saving->waitForJournals(saving->getJournalsBuilt());
    saving->setUpToDate(false);
    *now += qor::pa::PASavingManager::kTurn;
    const std::uint64_t built = saving->getJournalsBuilt();
    frame();
    if (saving->getJournalsBuilt() != built + 1)
        return false;
    saving->waitForJournals(built + 1);
    return true;
}
