// test-labels: threads
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Http/Signing.h"
#include "ServicesDouble.h"
#include "SignedCalls.h"
#include "tests/Support/TempDir.h"

// The double's state in its data folder: what a restart, or a crash, finds again.
namespace
{
class ServiceDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(Restart()); }

    bool Restart(const std::vector<std::string>& more = {})
    {
        services.Stop();
        if (!services.Start(data.Path().string(), more))
            return false;
        calls.SetPort(services.HttpPort());
        return true;
    }

    int Grant(const nlohmann::json& grant)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Post("/_double/bank/grant", grant.dump(), "application/json");
        return result ? result->status : 0;
    }

    nlohmann::json Load(const std::string& session, const std::string& filename)
    {
        auto answer =
            calls.Call("/storage/load", {{"filename", filename}, {"owner", ""}, {"includeBody", true}}, session);
        EXPECT_EQ(answer.first, 200);
        return answer.second["storage"];
    }

    bool Save(const std::string& session, const std::string& filename, const std::string& data)
    {
        return calls
                   .Call("/storage/save", {{"filename", filename}, {"data", data}, {"options", {{"isPublic", false}}}},
                         session)
                   .first == 200;
    }

    // The settings file's entity tag on the public host.
    std::string SettingsTag()
    {
        httplib::Client host("127.0.0.1", services.HttpPort());
        auto result = host.Get("/public/brapi/skusettings/" + ServicesSigning::Md5Hex("1_1") + ".json");
        return result && result->status == 200 ? result->get_header_value("ETag") : std::string();
    }

    CTempDir data;
    CServicesDouble services;
    CSignedCalls calls;
};
} // namespace

TEST_F(ServiceDatabaseTest, RestartFindsTheCloudSaveWalletClanAndChannels)
{
    auto [ann, session] = calls.MakePlayer("Ann", "7652001");
    ASSERT_FALSE(session.empty());
    ASSERT_TRUE(Save(session, "Profile.save", "cHJvZ3Jlc3M="));
    const nlohmann::json saved = Load(session, "Profile.save");
    ASSERT_EQ(
        Grant({{"holder", ann}, {"wallet", "main"}, {"currency", "coins"}, {"amount", 250}, {"reason", "reward"}}),
        200);
    auto clan =
        calls.Call("/guild/create",
                   {{"name", "Keepers"}, {"status", "OPEN"}, {"tagline", "we stay"}, {"maximumMembers", 20}}, session);
    ASSERT_EQ(clan.first, 200);
    // A note that lives ten minutes (lifetimes are in milliseconds), far past a slow restart.
    ASSERT_EQ(calls
                  .Call("/pubsub/user/send",
                        {{"channels", {"tournament_inbox"}},
                         {"messageData", {{"payload", "p"}}},
                         {"expiresIn", 600000},
                         {"isPublic", false},
                         {"type", 1999}},
                        session)
                  .first,
              200);

    ASSERT_TRUE(Restart());

    // The session itself lasts across the restart.
    const nlohmann::json loaded = Load(session, "Profile.save");
    EXPECT_TRUE(loaded["success"].get<bool>());
    EXPECT_EQ(loaded["data"], "cHJvZ3Jlc3M=");
    EXPECT_EQ(loaded["etag"], saved["etag"]) << "an unchanged file keeps its tag";
    auto wallet = calls.Call("/bank/balances", {{"accountHolder", ann}, {"wallets", {"main"}}}, session);
    ASSERT_EQ(wallet.first, 200);
    EXPECT_EQ(wallet.second["wallets"]["main"]["currencies"]["coins"], 250);
    auto member = calls.Call("/guild/get/member", {{"brapiID", ann}}, session);
    ASSERT_EQ(member.first, 200);
    ASSERT_TRUE(member.second["isGuildMember"].get<bool>());
    EXPECT_EQ(member.second["guild"]["name"], "Keepers");
    auto inbox = calls.Call("/pubsub/user/read", {{"channel", "tournament_inbox"}, {"lastUpdated", 0}}, session);
    ASSERT_EQ(inbox.first, 200);
    EXPECT_EQ(inbox.second["channel"]["messages"].size(), 1u);

    // A second clan gets a number of its own, not one reused from before the restart.
    auto [bob, bobSession] = calls.MakePlayer("Bob", "7652002");
    auto second = calls.Call(
        "/guild/create", {{"name", "Others"}, {"status", "OPEN"}, {"tagline", ""}, {"maximumMembers", 20}}, bobSession);
    ASSERT_EQ(second.first, 200);
    EXPECT_NE(second.second["guild"]["guildID"], clan.second["guild"]["guildID"]);

    struct stat info
    {
    };
    ASSERT_EQ(stat((data / "services.sqlite").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600) << "it holds session tokens";
}

TEST_F(ServiceDatabaseTest, EveryAcknowledgedSaveSurvivesAKillMidRequest)
{
    auto [ann, session] = calls.MakePlayer("Ann", "7652003");
    ASSERT_FALSE(session.empty());
    std::atomic<int> acknowledged{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    std::thread writer(
        [&, session = session]
        {
            CSignedCalls own(services.HttpPort());
            for (int version = 1; !stop && version < 100000; ++version)
            {
                if (own.Call("/storage/save",
                             {{"filename", "Run.save"},
                              {"data", std::to_string(version)},
                              {"options", nlohmann::json::object()}},
                             session)
                        .first != 200)
                    break;
                acknowledged = version;
            }
            finished = true;
        });
    while (acknowledged < 20 && !finished)
        std::this_thread::yield();
    const bool writing = !finished;
    services.Kill();
    stop = true;
    writer.join();
    ASSERT_TRUE(writing) << "the saves were refused before the kill";
    const int lastAcknowledged = acknowledged;

    ASSERT_TRUE(Restart());
    const nlohmann::json loaded = Load(session, "Run.save");
    ASSERT_TRUE(loaded["success"].get<bool>());
    // The version being written when the kill came may or may not have landed; none before it is lost.
    const int found = std::stoi(loaded["data"].get<std::string>());
    EXPECT_GE(found, lastAcknowledged);
    EXPECT_LE(found, lastAcknowledged + 1);
}

TEST_F(ServiceDatabaseTest, PublishedSettingsTagChangesOnlyWithTheirContent)
{
    const std::string settings = data / "settings.json";
    std::ofstream(settings) << R"({"settings":{"rooms":[1]}})";
    ASSERT_TRUE(Restart({"--server-settings", settings}));
    const std::string first = SettingsTag();
    ASSERT_FALSE(first.empty());

    ASSERT_TRUE(Restart({"--server-settings", settings}));
    EXPECT_EQ(SettingsTag(), first) << "the same settings keep their tag across a restart";

    std::ofstream(settings) << R"({"settings":{"rooms":[1,2]}})";
    ASSERT_TRUE(Restart({"--server-settings", settings}));
    EXPECT_NE(SettingsTag(), first);

    ASSERT_TRUE(Restart());
    EXPECT_FALSE(SettingsTag().empty()) << "published settings are kept";
}

TEST_F(ServiceDatabaseTest, UsersOfAnOlderUsersFileMoveInOnce)
{
    services.Stop();
    const nlohmann::json old = {
        {"users", {{{"brapiID", "u-old"}, {"shortcode", "abc123"}, {"displayName", "Olga"}, {"providers", {"steam"}}}}},
        {"identities", {{"steam:7652009", "u-old"}}},
        {"sessions", {{"s-old", {{"brapiID", "u-old"}, {"expires", 4102444800000LL}}}}}};
    CTempDir fresh;
    std::ofstream(fresh / "users.json") << old.dump();
    ASSERT_TRUE(services.Start(fresh.Path().string()));
    calls.SetPort(services.HttpPort());

    auto current = calls.Call("/user/current", nlohmann::json::object(), "s-old");
    ASSERT_EQ(current.first, 200);
    EXPECT_EQ(current.second["user"]["displayName"], "Olga");
    EXPECT_EQ(calls.LogIn("7652009").first, "") << "an account bound to no proof is bound only by its owner";
    EXPECT_EQ(calls.LogIn("7652009", "s-old").first, "u-old");
    EXPECT_FALSE(std::filesystem::exists(fresh / "users.json")) << "read once, then set aside";
}
