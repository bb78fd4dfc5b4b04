/*
 * Sets the emitting flag of a ParticleEmitter; the constructor hands FlagAction a static table
 * with the setter and the names it needs.
 */
#include "ActionParticleEmitting.h"

#include "ParticleEmitter.h"

namespace qor {
namespace {

constexpr ActionParticleEmitting::Traits kTraits = {
    .name = ActionParticleEmitting::sTypeName,
    .element = "action-particle-emitting",
    .field = "emitting",
    .what = "emitter",
    .reportsTarget = true,
    .set = [](ParticleEmitter& emitter, bool value) { emitter.setEmitting(value); },
};

} // namespace

ActionParticleEmitting::ActionParticleEmitting() : FlagAction(kTraits) {}

} // namespace qor
