// The tablet HUD's power buttons: one per loadout power, at most three, with their keys, and none
// when the rules turn powers off.
#include "Game/Screens/Tablet/GameHudScreen_Tablet.h"

#include <gtest/gtest.h>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Game/Events/CardPlacementDone.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/UserInterface/BattleCards/CardHandHolder.h"
#include "Game/Objects/UserInterface/PowerButton.h"
#include "Game/Screens/Screens.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "tests/Game/Objects/UserInterface/PowerButtonWorld.h"
#include "tests/Game/Screens/Generic/Game/GameHudWorld.h"

namespace
{
class GameHudScreenTabletTest : public ::testing::Test
{
protected:
    GameHudScreenTabletTest()
    {
        world.Define(38, ePowerCategory_Tower, ePowerPlacementMode_InstantUse, ePowerTargetingSide_Self);
        world.Define(24, ePowerCategory_Quib, ePowerPlacementMode_InstantUse, ePowerTargetingSide_Opponent);
        world.Define(51, ePowerCategory_Sabotage, ePowerPlacementMode_InstantUse, ePowerTargetingSide_Opponent);
        world.Define(64, ePowerCategory_Economy, ePowerPlacementMode_InstantUse, ePowerTargetingSide_Self);
        world.profiles[0].m_Powers = {"TowerPower_Boost", "QuibPower_Boost", "SabotagePower_Slow",
                                      "EconomyPower_EcoBoost"};
    }
    CGameHudScreen* LoadHud()
    {
        CQuibsBaseScreen* hud = GetScreenForParadigm("GameHudScreen", UIParadigm_Tablet, world.bags[0].get());
        world.screen->Load(hud, nullptr, 0.0f, {});
        return dynamic_cast<CGameHudScreen*>(hud);
    }

    CPowerButtonWorld world;
};
} // namespace

TEST_F(GameHudScreenTabletTest, TheFirstThreeLoadoutPowersGetButtonsAgainstTheOtherSide)
{
    world.rules[0].GetInfo().PowerEnergyCost = 0;
    CGameHudScreen* hud = LoadHud();
    ASSERT_NE(hud, nullptr);

    const std::vector<CPowerButton*>& buttons = hud->GetPowerButtons();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->GetName(), "Power_38");
    EXPECT_EQ(buttons[1]->GetName(), "Power_24");
    EXPECT_EQ(buttons[2]->GetName(), "Power_51");
    EXPECT_EQ(buttons[1]->GetXY(), CVec2(0.0f, 49.5f));
    EXPECT_EQ(hud->GetPowerButtonForCategory(ePowerCategory_Quib), buttons[1]);
    EXPECT_EQ(hud->GetPowerButtonForCategory(ePowerCategory_Economy), nullptr);

    // The first answers the key 5 through the HUD's input, which stops once powers are disabled.
    world.input.KeyPressed('5');
    hud->Input(SGameTime());
    EXPECT_EQ(world.player.TimesUsedBoosts, 1u);
    EXPECT_EQ(world.screen->fired.size(), 1u);
    world.profiles[0].m_GlobalPowerCooldown = 0.0f;
    world.profiles[0].m_PowerTrackers[38].cooldownTime = 10.0f;
    hud->DisablePowerButtons();
    hud->Input(SGameTime());
    EXPECT_EQ(world.player.TimesUsedBoosts, 1u);
}

TEST_F(GameHudScreenTabletTest, NoPowerButtonsWhenTheRulesTurnPowersOffOrInTheSandbox)
{
    struct SCase
    {
        const char* name;
        bool disablePowers;
        int sandbox;
    };
    const SCase cases[] = {{"powers disabled", true, 0}, {"sandbox", false, 1}};
    for (const SCase& row : cases)
    {
        world.rules[0].GetInfo().DisablePowers = row.disablePowers;
        world.rules[0].GetInfo().SandboxGame = row.sandbox;
        CGameHudScreen* hud = LoadHud();
        ASSERT_NE(hud, nullptr) << row.name;
        EXPECT_TRUE(hud->GetPowerButtons().empty()) << row.name;
    }
}

namespace
{
class GameHudTabletLayoutTest : public ::testing::Test
{
protected:
    CGameHudWorld world;
};
} // namespace

TEST_F(GameHudTabletLayoutTest, ACardMatchOpensNeitherTheTowerListNorTheSendScreen)
{
    struct SCase
    {
        const char* name;
        bool cards;
        int sandbox;
        bool canSend;
        std::vector<std::string> expected;
    };
    const SCase cases[] = {
        {"a played match", false, 0, true, {"TowerSelectionScreen", "QuibSpawningScreen"}},
        {"no sending", false, 0, false, {"TowerSelectionScreen", "IncomeBoostScreen"}},
        {"a card match", true, 0, true, {}},
        {"the sandbox", false, 1, true, {}},
    };
    // An offline match, so the chat a live one opens stays out of the list.
    world.packet.networked = false;
    for (const SCase& row : cases)
    {
        world.rules[0].GetInfo().UseCards = row.cards;
        world.rules[0].GetInfo().SandboxGame = row.sandbox;
        world.rules[0].GetInfo().CanSendQuibs = row.canSend;
        auto* hud = world.Load<CRecordingTabletHud>(UIParadigm_Tablet);
        std::vector<std::string> names;
        for (const auto& opened : hud->opened)
            names.push_back(opened.name);
        EXPECT_EQ(names, row.expected) << row.name;
    }
}

TEST_F(GameHudTabletLayoutTest, WithPowersDisabledTheTopBarIsThePlainPieceWithoutButtons)
{
    world.packet.players[0].powers = {"TowerPower_Boost", "QuibPower_Boost", "SabotagePower_Slow"};
    world.rules[0].GetInfo().DisablePowers = true;
    auto* plain = world.Load<CRecordingTabletHud>(UIParadigm_Tablet);
    ASSERT_NE(plain->GetTopBar(), nullptr);
    EXPECT_EQ(plain->GetTopBar()->GetY(), 39.0f);
    EXPECT_TRUE(plain->GetPowerButtons().empty());

    world.rules[0].GetInfo().DisablePowers = false;
    auto* powered = world.Load<CRecordingTabletHud>(UIParadigm_Tablet);
    EXPECT_EQ(powered->GetTopBar()->GetY(), 0.0f);
    EXPECT_EQ(powered->GetPowerButtons().size(), 3u);
}

TEST_F(GameHudTabletLayoutTest, ALiveOrGhostMatchOpensTheCannedChat)
{
    struct SCase
    {
        const char* name;
        bool networked;
        bool ghost;
        bool chat;
    };
    const SCase cases[] = {
        {"a live match", true, false, true},
        {"an offline match", false, false, false},
        {"a ghost match", false, true, true},
    };
    for (const SCase& row : cases)
    {
        world.packet.networked = row.networked;
        world.rules[0].GetInfo().GhostModeGame = row.ghost;
        auto* hud = world.Load<CRecordingTabletHud>(UIParadigm_Tablet);
        EXPECT_EQ(hud->Opened("CannedChatScreen"), row.chat) << row.name;
    }
}

namespace
{
// The tablet HUD with its card hand in reach.
class CHandTabletHud : public CRecordingTabletHud
{
public:
    using CGameHudScreen::GetCardHand;
    using CRecordingTabletHud::CRecordingTabletHud;
};
} // namespace

TEST_F(GameHudTabletLayoutTest, ACardMatchHoldsTheHandInTheLocalCornerAndBringsItBackAfterAPlacement)
{
    CRoundManager opponentRounds;
    world.bags[1]->m_pRoundManager = &opponentRounds;
    SBattleCardInfo card;
    card.m_sName = "7";
    world.profiles[0].m_Hand[2] = &card;

    world.rules[0].GetInfo().UseCards = false;
    EXPECT_EQ(world.Load<CHandTabletHud>(UIParadigm_Tablet)->GetCardHand(), nullptr) << "no cards, no hand";

    world.rules[0].GetInfo().UseCards = true;
    auto* hud = world.Load<CHandTabletHud>(UIParadigm_Tablet);
    CardHandHolder* hand = hud->GetCardHand();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->GetBattleCardInfo(2), &card);
    EXPECT_EQ(hand->GetBattleCardInfo(5), nullptr);
    // 91 points in from the local side's edge, 45 up from the bottom on the tablet.
    ASSERT_NE(hand->GetParent(), nullptr);
    EXPECT_EQ(hand->GetParent()->GetXY(), CVec2(91.0f, CGlobalVariables::Instance()->screenHeight - 45.0f));

    SButtonCB cb;
    hud->ButtonPressed(hand->GetHolderButton(), cb);
    EXPECT_TRUE(hand->IsFanned()) << "pointing at the holder fans the hand out";

    hand->DisableCards();
    CEventManager::SendEvent(&world.events[0], std::make_unique<CCardPlacementDone>());
    EXPECT_TRUE(hand->AreCardsEnabled()) << "the placement closed: the hand comes back";
    world.bags[1]->m_pRoundManager = nullptr;
}
