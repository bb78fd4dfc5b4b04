/*
 * Shows a scene's camera within a clip rectangle and converts points between the screen and the
 * camera's world. load() finds the camera by its id in the scene, and apply() sets the clip
 * rectangle before the camera draws. The two conversions undo each other and both use the logical
 * screen size to find the camera's origin.
 */
#include "Viewport.h"

#include "Camera.h"
#include "LogManager.h"
#include "Scene.h"
#include "ScopedPlatform.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <cmath>

namespace qor {
namespace {

void logicalSize(float* width, float* height)
{
    ScopedPlatform platform;
    platform.logicalSize(width, height);
}

} // namespace

// Covers the whole logical screen until load() or a caller sets another size.
Viewport::Viewport()
{
    float width = 0.0f;
    float height = 0.0f;
    logicalSize(&width, &height);
    mSize = Vector2(width, height);
    mHotspot = Vector2(0.0f, 0.0f);
}

void Viewport::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::load(element);
    if (std::string id; XmlFieldReader(element).read("camera-id", &id) == XmlFieldReader::Result::Read) {
        // The scene must be set before load() runs, or no camera is found. A failed lookup is
        // logged and leaves the viewport without one; apply() then only sets the clip rectangle.
        mCamera = mScene != nullptr ? mScene->getCamera(id.c_str()) : nullptr;
        if (mCamera == nullptr)
            QOR_LOG_ERROR("Viewport shows no camera: \"camera-id\" names none of its scene, viewport: "
                          << mId << ", camera: " << id);
    }
}

void Viewport::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::save(element);
    xmlSetName(element, "viewport");
    if (mCamera != nullptr)
        xmlAddChildText(element, "camera-id", mCamera->getId());
}

void Viewport::apply()
{
    ScopedPlatform platform;
    if (!platform)
        return;
    platform->setClipRect(static_cast<int>(mPosition.x), static_cast<int>(mPosition.y), static_cast<int>(mSize.x),
                          static_cast<int>(mSize.y));
    if (mCamera != nullptr && mCamera->isEnabled() && mCamera->isVisible())
        mCamera->render();
}

void Viewport::screenToCamera(Vector2* out, float x, float y) const
{
    if (out == nullptr)
        return;
    if (mCamera == nullptr) {
        *out = Vector2(x, y);
        return;
    }
    float width = 0.0f;
    float height = 0.0f;
    logicalSize(&width, &height);
    const Vector2 scale = mCamera->getScale();
    // A scale of 0 on an axis is skipped to avoid dividing by zero.
    const float px = scale.x != 0.0f ? x / scale.x : x;
    const float py = scale.y != 0.0f ? y / scale.y : y;
    const float r = mCamera->getRotation();
    const float c = std::cos(r);
    const float s = std::sin(r);
    // Scale is undone first, then the rotation is applied and the origin added. With scale 2, no
    // rotation and origin (100, 50), the point (40, 20) becomes (20, 10) and then (120, 60).
    const Vector2 origin = mCamera->viewOrigin(width, height);
    *out = Vector2(px * c - py * s + origin.x, px * s + py * c + origin.y);
}

void Viewport::cameraToScreen(Vector2* out, float x, float y) const
{
    if (out == nullptr)
        return;
    if (mCamera == nullptr) {
        *out = Vector2(x, y);
        return;
    }
    float width = 0.0f;
    float height = 0.0f;
    logicalSize(&width, &height);
    const Vector2 origin = mCamera->viewOrigin(width, height);
    // Takes the steps of screenToCamera() backwards: origin off, turned by the negative angle,
    // then scaled. In the same example (120, 60) becomes (20, 10) and then (40, 20).
    const float px = x - origin.x;
    const float py = y - origin.y;
    const float r = -mCamera->getRotation();
    const float c = std::cos(r);
    const float s = std::sin(r);
    const Vector2 scale = mCamera->getScale();
    *out = Vector2((px * c - py * s) * scale.x, (px * s + py * c) * scale.y);
}

} // namespace qor
