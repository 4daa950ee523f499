// The loadouts a spectator sees under the two boards: the tower screen's columns, rows and powers,
// and the card screen's mirrored hands with their slide-ins, lock pies and refusals.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Objects/DebugCircle.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Game/Events/CardHandChangedEvent.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Objects/Replays/SpectateClient.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardDisplayItem.h"
#include "Game/Objects/UserInterface/HudEffectDisplay.h"
#include "Game/Objects/UserInterface/PowerButton.h"
#include "Game/Objects/UserInterface/TowerSelectionButtons.h"
#include "Game/Screens/Generic/Game/SpectatorCardLoadoutScreen.h"
#include "Game/Screens/Generic/Game/SpectatorTowerLoadoutScreen.h"
#include "tests/Game/Screens/Generic/Game/GameScreenWorld.h"
#include "tests/Support/CaptureLog.h"

using json = nlohmann::json;

namespace
{
constexpr float kLoadoutFrame = 1.0f / 60.0f;

// Every node of type T below the node, depth first.
template <class T> void CollectLoadoutNodes(const CBasePositionableObject& node, std::vector<T*>& out)
{
    for (const CBasePositionableObject& child : node.GetChildren())
    {
        if (auto* found = dynamic_cast<T*>(const_cast<CBasePositionableObject*>(&child)))
            out.push_back(found);
        CollectLoadoutNodes(child, out);
    }
}

template <class T> std::vector<T*> LoadoutNodes(const CBasePositionableObject* node)
{
    std::vector<T*> out;
    if (node != nullptr)
        CollectLoadoutNodes(*node, out);
    return out;
}

// The names of the sprites drawn below the node.
std::vector<std::string> LoadoutSpriteNames(const CBasePositionableObject* node)
{
    std::vector<std::string> names;
    for (CSprite* sprite : LoadoutNodes<CSprite>(node))
    {
        const SSpriteInfo* info = sprite->GetSpriteInfoStruct();
        if (info != nullptr)
            names.push_back(info->name);
    }
    return names;
}

// Cards "0" to "9": quib cards that any round allows.
json LoadoutCards()
{
    json cards = json::array();
    for (int n = 0; n <= 9; ++n)
        cards.push_back({{"Name", std::to_string(n)},
                         {"StartingCard", true},
                         {"Quib", {{"Type", "Red"}, {"NumQuibs", 3}, {"Interval", 0.3}, {"Cost", 10}}}});
    return cards;
}

// An offline match of both players whose sides the loadout screens show, as a spectator's HUD
// opens them.
class SpectatorLoadoutScreensTest : public ::testing::Test
{
protected:
    SpectatorLoadoutScreensTest()
    {
        world.bag.m_pInput = &input;
        world.bag.m_pTransitions = &transitions;
        world.bag.m_pBattleCardDataList = &cardList;
        const json cards = LoadoutCards();
        cardList.RebuildCache(JSONArray(cards.begin(), cards.end()), true);
        savedScale = CGlobalVariables::Instance()->deviceScale;
        CGlobalVariables::Instance()->deviceScale = DeviceScale_Tablet;
        EXPECT_TRUE(world.textures.LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false));
    }
    ~SpectatorLoadoutScreensTest() override
    {
        screen.reset();
        CGlobalVariables::Instance()->deviceScale = savedScale;
        CGlobalVariables::Instance()->uiParadigm = UIParadigm_Tablet;
    }

    void OpenMatch(bool cards)
    {
        screen.reset();
        packet = CGameScreenWorld::OfflinePacket();
        if (cards)
        {
            packet.gameModeNames.back() = "Modes/CardBattle.mode";
            packet.gameMode = GM_CardBattle;
        }
        ASSERT_NE(world.Open(packet), nullptr);
        world.screen->m_pInput = &input;
    }

    // The loadout screen by its name, opened with both sides (or only the first).
    template <class T> T* OpenLoadout(const char* name, bool opponent = true)
    {
        screen.reset(GetScreenForParadigm(name, CGlobalVariables::Instance()->uiParadigm, &world.bag));
        auto* loadout = dynamic_cast<T*>(screen.get());
        EXPECT_NE(loadout, nullptr) << name << " is not in the screen list";
        if (loadout == nullptr)
            return nullptr;
        SSpectatorCardLoadoutData data;
        data.packet = &packet;
        for (int side = 0; side < 2; ++side)
        {
            data.sidePointers[static_cast<size_t>(side)] = world.screen->GetSidePointers(side);
            data.sideGames[static_cast<size_t>(side)] = world.screen->GetSideGame(side);
        }
        if (!opponent)
            data.sideGames[1] = nullptr;
        screen->CopyFrom(world.bag);
        screen->Init(&data);
        return loadout;
    }

    void Frames(int frames, float delta = kLoadoutFrame)
    {
        for (int i = 0; i < frames; ++i)
        {
            SGameTime time;
            time.fDeltaTime = delta;
            transitions.ProcessTransitions(delta);
            screen->Process(time);
        }
    }

    CEventManager* SideEvents(int side) const { return world.screen->GetSidePointers(side)->m_pEventManager; }
    CGameProfile* SideProfile(int side) const { return world.screen->GetSidePointers(side)->m_pGameProfile; }
    std::string Shown(CSpectatorCardLoadoutScreen* loadout, int side, long slot) const
    {
        const CBattleCardDisplayItem* card = loadout->GetCard(static_cast<unsigned>(side), slot);
        return card != nullptr && card->GetCard() != nullptr ? card->GetCard()->m_sName : "";
    }
    std::vector<std::string> ShownHand(CSpectatorCardLoadoutScreen* loadout, int side) const
    {
        std::vector<std::string> hand;
        for (long slot = 0; slot < 5; ++slot)
            hand.push_back(Shown(loadout, side, slot));
        return hand;
    }
    void SendHand(int side, std::vector<std::string> cards, std::vector<bool> locked = {})
    {
        if (side == 0)
            SideEvents(0)->SendEvent(std::make_unique<CCardHandChangedEvent0>(std::move(cards), std::move(locked)));
        else
            SideEvents(1)->SendEvent(std::make_unique<CCardHandChangedEvent1>(std::move(cards), std::move(locked)));
    }
    // A card other than every card of the hand.
    std::string OtherCard(const std::vector<std::string>& hand, const std::string& besides = "") const
    {
        for (int n = 1; n <= 9; ++n)
        {
            const std::string name = std::to_string(n);
            if (name != besides && std::find(hand.begin(), hand.end(), name) == hand.end())
                return name;
        }
        return "";
    }

    // The input and the tween table outlive the match's widgets.
    CInput input;
    CTransitions transitions;
    CGameScreenWorld world;
    CBattleCardDataList cardList{&world.bag};
    SGameScreenPacket packet;
    // Takes the bursts and smoke the card hands post, as the spectator HUD's effect layer does.
    NHud::HudEffectDisplay effects{&transitions, &world.events};
    std::unique_ptr<CQuibsBaseScreen> screen;
    int32_t savedScale = DeviceScale_Tablet;
};
} // namespace

// --- The tower loadout ---

TEST_F(SpectatorLoadoutScreensTest, AMatchWithoutAnOpponentShowsOnlyTheLeftColumn)
{
    OpenMatch(false);
    auto* loadout = OpenLoadout<CSpectatorTowerLoadoutScreen>("SpectatorTowerLoadoutScreen", false);
    ASSERT_NE(loadout, nullptr);
    EXPECT_NE(loadout->GetColumn(0), nullptr);
    EXPECT_EQ(loadout->GetColumn(1), nullptr);
    EXPECT_GE(LoadoutNodes<CTowerSelectionButtons>(loadout->GetColumn(0)).size(), packet.players[0].towers.size());
}

TEST_F(SpectatorLoadoutScreensTest, OnlyTheFirstThreePowersShowAndNoneWhenTheRulesTakeThemAway)
{
    OpenMatch(false);
    packet.players[0].powers = {"TrackPower_RedHotSpikes", "TowerPower_Boost", "QuibPower_Boost",
                                "TrackPower_RedHotSpikes", "TowerPower_Boost"};
    auto* loadout = OpenLoadout<CSpectatorTowerLoadoutScreen>("SpectatorTowerLoadoutScreen");
    ASSERT_NE(loadout, nullptr);
    const std::vector<CPowerButton*> first = LoadoutNodes<CPowerButton>(loadout->GetColumn(0));
    ASSERT_EQ(first.size(), 3u);
    for (const CPowerButton* button : first)
        EXPECT_TRUE(button->IsDisabled()) << "a spectator cannot use a power";
    EXPECT_EQ(LoadoutNodes<CPowerButton>(loadout->GetColumn(1)).size(), 3u);

    world.bag.m_pGameRules->GetInfo().DisablePowers = true;
    loadout = OpenLoadout<CSpectatorTowerLoadoutScreen>("SpectatorTowerLoadoutScreen");
    ASSERT_NE(loadout, nullptr);
    EXPECT_TRUE(LoadoutNodes<CPowerButton>(loadout->GetColumn(0)).empty());
    EXPECT_TRUE(LoadoutNodes<CPowerButton>(loadout->GetColumn(1)).empty());
}

TEST_F(SpectatorLoadoutScreensTest, ALiveMatchShowsTheGenericTowerIconARecordingTheRealOnes)
{
    OpenMatch(false);
    struct SCase
    {
        const char* name;
        int mode;
        bool generic;
    };
    for (const SCase& row : {SCase{"live", Replays::CSpectateClient::eSpectateMode_Live, true},
                             SCase{"replay", Replays::CSpectateClient::eSpectateMode_Replay, false}})
    {
        SCOPED_TRACE(row.name);
        packet.spectateClients = std::make_shared<std::array<Replays::CSpectateClient, 2>>();
        for (Replays::CSpectateClient& client : *packet.spectateClients)
            client.SetSpectateMode(row.mode);
        auto* loadout = OpenLoadout<CSpectatorTowerLoadoutScreen>("SpectatorTowerLoadoutScreen");
        ASSERT_NE(loadout, nullptr);
        EXPECT_EQ(loadout->IsLive(), row.generic);
        const std::vector<CTowerSelectionButtons*> tiles = LoadoutNodes<CTowerSelectionButtons>(loadout->GetColumn(0));
        ASSERT_FALSE(tiles.empty());
        const std::vector<std::string> names = LoadoutSpriteNames(tiles.front());
        const bool generic = std::find(names.begin(), names.end(), "icon_generic_tower") != names.end();
        EXPECT_EQ(generic, row.generic);
        ASSERT_NE(tiles.front()->GetIconSprite(), nullptr);
        EXPECT_EQ(tiles.front()->GetIconSprite()->m_bVisible, !row.generic);
    }
}

TEST_F(SpectatorLoadoutScreensTest, TheColumnsSitHigherAboveTheBottomOnTheTablet)
{
    OpenMatch(false);
    struct SCase
    {
        eUserInterfaceParadigm paradigm;
        float above;
    };
    for (const SCase& row : {SCase{UIParadigm_Tablet, 45.0f}, SCase{UIParadigm_Phone, 40.0f}})
    {
        SCOPED_TRACE(row.above);
        CGlobalVariables::Instance()->uiParadigm = row.paradigm;
        auto* loadout = OpenLoadout<CSpectatorTowerLoadoutScreen>("SpectatorTowerLoadoutScreen");
        ASSERT_NE(loadout, nullptr);
        for (unsigned side = 0; side < 2; ++side)
        {
            ASSERT_NE(loadout->GetColumn(side), nullptr);
            EXPECT_FLOAT_EQ(loadout->GetColumn(side)->GetXY().y, CGameScreenWorld::kHeight - row.above);
        }
    }
}

// --- The card loadout ---

TEST_F(SpectatorLoadoutScreensTest, AHandOfOtherThanFiveCardsIsRefused)
{
    OpenMatch(true);
    auto* loadout = OpenLoadout<CSpectatorCardLoadoutScreen>("SpectatorCardLoadoutScreen");
    ASSERT_NE(loadout, nullptr);
    Frames(30);
    const std::vector<std::string> before = ShownHand(loadout, 0);
    CCaptureLog log;
    SendHand(0, {"1", "2", "3", "4"}, {false, false, false, false});
    EXPECT_TRUE(log.HasLineContaining("Incorrect card count, got 4, expected 5"));
    for (long slot = 0; slot < 5; ++slot)
        EXPECT_EQ(loadout->GetPendingCount(0, slot), 0u) << slot;
    Frames(30);
    EXPECT_EQ(ShownHand(loadout, 0), before);
}

TEST_F(SpectatorLoadoutScreensTest, ChangesDuringASlideInShowOnlyTheLastAfterItEnds)
{
    OpenMatch(true);
    auto* loadout = OpenLoadout<CSpectatorCardLoadoutScreen>("SpectatorCardLoadoutScreen");
    ASSERT_NE(loadout, nullptr);
    ASSERT_TRUE(loadout->IsSlideRunning(0, 2)) << "the hand slides in at creation";
    std::vector<std::string> hand = ShownHand(loadout, 0);
    const std::string original = hand[2];
    const std::string first = OtherCard(hand);
    const std::string second = OtherCard(hand, first);

    // Two changes while the slot still slides in: the second replaces the first in the queue.
    hand[2] = first;
    SendHand(0, hand, std::vector<bool>(5, false));
    hand[2] = second;
    SendHand(0, hand, std::vector<bool>(5, false));
    EXPECT_EQ(loadout->GetPendingCount(0, 2), 1u);
    // The card shown now, named again, changes nothing, even with a change queued.
    hand[2] = original;
    SendHand(0, hand, std::vector<bool>(5, false));
    EXPECT_EQ(loadout->GetPendingCount(0, 2), 1u);
    Frames(1);
    EXPECT_EQ(Shown(loadout, 0, 2), original) << "the slide-in still runs";

    Frames(20);
    EXPECT_EQ(Shown(loadout, 0, 2), second);
    EXPECT_EQ(loadout->GetPendingCount(0, 2), 0u);
    EXPECT_FALSE(loadout->IsLockShown(0, 2)) << "an unlocked change shows no lock";
    // The other side's report reaches only its own hand.
    const std::vector<std::string> other = ShownHand(loadout, 1);
    std::vector<std::string> changed = other;
    changed[0] = OtherCard(other);
    SendHand(1, changed, std::vector<bool>(5, false));
    Frames(30);
    EXPECT_EQ(ShownHand(loadout, 1), changed);
    EXPECT_EQ(Shown(loadout, 0, 2), second);
}

TEST_F(SpectatorLoadoutScreensTest, ALockedChangeSweepsItsPieOverTheLockThenGrowsItAndGoes)
{
    OpenMatch(true);
    world.bag.m_pGameRules->GetInfo().CardTrashLockDurationSecs = 4.0f;
    auto* loadout = OpenLoadout<CSpectatorCardLoadoutScreen>("SpectatorCardLoadoutScreen");
    ASSERT_NE(loadout, nullptr);
    Frames(30);
    CGameProfile* profile = SideProfile(0);
    profile->m_TimePlayed = 100.0;
    std::vector<std::string> hand = ShownHand(loadout, 0);
    hand[1] = OtherCard(hand);
    std::vector<bool> locked(5, false);
    locked[1] = true;
    SendHand(0, hand, locked);
    Frames(1);
    EXPECT_EQ(Shown(loadout, 0, 1), hand[1]);
    ASSERT_TRUE(loadout->IsLockShown(0, 1));
    ASSERT_NE(loadout->GetPie(0, 1), nullptr);
    EXPECT_FLOAT_EQ(loadout->GetPie(0, 1)->m_fSweep, 0.0f);

    // A quarter, then half of the lock.
    profile->m_TimePlayed = 101.0;
    Frames(1);
    EXPECT_FLOAT_EQ(loadout->GetPie(0, 1)->m_fSweep, 90.0f);
    profile->m_TimePlayed = 102.0;
    Frames(1);
    EXPECT_FLOAT_EQ(loadout->GetPie(0, 1)->m_fSweep, 180.0f);

    // The lock runs out: the pie grows to three times its size in half a second, then goes.
    // (A frame of no length: the reveal starts and runs in the same frame.)
    profile->m_TimePlayed = 104.0;
    Frames(1, 0.0f);
    EXPECT_FLOAT_EQ(loadout->GetRevealTimer(0, 1), 0.5f);
    EXPECT_FLOAT_EQ(loadout->GetPie(0, 1)->m_fSweep, 360.0f);
    EXPECT_TRUE(loadout->IsLockShown(0, 1));
    Frames(1, 0.25f);
    EXPECT_NEAR(loadout->GetPie(0, 1)->GetScale().x, 2.5f, 1e-4f);
    Frames(1, 0.2f);
    EXPECT_TRUE(loadout->IsLockShown(0, 1));
    Frames(1, 0.1f);
    EXPECT_FALSE(loadout->IsLockShown(0, 1));
    EXPECT_FLOAT_EQ(loadout->GetRevealTimer(0, 1), -1.0f);
}

TEST_F(SpectatorLoadoutScreensTest, ALockOfNoLengthOrAReportWithoutLocksShowsNoLockView)
{
    struct SCase
    {
        const char* name;
        float seconds;
        bool withLocks;
    };
    for (const SCase& row : {SCase{"a lock of no length", 0.0f, true}, SCase{"no locks listed", 3.0f, false}})
    {
        SCOPED_TRACE(row.name);
        OpenMatch(true);
        world.bag.m_pGameRules->GetInfo().CardTrashLockDurationSecs = row.seconds;
        auto* loadout = OpenLoadout<CSpectatorCardLoadoutScreen>("SpectatorCardLoadoutScreen");
        ASSERT_NE(loadout, nullptr);
        Frames(30);
        std::vector<std::string> hand = ShownHand(loadout, 0);
        hand[3] = OtherCard(hand);
        SendHand(0, hand, row.withLocks ? std::vector<bool>(5, true) : std::vector<bool>{});
        Frames(2);
        EXPECT_EQ(Shown(loadout, 0, 3), hand[3]);
        EXPECT_FALSE(loadout->IsLockShown(0, 3));
        ASSERT_NE(loadout->GetPie(0, 3), nullptr);
        EXPECT_TRUE(std::isfinite(loadout->GetPie(0, 3)->m_fSweep));
        EXPECT_TRUE(std::isfinite(loadout->GetPie(0, 3)->GetScale().x));
    }
}

TEST_F(SpectatorLoadoutScreensTest, AReportAfterUninitTouchesNoCard)
{
    OpenMatch(true);
    auto* loadout = OpenLoadout<CSpectatorCardLoadoutScreen>("SpectatorCardLoadoutScreen");
    ASSERT_NE(loadout, nullptr);
    Frames(30);
    std::vector<std::string> hand = ShownHand(loadout, 0);
    hand[0] = OtherCard(hand);
    loadout->Uninit();
    // The cards are gone; under the address sanitizer a touch of one would fail here.
    SendHand(0, hand, std::vector<bool>(5, false));
    SendHand(1, hand, std::vector<bool>(5, false));
    EXPECT_EQ(loadout->GetCard(0, 0), nullptr);
    EXPECT_EQ(loadout->GetPendingCount(0, 0), 0u);
    Frames(2);
}
