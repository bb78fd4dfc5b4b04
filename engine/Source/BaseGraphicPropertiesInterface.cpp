#include "BaseGraphicPropertiesInterface.h"

#include "LogManager.h"
#include "StringHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

namespace qor {

namespace {

thread_local int tSavedRecordReads = 0;

} // namespace

SavedRecordRead::SavedRecordRead() { ++tSavedRecordReads; }

SavedRecordRead::~SavedRecordRead() { --tSavedRecordReads; }

bool SavedRecordRead::active() { return tSavedRecordReads > 0; }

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
    const XmlFieldReader fields(element);
    // Far past any screen is a fault in the data: logged, the field kept.
    const float most = kLargestDataNumber;
    const bool record = SavedRecordRead::active();
    fields.read("position", &mPosition, -most, most);
    // A record leaves them out at their defaults (save() does): read over an
    // object turned or scaled since (a journal after an older one), it
    // stands the object upright at its size again. A definition that leaves
    // them out leaves them as they are. An unreadable value keeps the
    // current one.
    if (!XmlFieldReader::isGiven(fields.read("rotation", &mRotation, -most, most)) && record)
        mRotation = 0.0f;
    fields.read("size", &mSize, -most, most);
    if (!XmlFieldReader::isGiven(fields.read("scale", &mScale, -most, most)) && record)
        mScale = Vector2(1.0f, 1.0f);
    if (!XmlFieldReader::isGiven(fields.read("hotspot", &mHotspot, -most, most)) && record)
        mHotspot = Vector2(0.5f, 0.5f);
    // A definition's flip inverts the object's; a record's is the flip the
    // object had, so reading it again, or over the object the data made,
    // leaves it as saved. An unreadable value changes nothing.
    const auto readFlip = [&](const char* name, bool flipped, void (BaseGraphicPropertiesInterface::*invert)()) {
        bool flag = false;
        const XmlFieldReader::Result read = fields.read(name, &flag);
        if (record ? read != XmlFieldReader::Result::Unreadable && flag != flipped
                   : read == XmlFieldReader::Result::Read && flag)
            (this->*invert)();
    };
    readFlip("flip-h", mFlipHorizontal, &BaseGraphicPropertiesInterface::flipHorizontal);
    readFlip("flip-v", mFlipVertical, &BaseGraphicPropertiesInterface::flipVertical);
    // Not given is visible; an unreadable value keeps the current one.
    bool visible = mVisible;
    if (!XmlFieldReader::isGiven(fields.read("visible", &visible)))
        visible = true;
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
