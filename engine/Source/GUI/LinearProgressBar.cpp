/*
 * Draws a progress bar whose picture fills a share of mProgressRect along X, Y, both or neither.
 * updateProgress derives the sprite's size, hotspot, frame and texture rectangle from the value
 * and the flags, and the setters here run it again after a change. Until createProgressSprites has
 * supplied the sprite, updating and rendering do nothing.
 */
#include "GUI/LinearProgressBar.h"

#include "SceneObjectFactory.h"
#include "Sprite.h"
#include "StringHelpers.h"
#include "WidgetHelpers.h"
#include "XmlElements.h"
#include "XmlFieldReader.h"

#include <tinyxml.h>

#include <cstring>
#include <string>

namespace qor::gui {
namespace {

BasicObject* createLinearProgressBar(TiXmlElement* element)
{
    return BaseProgressBar::hasProgressSprites(element, "Linear progress bar") ? new LinearProgressBar() : nullptr;
}

} // namespace

void LinearProgressBar::registerSceneObjectType()
{
    if (SceneObjectFactory* factory = SceneObjectFactory::instance())
        factory->registerElementCreator("linear-progress-bar", &createLinearProgressBar);
}

// The match is exact and case-sensitive: "x" gives TYPE_NONE, and so does null.
std::int32_t LinearProgressBar::parseProgressType(const char* word)
{
    if (word == nullptr)
        return TYPE_NONE;
    if (std::strcmp(word, "X") == 0)
        return TYPE_X;
    if (std::strcmp(word, "Y") == 0)
        return TYPE_Y;
    if (std::strcmp(word, "XY") == 0)
        return TYPE_XY;
    return TYPE_NONE;
}

const char* LinearProgressBar::progressTypeName(std::int32_t type)
{
    switch (type) {
    case TYPE_X:
        return "X";
    case TYPE_Y:
        return "Y";
    case TYPE_XY:
        return "XY";
    default:
        return "NONE"; // any other word reads back as none
    }
}

LinearProgressBar::~LinearProgressBar()
{
    // Once the base destructor runs, this override can no longer be reached, so the sprite has to
    // go here.
    LinearProgressBar::deleteSprites();
}

void LinearProgressBar::deleteSprites()
{
    // A sprite that is not owned is only forgotten. Clearing the pointer lets a second call do
    // nothing.
    if (mOwnsSprites)
        delete mProgress;
    mProgress = nullptr;
}

void LinearProgressBar::collectSprites(std::vector<Sprite*>& sprites) const
{
    BaseProgressBar::collectSprites(sprites);
    if (mProgress != nullptr)
        sprites.push_back(mProgress);
}

Sprite* LinearProgressBar::createProgressSprites(const char* progressName)
{
    mProgress = widget::createSprite(progressName, "Linear progress bar");
    sharePlacement(mProgress);
    return mProgress;
}

void LinearProgressBar::setScaleTexture(bool scale)
{
    mScaleTexture = scale;
    updateProgress();
}

void LinearProgressBar::setProgressType(std::int32_t type)
{
    mProgressType = type;
    updateProgress();
}

void LinearProgressBar::updateProgress()
{
    if (mProgress == nullptr)
        return;
    // Inverting turns 0.25 into 0.75, and v then drives size, frame and texture alike.
    const float v = mInvert ? 1.0f - mValue : mValue;
    const bool followX = mProgressType == TYPE_X || mProgressType == TYPE_XY;
    const bool followY = mProgressType == TYPE_Y || mProgressType == TYPE_XY;
    const Rectangle& r = mProgressRect;
    // A direction that is not followed keeps its full length, so TYPE_NONE fills the whole
    // rectangle at any value.
    const float w = followX ? r.w * v : r.w;
    const float h = followY ? r.h * v : r.h;
    // With x 10, width 200 and v 0.25 the sprite is 50 wide. It starts at 10, or with flip at 10 +
    // 200 - 50 = 160.
    mProgress->setSize(w, h);
    // Without flip the sprite starts at the rectangle's left and top edges,
    // with flip it ends at the right and bottom ones.
    if (mFlip)
        mProgress->setHotspot(hotspotFor(r.x + r.w - w, r.y + r.h - h, w, h));
    else
        mProgress->setHotspot(hotspotFor(r.x, r.y, w, h));
    mProgress->setFrame(frameForValue(v)); // shows the whole cell
    // When scaling, the whole cell is squeezed into the smaller sprite. Otherwise it is cropped
    // below, which must come after setFrame because that shows the whole cell again.
    if (mScaleTexture)
        return;
    const Vector2 cell = mProgress->getCellSize();
    const Vector2 offset = mProgress->getTextureRectOffset();
    // Crops by the same share as the size, so the picture is uncovered rather than squeezed: a
    // cell 64 wide at 0.25 shows 16, starting 48 into the cell with flip.
    const float tw = followX ? cell.x * v : cell.x;
    const float th = followY ? cell.y * v : cell.y;
    if (mFlip)
        mProgress->setTextureRect(offset.x + cell.x - tw, offset.y + cell.y - th, tw, th);
    else
        mProgress->setTextureRect(offset.x, offset.y, tw, th);
}

void LinearProgressBar::renderProgress(float x, float y)
{
    if (mProgress != nullptr)
        drawPart(mProgress, x, y);
}

void LinearProgressBar::loadProgress(TiXmlElement* element)
{
    const XmlFieldReader fields(element);
    bool flag = false;
    if (fields.read("scale-texture", &flag) == XmlFieldReader::Result::Read)
        setScaleTexture(flag);
    // Any other word is "NONE", the way a bar of no type saves itself.
    std::string type;
    if (fields.read("progress-type", &type) == XmlFieldReader::Result::Read)
        setProgressType(parseProgressType(type.c_str()));
}

void LinearProgressBar::save(TiXmlElement* element)
{
    if (element == nullptr)
        return;
    BaseProgressBar::save(element);
    // Must equal the name used in registerSceneObjectType, so that the saved element finds its
    // creator again.
    xmlSetName(element, "linear-progress-bar");
    saveSprites(element, mProgress);
    xmlAddChildText(element, "scale-texture", formatInt(mScaleTexture ? 1 : 0));
    xmlAddChildText(element, "progress-type", progressTypeName(mProgressType));
}

} // namespace qor::gui
