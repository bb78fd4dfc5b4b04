/*
 * Turns the text of an element's children into typed values and logs what is wrong with them. A
 * read fetches the child's text, hands it to a parser and answers with a Result: absent, empty,
 * unreadable or read. The bounded reads run the plain ones on a copy and check the range before
 * storing. Log lines carry a file name fixed when the reader is built, which XmlSourceDetail can
 * extend for readers built during its lifetime.
 */
#include "XmlFieldReader.h"

#include "LogManager.h"
#include "StringHelpers.h"
#include "XmlReader.h"

#include <tinyxml.h>

#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace qor {
namespace {

// Text of no characters counts as blank too. The pointer must not be null.
bool blank(const char* text)
{
    for (; *text != '\0'; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n')
            return false;
    return true;
}

// Sees only the child's first node: an element that opens with a comment or a nested element gives
// null even when text follows, and text() then reports it as Empty.
const char* childText(const TiXmlNode* element, const char* name)
{
    return element != nullptr && name != nullptr ? xmlElementText(element->FirstChildElement(name)) : nullptr;
}

const char* elementName(const TiXmlNode* element)
{
    // A document's value is its source name, not an element name, and the log lines already end
    // with the file.
    if (element != nullptr && element->ToDocument() != nullptr)
        return "(top level)";
    return element != nullptr && element->Value() != nullptr ? element->Value() : "";
}

} // namespace

XmlFieldReader::XmlFieldReader(const TiXmlElement* element, const char* file)
    : XmlFieldReader(static_cast<const TiXmlNode*>(element), file)
{
}

// An explicit file name wins; otherwise the name is taken from the document once, here, so a later
// change of the document's name does not reach this reader.
XmlFieldReader::XmlFieldReader(const TiXmlNode* element, const char* file)
    : mElement(element), mFile(file != nullptr && *file != '\0' ? std::string(file) : fileOf(element))
{
}

std::string XmlFieldReader::fileOf(const TiXmlNode* node)
{
    // A node that belongs to no document has no name to offer, nor does a document parsed without
    // a source.
    const TiXmlDocument* document = node != nullptr ? node->GetDocument() : nullptr;
    if (document != nullptr && document->Value() != nullptr && *document->Value() != '\0')
        return document->Value();
    return "(not from a file)";
}

// Lengthens the document's name until destruction: "a.xml" with detail "row 3" becomes "a.xml, row
// 3". The document must outlive this object, because the destructor writes the old name back.
// Nested details must end in reverse order, or an outdated name is restored.
XmlSourceDetail::XmlSourceDetail(TiXmlNode* node, const std::string& detail)
{
    TiXmlDocument* document = node != nullptr ? node->GetDocument() : nullptr;
    if (document == nullptr || document->Value() == nullptr || *document->Value() == '\0')
        return;
    mDocument = document;
    mName = document->Value();
    document->SetValue((mName + ", " + detail).c_str());
}

XmlSourceDetail::~XmlSourceDetail()
{
    if (mDocument != nullptr)
        mDocument->SetValue(mName.c_str());
}

bool XmlFieldReader::has(const char* name) const
{
    // True for an empty child as well; text() relies on that to tell Empty from Absent.
    return mElement != nullptr && name != nullptr && mElement->FirstChildElement(name) != nullptr;
}

// Returns text with at least one non-blank character, or null. The result is written only along
// with null, so callers return it only then. A missing value is logged only when it is required;
// an optional one passes silently.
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

// A note from the parser means the value was accepted with a reservation: it is logged as a
// warning, yet the outcome is still Read.
XmlFieldReader::Result XmlFieldReader::readLoosely(const char* name, const char* value, const std::string& note) const
{
    if (!note.empty())
        QOR_LOG_WARN("Value read as sscanf reads it, element: " << elementName(mElement) << "/" << name
                                                                << ", value: \"" << value << "\", " << note
                                                                << ", file: " << mFile);
    return Result::Read;
}

XmlFieldReader::Result XmlFieldReader::read(const char* name, std::int32_t* value, Need need) const
{
    Result result = Result::Read;
    const char* t = text(name, need, &result);
    if (t == nullptr)
        return result;
    std::string note;
    // The parser writes straight to the caller's variable. A failure returns before readLoosely,
    // so a note is not logged on top of the error.
    if (!parseInt(t, value, &note))
        return unreadable(name, t, "integer");
    return readLoosely(name, t, note);
}

XmlFieldReader::Result XmlFieldReader::read(const char* name, std::uint32_t* value, Need need) const
{
    Result result = Result::Read;
    const char* t = text(name, need, &result);
    if (t == nullptr)
        return result;
    std::string note;
    if (!parseUInt(t, value, &note))
        return unreadable(name, t, "unsigned integer");
    return readLoosely(name, t, note);
}

XmlFieldReader::Result XmlFieldReader::read(const char* name, float* value, Need need) const
{
    Result result = Result::Read;
    const char* t = text(name, need, &result);
    if (t == nullptr)
        return result;
    std::string note;
    if (!parseFloat(t, value, &note))
        return unreadable(name, t, "number");
    return readLoosely(name, t, note);
}

XmlFieldReader::Result XmlFieldReader::read(const char* name, bool* value, Need need) const
{
    Result result = Result::Read;
    const char* t = text(name, need, &result);
    if (t == nullptr)
        return result;
    std::string note;
    if (!parseBool(t, value, &note))
        return unreadable(name, t, "flag");
    return readLoosely(name, t, note);
}

XmlFieldReader::Result XmlFieldReader::read(const char* name, std::string* value, Need need) const
{
    // A string is what it is: blanks included, it cannot be unreadable.
    const char* t = childText(mElement, name);
    // Text made only of blanks is kept as a value here, unlike in the other reads. For null or
    // empty text, text() is sure to return null and to replace the result with Absent or Empty.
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
    std::string note;
    if (!parseFloatPair(t, &value->x, &value->y, &note))
        return unreadable(name, t, "pair of numbers");
    return readLoosely(name, t, note);
}

XmlFieldReader::Result XmlFieldReader::readEnum(const char* name, std::int32_t* value, EnumParser parse,
                                                Need need) const
{
    Result result = Result::Read;
    const char* t = text(name, need, &result);
    if (t == nullptr)
        return result;
    // A negative number from the parser means an unknown name, so enum values must be zero or
    // more. Without a parser, any text present is unreadable.
    const std::int32_t read = parse != nullptr ? parse(t) : -1;
    if (read < 0)
        return unreadable(name, t, "name");
    *value = read;
    return Result::Read;
}

XmlFieldReader::Result XmlFieldReader::readColor(const char* name, std::uint32_t* value, Need need) const
{
    Result result = Result::Read;
    const char* t = text(name, need, &result);
    if (t == nullptr)
        return result;
    std::string note;
    if (!parseHex(t, value, &note))
        return unreadable(name, t, "colour");
    return readLoosely(name, t, note);
}

XmlFieldReader::Result XmlFieldReader::readNumbers(const char* name, float* values, std::size_t count,
                                                   std::size_t* set, Need need) const
{
    // Cleared first, so an absent or empty element reports zero numbers.
    if (set != nullptr)
        *set = 0;
    Result result = Result::Read;
    const char* t = text(name, need, &result);
    if (t == nullptr)
        return result;
    std::string note;
    const std::size_t read = parseFloats(t, values, count, &note);
    // Set before the count is checked: if 3 of 4 numbers parse, the caller gets Unreadable but can
    // still see that 3 were read.
    if (set != nullptr)
        *set = read;
    if (read < count)
        return unreadable(name, t, (std::to_string(count) + " numbers").c_str());
    return readLoosely(name, t, note);
}

XmlFieldReader::Result XmlFieldReader::readPoints(const char* name, std::vector<Vector2>* points, float least,
                                                  float most, Need need) const
{
    Result result = Result::Read;
    const char* t = text(name, need, &result);
    if (t == nullptr)
        return result;
    const std::vector<std::string> words = splitWords(t);
    if (words.size() % 2 != 0)
        return unreadable(name, t, "list of points");
    // Filled apart from the caller's list, so a bad word anywhere leaves *points as it was.
    std::vector<Vector2> read(words.size() / 2);
    std::string notes;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Even words are x and odd ones y: in "1 2 3 4" the word at index 3 goes to read[1].y,
        // giving the points (1, 2) and (3, 4).
        float& number = i % 2 == 0 ? read[i / 2].x : read[i / 2].y;
        std::string note;
        if (!parseFloat(words[i].c_str(), &number, &note))
            return unreadable(name, t, "list of points");
        if (!note.empty())
            appendWord(notes, "word " + std::to_string(i + 1) + " " + note, "; ");
        // Written as a negated test so that NaN, which fails both comparisons, is refused as well.
        if (!(number >= least && number <= most))
            return outOfRange(name, t,
                              "pairs of numbers, each from " + shortNumber(least) + " to " + shortNumber(most));
    }
    *points = std::move(read);
    return readLoosely(name, t, notes);
}

// Gives the same result as text that does not parse; only the log line tells the two apart.
XmlFieldReader::Result XmlFieldReader::outOfRange(const char* name, const char* value, const std::string& range) const
{
    QOR_LOG_ERROR("Out-of-range value ignored, element: " << elementName(mElement) << "/" << name << ", value: \""
                                                          << value << "\", wanted: " << range << ", file: " << mFile);
    return Result::Unreadable;
}

namespace {

// Both ends belong to the range. NaN fails the comparisons and so lies outside any range.
template <class T>
bool within(T value, T least, T most)
{
    return value >= least && value <= most;
}

bool within(const Vector2& value, float least, float most)
{
    return within(value.x, least, most) && within(value.y, least, most);
}

} // namespace

template <class T, class Bound>
XmlFieldReader::Result XmlFieldReader::bounded(const char* name, T* value, Bound least, Bound most, Need need) const
{
    // Works on a copy so that a refused value leaves the caller's untouched: with bounds 0 and 10,
    // "12" parses, is logged as out of range, and *value keeps its default.
    T read = *value;
    // The local variable hides the method's name, hence this->. Passing no bounds picks the plain
    // overload, which does not come back here.
    const Result result = this->read(name, &read, need);
    if (result != Result::Read)
        return result;
    if (!within(read, least, most)) {
        const std::string range = "from " + shortNumber(least) + " to " + shortNumber(most);
        // The text is fetched again only for the log; it can't be null, since the read above has
        // just succeeded on it.
        return outOfRange(name, childText(mElement, name),
                          std::is_same_v<T, Vector2> ? "two numbers, each " + range : range);
    }
    *value = read;
    return Result::Read;
}

XmlFieldReader::Result XmlFieldReader::read(const char* name, std::int32_t* value, std::int32_t least,
                                            std::int32_t most, Need need) const
{
    return bounded(name, value, least, most, need);
}

XmlFieldReader::Result XmlFieldReader::read(const char* name, std::uint32_t* value, std::uint32_t least,
                                            std::uint32_t most, Need need) const
{
    return bounded(name, value, least, most, need);
}

XmlFieldReader::Result XmlFieldReader::read(const char* name, float* value, float least, float most,
                                            Need need) const
{
    return bounded(name, value, least, most, need);
}

// Both coordinates share one pair of bounds, and one outside them refuses the whole pair.
XmlFieldReader::Result XmlFieldReader::read(const char* name, Vector2* value, float least, float most,
                                            Need need) const
{
    return bounded(name, value, least, most, need);
}

} // namespace qor
