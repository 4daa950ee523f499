// Leaving a paid lobby: the back key and the Quit button of every step after the entry is charged
// ask first, and only the question's yes forfeits the match.
#include <gtest/gtest.h>

#include <functional>

#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleMap.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleSteps.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleTowerSelect.h"
#include "tests/Game/Screens/Generic/Menu/Lobby/LobbyScreenWorld.h"

namespace
{
constexpr uint32_t kEntry = 30;
constexpr uint32_t kPrize = 55;

void OpenPaidLobby(CLobbyScreenWorld& lobby)
{
    lobby.profile.Medallions = 50;
    lobby.profile.m_uEnergy = 10;
    lobby.Open(lobby.Record());
    lobby.Lobby().opponentLobbyLoaded = true;
    lobby.Lobby().opponentPresent = true;
}

bool IsMapSelect(CLobbyModule* module)
{
    return dynamic_cast<CLobbyModule_MapSelect*>(module) != nullptr;
}

bool IsTowerSelect(CLobbyModule* module)
{
    return dynamic_cast<CLobbyModule_TowerSelect*>(module) != nullptr;
}

bool IsDeckStep(CLobbyModule* module)
{
    return dynamic_cast<CLobbyModule_EditDeck*>(module) != nullptr;
}

CFlashingButton* QuitButtonOf(CLobbyModule* module)
{
    if (auto* map = dynamic_cast<CLobbyModule_MapSelect*>(module))
        return map->GetQuitButton();
    if (auto* loadout = dynamic_cast<CLobbyModule_Loadout*>(module))
        return loadout->GetQuitButton();
    return nullptr;
}
} // namespace

TEST(LobbyQuitConfirmTest, BackAndQuitInThePaidStepsAskAndOnlyYesForfeits)
{
    const struct
    {
        const char* step;
        bool (*is)(CLobbyModule*);
        bool cards;
        bool chooseMap; // the host who chose the map goes back to it from the loadout instead
    } rows[] = {{"map select", IsMapSelect, false, true},
                {"tower select", IsTowerSelect, false, false},
                {"card deck", IsDeckStep, true, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.step);
        CLobbyScreenWorld lobby(kEntry, kPrize);
        OpenPaidLobby(lobby);
        lobby.Rules().CanChooseMap = row.chooseMap;
        if (row.cards)
            lobby.Rules().LoadoutType = "Cards";
        CLobbyModule* step = lobby.RunUntil(row.is);
        ASSERT_NE(step, nullptr) << "the lobby never reached the step";
        ASSERT_TRUE(lobby.Lobby().entryCharged);
        const uint32_t medallions = lobby.profile.Medallions;
        const auto opponentMedallions = lobby.Lobby().players[1].stats.MedallionsCurrent;

        // The back key, then the step's own Quit button: each only asks.
        EXPECT_TRUE(lobby.screen.HandleBackButton());
        CFlashingButton* quit = QuitButtonOf(step);
        ASSERT_NE(quit, nullptr) << "the step shows no QUIT button";
        EXPECT_TRUE(quit->m_bVisible);
        lobby.screen.HandleButton(quit);
        EXPECT_EQ(lobby.screen.GetQuitConfirmsShown(), 2);
        EXPECT_NE(lobby.screen.GetQuitConfirmMessage().find("30 Medallions"), std::string::npos)
            << lobby.screen.GetQuitConfirmMessage();

        // No: the lobby goes on as before.
        lobby.Press("ConfirmNo_Quit");
        for (int i = 0; i < 5; ++i)
            lobby.Frame(0.05f);
        EXPECT_EQ(lobby.screen.GetModule(), step);
        EXPECT_EQ(step->GetStatus(), CLobbyModule::STATUS_INTERACTIVE);
        EXPECT_FALSE(lobby.Lobby().localPlayerQuit);
        EXPECT_FALSE(lobby.screen.IsLeaving());
        EXPECT_EQ(lobby.Lobby().players[1].stats.MedallionsCurrent, opponentMedallions);

        // Yes: the player forfeits and the opponent is shown winning the pot.
        lobby.Press("ConfirmYes_Quit");
        EXPECT_TRUE(lobby.Lobby().localPlayerQuit);
        EXPECT_TRUE(lobby.screen.IsLeaving());
        for (int i = 0; i < 200 && lobby.screen.GetModule(); ++i)
            lobby.Frame(0.05f);
        EXPECT_FALSE(lobby.screen.HasGameStarted());
        EXPECT_EQ(lobby.profile.Medallions, medallions);
        EXPECT_EQ(lobby.Lobby().players[1].stats.MedallionsCurrent, opponentMedallions + kPrize);
    }
}

TEST(LobbyQuitConfirmTest, TheDrawnMapStepLeavesTheBackKeyAlone)
{
    CLobbyScreenWorld lobby(kEntry, kPrize);
    OpenPaidLobby(lobby);
    lobby.Rules().CanChooseMap = false;
    CLobbyModule* step =
        lobby.RunUntil([](CLobbyModule* module) { return dynamic_cast<CLobbyModule_MapRandomise*>(module); });
    ASSERT_NE(step, nullptr);
    EXPECT_FALSE(lobby.screen.HandleBackButton());
    EXPECT_FALSE(lobby.Lobby().localPlayerQuit);
    EXPECT_EQ(lobby.screen.GetQuitConfirmsShown(), 0);
}
