#include "BaseGraphicPropertiesInterface.h"

#include "LogManager.h"
#include "StringHelpers.h"
#include "XmlElements.h"

#include <tinyxml.h>

#include <cstdio>

namespace qor {
namespace {

// "%f%f": a pair that reads only its first number changes only that part.
void readPair(const TiXmlElement* element, const char* name, Vector2& value)
{
    const char* text = xmlChildText(element, name);
    if (text == nullptr)
        return;
    float x = 0.0f;
    float y = 0.0f;
    const int count = std::sscanf(text, "%f%f", &x, &y);
    if (count >= 1)
        value.x = x;
    if (count >= 2)
        value.y = y;
    if (count < 2)
        QOR_LOG_WARN("Incomplete pair, element: " << name << ", text: " << text);
}

} // namespace

void BaseGraphicPropertiesInterface::setPosition(float x, float y)
{
    mPosition = Vector2(x, y);
    onPositionChanged();
}

void BaseGraphicPropertiesInterface::setHotspot(float x, float y)
{
    mHotspot = Vector2(x, y);
    onHotspotChanged();
}

void BaseGraphicPropertiesInterface::setRotation(float radians)
{
    mRotation = radians;
    onRotationChanged();
}

void BaseGraphicPropertiesInterface::setSize(float width, float height)
{
    mSize = Vector2(width, height);
    onSizeChanged();
}

void BaseGraphicPropertiesInterface::setScale(float x, float y)
{
    mScale = Vector2(x, y);
    onScaleChanged();
}

void BaseGraphicPropertiesInterface::setFlipHorizontal(bool flipped)
{
    mFlipHorizontal = flipped;
    onFlipHorizontalChanged();
}

void BaseGraphicPropertiesInterface::setFlipVertical(bool flipped)
{
    mFlipVertical = flipped;
    onFlipVerticalChanged();
}

void BaseGraphicPropertiesInterface::flip(bool horizontal, bool vertical)
{
    if (horizontal)
        flipHorizontal();
    if (vertical)
        flipVertical();
}

void BaseGraphicPropertiesInterface::setVisible(bool visible)
{
    mVisible = visible;
    onVisibleChanged();
}

void BaseGraphicPropertiesInterface::load(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    readPair(element, "position", mPosition);
    if (const char* text = xmlChildText(element, "rotation")) {
        float rotation = 0.0f;
        if (std::sscanf(text, "%f", &rotation) == 1)
            mRotation = rotation;
        else
            QOR_LOG_WARN("Unreadable \"rotation\" ignored, text: " << text);
    }
    readPair(element, "size", mSize);
    readPair(element, "scale", mScale);
    readPair(element, "hotspot", mHotspot);
    bool flag = false;
    if (parseBool(xmlChildText(element, "flip-h"), &flag) && flag)
        flipHorizontal();
    flag = false;
    if (parseBool(xmlChildText(element, "flip-v"), &flag) && flag)
        flipVertical();
    bool visible = true;
    if (const char* text = xmlChildText(element, "visible"); text != nullptr && !parseBool(text, &visible))
        visible = mVisible;
    mVisible = visible;
}

void BaseGraphicPropertiesInterface::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    xmlSetName(element, "base-graphic-properties");
    xmlAddChildText(element, "position", formatVector2(mPosition.x, mPosition.y));
    if (mRotation != 0.0f)
        xmlAddChildText(element, "rotation", formatFloat(mRotation));
    xmlAddChildText(element, "size", formatVector2(mSize.x, mSize.y));
    if (mScale.x != 1.0f || mScale.y != 1.0f)
        xmlAddChildText(element, "scale", formatVector2(mScale.x, mScale.y));
    if (mHotspot.x != 0.5f || mHotspot.y != 0.5f)
        xmlAddChildText(element, "hotspot", formatVector2(mHotspot.x, mHotspot.y));
    if (mFlipHorizontal)
        xmlAddChildText(element, "flip-h", formatInt(1));
    if (mFlipVertical)
        xmlAddChildText(element, "flip-v", formatInt(1));
    if (!mVisible)
        xmlAddChildText(element, "visible", formatInt(0));
}

} // namespace qor
