#pragma once

#include "GraphicObject.h"
#include "Vector2.h"

namespace qor {

// A view into a scene: its position is the scene point shown at its hotspot,
// the hotspot is a fraction of the logical screen size, the scale is the zoom
// and the rotation turns the view. Drawing it sets the platform's global
// transform. A new camera has hotspot (0, 0).
class Camera : public GraphicObject {
    QOR_TYPE_ID(Camera)
public:
    Camera();

    TypeId getTypeId() const override { return sTypeId; }
    // The graphic object's sections, named "camera".
    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return "camera"; }
    using GraphicObject::render;
    // The view, with (x, y) as the transform's origin pair.
    void render(float x, float y) override { applyTransform(x, y); }

    virtual void setZoom(float scale) { setScale(scale, scale); }
    virtual Vector2 getZoom() const { return mScale; }
    // Sets the platform's global transform: translate by the view origin
    // negated, scale by the zoom, rotate by minus the rotation.
    virtual void applyTransform(float x0, float y0);
    // The view origin (ox, oy): the scene point drawn at the screen's
    // top-left, for a logical screen of width by height. A zero scale
    // counts as 1 so bad data never produces infinities.
    Vector2 viewOrigin(float width, float height) const;

    // Each move, zoom or turn counts as a change of the view
    // (Scene::viewChanges).
    void onPositionChanged() override;
    void onHotspotChanged() override;
    void onScaleChanged() override;
    void onRotationChanged() override;
};

} // namespace qor
