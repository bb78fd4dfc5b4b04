#pragma once

// Small TinyXML helpers shared by the sound manager's and the sound objects'
// saved state. Private to the sound sources.

#include "XmlReader.h"

#include <tinyxml.h>

#include <cstdio>

namespace qor::soundxml {

// Appends <name>text</name> to the parent.
inline TiXmlElement* appendText(TiXmlElement* parent, const char* name, const char* text)
{
    auto* child = new TiXmlElement(name);
    child->LinkEndChild(new TiXmlText(text));
    parent->LinkEndChild(child);
    return child;
}

// The text of the first child element of that name, or null.
inline const char* childText(const TiXmlElement* parent, const char* name)
{
    const TiXmlElement* child = parent != nullptr ? parent->FirstChildElement(name) : nullptr;
    return child != nullptr ? xmlElementText(child) : nullptr;
}

inline bool readFloat(const TiXmlElement* parent, const char* name, float* value)
{
    const char* text = childText(parent, name);
    return text != nullptr && std::sscanf(text, "%f", value) == 1;
}

inline bool readUInt(const TiXmlElement* parent, const char* name, unsigned* value)
{
    const char* text = childText(parent, name);
    return text != nullptr && std::sscanf(text, "%u", value) == 1;
}

// "%f%f%f": the leading components that parse are set, the rest kept.
inline int readVector3(const char* text, float* v)
{
    if (text == nullptr)
        return 0;
    float parsed[3] = {v[0], v[1], v[2]};
    const int count = std::sscanf(text, "%f%f%f", &parsed[0], &parsed[1], &parsed[2]);
    for (int i = 0; i < count && i < 3; ++i)
        v[i] = parsed[i];
    return count < 0 ? 0 : count;
}

} // namespace qor::soundxml
