#pragma once

#include "GraphicObject.h"

#include <initializer_list>
#include <vector>

namespace qor::gui {

// A widget drawn with pieces of its own (sprites, buttons, bars) that take
// some of its properties. Every change hook runs one path: mark the widget
// changed, hand the new value to the pieces the widget lists for that
// property, then let the widget lay itself out again. A widget says once
// which pieces follow what; none repeats a setter on its pieces.
class CompositeWidget : public GraphicObject {
public:
    enum class Shared {
        Position,
        Hotspot,
        Size,
        Scale,
        Rotation,
        FlipHorizontal,
        FlipVertical,
        Visible,
        RenderProperties,
        Color,
    };

    void onPositionChanged() override { changed(Shared::Position); }
    void onHotspotChanged() override { changed(Shared::Hotspot); }
    void onSizeChanged() override { changed(Shared::Size); }
    void onScaleChanged() override { changed(Shared::Scale); }
    void onRotationChanged() override { changed(Shared::Rotation); }
    void onFlipHorizontalChanged() override { changed(Shared::FlipHorizontal); }
    void onFlipVerticalChanged() override { changed(Shared::FlipVertical); }
    void onVisibleChanged() override { changed(Shared::Visible); }
    void onRenderPropertiesChanged() override { changed(Shared::RenderProperties); }
    void onColorChanged() override { changed(Shared::Color); }

protected:
    // The pieces that take the property's value as it is (none by default;
    // nulls are skipped).
    virtual void collectPieces(Shared /*property*/, std::vector<GraphicObject*>& /*pieces*/) const {}
    // What else a change moves, once the pieces have the value.
    virtual void onSharedChanged(Shared /*property*/) {}
    // Gives one piece (null: none) the widget's values of those properties.
    void share(std::initializer_list<Shared> properties, GraphicObject* piece) const;
    // The placement a sprite drawn over the whole widget takes as it is:
    // position, scale, rotation, flips and render properties.
    static bool isPlacement(Shared property);
    void sharePlacement(GraphicObject* piece) const;

private:
    void changed(Shared property);

    std::vector<GraphicObject*> mPieces; // the pieces of the change being shared
    bool mSharing = false;
};

} // namespace qor::gui
