#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSONText.h"
#include "tests/Support/CaptureLog.h"

// The user service's records as JSON text.
namespace
{
class BRMessageUserTest : public ::testing::Test
{
protected:
    void SetUp() override { CLogging::DestroySingleton(); }
    void TearDown() override { CLogging::DestroySingleton(); }
};

const char kUser[] = "{\"access\":4,\"age\":30,\"avatar\":2,\"brapiID\":\"u-1\",\"clan\":7,\"continent\":\"EU\","
                     "\"country\":\"GB\",\"displayName\":\"Player\",\"online\":true,\"onlineApp\":2,"
                     "\"providersAvailable\":[\"steam\",\"steam_1234\",\"fb\"],\"shortcode\":\"abc\"}";

std::string Without(const std::string& key)
{
    nlohmann::json user = nlohmann::json::parse(kUser);
    user.erase(key);
    return user.dump();
}
} // namespace

TEST_F(BRMessageUserTest, SteamRequestsCarryTheIdentifierAndItsDigest)
{
    const std::string confirmation = string_to_md5("12345");
    EXPECT_EQ(confirmation, "827ccb0eea8a706c4c34a16891f84e7b");
    EXPECT_EQ(BRJSON::Serialise(BRMessageUserLoginSteam{"12345", confirmation}),
              "{\"confirmation\":\"827ccb0eea8a706c4c34a16891f84e7b\",\"identifier\":\"12345\"}");
    EXPECT_EQ(BRJSON::Serialise(BRMessageUserCreateSteam{"Persona", "12345", confirmation}),
              "{\"confirmation\":\"827ccb0eea8a706c4c34a16891f84e7b\",\"identifier\":\"12345\",\"username\":"
              "\"Persona\"}");
    EXPECT_EQ(BRJSON::Serialise(BRMessageUserZelkAppleSignInSession{"apple", "i", "c"}),
              "{\"confirmation\":\"c\",\"identifier\":\"i\",\"provider\":\"apple\"}");
    EXPECT_EQ(BRJSON::Serialise(BRMessageUserZelkGamecenterMerge{"first", "second"}),
              "{\"identifiers\":[\"first\",\"second\"]}");
    EXPECT_EQ(BRJSON::Serialise(BRMessageUserOnline{"s", 5, ""}),
              "{\"duration\":5,\"gamestate\":\"\",\"sessionID\":\"s\"}");
}

TEST_F(BRMessageUserTest, UserReadsEveryKeyAndDropsProviderIds)
{
    BRResponseUser user;
    ASSERT_TRUE(BRJSON::TryParse(user, std::string(kUser)));
    EXPECT_EQ(user.brapiID, "u-1");
    EXPECT_EQ(user.shortcode, "abc");
    EXPECT_EQ(user.clan, 7u);
    EXPECT_EQ(user.country, "GB");
    EXPECT_TRUE(user.online);
    EXPECT_EQ(user.age, 30);
    EXPECT_EQ(user.access, 4u);
    EXPECT_EQ(user.providersAvailable, (std::vector<std::string>{"steam", "fb"}));
}

TEST_F(BRMessageUserTest, OptionalAndRequiredKeysOfTheUser)
{
    struct SCase
    {
        const char* missing;
        bool reads;
        int64_t age;
        uint64_t access;
    };
    const SCase cases[] = {
        {"shortcode", true, 30, 4},
        {"age", true, 0, 4},
        {"access", true, 30, 0},
        {"country", false, -1, 99},
        {"providersAvailable", false, 30, 99},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.missing);
        CCaptureLog log;
        BRResponseUser user;
        user.age = -1;
        user.access = 99;
        EXPECT_EQ(BRJSON::TryParse(user, Without(row.missing)), row.reads);
        EXPECT_EQ(user.age, row.age);
        EXPECT_EQ(user.access, row.access);
        EXPECT_TRUE(log.HasLineEndingWith(std::string("object is missing key: ") + row.missing));
    }
}

TEST_F(BRMessageUserTest, LoginReplyRoundTripsAndNeedsBothParts)
{
    BRResponseLogin login;
    ASSERT_TRUE(BRJSON::TryParse(
        login, "{\"session\":{\"expires\":5,\"sessionID\":\"s\"},\"user\":" + std::string(kUser) + "}"));
    const std::string written = BRJSON::Serialise(login);
    BRResponseLogin again;
    ASSERT_TRUE(BRJSON::TryParse(again, written));
    EXPECT_EQ(again.session.sessionID, "s");
    EXPECT_EQ(again.session.expires, 5u);
    EXPECT_EQ(again.user.brapiID, "u-1");
    EXPECT_EQ(again.user.providersAvailable, (std::vector<std::string>{"steam", "fb"}));

    CCaptureLog log;
    BRResponseLogin noExpiry;
    noExpiry.user.brapiID = "kept";
    EXPECT_FALSE(BRJSON::TryParse(noExpiry, "{\"session\":{\"sessionID\":\"s\"},\"user\":" + std::string(kUser) + "}"));
    EXPECT_EQ(noExpiry.user.brapiID, "kept");
    BRResponseCreate noUser;
    EXPECT_FALSE(BRJSON::TryParse(noUser, std::string("{}")));
    EXPECT_TRUE(log.HasLineEndingWith("object has no member called 'user'"));
    BRResponseZelk zelk;
    EXPECT_TRUE(BRJSON::TryParse(zelk, std::string("{\"anything\":1}")));
    EXPECT_FALSE(BRJSON::TryParse(zelk, std::string()));
}

TEST_F(BRMessageUserTest, UserOperationReplies)
{
    BRResponseUserOnlineGamestate states;
    EXPECT_TRUE(BRJSON::TryParse(states, std::string("{\"gamestate\":{}}")));
    EXPECT_TRUE(states.gamestate.counts.empty());
    EXPECT_FALSE(BRJSON::TryParse(states, std::string("{\"gamestate\":{\"a\":1,\"b\":\"x\",\"c\":3}}")));
    EXPECT_EQ(states.gamestate.counts.size(), 1u) << "members before the bad one stay";

    BRResponseUserSearch search;
    EXPECT_TRUE(BRJSON::TryParse(search, "{\"users\":{\"k\":" + Without("country") + "}}"));
    ASSERT_EQ(search.users.count("k"), 1u);
    EXPECT_EQ(search.users["k"].brapiID, "u-1");
    EXPECT_FALSE(BRJSON::TryParse(search, std::string("{\"users\":[]}")));

    CCaptureLog log;
    BRResponseUserCurrent current;
    EXPECT_FALSE(BRJSON::TryParse(current, std::string("{}")));
    size_t missing = 0;
    for (const std::string& line : log.lines)
        missing += line.find("object has no member called 'user'") != std::string::npos ? 1 : 0;
    EXPECT_EQ(missing, 2u);
}
