#include "XmlReader.h"

#include "FileManager.h"
#include "LogManager.h"

#include <tinyxml.h>

#include <cstring>

namespace {

ManagerInstance<XmlReader> gInstance;

bool sameName(const TiXmlElement* element, const char* name)
{
    return std::strcmp(element->Value(), name) == 0;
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
    mDocument->Parse(text, nullptr, TIXML_DEFAULT_ENCODING);
    if (mDocument->Error()) {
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
    handle->document->Parse(text, nullptr, TIXML_DEFAULT_ENCODING);
    if (handle->document->Error())
        return nullptr;
    return handle;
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
