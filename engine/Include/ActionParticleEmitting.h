#pragma once

#include "FlagAction.h"

namespace qor {

class ParticleEmitter;

// Switches a particle emitter's emission in its update (uses no time).
class ActionParticleEmitting : public FlagAction<ObjectTarget<ParticleEmitter>> {
    QOR_ACTION(ActionParticleEmitting)
public:
    ActionParticleEmitting();
};

} // namespace qor
