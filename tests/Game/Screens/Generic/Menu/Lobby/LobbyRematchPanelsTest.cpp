// The post-match panels of the rematch step: the experience split and the bonus offer's refill and
// hiding arithmetic, what entering shows under which conditions, the bonus offer itself with an
// advertisement handler that allows one, and the experience cleared on leaving.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/Advertising/AdHandler.h"
#include "Framework/NewFramework/AdServer/AdEndedEvent.h"
#include "Framework/NewFramework/AdServer/AdRewardEvent.h"
#include "Game/Events/AdWillNotShow.h"
#include "Game/Events/BonusXpFromAdEvent.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Powers/PowerSession.h"
#include "Game/Objects/Powers/PowerSettings.h"
#include "Game/Objects/Powers/PowerTreesModule.h"
#include "Game/Objects/Profile/GuildJoinInfo.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Objects/UserInterface/XPDisplayObject.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleRematch.h"
#include "Game/Settings/ReplaySettings.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/LobbyPair.h"
#include "tests/Support/CaptureLog.h"

namespace
{
constexpr uint64_t kRematchDayMs = 86400000ull;

// An advertisement handler that can show the kinds it is given.
class CRematchAdsAllowed : public C_AdHandler
{
public:
    CRematchAdsAllowed(CGameSystemPointers* pointers, std::set<std::string> kinds)
        : C_AdHandler(pointers), m_Kinds(std::move(kinds))
    {
    }
    bool CanShowAds(const std::string& kind) const override { return m_Kinds.count(kind) != 0; }

private:
    std::set<std::string> m_Kinds;
};

class LobbyRematchPanelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_bSkipGameConnection = false;
        room.name = "Arena_Bronze";
        room.index = 0;
        room.gameMode = 2;
        Powers::Settings::ResetToDefaults();
        Powers::Session::Reset();
        Powers::Session::last_universal_xp_change = {0, 1.0f};
    }
    void TearDown() override
    {
        Powers::Settings::ResetToDefaults();
        Powers::Session::Reset();
        Powers::Session::last_universal_xp_change = {0, 1.0f};
        Replays::Settings::bSharingToClanEnabled = false;
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
    }

    // A side back from a live match, with its edge panels and a transitions table the frames drive.
    struct SPanelSide
    {
        explicit SPanelSide(const RoomInfo& room) : side(1, room, SLobbyRulesInfo())
        {
            side.rules.HasLiveOpponent = true;
            side.lobby->postGame = true;
            side.lobby->hadOpponent = true;
            side.lobby->opponentPresent = true;
            side.lobby->winnerIndex = 0;
            side.Open(false);
            side.bag.m_pTransitions = &transitions;
            side.bag.m_pPlayerProfile = &profile;
            profile.Medallions = 1000;
        }
        ~SPanelSide()
        {
            side.bag.m_pTransitions = nullptr;
            side.bag.m_pPlayerProfile = nullptr;
            side.bag.m_pAdHandler = nullptr;
        }
        SLobbyModuleData Data()
        {
            SLobbyModuleData data = side.ModuleData();
            data.pTopPanel = &top;
            data.pBottomPanel = &bottom;
            data.pLeftPanel = &left;
            data.pRightPanel = &right;
            return data;
        }
        std::unique_ptr<CLobbyModule_Rematch> Make()
        {
            return std::make_unique<CLobbyModule_Rematch>(CLobbyModule::LOBBY_STATE_REMATCH,
                                                          CLobbyModule::LOBBY_STATE_WAIT_FOR_OPPONENT, Data());
        }
        void Run(CLobbyModule_Rematch& step, float seconds)
        {
            SGameTime frame;
            frame.fDeltaTime = 0.1f;
            for (float t = 0.0f; t < seconds - 0.001f; t += 0.1f)
            {
                transitions.ProcessTransitions(frame.fDeltaTime);
                for (CBasePositionableObject* panel : {&top, &bottom, &left, &right})
                    panel->Process_r(frame);
                side.handler->Process(frame);
                step.Process(frame);
            }
        }

        CTransitions transitions;
        CPlayerProfileV1 profile;
        SLobbySide side;
        // Declared after the side so that they go first: the step's groups hang under them.
        CBasePositionableObject top, bottom, left, right;
    };

    RoomInfo room;
};

TEST_F(LobbyRematchPanelsTest, TheSplitDividesByTheMultiplierAndTreatsABadOneAsOne)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        int64_t amount;
        float multiplier;
        long long base, bonus;
        bool logged;
    } rows[] = {
        {100, 2.0f, 50, 50, false},
        {25, 1.5f, 16, 9, false}, // 16.67 truncated
        {7, 1.0f, 7, 0, false},
        {-10, 2.0f, -5, -5, false},
        {0, 3.0f, 0, 0, false},
        {10, 0.0f, 10, 0, true},
        {10, nan, 10, 0, true},
        {10, -2.0f, 10, 0, true},
        {10, std::numeric_limits<float>::infinity(), 10, 0, true},
    };
    for (const auto& row : rows)
    {
        CCaptureLog log;
        const auto [base, bonus] = CLobbyModule_Rematch::SplitXp(row.amount, row.multiplier);
        EXPECT_EQ(base, row.base) << row.amount << " / " << row.multiplier;
        EXPECT_EQ(bonus, row.bonus) << row.amount << " / " << row.multiplier;
        EXPECT_EQ(log.HasLineContaining("is not a positive number"), row.logged) << row.multiplier;
    }
    // A tiny multiplier stops at the 64-bit end instead of wrapping.
    const auto [base, bonus] = CLobbyModule_Rematch::SplitXp(std::numeric_limits<int64_t>::max(), 1e-30f);
    EXPECT_EQ(base, std::numeric_limits<long long>::max());
    EXPECT_EQ(bonus, 0);
}

TEST_F(LobbyRematchPanelsTest, LabelsAreLongOrShortAndUnknownCategoriesHaveNone)
{
    const struct
    {
        uint64_t category;
        const char* longLabel;
        const char* shortLabel;
    } rows[] = {
        {0, "Universal XP: ", "Universal: "},
        {2, "Track XP: ", "Track: "},
        {3, "Tower XP: ", "Tower: "},
        {4, "Quib XP: ", "Quib: "},
        {5, "Sabotage XP: ", "Sabotage: "},
        {6, "Eco XP: ", "Eco: "},
        {1, "", ""},
        {7, "", ""},
    };
    for (const auto& row : rows)
    {
        EXPECT_STREQ(CLobbyModule_Rematch::PowerItemLabel(row.category, true), row.longLabel) << row.category;
        EXPECT_STREQ(CLobbyModule_Rematch::PowerItemLabel(row.category, false), row.shortLabel) << row.category;
    }
}

TEST_F(LobbyRematchPanelsTest, TheInventoryRefillsByWholeIntervalsUpToTheMaximum)
{
    const uint64_t now = 1800000000000ull;
    const uint64_t halfDay = kRematchDayMs / 2;
    const struct
    {
        const char* what;
        uint64_t interval;
        int32_t inventory;
        uint64_t lastRefill;
        int32_t expectedInventory;
        uint64_t expectedRefill;
    } rows[] = {
        {"three and a half days", kRematchDayMs, 1, now - 7 * halfDay, 5, now - 7 * halfDay + 3 * kRematchDayMs},
        {"one and a half days", kRematchDayMs, 0, now - 3 * halfDay, 5, now - halfDay},
        {"under a day", kRematchDayMs, 2, now - halfDay, 2, now - halfDay},
        {"exactly a day", kRematchDayMs, 2, now - kRematchDayMs, 2, now - kRematchDayMs},
        {"a negative inventory", kRematchDayMs, -1, now - 7 * halfDay, -1, now - 7 * halfDay},
        {"a refill in the future", kRematchDayMs, 2, now + kRematchDayMs, 2, now + kRematchDayMs},
        // Decades of minutes: counted at once, not stepped.
        {"the epoch, one-minute interval", 60000, 0, 0, 5, now - 60000},
        {"an interval of 0", 0, 1, 0, 1, 0},
    };
    for (const auto& row : rows)
    {
        Powers::Settings::xp_ad_inventory_refresh_interval = row.interval;
        CLobbyModule_Rematch::SXpAdRecord record;
        record.inventory = row.inventory;
        record.lastRefill = row.lastRefill;
        CCaptureLog log;
        CLobbyModule_Rematch::RefillXpAdInventory(record, now);
        EXPECT_EQ(record.inventory, row.expectedInventory) << row.what;
        EXPECT_EQ(record.lastRefill, row.expectedRefill) << row.what;
        EXPECT_EQ(log.HasLineContaining("refill interval is 0"), row.interval == 0) << row.what;
    }
}

TEST_F(LobbyRematchPanelsTest, TheRefillNeverLeavesTheInventoryOutsideZeroToTheMaximum)
{
    const uint64_t now = 1800000000000ull;
    const struct
    {
        int32_t max, count, inventory;
        int32_t expected;
    } rows[] = {
        {5, 5, 1, 5}, {10, 2, 1, 7}, {5, -3, 4, 0}, {0, 5, 0, 0}, {-4, 5, 0, 0}, {5, 2147483647, 0, 5},
    };
    for (const auto& row : rows)
    {
        Powers::Settings::xp_ad_inventory_max = row.max;
        Powers::Settings::xp_ad_inventory_refresh_count = row.count;
        CLobbyModule_Rematch::SXpAdRecord record;
        record.inventory = row.inventory;
        record.lastRefill = now - 4 * kRematchDayMs; // three whole intervals
        CLobbyModule_Rematch::RefillXpAdInventory(record, now);
        EXPECT_EQ(record.inventory, row.expected) << row.max << " " << row.count << " " << row.inventory;
    }
}

TEST_F(LobbyRematchPanelsTest, HidingAfterADeclineFollowsGamesAndTime)
{
    const uint64_t now = 1800000000000ull;
    const struct
    {
        const char* what;
        bool gamesAndTime;
        int32_t declines, games;
        uint64_t lastDecline;
        bool allowed;
        int32_t declinesAfter, gamesAfter;
    } rows[] = {
        {"never declined", false, 0, 0, now, true, 0, 0},
        {"declined just now", false, 1, 0, now - 1000, false, 1, 1},
        {"two games since", false, 1, 2, now - 1000, false, 1, 3},
        {"three games since", false, 1, 3, now - 1000, true, 0, 0},
        {"a day and more since", false, 1, 0, now - kRematchDayMs - 1, true, 1, 1},
        {"exactly a day since", false, 1, 0, now - kRematchDayMs, false, 1, 1},
        {"a decline in the future", false, 1, 0, now + 1000, false, 1, 1},
        {"both needed, games only", true, 1, 3, now - 1000, false, 0, 0},
        {"both needed, time only", true, 1, 0, now - 2 * kRematchDayMs, false, 1, 1},
        {"both needed, both", true, 1, 4, now - 2 * kRematchDayMs, true, 0, 0},
    };
    for (const auto& row : rows)
    {
        Powers::Settings::xp_ad_show_after_games_and_time = row.gamesAndTime;
        CLobbyModule_Rematch::SXpAdRecord record;
        record.declines = row.declines;
        record.gamesSinceDecline = row.games;
        record.lastDecline = row.lastDecline;
        EXPECT_EQ(CLobbyModule_Rematch::IsXpAdOfferAllowed(record, now), row.allowed) << row.what;
        EXPECT_EQ(record.declines, row.declinesAfter) << row.what;
        EXPECT_EQ(record.gamesSinceDecline, row.gamesAfter) << row.what;
    }
}

TEST_F(LobbyRematchPanelsTest, APlayerWhoDeclinedOnceIsOfferedAgainAfterThreeGames)
{
    const uint64_t now = 1800000000000ull;
    CLobbyModule_Rematch::SXpAdRecord record;
    record.declines = 1;
    record.lastDecline = now - 1000;
    std::string offers;
    for (int game = 0; game < 5; ++game)
        offers += CLobbyModule_Rematch::IsXpAdOfferAllowed(record, now + static_cast<uint64_t>(game)) ? 'y' : 'n';
    EXPECT_EQ(offers, "nnnyy");
}

TEST_F(LobbyRematchPanelsTest, EnteringShowsThePanelsTheConditionsCallFor)
{
    const struct
    {
        const char* what;
        bool won;
        int64_t universalXp;
        bool clubRoom;
        bool sharing;
        int gameMode;
        uint32_t medallionsWon;
        bool adsForMedallions;
        bool xpShown, clubShown, shareShown, doublePrize;
    } rows[] = {
        {"won, experience", true, 20, false, false, 2, 30, false, true, false, false, false},
        {"lost, experience", false, 20, false, false, 2, 30, false, true, false, false, false},
        {"no experience", true, 0, false, false, 2, 30, false, false, false, false, false},
        {"club room", true, 20, true, false, 2, 30, false, true, true, false, false},
        {"sharing possible", true, 20, false, true, 2, 30, false, true, false, true, false},
        {"lost, no experience, club, sharing", false, 0, true, true, 2, 30, false, false, true, true, false},
        // The prize doubled only for a winner of an Assault or Defense room with advertisements.
        {"won an Assault room with ads", true, 20, false, false, 0, 30, true, true, false, false, true},
        {"won a Defense room with ads", true, 20, false, false, 1, 30, true, true, false, false, true},
        {"won an Arena room with ads", true, 20, false, false, 2, 30, true, true, false, false, false},
        {"lost an Assault room with ads", false, 20, false, false, 0, 30, true, true, false, false, false},
        {"won nothing in an Assault room", true, 20, false, false, 0, 0, true, true, false, false, false},
        {"won an Assault room without ads", true, 20, false, false, 0, 30, false, true, false, false, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        room.gameMode = row.gameMode;
        SPanelSide side(room);
        if (row.clubRoom)
            side.side.room.roomTypes.insert("Club");
        side.side.lobby->winnerIndex = row.won ? 0 : 1;
        side.side.lobby->lastGameMedallions = row.medallionsWon;
        Powers::Session::last_universal_xp_change = {row.universalXp, 1.0f};
        Powers::Session::last_xp_change.clear();
        Powers::Session::SetLastXPChangeForCategory(3, {12, 2.0f});
        Replays::Settings::bSharingToClanEnabled = row.sharing;
        if (row.sharing)
        {
            SGuildJoinInfo clan;
            clan.id = "clan-1";
            side.profile.Guilds.push_back(clan);
        }
        CRematchAdsAllowed ads(&side.side.bag,
                               row.adsForMedallions ? std::set<std::string>{"medallions"} : std::set<std::string>{});
        side.side.bag.m_pAdHandler = &ads;

        auto step = side.Make();
        step->Enter();
        ASSERT_NE(step->GetXpPanel(), nullptr);
        EXPECT_EQ(step->GetXpPanel()->GetPoppingState() == POPPING_IN, row.xpShown);
        ASSERT_EQ(step->GetPowerItems().size(), 2u);
        for (const CLobbyModule_Rematch::SPowerItem& item : step->GetPowerItems())
            EXPECT_EQ(item.pPopper->GetPoppingState() == POPPING_IN, row.xpShown) << item.category;
        EXPECT_EQ(step->IsClubOfferShown(), row.clubShown);
        EXPECT_EQ(step->GetSharePanel() != nullptr, row.sharing);
        if (step->GetSharePanel())
        {
            EXPECT_EQ(step->GetSharePanel()->GetPoppingState(), POPPING_IN);
        }
        ASSERT_NE(step->GetDoublePrizeButton(), nullptr);
        EXPECT_EQ(step->CanOfferDoublePrize(), row.doublePrize);
        EXPECT_EQ(step->GetDoublePrizeButton()->m_bVisible, row.doublePrize);
        EXPECT_EQ(step->GetDoublePrizePanel()->GetPoppingState() == POPPING_IN, row.doublePrize);
        // The experience items count the tower change split by its multiplier, then universal.
        const CLobbyModule_Rematch::SPowerItem& tower = step->GetPowerItems()[0];
        EXPECT_EQ(tower.category, 3u);
        EXPECT_EQ(tower.pDisplay->GetTotal(), 12);
        EXPECT_EQ(step->GetPowerItems()[1].category, 0u);
        EXPECT_EQ(step->GetPowerItems()[1].pDisplay->GetTotal(), row.universalXp);
    }
}

TEST_F(LobbyRematchPanelsTest, AnUnhandledCategoryIsReportedAndHasNoLabel)
{
    SPanelSide side(room);
    Powers::Session::SetLastXPChangeForCategory(9, {10, 1.0f});
    Powers::Session::SetLastXPChangeForCategory(2, {10, 1.0f});
    CCaptureLog log;
    auto step = side.Make();
    EXPECT_TRUE(log.HasLineContaining("Unhandled power category: 9"));
    EXPECT_FALSE(log.HasLineContaining("Unhandled power category: 2"));
    ASSERT_EQ(step->GetPowerItems().size(), 3u);
    EXPECT_EQ(step->GetPowerItems()[0].pDisplay->GetLabel(), "Track: ");
    EXPECT_EQ(step->GetPowerItems()[1].pDisplay->GetLabel(), "");
}

TEST_F(LobbyRematchPanelsTest, MultiplierRowsAppearOnlyForMultipliersWithWinsLeft)
{
    SPanelSide side(room);
    side.profile.PowerTrees.AddPowerXPMultiplier(PowerMultiplier{10.0f, 2});
    side.profile.PowerTrees.AddPowerXPMultiplier(PowerMultiplier{2.0f, 3});
    side.profile.PowerTrees.AddPowerXPMultiplier(PowerMultiplier{5.0f, 0});
    Powers::Session::last_universal_xp_change = {8, 1.0f};
    auto step = side.Make();
    EXPECT_EQ(step->GetMultiplierRows(), (std::vector<int>{10, 2}));
    step->Enter();
    ASSERT_NE(step->GetMultiplierPanel(), nullptr);
    EXPECT_EQ(step->GetMultiplierPanel()->GetPoppingState(), POPPING_IN);
}

TEST_F(LobbyRematchPanelsTest, TheBonusOfferComesOnceTheItemsAreInAndRoundsUp)
{
    SPanelSide side(room);
    CRematchAdsAllowed ads(&side.side.bag, {"bonusxp"});
    side.side.bag.m_pAdHandler = &ads;
    Powers::Session::last_universal_xp_change = {25, 1.0f};
    Powers::Session::SetLastXPChangeForCategory(2, {7, 1.0f});
    side.profile.XpInventory = 2;
    side.profile.XpLastRefresh = static_cast<uint64_t>(BRManager::GetTimeMS());

    auto step = side.Make();
    EXPECT_FALSE(step->IsBonusXpCheckDone());
    step->Enter();
    side.Run(*step, 2.0f);
    EXPECT_FALSE(step->IsBonusXpOfferMade()); // the items still pop in
    side.Run(*step, 2.0f);
    EXPECT_TRUE(step->IsBonusXpCheckDone());
    ASSERT_TRUE(step->IsBonusXpOfferMade());
    EXPECT_EQ(step->GetOfferedUniversalBonus(), 13); // ceil(25 * 0.5)
    ASSERT_EQ(step->GetOfferedBonuses().count(2), 1u);
    EXPECT_EQ(step->GetOfferedBonuses().at(2).first, 4); // ceil(7 * 0.5)
    EXPECT_FLOAT_EQ(step->GetOfferedBonuses().at(2).second, 0.5f);

    // The paid-out bonus reaches the items, by category; the universal one takes the universal bonus.
    side.side.events.SendEvent(std::make_unique<CBonusXpFromAdEvent>(
        13, 0.5f, CBonusXpFromAdEvent::CategoryMap{{2, {4, 0.5f}}, {5, {9, 0.5f}}}));
    EXPECT_EQ(step->GetPowerItems()[0].pDisplay->GetTotal(), 11);
    EXPECT_EQ(step->GetPowerItems()[1].pDisplay->GetTotal(), 38);
}

TEST_F(LobbyRematchPanelsTest, NoBonusOfferWithoutAdvertisementsOrInventoryButTheGameIsCounted)
{
    const struct
    {
        const char* what;
        bool ads;
        int32_t inventory;
        bool enabled;
    } rows[] = {
        {"no advertisements", false, 3, true},
        {"an empty inventory", true, 0, true},
        {"the offer switched off", true, 3, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        SPanelSide side(room);
        CRematchAdsAllowed ads(&side.side.bag, row.ads ? std::set<std::string>{"bonusxp"} : std::set<std::string>{});
        side.side.bag.m_pAdHandler = &ads;
        Powers::Settings::xp_ad_enabled = row.enabled;
        Powers::Session::last_universal_xp_change = {25, 1.0f};
        side.profile.XpInventory = row.inventory;
        side.profile.XpLastRefresh = static_cast<uint64_t>(BRManager::GetTimeMS());
        side.profile.XpDeclinedGames = 1;
        side.profile.XpLastDecline = static_cast<uint64_t>(BRManager::GetTimeMS());
        auto step = side.Make();
        step->Enter();
        side.Run(*step, 4.0f);
        EXPECT_TRUE(step->IsBonusXpCheckDone());
        EXPECT_FALSE(step->IsBonusXpOfferMade());
        EXPECT_EQ(side.profile.XpGames, 1); // the hiding rule counted the game
    }
}

TEST_F(LobbyRematchPanelsTest, WithoutExperienceTheBonusCheckNeverRuns)
{
    SPanelSide side(room);
    CRematchAdsAllowed ads(&side.side.bag, {"bonusxp"});
    side.side.bag.m_pAdHandler = &ads;
    side.profile.XpDeclinedGames = 1;
    side.profile.XpLastDecline = static_cast<uint64_t>(BRManager::GetTimeMS());
    auto step = side.Make();
    step->Enter();
    side.Run(*step, 4.0f);
    EXPECT_FALSE(step->IsBonusXpCheckDone());
    EXPECT_FALSE(step->IsBonusXpOfferMade());
    EXPECT_EQ(side.profile.XpGames, 0);
}

TEST_F(LobbyRematchPanelsTest, LeavingClearsTheLastMatchExperienceAndPopsThePanelsOut)
{
    SPanelSide side(room);
    Powers::Session::last_universal_xp_change = {40, 2.0f};
    Powers::Session::SetLastXPChangeForCategory(4, {10, 2.0f});
    auto step = side.Make();
    step->Enter();
    side.Run(*step, 0.6f);
    ASSERT_EQ(step->GetStatus(), CLobbyModule::STATUS_INTERACTIVE);
    step->HandleButton(step->GetQuitButton());
    EXPECT_EQ(step->GetStatus(), CLobbyModule::STATUS_LEAVING);
    EXPECT_TRUE(Powers::Session::last_xp_change.empty());
    EXPECT_EQ(Powers::Session::last_universal_xp_change.amount, 0);
    EXPECT_FLOAT_EQ(Powers::Session::last_universal_xp_change.multiplier, 1.0f);
    EXPECT_EQ(step->GetXpPanel()->GetPoppingState(), POPPING_OUT);
    for (const CLobbyModule_Rematch::SPowerItem& item : step->GetPowerItems())
        EXPECT_EQ(item.pPopper->GetPoppingState(), POPPING_OUT);
}

TEST_F(LobbyRematchPanelsTest, TheDoubledPrizeIsPaidOnlyOnceTheAdvertisementBothPaidAndEnded)
{
    room.gameMode = 0;
    const struct
    {
        const char* what;
        bool reward, ended, willNotShow;
        uint64_t paid;
    } rows[] = {
        {"paid and ended", true, true, false, 50},
        {"paid, not ended", true, false, false, 0},
        {"ended without pay", false, true, false, 0},
        {"would not show", true, false, true, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        SPanelSide side(room);
        side.profile.CanSave = false;
        side.side.lobby->lastGameMedallions = 50;
        auto step = side.Make();
        step->Enter();
        side.Run(*step, 0.6f);
        const uint64_t before = side.profile.Medallions;
        if (row.reward)
            side.side.events.SendEvent(std::make_unique<CAdRewardEvent>());
        if (row.willNotShow)
            side.side.events.SendEvent(std::make_unique<CAdWillNotShow>());
        if (row.ended)
            side.side.events.SendEvent(std::make_unique<CAdEndedEvent>(true, 0));
        EXPECT_EQ(side.profile.Medallions - before, row.paid);
        EXPECT_EQ(step->GetLastDoubledPrize(), static_cast<long long>(row.paid));
    }
}

TEST_F(LobbyRematchPanelsTest, TheWatchedBonusAdvertisementShowsTheLinesAgainWithTheBonus)
{
    SPanelSide side(room);
    CRematchAdsAllowed ads(&side.side.bag, {"bonusxp"});
    side.side.bag.m_pAdHandler = &ads;
    side.profile.CanSave = false;
    Powers::Session::last_universal_xp_change = {10, 1.0f};
    side.profile.XpLastRefresh = static_cast<uint64_t>(BRManager::GetTimeMS());
    auto step = side.Make();
    step->Enter();
    side.Run(*step, 4.0f);
    ASSERT_TRUE(step->IsBonusXpOfferMade());
    const uint64_t medallions = side.profile.Medallions;

    // The advertisement starts: the lines leave.
    step->AdStarted();
    for (const CLobbyModule_Rematch::SPowerItem& item : step->GetPowerItems())
        EXPECT_EQ(item.pPopper->GetPoppingState(), POPPING_OUT);
    // It pays and ends: the offer is over, and no prize is doubled.
    side.side.events.SendEvent(std::make_unique<CAdRewardEvent>());
    side.side.events.SendEvent(std::make_unique<CAdEndedEvent>(true, 0));
    EXPECT_FALSE(step->IsBonusXpOfferMade());
    EXPECT_EQ(side.profile.Medallions, medallions);
    // The bonus arrives afterwards: the lines come back, counting the bonus.
    side.side.events.SendEvent(std::make_unique<CBonusXpFromAdEvent>(5, 0.5f, CBonusXpFromAdEvent::CategoryMap()));
    for (const CLobbyModule_Rematch::SPowerItem& item : step->GetPowerItems())
        EXPECT_EQ(item.pPopper->GetPoppingState(), POPPING_IN);
    side.Run(*step, 3.0f);
    EXPECT_EQ(step->GetPowerItems().back().pDisplay->GetTotal(), 15);
    EXPECT_EQ(step->GetPowerItems().back().pDisplay->GetShownValue(), 15);
}

TEST_F(LobbyRematchPanelsTest, ClanKeysPlayOnlyForAWinnerOfAnotherClan)
{
    const struct
    {
        const char* what;
        const char* localClan;
        const char* opponentClan;
        bool won;
        uint32_t farmers, rerozos, keys;
        bool isPrivate;
        bool expected;
    } rows[] = {
        {"won, clans differ", "clan-a", "clan-b", true, 0, 0, 3, false, true},
        {"lost to another clan", "clan-a", "clan-b", false, 0, 0, 3, false, true},
        {"lost, the winner has no clan", "clan-a", "", false, 0, 0, 3, false, false},
        {"won without a clan", "", "clan-b", true, 0, 0, 3, false, false},
        {"the same clan", "clan-a", "clan-a", true, 0, 0, 3, false, false},
        {"no keys", "clan-a", "clan-b", true, 0, 0, 0, false, false},
        {"a private lobby", "clan-a", "clan-b", true, 0, 0, 3, true, false},
        {"counters sum to 1", "clan-a", "clan-b", true, 1, 0, 3, false, true},
        {"counters sum to 2", "clan-a", "clan-b", true, 1, 1, 3, false, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        SPanelSide side(room);
        if (*row.localClan != '\0')
        {
            SGuildJoinInfo clan;
            clan.id = row.localClan;
            side.profile.Guilds.push_back(clan);
        }
        SPlayerPacket& opponent = side.side.lobby->players[1];
        opponent.stats.GuildID = row.opponentClan;
        opponent.razeviFarmers = row.farmers;
        opponent.dodaRerozos = row.rerozos;
        side.side.lobby->winnerIndex = row.won ? 0 : 1;
        side.side.lobby->lastGameKeys = row.keys;
        side.side.lobby->isPrivate = row.isPrivate;
        auto step = side.Make();
        EXPECT_EQ(step->ShouldPlayKeyAnimation(), row.expected);
    }
}
} // namespace
