#pragma once

#include "ManagerInstance.h"

#include <functional>
#include <memory>

class TiXmlDocument;
class TiXmlElement;

// The registry loaders' XML front end: one document and a cursor over its
// elements. Only one document can be read at a time, on the main thread; a
// loader resets the reader before any other loader may use it. Element names
// compare byte by byte; only element texts are read, never attributes.
class XmlReader {
public:
    // Creating the reader switches TinyXML's white-space condensing off for
    // the rest of the process, so element texts keep their blanks and breaks.
    // Null once destroyInstance ran.
    static XmlReader* instance();
    static void destroyInstance();

    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    // Drops the document; no cursor, no root, not loaded.
    void reset();
    // Resets, then parses a zero-terminated text. False on a parse error or a
    // document without an element; otherwise the cursor and the root are the
    // first element (declarations and comments before it are skipped).
    bool parse(const char* text);
    bool isLoaded() const { return mLoaded; }

    // Each moves the cursor only on success; without a cursor all fail.
    // The next following sibling element of exactly this name.
    bool nextSibling(const char* name);
    // The next following sibling element whatever its name.
    bool nextSiblingElement();
    // The first child element.
    bool firstChild();
    // The first child element of exactly this name.
    bool firstChildNamed(const char* name);
    // The parent element (not past the root).
    bool parent();
    // Back to the document's first element.
    bool toRoot();

    // Finds the named child of the cursor; when its first node is text, sets
    // *text to it and returns true. The cursor stays where it was. False
    // leaves *text untouched. The text lives until the next parse or reset.
    bool readChildText(const char* name, const char** text);

    // Puts the cursor on the top-level element of that name: the current one
    // or a following sibling. False when the document has none.
    bool findRoot(const char* name);
    // The cursor's element name, or null without a cursor.
    const char* currentName() const;
    // The cursor's own text (its first node, when that is text), or null.
    const char* currentText() const;

private:
    friend class ManagerInstance<XmlReader>;
    XmlReader();
    ~XmlReader();

    std::unique_ptr<TiXmlDocument> mDocument;
    TiXmlElement* mRoot = nullptr;
    TiXmlElement* mCurrent = nullptr;
    bool mLoaded = false;
};

// A document of its own for readers that walk the tree themselves with
// TinyXML calls. Owns the document; current starts empty.
struct XmlDocumentHandle {
    XmlDocumentHandle();
    ~XmlDocumentHandle();
    std::unique_ptr<TiXmlDocument> document;
    TiXmlElement* current = nullptr;
};

// A new document parsed from the text, or null when it does not parse.
std::unique_ptr<XmlDocumentHandle> parseXmlText(const char* text);

// Limits on what a document may ask of the parser, whose recursion follows
// the nesting and whose attribute checks grow with the square of their count.
inline constexpr int MAX_XML_DEPTH = 256;
inline constexpr int MAX_XML_ATTRIBUTES = 1024;

// The one way text reaches TinyXML: a document nested deeper than
// MAX_XML_DEPTH or with an element of more than MAX_XML_ATTRIBUTES attributes
// is refused with a logged error before parsing; otherwise the text is parsed
// from a copy followed by zero bytes, so that a multi-byte character cut off
// by the end never leads the parser past the text. False when refused or
// when TinyXML reports an error (the document then holds nothing).
bool parseXmlDocument(TiXmlDocument& document, const char* text);

// Reads a registry file the one way they are all read: the whole file through
// FileManager, parsed by the program's reader, the cursor on the root element
// of that name; then `readRecords` walks on from there. The reader is reset
// and the buffer freed afterwards. False, with an error line naming `what`
// and the path, when the file cannot be read or has no such root.
bool readRegistryFile(const char* path, const char* rootName, const char* what,
                      const std::function<void(XmlReader&)>& readRecords);

// The first node of an element when that node is text, else null.
const char* xmlElementText(const TiXmlElement* element);
