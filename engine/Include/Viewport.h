#pragma once

#include "GraphicObject.h"
#include "Vector2.h"

namespace qor {

class Camera;

// A screen rectangle that shows one camera of its scene. Drawing it clips to
// the rectangle and applies the camera's view; input goes the other way,
// from a screen point to a scene point. A new viewport covers the logical
// screen from (0, 0) with hotspot (0, 0).
class Viewport : public GraphicObject {
    QOR_TYPE_ID(Viewport)
public:
    Viewport();

    TypeId getTypeId() const override { return sTypeId; }
    // The graphic object's sections, then "camera-id", looked up among the
    // cameras of the viewport's scene (which must be set before).
    void load(TiXmlElement* element) override;
    // The graphic object's sections named "viewport", then "camera-id" when
    // a camera is shown.
    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return "viewport"; }
    using GraphicObject::render;
    // The viewport's drawing is apply().
    void render(float, float) override { apply(); }

    // Not owned; null for none.
    virtual void setCamera(Camera* camera)
    {
        mCamera = camera;
        markChanged();
    }
    virtual Camera* getCamera() const { return mCamera; }
    // Clips to the viewport (truncated to integers) and, when the camera is
    // enabled and visible, applies its view; otherwise the global transform
    // stays as it was.
    virtual void apply();
    // Screen point to scene point through the camera (unchanged without one).
    virtual void screenToCamera(Vector2* out, float x, float y) const;
    // The inverse (exact for equal x and y zoom).
    virtual void cameraToScreen(Vector2* out, float x, float y) const;

private:
    Camera* mCamera = nullptr;
};

} // namespace qor
