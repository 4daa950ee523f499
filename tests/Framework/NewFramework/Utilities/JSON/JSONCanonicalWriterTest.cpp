#include "Framework/NewFramework/Utilities/JSON/JSONCanonicalWriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Utilities/Checksums.h"

namespace
{
struct SCanonicalCase
{
    const char* input; // parsed JSON
    const char* expected;
};

// The text peers checksum: any change here changes every shipped checksum.
const SCanonicalCase kCanonicalCases[] = {
    {R"({"b": 1, "a": {"d": [1, 2, {"z": null, "y": true}], "c": false}})",
     R"({"a":{"c":false,"d":[1,2,{"y":true,"z":null}]},"b":1})"},
    {"[0.1]", "[0.10000000000000001]"},
    {"[1e21]", "[1.0000000000000000e+21]"},
    {"[-0.0]", "[-0.0000000000000000]"},
    {"[650.0, 1.5, -2.25e-7]", "[650.00000000000000,1.5000000000000000,-2.2499999999999999e-07]"},
    {"[-3, 18446744073709551615, 0]", "[-3,18446744073709551615,0]"},
    {R"(["q\"b\\s/\b\f\n\r\t\u0001\u007f"])", R"(["q\"b\\s/\b\f\n\r\t\u0001\u007f"])"},
    {R"(["é€😀"])", R"(["\u00e9\u20ac\ud83d\ude00"])"},
    {R"({"Zeta":1,"alpha":2,"_":3,"":4})", R"({"":4,"Zeta":1,"_":3,"alpha":2})"},
    {"{}", "{}"},
    {"[[],{}]", "[[],{}]"},
};
} // namespace

TEST(JSONCanonicalWriter, WritesGoldenText)
{
    for (const SCanonicalCase& row : kCanonicalCases)
        EXPECT_EQ(CJSONCanonicalWriter::Write(nlohmann::json::parse(row.input)), row.expected) << row.input;
}

TEST(JSONCanonicalWriter, InvalidUtf8BytesBecomeReplacementCharacters)
{
    const std::string text = std::string("a") + static_cast<char>(0xC3) + "b" + static_cast<char>(0xFF) +
                             static_cast<char>(0xE0) + static_cast<char>(0x80) + static_cast<char>(0x80);
    EXPECT_EQ(CJSONCanonicalWriter::Write(nlohmann::json(text)), R"("a\ufffdb\ufffd\ufffd\ufffd\ufffd")");
}

TEST(JSONCanonicalWriter, NonFiniteRealsAreNull)
{
    nlohmann::json value = nlohmann::json::array({std::numeric_limits<double>::infinity(), std::nan("")});
    EXPECT_EQ(CJSONCanonicalWriter::Write(value), "[null,null]");
}

TEST(JSONCanonicalWriter, MemberOrderAndSpacingDoNotChangeTheChecksum)
{
    const std::string first = CJSONCanonicalWriter::Write(nlohmann::json::parse(R"({"name":"A","rules":["x","y"]})"));
    const std::string second =
        CJSONCanonicalWriter::Write(nlohmann::json::parse("{ \"rules\" : [ \"x\", \"y\" ],\n \"name\" : \"A\" }"));
    EXPECT_EQ(first, second);
    EXPECT_EQ(GetCRCFromDataUint32(first.data(), first.size()), GetCRCFromDataUint32(second.data(), second.size()));
}

TEST(JSONCanonicalWriter, ObjectAndArrayFormsMatchTheValueForm)
{
    const nlohmann::json value = nlohmann::json::parse(R"({"k":[1,"v"]})");
    EXPECT_EQ(CJSONCanonicalWriter::Write(value.get_ref<const JSONObject&>()), R"({"k":[1,"v"]})");
    EXPECT_EQ(CJSONCanonicalWriter::Write(value["k"].get_ref<const JSONArray&>()), R"([1,"v"])");
}
