#pragma once

#include <cstdint>
#include <string>

class TiXmlElement;

namespace qor {

// The small vocabulary with which actions, graphs and managers write and read
// their saved state: one child element per field, its value as text.

// A new child element of that name, linked at the end of the parent.
TiXmlElement* appendStateElement(TiXmlElement* parent, const char* name);
// A child element holding one text node (none for an empty text).
TiXmlElement* appendStateText(TiXmlElement* parent, const char* name, const char* text);

// The first child element of that name, or null (also for a null parent).
const TiXmlElement* findStateChild(const TiXmlElement* parent, const char* name);
// The text of that child when its first node is text, else null.
const char* readStateText(const TiXmlElement* parent, const char* name);

// Each reads the named child through XmlFieldReader and returns true when it
// is there and holds a value of the form; otherwise the output is left as it
// was. A value that is there but cannot be read is logged once (element,
// value, file); an absent one is not.
bool readStateFloat(const TiXmlElement* parent, const char* name, float* value);
bool readStateFloatPair(const TiXmlElement* parent, const char* name, float* x, float* y); // a Vector2
bool readStateInt(const TiXmlElement* parent, const char* name, std::int32_t* value);
bool readStateUInt(const TiXmlElement* parent, const char* name, std::uint32_t* value);
bool readStateBool(const TiXmlElement* parent, const char* name, bool* value);
bool readStateString(const TiXmlElement* parent, const char* name, std::string* value);

} // namespace qor
