#include "XmlReader.h"

#include "FileManager.h"
#include "LogManager.h"
#include "Utf8Text.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

ManagerInstance<XmlReader> gInstance;

// A zero-terminated text as a view; null stays null, which is no text.
std::string_view viewOf(const char* text)
{
    return text != nullptr ? std::string_view(text) : std::string_view();
}

bool sameName(const TiXmlElement* element, const char* name)
{
    return std::strcmp(element->Value(), name) == 0;
}

// Skips to just past `end`, or to the terminating zero when it is missing.
const char* skipPast(const char* p, const char* end)
{
    const char* found = std::strstr(p, end);
    return found != nullptr ? found + std::strlen(end) : p + std::strlen(p);
}

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

const char* skipSpace(const char* p)
{
    while (isXmlSpace(*p))
        ++p;
    return p;
}

bool startsWith(const char* p, const char* prefix)
{
    return std::strncmp(p, prefix, std::strlen(prefix)) == 0;
}

// Past a comment, CDATA section, instruction or declaration starting at p
// (none of them nests anything); null when p starts an element's tag.
const char* skipMarkup(const char* p)
{
    if (p[1] == '?')
        return skipPast(p + 2, "?>");
    if (p[1] != '!')
        return nullptr; // most tags: no string compares for them
    if (p[2] == '-' && p[3] == '-')
        return skipPast(p + 4, "-->");
    if (startsWith(p, "<![CDATA["))
        return skipPast(p + 9, "]]>");
    return skipPast(p + 2, ">");
}

// The '>' that ends the start tag at p, or the terminating zero; quoted
// values may hold any character. Counts the attributes on the way.
const char* startTagEnd(const char* p, int* attributes)
{
    char quote = 0;
    const char* q = p + 1;
    for (; *q != '\0' && (quote != 0 || *q != '>'); ++q) {
        if (quote != 0) {
            if (*q == quote)
                quote = 0;
        } else if (*q == '"' || *q == '\'') {
            quote = *q;
        } else if (*q == '=') {
            ++*attributes;
        }
    }
    return q;
}

// A top-level element: where its tag starts and where it ends (null when the
// text ends first).
struct TopElement {
    const char* start;
    const char* end;
};

// What one pass over the text finds before the parser sees it.
struct TextScan {
    const char* problem = nullptr; // what breaks a limit, null when none does
    const char* problemAt = nullptr;
    const char* end = nullptr; // the first zero byte, where the parser stops
    std::vector<TopElement> elements;
};

// Measures nesting and attribute counts the way the parser will meet them:
// comments, CDATA, declarations and closing tags nest nothing; quoted values
// may hold any character. On the way notes where the text ends and where
// each top-level element ends, for the check of what stands around the
// root. Stops at the first limit broken; never reads past the terminating
// zero.
bool scanText(const char* p, TextScan* scan)
{
    int depth = 0;
    for (;;) {
        p = strchrnul(p, '<');
        if (*p == '\0')
            break;
        if (const char* past = skipMarkup(p)) {
            p = past;
        } else if (p[1] == '/') {
            p = skipPast(p + 2, ">");
            if (depth > 0 && --depth == 0)
                scan->elements.back().end = p;
        } else {
            int attributes = 0;
            const char* q = startTagEnd(p, &attributes);
            if (attributes > MAX_XML_ATTRIBUTES) {
                scan->problem = "an element with more attributes than the limit, ";
                scan->problemAt = p;
                return false;
            }
            if (depth == 0)
                scan->elements.push_back({p, nullptr});
            if (*q == '\0') {
                p = q;
                break;
            }
            if (q[-1] == '/') {
                if (depth == 0)
                    scan->elements.back().end = q + 1;
            } else if (++depth > MAX_XML_DEPTH) {
                scan->problem = "elements nested deeper than the limit, ";
                scan->problemAt = p;
                return false;
            }
            p = q + 1;
        }
    }
    scan->end = p;
    return true;
}

// Whether a byte of a multi-byte character is among the last three: the
// parser steps over a whole character (up to 4 bytes) before it looks for
// the end, so one cut off there would lead it past the terminating zero.
bool mayStepPastTheEnd(const char* text, const char* end)
{
    for (const char* p = end - std::min<std::ptrdiff_t>(end - text, 3); p < end; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80)
            return true;
    return false;
}

int lineOf(const char* text, const char* at)
{
    return 1 + static_cast<int>(std::count(text, at, '\n'));
}

// What TinyXML takes for the start of an element's name.
bool isNameStart(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 127 || std::isalpha(byte) != 0 || c == '_';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A processing instruction whose target is "xml" in any case: a declaration.
bool isDeclaration(const char* p)
{
    return p[0] == '<' && p[1] == '?' && std::tolower(static_cast<unsigned char>(p[2])) == 'x' &&
           std::tolower(static_cast<unsigned char>(p[3])) == 'm' &&
           std::tolower(static_cast<unsigned char>(p[4])) == 'l' && (isXmlSpace(p[5]) || p[5] == '?');
}

// `name` S? '=' S? and a quoted value, put in *value. Returns past the
// closing quote, or null.
const char* readPseudoAttribute(const char* p, const char* name, std::string_view* value)
{
    if (!startsWith(p, name))
        return nullptr;
    p = skipSpace(p + std::strlen(name));
    if (*p != '=')
        return nullptr;
    p = skipSpace(p + 1);
    const char quote = *p;
    if (quote != '"' && quote != '\'')
        return nullptr;
    const char* end = std::strchr(p + 1, quote);
    if (end == nullptr)
        return nullptr;
    *value = std::string_view(p + 1, static_cast<std::size_t>(end - p - 1));
    return end + 1;
}

bool isVersion(std::string_view value)
{
    if (value.size() < 3 || value[0] != '1' || value[1] != '.')
        return false;
    for (char c : value.substr(2))
        if (!isDigit(c))
            return false;
    return true;
}

bool isEncodingName(std::string_view value)
{
    if (value.empty() || std::isalpha(static_cast<unsigned char>(value[0])) == 0 ||
        static_cast<unsigned char>(value[0]) >= 128)
        return false;
    for (char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 128 || (std::isalnum(byte) == 0 && c != '.' && c != '_' && c != '-'))
            return false;
    }
    return true;
}

// The declaration's grammar: version, then optionally encoding and
// standalone, in that order, each after white space. Returns past "?>", or
// null; the encoding named, when asked for, is set (empty when none is).
const char* readDeclaration(const char* p, std::string_view* encoding = nullptr)
{
    p += 5; // "<?xml"
    const char* q = skipSpace(p);
    std::string_view value;
    if (q == p || (p = readPseudoAttribute(q, "version", &value)) == nullptr || !isVersion(value))
        return nullptr;
    q = skipSpace(p);
    if (q != p && startsWith(q, "encoding")) {
        if ((p = readPseudoAttribute(q, "encoding", &value)) == nullptr || !isEncodingName(value))
            return nullptr;
        if (encoding != nullptr)
            *encoding = value;
        q = skipSpace(p);
    }
    if (q != p && startsWith(q, "standalone")) {
        if ((p = readPseudoAttribute(q, "standalone", &value)) == nullptr || (value != "yes" && value != "no"))
            return nullptr;
        q = skipSpace(p);
    }
    return startsWith(q, "?>") ? q + 2 : nullptr;
}

// Where a declaration may stand: the first byte, or the first after a
// byte-order mark. One after white space or anything else is none.
const char* documentStart(const char* text)
{
    return startsWith(text, "\xEF\xBB\xBF") ? text + 3 : text;
}

// What stands around the root element, in a text TinyXML has taken: TinyXML
// stops without an error at bytes it cannot place after a node and reads
// declarations leniently. The top-level elements and their ends are the
// scan's: what it passed over as markup this skips the same way, so the
// elements met here are the scan's, in order. Sets the reason and where it
// was found.
bool checkTopLevel(const char* text, const std::vector<TopElement>& elements, XmlRoots roots,
                   const char** reason, const char** at)
{
    const char* p = documentStart(text);
    if (isDeclaration(p)) {
        const char* end = startsWith(p, "<?xml") ? readDeclaration(p) : nullptr;
        if (end == nullptr) {
            *reason = "a malformed XML declaration";
            *at = p;
            return false;
        }
        p = end;
    }
    bool rootSeen = false;
    std::vector<std::string_view> names;
    for (;;) {
        p = skipSpace(p);
        *at = p;
        if (*p == '\0')
            break;
        const char* end = nullptr;
        if (startsWith(p, "<!--")) {
            end = std::strstr(p + 4, "-->");
            end = end != nullptr ? end + 3 : nullptr;
        } else if (isDeclaration(p)) {
            *reason = "an XML declaration after the start";
            return false;
        } else if (startsWith(p, "<?")) {
            end = std::strstr(p + 2, "?>");
            end = end != nullptr ? end + 2 : nullptr;
        } else if (!rootSeen && startsWith(p, "<!DOCTYPE")) {
            end = std::strchr(p, '>');
            end = end != nullptr ? end + 1 : nullptr;
        } else if (p[0] == '<' && isNameStart(p[1])) {
            const std::string_view name(p + 1, std::strcspn(p + 1, " \t\r\n/>"));
            if (rootSeen && (roots == XmlRoots::One || std::find(names.begin(), names.end(), name) != names.end())) {
                *reason = "a second root element";
                return false;
            }
            const std::size_t index = names.size();
            names.push_back(name);
            end = index < elements.size() && elements[index].start == p ? elements[index].end : nullptr;
            rootSeen = true;
        }
        if (end == nullptr) {
            *reason = rootSeen ? "content after the root element" : "content before the root element";
            return false;
        }
        p = end;
    }
    if (!rootSeen) {
        *reason = "no root element";
        return false;
    }
    return true;
}

// The characters XML allows, whatever way they are written.
bool isXmlChar(std::uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

bool isEntityNameChar(char c)
{
    return isNameStart(c) || isDigit(c) || c == '-' || c == '.' || c == ':';
}

// The processing instruction at p ("<?"): its target is an XML name (the
// bytes of a multi-byte character all count as name characters; the text's
// UTF-8 is checked apart) followed by white space or its end "?>". TinyXML
// takes any "<?...>" without a look.
bool hasNameTarget(const char* p)
{
    const char* q = p + 2;
    if (!isNameStart(*q) && *q != ':')
        return false;
    while (isEntityNameChar(*q))
        ++q;
    return isXmlSpace(*q) || (q[0] == '?' && q[1] == '>');
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Spellings of UTF-8, case aside: its name, the name without the hyphen
// (as TinyXML takes it) and the aliases registered for it.
bool namesUtf8(std::string_view encoding)
{
    for (const char* name : {"UTF-8", "UTF8", "csUTF8", "unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8",
                             "x-unicode20utf8"})
        if (equalsIgnoringCase(encoding, name))
            return true;
    return false;
}

// The encoding the declaration at the start names; empty when it names
// none or there is no well-formed declaration there (a malformed one is
// refused apart).
std::string_view declaredEncoding(const char* text)
{
    const char* p = documentStart(text);
    std::string_view encoding;
    if (!startsWith(p, "<?xml") || readDeclaration(p, &encoding) == nullptr)
        return {};
    return encoding;
}

// The first character XML allows in no way, written as it stands: a control
// byte other than tab, line feed and carriage return (a zero byte too, where
// the parser would stop), and in UTF-8 text U+FFFE and U+FFFF (their
// references are refused apart). TinyXML keeps them. Null when there is none
// before `end`.
const char* forbiddenCharacter(const char* p, const char* end, bool utf8)
{
    for (; p < end; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')
            return p;
        if (utf8 && byte == 0xEF && end - p >= 3 && static_cast<unsigned char>(p[1]) == 0xBF &&
            (static_cast<unsigned char>(p[2]) & 0xFEu) == 0xBE)
            return p;
    }
    return nullptr;
}

// The reference at p ('&'): past it when it is good, null when it is not
// (the reason set). TinyXML turns "&#0;" into a zero byte that cuts the text
// and keeps an unknown entity as it stands; neither is XML.
const char* checkReference(const char* p, const char** reason)
{
    if (p[1] == '#') {
        const bool hex = p[2] == 'x';
        const char* q = p + (hex ? 3 : 2);
        std::uint32_t value = 0;
        const char* digits = q;
        for (; hex ? std::isxdigit(static_cast<unsigned char>(*q)) != 0 : isDigit(*q); ++q) {
            const std::uint32_t digit = isDigit(*q) ? static_cast<std::uint32_t>(*q - '0')
                                                    : static_cast<std::uint32_t>(std::tolower(*q) - 'a' + 10);
            // Past the last character any further digit stays past it.
            value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + digit, 0x110000);
        }
        if (q == digits || *q != ';' || !isXmlChar(value)) {
            *reason = "a character reference that is no legal XML character";
            return nullptr;
        }
        return q + 1;
    }
    // TinyXML keeps a lone '&', and one whose name runs on without a ';',
    // as text.
    const char* q = p + 1;
    while (isEntityNameChar(*q))
        ++q;
    if (!isNameStart(p[1]) || *q != ';') {
        *reason = "an '&' that starts no reference";
        return nullptr;
    }
    const std::string_view name(p + 1, static_cast<std::size_t>(q - p - 1));
    for (const char* known : {"amp", "lt", "gt", "quot", "apos"})
        if (name == known)
            return q + 1;
    *reason = "an unknown entity";
    return nullptr;
}

// The start tag at p: every '&' in it starts a good reference, and no
// quoted value holds a '<' (TinyXML takes one as it stands). *end is set to
// the tag's '>', or to the terminating zero.
bool checkStartTag(const char* p, const char** end, const char** reason, const char** at)
{
    int attributes = 0;
    *end = startTagEnd(p, &attributes);
    char quote = 0;
    for (const char* q = p + 1; q < *end;) {
        if (*q == '&') {
            const char* past = checkReference(q, reason);
            if (past == nullptr) {
                *at = q;
                return false;
            }
            q = past; // a reference holds no quote and ends before the '>'
            continue;
        }
        if (quote != 0 && *q == '<') {
            *reason = "a '<' in an attribute value";
            *at = q;
            return false;
        }
        if (quote != 0 && *q == quote)
            quote = 0;
        else if (quote == 0 && (*q == '"' || *q == '\''))
            quote = *q;
        ++q;
    }
    return true;
}

// Every reference in the text and in the attribute values (comments, CDATA,
// instructions and declarations hold none), no "]]>" in the text, no '<' in
// an attribute value, the target of every processing instruction, and no
// declaration but at the start.
bool checkMarkup(const char* text, const char** reason, const char** at)
{
    const char* const start = documentStart(text);
    const char* p = text;
    while (*p != '\0') {
        const char* stop = std::strpbrk(p, "<&");
        const std::string_view run(p, stop != nullptr ? static_cast<std::size_t>(stop - p) : std::strlen(p));
        // It ends a CDATA section; as character data TinyXML keeps it.
        if (const std::size_t close = run.find("]]>"); close != std::string_view::npos) {
            *reason = "a \"]]>\" in text";
            *at = p + close;
            return false;
        }
        if (stop == nullptr)
            break;
        p = stop;
        if (*p == '<') {
            if (p[1] == '?' && !hasNameTarget(p)) {
                *reason = "a processing instruction whose target is no XML name";
                *at = p;
                return false;
            }
            if (p != start && isDeclaration(p)) {
                *reason = "an XML declaration after the start";
                *at = p;
                return false;
            }
            if (const char* past = skipMarkup(p)) {
                p = past;
                continue;
            }
            const char* end = nullptr;
            if (!checkStartTag(p, &end, reason, at))
                return false;
            p = *end != '\0' ? end + 1 : end;
            continue;
        }
        const char* past = checkReference(p, reason);
        if (past == nullptr) {
            *at = p;
            return false;
        }
        p = past;
    }
    return true;
}

void locate(const char* text, const char* at, XmlError* error)
{
    error->line = 1;
    const char* lineStart = text;
    for (const char* p = text; p < at; ++p) {
        if (*p == '\n') {
            ++error->line;
            lineStart = p + 1;
        }
    }
    error->column = static_cast<int>(at - lineStart) + 1;
}

void logRefusal(const char* what, const XmlError& error, const char* source)
{
    if (source != nullptr)
        QOR_LOG_ERROR(what << error.reason << ", file: " << source << ", line: " << error.line
                           << ", column: " << error.column);
    else
        QOR_LOG_ERROR(what << error.reason << ", line: " << error.line << ", column: " << error.column);
}

} // namespace

XmlReader* XmlReader::instance()
{
    return gInstance.get();
}

void XmlReader::destroyInstance()
{
    gInstance.destroy();
}

XmlReader::XmlReader()
    : mDocument(std::make_unique<TiXmlDocument>())
{
    TiXmlBase::SetCondenseWhiteSpace(false);
}

XmlReader::~XmlReader() = default;

void XmlReader::reset()
{
    mDocument->Clear();
    mDocument->ClearError();
    mRoot = nullptr;
    mCurrent = nullptr;
    mLoaded = false;
}

bool XmlReader::parse(const char* text, const char* source, XmlRoots roots)
{
    return parse(viewOf(text), source, roots);
}

bool XmlReader::parse(std::string_view text, const char* source, XmlRoots roots)
{
    reset();
    if (text.data() == nullptr)
        return false;
    if (!parseXmlDocument(*mDocument, text, source, nullptr, roots)) {
        mDocument->Clear();
        return false;
    }
    mLoaded = true;
    mRoot = mDocument->FirstChildElement();
    mCurrent = mRoot;
    return mCurrent != nullptr;
}

bool XmlReader::nextSibling(const char* name)
{
    if (mCurrent == nullptr || name == nullptr)
        return false;
    TiXmlElement* next = mCurrent->NextSiblingElement(name);
    if (next == nullptr)
        return false;
    mCurrent = next;
    return true;
}

bool XmlReader::nextSiblingElement()
{
    if (mCurrent == nullptr)
        return false;
    TiXmlElement* next = mCurrent->NextSiblingElement();
    if (next == nullptr)
        return false;
    mCurrent = next;
    return true;
}

bool XmlReader::firstChild()
{
    if (mCurrent == nullptr)
        return false;
    TiXmlElement* child = mCurrent->FirstChildElement();
    if (child == nullptr)
        return false;
    mCurrent = child;
    return true;
}

bool XmlReader::firstChildNamed(const char* name)
{
    if (mCurrent == nullptr || name == nullptr)
        return false;
    for (TiXmlElement* child = mCurrent->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (sameName(child, name)) {
            mCurrent = child;
            return true;
        }
    }
    return false;
}

bool XmlReader::parent()
{
    if (mCurrent == nullptr || mCurrent == mRoot)
        return false;
    TiXmlNode* up = mCurrent->Parent();
    if (up == nullptr || up->ToElement() == nullptr)
        return false;
    mCurrent = up->ToElement();
    return true;
}

bool XmlReader::toRoot()
{
    if (mRoot == nullptr)
        return false;
    mCurrent = mRoot;
    return true;
}

bool XmlReader::readChildText(const char* name, const char** text)
{
    TiXmlElement* start = mCurrent;
    if (!firstChildNamed(name))
        return false;
    const char* found = xmlElementText(mCurrent);
    mCurrent = start;
    if (found == nullptr)
        return false;
    if (text != nullptr)
        *text = found;
    return true;
}

bool XmlReader::findRoot(const char* name)
{
    const char* current = currentName();
    return current != nullptr && name != nullptr && (std::strcmp(current, name) == 0 || nextSibling(name));
}

bool readRegistryFile(const char* path, const char* rootName, const char* what,
                      const std::function<void(XmlReader&)>& readRecords)
{
    FileManager* files = FileManager::instance();
    XmlReader* reader = XmlReader::instance();
    if (files == nullptr || reader == nullptr || path == nullptr)
        return false;
    std::uint32_t size = 0;
    char* buffer = files->load(path, &size, true);
    if (buffer == nullptr) {
        QOR_LOG_ERROR(what << " not found, path: " << path);
        return false;
    }
    const bool found =
        reader->parse(FileManager::textOf(buffer, size), path, XmlRoots::Distinct) && reader->findRoot(rootName);
    // The document holds copies. Freed after the document, the large block
    // made the allocator merge every freed node and hand the pages back;
    // freed now, beside live nodes, it costs nothing.
    files->freeBuffer(buffer);
    if (found)
        readRecords(*reader);
    else
        QOR_LOG_ERROR(what << " without a \"" << rootName << "\" element, path: " << path);
    reader->reset();
    return found;
}

const char* XmlReader::currentName() const
{
    return mCurrent != nullptr ? mCurrent->Value() : nullptr;
}

const char* XmlReader::currentText() const
{
    return xmlElementText(mCurrent);
}

XmlDocumentHandle::XmlDocumentHandle() = default;
XmlDocumentHandle::~XmlDocumentHandle() = default;

std::unique_ptr<XmlDocumentHandle> parseXmlText(const char* text, const char* source, XmlError* error,
                                                XmlRoots roots, XmlBytes bytes)
{
    return parseXmlText(viewOf(text), source, error, roots, bytes);
}

std::unique_ptr<XmlDocumentHandle> parseXmlText(std::string_view text, const char* source, XmlError* error,
                                                XmlRoots roots, XmlBytes bytes)
{
    if (text.data() == nullptr)
        return nullptr;
    auto handle = std::make_unique<XmlDocumentHandle>();
    handle->document = std::make_unique<TiXmlDocument>();
    if (!parseXmlDocument(*handle->document, text, source, error, roots, XmlReport::Log, bytes))
        return nullptr;
    return handle;
}

bool parseXmlDocument(TiXmlDocument& document, const char* text, const char* source, XmlError* error,
                      XmlRoots roots, XmlReport report, XmlBytes bytes)
{
    return parseXmlDocument(document, viewOf(text), source, error, roots, report, bytes);
}

bool parseXmlDocument(TiXmlDocument& document, std::string_view view, const char* source, XmlError* error,
                      XmlRoots roots, XmlReport report, XmlBytes bytes)
{
    const char* const text = view.data();
    const bool logged = report == XmlReport::Log;
    XmlError ignored;
    if (error == nullptr)
        error = &ignored;
    *error = XmlError{};
    document.Clear();
    document.ClearError();
    if (text == nullptr) {
        error->reason = "no text";
        return false;
    }
    TextScan scan;
    if (!scanText(text, &scan)) {
        const int line = lineOf(text, scan.problemAt);
        error->reason = std::string(scan.problem) + "levels: " + std::to_string(MAX_XML_DEPTH) +
                        ", attributes: " + std::to_string(MAX_XML_ATTRIBUTES);
        error->line = line;
        error->column = 1;
        if (logged && source != nullptr)
            QOR_LOG_ERROR("XML document refused: " << error->reason << ", file: " << source << ", line: " << line);
        else if (logged)
            QOR_LOG_ERROR("XML document refused: " << error->reason << ", line: " << line);
        return false;
    }
    // Before the parser, which takes some bad references, instructions,
    // characters and encodings without a word and ends the text at a zero
    // byte. Every document is read as UTF-8: one that declares another
    // encoding can't be read.
    const std::string_view encoding = declaredEncoding(text);
    const bool declaredUtf8 = !encoding.empty() || startsWith(text, "\xEF\xBB\xBF");
    {
        const char* reason = nullptr;
        const char* at = nullptr;
        if (!checkMarkup(text, &reason, &at)) {
            error->reason = reason;
        } else if (!encoding.empty() && !namesUtf8(encoding)) {
            error->reason = "an encoding other than UTF-8";
            at = encoding.data();
        } else if ((at = forbiddenCharacter(text, text + view.size(), bytes == XmlBytes::Utf8 || declaredUtf8)) !=
                   nullptr) {
            error->reason = "a character XML does not allow";
        }
        if (at != nullptr) {
            locate(text, at, error);
            if (logged)
                logRefusal("XML document refused: ", *error, source);
            return false;
        }
    }
    // Parsed in place; only a text that may lead the parser past its end is
    // copied first, followed by the zero bytes it may step over.
    const char* parsed = text;
    std::vector<char> padded;
    if (mayStepPastTheEnd(text, scan.end)) {
        const auto length = static_cast<std::size_t>(scan.end - text);
        padded.assign(length + 5, '\0');
        std::memcpy(padded.data(), text, length);
        parsed = padded.data();
    }
    // The field reader names the file in its lines. Named before parsing: a
    // reused document keeps the name's bytes, which set after the nodes would
    // stay above them and keep their freed memory from the heap's free end.
    if (source != nullptr)
        document.SetValue(source);
    // Read as UTF-8 whatever spelling the declaration used (TinyXML reads
    // only two as UTF-8, and a document that declares nothing byte by byte,
    // turning "&#xE9;" into one byte). Saved games and profile files that
    // declare nothing keep their bytes as they are (see XmlBytes).
    document.Parse(parsed, nullptr,
                   bytes == XmlBytes::Utf8 || declaredUtf8 ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_UNKNOWN);
    if (document.Error()) {
        error->reason = document.ErrorDesc() != nullptr ? document.ErrorDesc() : "error";
        error->line = document.ErrorRow();
        error->column = document.ErrorCol();
        // Some errors at the end of the input carry no place: name the end.
        if (error->line < 1)
            locate(text, scan.end, error);
        document.Clear();
        if (logged)
            logRefusal("XML document does not parse: ", *error, source);
        return false;
    }
    const char* reason = nullptr;
    const char* at = nullptr;
    if (!checkTopLevel(text, scan.elements, roots, &reason, &at)) {
        error->reason = reason;
        locate(text, at, error);
        document.Clear();
        if (logged)
            logRefusal("XML document refused: ", *error, source);
        return false;
    }
    // TinyXML reads any byte; a document read as UTF-8 must be UTF-8.
    if (bytes == XmlBytes::Utf8) {
        if (const std::size_t bad = Utf8Text::firstInvalid(text); bad != Utf8Text::npos) {
            error->reason = "a byte sequence that is not UTF-8";
            locate(text, text + bad, error);
            document.Clear();
            if (logged)
                logRefusal("XML document refused: ", *error, source);
            return false;
        }
    }
    return true;
}

const char* xmlElementText(const TiXmlElement* element)
{
    if (element == nullptr)
        return nullptr;
    const TiXmlNode* first = element->FirstChild();
    if (first == nullptr || first->ToText() == nullptr)
        return nullptr;
    return first->Value();
}
