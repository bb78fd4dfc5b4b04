#pragma once

#include "ActionNode.h"
#include "ActionTargetWatch.h"

#include <cstdint>

namespace qor {

class GraphicObject;

// Switches an object's enabled flag in its update (uses no time).
class ActionEnable : public ActionNode, public ActionTargetWatch {
    QOR_ACTION(ActionEnable)
public:
    ActionEnable() = default;

    void reset() override;
    float update(float dt, bool force) override;
    const char* getTargetId() const override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(GraphicObject* object, bool enabled);
    bool refersTo(const void* target) const override;

private:
    GraphicObject* mObject = nullptr;
    bool mValue = false;
};

} // namespace qor
