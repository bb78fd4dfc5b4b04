#pragma once

#include "ActionAlphaTo.h"

namespace qor {

// Fades an object's alpha by an amount in -1..1 (negative fades out).
class ActionAlpha : public ActionAlphaTo {
    QOR_ACTION(ActionAlpha)
public:
    ActionAlpha() = default;

    void start() override;
    void saveState(TiXmlElement* element) const override;
};

} // namespace qor
