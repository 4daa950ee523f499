// A new player's first arena match in the real window: the lobby's packet with the shipped
// recording, the recorded player's towers rising on its own half, and the match played to its end.
// Setting KESH5_MATCH_SCREENSHOTS to a folder saves the match there.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Game/Objects/Matchmaking/LobbyDataBuilder.h"
#include "Game/Factories/LobbyRuleFactory.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Game/GameScreenPacket.h"
#include "Game/Objects/Game/GhostGameController.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Replays/NewPlayerRecording.h"
#include "Game/Objects/Replays/Replay.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleMap.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleTowerSelect.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyExits.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Objects/Matchmaking/LobbyScreenData.h"
#include "tests/Support/TestDeadline.h"
#include "tests/platform/Linux/MatchWindowFixture.h"

using namespace match_window;

namespace
{
class NewPlayerMatchWindowTest : public CMatchWindowFixture
{
protected:
    // The packet the new player's lobby hands the match, over the shipped rooms, modes and ghost.
    std::unique_ptr<SGameScreenPacket> NewPlayerPacket()
    {
        CGameSystemPointers* bag = Game()->GetGamePointers();
        CRoomDataList* rooms = bag != nullptr ? bag->m_pRoomDataList : nullptr;
        const RoomInfo* room = rooms != nullptr ? rooms->GetRoomByName(rooms->m_sNewPlayerRoom) : nullptr;
        if (room == nullptr)
            return nullptr;
        const Tournament::STournamentData noTournament;
        std::unique_ptr<CLobbyRules> rules(
            CLobbyRuleFactory::InitialiseLobbyRules(bag, room->gameMode, room->index, false, &noTournament, -1));
        if (rules == nullptr)
            return nullptr;
        std::unique_ptr<SLobbyScreenData> screen(CLobbyDataBuilder::BuildNewPlayerGameLobbyData(
            bag, rules.get(), "park", room->gameMode, room->index, false, false, "MainMenuScreen"));
        const JSONObject noSettings;
        SLobbyData lobby(*screen, bag->m_pPowerFactory, &noSettings);
        const Replays::CNewPlayerRecording::SLoaded recording = Replays::CNewPlayerRecording::Load(bag->m_pFileIO);
        if (!recording.complete)
            return nullptr;
        CLobbyExits::PrepareNewPlayerGame(bag, lobby, *recording.replay, (*recording.clients)[1]);
        std::unique_ptr<SGameScreenPacket> packet = CLobbyExits::BuildGamePacket(bag, lobby, rules.get(), room);
        if (packet != nullptr)
            CLobbyExits::ApplyNewPlayerGame(*packet, recording.clients, recording.replay.get());
        return packet;
    }
};
} // namespace

TEST_F(NewPlayerMatchWindowTest, TheGhostBuildsOnItsOwnHalfAndTheMatchPlaysToItsEnd)
{
    TestDeadline::StretchForTheRunningTest(2);
    ASSERT_TRUE(RunUntil([this] { return ReadyForAMatch(); }, 3000)) << "the first screen never finished its loading";
    Game()->GetGamePointers()->m_pPlayerProfile->TipsSeen |= 0x20000000;
    std::unique_ptr<SGameScreenPacket> packet = NewPlayerPacket();
    ASSERT_NE(packet, nullptr) << "no new-player room or no readable recording in the shipped content";
    ASSERT_NO_FATAL_FAILURE(OpenMatch(*packet));
    CGameScreen* match = Match();
    ASSERT_NE(match, nullptr);
    EXPECT_TRUE(match->IsGhostMatch());
    CGameSystemPointers* ghost = match->GetSidePointers(1);
    ASSERT_NE(ghost, nullptr);

    // Six steps a frame, until the recorded player's second tower stands.
    match->SetProcessMultiplier(6.0f);
    ASSERT_TRUE(RunUntil([&] { return Match() == match && ghost->m_pTowerManager->GetTowers().size() >= 2; }, 6000))
        << "the recorded player's towers never rose";
    RunForGameSeconds(0.33, 200);
    view.AskForFrame();
    std::vector<unsigned char> frame;
    ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
    SaveScreenshot(frame, "new_player_ghost_match");

    // Its towers stand inside the right half of the window, the ghost's.
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    const float height = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    for (const CBaseTower* tower : ghost->m_pTowerManager->GetTowers())
    {
        const CVec2 at = tower->GetXYConcat();
        EXPECT_GE(at.x, width / 2.0f) << "a ghost tower on the player's half";
        EXPECT_LE(at.x, width);
        EXPECT_GE(at.y, 0.0f);
        EXPECT_LE(at.y, height);
    }

    // The player builds nothing: the match ends when a side has no lives left.
    ASSERT_TRUE(RunUntil([&] { return Match() != match || match->IsOutcomeSettled(); }, 30000))
        << "the match never reached its result";
}

// The lobby a new player's first arena match opens over the menu, built as the matchmaking screen
// builds it: its steps, answered as the player answers them, end in the match against the ghost.
TEST_F(NewPlayerMatchWindowTest, TheNewPlayersLobbyEndsInTheMatchAgainstTheGhost)
{
    ASSERT_TRUE(RunUntil([this] { return ReadyForAMatch(); }, 3000)) << "the first screen never finished its loading";
    CGameSystemPointers* bag = Game()->GetGamePointers();
    CRoomDataList* rooms = bag->m_pRoomDataList;
    ASSERT_NE(rooms, nullptr);
    const RoomInfo* room = rooms->GetRoomByName(rooms->m_sNewPlayerRoom);
    ASSERT_NE(room, nullptr);
    const Tournament::STournamentData noTournament;
    std::unique_ptr<CLobbyRules> rules(
        CLobbyRuleFactory::InitialiseLobbyRules(bag, room->gameMode, room->index, false, &noTournament, -1));
    ASSERT_NE(rules, nullptr);
    SLobbyScreenData* data = CLobbyDataBuilder::BuildNewPlayerGameLobbyData(
        bag, rules.get(), "patch", room->gameMode, room->index, false, false, "MainMenuScreen");
    CBaseScreen* menu = Screens()->GetScreenRecursive("MainMenuScreen");
    ASSERT_NE(menu, nullptr);
    menu->Load(GetScreenForParadigm("LobbyScreen", CGlobalVariables::Instance()->uiParadigm, bag), data, -5.0f, {});

    auto lobby = [this] { return Screens()->GetScreenRecursive<CLobbyScreen>("LobbyScreen"); };
    const bool started = RunUntil(
        [&]
        {
            if (Match() != nullptr)
                return true;
            CLobbyScreen* screen = lobby();
            if (screen == nullptr || screen->GetModule() == nullptr ||
                screen->GetModule()->GetStatus() != CLobbyModule::STATUS_INTERACTIVE)
                return false;
            if (dynamic_cast<CLobbyModule_MapSelect*>(screen->GetModule()) != nullptr)
            {
                CBaseButton confirm(nullptr, "Confirm", false);
                screen->HandleButton(&confirm);
            }
            else if (auto* towers = dynamic_cast<CLobbyModule_TowerSelect*>(screen->GetModule()))
            {
                // The player's first three unlocked towers fill the chosen slots.
                SLobbyData& chosen = *screen->GetLobbyData();
                const std::vector<uint64_t>& unlocked = bag->m_pPlayerProfile->UnlockedTowers;
                for (int slot = 0; slot < 3 && slot < static_cast<int>(unlocked.size()); ++slot)
                    chosen.SetPlayerTower(chosen.LocalPlayerIndex(), slot, static_cast<int64_t>(unlocked[slot]));
                if (towers->GetReadyButton() != nullptr)
                    screen->HandleButton(towers->GetReadyButton());
            }
            return false;
        },
        6000);
    ASSERT_TRUE(started) << "the lobby never started the match; it is in state "
                         << (lobby() && lobby()->GetLobbyData() ? lobby()->GetLobbyData()->lobbyState : -2);
    ASSERT_TRUE(RunUntil([this] { return MatchTakesInput(); }, 3000)) << "the match never opened";
    EXPECT_TRUE(Match()->IsGhostMatch());
    EXPECT_NE(dynamic_cast<CGhostGameController*>(Match()->GetController(1)), nullptr);
}
