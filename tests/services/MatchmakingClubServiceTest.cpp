// test-labels: threads
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleIAPVerification.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleMatchmaker.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "ModuleServices.h"

// A club room's match through the client's match-maker module, against the double started with
// published rooms, a free-entry period and the club membership on sale: the double reads the
// club rooms and the period from the published settings and the membership from paid orders.
namespace
{
constexpr uint64_t kClubSteamBase = 76561197960265728ull;
constexpr const char* kClubCatalogue = R"({"currency":"USD","products":{"keshvornix_clubroom":999}})";
constexpr const char* kClubSettings = R"({"settings":{
    "Rooms":[{"name":"Arena_Free","roomTypes":["Default"]},{"name":"Arena_Club","roomTypes":["Club"]}],
    "roomSettings":{"freeClubEntryResetHours":24}}})";

class MatchmakingClubServiceTest : public ModuleServicesTest
{
protected:
    std::vector<std::string> DoubleArguments() override
    {
        std::ofstream(Path("catalogue.json")) << kClubCatalogue;
        std::ofstream(Path("settings.json")) << kClubSettings;
        return {"--store-catalogue", Path("catalogue.json"), "--server-settings", Path("settings.json")};
    }
    std::string Path(const char* name) const { return (folder.Path() / name).string(); }

    // A match of the room, opened by a new host; its id.
    std::string OpenMatch(const std::string& room)
    {
        PlayAs(MakePlayer("Host"));
        BRMessageMatchmakingCreateMatch create{
            "private", 2, {{"match_room_name", room}, {"match_is_private", true}}, 600000, false, false, false};
        SServiceOutcome<BRMatch> made;
        matchmaker.CreateMatchAnon(create, Into(made));
        EXPECT_TRUE(Await(made));
        EXPECT_FALSE(made.error.has_value());
        return made.response.matchID;
    }

    // The join's refusal type as the game reads it; empty when the player got in.
    std::string JoinAs(const SDoublePlayer& player, const std::string& matchID)
    {
        PlayAs(player);
        SServiceOutcome<BRMatch> joined;
        BRMessageMatchmakingJoinMatch join{matchID, 2, 600000, 60000};
        matchmaker.JoinMatchAnon(join, Into(joined));
        EXPECT_TRUE(Await(joined));
        return joined.error ? joined.error->m_sTypeText : std::string();
    }

    // The player buys the membership through the Steam payment routes.
    void BuyMembership(const SDoublePlayer& player, int n)
    {
        PlayAs(player);
        BRModuleIAPVerification* payments = Modules()->IAPVerification();
        SServiceOutcome<BRResponsePaymentSteamStart> started;
        BRMessagePaymentSteamStart start{std::to_string(kClubSteamBase + 7650000 + n), "english", "keshvornix_clubroom",
                                         "Club membership"};
        payments->SteamIAPPurchaseStart(start, Into(started));
        ASSERT_TRUE(Await(started));
        ASSERT_FALSE(started.error.has_value());
        SServiceOutcome<BRResponsePaymentSteamEnd> ended;
        BRMessagePaymentSteamEnd end{started.response.orderid, "keshvornix_clubroom"};
        payments->SteamIAPPurchaseEnd(end, Into(ended));
        ASSERT_TRUE(Await(ended));
        ASSERT_TRUE(ended.response.success);
    }

    CTempDir folder;
    BRModuleMatchmaker matchmaker;
};
} // namespace

TEST_F(MatchmakingClubServiceTest, AClubMatchTakesMembersAndOneFreeEntryADay)
{
    const SDoublePlayer bob = MakePlayer("Bob"); // player 1
    const SDoublePlayer cid = MakePlayer("Cid"); // player 2
    EXPECT_EQ(JoinAs(bob, OpenMatch("Arena_Club")), "") << "the day's free entry";
    // His second club match of the day is refused, with a type the game logs and gives up on.
    const std::string second = OpenMatch("Arena_Club");
    EXPECT_EQ(JoinAs(bob, second), "ERR_MATCHMAKING_CLUB_MEMBERSHIP_REQUIRED");
    EXPECT_EQ(JoinAs(bob, OpenMatch("Arena_Free")), "") << "other rooms stay open";

    // Cid spends his free entry, then buys the membership: club matches take him from then on.
    EXPECT_EQ(JoinAs(cid, OpenMatch("Arena_Club")), "");
    EXPECT_EQ(JoinAs(cid, OpenMatch("Arena_Club")), "ERR_MATCHMAKING_CLUB_MEMBERSHIP_REQUIRED");
    BuyMembership(cid, 2);
    EXPECT_EQ(JoinAs(cid, second), "") << "bob's refusal left the place free";
    EXPECT_EQ(JoinAs(cid, OpenMatch("Arena_Club")), "");
}
