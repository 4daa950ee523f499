#include <bit>
#include <cstdint>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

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

namespace
{
// What a string stream reads from the text, and whether it refused it.
template <typename T> std::pair<T, bool> StreamRead(const std::string& text)
{
    std::istringstream stream(text);
    T value{};
    stream >> value;
    return {value, !text.empty() && !stream.fail()};
}

// The bits of a value, so that a float that differs in its last place or its sign counts.
template <typename T> auto Bits(T value)
{
    if constexpr (std::is_same_v<T, float>)
        return std::bit_cast<uint32_t>(value);
    else if constexpr (std::is_same_v<T, double>)
        return std::bit_cast<uint64_t>(value);
    else
        return value;
}

template <typename T, typename Read> void ExpectReadAsTheStream(const std::string& text, const char* kind, Read read)
{
    const auto [expected, valid] = StreamRead<T>(text);
    if (!valid)
    {
        EXPECT_THROW(read(), CXmlException) << kind << " " << text;
        return;
    }
    T value{};
    ASSERT_NO_THROW(value = read()) << kind << " " << text;
    EXPECT_EQ(Bits(value), Bits(expected)) << kind << " " << text;
}
} // namespace

// Plain decimals are read without a stream: every one must come out bit for bit as the stream
// reads it, ranges, rounding, signed zeros and numbers too small or too large included.
TEST_F(XmlHelperTest, PlainDecimalsReadToTheSameBitsAsAStringStream)
{
    const std::string texts[] = {
        "0",
        "-0",
        "7",
        "007",
        "-3",
        "12.",
        "1.5",
        "-1.5",
        "0.1",
        "-0.1",
        "2147483647",
        "-2147483648",
        "2147483648",
        "-2147483649",
        "4294967295",
        "4294967296",
        "16777217",
        "3.14159265358979323846264338327950288",
        // Halfway between two floats and a little above it: read through a double it rounds down.
        "1.0000000596046447753906251",
        "340282346638528859811704183484516925440",
        "340282366920938463463374607431768211456",
        "0.000000000000000000000000000000000000000000001",
        "0.0000000000000000000000000000000000000000000000001",
        "1" + std::string(400, '0'),
        "0." + std::string(400, '0') + "1",
        "-",
        "1-",
        "1..2",
        "--1",
    };
    for (const std::string& text : texts)
    {
        const tinyxml2::XMLElement& e = Element("<e v=\"" + text + "\"/>");
        ExpectReadAsTheStream<int>(text, "integer", [&] { return GetInt(e, "v"); });
        ExpectReadAsTheStream<float>(text, "float", [&] { return GetFloat(e, "v"); });
        ExpectReadAsTheStream<double>(text, "double", [&] { return GetDouble(e, "v"); });
        if (text.find('-') == std::string::npos)
            ExpectReadAsTheStream<unsigned int>(text, "unsigned", [&] { return GetUnsigned(e, "v"); });
        else
            EXPECT_THROW(GetUnsigned(e, "v"), CXmlException) << text;
    }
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

// A document made in the mode asked for is read in place; it ends as a copied one would: the text
// read in that mode, or after a refused text empty and with no error of its own.
TEST_F(XmlHelperTest, ADocumentOfTheModeAskedForReadsAsACopiedOneWould)
{
    tinyxml2::XMLDocument condensed(true, tinyxml2::COLLAPSE_WHITESPACE);
    Parse(condensed, "<e>a   b</e>", "condensed.xml");
    EXPECT_STREQ(condensed.FirstChildElement("e")->GetText(), "a b");

    tinyxml2::XMLDocument refused(true, tinyxml2::COLLAPSE_WHITESPACE);
    EXPECT_THROW(Parse(refused, "<e><unclosed></e>", "broken.xml"), CXmlException);
    EXPECT_TRUE(refused.NoChildren());
    EXPECT_FALSE(refused.Error());
    Parse(refused, "<e v=\"1\"/>", "next.xml");
    EXPECT_EQ(GetInt(*FirstChild(refused, "e"), "v"), 1);

    // Read again, a document that holds one is replaced, and one refused keeps what it held.
    Parse(refused, "<f/>", "again.xml");
    EXPECT_EQ(refused.FirstChildElement("e"), nullptr);
    EXPECT_NE(refused.FirstChildElement("f"), nullptr);
    EXPECT_THROW(Parse(refused, "<g>", "broken.xml"), CXmlException);
    EXPECT_NE(refused.FirstChildElement("f"), nullptr);
}

// An attribute is found by its whole name: one whose name begins or ends another's is not it.
TEST_F(XmlHelperTest, AttributesAreFoundByTheirWholeName)
{
    const tinyxml2::XMLElement& e = Element("<e ab=\"1\" a=\"2\" abc=\"3\" w=\"4\" wrap=\"5\" x=\"\"/>");
    const struct
    {
        const char* name;
        int expected; // -1: absent
    } cases[] = {{"a", 2}, {"ab", 1}, {"abc", 3}, {"w", 4}, {"wrap", 5}, {"wr", -1}, {"abcd", -1}, {"b", -1}, {"", -1}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(HasAttribute(e, c.name), c.expected >= 0) << c.name;
        EXPECT_EQ(GetInt(e, c.name, -1), c.expected) << c.name;
        EXPECT_FLOAT_EQ(GetFloat(e, c.name, -1.0f), static_cast<float>(c.expected)) << c.name;
        EXPECT_EQ(GetString(e, c.name, "absent"), c.expected >= 0 ? std::to_string(c.expected) : "absent") << c.name;
        if (c.expected < 0)
            EXPECT_THROW(GetInt(e, c.name), CXmlException) << c.name;
        else
            EXPECT_EQ(GetUnsigned(e, c.name), static_cast<unsigned int>(c.expected)) << c.name;
    }
    // Present but empty is present: its value is refused, not defaulted.
    EXPECT_EQ(GetString(e, "x", "absent"), "");
    EXPECT_THROW(GetInt(e, "x", 7), CXmlException);
    EXPECT_THROW(GetBool(e, "x", true), CXmlException);
}
