#pragma once

#include "Vector2.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TiXmlElement;
class TiXmlNode;

namespace qor {

// Reads an element's fields, each the text of a child element of that name,
// the one way loaders read them. Numbers are read as sscanf's "%d", "%u"
// and "%f" read them (parseInt, parseUInt, parseFloat: "12" is a float,
// "12px" is 12, read with a warning), flags by parseBool ("true"/"false"
// in any case, or a number: "2" is true, with a warning), vectors as two
// such floats, enumerations through the class's name parser (a negative
// answer is an unknown name), strings as they stand. What sscanf leaves
// undefined is unreadable: "-7" for an unsigned field, "99999999999" for an
// integer, "nan" or "1e39" for a float, a text with no number at its start.
//
// A field is written only when its child holds a readable value; otherwise
// it keeps what it had, its default. An absent child, or one without text,
// is normal for an optional field and logged (as missing) for a required
// one. A present value that cannot be read, or that lies outside the range
// a bounded read gives, is logged once, at error level, naming the element,
// the value and the file; a value read with text after it ignored, or a
// flag that is neither 0 nor 1, once at warning level, the same way.
class XmlFieldReader {
public:
    enum class Need { Optional, Required };
    enum class Result {
        Absent,     // no such child
        Empty,      // the child holds no text (or only blanks)
        Read,       // the field took the value
        Unreadable, // logged; the field kept its value
    };
    // Answers a name's number, or a negative number for a name it does not
    // know (the shape of the classes' parse functions).
    using EnumParser = std::int32_t (*)(const char* name);

    // The file is the name of the element's document (loaders name the
    // documents of the files they parse) unless one is given here.
    explicit XmlFieldReader(const TiXmlElement* element, const char* file = nullptr);
    // An element or a document, whose top level reads like an element.
    explicit XmlFieldReader(const TiXmlNode* node, const char* file = nullptr);

    Result read(const char* name, std::int32_t* value, Need need = Need::Optional) const;
    Result read(const char* name, std::uint32_t* value, Need need = Need::Optional) const;
    Result read(const char* name, float* value, Need need = Need::Optional) const;
    Result read(const char* name, bool* value, Need need = Need::Optional) const;
    Result read(const char* name, std::string* value, Need need = Need::Optional) const;
    Result read(const char* name, Vector2* value, Need need = Need::Optional) const;
    // Bounded: a number outside [least, most] (each part of a vector) is
    // logged as out of range and the field keeps its value.
    Result read(const char* name, std::int32_t* value, std::int32_t least, std::int32_t most,
                Need need = Need::Optional) const;
    Result read(const char* name, std::uint32_t* value, std::uint32_t least, std::uint32_t most,
                Need need = Need::Optional) const;
    Result read(const char* name, float* value, float least, float most, Need need = Need::Optional) const;
    Result read(const char* name, Vector2* value, float least, float most, Need need = Need::Optional) const;
    Result readEnum(const char* name, std::int32_t* value, EnumParser parse, Need need = Need::Optional) const;
    // A colour written in hexadecimal ("0xAARRGGBB" or "AARRGGBB", parseHex),
    // at most 32 bits.
    Result readColor(const char* name, std::uint32_t* value, Need need = Need::Optional) const;
    // Pairs of numbers separated by white space, each within [least, most]:
    // they replace the points when every number reads and their count is
    // even; otherwise logged as unreadable, the points kept.
    Result readPoints(const char* name, std::vector<Vector2>* points, float least, float most,
                      Need need = Need::Optional) const;
    // `count` numbers as "%f%f..." reads them (parseFloats): the leading
    // ones that read are set, the rest keep their values. Read when all
    // `count` were (text after them ignored, with a warning); otherwise
    // logged as unreadable. *set, when given, is how many were set.
    Result readNumbers(const char* name, float* values, std::size_t count, std::size_t* set = nullptr,
                       Need need = Need::Optional) const;

    // An optional field with a default: `fallback` unless the child holds a
    // readable value.
    template <class T>
    Result read(const char* name, T* value, const T& fallback) const
    {
        *value = fallback;
        return read(name, value);
    }

    // Whether the data gave the field a value, readable or not.
    static bool isGiven(Result result) { return result == Result::Read || result == Result::Unreadable; }

    // Whether the child is there at all, text or not.
    bool has(const char* name) const;
    const char* getFile() const { return mFile.c_str(); }
    // The file a node was read from, as a reader of it names it: its
    // document's name, or "(not from a file)".
    static std::string fileOf(const TiXmlNode* node);

private:
    // The child's text, with the result for the cases where there is none.
    const char* text(const char* name, Need need, Result* result) const;
    Result unreadable(const char* name, const char* text, const char* kind) const;
    // Read; a note of what the read passed over is logged as a warning.
    Result readLoosely(const char* name, const char* text, const std::string& note) const;
    Result outOfRange(const char* name, const char* text, const std::string& range) const;
    template <class T, class Bound>
    Result bounded(const char* name, T* value, Bound least, Bound most, Need need) const;

    const TiXmlNode* mElement;
    std::string mFile;
};

// While it lives, a node's document is named after its file and the saved
// entry read from it ("medium_profile__1_0003.xml, item: torch"), so every
// line logged about a value of that entry says where it came from.
class XmlSourceDetail {
public:
    XmlSourceDetail(TiXmlNode* node, const std::string& detail);
    ~XmlSourceDetail();
    XmlSourceDetail(const XmlSourceDetail&) = delete;
    XmlSourceDetail& operator=(const XmlSourceDetail&) = delete;

private:
    TiXmlNode* mDocument = nullptr;
    std::string mName;
};

} // namespace qor
