#include "EditionCallbacks.h"

#include "PAItem.h"
#include "PAManager.h"
#include "PAProfile.h"
#include "PAProfileManager.h"
#include "PASavingManager.h"
#include "PASceneManager.h"
#include "Sprite.h"
#include "Text.h"
#include "WordListReader.h"

#include <optional>
#include <string>

using qor::pa::PAItem;

namespace {

PAItem* findItem(const char* id)
{
    qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    qor::pa::PASceneManager* scenes = adventure != nullptr ? adventure->getSceneManager() : nullptr;
    return scenes != nullptr ? scenes->findItem(id, false) : nullptr;
}

// The profile's full saved game in memory belongs to the slot left: it is
// dropped (counted as loaded, none held), so the next load or save of the
// profile uses the new edition's slot. The adventure manager passes the flag
// on to the game events, the scenes and the rules.
void setExtendedEdition(const char* parameter)
{
    bool extended = false;
    qor::WordListReader words("ActionSetXQ", parameter, "a flag");
    if (words.size() > 0)
        words.read(0, &extended);
    // The writer is held while the slot changes: a journal built for the
    // edition left is written into its slot first, never into the new one.
    qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    std::optional<qor::pa::PASavingManager::ScopedPassHold> hold;
    if (qor::pa::PASavingManager* saving = adventure != nullptr ? adventure->getSavingManager() : nullptr)
        hold.emplace(saving);
    qor::pa::PAProfileManager* profiles = qor::pa::PAProfileManager::instance();
    qor::pa::PAProfile* profile =
        profiles != nullptr && profiles->isInitialized() ? profiles->getCurrentProfile() : nullptr;
    if (profile != nullptr) {
        profile->setHeavyData(nullptr);
        profile->setExtendedEdition(extended);
    }
    if (adventure != nullptr)
        adventure->setExtendedEdition(extended);
}

// The strategy guide's extra pages for the extended edition's story. Every
// item is optional: a missing one skips its step.
void configureExtendedGuide(const char*)
{
    auto showAndEnable = [](const char* id) {
        if (PAItem* item = findItem(id)) {
            item->setVisible(true);
            item->setEnabled(true);
        }
    };
    auto setState = [](const char* id, std::int32_t state) {
        if (PAItem* item = findItem(id))
            item->setState(state);
    };
    showAndEnable("HUD_strategyGuide");
    setState("sg_maxPage", 34);
    const char* const buttons[] = {"sg_button_page_21", "sg_button_page_35", "sg_button_page_chapter4"};
    for (const char* id : buttons)
        if (PAItem* item = findItem(id))
            item->setVisible(true);
    for (const char* id : buttons)
        if (PAItem* item = findItem(id))
            item->setEnabled(true);
    if (PAItem* item = findItem("sg_page8_text_1"))
        if (auto* text = dynamic_cast<qor::Text*>(item->getGraphicObject())) // queues the item for saving
            text->setTextSource("guide_page_008_1", false);
    if (PAItem* item = findItem("sg_page8_image2")) {
        if (auto* sprite = dynamic_cast<qor::Sprite*>(item->getGraphicObject()))
            sprite->setTexture("lumenfoldquillmere022SmallImageMap", true);
        item->setState(0);
    }
    showAndEnable("sg_page8_image3");
    setState("_8_lamp", 0);
}

} // namespace

std::span<const GameCallbackEntry> EditionCallbacks::callbacks()
{
    static constexpr GameCallbackEntry kAll[] = {
        {"ActionSetXQ", &setExtendedEdition},
        {"ActionSEXQConfiguration", &configureExtendedGuide},
    };
    return kAll;
}
