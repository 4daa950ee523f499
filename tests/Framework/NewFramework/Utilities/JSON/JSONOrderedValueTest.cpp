#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Framework/NewFramework/Utilities/JSON/JSONOrderedValue.h"

TEST(JSONOrderedValue, ParsingKeepsOrderRepeatsAndEmptyNames)
{
    const std::string text = R"({"z":1,"a":[true,null,"s"],"":2,"z":-3,"u":18446744073709551615,"r":0.5})";
    const CJSONOrderedValue value = CJSONOrderedValue::Parse(text);
    ASSERT_TRUE(value.IsObject());
    const CJSONOrderedValue::Members& members = value.GetMembers();
    ASSERT_EQ(members.size(), 6u);
    EXPECT_EQ(members[0].m_name, "z");
    EXPECT_EQ(members[2].m_name, "");
    EXPECT_EQ(members[3].m_name, "z");
    EXPECT_EQ(members[3].m_value.GetInt64(), -3);
    EXPECT_EQ(members[4].m_value.GetUInt64(), 18446744073709551615ull);
    EXPECT_EQ(members[1].m_value.GetElements().size(), 3u);
    EXPECT_TRUE(members[1].m_value.GetChild(1).IsNull());
    EXPECT_EQ(value.ToCompactString(), text);
}

TEST(JSONOrderedValue, CompactTextGolden)
{
    CJSONOrderedValue object = CJSONOrderedValue::MakeObject();
    object.Append("version", CJSONOrderedValue::FromReal(1.0));
    object.Append("", CJSONOrderedValue::FromReal(0.1));
    object.Append("f", CJSONOrderedValue::FromReal(static_cast<double>(0.1f)));
    object.Append("q\"\n", CJSONOrderedValue::FromString("tab\there"));
    CJSONOrderedValue& list = object.Append("l", CJSONOrderedValue::MakeArray());
    list.Append("dropped", CJSONOrderedValue::FromInt64(-1));
    list.Append("", CJSONOrderedValue::FromBool(false));
    EXPECT_EQ(object.ToCompactString(),
              R"({"version":1.0,"":0.1,"f":0.10000000149011612,"q\"\n":"tab\there","l":[-1,false]})");
}

TEST(JSONOrderedValue, InvalidUtf8IsReplacedNotThrown)
{
    const CJSONOrderedValue text = CJSONOrderedValue::FromString(std::string("a\xFF") + "b");
    EXPECT_EQ(text.ToCompactString(), "\"a\xEF\xBF\xBD"
                                      "b\"");
}

TEST(JSONOrderedValue, BadInputThrows)
{
    for (const char* bad : {"", "{", "{\"a\":}", "[1,]", "{} x", "nul"})
        EXPECT_THROW(CJSONOrderedValue::Parse(bad), std::runtime_error) << bad;
    EXPECT_THROW(CJSONOrderedValue::Parse(std::string(100000, '[')), std::runtime_error);
    EXPECT_NO_THROW(CJSONOrderedValue::Parse(std::string(100, '[') + std::string(100, ']')));
}

TEST(JSONOrderedValue, TypedAccessRefusesOtherKinds)
{
    const CJSONOrderedValue text = CJSONOrderedValue::FromString("x");
    EXPECT_THROW(text.GetInt64(), std::runtime_error);
    EXPECT_THROW(text.GetReal(), std::runtime_error);
    EXPECT_THROW(CJSONOrderedValue::FromReal(1.5).GetInt64(), std::runtime_error);
    EXPECT_DOUBLE_EQ(CJSONOrderedValue::FromInt64(-2).GetReal(), -2.0);
    EXPECT_THROW(CJSONOrderedValue::MakeArray().GetChild(0), std::out_of_range);
    CJSONOrderedValue scalar = CJSONOrderedValue::FromBool(true);
    EXPECT_THROW(scalar.Append("a", CJSONOrderedValue()), std::runtime_error);
}
