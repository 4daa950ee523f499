#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Game/Objects/Matchmaking/MatchData.h"
#include "tests/Support/CaptureLog.h"

TEST(MatchDataTest, MatchChecksumIsTheZipCrcOfTheIdAndZeroForNoId)
{
    EXPECT_EQ(CalculateMatchCRC(std::string("abc")), 0x352441C2u);
    EXPECT_EQ(CalculateMatchCRC(std::string("123456789")), 0xCBF43926u);
    EXPECT_EQ(CalculateMatchCRC(std::string()), 0u);
    const CMatchData match("abc", "name", "g", true, "127.0.0.1", 1, "TCP", -1, -1, "");
    EXPECT_EQ(CalculateMatchCRC(match), 0x352441C2u);
}

TEST(MatchDataTest, OnlyLocalIdOneIsTheHost)
{
    EXPECT_TRUE(IsHostLocalID(1));
    EXPECT_FALSE(IsHostLocalID(2));
    EXPECT_FALSE(IsHostLocalID(0));
}

TEST(MatchDataTest, RelayFieldsAreReadOnlyBesideAnAddress)
{
    struct SCase
    {
        const char* metadata;
        bool hasAddress;
        const char* address;
        uint32_t port;
        const char* protocol;
        bool errorMark;
    };
    const SCase cases[] = {
        {R"({"relay_server_ip":"127.0.0.1"})", true, "127.0.0.1", 0, "", false},
        {R"({"relay_server_ip":"10.0.0.2","relay_server_port":1446,"relay_server_protocol":"UDP"})", true, "10.0.0.2",
         1446, "UDP", false},
        {R"({"relay_server_port":1446,"relay_server_protocol":"UDP"})", false, "", 0, "", false},
        {R"({"relay_server_ip":5,"relay_server_port":1446})", false, "", 0, "", false},
        {R"({"relay_server_ip":"h","relay_server_port":"1446","relay_server_protocol":7})", true, "h", 0, "", false},
        {R"({"relay_server_ip":"ERROR"})", true, "ERROR", 0, "", true},
        {R"({"relay_server_ip":"ERRORx"})", true, "ERRORx", 0, "", false},
        {R"({"relay_server_ip":"error"})", true, "error", 0, "", false},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.metadata);
        const SRelayFields fields = ReadRelayFields(nlohmann::json::parse(row.metadata).get<JSONObject>());
        EXPECT_EQ(fields.hasAddress, row.hasAddress);
        EXPECT_EQ(fields.address, row.address);
        EXPECT_EQ(fields.port, row.port);
        EXPECT_EQ(fields.protocol, row.protocol);
        EXPECT_EQ(fields.IsErrorMark(), row.errorMark);
    }
}

TEST(MatchDataTest, RelayFieldsThatCannotBeDialledAreRefused)
{
    struct SCase
    {
        const char* address;
        uint32_t port;
        bool usable;
    };
    const SCase cases[] = {
        {"127.0.0.1", 1446, true},   {"::1", 65535, true},        {"relay-1.example", 0, true}, {"ERRORx", 1, true},
        {"127.0.0.1", 70000, false}, {"127.0.0.1", 65536, false}, {"bad host", 1, false},       {"", 1, false},
        {"-lead.example", 1, false}, {"a..b", 1, false},          {"127.0.0.1; rm", 1, false},
    };
    CCaptureLog log;
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(std::string(row.address) + ":" + std::to_string(row.port));
        SRelayFields fields;
        fields.hasAddress = true;
        fields.address = row.address;
        fields.port = row.port;
        EXPECT_EQ(AreRelayFieldsUsable(fields), row.usable);
    }
    EXPECT_TRUE(log.HasLineContaining("Relay port 70000 from the match record is not a port"));
}

TEST(MatchDataTest, APortBeyondThirtyTwoBitsIsMarkedUnusable)
{
    const SRelayFields fields = ReadRelayFields(
        nlohmann::json::parse(R"({"relay_server_ip":"h","relay_server_port":9999999999})").get<JSONObject>());
    EXPECT_FALSE(AreRelayFieldsUsable(fields));
}
