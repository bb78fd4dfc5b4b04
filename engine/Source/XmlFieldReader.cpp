#include "XmlFieldReader.h"

#include "LogManager.h"
#include "StringHelpers.h"
#include "XmlReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace qor {
namespace {

bool blank(const char* text)
{
    for (; *text != '\0'; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n')
            return false;
    return true;
}

const char* childText(const TiXmlElement* element, const char* name)
{
    return element != nullptr && name != nullptr ? xmlElementText(element->FirstChildElement(name)) : nullptr;
}

const char* elementName(const TiXmlElement* element)
{
    return element != nullptr && element->Value() != nullptr ? element->Value() : "";
}

} // namespace

XmlFieldReader::XmlFieldReader(const TiXmlElement* element, const char* file)
    : mElement(element)
{
    if (file != nullptr && *file != '\0') {
        mFile = file;
    } else if (const TiXmlDocument* document = element != nullptr ? element->GetDocument() : nullptr;
               document != nullptr && document->Value() != nullptr && *document->Value() != '\0') {
        mFile = document->Value();
    } else {
        mFile = "(not from a file)";
    }
}

bool XmlFieldReader::has(const char* name) const
{
    return mElement != nullptr && name != nullptr && mElement->FirstChildElement(name) != nullptr;
}

const char* XmlFieldReader::text(const char* name, Need need, Result* result) const
{
    const char* value = childText(mElement, name);
    if (value != nullptr && !blank(value))
        return value;
    *result = has(name) ? Result::Empty : Result::Absent;
    if (need == Need::Required)
        QOR_LOG_ERROR("Required value missing, element: " << elementName(mElement) << "/" << (name ? name : "")
                                                          << ", file: " << mFile);
    return nullptr;
}

XmlFieldReader::Result XmlFieldReader::unreadable(const char* name, const char* value, const char* kind) const
{
    QOR_LOG_ERROR("Unreadable " << kind << " ignored, element: " << elementName(mElement) << "/" << name
                                << ", value: \"" << value << "\", file: " << mFile);
    return Result::Unreadable;
}

XmlFieldReader::Result XmlFieldReader::read(const char* name, std::int32_t* value, Need need) const
{
    Result result = Result::Read;
    const char* t = text(name, need, &result);
    if (t == nullptr)
        return result;
    int read = 0;
    if (std::sscanf(t, "%d", &read) != 1)
        return unreadable(name, t, "integer");
    *value = read;
    return Result::Read;
}

XmlFieldReader::Result XmlFieldReader::read(const char* name, std::uint32_t* value, Need need) const
{
    Result result = Result::Read;
    const char* t = text(name, need, &result);
    if (t == nullptr)
        return result;
    unsigned read = 0;
    if (std::sscanf(t, "%u", &read) != 1)
        return unreadable(name, t, "unsigned integer");
    *value = read;
    return Result::Read;
}

XmlFieldReader::Result XmlFieldReader::read(const char* name, float* value, Need need) const
{
    Result result = Result::Read;
    const char* t = text(name, need, &result);
    if (t == nullptr)
        return result;
    float read = 0.0f;
    if (std::sscanf(t, "%f", &read) != 1)
        return unreadable(name, t, "number");
    *value = read;
    return Result::Read;
}

XmlFieldReader::Result XmlFieldReader::read(const char* name, bool* value, Need need) const
{
    Result result = Result::Read;
    const char* t = text(name, need, &result);
    if (t == nullptr)
        return result;
    bool read = false;
    if (!parseBool(t, &read))
        return unreadable(name, t, "flag");
    *value = read;
    return Result::Read;
}

XmlFieldReader::Result XmlFieldReader::read(const char* name, std::string* value, Need need) const
{
    // A string is what it is: blanks included, it cannot be unreadable.
    const char* t = childText(mElement, name);
    if (t == nullptr || *t == '\0') {
        Result result = Result::Read;
        text(name, need, &result); // logs a missing required one
        return result;
    }
    value->assign(t);
    return Result::Read;
}

XmlFieldReader::Result XmlFieldReader::read(const char* name, Vector2* value, Need need) const
{
    Result result = Result::Read;
    const char* t = text(name, need, &result);
    if (t == nullptr)
        return result;
    float x = 0.0f;
    float y = 0.0f;
    if (std::sscanf(t, "%f %f", &x, &y) != 2)
        return unreadable(name, t, "pair of numbers");
    *value = Vector2(x, y);
    return Result::Read;
}

XmlFieldReader::Result XmlFieldReader::readEnum(const char* name, std::int32_t* value, EnumParser parse,
                                                Need need) const
{
    Result result = Result::Read;
    const char* t = text(name, need, &result);
    if (t == nullptr)
        return result;
    const std::int32_t read = parse != nullptr ? parse(t) : -1;
    if (read < 0)
        return unreadable(name, t, "name");
    *value = read;
    return Result::Read;
}

XmlFieldReader::Result XmlFieldReader::readFloats(const char* name, float* values, std::size_t count,
                                                  Need need) const
{
    Result result = Result::Read;
    const char* t = text(name, need, &result);
    if (t == nullptr)
        return result;
    std::vector<float> read(count);
    const char* p = t;
    for (float& number : read) {
        char* end = nullptr;
        number = std::strtof(p, &end);
        if (end == p)
            return unreadable(name, t, "list of numbers");
        p = end;
    }
    std::copy(read.begin(), read.end(), values);
    return Result::Read;
}

XmlFieldReader::Result XmlFieldReader::readHex(const char* name, std::uint32_t* value, Need need) const
{
    Result result = Result::Read;
    const char* t = text(name, need, &result);
    if (t == nullptr)
        return result;
    char* end = nullptr;
    errno = 0;
    const unsigned long long read = std::strtoull(t, &end, 16);
    if (end == t || errno != 0 || read > 0xFFFFFFFFull)
        return unreadable(name, t, "hexadecimal number");
    *value = static_cast<std::uint32_t>(read);
    return Result::Read;
}

} // namespace qor
