#include "XmlReader.h"

#include "FileManager.h"
#include "LogManager.h"

#include <tinyxml.h>

#include <cstring>
#include <vector>

namespace {

ManagerInstance<XmlReader> gInstance;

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

// Measures nesting and attribute counts the way the parser will meet them:
// comments, CDATA, declarations and closing tags nest nothing; quoted values
// may hold any character. Never reads past the terminating zero.
bool withinLimits(const char* p, const char** problem, int* line)
{
    int depth = 0;
    *line = 1;
    const char* lineStart = p;
    auto countLines = [&](const char* upTo) {
        for (; lineStart < upTo; ++lineStart)
            *line += *lineStart == '\n';
    };
    while ((p = std::strchr(p, '<')) != nullptr) {
        if (std::strncmp(p, "<!--", 4) == 0) {
            p = skipPast(p + 4, "-->");
        } else if (std::strncmp(p, "<![CDATA[", 9) == 0) {
            p = skipPast(p + 9, "]]>");
        } else if (p[1] == '?') {
            p = skipPast(p + 2, "?>");
        } else if (p[1] == '!') {
            p = skipPast(p + 2, ">");
        } else if (p[1] == '/') {
            depth = depth > 0 ? depth - 1 : 0;
            p = skipPast(p + 2, ">");
        } else {
            int attributes = 0;
            char quote = 0;
            const char* q = p + 1;
            for (; *q != '\0' && (quote != 0 || *q != '>'); ++q) {
                if (quote != 0) {
                    if (*q == quote)
                        quote = 0;
                } else if (*q == '"' || *q == '\'') {
                    quote = *q;
                } else if (*q == '=') {
                    ++attributes;
                }
            }
            if (attributes > MAX_XML_ATTRIBUTES) {
                countLines(p);
                *problem = "an element with more attributes than the limit, ";
                return false;
            }
            if (*q == '\0')
                return true;
            if (q[-1] != '/' && ++depth > MAX_XML_DEPTH) {
                countLines(p);
                *problem = "elements nested deeper than the limit, ";
                return false;
            }
            p = q + 1;
        }
    }
    return true;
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

bool XmlReader::parse(const char* text)
{
    reset();
    if (text == nullptr)
        return false;
    if (!parseXmlDocument(*mDocument, text)) {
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
    const bool found = reader->parse(buffer) && reader->findRoot(rootName);
    if (found)
        readRecords(*reader);
    else
        QOR_LOG_ERROR(what << " without a \"" << rootName << "\" element, path: " << path);
    reader->reset();
    files->freeBuffer(buffer);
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

std::unique_ptr<XmlDocumentHandle> parseXmlText(const char* text)
{
    if (text == nullptr)
        return nullptr;
    auto handle = std::make_unique<XmlDocumentHandle>();
    handle->document = std::make_unique<TiXmlDocument>();
    if (!parseXmlDocument(*handle->document, text))
        return nullptr;
    return handle;
}

bool parseXmlDocument(TiXmlDocument& document, const char* text)
{
    document.Clear();
    document.ClearError();
    if (text == nullptr)
        return false;
    const char* problem = nullptr;
    int line = 0;
    if (!withinLimits(text, &problem, &line)) {
        QOR_LOG_ERROR("XML document refused: " << problem << "levels: " << MAX_XML_DEPTH
                                               << ", attributes: " << MAX_XML_ATTRIBUTES << ", line: " << line);
        return false;
    }
    // A character of up to 4 bytes may start at the last byte: the parser
    // steps over all of it before it looks for the end.
    const std::size_t length = std::strlen(text);
    std::vector<char> padded(length + 5, '\0');
    std::memcpy(padded.data(), text, length);
    document.Parse(padded.data(), nullptr, TIXML_DEFAULT_ENCODING);
    if (document.Error()) {
        document.Clear();
        return false;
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
