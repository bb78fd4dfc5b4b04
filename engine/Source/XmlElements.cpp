/*
 * Reads, builds and prints TinyXML elements for callers that may hold null pointers. A null
 * element or name makes the lookups and additions do nothing. Added nodes are linked into the
 * tree, which then owns and frees them, so what xmlAddChild returns must not be deleted.
 */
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
    TiXmlElement* child = xmlAddChild(element, name);
    // Null or empty text still adds the element, but without a text node: xmlElementText then
    // gives null for it.
    if (child != nullptr && text != nullptr && *text != '\0')
        child->LinkEndChild(new TiXmlText(text));
}

TiXmlElement* xmlAddChild(TiXmlElement* element, const char* name)
{
    if (element == nullptr || name == nullptr)
        return nullptr;
    return static_cast<TiXmlElement*>(element->LinkEndChild(new TiXmlElement(name)));
}

void xmlSetName(TiXmlElement* element, const char* name)
{
    if (element != nullptr && name != nullptr)
        element->SetValue(name);
}

bool xmlPrintCompact(const TiXmlNode& node, TiXmlPrinter* printer)
{
    printer->SetIndent("");
    printer->SetLineBreak("");
    return node.Accept(printer);
}

std::string xmlCompactText(const TiXmlNode* node)
{
    if (node == nullptr)
        return std::string();
    TiXmlPrinter printer;
    xmlPrintCompact(*node, &printer);
    return printer.Str();
}
