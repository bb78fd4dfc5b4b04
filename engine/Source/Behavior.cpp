/*
 * Gives the behaviour hooks empty bodies, so a derived behaviour supplies only those it needs.
 */
#include "Behavior.h"

namespace qor {

void Behavior::load(TiXmlElement*) {}
void Behavior::save(TiXmlElement*) {}
void Behavior::saveState(TiXmlElement*) {}
void Behavior::loadState(TiXmlElement*) {}
void Behavior::update(float) {}
void Behavior::onUnused() {}
void Behavior::start() {}
void Behavior::stop() {}

} // namespace qor
