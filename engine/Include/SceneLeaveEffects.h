#pragma once

namespace qor::pa {

class PAScene;

// A scene that is left takes its endless effects with it (a left scene's
// loops would otherwise play on, heard and saved, where nobody is). Removed:
// every category whose graph has a cycle and that acts on one of the scene's
// objects or items, or that runs under a registered effect's name followed
// by one of its item ids (the run name game actions give an item's effect,
// which also covers a sound loop that holds no object). The sounds such a
// loop started, or was fading away, are stopped. Effects that end by
// themselves play out: a delayed state change or a transition that spans
// the link is not cut.
void stopEndlessEffectsOfScene(const PAScene& scene);

} // namespace qor::pa
