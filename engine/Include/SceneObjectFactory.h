#pragma once

#include "ManagerInstance.h"

#include <map>
#include <string>

class TiXmlElement;

namespace qor {
class BasicObject;
}

// Element name to the creator of a new scene object, for every element the
// scene loader does not build itself ("sprite", "button" and
// "particle-emitter" it builds). Names are case-sensitive.
//
// The engine's own names register at construction as their classes exist
// ("camera", "viewport" so far; "text", "video-object", "frame",
// "slider-bar", "linear-progress-bar", "circular-progress-bar", "input-box",
// "pa-objective-list" join as they are built); the game adds its own at
// start-up.
class SceneObjectFactory {
public:
    // Makes one object with its default constructor; the caller owns it.
    using Creator = qor::BasicObject* (*)();
    // Makes one object from what its element says it is built from (a
    // button's "sprite-id"); null (logged) when that is missing or unknown.
    // The object is not loaded yet.
    using ElementCreator = qor::BasicObject* (*)(TiXmlElement* element);

    static SceneObjectFactory* instance();
    static void destroyInstance();

    // The first creator of a name stays.
    void registerCreator(const char* name, Creator creator);
    bool isRegistered(const char* name) const;
    void registerElementCreator(const char* name, ElementCreator creator);
    // A new object, or null for a name without an entry.
    qor::BasicObject* create(const char* name) const;
    // By the element's name: an element creator first, then a plain one.
    qor::BasicObject* createForElement(TiXmlElement* element) const;

    ~SceneObjectFactory() = default;

private:
    friend class ManagerInstance<SceneObjectFactory>;
    SceneObjectFactory();

    std::map<std::string, Creator, std::less<>> mCreators;
    std::map<std::string, ElementCreator, std::less<>> mElementCreators;
};
