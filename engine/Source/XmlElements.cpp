#include "XmlElements.h"

#include "XmlReader.h"

#include <tinyxml.h>

const char* xmlChildText(const TiXmlElement* element, const char* name)
{
    if (element == nullptr || name == nullptr)
        return nullptr;
    return xmlElementText(element->FirstChildElement(name));
}

void xmlAddChildText(TiXmlElement* element, const char* name, const char* text)
{
    if (element == nullptr || name == nullptr)
        return;
    TiXmlElement child(name);
    if (text != nullptr && *text != '\0')
        child.InsertEndChild(TiXmlText(text));
    element->InsertEndChild(child);
}

void xmlSetName(TiXmlElement* element, const char* name)
{
    if (element != nullptr && name != nullptr)
        element->SetValue(name);
}
