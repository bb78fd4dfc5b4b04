#pragma once

#include "ActionObjectPair.h"

namespace qor {

class Text;

// Scales a text object's text scale (not its graphic scale) to a value; an axis
// whose change is 0 is not written.
class ActionTextScaleTo : public ActionObjectPair {
    QOR_ACTION(ActionTextScaleTo)
public:
    ActionTextScaleTo()
        : ActionObjectPair({"ActionTextScaleTo", "action-text-scale-to", "initial-scale", "target-scale", "scale"})
    {
    }

    virtual void setup(Text* text, float x, float y, float duration, std::uint32_t interpolation,
                       const Vector2* points, std::uint32_t count);

protected:
    Vector2 read(const GraphicObject& object) const override;
    void apply(GraphicObject& object) override;
    GraphicObject* findTarget(const TiXmlElement* element) const override;
};

} // namespace qor
