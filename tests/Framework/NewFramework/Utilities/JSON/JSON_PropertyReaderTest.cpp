#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/JSON/FlagStringConvertor.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using json = nlohmann::json;

// Category 3 holds the flags Ice = 1, Glue = 4, Fire = 8; other categories are not loaded.
class CTestConvertor : public IFlagStringConvertor
{
public:
    unsigned long long StringToFlag(unsigned int category, const std::string& name) override
    {
        if (category != 3)
            return IFlagStringConvertor::StringToFlag(category, name);
        if (name == "Ice")
            return 1;
        if (name == "Glue")
            return 4;
        if (name == "Fire")
            return 8;
        return 0;
    }
};

class JSONPropertyReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
        capture.emplace();
    }
    void TearDown() override
    {
        // The capture leaves the log before the log goes.
        capture.reset();
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
    }

    // Loads a base (and optionally an adjustment) object from JSON text.
    void Load(const char* baseText, const char* adjustmentText = nullptr)
    {
        base = json::parse(baseText);
        reader.m_pObject = &base.get_ref<const JSONObject&>();
        if (adjustmentText != nullptr)
        {
            adjustment = json::parse(adjustmentText);
            reader.m_pAdjustmentObject = &adjustment.get_ref<const JSONObject&>();
        }
    }

    void LoadArrays(const char* baseText, const char* adjustmentText = nullptr)
    {
        base = json::parse(baseText);
        reader.m_pArray = &base.get_ref<const JSONArray&>();
        if (adjustmentText != nullptr)
        {
            adjustment = json::parse(adjustmentText);
            reader.m_pAdjustmentArray = &adjustment.get_ref<const JSONArray&>();
        }
    }

    template <typename T> std::string ErrorOf(T& out, const std::string& name)
    {
        try
        {
            reader.Read(out, name);
        }
        catch (const JSON_PropertyException& error)
        {
            return error.what();
        }
        return "no exception";
    }

    json base;
    json adjustment;
    JSON_PropertyReader reader;
    std::optional<CCaptureLog> capture;
};
} // namespace

TEST_F(JSONPropertyReaderTest, IntegerAdjustmentAddsToTheBaseOrToTheCallersValue)
{
    Load(R"({"Damage": 10})", R"({"Damage": 5, "Pierce": 5})");
    int damage = 0;
    reader.Read(damage, "Damage");
    EXPECT_EQ(damage, 15);

    int pierce = 3; // no base: the caller's value is the base
    reader.Read(pierce, "Pierce");
    EXPECT_EQ(pierce, 8);

    long long wide = 0;
    reader.ReadFromObject(wide, "Damage");
    EXPECT_EQ(wide, 15);
    unsigned int count = 0;
    reader.Read(count, "Damage");
    EXPECT_EQ(count, 15u);
}

TEST_F(JSONPropertyReaderTest, IntegerSumsWrapInsteadOfOverflowing)
{
    Load(R"({"a": 2147483647, "b": 9223372036854775807})", R"({"a": 1, "b": 1})");
    int a = 0;
    reader.Read(a, "a");
    EXPECT_EQ(a, -2147483647 - 1);
    long long b = 0;
    reader.Read(b, "b");
    EXPECT_EQ(b, -9223372036854775807LL - 1);
}

TEST_F(JSONPropertyReaderTest, NonNegativeReadsRefuseWhatPlainReadsWouldWrap)
{
    Load(R"({"negative": -1, "zero": 0, "large": 4294967295, "real": 1.5})");
    unsigned long long wide = 7;
    EXPECT_THROW(reader.ReadNonNegative(wide, "negative"), JSON_PropertyException);
    EXPECT_EQ(wide, 7u);
    unsigned int narrow = 7;
    EXPECT_THROW(reader.ReadNonNegative(narrow, "negative"), JSON_PropertyException);
    EXPECT_THROW(reader.ReadNonNegative(narrow, "real"), JSON_PropertyException);
    EXPECT_EQ(narrow, 7u);

    reader.ReadNonNegative(narrow, "zero");
    EXPECT_EQ(narrow, 0u);
    reader.ReadNonNegative(wide, "large");
    EXPECT_EQ(wide, 4294967295u);

    // Missing: an error unless the reader is optional, which keeps the value.
    EXPECT_THROW(reader.ReadNonNegative(wide, "absent"), JSON_PropertyException);
    reader.m_bOptional = true;
    reader.ReadNonNegative(wide, "absent");
    EXPECT_EQ(wide, 4294967295u);
}

TEST_F(JSONPropertyReaderTest, RealsAreScaledAndIntegersAreNot)
{
    Load(R"({"Range": 2.0, "Count": 2})", R"({"Range": 1.0, "Count": 1})");
    reader.m_baseScale = 0.5f;
    reader.m_adjustmentScale = 2.0f;
    double range = 0.0;
    reader.Read(range, "Range");
    EXPECT_DOUBLE_EQ(range, 3.0);
    float rangeF = 0.0f;
    reader.Read(rangeF, "Range");
    EXPECT_FLOAT_EQ(rangeF, 3.0f);
    int count = 0;
    reader.Read(count, "Count");
    EXPECT_EQ(count, 3);
}

TEST_F(JSONPropertyReaderTest, KindsAreStrict)
{
    Load(R"({"whole": 7, "real": 7.5, "text": "7", "flag": true})");
    double asReal = 0.0;
    reader.Read(asReal, "whole"); // an integer is a fine real
    EXPECT_DOUBLE_EQ(asReal, 7.0);

    int asInt = 1;
    const std::string message = ErrorOf(asInt, "real");
    EXPECT_EQ(message, "Error reading property \"real\" Type mismatch: attempted to read property using "
                       "incompatible type - ");
    EXPECT_EQ(asInt, 1);
    EXPECT_THROW(reader.Read(asInt, "text"), JSON_IncompatibleTypeException);
    EXPECT_THROW(reader.Read(asInt, "flag"), JSON_IncompatibleTypeException);
    bool asBool = false;
    EXPECT_THROW(reader.Read(asBool, "whole"), JSON_IncompatibleTypeException);
    std::string asText;
    EXPECT_THROW(reader.Read(asText, "whole"), JSON_IncompatibleTypeException);
    JSONObject asObject;
    EXPECT_THROW(reader.Read(asObject, "text"), JSON_IncompatibleTypeException);
}

TEST_F(JSONPropertyReaderTest, MistypedAdjustmentLeavesTheDestinationAlone)
{
    Load(R"({"Damage": 10})", R"({"Damage": "lots"})");
    int damage = 4;
    EXPECT_THROW(reader.Read(damage, "Damage"), JSON_IncompatibleTypeException);
    EXPECT_EQ(damage, 4);
    EXPECT_FALSE(reader.ReadIfExists(damage, "Damage"));
    EXPECT_EQ(damage, 4);
}

TEST_F(JSONPropertyReaderTest, BooleansOrTextsAppendArraysAppend)
{
    Load(R"({"a": false, "b": true, "s": "abc", "list": [1, 2]})",
         R"({"a": true, "b": false, "s": "def", "list": [3]})");
    bool a = false, b = false;
    reader.Read(a, "a");
    reader.Read(b, "b");
    EXPECT_TRUE(a);
    EXPECT_TRUE(b);
    std::string s;
    reader.Read(s, "s");
    EXPECT_EQ(s, "abcdef");
    JSONArray list;
    reader.Read(list, "list");
    EXPECT_EQ(json(list), json::parse("[1, 2, 3]"));
    std::vector<int> ints;
    reader.Read(ints, "list");
    EXPECT_EQ(ints, (std::vector<int>{1, 2, 3}));
}

TEST_F(JSONPropertyReaderTest, ObjectsMergeMemberByMember)
{
    Load(R"({"o": {"a": 1, "b": {"c": "x"}, "r": 1.5, "n": null, "t": true}})",
         R"({"o": {"a": 2, "b": {"c": "y"}, "d": true, "r": 1, "n": 5, "t": false}})");
    JSONObject merged;
    reader.Read(merged, "o");
    EXPECT_EQ(json(merged), json::parse(R"({"a": 3, "b": {"c": "xy"}, "d": true, "r": 2.5, "n": null, "t": false})"));
}

TEST_F(JSONPropertyReaderTest, MergeOfUnfittingKindsIsATypeError)
{
    struct SCase
    {
        const char* target;
        const char* adjustment;
    };
    const SCase cases[] = {
        {R"({"k": 1})", R"({"k": 1.5})"},  // an integer is never adjusted by a real
        {R"({"k": "x"})", R"({"k": 1})"},  //
        {R"({"k": {}})", R"({"k": []})"},  //
        {R"({"k": true})", R"({"k": 1})"}, //
        {R"({"k": [1]})", R"({"k": {"a": 1}})"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.adjustment);
        JSONObject target = json::parse(c.target).get<JSONObject>();
        const JSONObject change = json::parse(c.adjustment).get<JSONObject>();
        EXPECT_THROW(JSON_PropertyReader::Adjust(target, change), JSON_IncompatibleTypeException);
    }

    json value = 1.5;
    JSON_PropertyReader::Adjust(value, json(2)); // a real takes an integer
    EXPECT_EQ(value, json(3.5));
}

TEST_F(JSONPropertyReaderTest, MissingPropertiesThrowUnlessOptionalOrAsked)
{
    Load(R"({"a": 1})");
    int value = 9;
    EXPECT_EQ(ErrorOf(value, "Speed"),
              "Error reading property \"Speed\" No property or adjustment could be found by this name");
    try
    {
        reader.Read(value, "Speed");
    }
    catch (const JSON_PropertyException& error)
    {
        EXPECT_EQ(error.m_name, "Speed");
    }
    EXPECT_FALSE(reader.ReadIfExists(value, "Speed"));
    EXPECT_EQ(value, 9);

    reader.m_bOptional = true;
    EXPECT_NO_THROW(reader.Read(value, "Speed"));
    EXPECT_EQ(value, 9);
    std::vector<int> list{4, 5};
    EXPECT_NO_THROW(reader.Read(list, "Speed"));
    EXPECT_EQ(list, (std::vector<int>{4, 5}));
}

TEST_F(JSONPropertyReaderTest, ReadIfExistsRestoresTheOptionalFlag)
{
    Load(R"({"a": 1, "bad": "x"})");
    reader.m_bOptional = true;
    int value = 0;
    EXPECT_TRUE(reader.ReadIfExists(value, "a"));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(reader.m_bOptional);
    EXPECT_FALSE(reader.ReadIfExists(value, "bad"));
    EXPECT_TRUE(reader.m_bOptional);
}

TEST_F(JSONPropertyReaderTest, ListReadsConvertEveryElementOrNone)
{
    Load(R"({"names": ["a", "b"], "mixed": [1, "x"], "objects": [{"a": 1}, {"b": 2}]})", R"({"names": ["c"]})");
    std::vector<std::string> names;
    reader.Read(names, "names");
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));

    std::vector<int> numbers{7};
    EXPECT_THROW(reader.Read(numbers, "mixed"), JSON_IncompatibleTypeException);
    EXPECT_EQ(numbers, (std::vector<int>{7}));
    EXPECT_FALSE(reader.ReadIfExists(numbers, "mixed"));

    std::vector<JSONObject> objects;
    EXPECT_TRUE(reader.ReadIfExists(objects, "objects"));
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(json(objects[1]), json::parse(R"({"b": 2})"));
}

TEST_F(JSONPropertyReaderTest, ListReadsWithoutAnAdjustmentConvertTheBaseAlone)
{
    Load(R"({"names": ["a", "b"], "mixed": [1, "x"], "word": "a", "objects": [{"a": 1}]})");
    std::vector<std::string> names{"old"};
    reader.Read(names, "names");
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));

    // A list with a stray element, or a value that is no list, leaves the destination as it was.
    std::vector<int> numbers{7};
    EXPECT_THROW(reader.Read(numbers, "mixed"), JSON_IncompatibleTypeException);
    EXPECT_THROW(reader.Read(numbers, "word"), JSON_IncompatibleTypeException);
    EXPECT_EQ(numbers, (std::vector<int>{7}));
    EXPECT_THROW(reader.Read(numbers, "absent"), JSON_PropertyException);
    reader.m_bOptional = true;
    reader.Read(numbers, "absent");
    EXPECT_EQ(numbers, (std::vector<int>{7}));

    std::vector<JSONObject> objects;
    reader.Read(objects, "objects");
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(json(objects[0]), json::parse(R"({"a": 1})"));
}

TEST_F(JSONPropertyReaderTest, ReadsByIndexCombineElementsAtTheSamePlace)
{
    LoadArrays("[10, 2.5, [1]]", "[5, 0.5]");
    int first = 0;
    reader.Read(first, 0);
    EXPECT_EQ(first, 15);
    double second = 0.0;
    reader.ReadFromArray(second, 1);
    EXPECT_DOUBLE_EQ(second, 3.0);
    std::vector<int> third;
    reader.Read(third, 2);
    EXPECT_EQ(third, (std::vector<int>{1}));

    int missing = 0;
    try
    {
        reader.Read(missing, 5);
        ADD_FAILURE() << "no exception";
    }
    catch (const JSON_PropertyException& error)
    {
        EXPECT_STREQ(error.what(),
                     "Error reading property \"5\" No property or adjustment could be found at this index");
    }
}

TEST_F(JSONPropertyReaderTest, IndexMismatchIsLoggedAndUnnamed)
{
    LoadArrays(R"(["text"])");
    int value = 0;
    try
    {
        reader.Read(value, 0);
        ADD_FAILURE() << "no exception";
    }
    catch (const JSON_IncompatibleTypeException& error)
    {
        EXPECT_EQ(error.m_name, "");
    }
    ASSERT_EQ(capture->lines.size(), 1u);
    EXPECT_NE(capture->lines[0].find("type must be number, but is string"), std::string::npos);
}

TEST_F(JSONPropertyReaderTest, ReadIfExistsByIndexChecksTheBounds)
{
    LoadArrays("[1, 2, 3]");
    int value = 42;
    for (int index : {-1, 3, 100})
    {
        EXPECT_FALSE(reader.ReadIfExists(value, index)) << index;
        EXPECT_EQ(value, 42);
    }
    EXPECT_TRUE(reader.ReadIfExists(value, 2));
    EXPECT_EQ(value, 3);

    // Adjustment only: its length itself still goes on to the read, which fails.
    reader.Unload();
    adjustment = json::parse("[7]");
    reader.m_pAdjustmentArray = &adjustment.get_ref<const JSONArray&>();
    value = 1;
    EXPECT_TRUE(reader.ReadIfExists(value, 0));
    EXPECT_EQ(value, 8);
    EXPECT_FALSE(reader.ReadIfExists(value, 1));
    EXPECT_FALSE(reader.ReadIfExists(value, 2));
}

TEST_F(JSONPropertyReaderTest, FlagsReadOneNameOrAList)
{
    Load(R"({"single": "Ice", "list": ["Ice", "Glue"], "unknown": ["Sand"]})");
    CTestConvertor convertor;
    unsigned long long flags = 0xF0;
    reader.Read(flags, "single", convertor, 3);
    EXPECT_EQ(flags, 1u); // no adjustment object: starts from 0
    reader.Read(flags, "list", convertor, 3);
    EXPECT_EQ(flags, 5u);
    reader.Read(flags, "unknown", convertor, 3);
    EXPECT_EQ(flags, 0u);
}

TEST_F(JSONPropertyReaderTest, FlagsWithAnAdjustmentAddToTheCurrentValue)
{
    Load(R"({"list": ["Ice"], "single": "Gl"})", R"({"list": ["Fire"], "single": "ue", "extra": "Glue"})");
    CTestConvertor convertor;
    unsigned long long flags = 0x100;
    reader.Read(flags, "list", convertor, 3);
    EXPECT_EQ(flags, 0x109u);
    flags = 0;
    reader.Read(flags, "single", convertor, 3); // texts join: "Glue"
    EXPECT_EQ(flags, 4u);

    unsigned int narrow = 0x10000;
    EXPECT_TRUE(reader.ReadIfExists(narrow, "extra", convertor, 3));
    EXPECT_EQ(narrow, 0x10004u);
    EXPECT_FALSE(reader.ReadIfExists(narrow, "absent", convertor, 3));
    EXPECT_EQ(narrow, 0x10004u);

    reader.m_bOptional = true;
    flags = 77;
    reader.Read(flags, "absent", convertor, 3);
    EXPECT_EQ(flags, 77u);
}

TEST_F(JSONPropertyReaderTest, FlagsOfACategoryNeverLoadedAssertAndGiveZero)
{
    Load(R"({"single": "Ice"})");
    IFlagStringConvertor none;
    unsigned long long flags = 5;
    reader.Read(flags, "single", none, 0x1F);
    EXPECT_EQ(flags, 0u);
    ASSERT_FALSE(capture->lines.empty());
    EXPECT_NE(capture->lines[0].find("CFlagStringConvertor: No category of index 1f has been loaded"),
              std::string::npos);
}

TEST_F(JSONPropertyReaderTest, ErrorChecksNameWhatIsLoaded)
{
    struct SCase
    {
        bool object;
        bool array;
        const char* objectCheck; // empty: passes
        const char* arrayCheck;
    };
    const SCase cases[] = {
        {false, false, "Error reading property \"k\" No source object has been loaded",
         "Error reading property \"1\" No source array has been loaded."},
        {true, false, "", "Error reading property \"1\" Array property read was called, but an object is loaded"},
        {false, true, "Error reading property \"k\" Object property read was called, but an array is loaded", ""},
    };
    const json object = json::object();
    const json array = json::parse("[1, 2]");
    for (const SCase& c : cases)
    {
        reader.Unload();
        if (c.object)
            reader.m_pObject = &object.get_ref<const JSONObject&>();
        if (c.array)
            reader.m_pArray = &array.get_ref<const JSONArray&>();

        std::string objectMessage, arrayMessage;
        try
        {
            reader.ObjectErrorCheck("k");
        }
        catch (const JSON_PropertyException& error)
        {
            objectMessage = error.what();
        }
        try
        {
            reader.ArrayErrorCheck(1);
        }
        catch (const JSON_PropertyException& error)
        {
            arrayMessage = error.what();
        }
        EXPECT_EQ(objectMessage, c.objectCheck);
        EXPECT_EQ(arrayMessage, c.arrayCheck);
    }

    reader.Unload();
    reader.m_pArray = &array.get_ref<const JSONArray&>();
    EXPECT_THROW(reader.ArrayErrorCheck(2), JSON_PropertyException);
    EXPECT_THROW(reader.ArrayErrorCheck(-1), JSON_PropertyException);
}

TEST_F(JSONPropertyReaderTest, UnloadKeepsTheFlagAndScales)
{
    Load(R"({"a": 1})", R"({"a": 1})");
    reader.m_bOptional = true;
    reader.m_baseScale = 0.625f;
    reader.Unload();
    EXPECT_EQ(reader.m_pObject, nullptr);
    EXPECT_EQ(reader.m_pAdjustmentObject, nullptr);
    EXPECT_TRUE(reader.m_bOptional);
    EXPECT_FLOAT_EQ(reader.m_baseScale, 0.625f);
}
