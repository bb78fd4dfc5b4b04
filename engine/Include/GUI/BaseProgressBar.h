#pragma once

#include "GraphicObject.h"

namespace qor::gui {

// The value a progress bar shows; the bars themselves (their sprites and
// drawing) come with the widgets. The value is stored as given.
class BaseProgressBar : public GraphicObject {
public:
    virtual float getValue() const { return mValue; }
    virtual void setValue(float value)
    {
        mValue = value;
        markChanged();
    }

protected:
    float mValue = 0.0f;
};

} // namespace qor::gui
