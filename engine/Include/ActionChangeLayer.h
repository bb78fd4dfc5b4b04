#pragma once

#include "ActionNode.h"
#include "ActionTargetWatch.h"

#include <cstdint>

namespace qor {

class GraphicObject;

// Moves an object to another layer of the container holding it (uses no time).
class ActionChangeLayer : public ActionNode, public ActionTargetWatch {
    QOR_ACTION(ActionChangeLayer)
public:
    ActionChangeLayer() = default;

    void reset() override;
    float update(float dt, bool force) override;
    const char* getTargetId() const override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(GraphicObject* object, std::uint32_t layer);
    bool refersTo(const void* target) const override;

private:
    GraphicObject* mObject = nullptr;
    std::uint32_t mValue = 0;
};

} // namespace qor
