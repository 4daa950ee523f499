// The tower-select step and its random loadouts: the slot conditions, the tower groups, forced
// towers in the first slots, the reset told to the opponent, a loadout forced "same" for both, and
// the paging of the tower list.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Game/Screens/Generic/Menu/Lobby/LoadoutRandomiser.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleTowerSelect.h"
#include "Game/Screens/Generic/Menu/Lobby/TowerListPaging.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/LobbyPair.h"
#include "tests/Support/CaptureLog.h"

namespace
{
constexpr uint64_t kLoadoutBuccaneer = uint64_t{1} << 9;
constexpr uint64_t kLoadoutSub = uint64_t{1} << 21;
constexpr uint64_t kLoadoutRodoDiridi = uint64_t{1} << 1;
constexpr uint64_t kLoadoutTackTower = uint64_t{1} << 2;

// A fixed sequence of "rand" values, repeated.
std::function<uint32_t()> LoadoutRandSequence(std::vector<uint32_t> values)
{
    auto at = std::make_shared<size_t>(0);
    return [values, at]() { return values[(*at)++ % values.size()]; };
}

TEST(LoadoutRandomiserTest, ThreeCamoSlotsDrawThreeDifferentCamoTowers)
{
    for (uint32_t seed = 0; seed < 40; ++seed)
    {
        SLoadoutDraw draw;
        for (SRandomTowerSlot& slot : draw.slots)
            slot.CamoDetect = true;
        draw.rand = LoadoutRandSequence({seed, seed * 7 + 3, seed * 13 + 5});
        const auto picks = DrawRandomLoadout(draw);
        const std::set<uint64_t> distinct(picks.begin(), picks.end());
        EXPECT_EQ(distinct.size(), 3u) << seed;
        for (uint64_t pick : picks)
            EXPECT_NE(pick & LobbyTowers::kCamoMask, 0u) << "seed " << seed << " drew " << pick;
    }
}

TEST(LoadoutRandomiserTest, GeneralTestsHoldForEveryPick)
{
    const struct
    {
        const char* name;
        bool water;
        uint64_t bonus;
        uint64_t forbidden; // no pick may be one of these
    } rows[] = {
        {"a map without water offers no water tower", false, 0, kLoadoutBuccaneer | kLoadoutSub},
        {"the bonus button's tower is never drawn", true, kLoadoutTackTower, kLoadoutTackTower},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        for (uint32_t seed = 0; seed < 60; ++seed)
        {
            SLoadoutDraw draw;
            draw.mapHasWater = row.water;
            draw.bonusTower = row.bonus;
            draw.rand = LoadoutRandSequence({seed, seed + 11, seed * 5 + 1});
            for (uint64_t pick : DrawRandomLoadout(draw))
            {
                EXPECT_NE(pick, 0u);
                EXPECT_EQ(pick & row.forbidden, 0u) << "seed " << seed;
            }
        }
    }
}

TEST(LoadoutRandomiserTest, AnUnfillableSlotTakesACandidateAndNothingLeftDrawsNothing)
{
    SLoadoutDraw draw;
    draw.slots[0].MinCost = 10000; // above every tower's cost
    draw.costOf = [](uint64_t) -> int64_t { return 100; };
    draw.candidates = {kLoadoutTackTower};
    draw.rand = LoadoutRandSequence({0});
    EXPECT_EQ(DrawRandomLoadout(draw)[0], kLoadoutTackTower);

    // Nothing allowed and no candidates: no pick, and no modulus of an empty list.
    SLoadoutDraw empty;
    empty.isLockedForPlayer = [](uint64_t) { return true; };
    empty.rand = LoadoutRandSequence({5});
    EXPECT_EQ(DrawRandomLoadout(empty), (std::array<uint64_t, 3>{0, 0, 0}));
}

TEST(LoadoutRandomiserTest, AFarmPowerPullsTheFarmIntoTheLastSlot)
{
    SLoadoutDraw draw;
    draw.preferFarm = true;
    draw.rand = LoadoutRandSequence({0}); // the first two slots take the first of their lists
    const auto picks = DrawRandomLoadout(draw);
    EXPECT_EQ(picks[0], kLoadoutRodoDiridi);
    EXPECT_EQ(picks[2], LobbyTowers::kFarmMask);
}

class LobbyTowerSelectTest : public ::testing::Test
{
protected:
    LobbyTowerSelectTest() { room.gameMode = 2; }

    std::unique_ptr<CLobbyModule_TowerSelect> Step(SLobbySide& side)
    {
        SLobbyModuleData data;
        data.pPointers = &side.bag;
        data.pLobbyData = side.lobby.get();
        data.pLobbyRules = &side.rules;
        data.pRoom = &side.room;
        data.pNetHandler = side.handler.get();
        auto step = std::make_unique<CLobbyModule_TowerSelect>(CLobbyModule::LOBBY_STATE_LOADOUT,
                                                               CLobbyModule::LOBBY_STATE_START_GAME, data);
        return step;
    }

    RoomInfo room;
};

TEST_F(LobbyTowerSelectTest, ForcedTowersFillAndFixTheFirstSlotsInBitOrder)
{
    SLobbySide side(1, room, SLobbyRulesInfo());
    side.rules.ForcedTowers = (uint64_t{1} << 6) | (uint64_t{1} << 3);
    side.Open(false);
    auto step = Step(side);
    EnterStep(*step);
    EXPECT_EQ(side.lobby->GetPlayerTower(0, 0), int64_t{1} << 3);
    EXPECT_EQ(side.lobby->GetPlayerTower(0, 1), int64_t{1} << 6);
    EXPECT_EQ(side.lobby->GetPlayerTower(0, 2), 0);
    EXPECT_TRUE(step->IsSlotFixed(0));
    EXPECT_TRUE(step->IsSlotFixed(1));
    EXPECT_FALSE(step->IsSlotFixed(2));
    EXPECT_EQ(side.link.Sent(eNET_OpponentSelectedTower), 2);
    // Forced towers are no longer candidates.
    for (uint64_t candidate : step->GetCandidateTowers())
        EXPECT_EQ(candidate & side.rules.ForcedTowers, 0u);
}

TEST_F(LobbyTowerSelectTest, AResetClearsAllFourSlotsOnBothSides)
{
    SLobbyPair pair(room);
    pair.host.Open(false);
    pair.guest.Open(false);
    pair.Pump();
    auto step = Step(pair.host);
    EnterStep(*step);
    step->AddLoadoutTower(kLoadoutTackTower, true, true, true);
    step->AddLoadoutTower(kLoadoutRodoDiridi, true, true, true);
    pair.Pump();
    EXPECT_EQ(pair.guest.lobby->GetPlayerTower(0, 1), static_cast<int64_t>(kLoadoutRodoDiridi));
    const int before = pair.host.link.Sent(eNET_OpponentSelectedTower);
    CCaptureLog log;
    step->ResetAndRefund();
    EXPECT_EQ(pair.host.link.Sent(eNET_OpponentSelectedTower) - before, 4);
    pair.Pump();
    EXPECT_EQ(pair.guest.lobby->GetPlayerTowerLoadout(0), (std::array<int64_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(pair.host.lobby->GetPlayerTowerLoadout(0), (std::array<int64_t, 4>{0, 0, 0, 0}));
    for (const std::string& line : log.lines)
        EXPECT_EQ(line.find("refused"), std::string::npos) << line;
}

TEST_F(LobbyTowerSelectTest, ALoadoutForcedSameIsDrawnByTheHostAndCopiedByTheGuest)
{
    SLobbyRulesInfo rules;
    rules.ForceRandomiseTowersSame = true;
    SLobbyPair pair(room, rules);
    pair.host.Open(false);
    pair.guest.Open(false);
    pair.Pump();
    auto host = Step(pair.host);
    auto guest = Step(pair.guest);
    EnterStep(*host);
    EnterStep(*guest);
    SGameTime frame;
    frame.fDeltaTime = 0.1f;
    host->Process(frame);
    pair.Pump();
    guest->Process(frame);
    const auto drawn = pair.host.lobby->GetPlayerTowerLoadout(0);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_NE(drawn[static_cast<size_t>(slot)], 0) << slot;
    EXPECT_EQ(pair.guest.lobby->GetPlayerTowerLoadout(1), drawn);
    EXPECT_EQ(pair.guest.link.Sent(eNET_OpponentSelectedTower), 0);
    EXPECT_TRUE(guest->IsLoadoutLocked());
    EXPECT_FALSE(guest->CanRandomise());
}

TEST_F(LobbyTowerSelectTest, TheCountdownsEndFillsTheEmptySlotsAndAFreeFirstRollDrawsTheBonus)
{
    SLobbySide side(1, room, SLobbyRulesInfo());
    side.rules.Countdown = 1;
    side.rules.CostToRollLottery = 0;
    side.Open(false);
    auto step = Step(side);
    EnterStep(*step);
    step->AddLoadoutTower(kLoadoutTackTower, true, true, true);
    SGameTime frame;
    frame.fDeltaTime = 0.6f;
    step->Process(frame);
    step->Process(frame);
    EXPECT_TRUE(side.lobby->GetPlayerReady(0));
    std::set<int64_t> towers;
    for (int slot = 0; slot < 4; ++slot)
        towers.insert(side.lobby->GetPlayerTower(0, slot));
    EXPECT_EQ(towers.count(0), 0u) << "every slot holds a tower";
    EXPECT_EQ(towers.size(), 4u) << "four different towers";
    EXPECT_EQ(side.lobby->GetPlayerTower(0, 0), static_cast<int64_t>(kLoadoutTackTower));
}

// A press of READY with empty chosen slots would take the player into the match with an empty
// tower panel: it is refused until the slots are filled (only the countdown fills them itself).
TEST_F(LobbyTowerSelectTest, ReadyIsRefusedUntilEveryChosenSlotHoldsATower)
{
    SLobbySide side(1, room, SLobbyRulesInfo());
    side.Open(false);
    side.lobby->opponentPresent = true;
    auto step = Step(side);
    EnterStep(*step);
    CBaseButton ready(nullptr, "Ready", false);

    const uint64_t picks[] = {kLoadoutTackTower, kLoadoutRodoDiridi, uint64_t{1} << 6};
    for (const uint64_t tower : picks)
    {
        EXPECT_FALSE(step->CanReadyUp());
        step->HandleButton(&ready);
        EXPECT_FALSE(side.lobby->GetPlayerReady(0)) << "ready with a chosen slot still empty";
        step->AddLoadoutTower(tower, true, true, true);
    }
    EXPECT_TRUE(step->CanReadyUp());
    step->HandleButton(&ready);
    EXPECT_TRUE(side.lobby->GetPlayerReady(0));
}

TEST_F(LobbyTowerSelectTest, RandomiseOnlyWhenTheRulesAllowIt)
{
    SLobbySide side(1, room, SLobbyRulesInfo());
    side.Open(false);
    auto step = Step(side);
    EnterStep(*step);
    EXPECT_TRUE(step->CanRandomise());
    CBaseButton press(nullptr, "Randomise", false);
    step->HandleButton(&press);
    std::set<int64_t> picks;
    for (int slot = 0; slot < 3; ++slot)
        picks.insert(side.lobby->GetPlayerTower(0, slot));
    EXPECT_EQ(picks.size(), 3u);
    EXPECT_EQ(picks.count(0), 0u);
    EXPECT_TRUE(step->IsLoadoutLocked());
    EXPECT_FALSE(step->CanRandomise());
}

TEST(TowerListPagingTest, AllTwentyTwoTowersPageThreeColumnsAtATimeBetweenTheBounds)
{
    CTowerListPaging paging(22);
    EXPECT_EQ(paging.GetColumns(), 11);
    EXPECT_FALSE(paging.CanPagePrevious());
    std::vector<float> positions;
    while (paging.CanPageNext())
    {
        paging.PageNext();
        positions.push_back(paging.GetPosition());
    }
    EXPECT_EQ(positions, (std::vector<float>{-4.5f, -7.5f, -8.5f}));
    positions.clear();
    while (paging.CanPagePrevious())
    {
        paging.PagePrevious();
        positions.push_back(paging.GetPosition());
    }
    EXPECT_EQ(positions, (std::vector<float>{-5.5f, -2.5f, -1.5f}));
}

TEST(TowerListPagingTest, AShortOrEmptyListHasOnePageAndNeitherButtonPages)
{
    for (size_t towers : {size_t{0}, size_t{1}, size_t{5}, size_t{8}})
    {
        CTowerListPaging paging(towers);
        EXPECT_EQ(paging.GetColumns(), 4) << towers;
        EXPECT_EQ(paging.GetLowerBound(), -1.5f);
        paging.PageNext();
        paging.PagePrevious();
        EXPECT_EQ(paging.GetPosition(), -1.5f);
        EXPECT_FALSE(paging.CanPageNext());
        EXPECT_FALSE(paging.CanPagePrevious());
    }
}
} // namespace
