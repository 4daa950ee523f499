// A new player's first arena match in the real window: the lobby's packet with the shipped
// recording, the recorded player's towers rising on its own half, and the match played to its end.
// Setting KESH5_MATCH_SCREENSHOTS to a folder saves the match there.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Game/Factories/LobbyRuleFactory.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/GameSystemPointers.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Game/GameScreenPacket.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Spectate/NewPlayerRecording.h"
#include "Game/Objects/Spectate/Replay.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyExits.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyRules.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreenData.h"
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
        std::unique_ptr<SLobbyScreenData> screen(CLobbyScreen::BuildNewPlayerGameLobbyData(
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
    RunUntil([] { return false; }, 20);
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
