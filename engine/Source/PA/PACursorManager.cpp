/*
 * Picks the mouse cursor from the items under the pointer and saves the few settings behind that
 * choice. Each update walks the items found at the mouse position, settles on one cursor id or the
 * default, and hands it to the engine's cursor manager.
 */
#include "PACursorManager.h"

#include "CursorManager.h"
#include "InputManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

namespace qor::pa {

void PACursorManager::update()
{
    InputManager* input = InputManager::instance();
    PAManager* manager = PAManager::peekInstance();
    if (!mAllowCursorChange || input == nullptr || manager == nullptr)
        return;
    float x = 0.0f, y = 0.0f;
    input->getMousePosition(&x, &y);
    const PAInventory* inventory = manager->getInventory();
    const bool holding = inventory != nullptr && inventory->hasHeldItem();
    const PAItem* chosen = nullptr;
    // The first item with a usable cursor wins. While an item is held, only items that allow a
    // held item cursor qualify. A pick-blocking item without a usable cursor ends the search, so
    // items after it are not considered and the default is used.
    for (const PAItem* item : manager->findItemsAt(x, y)) {
        if (!item->getCursorId().empty() && (!holding || item->isAllowHeldItemCursor())) {
            chosen = item;
            break;
        }
        if (item->isBlockPick())
            break;
    }
    mChosenCursorId = chosen != nullptr ? chosen->getCursorId() : mDefaultCursorId;
    if (CursorManager* cursors = CursorManager::instance())
        cursors->setCursor(mChosenCursorId.c_str());
}

void PACursorManager::saveState(TiXmlElement* element) const
{
    if (element == nullptr)
        return;
    xmlSetName(element, "cursorManager");
    xmlAddChildText(element, "defaultCursorId", mDefaultCursorId.c_str());
    xmlAddChildText(element, "allowCursorChange", formatInt(mAllowCursorChange ? 1 : 0));
    xmlAddChildText(element, "sceneId", mSceneId.c_str());
}

void PACursorManager::loadState(const TiXmlElement* element)
{
    if (element == nullptr)
        return;
    const XmlFieldReader reader(element);
    reader.read("defaultCursorId", &mDefaultCursorId);
    reader.read("allowCursorChange", &mAllowCursorChange);
    std::string sceneId;
    if (reader.read("sceneId", &sceneId) == XmlFieldReader::Result::Read) {
        SceneManager* scenes = SceneManager::instance();
        const Scene* scene = scenes != nullptr ? scenes->findById(sceneId.c_str()) : nullptr;
        // A saved scene id is kept only if that scene exists now; otherwise it becomes empty.
        mSceneId = scene != nullptr ? sceneId : "";
    }
}

} // namespace qor::pa
