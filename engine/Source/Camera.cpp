/*
 * Holds the view as a position, hotspot, scale and rotation and passes them to the platform as the
 * global transform. The change hooks let GraphicObject react first and then tell Scene that the
 * view has changed. applyTransform asks the platform for its logical size and gets the origin for
 * it from viewOrigin.
 */
#include "Camera.h"

#include "Scene.h"
#include "ScopedPlatform.h"
#include "XmlElements.h"

namespace qor {

Camera::Camera()
{
    mHotspot = Vector2(0.0f, 0.0f);
}

void Camera::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::save(element);
    xmlSetName(element, "camera");
}

void Camera::onPositionChanged()
{
    GraphicObject::onPositionChanged();
    Scene::noteViewChange();
}

void Camera::onHotspotChanged()
{
    GraphicObject::onHotspotChanged();
    Scene::noteViewChange();
}

void Camera::onScaleChanged()
{
    GraphicObject::onScaleChanged();
    Scene::noteViewChange();
}

void Camera::onRotationChanged()
{
    GraphicObject::onRotationChanged();
    Scene::noteViewChange();
}

Vector2 Camera::viewOrigin(float width, float height) const
{
    // A scale of zero counts as 1, which keeps the divisions below finite.
    const float sx = mScale.x != 0.0f ? mScale.x : 1.0f;
    const float sy = mScale.y != 0.0f ? mScale.y : 1.0f;
    // With width 800, hotspot 0.5 and scale 2 the shift is 200, so position 300 gives 100.
    return Vector2(mPosition.x - width * mHotspot.x / sx, mPosition.y - height * mHotspot.y / sy);
}

void Camera::applyTransform(float x0, float y0)
{
    ScopedPlatform platform;
    if (!platform)
        return;
    float width = 0.0f;
    float height = 0.0f;
    platform.logicalSize(&width, &height);
    const Vector2 origin = viewOrigin(width, height);
    platform->setGlobalTransform(origin.x, origin.y, x0 - origin.x, y0 - origin.y, mRotation, mScale.x, mScale.y);
}

} // namespace qor
