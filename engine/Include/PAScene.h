#pragma once

#include "EventReceiver.h"
#include "EventRouter.h"
#include "ItemCollaborators.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace qor {
class Scene;
}

namespace qor::pa {

class PAItem;

// One location of the adventure: a named set of items over one engine scene
// that holds their pictures. Owns its items; the engine scene manager owns
// the engine scene. Game events listen on its router for entering and for
// visibility changes. Main thread only: the background loader hands it the
// engine scene it built through the scene manager.
class PAScene : public EventReceiver, public EventRouter {
public:
    explicit PAScene(const ItemCollaborators& itemCollaborators = {});
    ~PAScene() override;

    // The "scene" definition: false (logged) without an "id" or a "layer".
    bool load(TiXmlElement* element);

    // Creates the engine scene from its resource on first use.
    Scene* getEngineScene();
    Scene* peekEngineScene() const { return mEngineScene; }
    // Creates the engine scene from an already parsed "scene" element (the
    // loader's hand-off); null (logged) when the element is not a scene.
    Scene* createEngineScene(TiXmlElement* sceneElement);
    // Takes an engine scene built off the main thread (null when it could not
    // be built, logged) and adds it in the scene's layer.
    Scene* adoptEngineScene(Scene* built);
    // True once the engine scene could not be made: no retries every frame.
    bool engineSceneFailed() const { return mEngineSceneFailed; }

    PAItem* findItem(const char* id, bool enabledOnly) const;
    void appendItemsTo(std::vector<PAItem*>& items) const;
    void collectHintItems(std::vector<PAItem*>& items) const;
    void collectClueItems(std::vector<PAItem*>& items) const;
    void collectGroupItems(const char* groupItemId, std::vector<PAItem*>& items) const;
    void disableGroupItems(const char* groupItemId);
    void bindItems(bool firstLoad);
    void setShowDebugIds(bool shown);
    void updatePadlocks(bool show);
    int countVisiblePadlocks() const;
    PAItem* findPadlockAt(float x, float y) const;

    void setVisible(bool visible);
    void setEnabled(bool enabled);
    void setLayer(int layer);
    void setReachable(bool reachable);
    bool isReachable() const;

    // The saved forms carry this scene's id (not the engine scene's name),
    // the key the scene manager finds the scene by when they are read back;
    // the engine scene keeps its resource's name through a restore.
    void saveState(TiXmlElement* element) const;
    void saveUnreachable(TiXmlElement* element) const;
    void saveStateWithoutItems(TiXmlElement* element) const;
    void loadState(TiXmlElement* element);
    void applyState(TiXmlElement* element);

    const std::string& getId() const { return mId; }
    int getLayer() const { return mLayer; }
    int getLogicLayer() const { return mLogicLayer; }
    const std::string& getResourceId() const { return mResourceId; }
    const std::string& getType() const { return mType; }
    bool getSaveState() const { return mSaveState; }
    bool getShowHintClue() const { return mShowHintClue; }
    bool isExclusive() const { return mExclusive; }
    bool isExtendedEdition() const { return mExtendedEdition; }
    const std::string& getObjectiveListId() const { return mObjectiveListId; }
    const std::map<std::string, std::unique_ptr<PAItem>>& getItems() const { return mItems; }

    // Whether the blank-separated words hold exactly "SE_XQ".
    static bool findExtendedEditionWord(const std::string& words);

private:
    // The end-of-pass job of a scene that was hidden (argument: the scene).
    static void stopEffectsIfStillLeft(void* argument);
    void fireVisibility();
    void releaseIfDormant();
    void prepareEngineScene();

    std::map<std::string, std::unique_ptr<PAItem>> mItems;
    ItemCollaborators mItemCollaborators; // handed to each item it builds
    std::string mId;
    int mLayer = 0;
    int mLogicLayer = 2;
    Scene* mEngineScene = nullptr;
    std::string mResourceId;
    std::string mType;
    bool mSaveState = false;
    bool mShowHintClue = false;
    bool mExclusive = false;
    bool mExtendedEdition = false;
    std::string mObjectiveListId;
    bool mEngineSceneFailed = false;
};

} // namespace qor::pa
