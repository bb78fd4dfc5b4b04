/*
 * Creates scene objects by name from two tables: plain creators that take nothing, and element
 * creators that receive the XML element. The constructor registers the camera and viewport, and
 * other code can add more before asking for objects.
 */
#include "SceneObjectFactory.h"

#include "BasicObject.h"
#include "Camera.h"
#include "Viewport.h"

#include <tinyxml.h>

#include <string_view>

namespace {
ManagerInstance<SceneObjectFactory> gInstance;
}

SceneObjectFactory* SceneObjectFactory::instance()
{
    return gInstance.get();
}

SceneObjectFactory::SceneObjectFactory()
{
    registerCreator("camera", []() -> qor::BasicObject* { return new qor::Camera(); });
    registerCreator("viewport", []() -> qor::BasicObject* { return new qor::Viewport(); });
}

void SceneObjectFactory::destroyInstance()
{
    gInstance.destroy();
}

void SceneObjectFactory::registerCreator(const char* name, Creator creator)
{
    // emplace leaves an existing entry alone, so the first registration of a name wins and the
    // built-in ones cannot be replaced. Null arguments are ignored.
    if (name != nullptr && creator != nullptr)
        mCreators.emplace(name, creator);
}

bool SceneObjectFactory::isRegistered(const char* name) const
{
    return name != nullptr && (mCreators.find(std::string_view(name)) != mCreators.end() ||
                               mElementCreators.find(std::string_view(name)) != mElementCreators.end());
}

qor::BasicObject* SceneObjectFactory::create(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    auto it = mCreators.find(std::string_view(name));
    return it != mCreators.end() ? it->second() : nullptr;
}

void SceneObjectFactory::registerElementCreator(const char* name, ElementCreator creator)
{
    if (name != nullptr && creator != nullptr)
        mElementCreators.emplace(name, creator);
}

qor::BasicObject* SceneObjectFactory::createForElement(TiXmlElement* element) const
{
    if (element == nullptr)
        return nullptr;
    // An element creator takes precedence over a plain one of the same name; with neither
    // registered, the result is null.
    auto it = mElementCreators.find(std::string_view(element->Value()));
    return it != mElementCreators.end() ? it->second(element) : create(element->Value());
}
