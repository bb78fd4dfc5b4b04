#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TiXmlElement;

namespace qor {

class Behavior;
class Texture;

// The root of everything that lives in a scene: an id, an enabled flag, a
// word for the owner's use and the behaviours created from the definition.
class BasicObject {
public:
    BasicObject() = default;
    BasicObject(const BasicObject&) = delete;
    BasicObject& operator=(const BasicObject&) = delete;

    // Runs after the enabled flag was stored.
    virtual void onEnabledChanged() {}
    virtual ~BasicObject();
    virtual void setEnabled(bool enabled);
    virtual Behavior* findBehavior(const char* name) const;
    virtual bool hasBehavior(const char* name) const;
    virtual bool hasBehaviors() const;
    // Reads "id", "enabled" (absent means enabled) and the behaviours: from
    // the first "behavior" child on, every following sibling is one.
    virtual void load(TiXmlElement* element);
    // Names the element "scene-object"; "id" always, "enabled" only when off.
    virtual void save(TiXmlElement* element);
    virtual void saveState(TiXmlElement* element);
    virtual void loadState(TiXmlElement* element);
    virtual void startBehaviors();
    virtual void stopBehaviors();
    // Updates the behaviours while enabled.
    virtual void update(float seconds);
    virtual void setUserValue(std::int32_t value) { mUserValue = value; }
    virtual std::int32_t getUserValue() const { return mUserValue; }
    // Adds the textures whose images a prefetch reads. Main thread: the
    // textures (never the object) may then be decoded on a worker, so the
    // object may change or go meanwhile.
    virtual void collectPrefetchTextures(std::vector<Texture*>& textures) const;
    // Decodes the images ahead of drawing, on the calling (main) thread.
    virtual void prefetchResources();
    virtual void acquireResources() {}
    virtual void releaseResources() {}

    bool isEnabled() const { return mEnabled; }
    const char* getId() const { return mId.c_str(); }
    const std::string& getIdString() const { return mId; }
    // Tells onIdChanged when the id is new.
    void setId(const char* id);
    const std::vector<Behavior*>& getBehaviors() const { return mBehaviors; }

protected:
    // Runs after the id changed (a holder's index of ids is out of date).
    virtual void onIdChanged() {}

    bool mEnabled = true;
    std::int32_t mUserValue = 0;
    std::vector<Behavior*> mBehaviors; // owned, in creation order
    std::string mId;

private:
    void saveCommon(TiXmlElement* element, bool state);
};

} // namespace qor
