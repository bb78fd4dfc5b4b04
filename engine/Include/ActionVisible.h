#pragma once

#include "ActionNode.h"
#include "ActionTargetWatch.h"

#include <cstdint>

namespace qor {

class GraphicObject;

// Shows or hides an object in its update (uses no time).
class ActionVisible : public ActionNode, public ActionTargetWatch {
    QOR_ACTION(ActionVisible)
public:
    ActionVisible() = default;

    void reset() override;
    float update(float dt, bool force) override;
    const char* getTargetId() const override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(GraphicObject* object, bool visible);
    bool refersTo(const void* target) const override;

private:
    GraphicObject* mObject = nullptr;
    bool mValue = false;
};

} // namespace qor
