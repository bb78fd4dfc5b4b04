/*
 * Writes and reads action state as child elements, one per named field. Writers append to the
 * parent, and the typed readers share one template that reports an absent field and an unreadable
 * one alike as false. Text has its own readers, since there an empty element still carries a
 * value.
 */
#include "ActionStateXml.h"

#include "XmlFieldReader.h"

#include <tinyxml.h>

namespace qor {

// The parent owns the new child, so callers may fill the returned element but must not delete it.
TiXmlElement* appendStateElement(TiXmlElement* parent, const char* name)
{
    auto* child = new TiXmlElement(name);
    parent->LinkEndChild(child);
    return child;
}

TiXmlElement* appendStateText(TiXmlElement* parent, const char* name, const char* text)
{
    TiXmlElement* child = appendStateElement(parent, name);
    if (text != nullptr && *text != '\0')
        child->LinkEndChild(new TiXmlText(text));
    return child;
}

const TiXmlElement* findStateChild(const TiXmlElement* parent, const char* name)
{
    return parent != nullptr ? parent->FirstChildElement(name) : nullptr;
}

// The result points into the document and lasts only as long as its node. Null means a missing
// element, or one whose first child is not text.
const char* readStateText(const TiXmlElement* parent, const char* name)
{
    const TiXmlElement* child = findStateChild(parent, name);
    if (child == nullptr)
        return nullptr;
    const TiXmlNode* first = child->FirstChild();
    if (first == nullptr || first->ToText() == nullptr)
        return nullptr;
    return first->Value();
}

// A field that is there but cannot be read is logged by the field reader and
// reported here as not read, like an absent one.
template <class T>
bool readStateField(const TiXmlElement* parent, const char* name, T* value)
{
    return XmlFieldReader(parent).read(name, value) == XmlFieldReader::Result::Read;
}

bool readStateFloat(const TiXmlElement* parent, const char* name, float* value)
{
    return readStateField(parent, name, value);
}

bool readStateFloatPair(const TiXmlElement* parent, const char* name, float* x, float* y)
{
    // Reading into a local pair changes both outputs or neither.
    Vector2 pair(*x, *y);
    if (!readStateField(parent, name, &pair))
        return false;
    *x = pair.x;
    *y = pair.y;
    return true;
}

bool readStateInt(const TiXmlElement* parent, const char* name, std::int32_t* value)
{
    return readStateField(parent, name, value);
}

bool readStateUInt(const TiXmlElement* parent, const char* name, std::uint32_t* value)
{
    return readStateField(parent, name, value);
}

bool readStateBool(const TiXmlElement* parent, const char* name, bool* value)
{
    return readStateField(parent, name, value);
}

// False means the element is absent. An empty element gives true and an empty string, where
// readStateText() returns null for both cases.
bool readStateString(const TiXmlElement* parent, const char* name, std::string* value)
{
    const TiXmlElement* child = findStateChild(parent, name);
    if (child == nullptr)
        return false;
    // An element with no text holds the empty text (the writer writes none).
    const char* text = readStateText(parent, name);
    value->assign(text != nullptr ? text : "");
    return true;
}

} // namespace qor
