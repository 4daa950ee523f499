// Daily spins, advertisement tokens, club entries, arena tickets and battle gear.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Game/Events/ClubPurchased.h"
#include "Game/Objects/Profile/BattleGearData.h"
#include "tests/Game/Objects/Profile/ProfileOperationsTestSupport.h"

namespace
{
constexpr uint64_t c_Day = 86400000;
constexpr uint64_t c_Hour = 3600000;
// A server time well into a day: 2023-11-14 22:13:20 UTC.
constexpr int64_t c_Now = 1700000000000;

class PlayerProfileV1AllowancesTest : public ::testing::Test
{
protected:
    CPlayerProfileV1& Profile() { return world.Profile(); }

    CProfileOperationsWorld world;
};

TEST_F(PlayerProfileV1AllowancesTest, TheFreeSpinComesOncePerPeriodAndAHurryBringsItForward)
{
    DailySpinPopup::Settings::SpinResetDuration = c_Day;
    EXPECT_FALSE(Profile().HasSpin()) << "no server time yet";
    EXPECT_EQ(Profile().MSToNextSpin(), c_Day);
    EXPECT_FALSE(Profile().UseSpin());

    world.SetServerTime(c_Now);
    EXPECT_TRUE(Profile().HasSpin());
    EXPECT_TRUE(Profile().UseSpin());
    EXPECT_EQ(Profile().LastDailySpin, static_cast<uint64_t>(c_Now));
    EXPECT_EQ(Profile().MSToNextSpin(), c_Day);
    EXPECT_FALSE(Profile().UseSpin());

    Profile().HurrySpin(c_Hour);
    EXPECT_EQ(Profile().MSToNextSpin(), 82800000u);
    world.SetServerTime(c_Now + 82800000);
    EXPECT_TRUE(Profile().HasSpin());

    Profile().HurrySpin(c_Now * 2);
    EXPECT_EQ(Profile().LastDailySpin, 0u) << "a hurry beyond the epoch makes the spin due at once";
}

TEST_F(PlayerProfileV1AllowancesTest, WithoutASpinPeriodOnlyExtraSpinsCount)
{
    world.SetServerTime(c_Now);
    EXPECT_FALSE(Profile().HasSpin());
    EXPECT_EQ(Profile().MSToNextSpin(), 0u);
    Profile().AddSpins(1);
    EXPECT_TRUE(Profile().HasSpin());
    EXPECT_TRUE(Profile().UseSpin());
    EXPECT_FALSE(Profile().UseSpin());
}

TEST_F(PlayerProfileV1AllowancesTest, ExtraSpinsGoBeforeTheFreeSpin)
{
    DailySpinPopup::Settings::SpinResetDuration = c_Day;
    world.SetServerTime(c_Now);
    Profile().LastDailySpin = 123;
    Profile().AddSpins(2);
    EXPECT_TRUE(Profile().UseSpin());
    EXPECT_TRUE(Profile().UseSpin());
    EXPECT_EQ(Profile().DailySpins, 0u);
    EXPECT_EQ(Profile().LastDailySpin, 123u) << "extra spins leave the free spin's clock";
    EXPECT_TRUE(Profile().UseSpin());
    EXPECT_EQ(Profile().LastDailySpin, static_cast<uint64_t>(c_Now));

    Profile().DailySpins = UINT64_MAX;
    Profile().AddSpins(1);
    EXPECT_EQ(Profile().DailySpins, UINT64_MAX);
}

TEST_F(PlayerProfileV1AllowancesTest, AdvertisementTokensAccrueInWholePeriodsUpToTheMaximum)
{
    DailySpinPopup::Settings::SpinAdTokenResetDuration = c_Hour;
    DailySpinPopup::Settings::MaxAdTokens = 3;
    world.SetServerTime(c_Now);
    Profile().SpinAdTokens = 1;
    Profile().LastSpinAdTokenAddTime = c_Now - 2 * c_Hour - c_Hour / 2;

    EXPECT_TRUE(Profile().HasSpinAdToken());
    EXPECT_EQ(Profile().SpinAdTokens, 3u);
    EXPECT_EQ(Profile().LastSpinAdTokenAddTime, static_cast<uint64_t>(c_Now - c_Hour / 2));
    EXPECT_EQ(Profile().MSToNextAdToken(), c_Hour / 2);

    EXPECT_TRUE(Profile().UseSpinAdToken());
    EXPECT_EQ(Profile().SpinAdTokens, 2u);
    world.SetServerTime(c_Now + c_Hour / 2);
    EXPECT_TRUE(Profile().UseSpinAdToken());
    EXPECT_EQ(Profile().SpinAdTokens, 2u) << "one earned, one used";
}

TEST_F(PlayerProfileV1AllowancesTest, ANewPlayerStartsWithTheMostTokens)
{
    DailySpinPopup::Settings::SpinAdTokenResetDuration = c_Hour;
    DailySpinPopup::Settings::MaxAdTokens = 3;
    world.SetServerTime(c_Now);
    EXPECT_TRUE(Profile().HasSpinAdToken());
    EXPECT_EQ(Profile().SpinAdTokens, 3u);
}

TEST_F(PlayerProfileV1AllowancesTest, TokenRulesAtTheEdges)
{
    struct Case
    {
        const char* what;
        uint64_t period, max, held, lastAdd;
        bool serverTime;
        uint64_t tokensAfter, lastAddAfter;
    } const cases[] = {
        {"no period: nothing changes", 0, 3, 9, 0, true, 9, 0},
        {"a maximum of 0 leaves none", c_Hour, 0, 2, 0, true, 0, c_Now - c_Now % c_Hour},
        {"no server time cuts to the maximum", c_Hour, 3, 9, 5, false, 3, 5},
        {"a server clock behind the last credit earns nothing", c_Hour, 3, 1, c_Now + c_Hour, true, 1, c_Now + c_Hour},
    };
    for (const Case& c : cases)
    {
        BRManager::ResetForTests();
        if (c.serverTime)
            world.SetServerTime(c_Now);
        DailySpinPopup::Settings::SpinAdTokenResetDuration = c.period;
        DailySpinPopup::Settings::MaxAdTokens = c.max;
        Profile().SpinAdTokens = c.held;
        Profile().LastSpinAdTokenAddTime = c.lastAdd;
        Profile().CalculateAvailableSpinAds();
        EXPECT_EQ(Profile().SpinAdTokens, c.tokensAfter) << c.what;
        EXPECT_EQ(Profile().LastSpinAdTokenAddTime, c.lastAddAfter) << c.what;
    }
    BRManager::ResetForTests();
    DailySpinPopup::Settings::MaxAdTokens = 0;
    DailySpinPopup::Settings::SpinAdTokenResetDuration = c_Hour;
    EXPECT_EQ(Profile().MSToNextAdToken(), c_Hour) << "a whole period without a server time";
    EXPECT_FALSE(Profile().UseSpinAdToken());
}

TEST_F(PlayerProfileV1AllowancesTest, ClubMembershipIsAFeatureOfTheLiveRecordAndIsAnnounced)
{
    CProfileEventCounter<CClubPurchased> purchased(world.bag.m_pEventManager);
    CPlayerProfileV1 scratch(Profile());
    scratch.SetClubRoomMembership(true);
    EXPECT_TRUE(Profile().HasCurrentClubRoomMembership()) << "the live record holds membership";
    EXPECT_EQ(purchased.count, 1);

    Profile().SetClubRoomMembership(false);
    EXPECT_FALSE(Profile().HasCurrentClubRoomMembership());
    EXPECT_EQ(purchased.count, 2) << "a removal is announced too";
}

TEST_F(PlayerProfileV1AllowancesTest, MembersEnterFreeAndStoredEntriesGoBeforeThePeriodsOwn)
{
    Profile().FreeClubEntryPeriodMS = c_Day;
    world.SetServerTime(c_Now);
    Profile().SetFeaturePurchased("ClubRoomEntry", true);
    EXPECT_TRUE(Profile().UseFreeClubEntry());
    EXPECT_FALSE(Profile().HasEverEnteredFreeClub()) << "a member uses nothing";

    Profile().SetFeaturePurchased("ClubRoomEntry", false);
    Profile().AddFreeClubEntries(1);
    EXPECT_TRUE(Profile().UseFreeClubEntry());
    EXPECT_EQ(Profile().FreeClubRoomEntries, 0u);
    EXPECT_TRUE(Profile().HasFreeClubMemberEntry()) << "the period's entry is kept for later";
    EXPECT_TRUE(Profile().UseFreeClubEntry());
    EXPECT_EQ(Profile().LastFreeClubEntry, static_cast<uint64_t>(c_Now));
    EXPECT_FALSE(Profile().UseFreeClubEntry());
}

TEST_F(PlayerProfileV1AllowancesTest, FreeEntryPeriodsAreMultiplesOfThePeriodSinceTheEpoch)
{
    Profile().FreeClubEntryPeriodMS = c_Day;
    const uint64_t dayStart = c_Now - c_Now % c_Day;
    struct Case
    {
        const char* what;
        uint64_t lastEntry;
        bool available;
        uint64_t toNext;
    } const cases[] = {
        {"never entered", 0, true, 0},
        {"entered earlier today", dayStart + 1000, false, dayStart + c_Day - c_Now},
        {"entered at the start of today", dayStart, false, dayStart + c_Day - c_Now},
        {"entered just before today", dayStart - 1, true, 0},
        {"entered in the future", c_Now + c_Hour, false, dayStart + c_Day - c_Now},
    };
    world.SetServerTime(c_Now);
    for (const Case& c : cases)
    {
        Profile().LastFreeClubEntry = c.lastEntry;
        EXPECT_EQ(Profile().HasFreeClubMemberEntry(), c.available) << c.what;
        EXPECT_EQ(Profile().MSToNextFreeClubEntry(), c.toNext) << c.what;
    }
}

TEST_F(PlayerProfileV1AllowancesTest, NoFreeEntriesWithoutAPeriodOrAServerTime)
{
    EXPECT_FALSE(Profile().HasFreeClubMemberEntry());
    EXPECT_EQ(Profile().MSToNextFreeClubEntry(), 0u);
    Profile().FreeClubEntryPeriodMS = c_Day;
    EXPECT_FALSE(Profile().HasFreeClubMemberEntry());
    EXPECT_FALSE(Profile().UseFreeClubEntry());
}

TEST_F(PlayerProfileV1AllowancesTest, ArenaTicketsApplyByKeyWithinTheRoomText)
{
    CPlayerProfileV1& p = Profile();
    p.AddArenaTickets("A1", 2);
    p.AddArenaTickets("A10", 5);
    p.AddArenaTickets("A10", 1);
    EXPECT_EQ(p.GetArenaTicketCount("A10"), 6u) << "the later key in order";
    EXPECT_EQ(p.GetArenaTicketCount("A1"), 2u);
    EXPECT_EQ(p.GetArenaTicketCount("B2"), 0u);

    p.UseArenaTicket("A10");
    EXPECT_EQ(p.ArenaTickets.at("A1"), 1u) << "the first key in order pays";
    p.UseArenaTicket("A10");
    EXPECT_EQ(p.ArenaTickets.count("A1"), 0u) << "the last ticket takes the entry";
    EXPECT_EQ(p.ArenaTickets.at("A10"), 6u);
    p.UseArenaTicket("Nowhere");
    EXPECT_EQ(p.ArenaTickets.size(), 1u);

    p.AddArenaTickets("", 1);
    EXPECT_EQ(p.GetArenaTicketCount("Nowhere"), 1u) << "an empty key applies everywhere";
    p.AddArenaTickets("A10", UINT32_MAX);
    EXPECT_EQ(p.ArenaTickets.at("A10"), 6u) << "additions never wrap";
}

TEST_F(PlayerProfileV1AllowancesTest, GearIsOwnedInLevelListsAndEquippedIntoSlots)
{
    CPlayerProfileV1& p = Profile();
    p.AddBattleGearToInventory({"Helmet", 3});
    p.AddBattleGearToInventory({"Helmet", 3});
    p.AddBattleGearToInventory({"Boots", 1});
    p.AddBattleGearToInventory({"", 1});
    p.AddBattleGearToInventory({"Broken", 0});
    ASSERT_EQ(p.GetBattleGear().at("Helmet").size(), 3u);
    EXPECT_TRUE(p.GetBattleGear().at("Helmet")[0].empty());
    EXPECT_EQ(p.GetNumBattleGearAtLevel("Helmet", 3), 2u);
    EXPECT_EQ(p.GetNumBattleGearAtLevel("Helmet", 4), 0u);
    EXPECT_EQ(p.GetNumBattleGearAtLevel("Helmet", 0), 0u);
    EXPECT_EQ(p.GetBattleGear().count(""), 0u);
    EXPECT_EQ(p.GetBattleGear().count("Broken"), 0u);

    const auto helmet = p.GetFirstBattleGearAtLevel("Helmet", 3);
    const auto boots = p.GetFirstBattleGearAtLevel("Boots", 1);
    ASSERT_TRUE(helmet && boots);
    EXPECT_EQ(p.GetFirstBattleGearAtLevel("Helmet", 9), nullptr);

    p.SetBattleGearEquipped(helmet, true);
    EXPECT_TRUE(p.IsBattleGearEquipped(helmet.get()));
    EXPECT_TRUE(p.IsBattleGearEquipped("Helmet", 3));
    EXPECT_FALSE(p.IsBattleGearEquipped("Helmet", 2));
    p.SetBattleGearEquipped(boots, true);
    EXPECT_FALSE(p.IsBattleGearEquipped("Boots")) << "one slot, already taken";

    p.SetNumBattleGearSlots(2);
    p.SetBattleGearEquipped(p.GetBattleGearAtLevel("Helmet", 3)[1], true);
    EXPECT_EQ(p.GetEquippedBattleGear().size(), 1u) << "a same-named item is on";
    p.SetBattleGearEquipped(helmet, true);
    EXPECT_FALSE(p.IsBattleGearEquipped("Helmet")) << "equipping an equipped item takes it off";
    p.SetBattleGearEquipped(nullptr, true);
    p.ClearEquippedBattleGear();
    EXPECT_TRUE(p.GetEquippedBattleGear().empty());
}

TEST_F(PlayerProfileV1AllowancesTest, GearRecordsOutliveTheInventoryWhileSomeoneHoldsThem)
{
    CPlayerProfileV1& p = Profile();
    p.AddBattleGearToInventory({"Helmet", 2});
    std::shared_ptr<SBattleGearData> helmet = p.GetFirstBattleGearAtLevel("Helmet", 2);
    p.SetBattleGearEquipped(helmet, true);
    {
        CPlayerProfileV1 copy(p);
        EXPECT_EQ(copy.GetFirstBattleGearAtLevel("Helmet", 2), helmet) << "copies share the records";
        copy.RemoveBattleGearFromInventory(helmet.get());
        EXPECT_EQ(copy.GetNumBattleGearAtLevel("Helmet", 2), 0u);
    }
    EXPECT_EQ(p.GetNumBattleGearAtLevel("Helmet", 2), 1u);

    p.RemoveBattleGearFromInventory(helmet.get());
    EXPECT_EQ(p.GetNumBattleGearAtLevel("Helmet", 2), 0u);
    ASSERT_EQ(p.GetEquippedBattleGear().size(), 1u);
    EXPECT_EQ(p.GetEquippedBattleGear()[0]->m_sName, "Helmet") << "still readable through the equipped list";

    SBattleGearData stranger{"Helmet", 2};
    p.AddBattleGearToInventory(stranger);
    p.RemoveBattleGearFromInventory(&stranger);
    p.RemoveBattleGearFromInventory(nullptr);
    SBattleGearData tooHigh{"Helmet", 7};
    p.RemoveBattleGearFromInventory(&tooHigh);
    EXPECT_EQ(p.GetNumBattleGearAtLevel("Helmet", 2), 1u) << "only that very record is removed";
    p.InternalReset();
    EXPECT_TRUE(p.GetBattleGear().empty());
    EXPECT_EQ(helmet->m_iLevel, 2);
}
} // namespace
