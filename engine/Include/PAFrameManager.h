#pragma once

namespace qor::pa {

// The game's frames; a seam until frames join.
class PAFrameManager {};

} // namespace qor::pa
