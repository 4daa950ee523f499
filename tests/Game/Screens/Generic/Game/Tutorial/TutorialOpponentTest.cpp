// The tower tutorial's opponent: the command file its rules name plays the opponent's side, builds
// a defence that cannot see camo, sends the camo wave that brings the camo lesson, and loses to
// the camo Pinks the player sends in the camo-sending lesson, which ends the tutorial as a win.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "Game/Events/CamoPressed.h"
#include "Game/Events/QuibBoostFiredEvent.h"
#include "Game/Events/TowerBoostFiredEvent.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/Factories/TowerFactory.h"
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

// Each lesson's tower fits on the spot the tutorial marks on the map it is played on: the
// placement keeps a drop within 10 points of the spot, so a spot the map refuses (a road, water,
// a tree) stops the tutorial there.
TEST_F(TutorialOpponent, EveryMarkedSpotTakesItsLessonsTowerOnTheTutorialsMap)
{
    CGameSystemPointers* local = t.game->GetSidePointers(0);
    ASSERT_NE(local, nullptr);
    ASSERT_NE(local->m_pMap, nullptr);
    const struct
    {
        uint64_t type;
        CVec2 offset;
    } lessons[] = {{CTutorialOverlayScreen::kRodoDiridi, CTutorialOverlayScreen::kRodoDiridiSpot},
                   {CTutorialOverlayScreen::kBombTower, CTutorialOverlayScreen::kBombTowerSpot},
                   {CTutorialOverlayScreen::kRodoDiridi, CTutorialOverlayScreen::kRodoDiridiSpot2},
                   {CTutorialOverlayScreen::kTackTower, CTutorialOverlayScreen::kTackTowerSpot}};
    const CVec2 centre = t.overlay->GetMapCentre();
    for (const auto& lesson : lessons)
    {
        const std::string name = t.world.towers.FlagToString(CTowerFactory::eCategory_TowerType, lesson.type);
        std::unique_ptr<CBaseTower> tower(t.world.towers.Construct(name + ".tower"));
        ASSERT_NE(tower, nullptr) << name;
        tower->SetGameSystemPointers(local);
        tower->SetXY(centre.x + lesson.offset.x, centre.y + lesson.offset.y);
        EXPECT_TRUE(local->m_pMap->CanPlaceTower(tower.get()))
            << name << " cannot stand on its spot (" << lesson.offset.x << ", " << lesson.offset.y << ")";
    }
}

namespace
{
// A player who reads every tip as it comes and does what the step on points at, as the screens
// would do it: towers built on the marked spots, upgrades bought from the tower menu, sends,
// the camo toggle and the two powers.
class CTutorialPlayer
{
public:
    explicit CTutorialPlayer(CTutorialWorld& world) : t(world) {}

    // The tips popup: shows the lowest unseen tip of a request, and records and reports it when
    // the player closes it; a seen tip is not shown.
    void ReadTips()
    {
        while (m_Read < t.tips.asked.size())
        {
            const int tip = t.tips.asked[m_Read++];
            if ((t.world.profile.TipsSeen & (1 << tip)) != 0)
                continue;
            t.world.profile.TipsSeen |= 1 << tip;
            read.push_back(tip);
            t.CloseTip(tip);
        }
    }

    // One action for the step that is on, the earliest lesson first.
    void Act()
    {
        CTutorialOverlayScreen& overlay = *t.overlay;
        if (overlay.IsStepOn(2))
            Build(CTutorialOverlayScreen::kRodoDiridi, CTutorialOverlayScreen::kRodoDiridiSpot);
        else if (overlay.IsStepOn(7))
            Build(CTutorialOverlayScreen::kBombTower, CTutorialOverlayScreen::kBombTowerSpot);
        else if (overlay.IsStepOn(10))
            Build(CTutorialOverlayScreen::kRodoDiridi, CTutorialOverlayScreen::kRodoDiridiSpot2);
        else if (overlay.IsStepOn(14))
            Build(CTutorialOverlayScreen::kTackTower, CTutorialOverlayScreen::kTackTowerSpot);
        else if (overlay.IsStepOn(5))
            UpgradeEach(CTutorialOverlayScreen::kRodoDiridi, 0, 2);
        else if (overlay.IsStepOn(11))
            UpgradeEach(CTutorialOverlayScreen::kRodoDiridi, 1, 2);
        else if (overlay.IsStepOn(4))
            UpgradeEach(CTutorialOverlayScreen::kRodoDiridi, 1, 1);
        else if (overlay.IsStepOn(16))
            UpgradeEach(CTutorialOverlayScreen::kTackTower, 0, 2);
        else if (overlay.IsStepOn(9))
            Send(CTutorialOverlayScreen::kRedGroup1, false);
        else if (overlay.IsStepOn(12))
            Send(CTutorialOverlayScreen::kBlackSpaced1, false);
        else if (overlay.IsStepOn(17))
            t.world.events.SendEvent(std::make_unique<CTowerBoostFiredEvent>());
        else if (overlay.IsStepOn(18))
            t.world.events.SendEvent(std::make_unique<CCamoPressed>(true));
        else if (overlay.IsStepOn(19))
            Send(CTutorialOverlayScreen::kPinkSpaced1, true);
        else if (overlay.IsStepOn(20))
            t.Opponent()->m_pEventManager->SendEvent(std::make_unique<CQuibBoostFiredEvent>());
    }

    std::vector<int> read;

private:
    CGameProfile& Money() const { return *t.Money(); }
    bool Pay(double price)
    {
        if (Money().GetMoney() < price)
            return false;
        Money().RemoveMoney(price);
        return true;
    }

    void Build(uint64_t type, CVec2 offset)
    {
        const STowerInfo* info = t.world.towers.GetTowerInfo(type);
        ASSERT_NE(info, nullptr);
        if (!Pay(info->baseCost))
            return;
        const std::string name = t.world.towers.FlagToString(CTowerFactory::eCategory_TowerType, type);
        CBaseTower* tower = t.world.towers.Construct(name + ".tower");
        ASSERT_NE(tower, nullptr) << name;
        tower->SetGameSystemPointers(&t.world.bag);
        const CVec2 centre = t.overlay->GetMapCentre();
        tower->SetXY(centre.x + offset.x, centre.y + offset.y);
        t.Step(26, true); // the placement screen opens
        t.world.towerManager.Add(tower);
        t.Step(27, true);
    }

    // The tower menu of a tower of the type still short of the tier: opened, one upgrade bought,
    // closed.
    void UpgradeEach(uint64_t type, unsigned path, unsigned tier)
    {
        const STowerInfo* info = t.world.towers.GetTowerInfo(type);
        ASSERT_NE(info, nullptr);
        const std::vector<CBaseTower*> towers = t.world.towerManager.GetTowers();
        for (CBaseTower* tower : towers)
        {
            if (tower->m_TowerType != type || tower->m_UpgradeLevels[path] >= tier)
                continue;
            const unsigned next = tower->m_UpgradeLevels[path];
            if (next >= info->upgradePrices[path].size() || !Pay(info->upgradePrices[path][next]))
                return;
            t.Step(28, true);
            t.world.towerManager.UpgradeTower(tower, path, true, false, true);
            t.Step(29, true);
            return;
        }
    }

    void Send(uint32_t setType, bool camo)
    {
        SQuibSetInfo* set = t.world.quibSets.GetQuibSetInfo(setType);
        ASSERT_NE(set, nullptr);
        if (t.Opponent()->m_pRoundManager->IsQuibSendQueueFull() || !Pay(set->Cost))
            return;
        t.Opponent()->m_pRoundManager->SendQuibWave(m_NextWave++, set, false, camo, true, false);
    }

    CTutorialWorld& t;
    size_t m_Read = 0;
    unsigned m_NextWave = 1;
};
} // namespace

// The whole tutorial, from its first tip to the last, against the shipped opponent: every
// lesson comes in its order, the player's camo Pinks end the match, the tutorial counts as done
// before its last tip closes, and closing it leaves for the menu.
TEST_F(TutorialOpponent, APlayerWhoFollowsTheTipsWinsTheTutorial)
{
    CTutorialPlayer player(t);
    // Frames of a tenth of a second, at most half an hour of match time; the overlay is a child
    // of the HUD, which the screen root would process.
    for (int frame = 0; frame < 18000 && !t.tips.Asked(25) && !t.game->GetSideGame(0)->m_bGameEnded; ++frame)
    {
        player.ReadTips();
        player.Act();
        SGameTime time;
        time.fDeltaTime = 0.1f;
        t.world.total += 0.1;
        time.dTotalTime = t.world.total;
        t.game->Process(time);
        t.overlay->Process(time);
    }
    player.ReadTips();
    EXPECT_TRUE(t.tips.Asked(25)) << "the tutorial was not won; tips read " << ::testing::PrintToString(player.read)
                                  << ", steps on " << t.overlay->GetActiveSteps() << ", the player's lives "
                                  << t.Money()->m_Health << ", the opponent's " << opponent->m_Health;
    const std::vector<int> lessons = {0,  1,  2,  3,  4,  6,  7,  8,  9,  10, 11, 12, 13,
                                      14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
    for (const int tip : lessons)
        EXPECT_NE(std::find(player.read.begin(), player.read.end(), tip), player.read.end())
            << "tip " << tip << " never came; read " << ::testing::PrintToString(player.read);
    EXPECT_NE(t.world.profile.TipsSeen & CTutorialOverlayScreen::kFinishedBit, 0);
    EXPECT_TRUE(t.Left()) << "closing the last tip did not leave for the menu";
}
