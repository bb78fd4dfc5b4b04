#pragma once

#include <string>

class TiXmlElement;
class TiXmlNode;
class TiXmlPrinter;

// Reading and writing the flat object definitions: values are the texts of
// child elements, never attributes.

// The text of the first child element of that name, or null when the child
// is missing or does not start with text.
const char* xmlChildText(const TiXmlElement* element, const char* name);
// Appends a child element holding one text node (an empty text adds an empty
// element).
void xmlAddChildText(TiXmlElement* element, const char* name, const char* text);
// Appends an empty child element and returns it (null without a parent):
// a section is filled in place instead of being built apart and copied.
TiXmlElement* xmlAddChild(TiXmlElement* element, const char* name);
// Prints the node with no indentation and no line breaks, as saved games
// and profile files hold XML; false when printing fails.
bool xmlPrintCompact(const TiXmlNode& node, TiXmlPrinter* printer);
// The compact text of the node; empty for null.
std::string xmlCompactText(const TiXmlNode* node);
// Renames the element; the name given last stands.
void xmlSetName(TiXmlElement* element, const char* name);
