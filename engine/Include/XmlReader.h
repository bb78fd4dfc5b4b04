#pragma once

#include "ManagerInstance.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class TiXmlDocument;
class TiXmlElement;

// Why and where a document was refused (line and column from 1).
struct XmlError {
    std::string reason;
    int line = 0;
    int column = 0;
};

// Which elements may stand at the top level: one root, or several of
// different names (registries and fonts may be read from a later sibling of
// the first element, and the settings' keys may stand at the top level). A
// name met twice is a file repeated or a second root all the same.
enum class XmlRoots { One, Distinct };

// Who says that a document was refused: the parser's error line, or the
// caller alone (a start-up failure is one line of the caller's own).
enum class XmlReport { Log, ByCaller };
// The bytes a document may hold. Data files and the players' list must be
// UTF-8 (a stray byte is damage). Saved games and profiles, which declare
// no encoding, take any byte but a control byte, read as they stand:
// builds before wrote the text a player typed as it came (Latin-1 is shown
// converted), and their checksum guards them against damage.
enum class XmlBytes { Utf8, Any };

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
    // Resets, then parses the text (parseXmlDocument; `source` names the file
    // in its error lines). False when the document is refused; otherwise the
    // cursor and the root are the root element.
    bool parse(std::string_view text, const char* source = nullptr, XmlRoots roots = XmlRoots::One);
    // The same for a zero-terminated text.
    bool parse(const char* text, const char* source = nullptr, XmlRoots roots = XmlRoots::One);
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
    // The cursor's element, for the field reader; null without a cursor.
    const TiXmlElement* currentElement() const { return mCurrent; }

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

// Limits on what a document may ask of the parser, whose recursion follows
// the nesting and whose attribute checks grow with the square of their count.
inline constexpr int MAX_XML_DEPTH = 256;
inline constexpr int MAX_XML_ATTRIBUTES = 1024;

// The one way text reaches TinyXML. The text is the view's bytes; the byte
// after them must be a zero (as after a std::string's, or after a buffer
// FileManager loaded as text), where the parser stops. A document nested
// deeper than MAX_XML_DEPTH or with an element of more than
// MAX_XML_ATTRIBUTES attributes is refused before parsing, by the one pass
// that also finds the first zero byte: one before the text's end is refused
// like the other characters XML forbids (TinyXML would stop there quietly
// and take what stands before it for the whole). The text is parsed in
// place; one that ends within three bytes of a multi-byte character's byte
// is parsed from a copy followed by zero bytes, so that a character cut off
// by the end never leads the parser past the text. A document is one root
// element with only white space, comments and processing instructions
// around it (and a document type before it), after a well-formed XML
// declaration when it has one; TinyXML itself stops quietly at trailing
// bytes and takes any number of roots. Every processing instruction's target
// is an XML name; the declaration stands at the very start or nowhere; every
// '&' starts a reference; no text holds "]]>" and no attribute value a '<';
// no character XML forbids is written as it stands. A document is read as
// UTF-8 (any spelling of the name declared) and must be UTF-8 unless `bytes`
// takes any; one that declares another encoding is refused. False when
// refused or when TinyXML reports an error (the document then holds
// nothing), with an error line giving the reason, `source` (the file, when
// given), the line and the column, also put in `error` (no line with
// XmlReport::ByCaller). An accepted document is named after `source`, when
// given, for the field reader's lines.
bool parseXmlDocument(TiXmlDocument& document, std::string_view text, const char* source = nullptr,
                      XmlError* error = nullptr, XmlRoots roots = XmlRoots::One,
                      XmlReport report = XmlReport::Log, XmlBytes bytes = XmlBytes::Utf8);
// The same for a zero-terminated text (one with no length known: a text
// node's, a literal's); null is refused.
bool parseXmlDocument(TiXmlDocument& document, const char* text, const char* source = nullptr,
                      XmlError* error = nullptr, XmlRoots roots = XmlRoots::One,
                      XmlReport report = XmlReport::Log, XmlBytes bytes = XmlBytes::Utf8);

// A new document parsed from the text by parseXmlDocument, or null when it is
// refused.
std::unique_ptr<XmlDocumentHandle> parseXmlText(std::string_view text, const char* source = nullptr,
                                                XmlError* error = nullptr, XmlRoots roots = XmlRoots::One,
                                                XmlBytes bytes = XmlBytes::Utf8);
std::unique_ptr<XmlDocumentHandle> parseXmlText(const char* text, const char* source = nullptr,
                                                XmlError* error = nullptr, XmlRoots roots = XmlRoots::One,
                                                XmlBytes bytes = XmlBytes::Utf8);

// Reads a registry file the one way they are all read: the whole file through
// FileManager, parsed by the program's reader (XmlRoots::Distinct), the cursor
// on the top-level element of that name; then `readRecords` walks on from there. The buffer is
// freed once parsed, the reader reset afterwards. False, with an error line naming `what`
// and the path, when the file cannot be read or has no such root.
bool readRegistryFile(const char* path, const char* rootName, const char* what,
                      const std::function<void(XmlReader&)>& readRecords);

// The first node of an element when that node is text, else null.
const char* xmlElementText(const TiXmlElement* element);
