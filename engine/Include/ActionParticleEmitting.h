#pragma once

#include "ActionNode.h"
#include "ActionTargetWatch.h"

#include <cstdint>

namespace qor {

class ParticleEmitter;

// Switches a particle emitter's emission in its update (uses no time).
class ActionParticleEmitting : public ActionNode, public ActionTargetWatch {
    QOR_ACTION(ActionParticleEmitting)
public:
    ActionParticleEmitting() = default;

    void reset() override;
    float update(float dt, bool force) override;
    const char* getTargetId() const override;
    bool loadState(const TiXmlElement* element) override;
    void saveState(TiXmlElement* element) const override;
    virtual void setup(ParticleEmitter* emitter, bool emitting);
    bool refersTo(const void* target) const override;

private:
    ParticleEmitter* mObject = nullptr;
    bool mValue = false;
};

} // namespace qor
