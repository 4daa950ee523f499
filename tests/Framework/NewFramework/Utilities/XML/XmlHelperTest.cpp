#include <string>

#include <gtest/gtest.h>

#include "Framework/NewFramework/Utilities/XML/XmlHelper.h"

using namespace XmlHelper;

namespace
{
class XmlHelperTest : public ::testing::Test
{
protected:
    const tinyxml2::XMLElement& Element(const std::string& text)
    {
        Parse(document, text, "test.xml");
        return *FirstChild(document, "e");
    }
    tinyxml2::XMLDocument document;
};
} // namespace

TEST_F(XmlHelperTest, NumbersParseAsAStringStreamDoes)
{
    struct Case
    {
        const char* value;
        bool valid;
        int expected;
    };
    const Case cases[] = {
        {"42", true, 42},  {"  7", true, 7}, {"12px", true, 12}, {"-3", true, -3},
        {"0x10", true, 0}, {"", false, 0},   {"abc", false, 0},  {"  ", false, 0},
    };
    for (const Case& c : cases)
    {
        const tinyxml2::XMLElement& e = Element(std::string("<e v=\"") + c.value + "\"/>");
        if (c.valid)
            EXPECT_EQ(GetInt(e, "v"), c.expected) << c.value;
        else
            EXPECT_THROW(GetInt(e, "v"), CXmlException) << c.value;
    }
    EXPECT_FLOAT_EQ(GetFloat(Element("<e v=\" 2.5e1x\"/>"), "v"), 25.0f);
    EXPECT_THROW(GetUnsigned(Element("<e v=\"-1\"/>"), "v"), CXmlException);
}

TEST_F(XmlHelperTest, BooleansAreOnlyZeroOrOne)
{
    EXPECT_TRUE(GetBool(Element("<e v=\"1\"/>"), "v"));
    EXPECT_FALSE(GetBool(Element("<e v=\"0\"/>"), "v"));
    for (const char* bad : {"true", "false", "yes", "2", ""})
        EXPECT_THROW(GetBool(Element(std::string("<e v=\"") + bad + "\"/>"), "v"), CXmlException) << bad;
}

// A refused value says what was read, where, and as what kind.
TEST_F(XmlHelperTest, ARefusedValueNamesItsAttributeElementAndKind)
{
    const tinyxml2::XMLElement& e = Element("<e n=\"x\" u=\"-4\" b=\"yes\"/>");
    const auto message = [](const auto& read)
    {
        try
        {
            read();
        }
        catch (const CXmlException& error)
        {
            return std::string(error.what());
        }
        return std::string("no exception");
    };
    EXPECT_EQ(message([&] { GetInt(e, "n"); }), "Invalid integer value \"x\" for attribute 'n' of element 'e'");
    EXPECT_EQ(message([&] { GetDouble(e, "n"); }), "Invalid real value \"x\" for attribute 'n' of element 'e'");
    EXPECT_EQ(message([&] { GetUnsigned(e, "u"); }), "Invalid unsigned value \"-4\" for attribute 'u' of element 'e'");
    EXPECT_EQ(message([&] { GetBool(e, "b"); }), "Invalid boolean value \"yes\" for attribute 'b' of element 'e'");
    EXPECT_EQ(message([&] { ToFloat("z", "the speed"); }), "Invalid real value \"z\" for the speed");
    EXPECT_EQ(message([&] { ToUnsigned("-1", "a count"); }), "Invalid unsigned value \"-1\" for a count");
}

TEST_F(XmlHelperTest, MissingPiecesThrowUnlessDefaulted)
{
    const tinyxml2::XMLElement& e = Element("<e a=\"x\"><child/></e>");
    EXPECT_THROW(GetString(e, "missing"), CXmlException);
    EXPECT_EQ(GetString(e, "missing", "fallback"), "fallback");
    EXPECT_EQ(GetInt(e, "missing", 5), 5);
    EXPECT_THROW(GetInt(e, "a", 5), CXmlException); // present but not a number
    EXPECT_NE(FirstChild(e, "child"), nullptr);
    EXPECT_THROW(FirstChild(e, "other"), CXmlException);
}

TEST_F(XmlHelperTest, ParseReportsTheFileAndKeepsWhitespaceWhenAsked)
{
    try
    {
        Parse(document, "<e><unclosed></e>", "broken.xml");
        FAIL() << "no exception";
    }
    catch (const CXmlException& error)
    {
        EXPECT_NE(std::string(error.what()).find("broken.xml"), std::string::npos);
    }

    Parse(document, "<e>a   b</e>", "kept.xml", false);
    EXPECT_STREQ(document.FirstChildElement("e")->GetText(), "a   b");
    Parse(document, "<e>a   b</e>", "condensed.xml", true);
    EXPECT_STREQ(document.FirstChildElement("e")->GetText(), "a b");
}
