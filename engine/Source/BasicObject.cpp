/*
 * Gives a scene object its id, its enabled flag and a list of behaviours that it owns and drives.
 * load() builds the behaviours from XML through BehaviorFactory, after which start, update and
 * stop calls are passed to them in list order. save() and saveState() share one layout, and
 * loadState() feeds saved state back into behaviours that already exist, so load() has to come
 * first.
 */
#include "BasicObject.h"

#include "Behavior.h"
#include "BehaviorFactory.h"
#include "LogManager.h"
#include "StringHelpers.h"
#include "Texture.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <cstring>

namespace qor {

BasicObject::~BasicObject()
{
    for (Behavior* behavior : mBehaviors)
        delete behavior;
}

// Adds nothing, so with this version prefetchResources() walks an empty list.
void BasicObject::collectPrefetchTextures(std::vector<Texture*>&) const {}

void BasicObject::prefetchResources()
{
    std::vector<Texture*> textures;
    collectPrefetchTextures(textures);
    for (Texture* texture : textures)
        texture->prefetch();
}

void BasicObject::setId(const char* id)
{
    // Null is stored as an empty id. Setting the id the object already has returns early, without
    // calling onIdChanged().
    const char* next = id != nullptr ? id : "";
    if (mId == next)
        return;
    mId = next;
    onIdChanged();
}

void BasicObject::setEnabled(bool enabled)
{
    mEnabled = enabled;
    onEnabledChanged();
}

// A linear search by exact name. The first match wins when two behaviours share a name, and a null
// name finds nothing.
Behavior* BasicObject::findBehavior(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (Behavior* behavior : mBehaviors)
        if (std::strcmp(behavior->getName(), name) == 0)
            return behavior;
    return nullptr;
}

bool BasicObject::hasBehavior(const char* name) const
{
    return findBehavior(name) != nullptr;
}

bool BasicObject::hasBehaviors() const
{
    return !mBehaviors.empty();
}

void BasicObject::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    const XmlFieldReader fields(element);
    std::string id = mId;
    fields.read("id", &id);
    setId(id.c_str()); // a holder indexes its objects by id
    // Not given is enabled; an unreadable value keeps the current one.
    bool enabled = mEnabled;
    if (!XmlFieldReader::isGiven(fields.read("enabled", &enabled)))
        enabled = true;
    // Assigned directly and not through setEnabled(), so onEnabledChanged() does not run here.
    mEnabled = enabled;

    // Writers put behaviours last: everything from the first one on is one.
    for (TiXmlElement* child = element->FirstChildElement("behavior"); child != nullptr;
         child = child->NextSiblingElement()) {
        const char* type = xmlChildText(child, "id");
        BehaviorFactory* factory = BehaviorFactory::instance();
        Behavior* behavior = factory != nullptr ? factory->create(type) : nullptr;
        // An unknown type costs only its own entry; the loop goes on with the next sibling.
        if (behavior == nullptr) {
            QOR_LOG_DEBUG("Behaviour type not registered, skipped, name: " << (type != nullptr ? type : ""));
            continue;
        }
        // The name is set before load() and the owner after it, so a behaviour cannot count on
        // this owner while it loads. From push_back() on, the destructor is what frees it.
        behavior->setName(type);
        behavior->load(child);
        behavior->setOwner(this);
        mBehaviors.push_back(behavior);
    }
}

// The definition and the state share their layout; only the behaviours
// write their own part and name.
void BasicObject::saveCommon(TiXmlElement* element, bool state)
{
    if (element == nullptr)
        return;
    xmlSetName(element, "scene-object");
    xmlAddChildText(element, "id", mId.c_str());
    // Written only when disabled, because load() takes a missing value as enabled.
    if (!mEnabled)
        xmlAddChildText(element, "enabled", formatInt(0));
    for (Behavior* behavior : mBehaviors) {
        TiXmlElement child(state ? "" : "behavior");
        if (state)
            behavior->saveState(&child);
        else
            behavior->save(&child);
        // InsertEndChild() stores a copy, so the local child may go out of scope.
        element->InsertEndChild(child);
    }
}

void BasicObject::save(TiXmlElement* element) { saveCommon(element, false); }

void BasicObject::saveState(TiXmlElement* element) { saveCommon(element, true); }

void BasicObject::loadState(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    for (TiXmlElement* child = element->FirstChildElement("behavior"); child != nullptr;
         child = child->NextSiblingElement()) {
        const char* name = xmlChildText(child, "id");
        // Entries are matched by name and not by position; one that has no behaviour here is
        // passed over.
        if (Behavior* behavior = findBehavior(name))
            behavior->loadState(child);
    }
}

void BasicObject::startBehaviors()
{
    for (Behavior* behavior : mBehaviors)
        behavior->start();
}

void BasicObject::stopBehaviors()
{
    for (Behavior* behavior : mBehaviors)
        behavior->stop();
}

void BasicObject::update(float seconds)
{
    // The flag holds back updates only; startBehaviors() and stopBehaviors() do not look at it.
    if (!mEnabled)
        return;
    for (Behavior* behavior : mBehaviors)
        behavior->update(seconds);
}

} // namespace qor
