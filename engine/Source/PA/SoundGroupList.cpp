/*
 * Turns a list of sound group numbers into the space-separated text of a "groups" child element
 * and back, and formats the same list with commas for display.
 */
#include "SoundGroupList.h"

#include "LogManager.h"
#include "StringHelpers.h"
#include "XmlElements.h"

#include <tinyxml.h>


namespace qor::pa {

// Appends to the vector without clearing it, so numbers already there stay. With no "groups" text
// nothing changes.
void readSoundGroups(TiXmlElement* element, std::vector<std::uint32_t>& groups)
{
    const char* text = xmlChildText(element, "groups");
    if (text == nullptr)
        return;
    for (const std::string& piece : splitString(text, ' ')) {
        if (piece.empty())
            continue;
        std::uint32_t group = 0;
        // One bad piece costs only itself: "3 x 7" adds 3 and 7 and warns about x.
        if (!parseUInt(piece.c_str(), &group)) {
            QOR_LOG_WARN("Sound group is not a number, skipped: " << piece);
            continue;
        }
        groups.push_back(group);
    }
}

void writeSoundGroups(TiXmlElement* element, const std::vector<std::uint32_t>& groups)
{
    // Appended piece by piece: GCC's -Wrestrict misreads "" + a temporary in
    // optimised builds.
    std::string text;
    for (std::uint32_t group : groups) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(group);
    }
    // An empty list still writes the child, with empty text.
    xmlAddChildText(element, "groups", text.c_str());
}

std::string listSoundGroups(const std::vector<std::uint32_t>& groups)
{
    std::string text;
    for (std::uint32_t group : groups) {
        if (!text.empty())
            text += ", ";
        text += std::to_string(group);
    }
    return text;
}

} // namespace qor::pa
