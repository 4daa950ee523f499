// test-labels: threads
#include <gtest/gtest.h>

#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Http/Signing.h"
#include "ServicesDouble.h"

// The double's side of the protocol, checked with envelopes built by hand.
namespace
{
const char kKey[] = "0123456789ABCDEF"; // the double's placeholder key

nlohmann::json Envelope(const std::string& data, const std::string& nonce, const std::string& session = "")
{
    nlohmann::json auth = {{"appID", 2}, {"skuID", 43}, {"device", nullptr}, {"session", nullptr}};
    if (!session.empty())
        auth["session"] = session;
    return {{"auth", auth},
            {"data", data},
            {"nonce", nonce},
            {"sig", ServicesSigning::Md5Hex(session + kKey + data + nonce)}};
}

class ApiServerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(services.Start()); }

    httplib::Result Post(const nlohmann::json& body)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        return client.Post("/utility/time", body.dump(), "application/json");
    }

    CServicesDouble services;
};
} // namespace

TEST(ServicesSigning, DigestsMatchKnownVectors)
{
    EXPECT_EQ(ServicesSigning::Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(ServicesSigning::HmacSha1Hex("Jefe", "what do ya want for nothing?"),
              "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
    EXPECT_TRUE(ServicesSigning::EqualInConstantTime("abc", "abc"));
    EXPECT_FALSE(ServicesSigning::EqualInConstantTime("abc", "abd"));
    EXPECT_FALSE(ServicesSigning::EqualInConstantTime("abc", "ab"));
}

TEST_F(ApiServerTest, SignedRequestGetsASignedTimeReply)
{
    ASSERT_TRUE(services.SetFaults({{"fixedTimeMs", 1765670400123}}));
    auto result = Post(Envelope("{}", "0:1:2", "tok"));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    const nlohmann::json reply = nlohmann::json::parse(result->body);
    EXPECT_TRUE(reply["error"].is_null());
    const std::string data = reply["data"];
    EXPECT_EQ(data, "{\"date\":{\"time\":1765670400123}}");
    EXPECT_EQ(reply["sig"], ServicesSigning::HmacSha1Hex(kKey, data));
}

TEST_F(ApiServerTest, RefusesBadSignaturesReusedNoncesAndMalformedEnvelopes)
{
    nlohmann::json tampered = Envelope("{}", "1:1:2");
    tampered["data"] = "{ }";
    struct SCase
    {
        const char* name;
        nlohmann::json body;
        int status;
        const char* type;
    };
    const SCase cases[] = {
        {"tampered data", tampered, 401, "ERR_INVALID_SIGNATURE"},
        {"first use", Envelope("{}", "2:1:2"), 200, nullptr},
        {"nonce used again", Envelope("{}", "2:1:2"), 400, "ERR_NONCE_REUSED"},
        {"no nonce", nlohmann::json{{"auth", nlohmann::json::object()}, {"data", "{}"}, {"sig", "x"}}, 400,
         "ERR_INVALID_REQUEST"},
        {"data not an object", Envelope("[]", "3:1:2"), 400, "ERR_INVALID_REQUEST"},
        {"not json", nlohmann::json("text"), 400, "ERR_INVALID_REQUEST"},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        auto result = Post(row.body);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, row.status);
        const nlohmann::json reply = nlohmann::json::parse(result->body, nullptr, false);
        if (row.type)
        {
            EXPECT_EQ(reply["error"]["type"], row.type);
        }
        else
        {
            EXPECT_TRUE(reply["error"].is_null());
        }
    }
}

TEST_F(ApiServerTest, CountedFaultsAreUsedUpOneReplyAtATime)
{
    ASSERT_TRUE(services.SetFaults({{"httpStatus", 404}, {"httpStatusCount", 1}, {"unavailable", 1}}));
    auto first = Post(Envelope("{}", "10:1:2"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 404);
    EXPECT_TRUE(first->body.empty());
    auto second = Post(Envelope("{}", "11:1:2"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->status, 503);
    EXPECT_EQ(nlohmann::json::parse(second->body)["error"]["details"]["reason"], "ERR_API_IS_NOT_AVAILABLE");
    auto third = Post(Envelope("{}", "12:1:2"));
    ASSERT_TRUE(third);
    EXPECT_EQ(third->status, 200);

    EXPECT_EQ(services.Requests().size(), 3u);
}
