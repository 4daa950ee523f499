// The staging page: what it shows of a tournament that has not started, and what its buttons do.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TourPlayerListItem.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_StagingArea.h"
#include "Game/Screens/Screens.h"
#include "tests/Game/Screens/Generic/Menu/Tournaments/TournamentScreenFixture.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using Tournament::STournamentData;

class TournamentStagingAreaTest : public TournamentScreenFixture
{
protected:
    CTournamentScreen_StagingArea* Page(CTournamentScreen* screen)
    {
        auto* page = dynamic_cast<CTournamentScreen_StagingArea*>(screen->GetCurrentSubScreen());
        EXPECT_NE(page, nullptr);
        return page;
    }
    static std::string Caption(CTournamentScreen* screen) { return screen->GetForwardLabel()->GetText(); }
    static std::string Tagline(CTournamentScreen* screen) { return screen->GetTagline()->GetText(); }
    // The forward button pressed: handled by the page once its flash is over.
    void Forward(CTournamentScreen* screen)
    {
        Click(screen, screen->GetForwardButton());
        Run(1.0f);
    }
};

TEST_F(TournamentStagingAreaTest, APrivateCreatorAloneSeesQuitMakePublicAndPrivateThenStartWithASecondPlayer)
{
    STournamentData record = Record(kMe, {kMe});
    CTournamentScreen* screen = OpenOn(record);
    CTournamentScreen_StagingArea* page = Page(screen);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Caption(screen), "QUIT");
    EXPECT_TRUE(screen->GetForwardButton()->m_bVisible);
    EXPECT_TRUE(page->GetMakePublicButton()->m_bVisible);
    EXPECT_FALSE(page->GetReadyButton()->m_bVisible);
    EXPECT_EQ(Tagline(screen), "Private Tournament");
    // Quitting alone asks first.
    Forward(screen);
    EXPECT_NE(FindPopup<CConfirmationScreen>("ConfirmationScreen"), nullptr);
    EXPECT_EQ(Count("leave"), 0u);
    menu->Unload(FindPopup<CConfirmationScreen>("ConfirmationScreen"));

    record.players.push_back("p2");
    Update(record);
    AnswerStats();
    Run(0.5f);
    EXPECT_EQ(Caption(screen), "START");
    Forward(screen);
    ASSERT_EQ(Count("start"), 1u);
    EXPECT_FALSE(Last("start")->flag) << "a private start: the private delay";
    EXPECT_FALSE(screen->GetForwardButton()->m_bVisible) << "hidden at once, until the next result";
}

TEST_F(TournamentStagingAreaTest, APublicTournamentsTaglineGoesFromPublicToTheCountdownToStartingWithOneRead)
{
    STournamentData record = Record("c", {"c", kMe});
    record.state.isPublic = true;
    // The screen's own polls kept out of the count: the tournament is polled every 1000 s.
    Tournament::STournamentPublicData summary = Summary();
    CTournamentScreen* screen = OpenScreen(summary, 1000.0f);
    Update(record);
    AnswerStats();
    Run(1.5f);
    EXPECT_EQ(Tagline(screen), "Public Tournament") << "no start: not scheduled, not 1970";
    EXPECT_FALSE(screen->GetTaglineIcon()->m_bVisible);

    record.state.startAt = NowMS() + 12000;
    Update(record);
    Run(0.2f);
    EXPECT_EQ(Tagline(screen).rfind("Starts: ", 0), 0u) << Tagline(screen);
    EXPECT_TRUE(screen->GetTaglineIcon()->m_bVisible);

    const size_t reads = Count("getData");
    Run(13.0f);
    EXPECT_EQ(Tagline(screen), "Starting...");
    EXPECT_FALSE(screen->GetTaglineIcon()->m_bVisible);
    EXPECT_EQ(Count("getData"), reads + 1) << "the page asks once, not every frame";
}

TEST_F(TournamentStagingAreaTest, JoinSlidesAwayFiveSecondsBeforeTheStartAndStaysAway)
{
    STournamentData record = Record("c", {"c"});
    record.state.isPublic = true;
    record.state.startAt = NowMS() + 10000;
    CTournamentScreen* screen = OpenOn(record);
    ASSERT_NE(Page(screen), nullptr);
    EXPECT_EQ(Caption(screen), "JOIN");
    EXPECT_TRUE(screen->GetForwardButton()->m_bVisible);
    // The server's time steps in whole seconds: the button stays while 5 s or more are left.
    while (static_cast<int64_t>(record.state.startAt - NowMS()) > 5000)
        Tick(0.1f);
    Run(0.5f);
    EXPECT_TRUE(screen->GetForwardButton()->m_bVisible) << "5 s before the start";
    while (static_cast<int64_t>(record.state.startAt - NowMS()) > 4000)
        Tick(0.1f);
    Run(0.5f);
    EXPECT_FALSE(screen->GetForwardButton()->m_bVisible) << "slid away within 5 s of the start";
    // A fresh record does not bring it back.
    Update(record);
    Run(1.0f);
    EXPECT_FALSE(screen->GetForwardButton()->m_bVisible);
}

TEST_F(TournamentStagingAreaTest, AnOpenStageOffersForfeitAndNeverJoinAndHidesItsCode)
{
    STournamentData record = Record("c", {"c", kMe});
    record.open.openId = "O";
    record.open.seasonId = "S";
    CTournamentScreen* screen = OpenOn(record);
    EXPECT_EQ(Caption(screen), "FORFEIT");
    EXPECT_FALSE(Page(screen)->GetCodeText()->GetParent()->m_bVisible);
    Forward(screen);
    EXPECT_NE(FindPopup<CConfirmationScreen>("ConfirmationScreen"), nullptr) << "a stage asks first";

    record.players = {"c"};
    Update(record);
    AnswerStats();
    Run(0.5f);
    EXPECT_NE(Caption(screen), "JOIN");
    EXPECT_FALSE(screen->GetForwardButton()->m_bVisible);
}

TEST_F(TournamentStagingAreaTest, AListedPlayerOfARegularTournamentLeavesAtOnce)
{
    CTournamentScreen* screen = OpenOn(Record("c", {"c", kMe}));
    EXPECT_EQ(Caption(screen), "QUIT");
    Forward(screen);
    EXPECT_EQ(Count("leave"), 1u);
    EXPECT_EQ(FindPopup<CConfirmationScreen>("ConfirmationScreen"), nullptr);
}

TEST_F(TournamentStagingAreaTest, TheRosterFillsTheTopOfEachColumnAndCountsThePlayersWaiting)
{
    STournamentData record = Record("c", {"c"}, 4);
    CTournamentScreen* screen = OpenOn(record);
    CTournamentScreen_StagingArea* page = Page(screen);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetCountText()->GetText(), "1/4 PLAYERS WAITING...");
    const std::vector<CUIListItem*>& items = page->GetPlayerList()->GetItems();
    ASSERT_EQ(items.size(), 16u);
    for (size_t i = 0; i < items.size(); ++i)
    {
        auto* slot = dynamic_cast<CTourPlayerListItem*>(items[i]);
        ASSERT_NE(slot, nullptr);
        const bool used = i == 0 || i == 1 || i == 8 || i == 9;
        EXPECT_EQ(slot->m_bSpare, !used) << i;
        if (!used)
        {
            EXPECT_EQ(slot->GetRowQuad()->GetCornerColour(0), slot->GetDisabledColour()) << i;
        }
    }
    std::vector<std::string> stages;
    for (CTextObject* text : page->GetStageTexts())
        stages.push_back(text->GetText());
    EXPECT_EQ(stages, (std::vector<std::string>{"SEMI FINAL", "FINAL"}));

    STournamentData eight = Record("c", {"c"}, 8);
    menu->Unload(screen);
    Run(0.3f);
    screen = OpenOn(eight);
    EXPECT_EQ(Page(screen)->GetCountText()->GetText(), "1/8 PLAYERS WAITING...");
}

TEST_F(TournamentStagingAreaTest, AJoinedPlayerNotYetInTheRecordIsShownLastWithTheSpinnerAndCounted)
{
    STournamentData record = Record("c", {"c"});
    record.state.isPublic = true;
    CTournamentScreen* screen = OpenOn(record);
    auto joined = std::make_unique<Tournament::JoinTournamentResultEvent>(
        true, Tournament::EError::ERR_TOURNAMENT_NO_ERROR, record);
    joined->playerId = kMe;
    events->SendEvent(std::move(joined));
    CTournamentScreen_StagingArea* page = Page(screen);
    EXPECT_EQ(page->GetCountText()->GetText(), "2/8 PLAYERS WAITING...");
    auto* slot = dynamic_cast<CTourPlayerListItem*>(page->GetPlayerList()->GetItems()[1]);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetStats().BRID, kMe);
    EXPECT_TRUE(slot->GetJoiningSpinner()->m_bVisible);
    EXPECT_EQ(slot->GetNameText()->GetColourTop(), CRGBA(255, 190, 0, 255)) << "the local player in amber";
    auto* first = dynamic_cast<CTourPlayerListItem*>(page->GetPlayerList()->GetItems()[0]);
    EXPECT_FALSE(first->GetJoiningSpinner()->m_bVisible);
}

TEST_F(TournamentStagingAreaTest, TheRulesLineLetsNoPowersWinOverBoostsOnly)
{
    const struct
    {
        bool powers;
        bool boosts;
        const char* line;
    } rows[] = {{false, true, "No Powers  Rounds: 30  Lives: 100"},
                {true, true, "Boosts Only  Rounds: 30  Lives: 100"},
                {true, false, "Rounds: 30  Lives: 100"}};
    for (const auto& row : rows)
    {
        STournamentData record = Record("c", {"c"});
        record.rules.arePowersEnabled = row.powers;
        record.rules.boostsOnly = row.boosts;
        CTournamentScreen* screen = OpenOn(record);
        EXPECT_EQ(Page(screen)->GetRulesText()->GetText(), row.line);
        menu->Unload(screen);
        Run(0.3f);
    }
}

TEST_F(TournamentStagingAreaTest, StageLabelsNeverReadPastTheirFourNames)
{
    const struct
    {
        int32_t players;
        std::vector<std::string> labels;
    } rows[] = {{16, {"ROUND 1", "QUARTER FINAL", "SEMI FINAL", "FINAL"}},
                {8, {"QUARTER FINAL", "SEMI FINAL", "FINAL"}},
                {2, {"FINAL"}},
                {64, {"ROUND 1", "QUARTER FINAL", "SEMI FINAL", "FINAL"}},
                {1, {}},
                {0, {}},
                {-4, {}}};
    for (const auto& row : rows)
        EXPECT_EQ(CTournamentSubScreen::StageTitles(row.players), row.labels) << row.players;

    // A record with more maps than labels shows the maps and only the labels there are.
    STournamentData record = Record("c", {"c"}, 16);
    record.rules.maps.assign(6, "park");
    CTournamentScreen* screen = OpenOn(record);
    EXPECT_EQ(Page(screen)->GetStageTexts().size(), 4u);
}

TEST_F(TournamentStagingAreaTest, AJoinIsRefusedForAnotherBuildsTournamentOrWhenNoOwnedTowerIsAllowed)
{
    const std::string version = Tournament::Settings::GetTournamentVersion();
    ASSERT_FALSE(version.empty());
    std::string older = version;
    older.back() = static_cast<char>(older.back() + 1); // the tournament's build sorts after ours
    std::string newer = version;
    newer.back() = static_cast<char>(newer.back() - 1);
    const struct
    {
        std::string tournamentVersion;
        bool ownsTowers;
        uint32_t title; // 0: joins
    } rows[] = {
        {version + "1", true, 221}, {older, true, 225}, {newer, true, 223}, {version, false, 263}, {version, true, 0}};
    for (const auto& row : rows)
    {
        calls.clear();
        profile.UnlockedTowers = row.ownsTowers ? std::vector<uint64_t>{uint64_t{1} << 4} : std::vector<uint64_t>{};
        Tournament::STournamentPublicData summary = Summary();
        summary.tournamentVersion = row.tournamentVersion;
        STournamentData record = Record("c", {"c"});
        record.state.isPublic = true;
        CTournamentScreen* screen = OpenOn(record, summary);
        ASSERT_EQ(Caption(screen), "JOIN");
        Forward(screen);
        if (row.title == 0)
        {
            EXPECT_EQ(Count("join"), 1u);
            EXPECT_EQ(AlertTitle(), "");
        }
        else
        {
            EXPECT_EQ(Count("join"), 0u) << row.title;
            EXPECT_EQ(AlertTitle(), Text(row.title));
            CAlertScreen* alert = FindPopup<CAlertScreen>("AlertScreen");
            ASSERT_NE(alert, nullptr);
            EXPECT_EQ(alert->GetMessageText()->GetText(), Text(row.title + 1));
            menu->Unload(alert);
        }
        menu->Unload(screen);
        Run(0.5f);
    }
}

TEST_F(TournamentStagingAreaTest, CopyPutsExactlyTheIdOnTheClipboard)
{
    CTournamentScreen* screen = OpenOn(Record("c", {"c", kMe}));
    CTournamentScreen_StagingArea* page = Page(screen);
    ASSERT_NE(page->GetCopyButton(), nullptr);
    EXPECT_TRUE(page->GetCodeText()->GetParent()->m_bVisible);
    EXPECT_EQ(page->GetCodeText()->GetText(), "T1");
    CCore::CopyToClipboard("something else");
    Click(page, page->GetCopyButton());
    EXPECT_EQ(CCore::PasteFromClipboard(), "T1");
}

// The count stands over the roster's two columns of 100 and must not run past them, whatever the
// numbers, as every poll rewrites it; it is never drawn larger than its 0.9 scale.
TEST_F(TournamentStagingAreaTest, ThePlayersWaitingCountFitsOverTheRosterAfterEveryUpdate)
{
    const struct
    {
        std::vector<std::string> players;
        const char* shown;
    } rows[] = {
        {{"c"}, "1/16 PLAYERS WAITING..."},
        {{"c", kMe, "p3"}, "3/16 PLAYERS WAITING..."},
        {{"c", kMe, "p3", "p4", "p5", "p6", "p7", "p8", "p9", "p10", "p11", "p12"}, "12/16 PLAYERS WAITING..."},
        {{"c", kMe}, "2/16 PLAYERS WAITING..."},
    };
    CTournamentScreen_StagingArea* page = Page(OpenOn(Record("c", rows[0].players, 16)));
    ASSERT_NE(page, nullptr);
    for (const auto& row : rows)
    {
        Update(Record("c", row.players, 16));
        AnswerStats();
        Run(0.5f);
        CTextObject* count = page->GetCountText();
        ASSERT_EQ(count->GetText(), row.shown);
        count->RefreshVertices();
        EXPECT_GT(count->GetW(), 0.0f) << row.shown;
        EXPECT_LE(count->GetW(), page->GetPlayerList()->GetW() + 0.01f) << row.shown << " runs past the roster";
        EXPECT_LE(count->GetScale().x, 0.9f) << row.shown;
        EXPECT_FLOAT_EQ(count->GetScale().x, count->GetScale().y) << row.shown;
    }
}

TEST_F(TournamentStagingAreaTest, EveryStageNameFitsItsThumbnail)
{
    STournamentData record = Record("c", {"c", kMe}, 16);
    record.rules.maps.assign(4, "park");
    CTournamentScreen_StagingArea* page = Page(OpenOn(record));
    // Thumbnails stand 64 points apart; "QUARTER FINAL" is the widest name.
    ASSERT_EQ(page->GetStageTexts().size(), 4u);
    for (const CTextObject* stage : page->GetStageTexts())
    {
        EXPECT_LE(stage->GetW(), 60.0f) << stage->GetText();
        EXPECT_LE(stage->GetScale().x, 0.55f) << stage->GetText();
    }
}

// The code's shown width decides where its copy icon stands: both the page's build and every
// later update must leave the icon clear of the code's last character.
TEST_F(TournamentStagingAreaTest, TheCopyIconStandsClearOfTheCodeAfterEveryUpdate)
{
    STournamentData record = Record("c", {"c", kMe});
    record.id = "K7Q2M";
    CTournamentScreen_StagingArea* page = Page(OpenOn(record));
    ASSERT_NE(page->GetCopyButton(), nullptr);
    const CTextObject* code = page->GetCodeText();
    const CSpriteButton* icon = page->GetCopyButton();
    ASSERT_EQ(code->GetText(), "K7Q2M");
    ASSERT_EQ(code->GetAlignmentX(), SPRITE_ALIGNMENT_LEFT);
    ASSERT_EQ(icon->GetAlignmentX(), SPRITE_ALIGNMENT_CENTRE);
    const float codeEnd = code->GetX() + code->GetW();
    const float iconLeft = icon->GetX() - icon->GetW() * 0.5f;
    EXPECT_GT(iconLeft, codeEnd) << "the icon covers the code's end";
    EXPECT_FLOAT_EQ(icon->GetX(), code->GetW() + icon->GetW());

    // The same record again (as every poll brings it) leaves the icon where it was.
    const float placed = icon->GetX();
    Update(record);
    Run(0.2f);
    EXPECT_FLOAT_EQ(icon->GetX(), placed);
}

TEST_F(TournamentStagingAreaTest, MakePublicAsksWithTheDelayThenSendsThePublicStateAndShowsQuit)
{
    CTournamentScreen* screen = OpenOn(Record(kMe, {kMe, "p2"}));
    CTournamentScreen_StagingArea* page = Page(screen);
    Click(page, page->GetMakePublicButton());
    Tick(0.1f);
    auto* confirm = FindPopup<CConfirmationScreen>("ConfirmationScreen");
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->GetTitleText()->GetText(), Text(251));
    EXPECT_NE(confirm->GetMessageText()->GetText().find("20 minutes"), std::string::npos)
        << confirm->GetMessageText()->GetText();
    CBaseButton* yes = ButtonNamed(confirm, "ConfirmYes_MakePublic");
    ASSERT_NE(yes, nullptr);
    Click(page, yes);
    Run(1.0f); // the yes button flashes first
    ASSERT_EQ(Count("modify"), 1u);
    EXPECT_TRUE(Last("modify")->state.isPublic);
    EXPECT_EQ(Caption(screen), "QUIT");
    EXPECT_FALSE(page->GetMakePublicButton()->m_bVisible);
}

TEST_F(TournamentStagingAreaTest, ReadyIsSentOnceAndTheMarkShowsWhenTheRecordHasIt)
{
    STournamentData record = Record("c", {"c", kMe});
    record.state.isPublic = true;
    CTournamentScreen* screen = OpenOn(record);
    CTournamentScreen_StagingArea* page = Page(screen);
    ASSERT_TRUE(page->GetReadyButton()->m_bVisible);
    Click(page, page->GetReadyButton());
    ASSERT_EQ(Count("setReady"), 1u);
    EXPECT_TRUE(Last("setReady")->flag);
    EXPECT_FALSE(page->GetReadyButton()->m_bVisible);

    record.readyStates[kMe] = true;
    Update(record);
    auto* slot = dynamic_cast<CTourPlayerListItem*>(page->GetPlayerList()->GetItems()[1]);
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->GetReadyMark()->m_bVisible);
    EXPECT_FALSE(page->GetReadyButton()->m_bVisible);
}

TEST_F(TournamentStagingAreaTest, WhileSpectatingTheForwardButtonStaysHidden)
{
    STournamentData record = Record("c", {"c"});
    record.state.isPublic = true;
    CTournamentScreen* screen = OpenOn(record);
    screen->m_bSpectating = true;
    Update(record);
    EXPECT_FALSE(screen->GetForwardButton()->m_bVisible);
}

TEST_F(TournamentStagingAreaTest, APageWithoutTheContainersRecordBuildsNothing)
{
    CCaptureLog log;
    CQuibsBaseScreen* created = GetScreenForParadigm("TournamentScreen_StagingArea", UIParadigm_Tablet, bag.get());
    auto* page = dynamic_cast<CTournamentScreen_StagingArea*>(created);
    ASSERT_NE(page, nullptr);
    menu->Load(page, nullptr, 5.0f, 0);
    EXPECT_TRUE(log.HasLineContaining("Bad screen data"));
    EXPECT_FALSE(page->HasRecord());
    EXPECT_EQ(page->GetPanel(), nullptr);
    page->UpdateVisualisation();
    page->HandleNext();
    Run(0.3f);
    page->HideSubScreen(true);
    EXPECT_TRUE(page->SubScreenHidden());
}
} // namespace
