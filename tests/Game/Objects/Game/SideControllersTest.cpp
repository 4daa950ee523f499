// The controllers of a match's sides: the opponent's events applied to its copy of the board, the
// local side's status tick and income, and a scripted side's commands.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameEventNetworkMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"
#include "Game/Events/CardHandChangedEvent.h"
#include "Game/Events/CashBonusGiven.h"
#include "Game/Events/MatchNetworkEvents.h"
#include "Game/Events/NetworkMessageTranslator.h"
#include "Game/Events/QuibWaveNetworkEvents.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Game/CommandQueueGameController.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Game/NetworkGameController.h"
#include "Game/Objects/Game/PlayerGameController.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "tests/Match/MatchHarness.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/EventRecorder.h"

namespace
{
// Counts what the controllers report to the in-game screen.
class CCountingDelegate : public INetworkEventDelegate
{
public:
    void HandleActivatedTowerBoost(int, const SOpponentActivatedTowerBoost&) override { ++calls; }
    void HandleActivatedTowerMegaBoost(int, const SOpponentActivatedTowerMegaBoost&) override { ++calls; }
    void HandleActivatedQuibBoost(int, const SOpponentActivatedQuibBoost&) override { ++calls; }
    void HandleDied(int side) override
    {
        ++calls;
        died.push_back(side);
    }
    void HandleDisconnected(int) override { ++calls; }
    void HandleDisconnectGone(int) override { ++calls; }
    void HandleSurrendered(int, const SOpponentSurrendered&) override { ++calls; }
    void HandleHostStartingARound(int, const SHostStartingARound&) override { ++calls; }
    void HandleRoundComplete(int, const SOpponentRoundComplete&) override { ++calls; }
    void HandleGameNetTick(int, const LegacyNet::CGameNetTickMessage&) override { ++calls; }
    void HandleDisconnectHostResume(int, const SDisconnectHostResume&) override { ++calls; }
    void HandleLoaded(int, const SOpponentLoaded&) override { ++calls; }
    void HandleSentQuibWave(int, const SOpponentSentQuibWave&) override { ++calls; }
    void HandleDeclaredEmptyRegions(int, const SOpponentDeclaredEmptyRegions&) override { ++calls; }
    void HandleDeclaredLoadout(int, const SOpponentDeclaredLoadout&) override { ++calls; }
    void HandleRoundLimitHit(int, const SOpponentRoundLimitHit&) override { ++calls; }

    int calls = 0;
    std::vector<int> died;
};

// A payload as the relay delivers it: its bytes in a "GE" message, through the translator.
void DeliverAsReceived(CEventManager& events, const SNetworkEventData& payload)
{
    CNetworkEventWriter writer;
    payload.Serialise(writer);
    const LegacyNet::CGameEventNetworkMessage message(std::string(writer.GetBytes().begin(), writer.GetBytes().end()));
    NetworkMessageTranslator(&events, message, LegacyNet::CGameNetTickMessage());
}

// The towers named by sold and upgraded events, in the order they arrive.
class CSoldRecorder : public CObserver<CGameNetworkEvent<eNET_OpponentSoldATower>>,
                      public CObserver<CGameNetworkEvent<eNET_OpponentUpgradedATower>>
{
public:
    explicit CSoldRecorder(CEventManager* events)
    {
        CObserver<CGameNetworkEvent<eNET_OpponentSoldATower>>::Subscribe(events);
        CObserver<CGameNetworkEvent<eNET_OpponentUpgradedATower>>::Subscribe(events);
    }
    void HandleEvent(CGameNetworkEvent<eNET_OpponentSoldATower>* event, bool& /*handled*/) override
    {
        ids.push_back(static_cast<const SOpponentSoldATower*>(event->m_pPayload)->towerId);
    }
    void HandleEvent(CGameNetworkEvent<eNET_OpponentUpgradedATower>* event, bool& /*handled*/) override
    {
        ids.push_back(static_cast<const SOpponentUpgradedATower*>(event->m_pPayload)->towerId);
    }
    std::vector<uint32_t> ids;
};

// Reads back what a queue holds to be sent.
class CQueuedCopy : public CNetworkMessage
{
public:
    bool Deserialize(const CNetworkMessage& source) override
    {
        sent.push_back(source);
        return true;
    }
    std::vector<CNetworkMessage> sent;
};

// Two sides on the fixture map; side 1 is the opponent's copy, driven here by a controller of the
// test's own on a bus of its own.
class SideControllers : public ::testing::Test
{
protected:
    SideControllers()
    {
        script.map = "grove";
        script.assets = std::string(KESH5_SOURCE_DIR) + "/tests/Match/fixtures";
        script.sides = 2;
        script.income = true;
    }
    ~SideControllers() override
    {
        CGlobalVariables::DestroyInstance();
        REZodedudad::DestroyInstance();
    }

    uint64_t TowerType(CMatchHarness& match, const char* name)
    {
        return match.GetBag(1).m_pTowerFactory->StringToFlag(CTowerFactory::eCategory_TowerType, name);
    }

    // The first point of a coarse grid over side 1's map area where the tower may stand.
    CVec2 PlaceablePoint(CMatchHarness& match, const char* name)
    {
        CGameSystemPointers& side = match.GetBag(1);
        std::unique_ptr<CBaseTower> tower(side.m_pTowerFactory->Construct(std::string(name) + ".tower"));
        if (!tower || side.m_pMap == nullptr)
            return CVec2();
        tower->SetGameSystemPointers(&side);
        const auto area = match.GetSide(1).GetMapArea();
        for (float y = area.second.first + 20.0f; y < area.second.second; y += 10.0f)
        {
            for (float x = area.first.first + 20.0f; x < area.first.second; x += 10.0f)
            {
                tower->SetXY(x, y);
                if (side.m_pMap->CanPlaceTower(tower.get()))
                    return CVec2(x, y);
            }
        }
        return CVec2();
    }

    // A built tower at a point of side 1's map, as its sender writes it: relative to the centre.
    SOpponentBuiltATower BuiltAt(CMatchHarness& match, const char* name)
    {
        const CVec2 point = PlaceablePoint(match, name);
        return BuiltAt(match, name, point.x, point.y);
    }
    SOpponentBuiltATower BuiltAt(CMatchHarness& match, const char* name, float x, float y)
    {
        const auto area = match.GetSide(1).GetMapArea();
        SOpponentBuiltATower built;
        built.towerId = 500;
        built.towerType = TowerType(match, name);
        built.x = x - (area.first.first + area.first.second) * 0.5f;
        built.y = y - (area.second.first + area.second.second) * 0.5f;
        built.seed = 5;
        built.spend = 0;
        return built;
    }

    SMatchScript script;
    CEventManager bus;
    CCountingDelegate delegate;
};
} // namespace

TEST_F(SideControllers, ABuiltTowerLandsWhereItsSenderPutItWithItsIdSeedAndLevels)
{
    CMatchHarness match(script);
    ASSERT_TRUE(match.IsReady()) << match.GetError();
    CNetworkGameController controller(1, &delegate);
    controller.Initialise(&match.GetSide(1));
    controller.RegisterGlobalObservers(&bus);

    const CVec2 point = PlaceablePoint(match, "RodoDiridi");
    SOpponentBuiltATower built = BuiltAt(match, "RodoDiridi", point.x, point.y);
    built.path0Level = 2;
    built.spend = 123;
    const double money = match.GetSide(1).GetGameProfile()->GetMoney();
    DeliverAsReceived(bus, built);

    CBaseTower* tower = match.GetBag(1).m_pTowerManager->GetTowerByID(500);
    ASSERT_NE(tower, nullptr);
    EXPECT_FLOAT_EQ(tower->GetXY().x, point.x);
    EXPECT_FLOAT_EQ(tower->GetXY().y, point.y);
    EXPECT_EQ(tower->m_RandomSeed, 5u);
    EXPECT_EQ(tower->m_UpgradeLevels[0], 2u);
    EXPECT_EQ(tower->m_UpgradeLevels[1], 0u);
    // The sent total already holds the levels' prices, and the copy paid it.
    EXPECT_EQ(tower->m_TotalSpend, 123u);
    EXPECT_DOUBLE_EQ(match.GetSide(1).GetGameProfile()->GetMoney(), money - 123.0);

    // An upgrade from (2, 0) to (3, 0) takes one upgrade and adds its price.
    SOpponentUpgradedATower upgraded;
    upgraded.towerId = 500;
    upgraded.path0Level = 3;
    upgraded.seed = 2147483647u;
    DeliverAsReceived(bus, upgraded);
    EXPECT_EQ(tower->m_UpgradeLevels[0], 3u);
    EXPECT_GT(tower->m_TotalSpend, 123u);
    EXPECT_EQ(tower->m_RandomSeed, 1u);
}

TEST_F(SideControllers, SeedsAreReducedAlikeOnBothClients)
{
    EXPECT_EQ(CNetworkGameController::ReduceSeed(2147483647u), 1u);
    EXPECT_EQ(CNetworkGameController::ReduceSeed(0u), 1u);
    EXPECT_EQ(CNetworkGameController::ReduceSeed(5u), 5u);
    EXPECT_EQ(CNetworkGameController::ReduceSeed(2147483648u), 1u);
    EXPECT_EQ(CNetworkGameController::ReduceSeed(4294967295u), 1u);
}

TEST_F(SideControllers, ABuiltTowerTheSideCannotHaveIsRefusedAndLoggedOncePerKind)
{
    struct SCase
    {
        const char* what;
        void (*spoil)(SOpponentBuiltATower&);
    };
    const SCase cases[] = {
        {"a type of two towers", [](SOpponentBuiltATower& b) { b.towerType |= b.towerType << 1; }},
        {"no type", [](SOpponentBuiltATower& b) { b.towerType = 0; }},
        {"a position that is not finite", [](SOpponentBuiltATower& b) { b.x = std::nanf(""); }},
        {"a position far off the map", [](SOpponentBuiltATower& b) { b.y = 1.0e9f; }},
        {"levels no tower has", [](SOpponentBuiltATower& b) { b.path1Level = 200; }},
        {"tower id 0", [](SOpponentBuiltATower& b) { b.towerId = 0; }},
        {"more than the side's money", [](SOpponentBuiltATower& b) { b.spend = 0xFFFFFFFFu; }},
    };
    for (const SCase& row : cases)
    {
        CMatchHarness match(script);
        CNetworkGameController controller(1, &delegate);
        controller.Initialise(&match.GetSide(1));
        controller.RegisterGlobalObservers(&bus);
        SOpponentBuiltATower built = BuiltAt(match, "RodoDiridi");
        row.spoil(built);
        CCaptureLog log;
        DeliverAsReceived(bus, built);
        DeliverAsReceived(bus, built);
        EXPECT_TRUE(match.GetBag(1).m_pTowerManager->GetTowers().empty()) << row.what;
        size_t refusals = 0;
        for (const std::string& line : log.lines)
            refusals += line.find("Refused the opponent's network event 15") != std::string::npos ? 1 : 0;
        EXPECT_EQ(refusals, 1u) << row.what;
    }
}

TEST_F(SideControllers, AnUpgradeLoopOfImpossibleLevelsIsRefused)
{
    CMatchHarness match(script);
    CNetworkGameController controller(1, &delegate);
    controller.Initialise(&match.GetSide(1));
    controller.RegisterGlobalObservers(&bus);
    DeliverAsReceived(bus, BuiltAt(match, "RodoDiridi"));
    CBaseTower* tower = match.GetBag(1).m_pTowerManager->GetTowerByID(500);
    ASSERT_NE(tower, nullptr);

    SOpponentUpgradedATower upgraded;
    upgraded.towerId = 500;
    upgraded.path0Level = 65535;
    CCaptureLog log;
    DeliverAsReceived(bus, upgraded);
    EXPECT_EQ(tower->m_UpgradeLevels[0], 0u);
    EXPECT_TRUE(log.HasLineContaining("Refused the opponent's network event 17"));
}

TEST_F(SideControllers, LivesFromTheOpponentNeitherEndTheGameNorReportADeath)
{
    CMatchHarness match(script);
    CNetworkGameController controller(1, &delegate);
    controller.Initialise(&match.GetSide(1));
    controller.RegisterGlobalObservers(&bus);
    SOpponentSyncRetrieved lives;
    lives.lives = 0;
    DeliverAsReceived(bus, lives);
    EXPECT_EQ(match.GetSide(1).GetGameProfile()->m_Health, 0);
    EXPECT_FALSE(match.GetSide(1).m_bGameEnded);
    EXPECT_TRUE(delegate.died.empty());

    // Lives no side can have are not taken.
    lives.lives = -5;
    DeliverAsReceived(bus, lives);
    EXPECT_EQ(match.GetSide(1).GetGameProfile()->m_Health, 0);
}

TEST_F(SideControllers, AnAbilityForASlotTheTowerDoesNotHaveDoesNothing)
{
    CMatchHarness match(script);
    CNetworkGameController controller(1, &delegate);
    controller.Initialise(&match.GetSide(1));
    controller.RegisterGlobalObservers(&bus);
    DeliverAsReceived(bus, BuiltAt(match, "RodoDiridi"));
    CBaseTower* tower = match.GetBag(1).m_pTowerManager->GetTowerByID(500);
    ASSERT_NE(tower, nullptr);
    std::vector<int32_t> states;
    for (const auto& slot : tower->m_WeaponSlots)
        states.push_back(slot && slot->GetWeapon() ? slot->GetWeapon()->m_State : -1);

    for (const uint32_t slot : {static_cast<uint32_t>(tower->m_WeaponSlots.size()), 3u, 0xFFFFFFFFu})
    {
        SOpponentUsedAbility ability;
        ability.towerId = 500;
        ability.slot = slot;
        DeliverAsReceived(bus, ability);
    }
    for (size_t i = 0; i < tower->m_WeaponSlots.size(); ++i)
    {
        const auto& slot = tower->m_WeaponSlots[i];
        EXPECT_EQ(slot && slot->GetWeapon() ? slot->GetWeapon()->m_State : -1, states[i]) << i;
    }
}

TEST_F(SideControllers, TheOpponentsSteeredPointsTakeTheSameRoadAsItsOtherEvents)
{
    // Side 0 plays here and reports; side 1 is a copy that its controller feeds.
    CMatchHarness match(script);
    CNetworkGameController controller(1, &delegate);
    controller.Initialise(&match.GetSide(1));
    controller.RegisterGlobalObservers(&bus);
    DeliverAsReceived(bus, BuiltAt(match, "RodoDiridi"));
    CBaseTower* tower = match.GetBag(1).m_pTowerManager->GetTowerByID(500);
    ASSERT_NE(tower, nullptr);

    // The local side's tower manager reports a manual target through the match's send road.
    const size_t before = match.GetSentEvents().size();
    const SOpponentTargetPositionChanged change(77, CVec2(3.0f, -4.0f));
    ASSERT_TRUE(match.GetBag(0).m_pTowerManager->m_SendTargetChange);
    match.GetBag(0).m_pTowerManager->m_SendTargetChange(change);
    ASSERT_EQ(match.GetSentEvents().size(), before + 1);
    const SSentNetworkEvent& sent = match.GetSentEvents().back();
    EXPECT_EQ(sent.type, static_cast<uint32_t>(eNET_OpponentTargetPositionChanged));

    // Its bytes, received for a tower in manual mode, move that tower's target.
    tower->m_TargetMode = 64;
    SOpponentTargetPositionChanged received;
    CNetworkEventReader reader(sent.bytes.data(), sent.bytes.size());
    received.Deserialise(reader);
    EXPECT_EQ(received.towerId, 77u);
    received.towerId = 500;
    DeliverAsReceived(bus, received);
    EXPECT_FLOAT_EQ(tower->m_ManualTargetPosition.x, tower->GetXY().x + 3.0f);
    EXPECT_FLOAT_EQ(tower->m_ManualTargetPosition.y, tower->GetXY().y - 4.0f);

    // The aircraft's point travels the same way; a side without that aircraft ignores it.
    ASSERT_TRUE(match.GetBag(0).m_pAircraftManager->m_SendMovementChange);
    match.GetBag(0).m_pAircraftManager->m_SendMovementChange(SOpponentMovementPositionChanged(9, CVec2(1.0f, 2.0f)));
    EXPECT_EQ(match.GetSentEvents().back().type, static_cast<uint32_t>(eNET_OpponentMovementPositionChanged));
    CCaptureLog log;
    DeliverAsReceived(bus, SOpponentMovementPositionChanged(9, CVec2(1.0f, 2.0f)));
    EXPECT_TRUE(log.HasLineContaining("Refused the opponent's network event 27"));
}

namespace
{
// The hands side 1's controller passes on to whatever mirrors the opponent's hand.
class CMirroredHands : public CObserver<CCardHandChangedEvent1>
{
public:
    explicit CMirroredHands(CEventManager* events) { Subscribe(events); }
    ~CMirroredHands() override { Subscribe(nullptr); }
    void HandleEvent(CCardHandChangedEvent1* event, bool& /*handled*/) override
    {
        hands.push_back(event->m_Cards);
        locks.push_back(event->m_Locked);
    }
    std::vector<std::vector<std::string>> hands;
    std::vector<std::vector<bool>> locks;
};
} // namespace

TEST_F(SideControllers, AHandNamingCardsTheListLacksMirrorsThoseSlotsEmpty)
{
    // Outlives the match that borrows it.
    CBattleCardDataList cards(nullptr);
    JSONArray list;
    for (const char* name : {"1", "2", "3", "4"})
        list.push_back(nlohmann::json{{"Name", name}, {"Quib", {{"Type", "Red"}, {"NumQuibs", 3}}}});
    ASSERT_TRUE(cards.RebuildCache(list, true));
    CMatchHarness match(script);
    match.GetBag(1).m_pBattleCardDataList = &cards;
    CMirroredHands mirrored(match.GetBag(1).m_pEventManager);
    const double money = match.GetSide(1).GetGameProfile()->GetMoney();

    struct SCase
    {
        const char* what;
        std::string name;
        bool logged;
    };
    const SCase cases[] = {
        {"a card the list lacks", "77", true},
        {"a number past any card", "99999999999999999999", true},
        {"the longest name a message carries", std::string(CNetworkEventReader::kLongestString, '9'), true},
        {"a known name with a stray byte", std::string("3\0", 2), true},
        {"a negative number", "-1", true},
        {"the sender's empty slot", "", false},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.what);
        CNetworkGameController controller(1, &delegate);
        controller.Initialise(&match.GetSide(1));
        controller.RegisterGlobalObservers(&bus);
        mirrored.hands.clear();
        mirrored.locks.clear();
        SOpponentCardsChanged hand;
        hand.cards = {"1", row.name, "2", "3", "4"};
        hand.locked = {0, 1, 0};
        CCaptureLog log;
        DeliverAsReceived(bus, hand);
        DeliverAsReceived(bus, hand);

        ASSERT_EQ(mirrored.hands.size(), 2u);
        for (size_t i = 0; i < mirrored.hands.size(); ++i)
        {
            EXPECT_EQ(mirrored.hands[i], (std::vector<std::string>{"1", "", "2", "3", "4"}));
            EXPECT_EQ(mirrored.locks[i], (std::vector<bool>{false, true, false, false, false}));
        }
        size_t refusals = 0;
        for (const std::string& line : log.lines)
            refusals += line.find("Refused the opponent's network event 56") != std::string::npos ? 1 : 0;
        EXPECT_EQ(refusals, row.logged ? 1u : 0u);
        EXPECT_EQ(delegate.calls, 0);
        EXPECT_TRUE(match.GetBag(1).m_pTowerManager->GetTowers().empty());
        EXPECT_DOUBLE_EQ(match.GetSide(1).GetGameProfile()->GetMoney(), money);
    }

    // A hand of known cards passes as sent; a hand as first dealt lists no locks.
    CNetworkGameController controller(1, &delegate);
    controller.Initialise(&match.GetSide(1));
    controller.RegisterGlobalObservers(&bus);
    mirrored.hands.clear();
    mirrored.locks.clear();
    SOpponentCardsChanged dealt;
    dealt.cards = {"4", "3", "2", "1", "1"};
    CCaptureLog log;
    DeliverAsReceived(bus, dealt);
    ASSERT_EQ(mirrored.hands.size(), 1u);
    EXPECT_EQ(mirrored.hands[0], dealt.cards);
    EXPECT_TRUE(mirrored.locks[0].empty());
    EXPECT_FALSE(log.HasLineContaining("Refused the opponent's network event 56"));

    // A name longer than a message may carry spoils the whole hand: it never reaches the mirror.
    SOpponentCardsChanged spoiled = dealt;
    spoiled.cards[2] = std::string(CNetworkEventReader::kLongestString + 1, '9');
    DeliverAsReceived(bus, spoiled);
    EXPECT_EQ(mirrored.hands.size(), 1u);

    // Without a card list nothing can be checked: every named slot mirrors empty.
    match.GetBag(1).m_pBattleCardDataList = nullptr;
    DeliverAsReceived(bus, dealt);
    ASSERT_EQ(mirrored.hands.size(), 2u);
    EXPECT_EQ(mirrored.hands[1], (std::vector<std::string>(5, "")));
}

TEST_F(SideControllers, TheLocalSideTicksOnceForALongFrameAndSendsThePingInMilliseconds)
{
    CMatchHarness match(script);
    CLegacyNetworkQueue queue{nullptr, 60.0f, 2.0f, 1446, true, false};
    match.GetBag(0).m_pNetworkQueue = &queue;
    ResetPings();
    RecordPlayerPing(0.0456);
    CPlayerGameController controller;
    controller.Initialise(&match.GetSide(0));

    SGameTime frame;
    frame.fDeltaTime = 2.5f;
    controller.Process(frame);
    EXPECT_EQ(controller.GetTickTimer(), 0.0f);
    CQueuedCopy sent;
    queue.FilterSendQueue(&sent);
    ASSERT_EQ(sent.sent.size(), 1u);
    LegacyNet::CGameNetTickMessage tick;
    ASSERT_TRUE(tick.Deserialize(sent.sent[0], LegacyNet::CGameNetTickMessage()));
    EXPECT_EQ(tick.m_uFlags, 0xFFFFFFFFu);
    EXPECT_EQ(tick.m_uPing, 45u);

    // The next is a delta: with nothing changed it carries the time and the flags alone.
    frame.fDeltaTime = 1.0f;
    controller.Process(frame);
    controller.Process(frame);
    CQueuedCopy next;
    queue.FilterSendQueue(&next);
    ASSERT_EQ(next.sent.size(), 1u);
    EXPECT_EQ(next.sent[0].GetBuffer().size(), 18u);
    match.GetBag(0).m_pNetworkQueue = nullptr;
    ResetPings();
}

TEST_F(SideControllers, TheLocalSideIsPaidItsIncomeOnTheStepTheIntervalIsReached)
{
    CMatchHarness match(script);
    ASSERT_FLOAT_EQ(match.GetSide(0).GetGameRules()->GetInfo().GiveCashTimer, 6.0f);
    CPlayerGameController controller;
    controller.Initialise(&match.GetSide(0));
    CEventRecorder<CCashBonusGiven> cash(match.GetBag(0).m_pEventManager);
    SGameTime step;
    step.fDeltaTime = 1.0f / 60.0f;
    int firstPaid = 0;
    for (int i = 1; i <= 400 && firstPaid == 0; ++i)
    {
        controller.FixedProcess(step);
        if (!cash.seen.empty())
            firstPaid = i;
    }
    EXPECT_EQ(firstPaid, 360);
    EXPECT_EQ(cash.seen.size(), 1u);
}

TEST_F(SideControllers, ScriptedCommandsRunInTimeOrderAndUnreadableOnesAreLeftOut)
{
    CTempDir folder;
    folder.WriteFile("Assets/Commands/script.json", R"({"Commands": [
        {"Time": 5, "Data": {"Type": 17, "TowerID": 5, "Levels[0]": 0, "Levels[1]": 0, "RandSeed": 1}},
        {"Time": 1, "Data": {"Type": 17, "TowerID": 1, "Levels[0]": 0, "Levels[1]": 0, "RandSeed": 1}},
        {"Time": 3, "Data": {"Type": 38}},
        {"Time": 3, "Data": {"Type": 17, "TowerID": 3, "Levels[0]": 0, "Levels[1]": 0, "RandSeed": 1}},
        {"Time": 3, "Data": {"Type": 17, "TowerID": 4, "Levels[0]": 0, "Levels[1]": 0, "RandSeed": 1}},
        {"Data": {"Type": 16}},
        {"Time": 0, "Data": {"Type": 16}}
    ]})");
    script.assets = folder.Path().string();
    script.map = "park";
    CMatchHarness match(script);
    ASSERT_TRUE(match.IsReady()) << match.GetError();
    CCaptureLog log;
    CCommandQueueGameController controller(1, &delegate, "Assets/Commands/script.json");
    controller.Initialise(&match.GetSide(1));
    controller.RegisterGlobalObservers(&bus);
    CSoldRecorder sold(&bus);
    EXPECT_TRUE(log.HasLineContaining("Unsupported network event type"));
    EXPECT_TRUE(log.HasLineContaining("lacks a numeric \"Time\""));
    ASSERT_EQ(controller.GetCommands().size(), 5u);

    // The first step performs the command at time 0; the rest come as the clock reaches them.
    CGameProfile* profile = match.GetSide(1).GetGameProfile();
    SGameTime step;
    step.fDeltaTime = 1.0f / 60.0f;
    std::vector<size_t> performedAt;
    for (int second = 0; second <= 6; ++second)
    {
        profile->m_TimePlayed = second;
        controller.FixedProcess(step);
        performedAt.push_back(sold.ids.size());
    }
    EXPECT_EQ(performedAt, (std::vector<size_t>{1, 2, 2, 4, 4, 5, 5}));
    // Earliest first, equal times in file order; the sold tower's JSON form carries no id.
    EXPECT_EQ(sold.ids, (std::vector<uint32_t>{0, 1, 3, 4, 5}));
}

TEST_F(SideControllers, ACommandFileWithoutCommandsGivesASideThatNeverActs)
{
    CTempDir folder;
    folder.WriteFile("Assets/Commands/empty.json", R"({"Orders": []})");
    script.assets = folder.Path().string();
    script.map = "park";
    CMatchHarness match(script);
    CCaptureLog log;
    CCommandQueueGameController controller(1, &delegate, "Assets/Commands/empty.json");
    controller.Initialise(&match.GetSide(1));
    EXPECT_TRUE(controller.GetCommands().empty());
    EXPECT_TRUE(log.HasLineContaining("has no \"Commands\" list"));
}
