// The live bracket page: its layout, its slots, the tagline, its buttons, watching, the alerts
// of results the player has not seen, and the winner's plaque.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/RenderableTextureObject.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Particles/Particle.h"
#include "Framework/NewFramework/Graphics/Particles/ParticleEmitter.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"
#include "Game/Factories/PrizeDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Tournaments/TournamentOpenManager.h"
#include "Game/Objects/Tournaments/TournamentSeasonData.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Objects/UserInterface/Tournament/PlayerResultColumn.h"
#include "Game/Objects/UserInterface/Tournament/TournamentBracketPlayer.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Objects/Matchmaking/LobbyScreenData.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySession.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentRuleInfoPopup.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_LiveArea.h"
#include "Game/Settings/ReplaySettings.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "tests/Game/Screens/Generic/Menu/Tournaments/TournamentScreenFixture.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using Tournament::EMatchupState;
using Tournament::EResult;
using Tournament::SMatchupData;
using Tournament::SMatchupMapData;
using Tournament::STournamentData;

class TournamentLiveAreaTest : public TournamentScreenFixture
{
protected:
    void SetUp() override
    {
        TournamentScreenFixture::SetUp();
        Tournament::Session::uMatchesViewed = 0;
        Tournament::Session::ReturnToBROpenTournament = false;
        Replays::Session::ResetForTests();
    }
    void TearDown() override
    {
        Tournament::Session::uMatchesViewed = 0;
        Replays::Session::ResetForTests();
        TournamentScreenFixture::TearDown();
    }

    // Whether the screen is still in the tree: a container that refused its record has closed.
    bool IsLoaded(const CBaseScreen* screen)
    {
        std::list<CBaseScreen*> screens;
        manager->GetScreenListRecursive(screens);
        for (CBaseScreen* live : screens)
        {
            if (live == screen && dynamic_cast<CTournamentScreen*>(live) != nullptr)
                return true;
        }
        return false;
    }
    CTournamentScreen_LiveArea* Live(CTournamentScreen* screen)
    {
        if (!IsLoaded(screen))
        {
            ADD_FAILURE() << "the tournament screen closed";
            return nullptr;
        }
        auto* page = dynamic_cast<CTournamentScreen_LiveArea*>(screen->GetCurrentSubScreen());
        EXPECT_NE(page, nullptr);
        return page;
    }
    // A button of that name the test presses on the page.
    CBaseButton* Named(const std::string& name)
    {
        m_buttons.push_back(std::make_unique<CSpriteButton>(&input, name, CVec2(0.0f, 0.0f), nullptr, false));
        return m_buttons.back().get();
    }
    size_t AlertCount()
    {
        std::list<CBaseScreen*> screens;
        manager->GetScreenListRecursive(screens);
        size_t count = 0;
        for (CBaseScreen* screen : screens)
            count += screen->GetName() == "AlertScreen" && screen->GetState() != SCREEN_UNLOAD_REQUESTED ? 1 : 0;
        return count;
    }

private:
    std::vector<std::unique_ptr<CSpriteButton>> m_buttons;
};

// An open of three stages with a badge for each band the tests reach, the page opened with the
// open's manager, and the core's record and the player's last-seen copy of it set by the test.
class TournamentLiveOpenOutcomeTest : public TournamentLiveAreaTest
{
protected:
    void SetUp() override
    {
        TournamentLiveAreaTest::SetUp();
        bag->m_pTournamentSeasonData = &schedule;
        service = std::make_unique<Tournament::CService>(bag.get());
        bag->m_pTournamentService = service.get();
        using json = nlohmann::json;
        auto tier = [](int band, int bandRound, const char* prize) {
            return json{{"name", prize}, {"bandTournament", band}, {"bandRound", bandRound}, {"prizeNames", {prize}}};
        };
        const json open = {{"id", "O"},
                           {"startTime", 0},
                           {"endTime", 1000},
                           {"stages", json::array({json::object(), json::object(), json::object()})},
                           {"stagedEntry", json::array()},
                           // A band falls in the first tier whose band value reaches it, so the tiers
                           // run from the best band up.
                           {"prizeTiers", json::array({tier(0, 0, "B00"), tier(1, 2, "B12"), tier(2, 0, "B20")})}};
        specialEvents.LoadSpecialEventList(json::array({{{"type", CVornixSpecialEvents::KESHB_BR_SEASON},
                                                         {"start", 0},
                                                         {"end", 1000},
                                                         {"id", "S"},
                                                         {"rewards", json::array()},
                                                         {"metadata", {{"opens", json::array({open})}}}}}));
        schedule.UpdateFromSKU();
        openManager = std::make_shared<TournamentSeason::CTournamentOpenManager>(bag.get());
        ASSERT_TRUE(openManager->SetActiveOpen("O"));
        ASSERT_TRUE(Tournament::Settings::OpenPrizeList().RebuildCache(
            json::array({{{"Name", "B20"}, {"Type", "Badge"}, {"ID", "badge_2_0"}},
                         {{"Name", "B12"}, {"Type", "Badge"}, {"ID", "badge_1_2"}},
                         {{"Name", "B00"}, {"Type", "Badge"}, {"ID", "badge_0_0"}}})
                .get<JSONArray>(),
            false));
    }
    void TearDown() override
    {
        openManager.reset();
        bag->m_pTournamentService = nullptr;
        service.reset();
        bag->m_pTournamentSeasonData = nullptr;
        profile.ActiveOpenTournamentID.clear();
        TournamentLiveAreaTest::TearDown();
    }
    // The open as the service reports it: the tournament stands in that stage.
    void PlaceInStage(const std::string& id, int32_t stage)
    {
        Tournament::SOpenData state;
        state.openId = "O";
        state.seasonId = "S";
        state.stages.resize(3);
        state.stages[static_cast<size_t>(stage)].tournaments.push_back(
            {id, "", NowMS() + 3600000, false, Tournament::ETournamentState::Active, 8});
        TournamentSeason::SViewOpenResult result;
        result.success = true;
        result.open = state;
        openManager->HandleViewResult(result);
        events->ProcessQueue();
    }
    CTournamentScreen* OpenWithManager(const STournamentData& record)
    {
        Tournament::STournamentPublicData summary = Summary(record.id, record.creator);
        CTournamentScreen* screen = OpenScreen(summary, 20.0f, -1.0f, "MainMenuScreen", openManager);
        Update(record);
        AnswerStats();
        Run(1.5f);
        return screen;
    }

    std::unique_ptr<Tournament::CService> service;
    CVornixSpecialEvents specialEvents;
    TournamentSeason::CTournamentSeasonData schedule{nullptr};
    std::shared_ptr<TournamentSeason::CTournamentOpenManager> openManager;
};
// A slot built alone, with the shipped fonts and sheets.
class TournamentBracketPlayerTest : public TournamentScreenFixture
{
protected:
    std::unique_ptr<CTournamentBracketPlayer> Slot(const std::string& id, int winsNeeded, int index = 0)
    {
        return std::make_unique<CTournamentBracketPlayer>(
            bag.get(), nullptr, nullptr, fonts->GetFont("vudadure_24_black_stroke"), fonts->GetFont("vudadure_24"), id,
            id == kMe, 0, 0, index, winsNeeded, CTournamentBracketPlayer::STheme());
    }
    static SMatchupData Matchup(const std::string& a, const std::string& b, size_t maps)
    {
        SMatchupData matchup;
        matchup.players = {a, b};
        matchup.maps.resize(maps);
        return matchup;
    }
};

TEST_F(TournamentLiveAreaTest, TheBracketsColumnsAndTitlesFollowItsSize)
{
    const struct
    {
        int32_t players;
        bool unused;
        std::vector<float> columns; // x of the first matchup of each round, left half
        std::vector<std::string> titles;
        float slotWidth; // the slots widen as the columns spread
    } rows[] = {
        {16,
         false,
         {-204.0f, -136.0f, -68.0f, 0.0f},
         {"ROUND 1", "ROUND 1", "QUARTER\nFINAL", "QUARTER\nFINAL", "SEMI\nFINAL", "SEMI\nFINAL", "FINAL"},
         50.0f},
        {8,
         false,
         {-170.0f, -85.0f, 0.0f},
         {"QUARTER\nFINAL", "QUARTER\nFINAL", "SEMI\nFINAL", "SEMI\nFINAL", "FINAL"},
         62.5f},
        {4, false, {-102.0f, 0.0f}, {"SEMI\nFINAL", "SEMI\nFINAL", "FINAL"}, 75.0f},
        {2, false, {0.0f}, {"FINAL"}, 87.5f},
    };
    for (const auto& row : rows)
    {
        STournamentData record = Bracket(row.players);
        Tournament::STournamentPublicData summary = Summary();
        CTournamentScreen* screen = OpenOn(record, summary);
        CTournamentScreen_LiveArea* page = Live(screen);
        ASSERT_NE(page, nullptr);
        const auto& matchups = page->GetMatchups();
        ASSERT_EQ(matchups.size(), row.columns.size()) << row.players;
        for (size_t e = 0; e < matchups.size(); ++e)
        {
            ASSERT_FALSE(matchups[e].empty());
            EXPECT_NEAR(matchups[e].front()->GetX(), row.columns[e], 0.01f) << row.players << " round " << e;
            EXPECT_NEAR(matchups[e].back()->GetX(), -row.columns[e], 0.01f) << row.players << " round " << e;
            for (const CTournamentBracketPlayer* slot : matchups[e].front()->players)
                EXPECT_NEAR(slot->GetW(), row.slotWidth, 0.01f) << row.players << " round " << e;
        }
        std::vector<std::string> titles;
        for (CTextObject* title : page->GetRoundTitles())
            titles.push_back(title->GetText());
        EXPECT_EQ(titles, row.titles) << row.players;
        menu->Unload(screen);
        Tick(0.1f);
    }
}

// Rebuilding the bracket drops the old slots: the emitters that followed them stay idle (their
// nodes are gone, so nothing reads them) and the new slots take their players by id.
TEST_F(TournamentLiveAreaTest, ARebuiltBracketLeavesTheOldSlotsEmittersIdleAndFindsItsPlayersById)
{
    STournamentData record = Bracket(4);
    CTournamentScreen* screen = OpenOn(record);
    CTournamentScreen_LiveArea* page = Live(screen);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetMatchups().size(), 2u);
    PARTICLES::CParticleEmitter* oldBurst = page->GetMatchups()[0][0]->players[0]->GetBurstEmitter();
    ASSERT_NE(oldBurst, nullptr);
    const size_t before = page->GetParticleEmitterCount();

    page->CreateBracketObjects(&record);
    ASSERT_EQ(page->GetMatchups().size(), 2u);
    EXPECT_EQ(page->GetParticleEmitterCount(), before + 6 * 2) << "a spark and a burst for each of six new slots";
    oldBurst->m_bEmitting = true;
    oldBurst->m_fEmissionDuration = 0.0f;
    Run(0.3f);
    EXPECT_FALSE(oldBurst->HasAliveParticles()) << "its slot is gone";

    page->UpdateVisualisation(&record, true);
    CTournamentBracketPlayer* first = page->GetMatchups()[0][0]->players[0];
    EXPECT_EQ(first->GetBRID(), "p0");
    EXPECT_EQ(first->GetState(), CTournamentBracketPlayer::Filled);
    EXPECT_EQ(first->GetNameText()->GetText().rfind("Pl", 0), 0u) << first->GetNameText()->GetText();
    menu->Unload(screen);
    Run(0.2f);
}

TEST_F(TournamentLiveAreaTest, AnOpensRoundsAreCountedFromTheFirstAndARegularOnesBackFromTheFinal)
{
    const struct
    {
        int rounds;
        bool open;
        std::vector<std::string> titles;
    } rows[] = {{2, true, {"ROUND 1", "ROUND 2"}},
                {2, false, {"SEMI\nFINAL", "FINAL"}},
                {4, true, {"ROUND 1", "ROUND 2", "ROUND 3", "ROUND 4"}},
                {1, false, {"FINAL"}},
                {5, false, {}},
                {0, true, {}}};
    for (const auto& row : rows)
    {
        std::vector<std::string> titles;
        for (const auto& title : CTournamentScreen_LiveArea::RoundTitles(row.rounds, row.open))
            titles.push_back(title.text);
        EXPECT_EQ(titles, row.titles) << row.rounds << " " << row.open;
    }
}

TEST_F(TournamentLiveAreaTest, ThePositionTableMatchesTheFeedingMatchupsLevel)
{
    CTournamentScreen* screen = OpenOn(Bracket(16));
    CTournamentScreen_LiveArea* page = Live(screen);
    ASSERT_NE(page, nullptr);
    const auto rows = page->GetBracketPositions();
    ASSERT_EQ(rows[0].size(), 8u);
    EXPECT_NEAR(rows[0][0].y, -80.0f, 0.01f);
    EXPECT_NEAR(rows[0][1].y, -80.0f / 3.0f, 0.01f);
    EXPECT_NEAR(rows[1][0].y, -160.0f / 3.0f, 0.01f);
    EXPECT_NEAR(rows[1][0].halfGap, 80.0f / 3.0f, 0.01f);
    EXPECT_NEAR(rows[2][0].halfGap, 160.0f / 3.0f, 0.01f);
    EXPECT_NEAR(rows[3][0].halfGap, 10.0f, 0.01f);
    EXPECT_NEAR(rows[3][0].x, 0.0f, 0.01f);
}

TEST_F(TournamentLiveAreaTest, ABracketOfMoreRoundsThanThePageDrawsIsRefusedWithoutACrash)
{
    STournamentData record = Bracket(16);
    record.bracket.rounds.insert(record.bracket.rounds.begin(), record.bracket.rounds.front());
    CCaptureLog log;
    CTournamentScreen* screen = OpenOn(record);
    CTournamentScreen_LiveArea* page = Live(screen);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->GetMatchups().empty());
    EXPECT_TRUE(log.HasLineContaining("does not fit the page"));
}

TEST_F(TournamentBracketPlayerTest, APlaceholderWaitsThenIsEmptyAndASeriesWithoutAGameIsAByeOrAForfeit)
{
    auto dummy = Slot(Tournament::kDummyPlayerId, 1, 1);
    SMatchupData matchup = Matchup("p1", Tournament::kDummyPlayerId, 1);
    dummy->SetStateFromMatch(matchup, true);
    EXPECT_EQ(dummy->GetState(), CTournamentBracketPlayer::Waiting);
    matchup.maps[0].result = {EResult::TR_BYE, EResult::TR_FORFEIT};
    dummy->SetStateFromMatch(matchup, true);
    EXPECT_EQ(dummy->GetState(), CTournamentBracketPlayer::Empty);
    EXPECT_EQ(dummy->GetSaturation(), 0.0f) << "a grey background";

    // Decided on the current map without a match: a bye for the winner, a forfeit for the loser.
    SMatchupData decided = Matchup("p1", "p2", 1);
    decided.maps[0].result = {EResult::TR_WIN, EResult::TR_LOSS};
    auto winner = Slot("p1", 1, 0);
    winner->SetStateFromMatch(decided, true);
    EXPECT_EQ(winner->GetState(), CTournamentBracketPlayer::Bye);
    EXPECT_EQ(winner->GetBannerText()->GetText(), "WINNER");
    auto loser = Slot("p2", 1, 1);
    loser->SetStateFromMatch(decided, true);
    EXPECT_EQ(loser->GetState(), CTournamentBracketPlayer::Forfeit);
    EXPECT_EQ(loser->GetBannerText()->GetText(), "FORFEIT");
    EXPECT_TRUE(loser->GetQuitFlag()->m_bVisible);
    // Played out: won and lost.
    decided.maps[0].matchId = "M1";
    winner->SetStateFromMatch(decided, true);
    EXPECT_EQ(winner->GetState(), CTournamentBracketPlayer::Won);
    loser->SetStateFromMatch(decided, true);
    EXPECT_EQ(loser->GetState(), CTournamentBracketPlayer::Lost);
    EXPECT_EQ(std::string(CTournamentBracketPlayer::StateLabel(loser->GetState())), "lost");
}

TEST_F(TournamentBracketPlayerTest, AGameUnderWayIsActiveAndOneCompleteWithoutItsResultPending)
{
    auto slot = Slot("p1", 1);
    SMatchupData matchup = Matchup("p1", "p2", 1);
    slot->SetStateFromMatch(matchup, true);
    EXPECT_EQ(slot->GetState(), CTournamentBracketPlayer::Filled);
    matchup.maps[0].matchId = "M1";
    matchup.maps[0].state = EMatchupState::TMS_Matching;
    matchup.maps[0].hasStarted = true;
    slot->SetStateFromMatch(matchup, true);
    EXPECT_EQ(slot->GetState(), CTournamentBracketPlayer::Active);
    EXPECT_TRUE(slot->CanWatch());
    EXPECT_EQ(slot->GetWatchText()->GetText(), "LIVE");
    EXPECT_TRUE(slot->GetWatchButton()->m_bVisible) << "the matchup's game went in game";
    matchup.maps[0].state = EMatchupState::TMS_Complete;
    slot->SetStateFromMatch(matchup, true);
    EXPECT_EQ(slot->GetState(), CTournamentBracketPlayer::Pending);
    EXPECT_TRUE(slot->GetSpinner()->m_bVisible);
    // Beside the slot, 2 clear of its edge, on the side of the next round (the left, joined to none).
    const float spinnerWidth = slot->GetSpinner()->GetW();
    EXPECT_GT(spinnerWidth, 0.0f);
    EXPECT_NEAR(slot->GetSpinner()->GetX(), -(25.0f + spinnerWidth * 0.5f + 2.0f), 0.01f);
}

// Once a game of the matchup went in game, the watch button fades in over a quarter of a second
// and takes presses only when it is fully there; shown at once it is there at once.
TEST_F(TournamentBracketPlayerTest, TheWatchButtonFadesInOverAQuarterSecondAndIsEnabledAtItsEnd)
{
    SMatchupData matchup = Matchup("p1", "p2", 1);
    matchup.maps[0].matchId = "M1";
    matchup.maps[0].state = EMatchupState::TMS_Matching;
    matchup.maps[0].hasStarted = true;

    auto slot = Slot("p1", 1);
    CSpriteChangeButton* button = slot->GetWatchButton();
    CSprite* image = button;
    EXPECT_FALSE(image->m_bVisible);
    EXPECT_TRUE(button->IsDisabled());
    slot->SetStateFromMatch(matchup, false);
    ASSERT_EQ(slot->GetState(), CTournamentBracketPlayer::Active);
    SGameTime frame;
    // A step at no time lands on the frame after the fade's start.
    frame.fDeltaTime = 0.005f;
    slot->Process(frame);
    slot->Process(frame);
    EXPECT_TRUE(image->m_bVisible) << "shown as the fade starts";
    EXPECT_LE(image->GetCornerColour(SPRITE_CORNER_TOP_LEFT).A(), 20);
    EXPECT_TRUE(button->IsDisabled());
    frame.fDeltaTime = 0.115f;
    slot->Process(frame);
    EXPECT_NEAR(image->GetCornerColour(SPRITE_CORNER_TOP_LEFT).A(), 128, 20) << "half faded in halfway";
    EXPECT_TRUE(button->IsDisabled()) << "no presses while it fades in";
    // A second update while it fades starts no second fade from nothing.
    slot->SetStateFromMatch(matchup, false);
    frame.fDeltaTime = 0.0f;
    slot->Process(frame);
    EXPECT_GT(image->GetCornerColour(SPRITE_CORNER_TOP_LEFT).A(), 100);
    frame.fDeltaTime = 0.15f;
    slot->Process(frame);
    slot->Process(frame);
    EXPECT_EQ(image->GetCornerColour(SPRITE_CORNER_TOP_LEFT).A(), 255);
    EXPECT_FALSE(button->IsDisabled()) << "enabled at the fade's end";
    slot->SetStateFromMatch(matchup, false);
    slot->Process(frame);
    EXPECT_EQ(image->GetCornerColour(SPRITE_CORNER_TOP_LEFT).A(), 255) << "once shown it stays";

    auto atOnce = Slot("p1", 1);
    atOnce->SetStateFromMatch(matchup, true);
    CSprite* shown = atOnce->GetWatchButton();
    EXPECT_TRUE(shown->m_bVisible);
    EXPECT_EQ(shown->GetCornerColour(SPRITE_CORNER_TOP_LEFT).A(), 255);
    EXPECT_FALSE(atOnce->GetWatchButton()->IsDisabled());
}

// Shown at once, a state runs the slot's tweens to their ends, but a bounded number of times: a
// tween that never ends (here one that loops for ever) cannot hold the page in the loop.
TEST_F(TournamentBracketPlayerTest, AStateShownAtOnceEndsItsTweensWithinABoundEvenWhenOneNeverEnds)
{
    auto slot = Slot("p1", 1);
    CTransitionHelper* tweens = slot->GetTransitionHelper();
    ASSERT_NE(tweens, nullptr);
    const int forever = ++tweens->m_iGroupCounter;
    tweens->AddEmpty(forever, 0.5f, 0.0f);
    tweens->SetLoopCount(forever, -1);
    tweens->Start(forever, 1.0f, false);

    SMatchupData decided = Matchup("p1", "p2", 1);
    decided.maps[0].matchId = "M1";
    decided.maps[0].result = {EResult::TR_WIN, EResult::TR_LOSS};
    slot->SetStateFromMatch(decided, true);
    EXPECT_EQ(slot->GetState(), CTournamentBracketPlayer::Won);
    EXPECT_TRUE(tweens->GetGroupIsActive(forever)) << "the endless tween is left running";
    EXPECT_TRUE(slot->GetNameText()->m_bVisible);
    EXPECT_FALSE(slot->GetBannerText()->m_bVisible) << "the banner's own tweens still ran to their ends";
}

TEST_F(TournamentBracketPlayerTest, PipsShowTheSeriesWinsOfTheColumnsPlayerAndNeverMoreThanTheCells)
{
    const struct
    {
        int winsNeeded;
        bool columnShown;
        size_t pips;
    } rows[] = {{1, false, 1}, {2, true, 2}, {3, true, 3}};
    for (const auto& row : rows)
    {
        auto slot = Slot("p1", row.winsNeeded, 1);
        CPlayerResultColumn* column = slot->GetResultColumn();
        EXPECT_EQ(column->m_bVisible, row.columnShown) << row.winsNeeded;
        EXPECT_EQ(column->GetPips().size(), row.pips);
        if (row.columnShown)
            EXPECT_NEAR(std::abs(slot->GetNameText()->GetX()), 6.0f, 0.01f);
        else
            EXPECT_NEAR(slot->GetNameText()->GetX(), 0.0f, 0.01f);
    }
    auto slot = Slot("p1", 2, 1);
    Tournament::SMatchupResults tally;
    tally.wins = {5, 1};
    slot->GetResultColumn()->UpdatePips(tally);
    const auto& pips = slot->GetResultColumn()->GetPips();
    EXPECT_TRUE(pips[0]->m_bVisible) << "the second player's one win";
    EXPECT_FALSE(pips[1]->m_bVisible);
    tally.wins = {0, 7};
    slot->GetResultColumn()->UpdatePips(tally);
    EXPECT_TRUE(pips[0]->m_bVisible && pips[1]->m_bVisible) << "wins above the cells show every pip";
}

TEST_F(TournamentBracketPlayerTest, TwoCellsStandAtPlusAndMinusThreePointSevenFiveAndTurnWithTheSide)
{
    CPlayerResultColumn column(2, 0, CVec2(8.0f, 16.0f), nullptr, nullptr, CRGBA(1, 2, 3, 255), CRGBA(4, 5, 6, 255));
    ASSERT_EQ(column.GetPips().size(), 2u);
    EXPECT_NEAR(column.GetPips()[0]->GetY(), 3.75f, 0.001f);
    EXPECT_NEAR(column.GetPips()[1]->GetY(), -3.75f, 0.001f);
    ASSERT_EQ(column.GetDividers().size(), 1u);
    EXPECT_NEAR(column.GetDividers()[0]->GetY(), 0.0f, 0.001f);
    EXPECT_NEAR(column.GetBorderLine()->GetX(), 4.5f, 0.001f);
    column.SetIsLeft(false);
    EXPECT_NEAR(column.GetBorderLine()->GetX(), -4.5f, 0.001f);
    EXPECT_NEAR(column.GetShadowLine()->GetX(), -3.5f, 0.001f) << "one unit right of the border on both sides";
    EXPECT_LT(column.GetPips()[0]->GetScale().x, 0.0f) << "mirrored";
}

TEST_F(TournamentBracketPlayerTest, ANameThatDoesNotFitIsCutOnWholeCharactersAndNeverBelowOne)
{
    auto slot = Slot("p1", 1);
    slot->SetName("Al");
    EXPECT_EQ(slot->GetNameText()->GetText(), "Al");
    const std::string longName =
        "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9WWWWWWWWWWWWWWWWWWWWW";
    slot->SetName(longName);
    const std::string shown = slot->GetNameText()->GetText();
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    EXPECT_LT(shown.size(), longName.size());
    // Whole characters: the kept part is a prefix of the name ending on a character boundary.
    const std::string kept = shown.substr(0, shown.size() - 3);
    EXPECT_EQ(longName.compare(0, kept.size(), kept), 0);
    EXPECT_NE(static_cast<unsigned char>(longName[kept.size()]) & 0xC0u, 0x80u);
    EXPECT_LE(slot->GetNameText()->GetW(), 50.0f - 5.0f) << "drawn within the slot, less its margin";
    // A slot too narrow for anything keeps one character.
    slot->SetWH(CVec2(1.0f, 16.0f));
    slot->SetName(longName);
    EXPECT_EQ(slot->GetNameText()->GetText(), "\xC3\xA9...");
}

TEST_F(TournamentBracketPlayerTest, ANameIsShownWholeWhereItFitsAndSmallerWhereItDoesNot)
{
    const struct
    {
        const char* name;
        float slotWidth;
        bool smaller; // drawn below its own scale to fit
    } rows[] = {
        {"Al", 50.0f, false},
        // The double's names differ only at their end: cut, they would all read "Player...".
        {"Player 1A2B3C4D", 50.0f, true},
        {"Player 1A2B3C4D", 75.0f, true},
        {"Player 1A2B3C4D", 100.0f, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.name) + " in " + std::to_string(row.slotWidth));
        auto slot = Slot("p1", 1);
        slot->SetW(row.slotWidth);
        slot->SetName(row.name);
        CTextObject* text = slot->GetNameText();
        EXPECT_EQ(text->GetText(), row.name) << "whole";
        EXPECT_LE(std::abs(text->GetW()), row.slotWidth - 5.0f) << "within the slot, less its margin";
        if (row.smaller)
        {
            EXPECT_LT(text->GetScale().x, 0.6f);
            EXPECT_GE(text->GetScale().x, 0.3f) << "never below half its size";
        }
        else
            EXPECT_FLOAT_EQ(text->GetScale().x, 0.6f);
    }
}

TEST_F(TournamentBracketPlayerTest, AStateOutsideTheEnumerationIsLoggedAndChangesNothing)
{
    auto slot = Slot("p1", 1);
    slot->SetState(CTournamentBracketPlayer::Filled, true, false);
    CCaptureLog log;
    slot->SetState(9, true, false);
    EXPECT_TRUE(log.HasLineContaining("Unhandled player state '9'"));
    EXPECT_EQ(slot->GetState(), CTournamentBracketPlayer::Filled);
}

TEST_F(TournamentLiveAreaTest, TheTaglineCountsDownToTheMatchThenTellsHowLateItIs)
{
    STournamentData record = Bracket(4, 1, "c");
    record.players[0] = kMe;
    record.bracket.rounds[0].matchups[0].players[0] = kMe;
    record.activePlayers[kMe] = true;
    CTournamentScreen* screen = OpenOn(record);
    CTournamentScreen_LiveArea* page = Live(screen);
    ASSERT_NE(page, nullptr);
    const uint64_t start = 10000000;
    record.bracket.rounds[0].matchups[0].maps[0].startAt = start;
    const struct
    {
        int64_t offset;
        uint32_t text;
    } rows[] = {{10000, 301}, {20000, 302}, {40000, 303}};
    const auto before = page->TaglineFor(record, start - 20000);
    EXPECT_EQ(before.first,
              StringHelper::Format(Text(299).c_str(), loc->GetDurationDisplayFull(20, true, 100).c_str()));
    EXPECT_TRUE(before.second) << "the stopwatch";
    for (const auto& row : rows)
        EXPECT_EQ(page->TaglineFor(record, start + static_cast<uint64_t>(row.offset)).first, Text(row.text))
            << row.offset;
}

TEST_F(TournamentLiveAreaTest, ACompletedRecordBelowItsMinimumOpensExactlyOneCancelledAlert)
{
    STournamentData record = Bracket(4);
    CTournamentScreen* screen = OpenOn(record);
    ASSERT_NE(Live(screen), nullptr);
    record.state.completed = true;
    record.rules.minPlayers = 6;
    Update(record);
    Run(0.3f);
    Update(record);
    Run(0.3f);
    EXPECT_EQ(AlertCount(), 1u);
    EXPECT_EQ(AlertTitle(), Text(239));
}

TEST_F(TournamentLiveAreaTest, MalformedWatchAndReplayNamesDoNothing)
{
    STournamentData record = Bracket(4);
    record.bracket.rounds[0].matchups[0].maps[0].matchId = "m1";
    CTournamentScreen* screen = OpenOn(record);
    CTournamentScreen_LiveArea* page = Live(screen);
    ASSERT_NE(page, nullptr);
    // Ids that are no match ids never reach the replay search either.
    const std::string tooLong = "watch_" + std::string(40, 'A');
    for (const char* name : {"watch_", "xwatch_m1", "replay_0", "replay_0_0_0", "replay_a_b", "replay_5_5",
                             "watch_m1/../x", "watch_m 1", "watch_m1?all=1", tooLong.c_str()})
    {
        page->HandleButton(Named(name));
        EXPECT_TRUE(Tournament::Session::ReplayTournamentPublicData.id.empty()) << name;
        EXPECT_EQ(Tournament::Session::uMatchesViewed, 0u) << name;
    }
    page->HandleButton(Named("replay_0_0"));
    EXPECT_EQ(Tournament::Session::ReplayTournamentPublicData.id, "T1") << "the only match of a best-of-1";
    EXPECT_EQ(screen->GetReturnScreen(), "");
}

TEST_F(TournamentLiveAreaTest, ASecondWatchLeavesTheAdvertisementCountAlone)
{
    CTournamentScreen* screen = OpenOn(Bracket(4));
    CTournamentScreen_LiveArea* page = Live(screen);
    ASSERT_NE(page, nullptr);
    page->HandleButton(Named("watch_abc"));
    EXPECT_EQ(Replays::Session::uMatchesViewed, 1u);
    EXPECT_EQ(Tournament::Session::uMatchesViewed, 1u);
    page->HandleButton(Named("watch_def"));
    EXPECT_EQ(Replays::Session::uMatchesViewed, 1u);
    // With three watched and two per advertisement, a first watch here counts nothing either.
    Tournament::Session::uMatchesViewed = 0;
    Replays::Session::uMatchesViewed = 3;
    page->HandleButton(Named("watch_ghi"));
    EXPECT_EQ(Replays::Session::uMatchesViewed, 3u);
}

TEST_F(TournamentLiveAreaTest, ChooseAGameListsEveryMapAndGreysTheUnplayedAndTheForfeited)
{
    STournamentData record = Bracket(4, 3);
    SMatchupData& matchup = record.bracket.rounds[0].matchups[0];
    for (size_t i = 0; i < 2; ++i)
    {
        matchup.maps[i].matchId = "m" + std::to_string(i);
        matchup.maps[i].hasStarted = true;
        matchup.maps[i].result = {EResult::TR_WIN, EResult::TR_LOSS};
    }
    SMatchupData forfeited = matchup;
    forfeited.maps[1].result = {EResult::TR_BYE, EResult::TR_FORFEIT};
    // A game whose id from the channel is no match id cannot be watched.
    SMatchupData broken = matchup;
    broken.maps[0].matchId = "m0/../x";
    CTournamentScreen* screen = OpenOn(record);
    CTournamentScreen_LiveArea* page = Live(screen);
    ASSERT_NE(page, nullptr);
    const struct
    {
        const SMatchupData* matchup;
        std::vector<bool> greyed;
    } rows[] = {{&matchup, {false, false, true}}, {&forfeited, {false, true, true}}, {&broken, {true, false, true}}};
    for (const auto& row : rows)
    {
        page->ShowWatchPopup(*row.matchup);
        Run(0.1f);
        auto* popup = FindPopup<TournamentRuleInfoPopup>("TournamentRuleInfoPopup");
        ASSERT_NE(popup, nullptr);
        std::vector<bool> greyed;
        std::function<void(const CBasePositionableObject*)> walk = [&](const CBasePositionableObject* node)
        {
            for (const CBasePositionableObject& child : node->GetChildren())
            {
                if (auto* button = dynamic_cast<const CSpriteChangeButton*>(&child);
                    button != nullptr && button->GetName().rfind("watch_", 0) == 0)
                    greyed.push_back(button->IsDisabled());
                walk(&child);
            }
        };
        walk(popup->GetContentHolder());
        EXPECT_EQ(greyed, row.greyed);
        popup->GetParent()->Unload(popup);
        Run(0.1f);
    }
}

TEST_F(TournamentLiveAreaTest, ForwardWithAMatchInProgressDoesNothing)
{
    STournamentData record = Bracket(4);
    record.players[0] = kMe;
    record.bracket.rounds[0].matchups[0].players[0] = kMe;
    record.activePlayers[kMe] = true;
    record.bracket.rounds[0].matchups[0].maps[0].state = EMatchupState::TMS_Matching;
    CTournamentScreen* screen = OpenOn(record);
    CTournamentScreen_LiveArea* page = Live(screen);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(record.bracket.HasMatchInProgress(kMe));
    page->HandleNext();
    Run(0.3f);
    EXPECT_EQ(Count("leave"), 0u);
    EXPECT_EQ(Count("forfeit"), 0u);
    EXPECT_EQ(FindPopup<CConfirmationScreen>("ConfirmationScreen"), nullptr);
    EXPECT_EQ(screen->GetScreenState(), CTournamentScreen::STATE_SHOWN);
}

TEST_F(TournamentLiveAreaTest, AForfeitAlertsOncePerMatchupWithTheTextsOfItsRound)
{
    const struct
    {
        int32_t round;
        int32_t openStage; // -1 for a regular tournament
        bool realOpponent;
        uint32_t title;
        uint32_t message;
        int32_t maps = 1;
    } rows[] = {{0, -1, true, 257, 258}, {0, -1, false, 259, 260}, {2, -1, true, 255, 256},
                {2, 1, true, 289, 290},  {2, 3, true, 257, 258},   {0, -1, true, 257, 258, 3}};
    for (const auto& row : rows)
    {
        STournamentData record = Bracket(8, row.maps);
        if (row.openStage >= 0)
        {
            record.open.openId = "O1";
            record.open.seasonId = "S1";
            record.open.stage = row.openStage;
            record.open.index = 0;
            record.open.groupSize = 8;
        }
        // The player's own tournament: a spectator hears of no forfeit.
        record.players[0] = kMe;
        record.bracket.rounds[0].matchups[0].players[0] = kMe;
        profile.ActiveTournamentID = row.openStage >= 0 ? std::string() : record.id;
        profile.ActiveOpenTournamentID = row.openStage >= 0 ? record.id : std::string();
        CTournamentScreen* screen = OpenOn(record);
        CTournamentScreen_LiveArea* page = Live(screen);
        ASSERT_NE(page, nullptr);
        ASSERT_FALSE(screen->m_bSpectating) << row.round << " " << row.openStage;
        Tournament::SBracketPosition at;
        at.round = row.round;
        at.match = 0;
        at.map = 0;
        at.side = 0;
        const std::pair<EResult::Enum, EResult::Enum> before{EResult::TR_TBD, EResult::TR_TBD};
        const std::pair<EResult::Enum, EResult::Enum> after{EResult::TR_BYE, EResult::TR_FORFEIT};
        EXPECT_TRUE(page->MessageUserAboutResultChange(before, after, at, row.realOpponent));
        Run(0.2f);
        EXPECT_EQ(AlertTitle(), Text(row.title)) << row.round << " " << row.openStage;
        CAlertScreen* shown = FindPopup<CAlertScreen>("AlertScreen");
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(shown->GetMessageText(), nullptr);
        EXPECT_EQ(shown->GetMessageText()->GetText(), Text(row.message)) << row.round << " " << row.openStage;
        // Read again, as a best-of-3's other maps or a later update would: no second alert.
        page->MessageUserAboutResultChange(before, after, at, row.realOpponent);
        Run(0.2f);
        EXPECT_EQ(AlertCount(), 1u) << row.round << " " << row.openStage;
        // Already decided before: never again.
        EXPECT_FALSE(page->MessageUserAboutResultChange(after, after, at, row.realOpponent));
        if (CAlertScreen* alert = FindPopup<CAlertScreen>("AlertScreen"))
            alert->GetParent()->Unload(alert);
        menu->Unload(screen);
        Run(0.2f);
        // The matchup's mark is kept in the profile: a page opened again says nothing more.
        CTournamentScreen* again = OpenOn(record);
        CTournamentScreen_LiveArea* second = Live(again);
        ASSERT_NE(second, nullptr);
        second->MessageUserAboutResultChange(before, after, at, row.realOpponent);
        Run(0.2f);
        EXPECT_EQ(AlertCount(), 0u) << row.round << " " << row.openStage;
        menu->Unload(again);
        Run(0.2f);
        profile.NewFeatures.clear();
    }
    profile.ActiveTournamentID.clear();
    profile.ActiveOpenTournamentID.clear();
}

TEST_F(TournamentLiveAreaTest, TheImmediatePlaqueIsSettledVisibleAndAtFullSize)
{
    CTournamentScreen* screen = OpenOn(Bracket(2));
    CTournamentScreen_LiveArea* page = Live(screen);
    ASSERT_NE(page, nullptr);
    CSprite* plaque = page->GetWinnerPlaque();
    ASSERT_NE(plaque, nullptr);
    EXPECT_FALSE(plaque->m_bVisible);
    const float built = plaque->GetY();
    page->ShowWinnerPlaque(true);
    EXPECT_TRUE(plaque->m_bVisible);
    EXPECT_NEAR(plaque->GetY(), built + 100.0f, 0.01f);
    EXPECT_NEAR(plaque->GetScale().x, 1.0f, 0.001f);
    // Shakes keep the larger intensity, within 0 to 1.
    page->SetShake(0.5f);
    page->SetShake(0.25f);
    EXPECT_NEAR(page->GetShake(), 0.5f, 0.001f);
    page->SetShake(3.0f);
    EXPECT_NEAR(page->GetShake(), 1.0f, 0.001f);
    menu->Unload(screen);
    Run(0.2f);
}
// The celebration runs as a chain: the reveal's end starts the side bursts one pair every eighth
// of a second, the rain two seconds later, a shake and the settle; the settle's end the golden
// sparkle round the plaque and the "WINNER" label.
TEST_F(TournamentLiveAreaTest, TheRevealSetsOffConfettiAndShakeThenTheSettleTheSparkleAndTheLabel)
{
    CTournamentScreen* screen = OpenOn(Bracket(2));
    CTournamentScreen_LiveArea* page = Live(screen);
    ASSERT_NE(page, nullptr);
    Run(1.5f); // shown
    CTransitionHelper* tweens = page->GetTransitionHelper();
    ASSERT_EQ(page->GetSideConfetti().size(), 8u);
    ASSERT_EQ(page->GetTopConfetti().size(), 2u);
    ASSERT_NE(page->GetPlaqueSparkle(), nullptr);
    for (const PARTICLES::CParticleEmitter* emitter : page->GetSideConfetti())
        EXPECT_FALSE(emitter->m_bEmitting) << "nothing before the reveal";
    EXPECT_FALSE(page->GetPlaqueSparkle()->m_bEmitting);

    page->ShowWinnerPlaque(false);
    // The reveal takes a quarter of a second.
    for (int i = 0; i < 20 && tweens->GetGroupIsActive(page->GetPlaqueRevealGroup()); ++i)
        Tick(0.02f);
    ASSERT_FALSE(tweens->GetGroupIsActive(page->GetPlaqueRevealGroup()));
    const std::vector<PARTICLES::CParticleEmitter*>& side = page->GetSideConfetti();
    for (size_t k = 0; k < side.size(); ++k)
    {
        EXPECT_TRUE(side[k]->m_bEmitting) << k;
        EXPECT_NEAR(side[k]->m_fEmissionDuration, 0.12f, 0.021f) << k;
        // Pairs at t, t + 0.125, t + 0.25 and t + 0.375 (less what the frame that ended the reveal took).
        EXPECT_NEAR(side[k]->m_fStartDelay, 0.125f * static_cast<float>(k / 2), 0.021f) << k;
    }
    for (const PARTICLES::CParticleEmitter* emitter : page->GetTopConfetti())
    {
        EXPECT_TRUE(emitter->m_bEmitting);
        EXPECT_NEAR(emitter->m_fStartDelay, 2.0f, 0.021f);
        EXPECT_EQ(emitter->m_fEmissionDuration, 0.0f) << "the rain never stops";
    }
    EXPECT_GT(page->GetShake(), 0.45f);
    EXPECT_TRUE(tweens->GetGroupIsActive(page->GetPlaqueSettleGroup()));
    EXPECT_FALSE(page->GetPlaqueSparkle()->m_bEmitting) << "the sparkle waits for the settle";
    EXPECT_FALSE(page->GetWinnerLabel()->m_bVisible);

    // The plaque waits five seconds, then drops in half a second.
    float settling = 0.0f;
    for (; settling < 8.0f && tweens->GetGroupIsActive(page->GetPlaqueSettleGroup()); settling += 0.1f)
    {
        if (settling > 4.85f && settling < 4.95f)
        {
            EXPECT_FALSE(page->GetPlaqueSparkle()->m_bEmitting) << "the sparkle waits for the settle";
        }
        Tick(0.1f);
    }
    EXPECT_NEAR(settling, 5.5f, 0.25f);
    EXPECT_EQ(page->GetPlaqueSparkle()->m_colour.R(), 255);
    EXPECT_EQ(page->GetPlaqueSparkle()->m_colour.G(), 190);
    EXPECT_EQ(page->GetPlaqueSparkle()->m_colour.B(), 0);
    EXPECT_TRUE(tweens->GetGroupIsActive(page->GetWinnerLabelGroup()));
    Run(1.0f);
    EXPECT_TRUE(page->GetWinnerLabel()->m_bVisible);
    EXPECT_NEAR(page->GetWinnerPlaque()->GetScale().x, 1.0f, 0.001f);
    menu->Unload(screen);
    Run(0.2f);
}
// The final's winner raises the plaque: with the result arriving while the player looks on, the
// slot bursts in the player's colour and shakes the page; with the bracket drawn as it stands,
// the plaque is simply there, settled, with no burst or shake.
TEST_F(TournamentLiveAreaTest, TheFinalsWinnerBurstsAndRaisesThePlaqueOrShowsItSettledWhenDrawnAtOnce)
{
    STournamentData record = Bracket(2);
    CTournamentScreen* screen = OpenOn(record);
    CTournamentScreen_LiveArea* page = Live(screen);
    ASSERT_NE(page, nullptr);
    Run(1.5f);
    ASSERT_FALSE(page->GetMatchups().empty());
    CTournamentBracketPlayer* winner = page->GetMatchups().back().front()->players[0];
    ASSERT_NE(winner, nullptr);
    ASSERT_EQ(winner->GetNextBracketPlayer(), nullptr) << "the final's slot";
    ASSERT_NE(winner->GetBurstEmitter(), nullptr);
    EXPECT_FALSE(winner->GetBurstEmitter()->m_bEmitting);
    EXPECT_FALSE(page->GetWinnerPlaque()->m_bVisible);

    record.bracket.rounds[0].matchups[0].maps[0].result = {EResult::TR_WIN, EResult::TR_LOSS};
    record.bracket.rounds[0].matchups[0].maps[0].matchId = "M1";
    Update(record);
    Run(0.5f);
    ASSERT_EQ(winner->GetState(), CTournamentBracketPlayer::Won);
    EXPECT_TRUE(winner->GetBurstEmitter()->m_bEmitting || winner->GetBurstEmitter()->HasAliveParticles());
    EXPECT_GT(page->GetShake(), 0.0f);
    // The banner stamps in over a quarter of a second, then the plaque's reveal takes another.
    Run(0.5f);
    EXPECT_TRUE(page->GetWinnerPlaque()->m_bVisible) << "the reveal started";
    menu->Unload(screen);
    Run(0.2f);

    // The same decided record opened afresh: drawn at once.
    CTournamentScreen* again = OpenOn(record);
    CTournamentScreen_LiveArea* settled = Live(again);
    ASSERT_NE(settled, nullptr);
    Run(1.5f);
    CTournamentBracketPlayer* shown = settled->GetMatchups().back().front()->players[0];
    ASSERT_EQ(shown->GetState(), CTournamentBracketPlayer::Won);
    EXPECT_FALSE(shown->GetBurstEmitter()->m_bEmitting);
    EXPECT_FALSE(shown->GetBurstEmitter()->HasAliveParticles());
    EXPECT_TRUE(settled->GetWinnerPlaque()->m_bVisible);
    EXPECT_NEAR(settled->GetWinnerPlaque()->GetScale().x, 1.0f, 0.001f);
    menu->Unload(again);
    Run(0.2f);
}
// The player's match is ready: the page opens the lobby under the main menu with the match the
// core prepared (the lobby keeps its own copy of the data), tells the game which side the player
// takes (the host is player 0) and closes the tournament screen.
TEST_F(TournamentLiveAreaTest, AReadyMatchOpensTheLobbyUnderTheMainMenuWithItsMatchAndThePlayersSide)
{
    const struct
    {
        bool host;
        int side;
    } rows[] = {{false, 1}, {true, 0}};
    for (const auto& row : rows)
    {
        Tournament::CService service(bag.get());
        CGameProfile game(bag.get());
        game.m_PlayerIndex = row.side == 0 ? 1 : 0;
        bag->m_pTournamentService = &service;
        bag->m_pGameProfile = &game;
        auto* mainMenu = new CRecordingScreen("MainMenuScreen", bag.get());
        manager->Load(mainMenu, nullptr, 0, 0);

        STournamentData record = Bracket(4);
        record.players[0] = kMe;
        record.bracket.rounds[0].matchups[0].players[0] = kMe;
        CTournamentScreen* screen = OpenOn(record);
        ASSERT_NE(Live(screen), nullptr);
        Tournament::CService::STournamentContext& tracked = service.GetRegularContext();
        tracked.record = record;
        tracked.pending.handOffStep = Tournament::CService::HANDOFF_IN_GAME;
        tracked.lobbyData = std::make_unique<SLobbyScreenData>();
        tracked.lobbyData->matchData.matchId = "M77";
        tracked.lobbyData->isHost = row.host;
        tracked.lobbyData->tournament = record;
        Tick(0.1f);

        EXPECT_EQ(tracked.pending.handOffStep, Tournament::CService::HANDOFF_LOBBY_OPEN);
        auto* lobby = dynamic_cast<CLobbyScreen*>(mainMenu->GetScreenRecursive("LobbyScreen"));
        ASSERT_NE(lobby, nullptr) << "the lobby opens under the main menu";
        ASSERT_NE(lobby->GetLobbyData(), nullptr);
        EXPECT_EQ(lobby->GetLobbyData()->matchData.matchId, "M77");
        EXPECT_NE(tracked.lobbyData, nullptr) << "the core keeps what it prepared";
        EXPECT_EQ(game.m_PlayerIndex, row.side) << row.host;
        EXPECT_TRUE(screen->GetState() == SCREEN_UNLOAD_REQUESTED || !IsLoaded(screen)) << "the tournament screen goes";

        manager->Unload(mainMenu);
        Run(0.3f);
        bag->m_pTournamentService = nullptr;
        bag->m_pGameProfile = nullptr;
    }
}
// The winner's name fits the plaque's own width, cut on whole characters, even when it arrives
// while the plaque stands at twice its size.
TEST_F(TournamentLiveAreaTest, TheWinnersNameIsCutToThePlaquesOwnWidthOnWholeCharacters)
{
    STournamentData record = Bracket(2);
    record.bracket.rounds[0].matchups[0].maps[0].result = {EResult::TR_WIN, EResult::TR_LOSS};
    record.bracket.rounds[0].matchups[0].maps[0].matchId = "M1";
    CTournamentScreen* screen = OpenOn(record);
    CTournamentScreen_LiveArea* page = Live(screen);
    ASSERT_NE(page, nullptr);
    Run(1.0f);
    CTextObject* name = page->GetWinnerName();
    const float room = page->GetWinnerPlaque()->GetSize().x - 10.0f;
    auto arrive = [this](const std::string& shown)
    {
        SPlayerStats stats("p0");
        stats.Name = shown;
        events->SendEvent(std::make_unique<CPlayerStatsReceivedEvent>(true, "", stats, ""));
        Run(0.2f);
    };
    arrive("Al");
    EXPECT_EQ(name->GetText(), "Al");

    page->GetWinnerPlaque()->SetScale(2.0f, 2.0f);
    std::string longName;
    for (int i = 0; i < 40; ++i)
        longName += "\xC3\xA9W";
    arrive(longName);
    const std::string shown = name->GetText();
    ASSERT_GT(shown.size(), 5u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    const std::string kept = shown.substr(0, shown.size() - 3);
    EXPECT_EQ(longName.compare(0, kept.size(), kept), 0);
    EXPECT_NE(static_cast<unsigned char>(longName[kept.size()]) & 0xC0u, 0x80u) << "whole characters";
    EXPECT_LE(name->GetW(), room) << "the plaque's own width, not its width at twice the size";
    EXPECT_GT(kept.size(), 9u) << "more than a few characters fit the plaque";
    menu->Unload(screen);
    Run(0.2f);
}
// A matchup lost by playing raises no alert, but the first knock-out books one whole-tournament
// loss, and only one however often the record is read again.
TEST_F(TournamentLiveAreaTest, ALossByPlayingAlertsNothingButBooksOneWholeTournamentLossOnce)
{
    Tournament::CService service(bag.get());
    bag->m_pTournamentService = &service;
    STournamentData before = Bracket(4);
    before.players[0] = kMe;
    before.bracket.rounds[0].matchups[0].players[0] = kMe;
    profile.ActiveTournamentID = before.id;
    const uint32_t mode = static_cast<uint32_t>(before.rules.gameMode);
    const uint64_t losses = profile.GetWholeTournamentLosses(mode);
    CTournamentScreen* screen = OpenOn(before);
    CTournamentScreen_LiveArea* page = Live(screen);
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(screen->m_bSpectating);

    STournamentData after = before;
    after.bracket.rounds[0].matchups[0].maps[0].matchId = "M1";
    after.bracket.rounds[0].matchups[0].maps[0].result = {EResult::TR_LOSS, EResult::TR_WIN};
    Update(after);
    Tournament::CService::STournamentContext& tracked = service.GetRegularContext();
    tracked.record = after;
    tracked.historicRecord = before;
    page->CheckForChanges();
    page->CheckForChanges();
    Run(0.2f);
    EXPECT_EQ(AlertCount(), 0u) << "a loss by playing is no news";
    EXPECT_EQ(profile.GetWholeTournamentLosses(mode), losses + 1);
    Update(after);
    Run(0.2f);
    EXPECT_EQ(profile.GetWholeTournamentLosses(mode), losses + 1) << "booked once";

    menu->Unload(screen);
    Run(0.2f);
    bag->m_pTournamentService = nullptr;
    profile.ActiveTournamentID.clear();
}
// Knocked out of an open stage: one loss, "openOverallLoss" and the badge of the band reached,
// counted from the stages still ahead and the rounds left; the last stage won: the top band; an
// earlier stage won: the event alone.
TEST_F(TournamentLiveOpenOutcomeTest, AnOpensKnockOutOrWinGrantsTheBandOfItsStageAndRound)
{
    const struct
    {
        int32_t players;
        int32_t stage;
        int32_t decidedRound; // the player won every round before it
        bool won;
        const char* event;
        const char* badge; // null: nothing granted
        const char* bandTournament;
        const char* bandRound;
    } rows[] = {{8, 1, 0, false, "openOverallLoss", "badge_2_0", "2", "0"},
                {16, 1, 2, false, "openOverallLoss", "badge_1_2", "1", "2"},
                {2, 2, 0, true, "openOverallWin", "badge_0_0", "0", "0"},
                {2, 0, 0, true, "openOverallWin", nullptr, "", ""}};
    for (const auto& row : rows)
    {
        const std::string label = std::to_string(row.players) + " players, stage " + std::to_string(row.stage);
        STournamentData before = Bracket(row.players);
        before.open.openId = "O";
        before.open.seasonId = "S";
        before.open.stage = row.stage;
        before.open.index = 0;
        before.open.groupSize = row.players;
        before.players[0] = kMe;
        for (int32_t r = 0; r <= row.decidedRound; ++r)
        {
            SMatchupData& matchup = before.bracket.rounds[static_cast<size_t>(r)].matchups[0];
            matchup.players = {kMe, r == 0 ? std::string("p1") : "p" + std::to_string(1 << r)};
            if (r < row.decidedRound)
            {
                matchup.maps[0].matchId = "M" + std::to_string(r);
                matchup.maps[0].result = {EResult::TR_WIN, EResult::TR_LOSS};
            }
        }
        STournamentData after = before;
        SMatchupData& decided = after.bracket.rounds[static_cast<size_t>(row.decidedRound)].matchups[0];
        decided.maps[0].matchId = "M";
        if (row.won)
            decided.maps[0].result = {EResult::TR_WIN, EResult::TR_LOSS};
        else
            decided.maps[0].result = {EResult::TR_LOSS, EResult::TR_WIN};

        profile.ActiveOpenTournamentID = before.id;
        profile.NewFeatures.clear();
        profile.BadgesList.clear();
        analytics.events.clear();
        PlaceInStage(before.id, row.stage);
        const uint32_t mode = static_cast<uint32_t>(before.rules.gameMode);
        const uint64_t losses = profile.GetWholeTournamentLosses(mode);
        CTournamentScreen* screen = OpenWithManager(before);
        CTournamentScreen_LiveArea* page = Live(screen);
        ASSERT_NE(page, nullptr) << label;
        ASSERT_FALSE(screen->m_bSpectating) << label;
        ASSERT_TRUE(analytics.PairsOf(row.event).empty()) << label << ": nothing before the result";

        // The result arrives; the player last saw the record before it.
        Update(after);
        Tournament::CService::STournamentContext& tracked = service->GetOpenContext();
        tracked.record = after;
        tracked.historicRecord = before;
        page->CheckForChanges();
        Run(0.2f);

        const auto sent = analytics.PairsOf(row.event);
        ASSERT_EQ(sent.size(), 1u) << label;
        EXPECT_EQ(sent[0].at("open"), "O") << label;
        EXPECT_EQ(sent[0].at("season"), "S") << label;
        EXPECT_EQ(sent[0].at("tournament"), before.id) << label;
        EXPECT_EQ(sent[0].at("stage"), std::to_string(row.stage)) << label;
        EXPECT_EQ(profile.GetWholeTournamentLosses(mode), losses + (row.won ? 0u : 1u)) << label;
        if (!row.won)
        {
            EXPECT_EQ(sent[0].at("total_losses"), std::to_string(losses + 1)) << label << ": this loss included";
        }
        EXPECT_EQ(AlertCount(), 0u) << label << ": a result by playing is no news";
        const auto rewards = analytics.PairsOf("openReward");
        if (row.badge == nullptr)
        {
            EXPECT_TRUE(rewards.empty()) << label;
            EXPECT_TRUE(profile.BadgesList.empty()) << label;
        }
        else
        {
            ASSERT_EQ(rewards.size(), 1u) << label;
            EXPECT_EQ(rewards[0].at("band_tournament"), row.bandTournament) << label;
            EXPECT_EQ(rewards[0].at("band_round"), row.bandRound) << label;
            EXPECT_EQ(rewards[0].at("badge_id"), row.badge) << label;
            ASSERT_EQ(profile.BadgesList.size(), 1u) << label;
            EXPECT_EQ(profile.BadgesList[0].id, row.badge) << label;
        }
        // Read again: nothing more is booked or sent.
        page->CheckForChanges();
        EXPECT_EQ(analytics.PairsOf(row.event).size(), 1u) << label;
        EXPECT_EQ(profile.GetWholeTournamentLosses(mode), losses + (row.won ? 0u : 1u)) << label;

        menu->Unload(screen);
        Run(0.2f);
        tracked.record = STournamentData();
        tracked.historicRecord = STournamentData();
    }
}
// Hiding the page while confetti fall takes the particles from full to nothing over half a second.
TEST_F(TournamentLiveAreaTest, HidingThePageFadesTheFallingConfettiOverHalfASecond)
{
    CTournamentScreen* screen = OpenOn(Bracket(2));
    CTournamentScreen_LiveArea* page = Live(screen);
    ASSERT_NE(page, nullptr);
    Run(1.5f);
    page->ShowWinnerPlaque(false);
    Run(1.0f, 0.05f); // the reveal, then every side pair has burst
    // The drawn alpha of every live side particle: its body's when it has one (a particle with a
    // body has no vertices of its own, so its own corners always read opaque).
    auto alphas = [page]()
    {
        std::vector<int> found;
        for (const PARTICLES::CParticleEmitter* emitter : page->GetSideConfetti())
        {
            for (const std::unique_ptr<PARTICLES::CParticle>& particle : emitter->GetParticles())
            {
                if (CCompoundSprite* body = particle->GetBody())
                    found.push_back(body->GetCornerColour(SPRITE_CORNER_TOP_LEFT).A());
                else
                    found.push_back(particle->GetCornerColour(SPRITE_CORNER_TOP_LEFT).A());
            }
        }
        return found;
    };
    const std::vector<int> shown = alphas();
    ASSERT_FALSE(shown.empty()) << "confetti are falling";
    for (const int alpha : shown)
        EXPECT_EQ(alpha, 255);

    page->HideSubScreen(false);
    float passed = 0.0f;
    bool checkedHalfway = false;
    for (; passed < 1.0f; passed += 0.05f)
    {
        const std::vector<int> now = alphas();
        ASSERT_FALSE(now.empty()) << "the confetti live longer than the fade";
        const int most = *std::max_element(now.begin(), now.end());
        if (most == 0)
            break;
        if (passed > 0.24f && passed < 0.26f)
        {
            checkedHalfway = true;
            EXPECT_NEAR(most, 128, 20) << "half faded halfway";
            EXPECT_GT(*std::min_element(now.begin(), now.end()), 100) << "all fade together";
        }
        Tick(0.05f);
    }
    EXPECT_TRUE(checkedHalfway);
    EXPECT_NEAR(passed, 0.5f, 0.06f) << "gone after half a second";
    menu->Unload(screen);
    Run(0.2f);
}
} // namespace
