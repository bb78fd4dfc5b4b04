/*
 * Keeps the pieces a widget is built from in step with the widget's own placement, colour and
 * other shared properties. changed pushes one property to the pieces collectPieces lists, then
 * calls onSharedChanged so the widget can do work of its own, while sharePlacement brings a newly
 * made piece up to date. The values are read from the widget's fields, so a field must be set
 * before changed is called.
 */
#include "GUI/CompositeWidget.h"

#include <algorithm>
#include <iterator>

namespace qor::gui {
namespace {

// Hotspot, size, visibility and colour are left out, so a widget sets them on a new piece itself
// where it needs them.
constexpr CompositeWidget::Shared kPlacement[] = {
    CompositeWidget::Shared::Position,       CompositeWidget::Shared::Scale,
    CompositeWidget::Shared::Rotation,       CompositeWidget::Shared::FlipHorizontal,
    CompositeWidget::Shared::FlipVertical,   CompositeWidget::Shared::RenderProperties};

} // namespace

bool CompositeWidget::isPlacement(Shared property)
{
    return std::find(std::begin(kPlacement), std::end(kPlacement), property) != std::end(kPlacement);
}

void CompositeWidget::sharePlacement(GraphicObject* piece) const
{
    for (Shared property : kPlacement)
        share({property}, piece);
}

void CompositeWidget::share(std::initializer_list<Shared> properties, GraphicObject* piece) const
{
    // Null is accepted, so collectPieces may list pieces that were not made.
    if (piece == nullptr)
        return;
    for (Shared property : properties) {
        switch (property) {
        case Shared::Position:
            piece->setPosition(mPosition);
            break;
        case Shared::Hotspot:
            piece->setHotspot(mHotspot);
            break;
        case Shared::Size:
            piece->setSize(mSize);
            break;
        case Shared::Scale:
            piece->setScale(mScale);
            break;
        case Shared::Rotation:
            piece->setRotation(mRotation);
            break;
        case Shared::FlipHorizontal:
            piece->setFlipHorizontal(mFlipHorizontal);
            break;
        case Shared::FlipVertical:
            piece->setFlipVertical(mFlipVertical);
            break;
        case Shared::Visible:
            piece->setVisible(mVisible);
            break;
        case Shared::RenderProperties:
            piece->setRenderProperties(mProperties.sourceBlendFactor, mProperties.destinationBlendFactor,
                                       mProperties.textureEnvOperation, mProperties.filteringMode, mProperties.zWrite);
            break;
        case Shared::Color:
            piece->setColor(mColor);
            break;
        }
    }
}

void CompositeWidget::changed(Shared property)
{
    markChanged();
    // A change can come every frame (a tween, a drag): the pieces are listed
    // into a kept buffer, and a change made while sharing one gets its own.
    std::vector<GraphicObject*> nested;
    std::vector<GraphicObject*>& pieces = mSharing ? nested : mPieces;
    const bool outer = !mSharing;
    mSharing = true;
    pieces.clear();
    collectPieces(property, pieces);
    for (GraphicObject* piece : pieces)
        share({property}, piece);
    // Lowering the flag in a nested call would let the next one reuse mPieces while the outer loop
    // still walks it.
    if (outer)
        mSharing = false;
    onSharedChanged(property);
}

} // namespace qor::gui
