#pragma once

// Small TinyXML helpers shared by the sound manager's and the sound objects'
// saved state. Private to the sound sources.

#include "XmlFieldReader.h"
#include "XmlReader.h"

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>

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

// The saved fields, read by the field reader.
inline bool readFloat(const TiXmlElement* parent, const char* name, float* value)
{
    return XmlFieldReader(parent).read(name, value) == XmlFieldReader::Result::Read;
}

inline bool readUInt(const TiXmlElement* parent, const char* name, std::uint32_t* value)
{
    return XmlFieldReader(parent).read(name, value) == XmlFieldReader::Result::Read;
}

inline bool readFlag(const TiXmlElement* parent, const char* name, bool* value)
{
    return XmlFieldReader(parent).read(name, value) == XmlFieldReader::Result::Read;
}

// "x y z": the leading components that read are set, the rest kept; the
// number set.
inline std::size_t readVector3(const XmlFieldReader& fields, const char* name, float* v)
{
    std::size_t set = 0;
    fields.readNumbers(name, v, 3, &set);
    return set;
}

} // namespace qor::soundxml
