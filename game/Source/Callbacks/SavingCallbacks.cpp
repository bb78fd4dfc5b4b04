#include "SavingCallbacks.h"

#include "ActionCallback.h"
#include "ActionGraph.h"
#include "ActionManager.h"
#include "GameAction.h"
#include "GameActionManager.h"
#include "GameActionPool.h"
#include "InventoryCallbacks.h"
#include "Assert.h"
#include "LogManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAProfile.h"
#include "PAProfileManager.h"
#include "PASavingManager.h"
#include "PASceneManager.h"
#include "ProfileManager.h"
#include "SavingManager.h"
#include "WordListReader.h"
#include "XmlElements.h"

#include <tinyxml.h>

#include <optional>
#include <utility>
#include <string>
#include <vector>

using qor::pa::PAItem;
using qor::pa::PAProfile;

namespace {

SavingCallbacks::SaveBeforeQuittingSetter gSetSaveBeforeQuitting = nullptr;

// The first word as a flag; no word, or one that is no flag (logged), gives
// the callback's default.
bool readFlag(const char* owner, const char* parameter, bool value)
{
    qor::WordListReader words(owner, parameter, "a flag");
    if (words.size() > 0)
        words.read(0, &value);
    return value;
}

qor::pa::PASavingManager* journalWriter()
{
    qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    return adventure != nullptr ? adventure->getSavingManager() : nullptr;
}

PAProfile* currentProfile()
{
    qor::pa::PAProfileManager* profiles = qor::pa::PAProfileManager::instance();
    return profiles != nullptr && profiles->isInitialized() ? profiles->getCurrentProfile() : nullptr;
}

PAItem* findItem(const std::string& id)
{
    qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    qor::pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    return scenes != nullptr ? scenes->findItem(id.c_str(), false) : nullptr;
}

// Allowing saving asks for no pass by itself: each manager's up-to-date
// flag takes the value too.
void setSavingAllowed(const char* parameter)
{
    const bool allowed = readFlag("ActionSetSavingAllowed", parameter, true);
    if (qor::pa::PASavingManager* saving = journalWriter())
        saving->setSavingEnabled(allowed);
    if (qor::SavingManager* engine = qor::SavingManager::instance())
        engine->setSavingEnabled(allowed);
}

// False asks the writer for a pass at its next turn; true suspends passes.
void suspendSavingThread(const char* parameter)
{
    const bool upToDate = readFlag("ActionSuspendPASavingManagerThread", parameter, true);
    if (qor::pa::PASavingManager* saving = journalWriter())
        saving->setUpToDate(upToDate);
}

// Runs on the main thread before a pass builds its tree: a flight into the
// inventory ends with its item in its slot, so the pass stores the item where
// it lands, never a half-flown sprite.
void endPickEffects(const char*)
{
    SavingCallbacks::endFlightsInTheAir();
}

void setSaveBeforeQuitting(const char* parameter)
{
    const bool save = readFlag("ActionSetSaveBeforeQuitting", parameter, true);
    if (gSetSaveBeforeQuitting != nullptr)
        gSetSaveBeforeQuitting(save);
    if (qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance())
        adventure->setSaveStateEnabled(save);
}

void setHardMode(const char* parameter)
{
    const bool on = readFlag("ActionSetHardMode", parameter, false);
    if (PAProfile* profile = currentProfile())
        profile->setHardMode(on);
}

void writeToProfile(const char* parameter)
{
    qor::WordListReader words("ActionWriteToProfile", parameter, "a key and a value");
    if (!words.exactly(2))
        return;
    PAProfile* profile = currentProfile();
    QOR_ASSERT_VOID(profile != NULL);
    profile->setProperty(words.getWords()[0].c_str(), words.getWords()[1].c_str());
    // Written at once: what the data marks in the profile (a tutorial seen)
    // is kept by a crash as the journals keep the game.
    qor::ProfileManager* files = qor::ProfileManager::instance();
    if (files != nullptr && !files->saveLightData(profile)) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR("The player's settings could not be written, key: " << words.getWords()[0]
                                                                         << ", profile: " << profile->getName());
    }
}

// State 1 when the property equals the expected text exactly (an absent one
// is the empty text), else 0.
void readProfileField(const char* parameter)
{
    qor::WordListReader words("ActionReadProfileField", parameter, "a key, an expected value and an item");
    if (!words.exactly(3))
        return;
    const PAProfile* profile = currentProfile();
    if (profile == nullptr)
        return;
    const std::vector<std::string>& args = words.getWords();
    const std::string value = profile->getProperty(args[0].c_str());
    PAItem* item = findItem(args[2]);
    QOR_ASSERT_VOID(item);
    item->setState(args[1] == value ? 1 : 0);
}

// Only the current slot ("" or "_XQ") is wiped. Journal passes are held
// off for the whole wipe, so no journal of the wiped game lands after its
// files went.
void cleanHeavyAndMediumProfile(const char*)
{
    QOR_LOG_COMPONENT("Game");
    qor::pa::PAProfileManager* profiles = qor::pa::PAProfileManager::instance();
    PAProfile* profile = currentProfile();
    if (profile == nullptr)
        return;
    std::optional<qor::pa::PASavingManager::ScopedPassHold> hold;
    if (qor::pa::PASavingManager* saving = journalWriter())
        hold.emplace(saving);
    const std::string suffix = profile->getEditionSuffix();
    // A full save that stays is the slot's game still: its journals stay
    // with it rather than leave it without its newest changes.
    if (!profiles->deleteSavedGame(profile, suffix.c_str())) {
        QOR_LOG_ERROR("The saved game was not wiped, profile: " << profile->getName() << ", slot: \"" << suffix
                                                                 << "\"");
        return;
    }
    profile->clearHeavyData();
    profile->clearMediumData();
    profile->clearJournalSaves();
    qor::ProfileManager* files = qor::ProfileManager::instance();
    if (files == nullptr)
        return;
    bool wiped = files->deleteMediumData(profile, suffix.c_str());
    wiped = files->deleteHeavyData(profile, suffix.c_str()) && wiped;
    // The journals' marker went to "0" after the settings were written:
    // written again, a restart finds no saved game to load.
    wiped = files->saveLightData(profile) && wiped;
    if (!wiped)
        QOR_LOG_ERROR("The saved game was not wholly wiped, profile: " << profile->getName() << ", slot: \""
                                                                       << suffix << "\"");
}

} // namespace

std::span<const GameCallbackEntry> SavingCallbacks::callbacks()
{
    static constexpr GameCallbackEntry kAll[] = {
        {"ActionSetSavingAllowed", &setSavingAllowed},
        {"ActionSuspendPASavingManagerThread", &suspendSavingThread},
        {"ActionEndPickEffects", &endPickEffects},
        {"ActionSetSaveBeforeQuitting", &setSaveBeforeQuitting},
        {"ActionSetHardMode", &setHardMode},
        {"ActionWriteToProfile", &writeToProfile},
        {"ActionReadProfileField", &readProfileField},
        {"ActionCleanHeavyAndMediumProfile", &cleanHeavyAndMediumProfile},
    };
    return kAll;
}

// A flight is in the air while its graph still holds the landing of an
// item the inventory waits for. Its runs hold the landed flights' tails too
// (one run name for every pick): those are left to end as they were built.
void SavingCallbacks::endFlightsInTheAir()
{
    qor::ActionManager* actions = qor::ActionManager::instance();
    qor::pa::PAInventory* inventory = qor::pa::currentInventory();
    if (actions == nullptr || inventory == nullptr)
        return;
    const auto inTheAir = [inventory](const qor::ActionGraph& graph) {
        return graph.hasNode([inventory](const qor::ActionNode& node) {
            const auto* callback = dynamic_cast<const qor::ActionCallback*>(&node);
            return callback != nullptr && callback->getCallbackId() == InventoryCallbacks::kLanding &&
                   inventory->isLandingExpected(callback->getParameters().c_str());
        });
    };
    for (const char* run : kPickEffectRuns)
        actions->finishInCategory(run, inTheAir);
}

void SavingCallbacks::setQuitSwitch(SaveBeforeQuittingSetter quitSwitch)
{
    gSetSaveBeforeQuitting = quitSwitch;
}

bool SavingCallbacks::tellSaveFailure()
{
    static bool told = false;
    if (told)
        return false;
    qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    qor::pa::GameActionManager* queues = adventure != nullptr ? adventure->getGameActionManager() : nullptr;
    qor::pa::GameActionPool* pool = qor::pa::GameActionPool::instance();
    if (queues == nullptr || pool == nullptr)
        return false;
    // The box the data's notices use, without buttons: a click closes it.
    TiXmlElement box("msgBox");
    for (const auto& [name, value] :
         {std::pair{"logicLayer", "1"}, std::pair{"frameId", "FRM_msg"}, std::pair{"textId", kSaveFailureText},
          std::pair{"position", "512 384"}, std::pair{"modal", "1"}, std::pair{"entryEffectId", "EffectMsgBoxShow"},
          std::pair{"leaveEffectId", "EffectMsgBoxHide"}})
        xmlAddChildText(&box, name, value);
    qor::pa::GameAction* action = pool->loadAction(&box);
    if (action == nullptr)
        return false;
    queues->append(action);
    told = true;
    return true;
}
