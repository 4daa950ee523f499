// test-labels: threads
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <map>

#include <sys/stat.h>

#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Http/Signing.h"
#include "ServicesDouble.h"
#include "tests/Support/TempDir.h"

// The double's user routes, checked with envelopes built by hand.
namespace
{
const char kUserRoutesKey[] = "0123456789ABCDEF"; // the double's placeholder key

class UserRoutesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(services.Start()); }

    // Posts a signed request; the status and the reply's data (or its error block).
    std::pair<int, nlohmann::json> Call(const std::string& path, const nlohmann::json& data,
                                        const std::string& session = "")
    {
        const std::string text = data.dump();
        const std::string nonce = "n" + std::to_string(++m_nonce);
        nlohmann::json auth = {{"appID", 2}, {"skuID", 43}, {"device", nullptr}, {"session", nullptr}};
        if (!session.empty())
            auth["session"] = session;
        const nlohmann::json envelope = {{"auth", auth},
                                         {"data", text},
                                         {"nonce", nonce},
                                         {"sig", ServicesSigning::Md5Hex(session + kUserRoutesKey + text + nonce)}};
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Post(path, envelope.dump(), "application/json");
        if (!result)
            return {0, nullptr};
        const nlohmann::json reply = nlohmann::json::parse(result->body, nullptr, false);
        if (!reply.is_object())
            return {result->status, nullptr};
        if (reply.contains("error") && reply["error"].is_object())
            return {result->status, reply["error"]};
        EXPECT_EQ(reply["sig"], ServicesSigning::HmacSha1Hex(kUserRoutesKey, reply["data"].get<std::string>()));
        return {result->status, nlohmann::json::parse(reply["data"].get<std::string>())};
    }

    static nlohmann::json Identity(const std::string& id)
    {
        return {{"identifier", id}, {"confirmation", ServicesSigning::Md5Hex(id)}};
    }

    CServicesDouble services;
    int m_nonce = 0;
};
} // namespace

TEST_F(UserRoutesTest, SteamIdentityIsCreatedThenLoggedInAndItsSessionKnowsTheUser)
{
    auto [status, error] = Call("/user/login/steam", Identity("12345"));
    EXPECT_EQ(status, 500);
    EXPECT_EQ(error["type"], "ERR_USER_CANNOT_FIND_ZELK");

    nlohmann::json create = Identity("12345");
    create["username"] = "Persona";
    auto [createStatus, created] = Call("/user/create/steam", create);
    ASSERT_EQ(createStatus, 200);
    const std::string brapiID = created["user"]["brapiID"];
    EXPECT_EQ(created["user"]["displayName"], "Persona");
    EXPECT_EQ(created["user"]["providersAvailable"], nlohmann::json::array({"steam"}));
    EXPECT_EQ(Call("/user/create/steam", create).second["type"], "ERR_USER_ALREADY_EXISTS");

    auto [loginStatus, login] = Call("/user/login/steam", Identity("12345"));
    ASSERT_EQ(loginStatus, 200);
    EXPECT_EQ(login["user"]["brapiID"], brapiID);
    const std::string session = login["session"]["sessionID"];
    EXPECT_FALSE(session.empty());
    EXPECT_TRUE(login["session"]["expires"].is_number_integer());

    auto [currentStatus, current] = Call("/user/current", nlohmann::json::object(), session);
    EXPECT_EQ(currentStatus, 200);
    EXPECT_EQ(current["user"]["brapiID"], brapiID);
    EXPECT_EQ(Call("/user/zelk/steam/session", Identity("12345"), session).first, 200);
    EXPECT_EQ(Call("/user/zelk/steam/session", Identity("999"), session).first, 200);
    EXPECT_EQ(Call("/user/login/steam", Identity("999")).second["user"]["brapiID"], brapiID)
        << "a zelked identity logs into the same account";
}

TEST_F(UserRoutesTest, RefusalsNameTheServiceErrorWithStatus500)
{
    struct SCase
    {
        const char* name;
        const char* path;
        nlohmann::json data;
        const char* session;
        const char* type;
    };
    const SCase cases[] = {
        {"no identifier", "/user/login/steam", {{"confirmation", "x"}}, "", "ERR_INVALID_REQUEST"},
        {"empty confirmation",
         "/user/login/steam",
         {{"identifier", "1"}, {"confirmation", ""}},
         "",
         "ERR_INVALID_REQUEST"},
        {"confirmation of a number",
         "/user/login/steam",
         {{"identifier", "1"}, {"confirmation", 7}},
         "",
         "ERR_INVALID_REQUEST"},
        {"create without a name", "/user/create/steam", Identity("5"), "", "ERR_INVALID_REQUEST"},
        {"current user without a session", "/user/current", nlohmann::json::object(), "", "ERR_NOT_LOGGED_IN"},
        {"current user of an unknown session", "/user/current", nlohmann::json::object(), "nope", "ERR_NOT_LOGGED_IN"},
        {"zelk without a session", "/user/zelk/steam/session", Identity("5"), "", "ERR_NOT_LOGGED_IN"},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        auto [status, error] = Call(row.path, row.data, row.session);
        EXPECT_EQ(status, 500);
        EXPECT_EQ(error["type"], row.type);
    }
}

// The account is bound to the proof it was made with: knowing its number (which any digest of
// it gives away) signs nobody in, and the binding outlives a restart.
TEST_F(UserRoutesTest, ALoginWithTheVictimsNumberButNotItsSecretIsRefused)
{
    services.Stop();
    CTempDir folder;
    ASSERT_TRUE(services.Start(folder.Path().string()));
    const std::string victimProof(64, 'a');
    const nlohmann::json victim = {{"identifier", "777"}, {"confirmation", victimProof}};
    nlohmann::json create = victim;
    create["username"] = "Victim";
    ASSERT_EQ(Call("/user/create/steam", create).first, 200);

    for (const std::string& forged :
         {ServicesSigning::Md5Hex("777"), std::string(64, 'b'), victimProof.substr(0, 63), victimProof + "a"})
    {
        SCOPED_TRACE(forged);
        auto [status, error] = Call("/user/login/steam", {{"identifier", "777"}, {"confirmation", forged}});
        EXPECT_EQ(status, 500);
        EXPECT_EQ(error["type"], "ERR_INVALID_CONFIRMATION");
    }
    EXPECT_EQ(Call("/user/create/steam", nlohmann::json{{"identifier", "777"},
                                                        {"confirmation", ServicesSigning::Md5Hex("777")},
                                                        {"username", "Thief"}})
                  .second["type"],
              "ERR_USER_ALREADY_EXISTS");

    // Another player cannot join the victim's identity to an account of their own either.
    nlohmann::json thief = {{"identifier", "888"}, {"confirmation", std::string(64, 'c')}, {"username", "Thief"}};
    ASSERT_EQ(Call("/user/create/steam", thief).first, 200);
    thief.erase("username");
    const std::string thiefSession = Call("/user/login/steam", thief).second["session"]["sessionID"];
    EXPECT_EQ(
        Call("/user/zelk/steam/session", {{"identifier", "777"}, {"confirmation", "zz"}}, thiefSession).second["type"],
        "ERR_ZELK_IDENTITY_IN_USE");
    EXPECT_EQ(
        Call("/user/zelk/steam/session", {{"identifier", "888"}, {"confirmation", "zz"}}, thiefSession).second["type"],
        "ERR_INVALID_CONFIRMATION")
        << "a joined identity keeps the proof it was bound to";

    services.Stop();
    ASSERT_TRUE(services.Start(folder.Path().string()));
    EXPECT_EQ(Call("/user/login/steam", {{"identifier", "777"}, {"confirmation", ServicesSigning::Md5Hex("777")}})
                  .second["type"],
              "ERR_INVALID_CONFIRMATION");
    auto [status, login] = Call("/user/login/steam", victim);
    ASSERT_EQ(status, 200);
    EXPECT_EQ(login["user"]["displayName"], "Victim");
    for (const char* name : {"services.sqlite", "services.sqlite-wal"})
    {
        std::ifstream database(folder.Path() / name, std::ios::binary);
        const std::string stored((std::istreambuf_iterator<char>(database)), std::istreambuf_iterator<char>());
        EXPECT_EQ(stored.find(victimProof), std::string::npos) << name << " keeps a digest of the proof, not the proof";
    }
}

TEST_F(UserRoutesTest, UsersInTheDataFolderOutliveARestartAndOnlyTheOwnerReadsThem)
{
    services.Stop();
    CTempDir folder;
    ASSERT_TRUE(services.Start(folder.Path().string()));
    nlohmann::json create = Identity("42");
    create["username"] = "Kept";
    ASSERT_EQ(Call("/user/create/steam", create).first, 200);
    auto [loginStatus, login] = Call("/user/login/steam", Identity("42"));
    ASSERT_EQ(loginStatus, 200);
    const std::string session = login["session"]["sessionID"];

    struct stat status = {};
    ASSERT_EQ(stat((folder.Path() / "services.sqlite").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    services.Stop();
    ASSERT_TRUE(services.Start(folder.Path().string()));
    EXPECT_EQ(Call("/user/login/steam", Identity("42")).second["user"]["displayName"], "Kept");
    EXPECT_EQ(Call("/user/current", nlohmann::json::object(), session).first, 200);

    // A store that cannot be read keeps the double from starting, so it is never overwritten.
    const auto writeFile = [&folder](const char* name, const char* text)
    {
        FILE* file = std::fopen((folder.Path() / name).c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(text, file);
        std::fclose(file);
    };
    services.Stop();
    writeFile("users.json", "{broken");
    EXPECT_FALSE(services.Start(folder.Path().string()));
    std::remove((folder.Path() / "users.json").c_str());
    std::remove((folder.Path() / "services.sqlite-wal").c_str());
    std::remove((folder.Path() / "services.sqlite-shm").c_str());
    const char kGarbage[] = "this is no database, but somebody's file all the same";
    writeFile("services.sqlite", kGarbage);
    EXPECT_FALSE(services.Start(folder.Path().string()));
    std::ifstream kept(folder.Path() / "services.sqlite");
    std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, kGarbage);
}

TEST_F(UserRoutesTest, AnOlderDoublesAccountIsBoundOnlyFromOneOfItsOwnSessions)
{
    // An older double kept its accounts in users.json, joined to identities bound to no proof.
    services.Stop();
    CTempDir folder;
    const nlohmann::json older = {
        {"users",
         {{{"brapiID", "owner-id"}, {"shortcode", "AAAAAA"}, {"displayName", "Owner"}, {"providers", {"steam"}}},
          {{"brapiID", "other-id"}, {"shortcode", "BBBBBB"}, {"displayName", "Other"}, {"providers", {"steam"}}}}},
        {"identities", {{"steam:555", "owner-id"}, {"steam:556", "other-id"}}},
        {"sessions",
         {{"owner-session", {{"brapiID", "owner-id"}, {"expires", 4102444800000LL}}},
          {"other-session", {{"brapiID", "other-id"}, {"expires", 4102444800000LL}}}}}};
    std::ofstream(folder.Path() / "users.json") << older.dump();
    ASSERT_TRUE(services.Start(folder.Path().string()));

    const nlohmann::json owner = {{"identifier", "555"}, {"confirmation", std::string(64, 'a')}};
    const nlohmann::json stranger = {{"identifier", "555"}, {"confirmation", std::string(64, 'e')}};
    struct SCase
    {
        const char* name;
        nlohmann::json identity;
        const char* session;
        const char* refusal; // empty: signed in
    };
    const SCase cases[] = {
        {"the first login without a session binds nothing", stranger, "", "ERR_INVALID_CONFIRMATION"},
        {"nor with another account's session", stranger, "other-session", "ERR_INVALID_CONFIRMATION"},
        {"nor with a session nobody holds", stranger, "made-up", "ERR_INVALID_CONFIRMATION"},
        {"the owner's game, with the session it kept, binds it", owner, "owner-session", ""},
        {"from then on the bound proof signs in alone", owner, "", ""},
        {"and another proof never does, even with the session", stranger, "owner-session", "ERR_INVALID_CONFIRMATION"},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        auto [status, reply] = Call("/user/login/steam", row.identity, row.session);
        if (*row.refusal == '\0')
        {
            EXPECT_EQ(status, 200);
            EXPECT_EQ(reply["user"]["displayName"], "Owner");
        }
        else
        {
            EXPECT_EQ(reply["type"], row.refusal);
        }
    }
    // The binding is kept across a restart.
    services.Stop();
    ASSERT_TRUE(services.Start(folder.Path().string()));
    EXPECT_EQ(Call("/user/login/steam", owner).first, 200);
    EXPECT_EQ(Call("/user/login/steam", stranger, "owner-session").second["type"], "ERR_INVALID_CONFIRMATION");
}

TEST_F(UserRoutesTest, AnOnlineCheckTellsOnlyThePlayerThemselfTheSessionTheyMarked)
{
    std::array<std::string, 2> sessions;
    std::array<std::string, 2> ids;
    for (size_t i = 0; i < 2; ++i)
    {
        nlohmann::json create = Identity(std::to_string(100 + i));
        create["username"] = "Player" + std::to_string(i);
        ASSERT_EQ(Call("/user/create/steam", create).first, 200);
        auto [status, login] = Call("/user/login/steam", Identity(std::to_string(100 + i)));
        ASSERT_EQ(status, 200);
        sessions[i] = login["session"]["sessionID"];
        ids[i] = login["user"]["brapiID"];
    }
    const nlohmann::json mark = {{"sessionID", sessions[0]}, {"gamestate", "menu"}, {"duration", 60000}};
    ASSERT_EQ(Call("/user/online", mark, sessions[0]).first, 200);

    auto [ownStatus, own] = Call("/user/online/check", {{"brapiID", ids[0]}}, sessions[0]);
    ASSERT_EQ(ownStatus, 200);
    EXPECT_EQ(own["online"]["hasSession"], true);
    EXPECT_EQ(own["online"]["sessionID"], sessions[0]) << "the player's own client compares it with its session";

    auto [otherStatus, other] = Call("/user/online/check", {{"brapiID", ids[0]}}, sessions[1]);
    ASSERT_EQ(otherStatus, 200);
    EXPECT_EQ(other["online"]["hasSession"], true);
    EXPECT_EQ(other["online"]["gamestate"], "menu");
    EXPECT_EQ(other["online"]["sessionID"], "") << "another player's session would let the asker act as them";
}

TEST_F(UserRoutesTest, AReportIsKeptAsTheSessionsPlayerAgainstAnExistingOtherPlayerWithinItsSizes)
{
    std::array<std::string, 2> sessions;
    std::array<std::string, 2> ids;
    for (size_t i = 0; i < 2; ++i)
    {
        nlohmann::json create = Identity(std::to_string(300 + i));
        create["username"] = "Reporter" + std::to_string(i);
        ASSERT_EQ(Call("/user/create/steam", create).first, 200);
        auto [status, login] = Call("/user/login/steam", Identity(std::to_string(300 + i)));
        ASSERT_EQ(status, 200);
        sessions[i] = login["session"]["sessionID"];
        ids[i] = login["user"]["brapiID"];
    }
    const std::string details = R"({"matchID":"abc","wonGame":true})";
    auto report = [&](const std::string& reported, const std::string& match, const std::string& meta) {
        return nlohmann::json{{"reportedID", reported}, {"matchID", match}, {"metaData", meta}};
    };

    struct SCase
    {
        const char* what;
        nlohmann::json request;
        std::string session;
        const char* errorType; // empty: accepted
    };
    const SCase cases[] = {
        {"no session", report(ids[1], "abc", details), "", "ERR_NOT_LOGGED_IN"},
        {"oneself", report(ids[0], "abc", details), sessions[0], "ERR_INVALID_REQUEST"},
        {"nobody", report("no-such-player", "abc", details), sessions[0], "ERR_USER_NOT_FOUND"},
        {"empty id", report("", "abc", details), sessions[0], "ERR_INVALID_REQUEST"},
        {"long id", report(std::string(129, 'x'), "abc", details), sessions[0], "ERR_INVALID_REQUEST"},
        {"long match", report(ids[1], std::string(129, 'm'), details), sessions[0], "ERR_INVALID_REQUEST"},
        {"long details", report(ids[1], "abc", std::string(1025, 'd')), sessions[0], "ERR_INVALID_REQUEST"},
        {"details not text",
         {{"reportedID", ids[1]}, {"matchID", "abc"}, {"metaData", {{"matchID", "abc"}}}},
         sessions[0],
         "ERR_INVALID_REQUEST"},
        {"a claimed reporter is ignored",
         {{"reportedID", ids[0]}, {"matchID", "abc"}, {"metaData", details}, {"reporter", ids[1]}},
         sessions[1],
         ""},
        {"accepted", report(ids[1], "abc", details), sessions[0], ""},
        {"the same again", report(ids[1], "abc", details), sessions[0], ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto [status, answer] = Call("/user/report", c.request, c.session);
        if (*c.errorType == '\0')
        {
            EXPECT_EQ(status, 200);
            EXPECT_EQ(answer["received"], true);
        }
        else
        {
            EXPECT_EQ(answer["type"], c.errorType);
        }
    }

    // Two reports kept, each under the session's player; the repeat replaced the first.
    httplib::Client client("127.0.0.1", services.HttpPort());
    auto listed = client.Get("/_double/reports");
    ASSERT_TRUE(listed);
    const nlohmann::json reports = nlohmann::json::parse(listed->body);
    ASSERT_EQ(reports.size(), 2u);
    std::map<std::string, nlohmann::json> byReporter;
    for (const nlohmann::json& kept : reports)
        byReporter[kept["reporter"]] = kept;
    EXPECT_EQ(byReporter[ids[0]]["reported"], ids[1]);
    EXPECT_EQ(byReporter[ids[0]]["metaData"], details);
    EXPECT_EQ(byReporter[ids[0]]["matchID"], "abc");
    EXPECT_EQ(byReporter[ids[1]]["reported"], ids[0]);
}

// A device leaving marks its session with no duration: its own mark is cleared at once, so the
// account's other device need not wait for it to lapse; another session's live mark is not.
TEST_F(UserRoutesTest, AMarkOfNoDurationClearsOnlyTheMarkOfTheSessionThatHoldsIt)
{
    nlohmann::json create = Identity("300");
    create["username"] = "Traveller";
    ASSERT_EQ(Call("/user/create/steam", create).first, 200);
    std::array<std::string, 2> sessions;
    std::string id;
    for (std::string& session : sessions)
    {
        auto [status, login] = Call("/user/login/steam", Identity("300"));
        ASSERT_EQ(status, 200);
        session = login["session"]["sessionID"];
        id = login["user"]["brapiID"];
    }
    ASSERT_NE(sessions[0], sessions[1]);
    const auto mark = [&](size_t device, int64_t duration)
    {
        return Call("/user/online", {{"sessionID", sessions[device]}, {"gamestate", "menu"}, {"duration", duration}},
                    sessions[device])
            .first;
    };
    const auto online = [&](size_t asker) {
        return Call("/user/online/check", {{"brapiID", id}}, sessions[asker]).second["online"]["hasSession"];
    };

    // The first device holds the mark; the second's leaving does not clear it.
    ASSERT_EQ(mark(0, 60000), 200);
    ASSERT_EQ(mark(1, 0), 200);
    EXPECT_EQ(online(1), true) << "another session cleared a live mark";
    // The first device leaves: the account is free at once.
    ASSERT_EQ(mark(0, 0), 200);
    EXPECT_EQ(online(1), false);
    EXPECT_EQ(online(0), false);
}
