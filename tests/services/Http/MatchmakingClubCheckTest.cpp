// Who the double's match-maker lets into a club room's match: members, and others on the one
// free entry each period gives.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "Http/MatchmakingService.h"
#include "Http/ServiceDatabase.h"
#include "Http/UserStore.h"

namespace
{
constexpr int64_t kClubDayMs = 24LL * 60 * 60 * 1000;

class MatchmakingClubCheck : public ::testing::Test
{
protected:
    void SetUp() override { Configure(m_service); }

    void Configure(CMatchmakingService& service)
    {
        // The hosts that open the rooms' matches are members: opening a club match enters it.
        service.SetClubChecks(m_database, [this](const std::string& account)
                              { return m_members.count(account) > 0 || account.rfind("host-", 0) == 0; });
        service.SetClubRooms(nlohmann::json::array({
            {{"name", "Arena_Free"}, {"roomTypes", {"Default"}}},
            {{"name", "Arena_Club"}, {"roomTypes", {"Club"}}},
            {{"name", "Assault_Custom_Club"}, {"roomTypes", {"Club", "Custom"}}},
            {{"name", "Broken"}, {"roomTypes", "Club"}},
            "not a room",
        }));
        service.SetFreeClubEntryPeriod(kClubDayMs);
    }

    // A match of the room opened by its host; its id.
    std::string OpenMatch(CMatchmakingService& service, const std::string& room)
    {
        const nlohmann::json request = {
            {"bucket", "private"}, {"maxPlayers", 2}, {"metadata", {{"match_room_name", room}}}};
        const SUserReply made = service.Create(request, std::string(), "host-" + std::to_string(++m_hosts));
        EXPECT_TRUE(made.errorType.empty()) << made.reason;
        return made.data.value("matchID", std::string());
    }
    std::string OpenMatch(const std::string& room) { return OpenMatch(m_service, room); }

    // The join's refusal type; empty when the player got in.
    std::string JoinAs(CMatchmakingService& service, const std::string& matchID, const std::string& account)
    {
        return service.Join({{"matchID", matchID}}, std::string(), account).errorType;
    }
    std::string JoinAs(const std::string& matchID, const std::string& account)
    {
        return JoinAs(m_service, matchID, account);
    }

    // Midday of a day, so that an hour either way stays in it.
    int64_t m_now = 19'700LL * kClubDayMs + kClubDayMs / 2;
    CServiceDatabase m_database;
    CUserStore m_users{m_database, [this] { return m_now; }};
    CMatchmakingService m_service{m_users, [this] { return m_now; }};
    std::set<std::string> m_members;
    int m_hosts = 0;
};
} // namespace

TEST_F(MatchmakingClubCheck, WhoJoinsWhichRoomsMatch)
{
    m_members = {"member"};
    struct SCase
    {
        const char* room;
        const char* account;
        const char* refusal;
    };
    // Each row in a new match; "spent" has used this day's free entry first.
    ASSERT_EQ(JoinAs(OpenMatch("Arena_Club"), "spent"), "");
    const SCase cases[] = {
        {"Arena_Club", "member", ""},
        {"Assault_Custom_Club", "member", ""},
        {"Arena_Club", "spent", CMatchmakingService::kClubRefusal},
        {"Assault_Custom_Club", "spent", CMatchmakingService::kClubRefusal},
        // Nobody unsigned can show a membership.
        {"Arena_Club", "", CMatchmakingService::kClubRefusal},
        // Other rooms, unknown rooms and a room list entry that does not read stay open.
        {"Arena_Free", "spent", ""},
        {"Arena_Free", "", ""},
        {"Somewhere_Else", "spent", ""},
        {"Broken", "spent", ""},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(std::string(row.room) + " / " + row.account);
        const std::string matchID = OpenMatch(row.room);
        EXPECT_EQ(JoinAs(matchID, row.account), row.refusal);
        // A refused player is not in the match: the place stays free for another.
        if (*row.refusal != '\0')
        {
            EXPECT_EQ(JoinAs(matchID, "member"), "");
        }
    }
}

TEST_F(MatchmakingClubCheck, ANonMemberHasOneFreeEntryEachPeriod)
{
    const std::string first = OpenMatch("Arena_Club");
    EXPECT_EQ(JoinAs(first, "bob"), "") << "the day's free entry";
    // Back into the match he is in: no second entry spent.
    EXPECT_EQ(JoinAs(first, "bob"), "");
    m_now += kClubDayMs / 4;
    const SUserReply refused = m_service.Join({{"matchID", OpenMatch("Arena_Club")}}, std::string(), "bob");
    EXPECT_EQ(refused.errorType, CMatchmakingService::kClubRefusal);
    EXPECT_FALSE(refused.reason.empty());
    // The next period (counted from 1970, as the game counts them) gives another.
    m_now += kClubDayMs / 2;
    EXPECT_EQ(JoinAs(OpenMatch("Arena_Club"), "bob"), "");
    EXPECT_EQ(JoinAs(OpenMatch("Arena_Club"), "bob"), CMatchmakingService::kClubRefusal);
    // Another player's entry is his own.
    EXPECT_EQ(JoinAs(OpenMatch("Arena_Club"), "cid"), "");
}

TEST_F(MatchmakingClubCheck, WithoutAFreeEntryPeriodOnlyMembersJoin)
{
    m_service.SetFreeClubEntryPeriod(0);
    m_members = {"member"};
    EXPECT_EQ(JoinAs(OpenMatch("Arena_Club"), "bob"), CMatchmakingService::kClubRefusal);
    EXPECT_EQ(JoinAs(OpenMatch("Arena_Club"), "member"), "");
    // A membership bought later opens the rooms at once.
    m_members.insert("bob");
    EXPECT_EQ(JoinAs(OpenMatch("Arena_Club"), "bob"), "");
}

TEST_F(MatchmakingClubCheck, ATakenFreeEntryOutlivesARestart)
{
    EXPECT_EQ(JoinAs(OpenMatch("Arena_Club"), "bob"), "");
    CMatchmakingService restarted{m_users, [this] { return m_now; }};
    Configure(restarted);
    EXPECT_EQ(JoinAs(restarted, OpenMatch(restarted, "Arena_Club"), "bob"), CMatchmakingService::kClubRefusal);
    EXPECT_EQ(JoinAs(restarted, OpenMatch(restarted, "Arena_Club"), "cid"), "");
}

// Opening a club room's match, or being paired into one by "play", enters it as a join does.
TEST_F(MatchmakingClubCheck, CreateAndPlayEnterAClubRoomOnlyAsAJoinWould)
{
    m_service.SetFreeClubEntryPeriod(0);
    m_members = {"member"};
    const nlohmann::json club = {
        {"bucket", "quick"}, {"maxPlayers", 2}, {"metadata", {{"match_room_name", "Arena_Club"}}}};
    EXPECT_EQ(m_service.Create(club, std::string(), "bob").errorType, CMatchmakingService::kClubRefusal);
    EXPECT_EQ(m_service.Create(club, std::string(), std::string()).errorType, CMatchmakingService::kClubRefusal)
        << "nobody unsigned shows a membership";
    const SUserReply opened = m_service.Create(club, std::string(), "member");
    ASSERT_TRUE(opened.errorType.empty()) << opened.reason;
    const std::string clubMatch = opened.data["matchID"];

    // "play" in the same bucket does not pair a non-member into the club's match: it opens another.
    const SUserReply bob = m_service.Play({{"bucket", "quick"}, {"score", 0}}, "bob");
    ASSERT_TRUE(bob.errorType.empty()) << bob.reason;
    EXPECT_NE(bob.data["matchID"], clubMatch);
    const SUserReply other = m_service.Play({{"bucket", "quick"}, {"score", 0}}, "cid");
    m_members.insert("late-member");
    const SUserReply member = m_service.Play({{"bucket", "quick"}, {"score", 0}}, "late-member");
    ASSERT_TRUE(member.errorType.empty()) << member.reason;
    EXPECT_EQ(member.data["matchID"], clubMatch) << "a member is paired into it";
    EXPECT_EQ(other.data["matchID"], bob.data["matchID"]) << "non-members pair with each other";
}

// An update that names a club room moves the match into it: only those who may join it may.
TEST_F(MatchmakingClubCheck, AnUpdateMovesAMatchIntoAClubRoomOnlyAsAJoinWould)
{
    m_service.SetFreeClubEntryPeriod(0);
    m_members = {"member"};
    const nlohmann::json plain = {
        {"bucket", "private"}, {"maxPlayers", 2}, {"metadata", {{"match_room_name", "Arena_Free"}}}};
    const std::string bobs = m_service.Create(plain, std::string(), "bob").data.value("matchID", std::string());
    const std::string members = m_service.Create(plain, std::string(), "member").data.value("matchID", std::string());
    ASSERT_FALSE(bobs.empty());
    ASSERT_FALSE(members.empty());
    struct SCase
    {
        const char* path;
        const char* operation;
        const char* refusal; // for bob; the member's own match always moves
    };
    const SCase cases[] = {
        {"metadata.match_room_name", "setraw:Arena_Club", CMatchmakingService::kClubRefusal},
        {"metadata.match_room_name", "set:\"Assault_Custom_Club\"", CMatchmakingService::kClubRefusal},
        // Another plain room, and other fields, stay open to him.
        {"metadata.match_room_name", "setraw:Somewhere_Else", ""},
        {"metadata.likes", "inc:1", ""},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(std::string(row.path) + " " + row.operation);
        const nlohmann::json update = {{"modify", {{row.path, row.operation}}}};
        nlohmann::json own = update;
        own["matchID"] = bobs;
        EXPECT_EQ(m_service.Update(own, "bob").errorType, row.refusal);
        own["matchID"] = members;
        EXPECT_EQ(m_service.Update(own, "member").errorType, "");
    }
    // A refused move left the match where it was: a join is answered as in the plain room.
    EXPECT_EQ(m_service.Get({{"matchID", bobs}}, "bob").data["match"]["metadata"]["match_room_name"], "Somewhere_Else");
    EXPECT_EQ(JoinAs(bobs, "cid"), "");
}
