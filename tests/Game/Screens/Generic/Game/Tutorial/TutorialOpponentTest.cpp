// The tower tutorial's opponent: the command file its rules name plays the opponent's side, builds
// a defence that cannot see camo, sends the camo wave that brings the camo lesson, and loses to
// the camo Pinks the player sends in the camo-sending lesson, which ends the tutorial as a win.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Game/Factories/QuibSetFactory.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Game/CommandQueueGameController.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Waves/QuibWave.h"
#include "tests/Game/Screens/Generic/Game/Tutorial/TutorialWorld.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class TutorialOpponent : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(t.game, nullptr);
        ASSERT_NE(t.overlay, nullptr);
        script = dynamic_cast<CCommandQueueGameController*>(t.game->GetController(1));
        ASSERT_NE(script, nullptr) << "the tutorial's opponent is not played by a command file";
        opponent = t.game->GetSideGame(1)->GetGameProfile();
        ASSERT_NE(opponent, nullptr);
        if (!t.game->HasStarted())
            t.game->StartGame();
    }

    // Frames of a tenth of a second, the tips closed as they come, until the condition holds or
    // the match time has gone by.
    template <class F> bool PlayUntil(F condition, double seconds)
    {
        for (double played = 0.0; played < seconds; played += 0.1)
        {
            if (condition())
                return true;
            if (t.game->IsGamePaused())
                t.game->ResumeGame();
            SGameTime time;
            time.fDeltaTime = 0.1f;
            t.world.total += 0.1;
            time.dTotalTime = t.world.total;
            t.game->Process(time);
        }
        return condition();
    }

    // Brings the opponent's clock to the end of its script, with money for all of it, so every
    // command is due at the next fixed step.
    void PlayTheWholeScript()
    {
        float last = 0.0f;
        for (const CCommandQueueGameController::SCommand& command : script->GetCommands())
            last = std::max(last, command.time);
        opponent->SetMoney(100000.0);
        opponent->m_TimePlayed = static_cast<double>(last);
        ASSERT_TRUE(PlayUntil([this] { return script->GetCommands().empty(); }, 1.0))
            << script->GetCommands().size() << " commands were never performed";
    }

    const std::vector<CBaseTower*>& OpponentTowers() const { return t.Opponent()->m_pTowerManager->GetTowers(); }

    CCaptureLog log;
    CTutorialWorld t;
    CCommandQueueGameController* script = nullptr;
    CGameProfile* opponent = nullptr;
};
} // namespace

TEST_F(TutorialOpponent, TheScriptBuildsTheFirstTowerOnTheOpponentsFirstSpotAtOnce)
{
    EXPECT_FALSE(script->GetCommands().empty());
    EXPECT_FALSE(log.HasLineContaining("Command file")) << "the shipped command file did not read whole";
    ASSERT_TRUE(PlayUntil([this] { return !OpponentTowers().empty(); }, 20.0))
        << "the opponent built nothing in its first seconds";
    const CBaseTower* first = OpponentTowers().front();
    const RectStruct& bounds = t.Opponent()->m_pMap->GetBounds();
    const CVec2 centre(std::round((bounds.minX + bounds.maxX) / 2.0f), std::round((bounds.minY + bounds.maxY) / 2.0f));
    const CVec2 at = first->GetXY() - centre;
    EXPECT_EQ(first->m_TowerType, CTutorialOverlayScreen::kRodoDiridi);
    EXPECT_NEAR(at.x, CTutorialOverlayScreen::kRodoDiridiSpot.x, 0.5f);
    EXPECT_NEAR(at.y, CTutorialOverlayScreen::kRodoDiridiSpot.y, 0.5f);
}

TEST_F(TutorialOpponent, EveryCommandIsAcceptedAndNoneOfItsTowersSeesCamo)
{
    PlayTheWholeScript();
    for (const std::string& line : log.lines)
        EXPECT_EQ(line.find("efused"), std::string::npos) << line;
    ASSERT_GE(OpponentTowers().size(), 2u);
    for (CBaseTower* tower : OpponentTowers())
        EXPECT_FALSE(tower->m_ModifierStack.CalculateCanTargetCamo(tower->m_bCanTargetCamo))
            << "tower " << tower->m_Id << " sees camo: the player's camo sends could not win";
}

TEST_F(TutorialOpponent, ItsCamoSendReachesThePlayerAndBringsTheCamoLesson)
{
    PlayTheWholeScript();
    bool camo = false;
    for (const auto& wave : t.world.rounds.GetSendQueue())
        camo = camo || wave->GetInfo().IsCamo;
    EXPECT_TRUE(camo) << "no camo wave of the opponent's is queued on the player's side";
    EXPECT_TRUE(t.tips.Asked(21)) << "the opponent's camo send did not bring the camo lesson";
}

TEST_F(TutorialOpponent, ThePlayersCamoPinksEndTheTutorialAsAWin)
{
    PlayTheWholeScript();
    // The camo-sending lesson: three sets of camo Pinks into the opponent's queue.
    SQuibSetInfo* pinks = t.world.quibSets.GetQuibSetInfo(CTutorialOverlayScreen::kPinkSpaced1);
    ASSERT_NE(pinks, nullptr);
    for (unsigned wave = 0; wave < 3; ++wave)
        t.Opponent()->m_pRoundManager->SendQuibWave(500u + wave, pinks, false, true, false, false);
    const int livesBefore = opponent->m_Health;
    ASSERT_GT(livesBefore, 0);

    ASSERT_TRUE(PlayUntil([this] { return t.tips.Asked(25); }, 120.0))
        << "the opponent still has " << opponent->m_Health << " of its " << livesBefore << " lives";
    EXPECT_EQ(opponent->m_Health, 0);
    EXPECT_NE(t.world.profile.TipsSeen & CTutorialOverlayScreen::kFinishedBit, 0) << "the win was not recorded";
    EXPECT_GT(t.Money()->m_Health, 0) << "the player lost first";
}
