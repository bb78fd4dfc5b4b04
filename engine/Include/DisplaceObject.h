#pragma once

#include "GraphicObject.h"

#include <string>

class TiXmlElement;

namespace qor {

class Sprite;

// A graphic object whose sprite image scrolls inside the object's rectangle
// at a constant speed and wraps around (water, clouds, belts). The scroll
// wraps on one axis: horizontally when the speed has an x part, else
// vertically. Element "displace-object".
class DisplaceObject : public GraphicObject {
public:
    DisplaceObject() = default;
    ~DisplaceObject() override;

    // The game's registration of "displace-object" with the scene-object factory.
    static void registerSceneObjectType();

    TypeId getTypeId() const override { return GraphicObject::sTypeId; }
    void load(TiXmlElement* element) override;
    void save(TiXmlElement* element) override;
    const char* getElementName() const override { return "displace-object"; }
    void update(float seconds) override;
    using GraphicObject::render;
    void render(float x, float y) override;

    Vector2 getCurrentPosition() const { return mCurrentPosition; }
    const char* getSpriteId() const { return mSpriteId.c_str(); }
    Sprite* getSprite() const { return mSprite; }

private:
    void drawPiece(float u, float v, float width, float height, float x, float y);

    std::string mSpriteId;
    Vector2 mDisplaceSpeed;
    Vector2 mCurrentPosition;
    Sprite* mSprite = nullptr; // owned
};

} // namespace qor
