#include "TutorialEffects.h"

#include "ActionAlpha.h"
#include "ActionAlphaTo.h"
#include "ActionCallback.h"
#include "ActionEnable.h"
#include "ActionManager.h"
#include "ActionScaleTo.h"
#include "ActionVisible.h"
#include "Camera.h"
#include "CameraMaskEffects.h"
#include "EffectBuilder.h"
#include "GraphicObject.h"
#include "InterpolatableAction.h"
#include "LogManager.h"
#include "PAInventory.h"
#include "PAItem.h"
#include "PAManager.h"
#include "ParticleEmitter.h"
#include "Scene.h"
#include "Sprite.h"
#include "TagRegistry.h"
#include "WordListReader.h"

#include <cstring>
#include <string>

namespace {

using qor::ActionGraph;
using qor::GraphicObject;
using qor::Vector2;
using Arguments = EffectRegistry::Arguments;

constexpr std::uint32_t kRoot = EffectBuilder::kRoot;
constexpr float kFade = 0.3f;
// Where the box and its picture stand while shown: the screen's centre.
constexpr float kBoxX = 512.0f;
constexpr float kBoxY = 384.0f;
constexpr const char* kText = "MSG_TUTORIAL_TEXT";
constexpr const char* kPicture = "MSG_TUTORIAL_SPRITE";
constexpr const char* kParticleTag = "_tut_particle";
// A running hide is finished before a show builds on the same box.
constexpr const char* kHideRunName = "EffectMsgBoxTutorialHidemsgBoxEffect";

std::uint32_t fadeTo(EffectBuilder& b, GraphicObject* object, float alpha, std::uint32_t after)
{
    const std::uint32_t node = b.addNode<qor::ActionAlphaTo>(object, alpha, kFade, qor::LINEAR, nullptr, 0u);
    b.chain(after, node);
    return node;
}

template <class A>
std::uint32_t flag(EffectBuilder& b, GraphicObject* object, bool value, std::uint32_t after)
{
    const std::uint32_t node = b.addNode<A>(object, value);
    b.chain(after, node);
    return node;
}

std::uint32_t callback(EffectBuilder& b, const char* name, const char* parameters, std::uint32_t after)
{
    const std::uint32_t node = b.addNode<qor::ActionCallback>(name, parameters);
    b.chain(after, node);
    return node;
}

// The item standing for the box: the box's id names it.
void setBoxItemEnabled(const char* owner, const GraphicObject* box, bool enabled)
{
    if (qor::pa::PAItem* item = EffectObjects::item(owner, box->getId()))
        item->setEnabled(enabled);
}

// The tutorial picture's sprite, taken through its item (queued for saving).
qor::Sprite* picture(const char* owner, qor::pa::PAItem** itemOut = nullptr)
{
    qor::pa::PAItem* item = EffectObjects::item(owner, kPicture);
    if (itemOut != nullptr)
        *itemOut = item;
    GraphicObject* object = item != nullptr ? item->getGraphicObject() : nullptr;
    auto* sprite = dynamic_cast<qor::Sprite*>(object);
    if (item != nullptr && sprite == nullptr) {
        QOR_LOG_COMPONENT("Effects");
        QOR_LOG_ERROR(owner << ": item \"" << kPicture << "\" is not a sprite; the picture is left out");
    }
    return sprite;
}

// The tutorial's emitters that still emit stop and go out of sight; one
// already quiet is left as it is. Hidden and disabled through their items,
// so the item's flags and its object's agree in a saved game.
void quietParticles()
{
    qor::pa::PAManager* adventure = qor::pa::PAManager::peekInstance();
    const qor::pa::TagRegistry* tags = adventure != nullptr ? adventure->getTagRegistry() : nullptr;
    const qor::pa::TagRegistry::ItemMap* items = tags != nullptr ? tags->findTagEntry(kParticleTag) : nullptr;
    if (items == nullptr)
        return;
    for (const auto& [item, unused] : *items) {
        (void)unused;
        auto* emitter = dynamic_cast<qor::ParticleEmitter*>(item->getGraphicObject());
        if (emitter == nullptr || !emitter->isEmitting())
            continue;
        emitter->setEmitting(false);
        item->setEnabled(false);
        item->setVisible(false);
    }
}

// A held item goes back into the inventory, unless the hint is about
// something the player may use it on.
void returnHeldItem(const char* focusId)
{
    qor::pa::PAInventory* inventory = qor::pa::currentInventory();
    if (inventory == nullptr || !inventory->hasHeldItem() || TutorialEffects::keepsHeldItem(focusId))
        return;
    qor::pa::PAItem* held = inventory->getHeldItem();
    inventory->releaseHeldItem(false);
    inventory->addItem(held, true);
}

// The camera zooms towards the focus object; the blocker holds clicks and
// Escape is ignored until the camera has moved. Nothing of it without a
// focus object or a camera.
void zoomTowards(EffectBuilder& b, const char* owner, const std::string& focusId, float zoom)
{
    GraphicObject* focus = EffectObjects::itemGraphic(owner, focusId.c_str());
    if (focus == nullptr)
        return;
    QOR_LOG_COMPONENT("Effects");
    qor::Scene* scene = focus->getScene();
    if (scene == nullptr) {
        QOR_LOG_ERROR(owner << ": scene != NULL failed: object \"" << focusId << "\" is in no scene");
        return;
    }
    qor::Camera* camera = scene->getCamera(CameraMaskEffects::kCamera);
    if (camera == nullptr) {
        QOR_LOG_ERROR(owner << ": camera != NULL failed: the scene has no \"" << CameraMaskEffects::kCamera << "\"");
        return;
    }
    returnHeldItem(focus->getId());
    const Vector2 target = CameraMaskEffects::focusTarget(zoom, focus->getPosition(), logicalScreenSize());
    const Vector2 offset = target - camera->getPosition();

    const std::uint32_t ignore = callback(b, "ActionSetIgnoreEscapeRequest", "1", kRoot);
    callback(b, "ActionSetItemEnabled", "tut_blocker 1", ignore);
    const std::uint32_t scale = b.addNode<qor::ActionScaleTo>(camera, zoom, zoom, kFade, qor::LINEAR, nullptr, 0u);
    b.chain(ignore, scale);
    const std::uint32_t moved = b.moveBy(camera, offset.x, offset.y, kFade, qor::LINEAR, ignore);
    const std::uint32_t counts = callback(b, "ActionSetIgnoreEscapeRequest", "0", moved);
    callback(b, "ActionSetItemEnabled", "tut_blocker 0", counts);
}

// Words: focus item, zoom, picture texture, optionally an object that fades
// in with the picture (only when there are exactly four words).
ActionGraph* buildShow(const char* runName, Arguments* arguments)
{
    constexpr const char* kOwner = "EffectMsgBoxTutorialShow";
    EffectArguments args(kOwner, arguments, "a box, its entry, the text's point and a parameter text");
    auto* box = args.subject<GraphicObject>("box != NULL");
    auto* textPoint = args.at<const Vector2>(2, "position != NULL");
    const char* parameter = args.at<const char>(3, "parameter != NULL");
    if (box == nullptr || textPoint == nullptr || parameter == nullptr)
        return nullptr;
    qor::WordListReader words(kOwner, parameter, "a focus item, a zoom, a picture texture and maybe an object");
    if (!words.atLeast(3))
        return nullptr;
    std::string focusId;
    std::string textureId;
    float zoom = 1.0f;
    words.read(0, &focusId);
    words.read(1, &zoom);
    words.read(2, &textureId);
    // The focus rule divides by the zoom.
    if (!(zoom > 0.0f)) {
        QOR_LOG_COMPONENT("Effects");
        QOR_LOG_ERROR(kOwner << ": a zoom of " << zoom << " is not above 0; the camera stays");
    }

    qor::ActionManager* manager = qor::ActionManager::instance();
    if (manager->hasCategory(kHideRunName)) {
        manager->finishCategory(kHideRunName);
        manager->removeCategory(kHideRunName);
    }

    EffectBuilder b(runName, CategoryPolicy::None);
    if (zoom > 0.0f)
        zoomTowards(b, kOwner, focusId, zoom);

    box->setPosition(kBoxX, kBoxY);
    if (qor::pa::PAItem* text = EffectObjects::item(kOwner, kText)) {
        if (GraphicObject* object = text->getGraphicObject()) {
            const Vector2 local = object->worldToLocal(textPoint->x, textPoint->y);
            text->setPositionAndQueueSave(local.x, local.y);
        }
    }
    qor::pa::PAItem* pictureItem = nullptr;
    qor::Sprite* sprite = picture(kOwner, &pictureItem);
    if (pictureItem != nullptr)
        pictureItem->setEnabled(true);
    if (sprite != nullptr) {
        sprite->setPosition(kBoxX, kBoxY);
        sprite->setTexture(textureId.c_str(), true);
        sprite->setAlpha(0.0f);
    }
    box->setAlpha(1.0f);
    box->setVisible(false);
    setBoxItemEnabled(kOwner, box, true);

    // One start node that changes nothing, so everything after it starts together.
    const std::uint32_t start = b.addNode<qor::ActionAlpha>(sprite != nullptr ? static_cast<GraphicObject*>(sprite) : box,
                                                            0.0f, 0.0f, qor::LINEAR, nullptr, 0u);
    b.chain(kRoot, start);
    if (sprite != nullptr) {
        flag<qor::ActionEnable>(b, sprite, true, start);
        flag<qor::ActionVisible>(b, sprite, true, start);
        fadeTo(b, sprite, 1.0f, start);
    }
    flag<qor::ActionEnable>(b, box, true, start);
    flag<qor::ActionVisible>(b, box, true, start);
    fadeTo(b, box, 1.0f, start);

    if (words.size() == 4) {
        std::string extraId;
        words.read(3, &extraId);
        if (GraphicObject* extra = EffectObjects::sceneObject(kOwner, extraId.c_str())) {
            extra->setVisible(true);
            extra->setAlpha(0.0f);
            fadeTo(b, extra, 1.0f, start);
        }
    }
    return b.release();
}

// Words: one not read, optionally an object that fades out with the picture
// (only when there are exactly two words).
ActionGraph* buildHide(const char* runName, Arguments* arguments)
{
    constexpr const char* kOwner = "EffectMsgBoxTutorialHide";
    EffectArguments args(kOwner, arguments, "a word and maybe an object to fade out");
    auto* box = args.subject<GraphicObject>("box != NULL");
    if (box == nullptr)
        return nullptr;
    const std::vector<std::string> words = args.words().getWords();
    qor::Sprite* sprite = picture(kOwner);
    setBoxItemEnabled(kOwner, box, false);

    EffectBuilder b(runName, CategoryPolicy::None);
    // Without a picture the box goes at once.
    const std::uint32_t faded = sprite != nullptr ? fadeTo(b, sprite, 0.0f, kRoot) : kRoot;
    flag<qor::ActionEnable>(b, box, false, faded);
    flag<qor::ActionVisible>(b, box, false, faded);
    if (sprite != nullptr) {
        flag<qor::ActionEnable>(b, sprite, false, faded);
        flag<qor::ActionVisible>(b, sprite, false, faded);
    }
    quietParticles();
    if (words.size() == 2) {
        if (GraphicObject* extra = EffectObjects::sceneObject(kOwner, words[1].c_str()))
            flag<qor::ActionVisible>(b, extra, false, fadeTo(b, extra, 0.0f, kRoot));
    }
    return b.release();
}

// The box stops taking clicks at once; box and picture fade out together.
ActionGraph* buildHideByClick(const char* runName, Arguments* arguments)
{
    constexpr const char* kOwner = "EffectMsgBoxTutorialHideByClick";
    EffectArguments args(kOwner, arguments, "no parameters");
    auto* box = args.subject<GraphicObject>("box != NULL");
    if (box == nullptr)
        return nullptr;
    qor::pa::PAItem* pictureItem = nullptr;
    qor::Sprite* sprite = picture(kOwner, &pictureItem);
    if (pictureItem != nullptr)
        pictureItem->setEnabled(true);

    EffectBuilder b(runName, CategoryPolicy::None);
    const std::uint32_t disabled = flag<qor::ActionEnable>(b, box, false, kRoot);
    flag<qor::ActionVisible>(b, box, false, fadeTo(b, box, 0.0f, disabled));
    if (sprite != nullptr) {
        const std::uint32_t off = flag<qor::ActionEnable>(b, sprite, false, disabled);
        flag<qor::ActionVisible>(b, sprite, false, fadeTo(b, sprite, 0.0f, off));
    }
    quietParticles();
    return b.release();
}

} // namespace

namespace TutorialEffects {

bool keepsHeldItem(const char* focusId)
{
    static constexpr const char* kExempt[] = {"_2_firefly1_area", "_1_ec_firefly1_area", "_2_go_back_link",
                                              "hud_hint_btn"};
    for (const char* id : kExempt)
        if (focusId != nullptr && std::strcmp(focusId, id) == 0)
            return true;
    return false;
}

std::span<const GameEffectEntry> effects()
{
    static constexpr GameEffectEntry kAll[] = {
        {"EffectMsgBoxTutorialShow", &buildShow, EffectShape::MessageBoxEntry},
        {"EffectMsgBoxTutorialHide", &buildHide, EffectShape::SubjectWords},
        {"EffectMsgBoxTutorialHideByClick", &buildHideByClick, EffectShape::Subject},
    };
    return kAll;
}

} // namespace TutorialEffects
