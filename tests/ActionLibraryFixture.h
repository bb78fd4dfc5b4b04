#pragma once

// Shared by the action-library tests and the benchmark-free checks: a scene
// of sprites, a text, an emitter and a progress bar on the recording
// platform, sound definitions with one short tone on the null device, and a
// stand-in adventure item bound to the sprite "hero".

#include "ActionLibrary.h"
#include "ActionTestSupport.h"
#include "GUI/LinearProgressBar.h"
#include "PAItem.h"
#include "ParticleEmitter.h"
#include "ResourceManager.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SceneObjectFactory.h"
#include "SceneTestFiles.h"
#include "ScenePlatform.h"
#include "SoundFixtures.h"
#include "SoundManager.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "Text.h"
#include "TextureRegistry.h"

#include <tinyxml.h>

#include <string>

namespace librarytest {

constexpr const char* kTextures =
    "<textures>"
    "<texture><id>Grid</id><resource-id>gridImage</resource-id><rows>4</rows><columns>4</columns>"
    "<cell-width>8</cell-width><cell-height>8</cell-height><texture-width>32</texture-width>"
    "<texture-height>32</texture-height></texture>"
    "<texture><id>Mask</id><resource-id>gridImage</resource-id><cell-width>32</cell-width>"
    "<cell-height>32</cell-height></texture>"
    "</textures>";

constexpr const char* kSprites = "<sprites><sprite><id>walker</id><texture>Grid</texture>"
                                 "<animation><id>once</id><fps>10</fps><loop>0</loop><cells>0 1 2</cells></animation>"
                                 "<animation><id>loop</id><fps>10</fps><loop>1</loop><cells>3 4</cells></animation>"
                                 "</sprite></sprites>";

constexpr const char* kSounds = "<sounds><sound><soundId>tone</soundId><resourceId>toneSound</resourceId></sound>"
                                "</sounds>";

// The main scene: "hero" (with a mask) and "ref" are sprites, "label" a
// text, "sparks" an emitter, "bar" a progress bar.
constexpr const char* kScene =
    "<scene><enabled>1</enabled><visible>1</visible><objects>"
    "<sprite><id>hero</id><sprite-id>walker</sprite-id><position>10 10</position><size>16 16</size>"
    "<layer>2</layer><mask><texture-mask-id>Mask</texture-mask-id></mask></sprite>"
    "<sprite><id>ref</id><sprite-id>walker</sprite-id><position>0 0</position><layer>3</layer></sprite>"
    "<text><id>label</id><text>hi</text><layer>1</layer></text>"
    "<particle-emitter><id>sparks</id></particle-emitter>"
    "<linear-progress-bar><id>bar</id><sprite-id>walker</sprite-id><progress-sprite>walker</progress-sprite></linear-progress-bar>"
    "</objects></scene>";
constexpr const char* kExtraScene =
    "<scene><enabled>1</enabled><visible>1</visible><mask><texture-mask-id>Mask</texture-mask-id></mask></scene>";

// The adventure item of the tests: its object is whatever "hero" is now;
// it counts the calls the actions make on it.
class StandInItem : public qor::pa::PAItem {
public:
    StandInItem()
    {
        TiXmlDocument document;
        document.Parse("<item><id>item1</id></item>");
        load(document.RootElement());
    }
    qor::GraphicObject* getGraphicObject() override { return qor::SceneManager::instance()->findObject("hero"); }
    float getRotation() const override { return mStandInRotation; }
    void setRotation(float radians) override
    {
        mStandInRotation = radians;
        ++calls;
        if (qor::GraphicObject* object = getGraphicObject())
            object->setRotation(radians);
    }
    void setPositionAndQueueSave(float x, float y) override
    {
        ++calls;
        if (qor::GraphicObject* object = getGraphicObject())
            object->setPosition(x, y);
    }
    void setEnabled(bool enabled) override
    {
        ++calls;
        if (qor::GraphicObject* object = getGraphicObject())
            object->setEnabled(enabled);
    }
    float mStandInRotation = 0.0f;
    int calls = 0;
};

// Made on first use, after the managers it reaches, and never destroyed:
// teardown has deleted them by the time statics die.
inline StandInItem& standInItem()
{
    static StandInItem* item = new StandInItem();
    return *item;
}

inline qor::pa::PAItem* findStandIn(const char* id)
{
    return std::string(id) == standInItem().getId() ? &standInItem() : nullptr;
}

// Files, resources, textures, sprites and sounds, made once per program.
class LibraryEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        setenv("ALSOFT_DRIVERS", "null", 0);
        std::vector<std::uint32_t> pixels(32 * 32, 0xFF00FF00u);
        files.writePng("grid.png", 32, 32, pixels);
        const std::vector<char> ogg = soundtest::encodeOgg(1, 22050, 22050 / 2, soundtest::tone(441.0, 22050));
        files.writeBytes("tone.ogg", std::vector<unsigned char>(ogg.begin(), ogg.end()));
        ResourceManager::instance()->loadResourceList(
            files.resourcesXml({{"gridImage", "grid.png"}, {"toneSound", "tone.ogg"}}).c_str());
        qor::loadTextureDefinitions(files.writeText("textures.xml", kTextures).c_str());
        SpriteDefinitionManager::instance()->load(files.writeText("sprites.xml", kSprites).c_str());
        qor::SoundManager::instance()->loadConfig(files.writeText("sounds.xml", kSounds).c_str());
        SceneObjectFactory* factory = SceneObjectFactory::instance();
        factory->registerCreator("text", []() -> qor::BasicObject* { return new qor::Text(); });
        // An emitter of no library: the scene loader's creator builds and loads it.
        qor::setParticleEmitterCreator([](TiXmlElement* element) -> qor::GraphicObject* {
            auto* emitter = new qor::ParticleEmitter(nullptr, "");
            emitter->load(element);
            return emitter;
        });
        qor::gui::LinearProgressBar::registerSceneObjectType();
        qor::registerActionLibrary();
        qor::pa::setPAItemFinder(&findStandIn);
        qor::setActionItemFinder([](const char* id) -> qor::ActionItem* { return findStandIn(id); });
    }
    void TearDown() override
    {
        qor::SceneManager::instance()->deleteAllScenes();
        qor::SoundManager::destroyInstance();
        SpriteDefinitionManager::instance()->clear();
        qor::deleteAllTextures();
    }
    SceneTestFiles files;
    ScenePlatform platform; // the textures keep it for the whole program
};

class LibraryFixture : public actiontest::ActionFixture {
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        standInItem().calls = 0;
        standInItem().mStandInRotation = 0.0f;
        scene = makeScene(kScene, "SCN_main", 1);
        extra = makeScene(kExtraScene, "SCN_extra", 2);
        sound()->setPaused(true); // no removal or refill behind the test's back
    }
    void TearDown() override
    {
        qor::ActionManager::instance()->clear();
        qor::SceneManager::instance()->deleteAllScenes();
        sound()->clearInstances();
        sound()->setPaused(false);
        for (std::int32_t type : {0, 1, 2})
            sound()->setTypeVolume(type, 1.0f);
        ActionFixture::TearDown();
    }

    static qor::Scene* makeScene(const std::string& xml, const char* id, std::uint32_t layer)
    {
        TiXmlDocument doc;
        doc.Parse(xml.c_str());
        qor::Scene* created = qor::SceneManager::instance()->createScene(doc.RootElement(), layer);
        if (created != nullptr)
            created->setId(id);
        return created;
    }
    static qor::SoundManager* sound() { return qor::SoundManager::instance(); }
    qor::GraphicObject* object(const char* id) const { return qor::SceneManager::instance()->findObject(id); }
    qor::Sprite* hero() const { return static_cast<qor::Sprite*>(object("hero")); }

    // Plays the node alone under the root as category "fx".
    static void play(qor::ActionNode* node, const char* name = "fx")
    {
        actiontest::GraphBuilder b;
        b.root(b.add(node));
        qor::ActionManager::instance()->schedule(b.graph, name, 2, true);
    }

    qor::Scene* scene = nullptr;
    qor::Scene* extra = nullptr;
};

} // namespace librarytest
