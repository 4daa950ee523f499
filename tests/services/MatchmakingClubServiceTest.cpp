// test-labels: threads
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleIAPVerification.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleMatchmaker.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "Http/PaymentService.h"
#include "ModuleServices.h"

// A club room's match through the client's match-maker module, against the double started with
// published rooms, a free-entry period and the club membership on sale: the double reads the
// club rooms and the period from the published settings and the membership from paid orders.
namespace
{
constexpr uint64_t kClubSteamBase = 76561197960265728ull;
constexpr const char* kClubCatalogue =
    R"({"currency":"USD","products":{"keshvornix_clubroom":999,"keshvornix_coins":199}})";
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

    // The player buys the membership (or another product) through the Steam payment routes.
    void BuyMembership(const SDoublePlayer& player, int n, const std::string& product = "keshvornix_clubroom")
    {
        PlayAs(player);
        BRModuleIAPVerification* payments = Modules()->IAPVerification();
        SServiceOutcome<BRResponsePaymentSteamStart> started;
        BRMessagePaymentSteamStart start{std::to_string(kClubSteamBase + 7650000 + n), "english", product,
                                         "Club membership"};
        payments->SteamIAPPurchaseStart(start, Into(started));
        ASSERT_TRUE(Await(started));
        ASSERT_FALSE(started.error.has_value());
        SServiceOutcome<BRResponsePaymentSteamEnd> ended;
        BRMessagePaymentSteamEnd end{started.response.orderid, product};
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

TEST_F(MatchmakingClubServiceTest, AMembershipOutlivesTheOrdersThatGoPastAPlayersShare)
{
    const SDoublePlayer dee = MakePlayer("Dee"); // player 1
    BuyMembership(dee, 1);
    // Many later purchases: only the latest ended orders are kept, what was bought stays.
    for (size_t i = 0; i < CPaymentService::kMaxEndedOrders + 4; ++i)
        BuyMembership(dee, 1, "keshvornix_coins");
    httplib::Client control("127.0.0.1", services.HttpPort());
    const auto orders = control.Get("/_double/payment/orders?holder=" + dee.brapiID);
    ASSERT_TRUE(orders);
    const nlohmann::json kept = nlohmann::json::parse(orders->body, nullptr, false);
    ASSERT_TRUE(kept.is_array()) << orders->body;
    EXPECT_EQ(kept.size(), CPaymentService::kMaxEndedOrders);
    for (const nlohmann::json& order : kept)
        EXPECT_EQ(order["itemid"], "keshvornix_coins") << "the membership's order went first";
    // Past the day's free entry, club matches still take the member.
    EXPECT_EQ(JoinAs(dee, OpenMatch("Arena_Club")), "");
    EXPECT_EQ(JoinAs(dee, OpenMatch("Arena_Club")), "");
}
