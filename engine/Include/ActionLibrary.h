#pragma once

namespace qor {

// Joins the action library (movement, rotation, scale and size, alpha and
// colour, masks, frames and texts, switches, scene membership and sound) to
// the action factory, so every class creates by name and restores from saved
// graphs. Call once at start-up; more calls change nothing.
void registerActionLibrary();

} // namespace qor
