#include "SceneObjectCallbacks.h"

#include "ActionDeleteObject.h"
#include "Camera.h"
#include "CursorManager.h"
#include "GUI/Button.h"
#include "GUI/Frame.h"
#include "GraphicObject.h"
#include "InputManager.h"
#include "LanguageManager.h"
#include "CallbackLookup.h"
#include "LogManager.h"
#include "Mask.h"
#include "PAItem.h"
#include "PAManager.h"
#include "PAScene.h"
#include "PASceneManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "Text.h"
#include "VideoObject.h"
#include "WordListReader.h"

#include <cmath>
#include <cstdint>
#include <string>

using qor::Camera;
using qor::GraphicObject;
using qor::Scene;
using qor::VideoObject;
using qor::pa::PAItem;

namespace {

using CallbackLookup::requireItem;
using CallbackLookup::text;

constexpr const char* kCamera = "default camera";

// The item's object as a T (the item queued for the journal first); null,
// logged, when the item is missing or bound to anything else.
template <class T>
T* itemObject(const char* owner, const std::string& id, const char* kind)
{
    PAItem* item = requireItem(owner, id);
    if (item == nullptr)
        return nullptr;
    T* object = dynamic_cast<T*>(item->getGraphicObject());
    if (object == nullptr) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(owner << " needs " << kind << ", item: \"" << id << "\"");
    }
    return object;
}

// An object by id through the scenes and their frames; null, logged.
GraphicObject* requireObject(const char* owner, const std::string& id)
{
    qor::SceneManager* scenes = qor::SceneManager::instance();
    GraphicObject* object = scenes != nullptr && !id.empty() ? scenes->findObjectRecursive(id.c_str()) : nullptr;
    if (object == nullptr) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(owner << " names no object, object: \"" << id << "\"");
    }
    return object;
}

// An engine scene by its own id; null, logged.
Scene* requireEngineScene(const char* owner, const std::string& id)
{
    qor::SceneManager* scenes = qor::SceneManager::instance();
    Scene* scene = scenes != nullptr && !id.empty() ? scenes->findById(id.c_str()) : nullptr;
    if (scene == nullptr) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(owner << " names no scene, scene: \"" << id << "\"");
    }
    return scene;
}

// The scene's default camera; null, logged with the scene.
Camera* defaultCamera(const char* owner, const Scene* scene)
{
    Camera* camera = scene != nullptr ? scene->getCamera(kCamera) : nullptr;
    if (camera == nullptr && scene != nullptr) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(owner << " finds no \"" << kCamera << "\", scene: \"" << scene->getId() << "\"");
    }
    return camera;
}

// ---- videos ---------------------------------------------------------------------------

void playVideo(const char* parameter)
{
    if (auto* video = itemObject<VideoObject>("ActionPlayVideo", text(parameter), "a video item"))
        video->play();
}

void stopVideo(const char* parameter)
{
    if (auto* video = itemObject<VideoObject>("ActionStopVideo", text(parameter), "a video item"))
        video->stop();
}

// Called over and over by the data: each call after the video stopped (or
// ended) counts one more on the logic item.
void checkVideo(const char* parameter)
{
    static constexpr const char* kOwner = "ActionCheckVideo";
    qor::WordListReader list(kOwner, text(parameter), "a logic item and a video item");
    if (!list.exactly(2))
        return;
    PAItem* logic = requireItem(kOwner, list.getWords()[0]);
    auto* video = logic != nullptr ? itemObject<VideoObject>(kOwner, list.getWords()[1], "a video item") : nullptr;
    if (video == nullptr)
        return;
    if (!video->isInitialized()) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(kOwner << ": the video has no clip, item: \"" << list.getWords()[1] << "\"");
        return;
    }
    if (video->getState() == VideoObject::STATE_STOPPED)
        logic->setState(logic->getState() + 1);
}

void videoSoundTo(const char* parameter)
{
    static constexpr const char* kOwner = "ActionVideoSoundTo";
    qor::WordListReader list(kOwner, text(parameter), "a video object, a volume and an optional duration");
    if (!list.atLeast(2))
        return;
    float volume = 0.0f;
    float seconds = 0.0f;
    list.read(1, &volume);
    if (list.size() > 2)
        list.read(2, &seconds);
    // A duration that is no number of seconds sets the volume at once.
    if (!std::isfinite(seconds) || seconds < 0.0f)
        seconds = 0.0f;
    GraphicObject* object = requireObject(kOwner, list.getWords()[0]);
    auto* video = dynamic_cast<VideoObject*>(object);
    if (video == nullptr) {
        if (object != nullptr) {
            QOR_LOG_COMPONENT("Game");
            QOR_LOG_ERROR(kOwner << " needs a video object, object: \"" << list.getWords()[0] << "\"");
        }
        return;
    }
    video->setSoundVolume(volume, seconds);
}

// ---- texts, masks and animations ----------------------------------------------------------

// Set literally: a later language change leaves the text as it is.
void setTextTag(const char* parameter)
{
    static constexpr const char* kOwner = "ActionSetTextTag";
    qor::WordListReader list(kOwner, text(parameter), "a text item and a text key");
    if (!list.exactly(2))
        return;
    auto* shown = itemObject<qor::Text>(kOwner, list.getWords()[0], "a text item");
    LanguageManager* languages = LanguageManager::instance();
    if (shown == nullptr || languages == nullptr)
        return;
    shown->setTextSource(std::string(languages->getText(list.getWords()[1].c_str())), true);
}

void setMaskPosition(const char* parameter)
{
    static constexpr const char* kOwner = "ActionSetMaskPosition";
    qor::WordListReader list(kOwner, text(parameter), "an item, a position x y and an optional rotation");
    if (!list.atLeast(3))
        return;
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    list.read(1, &x);
    list.read(2, &y);
    // Only a list of exactly four words turns the mask; any other resets it.
    if (list.size() == 4)
        list.read(3, &rotation);
    PAItem* item = requireItem(kOwner, list.getWords()[0]);
    GraphicObject* object = item != nullptr ? item->getGraphicObject() : nullptr;
    qor::Mask* mask = object != nullptr ? object->getMask() : nullptr;
    if (mask == nullptr)
        return;
    mask->setPosition(x, y);
    mask->setRotation(rotation);
}

// "<sprite> <frame>": the sprite among the children of a top-level frame.
void stopAnimation(const char* parameter)
{
    static constexpr const char* kOwner = "ActionStopAnimation";
    qor::WordListReader list(kOwner, text(parameter), "a sprite id and its frame's id");
    if (!list.atLeast(2))
        return;
    const std::string& spriteId = list.getWords()[0];
    const std::string& frameId = list.getWords()[1];
    qor::SceneManager* scenes = qor::SceneManager::instance();
    auto* frame = dynamic_cast<qor::gui::Frame*>(scenes != nullptr ? scenes->findObject(frameId.c_str()) : nullptr);
    auto* sprite = frame != nullptr ? dynamic_cast<qor::Sprite*>(frame->findById(spriteId.c_str())) : nullptr;
    if (sprite == nullptr) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(kOwner << " finds no sprite \"" << spriteId << "\" in a frame \"" << frameId << "\"");
        return;
    }
    sprite->stop();
}

qor::Sprite* cursorSprite()
{
    qor::CursorManager* cursors = qor::CursorManager::instance();
    return cursors != nullptr ? cursors->getCurrent() : nullptr;
}

void clearSpriteAnimation(const char*)
{
    if (qor::Sprite* sprite = cursorSprite())
        sprite->setAnimation(nullptr);
}

// The first word is not read: the data names the cursor there.
void playSpriteAnimation(const char* parameter)
{
    qor::WordListReader list("ActionPlaySpriteAnimation", text(parameter), "a cursor and an animation name");
    if (!list.atLeast(2))
        return;
    if (qor::Sprite* sprite = cursorSprite()) {
        sprite->setAnimation(list.getWords()[1].c_str());
        sprite->play();
    }
}

// ---- cameras ------------------------------------------------------------------------------

// "<adventure scene> <x> <y>": the pair read into `value`, the scene's
// default camera returned; null when the list or a lookup fails (logged).
Camera* sceneCameraAndPair(const char* owner, const char* parameter, float* x, float* y)
{
    qor::WordListReader list(owner, text(parameter), "an adventure scene and two numbers");
    if (!list.exactly(3))
        return nullptr;
    list.read(1, x);
    list.read(2, y);
    qor::pa::PASceneManager* scenes = qor::pa::PAManager::peekSceneManager();
    const std::string& id = list.getWords()[0];
    qor::pa::PAScene* scene = scenes != nullptr ? scenes->getScene(id) : nullptr;
    Scene* engine = scene != nullptr ? scene->getEngineScene() : nullptr;
    if (engine == nullptr) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(owner << " names no adventure scene with a scene, scene: \"" << id << "\"");
        return nullptr;
    }
    return defaultCamera(owner, engine);
}

template <const char* Owner>
void setCameraPosition(const char* parameter)
{
    float x = 0.0f;
    float y = 0.0f;
    if (Camera* camera = sceneCameraAndPair(Owner, parameter, &x, &y))
        camera->setPosition(x, y);
}

constexpr char kSetCameraPosition[] = "ActionSetCameraPosition";
constexpr char kSetCameraPosViaSceneId[] = "ActionSetCameraPosViaSceneID";

void setCameraHotspot(const char* parameter)
{
    float x = 0.0f;
    float y = 0.0f;
    if (Camera* camera = sceneCameraAndPair("ActionSetCameraHotspot", parameter, &x, &y))
        camera->setHotspot(x, y);
}

void setCameraScale(const char* parameter)
{
    float x = 0.0f;
    float y = 0.0f;
    if (Camera* camera = sceneCameraAndPair("ActionSetCameraSc", parameter, &x, &y))
        camera->setScale(x, y);
}

// The camera of the scene that holds the item's object.
void setCameraPos(const char* parameter)
{
    static constexpr const char* kOwner = "ActionSetCameraPos";
    qor::WordListReader list(kOwner, text(parameter), "an item and a position x y");
    if (!list.exactly(3))
        return;
    float x = 0.0f;
    float y = 0.0f;
    list.read(1, &x);
    list.read(2, &y);
    PAItem* item = requireItem(kOwner, list.getWords()[0]);
    GraphicObject* object = item != nullptr ? item->getGraphicObject() : nullptr;
    if (object == nullptr)
        return;
    if (object->getScene() == nullptr) {
        QOR_LOG_COMPONENT("Game");
        QOR_LOG_ERROR(kOwner << ": the item's object is in no scene, item: \"" << list.getWords()[0] << "\"");
        return;
    }
    if (Camera* camera = defaultCamera(kOwner, object->getScene()))
        camera->setPosition(x, y);
}

// Back to the origin with its hotspot; the zoom stays.
void resetCamera(const char* parameter)
{
    static constexpr const char* kOwner = "ActionResetCamera";
    if (Camera* camera = defaultCamera(kOwner, requireEngineScene(kOwner, text(parameter)))) {
        camera->setPosition(0.0f, 0.0f);
        camera->setHotspot(0.0f, 0.0f);
    }
}

// ---- the pointer, flips, buttons and objects ------------------------------------------------

void movePointer(float x, float y)
{
    if (qor::InputManager* input = qor::InputManager::instance())
        input->movePointerTo(x, y);
}

// Where the object is drawn: a frame's child moves with its frame.
void setMousePos(const char* parameter)
{
    if (GraphicObject* object = requireObject("ActionSetMousePos", text(parameter))) {
        const qor::Vector2 at = object->localToWorld(object->getX(), object->getY());
        movePointer(at.x, at.y);
    }
}

void setCursorPosition(const char* parameter)
{
    qor::WordListReader list("ActionSetCursorPosition", text(parameter), "a position x y");
    if (!list.exactly(2))
        return;
    // A word that does not read is logged and moves nothing.
    float x = 0.0f;
    float y = 0.0f;
    if (list.read(0, &x) && list.read(1, &y))
        movePointer(x, y);
}

// Mode 1 the horizontal flip, 2 the vertical one, 3 both; a frame flips its
// background picture, not its children.
void flipObject(const char* parameter)
{
    static constexpr const char* kOwner = "ActionFlipObject";
    qor::WordListReader list(kOwner, text(parameter), "an object and a flip mode");
    if (!list.atLeast(2))
        return;
    std::int32_t mode = 0;
    list.read(1, &mode);
    GraphicObject* object = requireObject(kOwner, list.getWords()[0]);
    if (auto* frame = dynamic_cast<qor::gui::Frame*>(object))
        object = frame->getBackgroundSprite();
    if (object == nullptr || mode < 1 || mode > 3)
        return;
    object->flip((mode & 1) != 0, (mode & 2) != 0);
}

void swapButtonTexture(const char* parameter)
{
    static constexpr const char* kOwner = "ActionSwapButtonTexture";
    qor::WordListReader list(kOwner, text(parameter), "a button and a sprite definition");
    if (!list.exactly(2))
        return;
    GraphicObject* object = requireObject(kOwner, list.getWords()[0]);
    auto* button = dynamic_cast<qor::gui::Button*>(object);
    const std::string& sprite = list.getWords()[1];
    QOR_LOG_COMPONENT("Game");
    if (button == nullptr) {
        if (object != nullptr)
            QOR_LOG_ERROR(kOwner << " needs a button, object: \"" << list.getWords()[0] << "\"");
        return;
    }
    // An unknown definition would leave the button without a picture: it
    // keeps the one it has.
    SpriteDefinitionManager* definitions = SpriteDefinitionManager::instance();
    if (definitions == nullptr || definitions->find(sprite.c_str()) == nullptr) {
        QOR_LOG_ERROR(kOwner << " names no sprite definition, sprite: \"" << sprite << "\"");
        return;
    }
    button->setSprite(sprite.c_str());
}

// Only a top-level object of that scene; it is freed once no effect is in
// its pass, and an item bound to it lets go of it first.
void removeObjectFromScene(const char* parameter)
{
    static constexpr const char* kOwner = "ActionRemoveObjectFromScene";
    qor::WordListReader list(kOwner, text(parameter), "a scene and an object id");
    if (!list.exactly(2))
        return;
    Scene* scene = requireEngineScene(kOwner, list.getWords()[0]);
    const std::string& id = list.getWords()[1];
    // An id the scene does not hold at its top level is nothing to do.
    GraphicObject* object = scene != nullptr ? scene->findById(id.c_str()) : nullptr;
    if (object == nullptr)
        return;
    if (PAItem* item = PAItem::fromObject(object))
        item->setGraphicObject(nullptr);
    qor::ActionDeleteObject::deleteObject(object);
}

constexpr GameCallbackEntry kCallbacks[] = {
    {"ActionPlayVideo", &playVideo},
    {"ActionStopVideo", &stopVideo},
    {"ActionCheckVideo", &checkVideo},
    {"ActionVideoSoundTo", &videoSoundTo},
    {"ActionSetTextTag", &setTextTag},
    {"ActionSetMaskPosition", &setMaskPosition},
    {"ActionStopAnimation", &stopAnimation},
    {"ActionClearSpriteAnimation", &clearSpriteAnimation},
    {"ActionPlaySpriteAnimation", &playSpriteAnimation},
    {"ActionSetCameraPos", &setCameraPos},
    {"ActionSetCameraPosition", &setCameraPosition<kSetCameraPosition>},
    {"ActionSetCameraPosViaSceneID", &setCameraPosition<kSetCameraPosViaSceneId>},
    {"ActionSetCameraHotspot", &setCameraHotspot},
    {"ActionSetCameraSc", &setCameraScale},
    {"ActionResetCamera", &resetCamera},
    {"ActionSetMousePos", &setMousePos},
    {"ActionSetCursorPosition", &setCursorPosition},
    {"ActionFlipObject", &flipObject},
    {"ActionSwapButtonTexture", &swapButtonTexture},
    {"ActionRemoveObjectFromScene", &removeObjectFromScene},
};

} // namespace

std::span<const GameCallbackEntry> SceneObjectCallbacks::callbacks()
{
    return kCallbacks;
}
