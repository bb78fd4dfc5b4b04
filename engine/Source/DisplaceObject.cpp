#include "DisplaceObject.h"

#include "Assert.h"
#include "LogManager.h"
#include "SceneObjectFactory.h"
#include "Sprite.h"
#include "SpriteDefinitionManager.h"
#include "SpriteQuad.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <cmath>

namespace qor {
namespace {

BasicObject* createDisplaceObject()
{
    return new DisplaceObject();
}

// Back into 0 .. size; a step longer than the size (a long frame, a fast
// speed) wraps too instead of leaving the offset outside.
float wrap(float offset, float size)
{
    if (offset == 0.0f)
        return 0.0f;
    if (!(size > 0.0f) || !std::isfinite(offset))
        return 0.0f;
    float wrapped = std::fmod(size + offset, size);
    if (wrapped < 0.0f)
        wrapped += size;
    return wrapped >= size ? 0.0f : wrapped;
}

} // namespace

DisplaceObject::~DisplaceObject()
{
    delete mSprite;
}

void DisplaceObject::registerSceneObjectType()
{
    if (SceneObjectFactory* factory = SceneObjectFactory::instance())
        factory->registerCreator("displace-object", &createDisplaceObject);
}

void DisplaceObject::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::load(element);
    // Without a sprite or a speed there is nothing to scroll: logged, skipped.
    const XmlFieldReader fields(element);
    const XmlFieldReader::Need required = XmlFieldReader::Need::Required;
    if (fields.read("sprite-id", &mSpriteId, required) != XmlFieldReader::Result::Read)
        return;
    mDisplaceSpeed = Vector2(); // when unreadable
    if (!XmlFieldReader::isGiven(fields.read("displace-speed", &mDisplaceSpeed, required)))
        return;
    fields.read("current-position", &mCurrentPosition, Vector2());

    // The object draws from its top-left corner: fold the hotspot in.
    setPosition(mPosition.x - mHotspot.x * mSize.x, mPosition.y - mHotspot.y * mSize.y);
    setHotspot(0.0f, 0.0f);

    delete mSprite;
    mSprite = nullptr;
    if (SpriteDefinitionManager* definitions = SpriteDefinitionManager::instance())
        mSprite = definitions->createSprite(mSpriteId.c_str());
    // The id is data: a sprite nobody defined is bad data, not a caller's slip.
    if (mSprite == nullptr) {
        QOR_LOG_ERROR("Scene object \"displace-object\" draws nothing, unknown sprite definition: " << mSpriteId);
        return;
    }
    mSprite->setVisible(true);
    mSprite->setHotspot(0.0f, 0.0f);
    mSprite->setPosition(0.0f, 0.0f);
    mSprite->setFilteringMode(1);
    update(0.0f);
}

void DisplaceObject::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    GraphicObject::save(element);
    xmlSetName(element, "displace-object");
    xmlAddChildText(element, "sprite-id", mSpriteId.c_str());
    xmlAddChildText(element, "displace-speed", formatVector2(mDisplaceSpeed.x, mDisplaceSpeed.y));
    xmlAddChildText(element, "current-position", formatVector2(mCurrentPosition.x, mCurrentPosition.y));
}

void DisplaceObject::update(float seconds)
{
    if (!mEnabled)
        return;
    GraphicObject::update(seconds);
    mCurrentPosition = mCurrentPosition + mDisplaceSpeed * seconds;
    mCurrentPosition.x = wrap(mCurrentPosition.x, mSize.x);
    mCurrentPosition.y = wrap(mCurrentPosition.y, mSize.y);
}

void DisplaceObject::drawPiece(float u, float v, float width, float height, float x, float y)
{
    // The piece is drawn at its own size: the quad takes the rectangle's
    // size in the object's units.
    mSprite->setTextureRect(u, v, width, height);
    mSprite->getQuad()->setSize(width, height);
    mSprite->render(x, y);
}

void DisplaceObject::render(float x, float y)
{
    if (!mVisible || mSprite == nullptr)
        return;
    mSprite->setColor(mColor);
    const float w = mSize.x;
    const float h = mSize.y;
    const float ox = mCurrentPosition.x;
    const float oy = mCurrentPosition.y;
    const float px = mPosition.x + x;
    const float py = mPosition.y + y;
    if (mDisplaceSpeed.x != 0.0f)
        drawPiece(w - ox, 0.0f, ox, h, px, py);
    else if (mDisplaceSpeed.y != 0.0f)
        drawPiece(0.0f, h - oy, w, oy, px, py);
    drawPiece(0.0f, 0.0f, w - ox, h - oy, px + ox, py + oy);
}

} // namespace qor
