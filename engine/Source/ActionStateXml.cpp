#include "ActionStateXml.h"

#include "StringHelpers.h"

#include <tinyxml.h>

#include <cstdio>

namespace qor {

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

bool readStateFloat(const TiXmlElement* parent, const char* name, float* value)
{
    const char* text = readStateText(parent, name);
    float read = 0.0f;
    if (text == nullptr || std::sscanf(text, "%f", &read) != 1)
        return false;
    *value = read;
    return true;
}

bool readStateFloatPair(const TiXmlElement* parent, const char* name, float* x, float* y)
{
    const char* text = readStateText(parent, name);
    float a = 0.0f;
    float b = 0.0f;
    if (text == nullptr || std::sscanf(text, "%f%f", &a, &b) != 2)
        return false;
    *x = a;
    *y = b;
    return true;
}

bool readStateInt(const TiXmlElement* parent, const char* name, std::int32_t* value)
{
    const char* text = readStateText(parent, name);
    int read = 0;
    if (text == nullptr || std::sscanf(text, "%d", &read) != 1)
        return false;
    *value = read;
    return true;
}

bool readStateUInt(const TiXmlElement* parent, const char* name, std::uint32_t* value)
{
    const char* text = readStateText(parent, name);
    unsigned read = 0;
    if (text == nullptr || std::sscanf(text, "%u", &read) != 1)
        return false;
    *value = read;
    return true;
}

bool readStateBool(const TiXmlElement* parent, const char* name, bool* value)
{
    const char* text = readStateText(parent, name);
    return text != nullptr && parseBool(text, value);
}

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
