#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TiXmlElement;

namespace qor::pa {

// The "groups" element of the sound actions: numbers split at single
// blanks (empty pieces and pieces that are not numbers skipped, the latter
// logged), written joined by single blanks.
void readSoundGroups(TiXmlElement* element, std::vector<std::uint32_t>& groups);
void writeSoundGroups(TiXmlElement* element, const std::vector<std::uint32_t>& groups);
// For the parameter log lines: "3, 7".
std::string listSoundGroups(const std::vector<std::uint32_t>& groups);

} // namespace qor::pa
