#include "ApplicationSettings.h"
#include "InstallFixture.h"
#include "WordListReader.h"
#include "XmlFieldReader.h"
#include "XmlReader.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <stdexcept>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;

// Must run before anything creates the reader: the documents parsed earlier
// (the application settings) are read with TinyXML's condensing.
TEST(XmlWhiteSpace, ParseXmlTextCondensesUntilTheReaderExistsThenKeepsTexts)
{
    if (!TiXmlBase::IsWhiteSpaceCondensed())
        GTEST_SKIP() << "the reader already exists in this process";
    const char* text = "<a><b>  two\n   words  </b></a>";
    auto before = parseXmlText(text);
    ASSERT_NE(before, nullptr);
    EXPECT_STREQ(xmlElementText(before->document->FirstChildElement()->FirstChildElement()), "two words");

    XmlReader::instance();
    auto after = parseXmlText(text);
    ASSERT_NE(after, nullptr);
    EXPECT_STREQ(xmlElementText(after->document->FirstChildElement()->FirstChildElement()), "  two\n   words  ");
}

class XmlReaderTest : public ::testing::Test {
protected:
    void SetUp() override { reader = XmlReader::instance(); }
    void TearDown() override { reader->reset(); }
    XmlReader* reader = nullptr;
};

TEST_F(XmlReaderTest, ParsePutsTheCursorOnTheFirstElementOrFails)
{
    struct Case {
        const char* text;
        bool parsed;
        const char* cursor; // null: no cursor
    };
    const Case cases[] = {
        {"<root/>", true, "root"},
        {"<?xml version=\"1.0\"?>\n<!-- made by a tool -->\n<root><a/></root>", true, "root"},
        {"<first/><second/>", false, nullptr},         // two roots
        {"<?xml version=\"1.0\"?>", false, nullptr},   // no element at all
        {"<!-- only a comment -->", false, nullptr},
        {"", false, nullptr},
        {"<root><open></root>", false, nullptr},        // malformed
        {"<root>", false, nullptr},                     // cut short
        {nullptr, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        reader->parse("<stale><x/></stale>");
        EXPECT_EQ(reader->parse(c.text), c.parsed);
        if (c.cursor) {
            EXPECT_STREQ(reader->currentName(), c.cursor);
        } else {
            EXPECT_EQ(reader->currentName(), nullptr);
            // Nothing of the previous document survives a failed parse.
            EXPECT_FALSE(reader->firstChild());
            EXPECT_FALSE(reader->nextSibling("x"));
        }
    }
}

TEST_F(XmlReaderTest, NavigationSkipsOtherNodesAndLeavesTheCursorOnFailure)
{
    ASSERT_TRUE(reader->parse("<root>text first<!-- c --><a/> between <!-- c --><b><x/></b><a>2</a></root>"));
    EXPECT_FALSE(reader->nextSibling("root"));
    EXPECT_STREQ(reader->currentName(), "root");

    ASSERT_TRUE(reader->firstChild());
    EXPECT_STREQ(reader->currentName(), "a");
    ASSERT_TRUE(reader->nextSibling("b"));
    EXPECT_FALSE(reader->nextSibling("b"));          // only later siblings
    EXPECT_STREQ(reader->currentName(), "b");
    ASSERT_TRUE(reader->nextSibling("a"));
    EXPECT_STREQ(reader->currentText(), "2");
    EXPECT_FALSE(reader->firstChild());              // "2" is text, not an element
    EXPECT_FALSE(reader->nextSiblingElement());
    EXPECT_STREQ(reader->currentName(), "a");

    ASSERT_TRUE(reader->parent());
    EXPECT_STREQ(reader->currentName(), "root");
    EXPECT_FALSE(reader->parent());                  // never above the root
    EXPECT_FALSE(reader->firstChildNamed("x"));      // children only, not deeper
    ASSERT_TRUE(reader->firstChildNamed("b"));
    EXPECT_FALSE(reader->firstChildNamed("B"));      // names are case-sensitive
    EXPECT_STREQ(reader->currentName(), "b");
}

TEST_F(XmlReaderTest, ReadChildTextKeepsTextsExactlyAndStaysOnTheRecord)
{
    ASSERT_TRUE(reader->parse(
        "<records><record>"
        "<id>plain</id>"
        "<spaced>  lead and trail \n</spaced>"
        "<empty/>"
        "<emptyPair></emptyPair>"
        "<commentFirst><!-- note -->after</commentFirst>"
        "<childFirst><x/>after</childFirst>"
        "<entity>a &amp; b &lt;c&gt;</entity>"
        "<cdata><![CDATA[<raw>]]></cdata>"
        "<indented>\n    ID_on_own_line\n</indented>"
        "</record></records>"));
    ASSERT_TRUE(reader->firstChildNamed("record"));

    struct Case {
        const char* field;
        const char* expected; // null: reads as missing
    };
    const Case cases[] = {
        {"id", "plain"},
        {"spaced", "  lead and trail \n"},
        {"empty", nullptr},
        {"emptyPair", nullptr},
        {"commentFirst", nullptr},
        {"childFirst", nullptr},
        {"entity", "a & b <c>"},
        {"cdata", "<raw>"},
        {"indented", "\n    ID_on_own_line\n"},
        {"absent", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const char* untouched = "untouched";
        const char* text = untouched;
        EXPECT_EQ(reader->readChildText(c.field, &text), c.expected != nullptr);
        if (c.expected)
            EXPECT_STREQ(text, c.expected);
        else
            EXPECT_EQ(text, untouched);
        // Back on the record, so the next field is searched in the same one.
        EXPECT_STREQ(reader->currentName(), "record");
    }
}

TEST_F(XmlReaderTest, RegistryPatternWalksRecordsAfterAPrecedingRoot)
{
    // The root the loader wants is a later sibling of the first element.
    ASSERT_TRUE(reader->parse("<header/><list><item><id>1</id></item><!-- gap --><other/>"
                              "<item><name>no id</name></item><item><id>3</id></item></list>",
                              nullptr, XmlRoots::Distinct));
    ASSERT_STRNE(reader->currentName(), "list");
    ASSERT_TRUE(reader->nextSibling("list"));
    std::string ids;
    ASSERT_TRUE(reader->firstChildNamed("item"));
    do {
        const char* id = nullptr;
        if (reader->readChildText("id", &id))
            ids += id;
    } while (reader->nextSibling("item"));
    EXPECT_EQ(ids, "13");
    reader->reset();
    EXPECT_FALSE(reader->isLoaded());
    EXPECT_EQ(reader->currentName(), nullptr);
    EXPECT_FALSE(reader->toRoot());
}

TEST(XmlDocumentHandleTest, ParsesIntoADocumentOfItsOwn)
{
    XmlReader* reader = XmlReader::instance();
    ASSERT_TRUE(reader->parse("<shared><kept/></shared>"));

    auto handle = parseXmlText("<scene><object>o1</object></scene>");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->current, nullptr);
    EXPECT_STREQ(handle->document->FirstChildElement()->Value(), "scene");
    // The reader's document is not disturbed.
    EXPECT_STREQ(reader->currentName(), "shared");
    EXPECT_TRUE(reader->firstChildNamed("kept"));
    reader->reset();

    EXPECT_EQ(parseXmlText("<scene><object></scene>"), nullptr);
    EXPECT_EQ(parseXmlText(""), nullptr);
    EXPECT_EQ(parseXmlText(nullptr), nullptr);
}

} // namespace

namespace {

// The text with its terminating zero as the last byte before a page that
// cannot be read: any read past the end crashes, even inside TinyXML, which
// the sanitizers do not watch.
class GuardedText {
public:
    explicit GuardedText(const std::string& text)
    {
        const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        const std::size_t usable = (text.size() + 1 + page - 1) / page * page;
        mLength = usable + page;
        mBase = static_cast<char*>(::mmap(nullptr, mLength, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        if (mBase == MAP_FAILED)
            throw std::runtime_error("mmap failed");
        if (::mprotect(mBase + usable, page, PROT_NONE) != 0)
            throw std::runtime_error("mprotect failed");
        mText = mBase + usable - text.size() - 1;
        mSize = text.size();
        std::memcpy(mText, text.c_str(), text.size() + 1);
    }
    ~GuardedText() { ::munmap(mBase, mLength); }
    GuardedText(const GuardedText&) = delete;
    GuardedText& operator=(const GuardedText&) = delete;
    const char* get() const { return mText; }
    std::string_view view() const { return {mText, mSize}; }

private:
    char* mBase = nullptr;
    std::size_t mLength = 0;
    char* mText = nullptr;
    std::size_t mSize = 0;
};

std::string nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

std::string manyAttributes(int count)
{
    std::string text = "<a";
    for (int i = 0; i < count; ++i)
        text += " n" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    return text + "/>";
}

struct HostileCase {
    const char* name;
    std::string text;
    bool parses;
    const char* logged; // the error line it leaves, or null
};

std::vector<HostileCase> hostileCases()
{
    return {
        {"deep nesting", nested(200000), false, "XML document refused: elements nested deeper than the limit"},
        {"one level too deep", nested(MAX_XML_DEPTH + 1), false, "XML document refused: elements nested deeper"},
        {"deepest allowed", nested(MAX_XML_DEPTH), true, nullptr},
        // Closing tags, comments and self-closed elements nest nothing.
        {"wide, not deep", [] {
             std::string text = "<r>";
             for (int i = 0; i < 5000; ++i)
                 text += "<a/><!-- <b> --><c x='/>'></c>";
             return text + "</r>";
         }(),
         true, nullptr},
        {"huge attribute count", manyAttributes(100000), false, "XML document refused: an element with more attributes"},
        {"most attributes allowed", manyAttributes(MAX_XML_ATTRIBUTES), true, nullptr},
        {"truncated in a tag", "<root><child attr=\"val", false, nullptr},
        {"truncated in a comment", "<root><!-- never closed", false, nullptr},
        {"truncated in CDATA", "<root><![CDATA[ never closed", false, nullptr},
        {"cut-off UTF-8, declaration", std::string("<?xml?><a>\xC3"), false, nullptr},
        {"cut-off UTF-8, encoding named", std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xE2\x82"), false,
         nullptr},
        {"cut-off UTF-8, byte-order mark", std::string("\xEF\xBB\xBF<a>\xF0"), false, nullptr},
        {"cut-off UTF-8 in a name", std::string("<?xml?><a\xF4"), false, nullptr},
        // A four-byte character's first byte three and two bytes before the end.
        {"cut-off UTF-8, three of four bytes", std::string("\xEF\xBB\xBF<a>\xF0\x9F\x98"), false, nullptr},
        {"cut-off UTF-8, two of four bytes", std::string("\xEF\xBB\xBF<a>\xF0\x9F"), false, nullptr},
        {"whole characters at the end", std::string("<?xml version=\"1.0\"?><a>\xC3\xA9</a><!--\xE2\x82\xAC-->"), true, nullptr},
        {"lone lead byte", std::string("<?xml?><a>x</a>\xF7"), false, nullptr},
        {"an instruction without a name", "<a><?)bad?></a>", false,
         "XML document refused: a processing instruction whose target is no XML name"},
        {"a byte that is not UTF-8", "<a>\xAA</a>", false, "XML document refused: a byte sequence that is not UTF-8"},
    };
}

TEST(HostileXml, RefusedOrParsedWithoutReadingPastTheText)
{
    XmlReader* reader = XmlReader::instance();
    for (const HostileCase& c : hostileCases()) {
        SCOPED_TRACE(c.name);
        const GuardedText text(c.text);
        takeLogLines();
        EXPECT_EQ(reader->parse(text.get()), c.parses);
        reader->reset();
        if (c.logged != nullptr) {
            EXPECT_TRUE(anyLineContains(takeLogLines(), std::string("ERROR - QOR_Logger - ") + c.logged));
        }
        EXPECT_EQ(parseXmlText(text.get()) != nullptr, c.parses);
        TiXmlDocument document;
        EXPECT_EQ(parseXmlDocument(document, text.get()), c.parses);
        if (!c.parses) {
            EXPECT_EQ(document.FirstChild(), nullptr);
        }
    }
}

// The registry loaders read hostile files as missing ones: a logged error and
// nothing read.
TEST(HostileXml, RegistryFilesRefuseThemWithALoggedError)
{
    TempFolder folder;
    for (const HostileCase& c : hostileCases()) {
        if (c.parses)
            continue;
        SCOPED_TRACE(c.name);
        const std::string path = (folder.path() / "registry.xml").string();
        std::ofstream(path, std::ios::binary) << c.text;
        takeLogLines();
        bool walked = false;
        EXPECT_FALSE(readRegistryFile(path.c_str(), "a", "Hostile file", [&](XmlReader&) { walked = true; }));
        EXPECT_FALSE(walked);
        EXPECT_TRUE(anyLineContains(takeLogLines(), "Hostile file without a \"a\" element, path: " + path));
    }
}

// What stands around the root: TinyXML itself stops quietly at a stray byte
// after it, takes a second root and reads a broken declaration.
struct TopLevelCase {
    const char* name;
    std::string text;
    const char* reason; // null: accepted
    int line;
    bool oneRootOnly = false; // refused only where one root is required
};

std::vector<TopLevelCase> topLevelCases()
{
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    const std::string document = declaration + "<a>\n  <b>1</b>\n</a>\n";
    return {
        {"a stray byte after the root", document + "x", "content after the root element", 5},
        {"a stray high byte after the root", "<a/>\n\n\x84", "content after the root element", 3},
        {"a zero byte after the root", "<a>\n</a>\n\0"s, "a character XML does not allow", 3},
        {"stray text after a trailing comment", "<a/><!-- c -->\nend", "content after the root element", 2},
        {"the file twice", document + document, "an XML declaration after the start", 5},
        {"a second root", "<a>\n</a>\n<a>\n</a>\n", "a second root element", 3},
        {"a second root of another name", "<a/><b/>", "a second root element", 1, true},
        {"roots nested, quoted and self-closed", "<a><a/></a>\n<b x='/>'><b></b></b>\n<c/>\n", "a second root element",
         2, true},
        {"text before the root", "<!-- c -->\nx<a/>", "content before the root element", 2},
        {"only a comment", "<!-- c -->", "no root element", 1},
        {"a corrupted name", "<?xml v\x84rsion=\"1.0\" encoding=\"utf-8\"?>\n<a/>", "a malformed XML declaration", 1},
        {"a corrupted encoding", "<?xml version=\"1.0\" encoding=\"u~f-8\"?>\n<a/>", "a malformed XML declaration", 1},
        {"an encoding not closed", "<?xml version=\"1.0\" encoding=\"utf-8?>\n<a/>", "a malformed XML declaration",
         1},
        {"no version", "<?xml encoding=\"utf-8\"?><a/>", "a malformed XML declaration", 1},
        {"version 2.0", "<?xml version=\"2.0\"?><a/>", "a malformed XML declaration", 1},
        {"version without a number", "<?xml version=\"1.\"?><a/>", "a malformed XML declaration", 1},
        {"standalone maybe", "<?xml version=\"1.0\" standalone=\"maybe\"?><a/>", "a malformed XML declaration", 1},
        {"encoding after standalone", "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"utf-8\"?><a/>",
         "a malformed XML declaration", 1},
        {"upper-case name", "<?XML version=\"1.0\"?><a/>", "a malformed XML declaration", 1},
        {"a declaration after a comment", "<!-- c -->\n<?xml version=\"1.0\"?><a/>",
         "an XML declaration after the start", 2},
        {"a declaration after white space", "\n <?xml version=\"1.0\"?><a/>", "an XML declaration after the start", 2},
        // Accepted.
        {"a plain document", document, nullptr, 0},
        {"no declaration", "<a/>", nullptr, 0},
        {"trailing white space", document + " \t\r\n\n  ", nullptr, 0},
        {"a trailing comment", document + "<!-- made by a tool -->\n", nullptr, 0},
        {"a trailing processing instruction", document + "<?tool done?>\n<!-- c --> ", nullptr, 0},
        {"comments, a document type and an instruction before the root",
         declaration + "<!-- c -->\n<!DOCTYPE a>\n<?tool x?>\n<a/>", nullptr, 0},
        {"a byte-order mark, single quotes, standalone",
         "\xEF\xBB\xBF<?xml version='1.1' encoding='utf-8' standalone='no'?><a/>", nullptr, 0},
        {"a declaration with spaces", "<?xml  version = \"1.0\"  encoding = \"UTF-8\"  ?>\n<a/>", nullptr, 0},
        {"tag ends in quotes and tags in comments inside the root",
         "<a x='/>' y=\"b>\"><!-- </a> --><![CDATA[</a>]]><b/></a>", nullptr, 0},
    };
}

TEST(XmlTopLevel, OnlyOneRootWithCommentsAndInstructionsAroundItIsADocument)
{
    for (const TopLevelCase& c : topLevelCases()) {
        SCOPED_TRACE(c.name);
        const GuardedText text(c.text);
        takeLogLines();
        TiXmlDocument document;
        XmlError error;
        EXPECT_EQ(parseXmlDocument(document, text.view(), "doc.xml", &error), c.reason == nullptr);
        const std::vector<std::string> lines = takeLogLines();
        if (c.reason != nullptr) {
            EXPECT_EQ(error.reason, c.reason);
            EXPECT_EQ(error.line, c.line);
            EXPECT_EQ(document.FirstChild(), nullptr);
            EXPECT_TRUE(anyLineContains(lines, std::string("ERROR - QOR_Logger - XML document refused: ") + c.reason +
                                                   ", file: doc.xml, line: " + std::to_string(c.line) + ", column: "));
        } else {
            EXPECT_STREQ(document.RootElement()->Value(), "a");
            EXPECT_FALSE(anyLineContains(lines, "ERROR"));
        }
    }
}

// The registry files and the settings refuse the same documents, naming the
// file and the line; they take later top-level elements of other names (a
// registry may be read from a later sibling, the settings' keys may stand at
// the top level).
TEST(XmlTopLevel, RegistryAndSettingsReadersRefuseWhatIsNotOneDocument)
{
    TempFolder folder;
    const std::string path = (folder.path() / "registry.xml").string();
    for (const TopLevelCase& c : topLevelCases()) {
        SCOPED_TRACE(c.name);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        takeLogLines();
        bool walked = false;
        const bool refused = c.reason != nullptr && !c.oneRootOnly;
        EXPECT_EQ(readRegistryFile(path.c_str(), "a", "Registry", [&](XmlReader&) { walked = true; }), !refused);
        EXPECT_EQ(walked, !refused);
        qor::ApplicationSettings settings;
        EXPECT_FALSE(settings.load(path.c_str())); // no required keys in any of them
        const std::vector<std::string> lines = takeLogLines();
        if (refused) {
            const std::string where = ", file: " + path + ", line: " + std::to_string(c.line) + ", column: ";
            EXPECT_TRUE(anyLineContains(lines, std::string("XML document refused: ") + c.reason + where));
            EXPECT_EQ(settings.error.rfind("settings file " + path + ": not well-formed XML at line " +
                                               std::to_string(c.line) + ", column ",
                                           0),
                      0u)
                << settings.error;
        } else {
            EXPECT_FALSE(anyLineContains(lines, "XML document"));
            EXPECT_EQ(settings.error.find("not well-formed"), std::string::npos) << settings.error;
        }
    }
    // A name met again is refused there too.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "<b/>\n<a/>\n<b/>";
    takeLogLines();
    EXPECT_FALSE(readRegistryFile(path.c_str(), "a", "Registry", [](XmlReader&) {}));
    EXPECT_TRUE(anyLineContains(takeLogLines(), "XML document refused: a second root element, file: " + path +
                                                    ", line: 3, column: 1"));
}

TEST(XmlTopLevel, SettingsSayWhereTheyAreMalformed)
{
    qor::ApplicationSettings settings;
    EXPECT_FALSE(settings.loadFromText("<ScreenWidth>800</ScreenWidth>\n<ScreenHeight>600</ScreenHeight>x"));
    EXPECT_EQ(settings.error, "not well-formed XML at line 2, column 33: content after the root element");
    EXPECT_FALSE(settings.loadFromText("<ApplicationConfig/>\n <ApplicationConfig/>"));
    EXPECT_EQ(settings.error, "not well-formed XML at line 2, column 2: a second root element");
    EXPECT_FALSE(settings.loadFromText("<ApplicationConfig><FPS>60</FP"));
    EXPECT_EQ(settings.error.rfind("not well-formed XML at line 1, column ", 0), 0u) << settings.error;
}

// Every XML file of the sample data and of the test install is one document.
TEST(XmlTopLevel, TheBundledDataIsAccepted)
{
    int files = 0;
    for (const char* folder : {"../data", "fixtures"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".xml" && extension != ".fnt"))
                continue;
            SCOPED_TRACE(entry.path().string());
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            TiXmlDocument document;
            XmlError error;
            EXPECT_TRUE(parseXmlDocument(document, text, entry.path().c_str(), &error))
                << error.reason << " at line " << error.line;
            ++files;
        }
    }
    EXPECT_GT(files, 20);
}

// ---- the field reader -------------------------------------------------------------------

using qor::Vector2;
using qor::XmlFieldReader;

std::int32_t parseSide(const char* name)
{
    return std::strcmp(name, "left") == 0 ? 0 : std::strcmp(name, "right") == 0 ? 1 : -1;
}

// One field of each kind read from <thing><f>TEXT</f></thing> in a document
// named after its file; each starts at its default and reports what it holds.
// How a field's value is taken: read; read as sscanf reads it, with one
// warning line; or unreadable, with one error line, the default kept.
enum class Taken { Read, Warned, Refused };

struct FieldCase {
    const char* kind;
    const char* text;
    Taken taken;
    std::string expected; // what the field holds afterwards (its default when unreadable)
};

std::string readField(const char* kind, const XmlFieldReader& reader, XmlFieldReader::Result* result,
                      XmlFieldReader::Need need = XmlFieldReader::Need::Optional)
{
    const std::string k = kind;
    if (k == "int") {
        std::int32_t v = 7;
        *result = reader.read("f", &v, need);
        return std::to_string(v);
    }
    if (k == "uint") {
        std::uint32_t v = 7;
        *result = reader.read("f", &v, need);
        return std::to_string(v);
    }
    if (k == "float") {
        float v = 7.5f;
        *result = reader.read("f", &v, need);
        return std::to_string(v);
    }
    if (k == "flag") {
        bool v = true;
        *result = reader.read("f", &v, need);
        return v ? "true" : "false";
    }
    if (k == "string") {
        std::string v = "default";
        *result = reader.read("f", &v, need);
        return v;
    }
    if (k == "vector") {
        Vector2 v(1, 2);
        *result = reader.read("f", &v, need);
        return std::to_string(v.x) + " " + std::to_string(v.y);
    }
    if (k == "colour") {
        std::uint32_t v = 7;
        *result = reader.readColor("f", &v, need);
        return std::to_string(v);
    }
    if (k == "numbers") {
        float v[3] = {1, 2, 3};
        *result = reader.readNumbers("f", v, 3, nullptr, need);
        return std::to_string(v[0]) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]);
    }
    std::int32_t v = 5;
    *result = reader.readEnum("f", &v, &parseSide, need);
    return std::to_string(v);
}

// Values are read as the number forms read them: what follows the number
// and a flag other than 0 or 1 are read with one warning; what has no
// number at its start or lies past its type's range is one error, the
// default kept. Each line names the element, the value and the file.
TEST(XmlFieldReaderTest, ValuesAreReadAsTheNumberFormsReadThemAndLoggedOnce)
{
    const FieldCase cases[] = {
        {"int", "12", Taken::Read, "12"},
        {"int", " -3\n", Taken::Read, "-3"},
        {"int", "-3 apples", Taken::Warned, "-3"},
        {"int", "5abc", Taken::Warned, "5"},
        {"int", "1e30", Taken::Warned, "1"},
        {"int", "2147483648", Taken::Refused, "7"},
        {"int", "true", Taken::Refused, "7"},
        {"int", "x12", Taken::Refused, "7"},
        {"uint", "40", Taken::Read, "40"},
        {"uint", "4294967295", Taken::Read, "4294967295"},
        {"uint", "-7", Taken::Refused, "7"},
        {"uint", "4294967296", Taken::Refused, "7"},
        {"uint", "many", Taken::Refused, "7"},
        {"float", "12", Taken::Read, std::to_string(12.0f)},
        {"float", "-0.25", Taken::Read, std::to_string(-0.25f)},
        {"float", "1.0e-3", Taken::Read, std::to_string(0.001f)},
        {"float", "0.5f", Taken::Warned, std::to_string(0.5f)},
        {"float", "nan", Taken::Refused, std::to_string(7.5f)},
        {"float", "-inf", Taken::Refused, std::to_string(7.5f)},
        {"float", "1e309", Taken::Refused, std::to_string(7.5f)},
        {"float", "1e-50", Taken::Read, std::to_string(0.0f)}, // too small: 0, as sscanf reads it
        {"float", "true", Taken::Refused, std::to_string(7.5f)},
        {"flag", "TRUE", Taken::Read, "true"},
        {"flag", "false", Taken::Read, "false"},
        {"flag", "0", Taken::Read, "false"},
        {"flag", "2", Taken::Warned, "true"},
        {"flag", "-1", Taken::Warned, "true"},
        {"flag", "0x1", Taken::Warned, "false"},
        {"flag", "1e30", Taken::Warned, "true"},
        {"flag", "99999999999999999999", Taken::Refused, "true"},
        {"flag", "yes", Taken::Refused, "true"},
        {"flag", "on", Taken::Refused, "true"},
        {"string", " spaced text ", Taken::Read, " spaced text "},
        {"vector", "3 4", Taken::Read, std::to_string(3.0f) + " " + std::to_string(4.0f)},
        {"vector", "3", Taken::Refused, std::to_string(1.0f) + " " + std::to_string(2.0f)},
        {"vector", "3 4 5", Taken::Warned, std::to_string(3.0f) + " " + std::to_string(4.0f)},
        {"vector", "3 nan", Taken::Refused, std::to_string(1.0f) + " " + std::to_string(2.0f)},
        {"vector", "a b", Taken::Refused, std::to_string(1.0f) + " " + std::to_string(2.0f)},
        {"enum", "right", Taken::Read, "1"},
        {"enum", "middle", Taken::Refused, "5"},
        {"colour", "0xff102030", Taken::Read, std::to_string(0xff102030u)},
        {"colour", "80ffffff", Taken::Read, std::to_string(0x80ffffffu)},
        {"colour", "red", Taken::Refused, "7"},
        {"colour", "0x1ffffffff", Taken::Refused, "7"},
        {"colour", "0xffgg", Taken::Warned, std::to_string(0xffu)},
        {"numbers", "4 -5 6.5", Taken::Read,
         std::to_string(4.0f) + " " + std::to_string(-5.0f) + " " + std::to_string(6.5f)},
        {"numbers", "4 5", Taken::Refused,
         std::to_string(4.0f) + " " + std::to_string(5.0f) + " " + std::to_string(3.0f)},
        {"numbers", "4 5 6 7", Taken::Warned,
         std::to_string(4.0f) + " " + std::to_string(5.0f) + " " + std::to_string(6.0f)},
        {"numbers", "4 inf 6", Taken::Refused,
         std::to_string(4.0f) + " " + std::to_string(2.0f) + " " + std::to_string(3.0f)},
        {"numbers", "x 5 6", Taken::Refused,
         std::to_string(1.0f) + " " + std::to_string(2.0f) + " " + std::to_string(3.0f)},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " \"" + c.text + "\"");
        TiXmlDocument document;
        ASSERT_TRUE(parseXmlDocument(document, (std::string("<thing><f>") + c.text + "</f></thing>").c_str()));
        document.SetValue("data/things.xml"); // as loaders name their documents
        takeLogLines();
        XmlFieldReader::Result result{};
        EXPECT_EQ(readField(c.kind, XmlFieldReader(document.RootElement()), &result), c.expected);
        const std::vector<std::string> lines = takeLogLines();
        if (c.taken == Taken::Read) {
            EXPECT_EQ(result, XmlFieldReader::Result::Read);
            EXPECT_TRUE(lines.empty());
            continue;
        }
        EXPECT_EQ(result, c.taken == Taken::Warned ? XmlFieldReader::Result::Read : XmlFieldReader::Result::Unreadable);
        ASSERT_EQ(lines.size(), 1u);
        const std::string value = "value: \"" + std::string(c.text) + "\"";
        for (const std::string& part : {std::string(c.taken == Taken::Warned ? "WARN - " : "ERROR - "),
                                        std::string("element: thing/f"), value, std::string("file: data/things.xml")})
            EXPECT_NE(lines[0].find(part), std::string::npos) << lines[0];
    }
}

// A bounded read takes a number inside its range, ends included, and logs
// one outside it with the element, the value, the range and the file.
TEST(XmlFieldReaderTest, BoundedReadsLogValuesOutsideTheirRange)
{
    struct Case {
        const char* kind;
        const char* text;
        bool readable;
        const char* expected;
        const char* wanted; // part of the line when out of range
    };
    const Case cases[] = {
        {"int", "-5", true, "-5", ""},
        {"int", "6", false, "1", "wanted: from -5 to 5"},
        {"uint", "2147483647", true, "2147483647", ""},
        {"uint", "4294967295", false, "1", "wanted: from 0 to 2147483647"},
        {"float", "0.5", true, "0.5", ""},
        {"float", "1e30", false, "1", "wanted: from -1000000 to 1000000"},
        {"float", "-1000000.5", false, "1", "wanted: from -1000000 to 1000000"},
        {"vector", "-1000000 1000000", true, "-1e+06 1e+06", ""},
        {"vector", "3 1e30", false, "1 1", "wanted: two numbers, each from -1000000 to 1000000"},
        {"vector", "nan 3", false, "1 1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " \"" + c.text + "\"");
        TiXmlDocument document;
        ASSERT_TRUE(parseXmlDocument(document, (std::string("<thing><f>") + c.text + "</f></thing>").c_str()));
        const XmlFieldReader reader(document.RootElement(), "data/things.xml");
        takeLogLines();
        XmlFieldReader::Result result{};
        std::ostringstream held;
        const std::string kind = c.kind;
        if (kind == "int") {
            std::int32_t v = 1;
            result = reader.read("f", &v, -5, 5);
            held << v;
        } else if (kind == "uint") {
            std::uint32_t v = 1;
            result = reader.read("f", &v, 0u, 2147483647u);
            held << v;
        } else if (kind == "float") {
            float v = 1.0f;
            result = reader.read("f", &v, -1.0e6f, 1.0e6f);
            held << v;
        } else {
            Vector2 v(1, 1);
            result = reader.read("f", &v, -1.0e6f, 1.0e6f);
            held << v.x << " " << v.y;
        }
        EXPECT_EQ(held.str(), c.expected);
        const std::vector<std::string> lines = takeLogLines();
        EXPECT_EQ(result, c.readable ? XmlFieldReader::Result::Read : XmlFieldReader::Result::Unreadable);
        ASSERT_EQ(lines.size(), c.readable ? 0u : 1u);
        if (c.readable)
            continue;
        for (const std::string& part : {std::string("element: thing/f, value: \"") + c.text + "\"",
                                        std::string(c.wanted), std::string("file: data/things.xml")})
            EXPECT_NE(lines[0].find(part), std::string::npos) << lines[0];
    }
}

// Absent and empty children keep the default silently unless the field is
// required; the default-taking form sets it; a given file name wins.
TEST(XmlFieldReaderTest, MissingFieldsKeepTheirDefaultAndOnlyRequiredOnesAreLogged)
{
    TiXmlDocument document;
    ASSERT_TRUE(parseXmlDocument(document, "<thing><f/><g>  </g><n>9</n></thing>"));
    const XmlFieldReader reader(document.RootElement(), "scenes/hall.xml");
    EXPECT_STREQ(reader.getFile(), "scenes/hall.xml");
    for (const char* kind : {"int", "uint", "float", "flag", "string", "vector", "enum", "numbers", "colour"}) {
        SCOPED_TRACE(kind);
        XmlFieldReader::Result optional{};
        XmlFieldReader::Result required{};
        takeLogLines();
        const std::string kept = readField(kind, reader, &optional);
        EXPECT_TRUE(takeLogLines().empty());
        EXPECT_EQ(readField(kind, reader, &required, XmlFieldReader::Need::Required), kept);
        EXPECT_EQ(optional, XmlFieldReader::Result::Empty);
        EXPECT_EQ(required, XmlFieldReader::Result::Empty);
        const std::vector<std::string> lines = takeLogLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("Required value missing, element: thing/f, file: scenes/hall.xml"), std::string::npos)
            << lines[0];
    }
    std::int32_t blanks = 3;
    EXPECT_EQ(reader.read("g", &blanks), XmlFieldReader::Result::Empty);
    EXPECT_EQ(blanks, 3);
    std::int32_t absent = 3;
    EXPECT_EQ(reader.read("none", &absent), XmlFieldReader::Result::Absent);
    EXPECT_EQ(reader.read("none", &absent, 11), XmlFieldReader::Result::Absent);
    EXPECT_EQ(absent, 11);
    EXPECT_EQ(reader.read("n", &absent, 11), XmlFieldReader::Result::Read);
    EXPECT_EQ(absent, 9);
    EXPECT_TRUE(reader.has("f"));
    EXPECT_FALSE(reader.has("none"));
    // An element outside any named document still names its source.
    TiXmlElement loose("loose");
    takeLogLines();
    std::int32_t value = 0;
    loose.InsertEndChild(TiXmlElement("v"))->InsertEndChild(TiXmlText("abc"));
    XmlFieldReader(&loose).read("v", &value);
    const std::vector<std::string> lines = takeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("element: loose/v, value: \"abc\", file: (not from a file)"), std::string::npos)
        << lines[0];
}

// ---- the word-list reader ---------------------------------------------------------------

using qor::WordListReader;

// A list of one callback is checked for its count, then each word is read by
// kind as the number forms read it; the first fault is one error line, the
// values keep their defaults; a word read with text after its number, or a
// flag other than 0 or 1, is one warning and read.
TEST(WordListReaderTest, GoodListsAreReadAndShortOrBadOnesLoggedOnce)
{
    const struct {
        const char* list;
        Taken taken;
        const char* logged; // part of the one line a bad or loosely read list gives
        const char* read;   // what the fields hold afterwards
    } cases[] = {
        {"7 4 0.5 true name 1 -2", Taken::Read, "", "7 4 0.5 1 name 1 -2"},
        {"-3 12 12 0 x 3 4 extra", Taken::Read, "", "-3 12 12 0 x 3 4"},
        {"-3apples 12 12 0 x 3 4", Taken::Warned, "word 1 \"-3apples\" read as -3, the text after it ignored",
         "-3 12 12 0 x 3 4"},
        {"1e30 4 0.5 true name 1 -2", Taken::Warned, "word 1 \"1e30\" read as 1, the text after it ignored",
         "1 4 0.5 1 name 1 -2"},
        {"7 -4 0.5 true name 1 -2", Taken::Refused, "word 2 \"-4\" is not an unsigned integer", "7 0 0.5 1 name 1 -2"},
        {"7 4 nan true name 1 -2", Taken::Refused, "word 3 \"nan\" is not a number", "7 4 0 1 name 1 -2"},
        {"7 4 1e30 true name 1 -2", Taken::Refused, "word 3 \"1e30\" is not a number from -1000000 to 1000000",
         "7 4 0 1 name 1 -2"},
        {"7 4 0.5 -1 name 1 -2", Taken::Warned, "word 4 \"-1\" a flag is 0 or 1, -1 read as true",
         "7 4 0.5 1 name 1 -2"},
        {"7 4 1e-50 true name -1e-50 2", Taken::Read, "", "7 4 0 1 name -0 2"},
        {"7 4 0.5 true name 1 inf", Taken::Refused, "word 7 \"inf\" is not a number", "7 4 0.5 1 name 0 0"},
        {"7 4 0.5 TRUE", Taken::Refused, "at least 7 words wanted, 4 given", "0 0 0 0 - 0 0"},
        {"", Taken::Refused, "at least 7 words wanted, 0 given", "0 0 0 0 - 0 0"},
        {"seven 4 0.5 true name 1 -2", Taken::Refused, "word 1 \"seven\" is not an integer", "0 4 0.5 1 name 1 -2"},
        {"7 many 0.5 true name 1 -2", Taken::Refused, "word 2 \"many\" is not an unsigned integer",
         "7 0 0.5 1 name 1 -2"},
        {"7 4 half true name 1 -2", Taken::Refused, "word 3 \"half\" is not a number", "7 4 0 1 name 1 -2"},
        {"7 4 0.5 yes name 1 -2", Taken::Refused, "word 4 \"yes\" is not a flag", "7 4 0.5 0 name 1 -2"},
        {"7 4 0.5 true name 1 y", Taken::Refused, "word 7 \"y\" is not a number", "7 4 0.5 1 name 0 0"},
        {"7  4 0.5 true name 1 -2", Taken::Refused, "word 2 \"\" is not an unsigned integer", "7 0 4 0 true 0 0"},
        {"x y 0.5 true name 1 -2", Taken::Refused, "word 1 \"x\" is not an integer", "0 0 0.5 1 name 1 -2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.list + "\"");
        takeLogLines();
        WordListReader words("CB_test", c.list, "seven words");
        std::int32_t i = 0;
        std::uint32_t u = 0;
        float f = 0.0f;
        bool b = false;
        std::string s = "-";
        Vector2 v;
        if (words.atLeast(7)) {
            words.read(0, &i);
            words.read(1, &u);
            words.read(2, &f);
            words.read(3, &b);
            words.read(4, &s);
            words.read(5, &v);
        }
        std::ostringstream read;
        read << i << " " << u << " " << f << " " << b << " " << s << " " << v.x << " " << v.y;
        EXPECT_EQ(read.str(), c.read);
        EXPECT_EQ(words.isGood(), c.taken != Taken::Refused);
        const std::vector<std::string> lines = takeLogLines();
        if (c.taken == Taken::Read) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        const std::string what = c.taken == Taken::Warned ? std::string("WARN - QOR_Logger.WordListReader - CB_test ")
                                                          : std::string("CB_test needs seven words: ");
        for (const std::string& part : {what + c.logged, std::string("list: \"") + c.list + "\""})
            EXPECT_NE(lines[0].find(part), std::string::npos) << lines[0];
    }
}

// Bounded words: the ends are inside, a word outside fails like a bad one.
TEST(WordListReaderTest, BoundedReadsRefuseWordsOutsideTheirRange)
{
    takeLogLines();
    WordListReader words("EffectTest", "3 0 1.5 -2 1000000", "a count, an alpha and a place");
    std::int32_t count = 9;
    EXPECT_TRUE(words.read(0, &count, 0, 3));
    EXPECT_EQ(count, 3);
    float alpha = 9.0f;
    EXPECT_TRUE(words.read(1, &alpha, 0.0f, 1.0f));
    EXPECT_EQ(alpha, 0.0f);
    float place = 9.0f;
    EXPECT_TRUE(words.read(4, &place));
    EXPECT_EQ(place, 1.0e6f);
    EXPECT_TRUE(takeLogLines().empty());
    EXPECT_FALSE(words.read(2, &alpha, 0.0f, 1.0f));
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_FALSE(words.read(3, &count, 0, 3));
    EXPECT_EQ(count, 3);
    const std::vector<std::string> lines = takeLogLines();
    ASSERT_EQ(lines.size(), 1u); // the first fault only
    EXPECT_NE(lines[0].find("EffectTest needs a count, an alpha and a place: word 3 \"1.5\" is not a number from 0 "
                            "to 1, list: \"3 0 1.5 -2 1000000\""),
              std::string::npos)
        << lines[0];
}

// Exact counts, reads past the end and lists given as words.
TEST(WordListReaderTest, ExactCountsAndMissingWordsAreShortLists)
{
    takeLogLines();
    WordListReader two("EffectFade", "1 2", "two numbers");
    EXPECT_TRUE(two.exactly(2));
    EXPECT_FALSE(two.exactly(3));
    std::int32_t value = 5;
    EXPECT_FALSE(two.read(2, &value));
    EXPECT_EQ(value, 5);
    std::vector<std::string> lines = takeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("EffectFade needs two numbers: exactly 3 words wanted, 2 given, list: \"1 2\""),
              std::string::npos)
        << lines[0];
    WordListReader pair("setpaitem", std::vector<std::string>{"10"}, "X Y");
    Vector2 position(1, 2);
    EXPECT_FALSE(pair.read(0, &position));
    EXPECT_EQ(position.x, 1.0f);
    EXPECT_EQ(position.y, 2.0f);
    lines = takeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("setpaitem needs X Y: word 2 missing, list: \"10\""), std::string::npos) << lines[0];
    EXPECT_EQ(WordListReader("CB", nullptr, "nothing").size(), 0u);
}

} // namespace

// A document cut short: where the parser can't say where it gave up, the
// error names the end of the text, never line 0.
// A character reference to no legal XML character, or an entity XML does
// not know, is refused where it stands, in a text or an attribute value; the
// five entities and legal references are read.
TEST(XmlErrors, IllegalCharacterReferencesAndUnknownEntitiesAreRefusedWithTheirPlace)
{
    constexpr const char* kCharacter = "a character reference that is no legal XML character";
    constexpr const char* kEntity = "an unknown entity";
    struct Case {
        const char* text;
        const char* reason; // null: read
        int line, column;
    };
    const Case cases[] = {
        {"<a>\n  &#0;</a>", kCharacter, 2, 3},
        {"<a>&#xFFFFFFFF;</a>", kCharacter, 1, 4},
        {"<a>&#99999999999999999999;</a>", kCharacter, 1, 4},
        {"<a x='&#x1;'/>", kCharacter, 1, 7},
        {"<a>&#xD800;</a>", kCharacter, 1, 4},
        {"<a>&#xFFFE;</a>", kCharacter, 1, 4},
        {"<a>&#;</a>", kCharacter, 1, 4},
        {"<a>&#X41;</a>", kCharacter, 1, 4},
        {"<a>\n<b>&nbsp;</b></a>", kEntity, 2, 4},
        {"<a y=\"&foo;\"/>", kEntity, 1, 7},
        {"<a x='&lt;&#x41;&#65;'>&amp;&gt;&quot;&apos;&#x10FFFF;&#9; b<!-- &#0; --><![CDATA[&x;]]></a>", nullptr, 0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        takeLogLines();
        TiXmlDocument document;
        XmlError error;
        EXPECT_EQ(parseXmlDocument(document, c.text, "refs.xml", &error), c.reason == nullptr);
        const std::vector<std::string> lines = takeLogLines();
        if (c.reason == nullptr) {
            EXPECT_FALSE(anyLineContains(lines, "ERROR"));
            continue;
        }
        EXPECT_EQ(error.reason, c.reason);
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.column, c.column);
        EXPECT_TRUE(anyLineContains(lines, std::string("XML document refused: ") + c.reason + ", file: refs.xml, line: " +
                                               std::to_string(c.line) + ", column: " + std::to_string(c.column)));
    }
}

// TinyXML takes any "<?...>" and any byte; a processing instruction whose
// target is no XML name, and a document that is not UTF-8, are refused with
// one line naming the file and the place.
TEST(XmlErrors, InstructionsWithoutANameAndTextThatIsNotUtf8AreRefusedWithTheirPlace)
{
    constexpr const char* kTarget = "a processing instruction whose target is no XML name";
    constexpr const char* kUtf8 = "a byte sequence that is not UTF-8";
    struct Case {
        std::string text;
        const char* reason; // null: read
        int line, column;
    };
    const Case cases[] = {
        {"<?)ml version=\"1.0\" encodigg=\"utf-8\"?>\n<a/>", kTarget, 1, 1},
        {"<?xml version=\"1.0\"?>\n<a>\n  <?)bad?></a>", kTarget, 3, 3},
        {"<a/>\n<? x?>", kTarget, 2, 1},
        {"<a><?a)b?></a>", kTarget, 1, 4},
        {"<a><?" "?></a>", kTarget, 1, 4},
        {"<a>x\xAA</a>", kUtf8, 1, 5},
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a>\xC3\xA9\xAA</a>", kUtf8, 2, 6},
        {"\xEF\xBB\xBF<a>\xED\xA0\x80</a>", kUtf8, 1, 7},
        {"<a>\n<!-- \xE0\x80\x80 --></a>", kUtf8, 2, 6},
        {"<a x='\xFF'/>", kUtf8, 1, 7},
        // Read.
        {"<?xml-stylesheet href='s'?><a><?pi data?><?_x?><?a:b-c.d?></a>", nullptr, 0, 0},
        {"<a>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80</a>", nullptr, 0, 0},
        {"<a><!-- <?)no?> --><![CDATA[<?)no?>]]><b x='?)no?>'/></a>", nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        takeLogLines();
        TiXmlDocument document;
        XmlError error;
        EXPECT_EQ(parseXmlDocument(document, c.text.c_str(), "odd.xml", &error), c.reason == nullptr);
        const std::vector<std::string> lines = takeLogLines();
        if (c.reason == nullptr) {
            EXPECT_FALSE(anyLineContains(lines, "ERROR"));
            continue;
        }
        EXPECT_EQ(error.reason, c.reason);
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.column, c.column);
        EXPECT_EQ(document.FirstChild(), nullptr);
        int refusals = 0;
        for (const std::string& line : lines)
            refusals += line.find("ERROR") != std::string::npos ? 1 : 0;
        EXPECT_EQ(refusals, 1);
        EXPECT_TRUE(anyLineContains(lines, std::string("XML document refused: ") + c.reason + ", file: odd.xml, line: " +
                                               std::to_string(c.line) + ", column: " + std::to_string(c.column)));
        EXPECT_EQ(parseXmlText(c.text.c_str(), "odd.xml"), nullptr);
    }
}

// Forms XML forbids that TinyXML takes as they stand: characters no XML
// document may hold, a declaration anywhere but at the very start, an '&'
// that starts no reference, "]]>" in text, a '<' in an attribute value, and
// an encoding other than UTF-8 (which the reader can't read; every spelling
// of UTF-8 is read as UTF-8). Each is refused with one line naming the file,
// line and column. Saved games and profiles (XmlBytes::Any) keep any byte
// a builder before wrote, but not a control byte or another encoding.
TEST(XmlErrors, FormsTheStandardForbidsAreRefusedWithTheirPlace)
{
    constexpr const char* kCharacter = "a character XML does not allow";
    constexpr const char* kDeclaration = "an XML declaration after the start";
    constexpr const char* kAmpersand = "an '&' that starts no reference";
    constexpr const char* kCdataEnd = "a \"]]>\" in text";
    constexpr const char* kLessThan = "a '<' in an attribute value";
    constexpr const char* kEncoding = "an encoding other than UTF-8";
    constexpr const char* kUtf8 = "a byte sequence that is not UTF-8";
    const std::string declared = "<?xml version=\"1.0\" encoding=\""; // the name starts at column 31
    struct Case {
        const char* name;
        std::string text;
        const char* reason; // null: read
        int line = 0, column = 0;
        XmlBytes bytes = XmlBytes::Utf8;
        const char* rootText = nullptr; // the root's text when read, when it matters
    };
    const Case cases[] = {
        {"0x01 in text", "<a>x\x01</a>", kCharacter, 1, 5},
        {"0x02 in an attribute", "<a>\n<b c='\x02'/></a>", kCharacter, 2, 7},
        {"0x1F in a comment", "<a><!-- \x1F --></a>", kCharacter, 1, 9},
        // The parser would stop at a zero byte and take what stands before it.
        {"a zero byte in text", "<a>x\0y</a>"s, kCharacter, 1, 5},
        {"a zero byte in an attribute", "<a>\n<b c='\0'/></a>"s, kCharacter, 2, 7},
        {"a zero byte after the root", "<a/>\0<b/>"s, kCharacter, 1, 5},
        {"a zero byte in a comment", "<a><!-- \0 --></a>"s, kCharacter, 1, 9},
        {"U+FFFE in text", "<a>\xEF\xBF\xBE</a>", kCharacter, 1, 4},
        {"U+FFFF in an attribute", "<a b=\"\xEF\xBF\xBF\"/>", kCharacter, 1, 7},
        {"a declaration inside the root", "<a>\n  <?xml version=\"1.0\"?></a>", kDeclaration, 2, 3},
        {"a declaration in other case inside the root", "<a><?XML version=\"1.0\"?></a>", kDeclaration, 1, 4},
        {"a declaration after leading white space", "  <?xml version=\"1.0\"?>\n<a/>", kDeclaration, 1, 3},
        {"a declaration after a byte-order mark and a line", "\xEF\xBB\xBF\n<?xml version=\"1.0\"?><a/>",
         kDeclaration, 2, 1},
        {"a lone '&'", "<a>fish & chips</a>", kAmpersand, 1, 9},
        {"a lone '&' at the end of the text", "<a>&</a>", kAmpersand, 1, 4},
        {"a lone '&' in an attribute", "<a b='x &y'/>", kAmpersand, 1, 9},
        {"a reference without its ';'", "<a>\n&amp</a>", kAmpersand, 2, 1},
        {"\"]]>\" in text", "<a>\n x ]]> y</a>", kCdataEnd, 2, 4},
        {"\"]]>\" after a reference", "<a>&amp;]]></a>", kCdataEnd, 1, 9},
        {"'<' in an attribute", "<a b='1 < 2'/>", kLessThan, 1, 9},
        {"'<' in a double-quoted attribute", "<a>\n<b c=\"<d/>\"/></a>", kLessThan, 2, 7},
        {"\"utf8\" with a byte that is not UTF-8", declared + "utf8\"?>\n<a>\xFF</a>", kUtf8, 2, 4},
        {"\"UTF-16\" on 8-bit text", declared + "UTF-16\"?>\n<a>\xFF</a>", kEncoding, 1, 31},
        {"\"bogus-enc\"", declared + "bogus-enc\"?><a>\xFF</a>", kEncoding, 1, 31},
        {"Latin-1 declared", declared + "ISO-8859-1\"?><a>\xE9</a>", kEncoding, 1, 31},
        {"another encoding after a byte-order mark", "\xEF\xBB\xBF" + declared + "latin1\"?><a/>", kEncoding, 1, 34},
        // Read.
        {"their references and escapes", "<a b='&lt;&amp; ]]>'>&#x9;&lt;&amp;]]&gt;<![CDATA[&<]]><!-- & < --></a>",
         nullptr, 0, 0, XmlBytes::Utf8, "\t<&]]>"},
        {"sections, instructions and comments that hold them, lines ending in CRLF",
         "<?xml version=\"1.0\"?>\r\n<a><![CDATA[x]]y ]]]]><?pi a & b < ]]>?><!-- ]]> & < --></a>\r\n", nullptr, 0, 0,
         XmlBytes::Utf8, "x]]y ]]"},
        {"\"utf8\"", declared + "utf8\"?><a>\xC3\xA9&#xE9;</a>", nullptr, 0, 0, XmlBytes::Utf8, "\xC3\xA9\xC3\xA9"},
        {"\"UTF8\"", declared + "UTF8\"?><a>&#x20AC;</a>", nullptr, 0, 0, XmlBytes::Utf8, "\xE2\x82\xAC"},
        {"an alias of UTF-8", declared + "unicode-1-1-utf-8\"?><a>&#xE9;</a>", nullptr, 0, 0, XmlBytes::Utf8,
         "\xC3\xA9"},
        {"no declaration", "<a>&#xE9;</a>", nullptr, 0, 0, XmlBytes::Utf8, "\xC3\xA9"},
        // Saved games and profiles.
        {"a saved Latin-1 name", "<profile><name>J\xF6rg</name></profile>", nullptr, 0, 0, XmlBytes::Any},
        {"a saved name with a control byte", "<profile>\n<name>J\x01rg</name></profile>", kCharacter, 2, 8,
         XmlBytes::Any},
        {"a saved name with a zero byte", "<profile>\n<name>J\0rg</name></profile>"s, kCharacter, 2, 8,
         XmlBytes::Any},
        {"a saved game declaring Latin-1", declared + "ISO-8859-1\"?><profile/>", kEncoding, 1, 31, XmlBytes::Any},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GuardedText text(c.text);
        takeLogLines();
        TiXmlDocument document;
        XmlError error;
        EXPECT_EQ(parseXmlDocument(document, text.view(), "forms.xml", &error, XmlRoots::One, XmlReport::Log, c.bytes),
                  c.reason == nullptr);
        const std::vector<std::string> lines = takeLogLines();
        if (c.reason == nullptr) {
            EXPECT_FALSE(anyLineContains(lines, "ERROR")) << error.reason;
            if (c.rootText != nullptr && document.RootElement() != nullptr) {
                EXPECT_STREQ(document.RootElement()->GetText(), c.rootText);
            }
            continue;
        }
        EXPECT_EQ(error.reason, c.reason);
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.column, c.column);
        EXPECT_EQ(document.FirstChild(), nullptr);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) { return line.find("ERROR") != std::string::npos; }),
                  1);
        EXPECT_TRUE(anyLineContains(lines, std::string("XML document refused: ") + c.reason + ", file: forms.xml, line: " +
                                               std::to_string(c.line) + ", column: " + std::to_string(c.column)));
    }
    // A saved name keeps its bytes.
    TiXmlDocument saved;
    ASSERT_TRUE(parseXmlDocument(saved, "<profile><name>J\xF6rg</name></profile>", "p.xml", nullptr, XmlRoots::One,
                                 XmlReport::Log, XmlBytes::Any));
    EXPECT_STREQ(saved.RootElement()->FirstChildElement("name")->GetText(), "J\xF6rg");
}

TEST(XmlErrors, ACutDocumentIsReportedAtAPlaceInIt)
{
    struct Case {
        const char* text;
        int line;
    };
    const Case cases[] = {{"<a>\n<b>\n<", 3}, {"<a>\n  <", 2}, {"<a><b></b>\n\n<", 3}, {"<a>\n<b>x</b>\n</", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        takeLogLines();
        TiXmlDocument document;
        XmlError error;
        EXPECT_FALSE(parseXmlDocument(document, c.text, "cut.xml", &error));
        takeLogLines();
        EXPECT_GE(error.line, 1);
        EXPECT_LE(error.line, c.line);
        EXPECT_GE(error.column, 1);
    }
}
