#include "XmlReader.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace {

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
        {"<first/><second/>", true, "first"},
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
                              "<item><name>no id</name></item><item><id>3</id></item></list>"));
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
