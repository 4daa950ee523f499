// The card battle's loadout step: its own Ready, the powers button or the locked powers the rules
// deal, and the match it leads into once both players are ready.
#include <gtest/gtest.h>

#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleSteps.h"
#include "tests/Game/Objects/UserInterface/PowerTreeSupport.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/LobbyScreenWorld.h"

namespace
{
constexpr int32_t kCardBattle = 3;

CLobbyModule_EditDeck* ReachTheDeckStep(CLobbyScreenWorld& lobby)
{
    lobby.Lobby().opponentLobbyLoaded = true;
    lobby.Lobby().opponentPresent = true;
    for (int i = 0; i < 400; ++i)
    {
        lobby.Frame(0.05f);
        CLobbyModule* module = lobby.screen.GetModule();
        if (module == nullptr || module->GetStatus() != CLobbyModule::STATUS_INTERACTIVE)
            continue;
        if (auto* deck = dynamic_cast<CLobbyModule_EditDeck*>(module))
            return deck;
        if (module->GetLobbyState() == CLobbyModule::LOBBY_STATE_MAP)
        {
            CBaseButton confirm(nullptr, "Confirm", false);
            lobby.screen.HandleButton(&confirm);
        }
    }
    return nullptr;
}

bool Shows(const CPoppingObject* panel)
{
    return panel != nullptr && (panel->GetPoppingState() == POPPING_IN || panel->GetPoppingState() == POPPED_IN);
}
} // namespace

TEST(LobbyEditDeckTest, ReadyOnScreenReadiesThePlayerAndTheMatchStartsOnceBothAre)
{
    CLobbyScreenWorld lobby(0, 0, kCardBattle, "CardTraining");
    lobby.Open(lobby.Record());
    lobby.Rules().LoadoutType = "Cards";
    lobby.Rules().HasLiveOpponent = true;
    CLobbyModule_EditDeck* step = ReachTheDeckStep(lobby);
    ASSERT_NE(step, nullptr) << "the lobby never reached its deck step";

    // READY and QUIT are both on screen; the deck and powers buttons show beside each other.
    CFlashingButton* ready = step->GetReadyButton();
    ASSERT_NE(ready, nullptr) << "the deck step shows no READY";
    ASSERT_NE(step->GetQuitButton(), nullptr) << "the deck step shows no QUIT";
    EXPECT_TRUE(ready->m_bVisible);
    EXPECT_FALSE(ready->IsDisabled());
    EXPECT_TRUE(Shows(step->GetDeckPanel()));
    EXPECT_TRUE(Shows(step->GetPowersPanel()));
    EXPECT_FLOAT_EQ(step->GetPowersPanel()->GetX() - step->GetDeckPanel()->GetX(),
                    2.0f * CLobbyModule_EditDeck::kPanelSpread);

    // The button itself readies the player long before the countdown would.
    SLobbyData& data = lobby.Lobby();
    lobby.screen.HandleButton(ready);
    for (int i = 0; i < 5; ++i)
        lobby.Frame(0.05f);
    EXPECT_TRUE(data.GetPlayerReady(data.LocalPlayerIndex()));
    EXPECT_EQ(lobby.link.Sent(eNET_OpponentReadyStatus), 1);
    EXPECT_FALSE(Shows(step->GetDeckPanel())) << "a ready player's deck button stays";
    EXPECT_FALSE(Shows(step->GetPowersPanel())) << "a ready player's powers button stays";
    EXPECT_GT(step->GetTimeLeft(), 20.0f);
    ASSERT_EQ(lobby.screen.GetModule(), step) << "the step left before the opponent was ready";

    data.SetPlayerReady(data.opponentIndex, true);
    for (int i = 0; i < 200 && !lobby.screen.HasGameStarted(); ++i)
        lobby.Frame(0.05f);
    EXPECT_TRUE(lobby.screen.HasGameStarted());
}

TEST(LobbyEditDeckTest, ThePowersButtonOpensTheLoadoutPopupAtTheFirstPowersKindUntilThePlayerIsReady)
{
    for (bool readyFirst : {false, true})
    {
        SCOPED_TRACE(readyFirst ? "ready" : "not ready");
        CLobbyScreenWorld lobby(0, 0, kCardBattle, "CardTraining");
        lobby.Open(lobby.Record());
        lobby.Rules().LoadoutType = "Cards";
        CPowerFactory powers;
        DefinePower(powers, 38, "icon_38", "A tower power", {{"Category", "Tower"}});
        lobby.bag.m_pPowerFactory = &powers;
        CLobbyModule_EditDeck* step = ReachTheDeckStep(lobby);
        ASSERT_NE(step, nullptr) << "the lobby never reached its deck step";
        ASSERT_NE(step->GetPowersButton(), nullptr);
        SLobbyData& data = lobby.Lobby();
        data.SetPlayerPower(data.LocalPlayerIndex(), 0, 38);
        lobby.profile.AddFeature("POWERS_TUTORIAL_FEATURE", false);
        lobby.profile.SeenNewFeature("POWERS_TUTORIAL_FEATURE");
        if (readyFirst)
            step->SetReady(step->GetData().pLobbyData->LocalPlayerIndex(), true);
        const int asked = lobby.screen.GetPopupsAsked();
        lobby.screen.HandleButton(step->GetPowersButton());
        if (readyFirst)
            EXPECT_EQ(lobby.screen.GetPopupsAsked(), asked);
        else
        {
            EXPECT_EQ(lobby.screen.GetPopupsAsked(), asked + 1);
            EXPECT_EQ(lobby.screen.GetLastPopupName(), "PowerSelectPopup");
        }
        lobby.screen.Uninit();
        lobby.bag.m_pPowerFactory = nullptr;
    }
}

TEST(LobbyEditDeckTest, TheRulesDecideBetweenThePowersButtonAndTheLockedPowers)
{
    const struct
    {
        const char* what;
        bool sameRandomPowers;
        size_t forcedPowers;
        bool disablePowers;
        bool powersButton;
        size_t lockedSlots;
    } rows[] = {{"free powers", false, 0, false, true, 0},
                {"two forced powers", false, 2, false, true, 0},
                {"three forced powers", false, 3, false, false, 0},
                {"no powers", false, 0, true, false, 0},
                {"the same random powers for both", true, 0, false, false, 3}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        CLobbyScreenWorld lobby(0, 0, kCardBattle, "CardTraining");
        lobby.Open(lobby.Record());
        CLobbyRules& rules = lobby.Rules();
        rules.LoadoutType = "Cards";
        rules.ForceRandomisePowersSame = row.sameRandomPowers;
        rules.ForcedPowers.assign(row.forcedPowers, "BLANK");
        rules.DisablePowers = row.disablePowers;
        CLobbyModule_EditDeck* step = ReachTheDeckStep(lobby);
        ASSERT_NE(step, nullptr) << "the lobby never reached its deck step";
        EXPECT_EQ(step->GetPowersButton() != nullptr, row.powersButton);
        ASSERT_EQ(step->GetLockedPowerSlots().size(), row.lockedSlots);
        for (size_t slot = 0; slot < row.lockedSlots; ++slot)
        {
            CPoppingObject* panel = step->GetLockedPowerSlots()[slot];
            EXPECT_TRUE(Shows(panel));
            // Over the deck button's row, clear of the rule set's name on it.
            ASSERT_NE(step->GetDeckPanel(), nullptr);
            EXPECT_FLOAT_EQ(panel->GetX(), step->GetDeckPanel()->GetX());
            EXPECT_FLOAT_EQ(panel->GetY(), step->GetDeckPanel()->GetY() - CLobbyModule_EditDeck::kLockedPowersRise);
            // The slot's button is there but can never be pressed.
            bool pressable = false;
            for (const CBasePositionableObject& child : panel->GetChildren())
                if (const auto* button = dynamic_cast<const CBaseButton*>(&child))
                    pressable = pressable || !button->IsDisabled() || child.m_bVisible;
            EXPECT_FALSE(pressable);
        }
        // Only one of the deck and powers buttons: it keeps the centre.
        if (!row.powersButton && step->GetDeckPanel() != nullptr)
        {
            EXPECT_FLOAT_EQ(step->GetDeckPanel()->GetX(), 0.0f);
        }
    }
}
