#pragma once

#include <cstdint>

class TiXmlElement;

namespace qor::pa {

// The item properties that "setItemProperty" sets and "incItemProperty"
// changes by: one reading, saving and logging for both. What "unset" means
// is the action's: -1 and the largest float for the one, 0 for the other.
struct ItemPropertyFields {
    std::int32_t visible = 0;
    std::int32_t enabled = 0;
    std::int32_t locked = 0;
    std::int32_t particleEnabled = 0; // read, saved and logged only
    std::int32_t particleVisible = 0; // read, saved and logged only
    std::int32_t frame = 0;
    std::int32_t layer = 0;
    float rotation = 0.0f; // radians; the definition gives degrees
    float x = 0.0f;
    float y = 0.0f;
    std::int32_t pickable = 0;
    float alpha = 0.0f;
    std::int32_t state = 0;
    std::int32_t emit = 0;

    void reset(std::int32_t unset, float unsetFloat);
    // Children with text that begins with a number; others stay as they are
    // (a present value that is no number is logged).
    void load(TiXmlElement* element);
    // In the saved order; `locationId`, when given, between "alpha" and
    // "state"; a float equal to `unsetFloat` is written without text.
    void save(TiXmlElement* element, float unsetFloat, const std::int32_t* locationId) const;
    // The debug lines from "visible: " to "alpha: ".
    void logParameters() const;
};

} // namespace qor::pa
