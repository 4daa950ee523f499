// The tournament screen as a container: opening, polling, the back and forward buttons, the
// result events, leaving and the open's badge prize.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Factories/PrizeDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Tournaments/TournamentOpenManager.h"
#include "Game/Objects/Tournaments/TournamentSeasonData.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentRuleInfoPopup.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_StagingArea.h"
#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "tests/Game/Screens/Generic/Menu/Tournaments/TournamentScreenFixture.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using Tournament::STournamentData;

class TournamentScreenTest : public TournamentScreenFixture
{
protected:
    // A button of that name the test presses on the container, as the popups' buttons do.
    CBaseButton* PopupButton(const std::string& name)
    {
        m_buttons.push_back(std::make_unique<CSpriteButton>(&input, name, CVec2(0.0f, 0.0f), nullptr, false));
        return m_buttons.back().get();
    }

private:
    std::vector<std::unique_ptr<CSpriteButton>> m_buttons;
};

TEST_F(TournamentScreenTest, AnEmptyTournamentIdOpensTheWizardWithNoOverlayAndNoRequest)
{
    CTournamentScreen* screen = OpenScreen(Tournament::STournamentPublicData());
    Run(1.0f);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(screen->IsLoadingShown());
    EXPECT_FALSE(screen->m_bRequestInProgress);
    ASSERT_NE(screen->GetCurrentSubScreen(), nullptr);
    EXPECT_EQ(screen->GetCurrentSubScreen()->GetName(), "TournamentScreen_BaseSetup");
    EXPECT_EQ(screen->GetPublicData().creator, kMe) << "a new tournament is the player's";
}

TEST_F(TournamentScreenTest, WithoutItsScreenDataTheScreenKeepsItsDefaultsAndOpensTheWizard)
{
    CCaptureLog log;
    auto* screen = Open<CTournamentScreen>("TournamentScreen", nullptr);
    Run(1.0f);
    EXPECT_TRUE(log.HasLineContaining("Bad screen data"));
    EXPECT_TRUE(calls.empty());
    ASSERT_NE(screen->GetCurrentSubScreen(), nullptr);
    EXPECT_EQ(screen->GetCurrentSubScreen()->GetName(), "TournamentScreen_BaseSetup");
}

TEST_F(TournamentScreenTest, AnExistingTournamentShowsLoadingUntilItsRecordAndItsPageAfterAllPlayersStats)
{
    CTournamentScreen* screen = OpenScreen(Summary());
    ASSERT_EQ(Count("getData"), 1u);
    EXPECT_EQ(calls[0].record.id, "T1");
    Run(1.0f);
    EXPECT_TRUE(screen->IsLoadingShown());
    EXPECT_EQ(screen->GetCurrentSubScreen(), nullptr);

    Update(Record("c", {"c", "p2"}));
    Run(0.5f);
    EXPECT_TRUE(screen->IsLoadingShown()) << "the players' statistics are still coming";
    EXPECT_EQ(screen->GetCurrentSubScreen(), nullptr);
    EXPECT_EQ(statsAsked, (std::vector<std::string>{"c", "p2"}));

    AnswerStats();
    Run(0.5f);
    EXPECT_FALSE(screen->IsLoadingShown());
    ASSERT_NE(screen->GetCurrentSubScreen(), nullptr);
    EXPECT_EQ(screen->GetCurrentSubScreen()->GetName(), "TournamentScreen_StagingArea");
}

TEST_F(TournamentScreenTest, ARecordWithAStartAndABracketShowsTheLivePageAndOneWithoutEitherTheStaging)
{
    const struct
    {
        uint64_t startAt;
        bool bracket;
        const char* page;
    } rows[] = {{0, false, "TournamentScreen_StagingArea"},
                {5000, false, "TournamentScreen_StagingArea"},
                {0, true, "TournamentScreen_StagingArea"},
                {5000, true, "TournamentScreen_LiveArea"}};
    for (const auto& row : rows)
    {
        STournamentData record = Record("c", {"c", "p2"});
        record.state.startAt = row.startAt;
        if (row.bracket)
            record.bracket.rounds.resize(1);
        CTournamentScreen* screen = OpenOn(record);
        ASSERT_NE(screen->GetCurrentSubScreen(), nullptr);
        EXPECT_EQ(screen->GetCurrentSubScreen()->GetName(), row.page) << row.startAt << " " << row.bracket;
        EXPECT_EQ(screen->m_bSpectating, row.bracket && row.startAt != 0) << "the player is not in it";
        menu->Unload(screen);
        Tick(0.1f);
    }
}

TEST_F(TournamentScreenTest, ASwapWhileThePageBeforeStillHidesUnloadsThatPageAtOnce)
{
    CTournamentScreen* screen = OpenOn(Record("c", {"c", "p2"}));
    CTournamentSubScreen* first = screen->GetCurrentSubScreen();
    ASSERT_NE(first, nullptr);
    // The staging page starts hiding and the live page loads in its place.
    screen->ShowSubScreen("TournamentScreen_LiveArea", nullptr);
    Tick(0.01f);
    ASSERT_NE(screen->GetCurrentSubScreen(), nullptr);
    ASSERT_NE(screen->GetCurrentSubScreen(), first);
    ASSERT_FALSE(first->SubScreenHidden()) << "the first page is still sliding away";
    // A second swap: the first page, still hiding, goes now rather than staying loaded unseen.
    screen->ShowSubScreen("TournamentScreen_StagingArea", nullptr);
    EXPECT_EQ(first->GetState(), SCREEN_UNLOAD_REQUESTED);
}

TEST_F(TournamentScreenTest, AnUntrackedTournamentIsFirstPolled20SecondsAfterOpeningThenEveryInterval)
{
    const struct
    {
        float interval;
        float expected;
    } rows[] = {{5.0f, 5.0f}, {12.0f, 12.0f}, {0.0f, 5.0f} /* never closer than 5 s */};
    for (const auto& row : rows)
    {
        calls.clear();
        Tournament::STournamentPublicData summary = Summary();
        CTournamentScreen* screen = OpenScreen(summary, row.interval);
        Update(Record("c", {"c"}));
        AnswerStats();
        ASSERT_EQ(Count("getData"), 1u) << "the opening read";
        Run(19.8f);
        EXPECT_EQ(Count("getData"), 1u) << row.interval;
        Run(0.4f);
        ASSERT_EQ(Count("getData"), 2u) << "20 s after opening, whatever the interval";
        Update(Record("c", {"c"}));
        Run(row.expected - 0.3f);
        EXPECT_EQ(Count("getData"), 2u) << row.interval;
        Run(0.4f);
        EXPECT_EQ(Count("getData"), 3u) << row.interval;
        menu->Unload(screen);
        Tick(0.1f);
    }
}

TEST_F(TournamentScreenTest, APollWaitsForTheAnswerOfTheOneBeforeIt)
{
    OpenScreen(Summary(), 5.0f);
    Update(Record("c", {"c"}));
    AnswerStats();
    Run(20.2f);
    ASSERT_EQ(Count("getData"), 2u);
    Run(30.0f);
    EXPECT_EQ(Count("getData"), 2u) << "no answer yet: no second read";
    Update(Record("c", {"c"}));
    Run(0.2f);
    EXPECT_EQ(Count("getData"), 3u);
}

TEST_F(TournamentScreenTest, LoadingThatNeverEndsGoesBackToTheReturnScreenAfterItsDeadline)
{
    CTournamentScreen* screen = OpenScreen(Summary());
    Run(CTournamentScreen::kLoadingDeadlineSeconds - 1.0f);
    EXPECT_TRUE(screen->IsLoadingShown());
    EXPECT_EQ(screen->GetScreenState(), CTournamentScreen::STATE_SHOWN);
    Run(1.5f);
    EXPECT_EQ(screen->GetScreenState(), CTournamentScreen::STATE_CLOSING);
    EXPECT_EQ(screen->GetReturnScreen(), "MainMenuScreen");
}

TEST_F(TournamentScreenTest, BackDoesNothingWhileTheRulePopupIsOpenARequestRunsOrThePageSlides)
{
    // A request runs.
    CTournamentScreen* screen = OpenScreen(Summary());
    Run(1.0f);
    EXPECT_FALSE(screen->HandleBackButton());
    EXPECT_EQ(screen->GetScreenState(), CTournamentScreen::STATE_SHOWN);
    // The page slides in.
    Update(Record("c", {"c"}));
    AnswerStats();
    Tick(0.1f);
    Tick(0.1f);
    ASSERT_NE(screen->GetCurrentSubScreen(), nullptr);
    ASSERT_FALSE(screen->GetCurrentSubScreen()->ReadyForInput());
    EXPECT_FALSE(screen->HandleBackButton());
    // The rule popup is open.
    Run(1.5f);
    auto* data = new TournamentRuleInfoPopupData(); // what the popup frames
    std::unique_ptr<TournamentRuleInfoPopupData> owned(data);
    auto* popup = Open<TournamentRuleInfoPopup>("TournamentRuleInfoPopup", data, screen);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(screen->HandleBackButton());
    EXPECT_EQ(screen->GetScreenState(), CTournamentScreen::STATE_SHOWN);
    // Nothing stops it any more.
    menu->Unload(popup);
    Tick(0.1f);
    EXPECT_TRUE(screen->HandleBackButton());
    EXPECT_EQ(screen->GetScreenState(), CTournamentScreen::STATE_CLOSING);
}

TEST_F(TournamentScreenTest, ASecondQuickForwardIsDroppedWhileTheFirstWaitsForItsFlash)
{
    STournamentData record = Record(kMe, {kMe, "p2"});
    CTournamentScreen* screen = OpenOn(record);
    ASSERT_TRUE(screen->GetForwardButton()->m_bVisible);
    ASSERT_EQ(screen->GetForwardLabel()->GetText(), "START");
    screen->GetForwardButton()->SetClicked(); // the flash starts
    Click(screen, screen->GetForwardButton());
    Click(screen, screen->GetForwardButton());
    Run(1.5f);
    EXPECT_EQ(Count("start"), 1u);
}

TEST_F(TournamentScreenTest, ABackButtonDelaySlidesTheBackButtonInAfterItsSeconds)
{
    CTournamentScreen* screen = OpenScreen(Summary(), 20.0f, 3.0f);
    ASSERT_NE(screen->GetBackButton(), nullptr);
    Run(0.5f);
    EXPECT_FALSE(screen->GetBackButton()->m_bVisible) << "slid out on opening";
    Run(2.3f);
    EXPECT_FALSE(screen->GetBackButton()->m_bVisible);
    Run(0.5f);
    EXPECT_TRUE(screen->GetBackButton()->m_bVisible) << "back after 3 s";
}

TEST_F(TournamentScreenTest, ACancelledTournamentShowsItsAlertAndOkLeavesIt)
{
    STournamentData record = Record("c", {"c", kMe});
    CTournamentScreen* screen = OpenOn(record);
    record.state.cancelled = true;
    Update(record);
    Run(0.3f);
    EXPECT_EQ(AlertTitle(), Text(239));
    CAlertScreen* alert = FindPopup<CAlertScreen>("AlertScreen");
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->GetMessageText()->GetText(), Text(240));
    Click(screen, PopupButton("AlertOk_Cancelled"));
    EXPECT_EQ(Count("leave"), 1u);
    EXPECT_EQ(screen->GetScreenState(), CTournamentScreen::STATE_CLOSING);
}

TEST_F(TournamentScreenTest, AJoinThatReadsBackWithoutThePlayerSaysWhyByHowTheTournamentWent)
{
    const struct
    {
        const char* name;
        int players;
        uint64_t startAt;
        uint64_t lastUpdated;
        const char* title; // empty: no alert
    } rows[] = {
        {"full", 8, 0, 0, "229"},
        {"started without them", 3, 1000, 2000, "231"},
        {"removed before the start", 3, 0, 0, ""},
    };
    for (const auto& row : rows)
    {
        STournamentData record = Record("c", {"c"});
        CTournamentScreen* screen = OpenOn(record);
        auto joined = std::make_unique<Tournament::JoinTournamentResultEvent>(
            true, Tournament::EError::ERR_TOURNAMENT_NO_ERROR, record);
        joined->playerId = kMe;
        events->SendEvent(std::move(joined));
        ASSERT_TRUE(screen->m_bJoined) << row.name;
        EXPECT_EQ(screen->GetReturnScreen(), "MainMenuScreen");

        STournamentData back = Record("c", {});
        for (int i = 0; i < row.players; ++i)
            back.players.push_back("p" + std::to_string(i));
        back.state.startAt = row.startAt;
        back.lastUpdated = row.lastUpdated;
        Update(back);
        AnswerStats();
        Run(0.3f);
        const std::string expected = *row.title ? Text(static_cast<uint32_t>(std::stoi(row.title))) : std::string();
        EXPECT_EQ(AlertTitle(), expected) << row.name;
        if (*row.title)
        {
            CAlertScreen* alert = FindPopup<CAlertScreen>("AlertScreen");
            ASSERT_NE(alert, nullptr);
            EXPECT_EQ(alert->GetMessageText()->GetText(), Text(static_cast<uint32_t>(std::stoi(row.title)) + 1));
            menu->Unload(alert);
        }
        EXPECT_FALSE(screen->m_bJoined) << row.name;
        menu->Unload(screen);
        Run(0.3f);
    }
}

TEST_F(TournamentScreenTest, AnotherPlayersJoinKeepsTheReturnScreenAndAnotherTournamentsJoinIsIgnored)
{
    STournamentData record = Record("c", {"c"});
    CTournamentScreen* screen = OpenScreen(Summary(), 20.0f, -1.0f, "TournamentSelectScreen");
    Update(record);
    auto other = std::make_unique<Tournament::JoinTournamentResultEvent>(
        true, Tournament::EError::ERR_TOURNAMENT_NO_ERROR, record);
    other->playerId = "p2";
    events->SendEvent(std::move(other));
    EXPECT_EQ(screen->GetReturnScreen(), "TournamentSelectScreen");
    STournamentData elsewhere = record;
    elsewhere.id = "T2";
    auto mine = std::make_unique<Tournament::JoinTournamentResultEvent>(
        true, Tournament::EError::ERR_TOURNAMENT_NO_ERROR, elsewhere);
    mine->playerId = kMe;
    events->SendEvent(std::move(mine));
    EXPECT_EQ(screen->GetReturnScreen(), "TournamentSelectScreen");
    // The player's own join, then their leave, puts it back.
    auto own = std::make_unique<Tournament::JoinTournamentResultEvent>(
        true, Tournament::EError::ERR_TOURNAMENT_NO_ERROR, record);
    own->playerId = kMe;
    events->SendEvent(std::move(own));
    EXPECT_EQ(screen->GetReturnScreen(), "MainMenuScreen");
    auto left = std::make_unique<Tournament::LeaveTournamentResultEvent>(
        true, Tournament::EError::ERR_TOURNAMENT_NO_ERROR, record);
    left->playerId = kMe;
    events->SendEvent(std::move(left));
    EXPECT_EQ(screen->GetReturnScreen(), "TournamentSelectScreen");
    EXPECT_EQ(analytics.PairsOf("tournamentJoin").size(), 2u);
    EXPECT_EQ(analytics.PairsOf("tournamentLeave").size(), 1u);
}

TEST_F(TournamentScreenTest, AFailedModifyStillReportsItsAnalyticsWithSuccessZero)
{
    STournamentData record = Record(kMe, {kMe});
    CTournamentScreen* screen = OpenOn(record);
    STournamentData changed = record;
    changed.state.isPublic = true;
    events->SendEvent(std::make_unique<Tournament::ModifyTournamentResultEvent>(
        false, Tournament::EError::ERR_TOURNAMENT_NO_ERROR, changed));
    const auto reports = analytics.PairsOf("tournamentModify");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].at("success"), "0");
    EXPECT_EQ(reports[0].at("id"), "T1");
    EXPECT_EQ(reports[0].at("maxPlayers"), "8");
    EXPECT_FALSE(screen->GetTournament().state.isPublic) << "a failure changes no record";
}

TEST_F(TournamentScreenTest, AFailedCreateIsNotTakenAsCreated)
{
    CTournamentScreen* screen = OpenScreen(Tournament::STournamentPublicData(), 20.0f, -1.0f, "TournamentsMenuScreen");
    Run(0.5f);
    STournamentData made = Record(kMe, {kMe});
    events->SendEvent(std::make_unique<Tournament::CreateTournamentResultEvent>(
        false, Tournament::EError::ERR_TOURNAMENT_NO_ERROR, made));
    EXPECT_TRUE(screen->GetTournament().id.empty());
    EXPECT_TRUE(screen->GetPublicData().id.empty());
    EXPECT_EQ(screen->GetReturnScreen(), "TournamentsMenuScreen");
    events->SendEvent(std::make_unique<Tournament::CreateTournamentResultEvent>(
        true, Tournament::EError::ERR_TOURNAMENT_NO_ERROR, made));
    EXPECT_EQ(screen->GetPublicData().id, "T1");
    EXPECT_EQ(screen->GetReturnScreen(), "MainMenuScreen");
}

TEST_F(TournamentScreenTest, InvalidRulesInAnUpdateCloseTheScreenToTheMainMenuEvenWithAPageShown)
{
    STournamentData record = Record("c", {"c"});
    CTournamentScreen* screen = OpenOn(record);
    ASSERT_NE(screen->GetCurrentSubScreen(), nullptr);
    STournamentData broken = record;
    broken.rules.maxPlayers = 0;
    ASSERT_FALSE(broken.rules.IsValid());
    Update(broken);
    EXPECT_EQ(screen->GetScreenState(), CTournamentScreen::STATE_CLOSING);
}

TEST_F(TournamentScreenTest, TheQuitConfirmationsTextsFollowTheKindAndWhetherTheTournamentRuns)
{
    const struct
    {
        bool open;
        bool live;
        uint32_t title;
        const char* yes;
    } rows[] = {{false, true, 245, "ConfirmYes_Quit"},
                {true, true, 249, "ConfirmYes_QuitOpen"},
                {false, false, 243, "ConfirmYes_Quit"},
                {true, false, 247, "ConfirmYes_QuitOpen"}};
    for (const auto& row : rows)
    {
        STournamentData record = Record("c", {"c", kMe});
        if (row.open)
            record.open.openId = "O";
        CTournamentScreen* screen = OpenOn(record);
        screen->ShowLeaveConfirmation(row.live);
        Tick(0.1f);
        auto* confirm = FindPopup<CConfirmationScreen>("ConfirmationScreen");
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(confirm->GetTitleText()->GetText(), Text(row.title)) << row.title;
        EXPECT_EQ(confirm->GetMessageText()->GetText(), Text(row.title + 1)) << row.title;
        EXPECT_NE(ButtonNamed(confirm, row.yes), nullptr) << row.yes;
        menu->Unload(confirm);
        menu->Unload(screen);
        Run(0.3f);
    }
}

TEST_F(TournamentScreenTest, QuittingARegularTournamentChargesOneLossOnlyAfterItsStartAndOnlyOnce)
{
    // In staging: no loss.
    STournamentData record = Record("c", {"c", kMe});
    CTournamentScreen* screen = OpenOn(record);
    Click(screen, PopupButton("ConfirmYes_Quit"));
    EXPECT_EQ(profile.GetWholeTournamentLosses(0), 0u);
    EXPECT_EQ(Count("leave"), 1u);
    menu->Unload(screen);
    Run(0.5f);

    // After the start: one loss, however often the yes comes.
    record.state.startAt = 1000;
    screen = OpenOn(record);
    Click(screen, PopupButton("ConfirmYes_Quit"));
    Click(screen, PopupButton("ConfirmYes_Quit"));
    EXPECT_EQ(profile.GetWholeTournamentLosses(0), 1u);
    const auto charges = analytics.PairsOf("CurrencyAdd");
    ASSERT_EQ(charges.size(), 1u);
    EXPECT_EQ(charges[0].at("Description"), "TournamentLiveUpdate_Loss");
    EXPECT_EQ(charges[0].at("Currency"), "WholeTournamentLosses");
}

// ---------------------------------------------------------------------------------------------
// Open stages and their prize

class TournamentOpenPrizeTest : public TournamentScreenTest
{
protected:
    void SetUp() override
    {
        TournamentScreenTest::SetUp();
        schedule = std::make_unique<TournamentSeason::CTournamentSeasonData>(nullptr);
        bag->m_pTournamentSeasonData = schedule.get();
        using json = nlohmann::json;
        // Three stages; a badge for the band (2, 3) and one for (0, 2).
        const json open = {
            {"id", "O"},
            {"startTime", 0},
            {"endTime", 1000},
            {"stages", json::array({json::object(), json::object(), json::object()})},
            {"stagedEntry", json::array()},
            {"prizeTiers",
             json::array({{{"name", "Top"}, {"bandTournament", 0}, {"bandRound", 2}, {"prizeNames", {"B1"}}},
                          {{"name", "Mid"}, {"bandTournament", 2}, {"bandRound", 3}, {"prizeNames", {"B2"}}}})}};
        specialEvents.LoadSpecialEventList(json::array({{{"type", CVornixSpecialEvents::KESHB_BR_SEASON},
                                                         {"start", 0},
                                                         {"end", 1000},
                                                         {"id", "S"},
                                                         {"rewards", json::array()},
                                                         {"metadata", {{"opens", json::array({open})}}}}}));
        schedule->UpdateFromSKU();
        openManager = std::make_shared<TournamentSeason::CTournamentOpenManager>(bag.get());
        ASSERT_TRUE(openManager->SetActiveOpen("O"));
        ASSERT_TRUE(Tournament::Settings::OpenPrizeList().RebuildCache(
            json::array({{{"Name", "B1"}, {"Type", "Badge"}, {"ID", "badge_top"}},
                         {{"Name", "B2"}, {"Type", "Badge"}, {"ID", "badge_mid"}}})
                .get<JSONArray>(),
            false));
    }
    void TearDown() override
    {
        openManager.reset();
        bag->m_pTournamentSeasonData = nullptr;
        schedule.reset();
        TournamentScreenTest::TearDown();
    }
    // The screen on an open stage of the stage number and size, before its bracket.
    CTournamentScreen* OpenStage(int32_t stage, int32_t maxPlayers)
    {
        STournamentData record = Record("c", {"c", kMe}, maxPlayers);
        record.open.openId = "O";
        record.open.seasonId = "S";
        record.open.stage = stage;
        screenData = std::make_unique<STournamentScreenData>(openManager);
        screenData->publicData = Summary();
        auto* screen = Open<CTournamentScreen>("TournamentScreen", screenData.get());
        screenData.reset();
        Update(record);
        AnswerStats();
        Run(1.5f);
        return screen;
    }

    CVornixSpecialEvents specialEvents;
    std::unique_ptr<TournamentSeason::CTournamentSeasonData> schedule;
    std::shared_ptr<TournamentSeason::CTournamentOpenManager> openManager;
};

TEST_F(TournamentOpenPrizeTest, QuittingAStageBeforeItsBracketAwardsTheBadgeOfTheBandReached)
{
    const struct
    {
        int32_t stage;
        int32_t maxPlayers;
        const char* badge;
        int64_t rank;
        const char* band;
    } rows[] = {{0, 16, "badge_mid", 23, "2"}, {2, 8, "badge_top", 2, "0"}};
    for (const auto& row : rows)
    {
        profile.BadgesList.clear();
        profile.NewFeatures.clear();
        analytics.events.clear();
        CTournamentScreen* screen = OpenStage(row.stage, row.maxPlayers);
        Click(screen, PopupButton("ConfirmYes_QuitOpen"));
        ASSERT_EQ(profile.BadgesList.size(), 1u) << row.stage;
        EXPECT_EQ(profile.BadgesList[0].id, row.badge);
        EXPECT_EQ(profile.BadgesList[0].rank, row.rank);
        EXPECT_EQ(profile.BadgesList[0].type, "br_open");
        const auto rewards = analytics.PairsOf("openReward");
        ASSERT_EQ(rewards.size(), 1u);
        EXPECT_EQ(rewards[0].at("band_tournament"), row.band);
        EXPECT_EQ(rewards[0].at("badge_rank"), std::to_string(row.rank));
        EXPECT_EQ(analytics.PairsOf("openLeave").size(), 1u);
        EXPECT_EQ(Count("leave"), 1u) << row.stage;
        EXPECT_EQ(Count("leaveOpen"), 1u) << row.stage;
        EXPECT_EQ(profile.GetWholeTournamentLosses(0), 1u) << "a loss even before the start";
        calls.clear();
        profile.WholeTournamentLosses = 0;
        profile.WholeTournamentLossesStandard = 0;
        menu->Unload(screen);
        Run(0.5f);
    }
}

TEST_F(TournamentOpenPrizeTest, AStageWithABracketIsForfeitedAndAStageBeyondTheOpenAwardsNothing)
{
    CTournamentScreen* screen = OpenStage(1, 8);
    STournamentData record = screen->GetTournament();
    record.bracket.rounds.resize(1);
    Update(record);
    Click(screen, PopupButton("ConfirmYes_QuitOpen"));
    EXPECT_EQ(Count("forfeit"), 1u);
    EXPECT_EQ(Count("leave"), 0u);
    EXPECT_TRUE(profile.BadgesList.empty());

    // A stage number past the open's stages has no band.
    profile.NewFeatures.clear();
    record = screen->GetTournament();
    record.bracket.rounds.clear();
    record.open.stage = 5;
    Update(record);
    Click(screen, PopupButton("ConfirmYes_QuitOpen"));
    EXPECT_TRUE(profile.BadgesList.empty());
    EXPECT_TRUE(analytics.PairsOf("openReward").empty());
    screen->GrantOpenPrize(3, 1);
    EXPECT_TRUE(profile.BadgesList.empty()) << "band 3 of three stages";
    screen->GrantOpenPrize(-1, 2);
    EXPECT_TRUE(profile.BadgesList.empty());
}

TEST_F(TournamentOpenPrizeTest, ABadgeIsAwardedOnceWhateverTheCalls)
{
    CTournamentScreen* screen = OpenStage(0, 16);
    screen->GrantOpenPrize(2, 3);
    screen->GrantOpenPrize(2, 3);
    ASSERT_EQ(profile.BadgesList.size(), 1u);
    EXPECT_EQ(profile.BadgesList[0].count, 1);
    EXPECT_EQ(analytics.PairsOf("openReward").size(), 1u);
}
} // namespace
