// Battle School's practice match in the real window: the trainer builds its towers on its own half
// of the map, where the player sees them, and its first waves come down the player's path.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Game/Factories/LobbyRuleFactory.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/GameSystemPointers.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyExits.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyRules.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreenData.h"
#include "Game/Screens/Generic/Menu/TrainingScreen.h"
#include "tests/platform/Linux/MatchWindowFixture.h"

using namespace match_window;

namespace
{
class PracticeMatchWindowTest : public CMatchWindowFixture
{
protected:
    // The packet the practice lobby hands the match, over the shipped rooms and modes.
    std::unique_ptr<SGameScreenPacket> PracticePacket()
    {
        CGameSystemPointers* bag = Game()->GetGamePointers();
        CRoomDataList* rooms = bag != nullptr ? bag->m_pRoomDataList : nullptr;
        const RoomInfo* room = rooms != nullptr ? rooms->GetRoomByName("Practice") : nullptr;
        if (room == nullptr)
            return nullptr;
        const auto mode = static_cast<eGameModes>(CTrainingScreen::kTrainingMode);
        const Tournament::STournamentData noTournament;
        std::unique_ptr<CLobbyRules> rules(
            CLobbyRuleFactory::InitialiseLobbyRules(bag, mode, room->index, true, &noTournament, -1));
        if (rules == nullptr)
            return nullptr;
        std::unique_ptr<SLobbyScreenData> screen(CLobbyScreen::BuildTrainingLobbyData(
            bag, rules.get(), "park", mode, room->index, false, false, "TrainingScreen"));
        const JSONObject noSettings;
        SLobbyData lobby(*screen, bag->m_pPowerFactory, &noSettings);
        return CLobbyExits::BuildGamePacket(bag, lobby, rules.get(), room);
    }
};
} // namespace

TEST_F(PracticeMatchWindowTest, TheTrainerBuildsOnItsOwnHalfWhereThePlayerSeesIt)
{
    ASSERT_TRUE(RunUntil([this] { return ReadyForAMatch(); }, 3000)) << "the first screen never finished its loading";
    CGameSystemPointers* bag = Game()->GetGamePointers();
    // A player who has read the practice's opening tip, whose popup would hold the match.
    bag->m_pPlayerProfile->TipsSeen |= 0x20000000;
    std::unique_ptr<SGameScreenPacket> packet = PracticePacket();
    ASSERT_NE(packet, nullptr) << "no practice room in the shipped settings";
    ASSERT_NO_FATAL_FAILURE(OpenMatch(*packet));
    CGameScreen* match = Match();
    ASSERT_NE(match, nullptr);
    const int trainer = 1 - match->GetLocalSideIndex();
    CGameSystemPointers* side = match->GetSidePointers(trainer);
    ASSERT_NE(side, nullptr);

    // Six steps a frame, past the trainer's second tower.
    match->SetProcessMultiplier(6.0f);
    ASSERT_TRUE(RunUntil([&] { return Match() == match && side->m_pGameProfile->m_TimePlayed > 25.0; }, 6000))
        << "the match stood still";
    view.AskForFrame();
    std::vector<unsigned char> frame;
    ASSERT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
    SaveScreenshot(frame, "practice_match");

    // Each tower inside the trainer's half of the window.
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    const float height = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    const float middle = width / 2.0f;
    const bool rightHalf = trainer == 1;
    for (const uint32_t id : {1001u, 1002u})
    {
        SCOPED_TRACE(id);
        const CBaseTower* tower = side->m_pTowerManager->GetTowerByID(id);
        ASSERT_NE(tower, nullptr) << "the trainer's tower was refused";
        const CVec2 at = tower->GetXYConcat();
        EXPECT_GE(at.y, 0.0f);
        EXPECT_LE(at.y, height);
        if (rightHalf)
        {
            EXPECT_GE(at.x, middle) << "on the player's half";
            EXPECT_LE(at.x, width);
        }
        else
        {
            EXPECT_GE(at.x, 0.0f);
            EXPECT_LE(at.x, middle) << "on the player's half";
        }
    }
}
