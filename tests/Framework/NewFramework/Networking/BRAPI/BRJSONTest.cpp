#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessage.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSONText.h"
#include "tests/Support/CaptureLog.h"

namespace
{
JSONObject Object(const char* text)
{
    return nlohmann::json::parse(text).get<JSONObject>();
}

bool Logged(const CCaptureLog& log, const std::string& text)
{
    for (const std::string& line : log.lines)
    {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

class BRJSONTest : public ::testing::Test
{
protected:
    void SetUp() override { CLogging::DestroySingleton(); }
    void TearDown() override { CLogging::DestroySingleton(); }
};
} // namespace

TEST_F(BRJSONTest, EnvelopeIsWrittenInByteOrderWithEmptyAuthTextsAsNull)
{
    BRMessage envelope;
    envelope.auth.appID = 2;
    envelope.auth.skuID = 43;
    envelope.data = "{}";
    envelope.nonce = "0:1700000000:1699990000000";
    envelope.sig = "0123456789abcdef0123456789abcdef";
    EXPECT_EQ(BRJSON::Serialise(envelope),
              "{\"auth\":{\"appID\":2,\"device\":null,\"session\":null,\"skuID\":43},\"data\":\"{}\","
              "\"nonce\":\"0:1700000000:1699990000000\",\"sig\":\"0123456789abcdef0123456789abcdef\"}");

    envelope.auth.session = "token";
    envelope.auth.device = "NO_ZELKabc";
    envelope.auth.appID = -1;
    EXPECT_EQ(BRJSON::Serialise(envelope.auth),
              "{\"appID\":-1,\"device\":\"NO_ZELKabc\",\"session\":\"token\",\"skuID\":43}");
}

TEST_F(BRJSONTest, WritingIntoAnObjectReplacesOnlyTheRecordsKeys)
{
    JSONObject object = Object("{\"other\":1,\"sessionID\":5}");
    BRMessageSession session{"abc", 18446744073709551615ull};
    BRJSON::Serialise(session, object);
    EXPECT_EQ(nlohmann::json(object).dump(), "{\"expires\":18446744073709551615,\"other\":1,\"sessionID\":\"abc\"}");
}

TEST_F(BRJSONTest, ReplyWithoutSigIsLoggedAndReadsFalse)
{
    CCaptureLog log;
    BRMessageResponse reply;
    EXPECT_FALSE(BRJSON::TryParse(reply, std::string("{\"error\":null,\"data\":\"{}\"}")));
    EXPECT_TRUE(Logged(log, "object has no member called 'sig'"));
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(BRJSONTest, ReplyEnvelopeReadsSuccessAndErrorShapes)
{
    struct SCase
    {
        const char* text;
        bool result;
        const char* type;
        const char* reason;
        const char* data;
        const char* logged; // a line that must be logged, or null for none
    };
    const SCase cases[] = {
        {"{\"error\":null,\"data\":\"{\\\"a\\\":1}\",\"sig\":\"s\"}", true, "", "", "{\"a\":1}", nullptr},
        {"{\"data\":\"d\",\"sig\":\"s\"}", true, "", "", "d", "object has no member called 'error'"},
        {"{\"error\":{\"type\":\"ERR_X\",\"details\":{\"reason\":\"why\",\"fix\":\"how\"}}}", true, "ERR_X", "why", "",
         nullptr},
        {"{\"error\":{\"type\":\"ERR_X\"}}", true, "ERR_X", "", "", "object has no member called 'details'"},
        {"{\"error\":null,\"sig\":\"s\"}", false, "", "", "", "object has no member called 'data'"},
        {"{\"error\":null,\"data\":5,\"sig\":\"s\"}", false, "", "", "", nullptr},
        {"{\"error\":7,\"data\":\"d\",\"sig\":\"s\"}", true, "", "", "d", nullptr},
        {"[1,2]", false, "", "", "", nullptr},
        {"", false, "", "", "", nullptr},
        {"{\"error\":null,\"data\":\"d\",\"sig\"", false, "", "", "", nullptr},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.text);
        CLogging::DestroySingleton();
        CCaptureLog log;
        BRMessageResponse reply;
        EXPECT_EQ(BRJSON::TryParse(reply, std::string(row.text)), row.result);
        EXPECT_EQ(reply.error.type, row.type);
        EXPECT_EQ(reply.error.details.reason, row.reason);
        EXPECT_EQ(reply.data, row.data);
        if (row.logged)
        {
            EXPECT_TRUE(Logged(log, row.logged));
        }
        else
        {
            EXPECT_TRUE(log.lines.empty());
        }
    }
}

TEST_F(BRJSONTest, SessionTokenWithoutExpiryReadsFalseAndKeepsItsId)
{
    CCaptureLog log;
    BRMessageSession session{"old", 9};
    EXPECT_FALSE(BRJSON::TryParse(session, Object("{\"sessionID\":\"new\"}")));
    EXPECT_EQ(session.sessionID, "old");
    EXPECT_EQ(session.expires, 9u);
    EXPECT_TRUE(Logged(log, "object has no member called 'expires'"));

    EXPECT_TRUE(BRJSON::TryParse(session, Object("{\"sessionID\":\"new\",\"expires\":-1}")));
    EXPECT_EQ(session.sessionID, "new");
    EXPECT_EQ(session.expires, 18446744073709551615ull);
}

TEST_F(BRJSONTest, IntegerGettersWrapAroundAndRefuseEverythingButIntegers)
{
    const JSONObject object = Object("{\"minus\":-1,\"big\":18446744073709551615,\"real\":1.5,\"digits\":\"12\","
                                     "\"none\":null,\"whole\":5.0}");
    EXPECT_EQ(BRJSON::GetUInt(object, "minus"), 18446744073709551615ull);
    EXPECT_EQ(BRJSON::GetInt(object, "big"), -1);
    for (const char* key : {"real", "digits", "none", "whole"})
    {
        EXPECT_THROW(BRJSON::GetUInt(object, key), std::runtime_error) << key;
        EXPECT_THROW(BRJSON::GetInt(object, key), std::runtime_error) << key;
    }
    EXPECT_THROW(BRJSON::GetString(object, "none"), std::runtime_error);
    EXPECT_THROW(BRJSON::GetBool(object, "none"), std::runtime_error);
    EXPECT_THROW(BRJSON::GetArray(object, "none"), std::runtime_error);
    EXPECT_THROW(BRJSON::GetMap(object, "none"), std::runtime_error);
}

TEST_F(BRJSONTest, MissingKeyIsLoggedByTheGetterAndRaised)
{
    CCaptureLog log;
    const JSONObject object = Object("{\"n\":1}");
    try
    {
        BRJSON::GetString(object, "name");
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "object is missing key: name");
    }
    EXPECT_TRUE(Logged(log, "object is missing key: name"));

    log.lines.clear();
    EXPECT_EQ(BRJSON::GetStringWithDefault(object, "name", "fallback"), "fallback");
    EXPECT_TRUE(Logged(log, "object is missing key: name"));
    EXPECT_EQ(BRJSON::GetStringWithDefault(object, "n", "fallback"), "fallback");
}
