// The tournament browser: its modes, the first page of results with its placeholders, the pages
// fetched as placeholders come into view, the join list's filtering, and leaving.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Scroller.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Replays/SearchFilter.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentEnums.h"
#include "Game/Objects/Tournaments/TournamentSearch.h"
#include "Game/Objects/Tournaments/TournamentSeasonData.h"
#include "Game/Objects/UserInterface/Tournament/TournamentCardListItem.h"
#include "Game/Screens/Generic/Menu/Account/SignInPopup.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySelectScreen.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Screens/Generic/Menu/TextInputScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentSelectScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentSelectScreenData.h"
#include "Game/Settings/TournamentSession.h"
#include "Game/Settings/TournamentSettings.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "tests/Game/Screens/Generic/Menu/Tournaments/TournamentScreenFixture.h"
#include "tests/Game/TestGame.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using tSummaries = CTournamentSelectScreen::tSummaries;

class TournamentSelectScreenTest : public TournamentScreenFixture
{
protected:
    // The index is not asked: each test hands the answers in itself.
    void SetUp() override
    {
        TournamentScreenFixture::SetUp();
        m_pSearch = bag->m_pTournamentSearch;
        bag->m_pTournamentSearch = nullptr;
    }
    void TearDown() override
    {
        bag->m_pTournamentSearch = m_pSearch;
        TournamentScreenFixture::TearDown();
    }
    CTournamentSelectScreen* OpenBrowser(bool view, const std::string& returnScreen = std::string())
    {
        data = std::make_unique<STournamentSelectScreenData>();
        data->viewOnly = view;
        data->returnScreen = returnScreen;
        auto* screen = Open<CTournamentSelectScreen>("TournamentSelectScreen", data.get());
        // The screen slides in, then asks for its first page.
        Run(1.0f);
        return screen;
    }
    // A page of tournaments still gathering players, ids from the first number on.
    tSummaries Page(size_t count, size_t first = 0) const
    {
        tSummaries page;
        for (size_t i = 0; i < count; ++i)
        {
            auto summary = std::make_shared<Tournament::STournamentPublicData>("T" + std::to_string(first + i));
            summary->creator = "c";
            summary->creatorName = "Creator " + std::to_string(first + i);
            summary->startAt = NowMS() + 600000;
            summary->playerCount = 2;
            summary->maxPlayerCount = 8;
            page.push_back(summary);
        }
        return page;
    }
    // The first page arrives and the list slides in.
    void AnswerFirstPage(CTournamentSelectScreen* screen, tSummaries page)
    {
        ASSERT_EQ(screen->GetState(), CTournamentSelectScreen::State_Waiting);
        screen->TournamentSearchResults(std::move(page));
        Run(0.5f);
        ASSERT_EQ(screen->GetState(), CTournamentSelectScreen::State_Ready);
    }
    // Scrolls the list to its end, where the placeholders are.
    void ScrollToEnd(CTournamentSelectScreen* screen)
    {
        screen->GetScroller()->SetScroll(CVec2(0.0f, -100000.0f));
        Tick(0.1f);
        screen->CheckForVisibleSpinners();
    }

    std::unique_ptr<STournamentSelectScreenData> data;

private:
    CTournamentSearch* m_pSearch = nullptr;
};

TEST_F(TournamentSelectScreenTest, JoinModeShowsTheJoinTitleAndTheCodePlaceholderWithoutViewControls)
{
    CTournamentSelectScreen* screen = OpenBrowser(false);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->IsViewMode());
    EXPECT_EQ(screen->GetTitle()->GetText(), loc->GetText(202u));
    EXPECT_EQ(screen->GetSearchField()->GetText(), loc->GetText(203u));
    EXPECT_FALSE(loc->GetText(202u).empty());
    for (const char* name : {"category_live", "category_myreplays", "replays", "store_button"})
        EXPECT_EQ(screen->GetButton(name), nullptr) << name;
    EXPECT_NE(screen->GetButton("filter"), nullptr);
    EXPECT_NE(screen->GetButton("search_go"), nullptr);
}

TEST_F(TournamentSelectScreenTest, ViewModeOpensOnTheSavedSearch)
{
    data = std::make_unique<STournamentSelectScreenData>();
    data->viewOnly = true;
    data->returnScreen = "ReplaySelectScreen";
    data->search.filter = Tournament::TSF_Defense;
    data->search.category = Replays::eReplayCategory_Popular;
    data->search.text = "Alice";
    auto* screen = Open<CTournamentSelectScreen>("TournamentSelectScreen", data.get());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetFilter(), Tournament::TSF_Defense);
    EXPECT_EQ(screen->GetCategory(), Replays::eReplayCategory_Popular);
    EXPECT_EQ(screen->GetSearchField()->GetText(), "Alice");
    EXPECT_NE(screen->GetFilterLabel()->GetText().find("DEFENSE"), std::string::npos)
        << screen->GetFilterLabel()->GetText();
    EXPECT_NE(screen->GetButton("category_popular"), nullptr);
    EXPECT_NE(screen->GetButton("replays"), nullptr);
}

TEST_F(TournamentSelectScreenTest, AFullFirstPageGetsPlaceholdersAndLaterPagesUntil150Cards)
{
    CTournamentSelectScreen* screen = OpenBrowser(false);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetRequestedCount(), 30u);
    AnswerFirstPage(screen, Page(30));
    EXPECT_EQ(screen->CountCards(), 30u);
    EXPECT_EQ(screen->CountPlaceholders(), 30u);
    EXPECT_FALSE(screen->IsWaitingForMore()) << "the placeholders are below the fold";

    // Each placeholder row in view asks for the next page at the next offset.
    for (uint32_t offset = 30; offset < 150; offset += 30)
    {
        ScrollToEnd(screen);
        ASSERT_TRUE(screen->IsWaitingForMore()) << offset;
        EXPECT_EQ(screen->GetRequestedCount(), offset + 30) << "the page asked for starts at " << offset;
        screen->TournamentAdditionalSearchResults(Page(30, offset));
        Run(0.2f);
        EXPECT_EQ(screen->CountCards(), offset + 30);
    }
    // 150 cards: the last full page ends the list.
    EXPECT_EQ(screen->CountCards(), 150u);
    EXPECT_EQ(screen->CountPlaceholders(), 0u);
    EXPECT_FALSE(screen->IsWaitingForMore());
}

TEST_F(TournamentSelectScreenTest, AShortFirstPageHasNoPlaceholdersAndAsksForNothingMore)
{
    CTournamentSelectScreen* screen = OpenBrowser(false);
    ASSERT_NE(screen, nullptr);
    AnswerFirstPage(screen, Page(29));
    EXPECT_EQ(screen->CountCards(), 29u);
    EXPECT_EQ(screen->CountPlaceholders(), 0u);
    ScrollToEnd(screen);
    EXPECT_FALSE(screen->IsWaitingForMore());
    EXPECT_EQ(screen->GetRequestedCount(), 30u);
}

TEST_F(TournamentSelectScreenTest, TheJoinListHidesFullAndStartedTournamentsOfTheFirstPage)
{
    CTournamentSelectScreen* screen = OpenBrowser(false);
    ASSERT_NE(screen, nullptr);
    tSummaries page = Page(30);
    page[3]->playerCount = page[3]->maxPlayerCount;
    page[5]->startAt = NowMS() - 1000;
    AnswerFirstPage(screen, page);
    std::vector<std::string> ids;
    for (CUIListItem* item : screen->GetList()->GetItems())
    {
        if (auto* card = dynamic_cast<CTournamentCardListItem*>(item); card != nullptr && !card->IsPlaceholder())
            ids.push_back(card->GetSummary()->id);
    }
    EXPECT_EQ(ids.size(), 28u);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "T3"), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "T5"), 0);
    // A page of 30 with a full one counts as 29: no placeholders follow.
    EXPECT_EQ(screen->CountPlaceholders(), 0u);
}

TEST_F(TournamentSelectScreenTest, AnEmptyResultSaysNoTournamentsFound)
{
    CTournamentSelectScreen* screen = OpenBrowser(true, "TournamentsMenuScreen");
    ASSERT_NE(screen, nullptr);
    AnswerFirstPage(screen, {});
    EXPECT_TRUE(screen->GetNoResultsText()->m_bVisible);
}

TEST_F(TournamentSelectScreenTest, ReselectingTheCurrentFilterStartsNoSearch)
{
    CTournamentSelectScreen* screen = OpenBrowser(false);
    ASSERT_NE(screen, nullptr);
    AnswerFirstPage(screen, Page(3));
    screen->SelectFilter(screen->GetFilter(), true);
    EXPECT_EQ(screen->GetState(), CTournamentSelectScreen::State_Ready);
    screen->SelectFilter(Tournament::TSF_Club, true);
    EXPECT_EQ(screen->GetState(), CTournamentSelectScreen::State_ListLeaving);
    EXPECT_EQ(Tournament::Session::LastSearchParameters.filter, Tournament::TSF_Club);
}

TEST_F(TournamentSelectScreenTest, BackInJoinModeLeadsToTheHubAndForgetsTheSearch)
{
    CTournamentSelectScreen* screen = OpenBrowser(false);
    ASSERT_NE(screen, nullptr);
    AnswerFirstPage(screen, Page(3));
    Tournament::Session::LastSearchParameters.text = "kept?";
    EXPECT_TRUE(screen->HandleBackButton());
    EXPECT_EQ(screen->GetTargetScreen(), "TournamentsMenuScreen");
    EXPECT_TRUE(Tournament::Session::LastSearchParameters.text.empty());
    EXPECT_EQ(screen->GetState(), CTournamentSelectScreen::State_Leaving);
}

TEST_F(TournamentSelectScreenTest, ClubCardsShowTheirRuleSetsIconAndTheHeldBackTowersSign)
{
    bag->Own(bag->m_OwnedRuleSetDataList, std::make_unique<CRuleSetDataList>());
    ASSERT_TRUE(bag->m_pRuleSetDataList->BuildFromFolderData(CRuleSetDataList::kFolder, bag.get()));
    CTextureManager* textures = bag->m_pTextureManager;
    ASSERT_NE(textures, nullptr);
    const struct
    {
        const char* ruleSet;
        uint32_t restrictedTowers;
        const char* icon; // of "rule_icons"; null: no club icon
    } rows[] = {
        {"Speed_Bananza", 4, "rulesIcon_Speed"},
        {"Bananza_PlayWithFire_SuddenDeath", 0, "rulesIcon_Bananza"},
        {"SuddenDeath", 1, "rulesIcon_SuddenDeath"},
        {"", 0, nullptr},
    };
    CTournamentSelectScreen* screen = OpenBrowser(false);
    ASSERT_NE(screen, nullptr);
    tSummaries page = Page(std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        page[i]->ruleSet = rows[i].ruleSet;
        page[i]->restrictedTowerMask = rows[i].restrictedTowers;
    }
    ASSERT_NO_FATAL_FAILURE(AnswerFirstPage(screen, page));
    ASSERT_EQ(screen->GetList()->GetItems().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        SCOPED_TRACE(page[i]->ruleSet);
        auto* card = dynamic_cast<CTournamentCardListItem*>(screen->GetList()->GetItems()[i]);
        ASSERT_NE(card, nullptr);
        ASSERT_EQ(card->GetSummary(), page[i]);
        ASSERT_NE(card->GetRightIcon(), nullptr);
        EXPECT_EQ(card->GetRightIcon()->m_bVisible, rows[i].icon != nullptr);
        if (rows[i].icon != nullptr)
        {
            ASSERT_TRUE(textures->GetSpriteInfoExists("rule_icons", rows[i].icon));
            EXPECT_EQ(card->GetRightIcon()->GetSpriteInfoStruct(),
                      textures->GetSpriteInfoPtr("rule_icons", rows[i].icon));
        }
        ASSERT_NE(card->GetRestrictedIcon(), nullptr);
        EXPECT_EQ(card->GetRestrictedIcon()->m_bVisible, rows[i].restrictedTowers != 0);
        EXPECT_EQ(card->GetRestrictedIcon()->GetSpriteInfoStruct(),
                  textures->GetSpriteInfoPtr("rule_icons", "restricted_tower_icon"));
    }
}

// A card of a seasonal open wears the frames of its season's theme sheet, on the panel and on the
// title bar, and is named after the open; a card whose open the schedule does not know keeps the
// lobby's plain frames.
TEST_F(TournamentSelectScreenTest, AnOpensCardWearsItsSeasonsThemeFrames)
{
    CVornixSpecialEvents events;
    events.LoadSpecialEventList(nlohmann::json::array(
        {{{"type", CVornixSpecialEvents::KESHB_BR_SEASON},
          {"start", 0},
          {"end", 4102444800000},
          {"id", "Season"},
          {"rewards", nlohmann::json::array()},
          {"metadata",
           {{"season_theme", {{"theme_name", "1"}}},
            {"opens", nlohmann::json::array({{{"id", "Open"},
                                              {"startTime", 0},
                                              {"endTime", 4102444800000},
                                              {"stages", nlohmann::json::array({nlohmann::json::object()})}}})}}}}}));
    TournamentSeason::CTournamentSeasonData schedule(nullptr);
    schedule.UpdateFromSKU();
    bag->m_pTournamentSeasonData = &schedule;
    // The schedule goes with the test, whichever way it ends.
    const std::unique_ptr<CGameSystemPointers, void (*)(CGameSystemPointers*)> forget(
        bag.get(), [](CGameSystemPointers* pointers) { pointers->m_pTournamentSeasonData = nullptr; });
    CTextureManager* textures = bag->m_pTextureManager;
    ASSERT_NE(textures, nullptr);
    const struct
    {
        const char* name;
        const char* openId;
        const char* ruleSet;
        const char* sheet; // of the panel and title bar
        const char* panel; // the panel's corner
        const char* bar;   // the title bar's corner
        const char* title;
    } rows[] = {
        {"an open's card", "Open", "", "br_open_ui_1", "panel_corner_01", "small_recess_top_left", "BR OPEN 1"},
        {"an open's card with club rules", "Open", "SuddenDeath", "br_open_ui_1", "panel_corner_01",
         "small_recess_top_left", "BR OPEN 1"},
        {"an unknown open", "Elsewhere", "", "lobby_screen", "notes_corner_01", "recess_blue_top_left", "Creator 2"},
        {"an ordinary card", "", "", "lobby_screen", "notes_corner_01", "recess_blue_top_left", "Creator 3"},
    };
    CTournamentSelectScreen* screen = OpenBrowser(false);
    ASSERT_NE(screen, nullptr);
    tSummaries page = Page(std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        page[i]->open.openId = rows[i].openId;
        page[i]->open.seasonId = *rows[i].openId != '\0' ? "Season" : "";
        page[i]->ruleSet = rows[i].ruleSet;
    }
    ASSERT_NO_FATAL_FAILURE(AnswerFirstPage(screen, page));
    ASSERT_EQ(screen->GetList()->GetItems().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        SCOPED_TRACE(rows[i].name);
        auto* card = dynamic_cast<CTournamentCardListItem*>(screen->GetList()->GetItems()[i]);
        ASSERT_NE(card, nullptr);
        const bool themed = std::string(rows[i].sheet) != "lobby_screen";
        EXPECT_EQ(card->GetThemeSheet(), themed ? rows[i].sheet : "");
        ASSERT_TRUE(textures->GetSpriteInfoExists(rows[i].sheet, rows[i].panel));
        ASSERT_TRUE(textures->GetSpriteInfoExists(rows[i].sheet, rows[i].bar));
        ASSERT_NE(card->GetPanel()->GetPiece(NINE_SLICE_TOP_LEFT), nullptr);
        EXPECT_EQ(card->GetPanel()->GetPiece(NINE_SLICE_TOP_LEFT)->GetSpriteInfoStruct(),
                  textures->GetSpriteInfoPtr(rows[i].sheet, rows[i].panel));
        ASSERT_NE(card->GetTitleBar()->GetPiece(NINE_SLICE_TOP_LEFT), nullptr);
        EXPECT_EQ(card->GetTitleBar()->GetPiece(NINE_SLICE_TOP_LEFT)->GetSpriteInfoStruct(),
                  textures->GetSpriteInfoPtr(rows[i].sheet, rows[i].bar));
        if (themed)
        {
            // Every piece of both sets is the theme's.
            for (CNineSlice* slice : {card->GetPanel(), card->GetTitleBar()})
            {
                for (const eNineSlicePos piece :
                     {NINE_SLICE_LEFT, NINE_SLICE_RIGHT, NINE_SLICE_TOP, NINE_SLICE_BOTTOM, NINE_SLICE_TOP_RIGHT,
                      NINE_SLICE_BOTTOM_LEFT, NINE_SLICE_BOTTOM_RIGHT})
                {
                    ASSERT_NE(slice->GetPiece(piece), nullptr) << piece;
                    const SSpriteInfo* frame = slice->GetPiece(piece)->GetSpriteInfoStruct();
                    ASSERT_NE(frame, nullptr) << piece;
                    EXPECT_EQ(frame->pTexture, textures->GetSpriteInfoPtr(rows[i].sheet, rows[i].panel)->pTexture)
                        << "piece " << piece << " is not of the theme's sheet";
                }
            }
        }
        EXPECT_EQ(card->GetTitleText()->GetText(), rows[i].title);
        EXPECT_EQ(card->GetLeftIcon()->m_bVisible, !themed);
        EXPECT_FALSE(themed && card->GetRightIcon()->m_bVisible) << "an open's card shows no club icon";
    }
}

TEST_F(TournamentSelectScreenTest, ClickingACardOpensItsTournamentAndAPlaceholderDoesNothing)
{
    CTournamentSelectScreen* screen = OpenBrowser(false);
    ASSERT_NE(screen, nullptr);
    AnswerFirstPage(screen, Page(30));
    screen->UIListClick(screen->GetList(), 45);
    EXPECT_EQ(screen->GetState(), CTournamentSelectScreen::State_Ready);
    screen->UIListClick(screen->GetList(), 2);
    EXPECT_EQ(screen->GetTargetScreen(), "TournamentScreen");
    EXPECT_EQ(screen->GetState(), CTournamentSelectScreen::State_Leaving);
}

TEST_F(TournamentSelectScreenTest, ACodeSearchThatFindsNothingOnlyLogs)
{
    CTournamentSelectScreen* screen = OpenBrowser(false);
    ASSERT_NE(screen, nullptr);
    AnswerFirstPage(screen, Page(1));
    CCaptureLog log;
    screen->TournamentSearchResult(nullptr);
    screen->TournamentSearchResult(std::make_shared<Tournament::STournamentPublicData>(""));
    EXPECT_TRUE(log.HasLineContaining("Invalid result returned."));
    EXPECT_EQ(screen->GetState(), CTournamentSelectScreen::State_Ready);
}
} // namespace

// The card's texts, apart from its scene.
namespace
{
TEST(TournamentCardTextsTest, AnOpenLineNamesItsGroupStageAndRound)
{
    const struct
    {
        int32_t stage;
        int32_t index;
        int32_t groupSize;
        std::string line;
    } rows[] = {
        {0, 5, 4, "Group 2 - Stage 2"},
        {0, 5, -1, "Group X - Stage 6"},
        {1, 2, 4, "Stage 3"},
        {2, 7, 4, "Stage"},
    };
    for (const auto& row : rows)
    {
        Tournament::STournamentOpenInfo open;
        open.stage = row.stage;
        open.index = row.index;
        open.groupSize = row.groupSize;
        EXPECT_EQ(CTournamentCardListItem::OpenLineText(open, "Stage"), row.line) << row.stage << " " << row.index;
    }
}

TEST(TournamentCardTextsTest, AnUnknownGameModeIsLoggedAndShowsAssault)
{
    CCaptureLog log;
    EXPECT_EQ(CTournamentCardListItem::ModeIconFrame(2), "assault_icon");
    EXPECT_TRUE(log.HasLineContaining("Unhandled game mode: 2"));
    EXPECT_EQ(CTournamentCardListItem::ModeIconFrame(1), "defensive_icon");
    EXPECT_EQ(CTournamentCardListItem::ModeIconFrame(3), "icon_card_vornix");
}

TEST(TournamentCardTextsTest, MyTournamentsCardsExpireAfterTheExpiry)
{
    Tournament::Settings::ResetToDefaults();
    const uint64_t day = 86400000;
    EXPECT_EQ(CTournamentCardListItem::ExpiryText(0, 8 * day, nullptr), "Expired");
    EXPECT_EQ(CTournamentCardListItem::ExpiryText(0, 7 * day, nullptr), "Expired");
    EXPECT_EQ(CTournamentCardListItem::ExpiryText(0, 7 * day - 5000, nullptr), "Expires in: 5s");
}

TEST(TournamentCardTextsTest, NamesAreCutOnWholeCharactersWithDots)
{
    // Each byte is one unit wide.
    auto width = [](const std::string& text) { return static_cast<float>(text.size()); };
    EXPECT_EQ(CTournamentCardListItem::FitName("short", 10.0f, width), "short");
    EXPECT_EQ(CTournamentCardListItem::FitName("abcdefghijkl", 8.0f, width), "abcde...");
    // Two-byte characters are never split.
    EXPECT_EQ(CTournamentCardListItem::FitName("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 8.0f, width),
              "\xC3\xA9\xC3\xA9...");
    // Never fewer than one character and the dots.
    EXPECT_EQ(CTournamentCardListItem::FitName("abcdef", 1.0f, width), "a...");
    // Broken text is cut no further than its valid start.
    EXPECT_EQ(CTournamentCardListItem::FitName("ab\xFF\xFEzzzzzzzz", 4.0f, width), "a...");
}

TEST(TournamentCardFitNameTest, ALongNameIsFittedInAFewLayoutsWhateverItsLength)
{
    // Each layout is counted; a card's title holds about twenty characters.
    struct SCase
    {
        size_t length;
        size_t maxLayouts; // the whole name once, then about log2 of its length
    };
    const SCase cases[] = {{30, 7}, {1000, 12}, {16000, 16}, {64000, 18}};
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.length);
        size_t layouts = 0;
        auto width = [&layouts](const std::string& text)
        {
            ++layouts;
            return static_cast<float>(text.size());
        };
        const std::string fitted = CTournamentCardListItem::FitName(std::string(row.length, 'W'), 23.0f, width);
        EXPECT_EQ(fitted, std::string(20, 'W') + "...") << "the longest prefix that fits";
        EXPECT_LE(layouts, row.maxLayouts);
    }
}
} // namespace

TEST_F(TournamentSelectScreenTest, MyTournamentsSignedOutPromptsAndItsSignInAsksTheMenuForTheLogin)
{
    CTournamentSelectScreen* screen = OpenBrowser(true);
    ASSERT_NE(screen, nullptr);
    AnswerFirstPage(screen, Page(3));
    CBaseButton* mine = screen->GetButton("category_myreplays");
    ASSERT_NE(mine, nullptr);
    screen->HandleButton(mine);
    Tick(0.1f);
    auto* prompt = dynamic_cast<CSignInPopup*>(manager->GetScreenRecursive("SignInPopup"));
    ASSERT_NE(prompt, nullptr) << "signed out, MY TOURNAMENTS asks for an account";
    Run(1.0f);
    CEventRecorder<CSimulateMenuButtonPressEvent> asked(*events);
    SButtonCB click;
    click.eMode = BUTTON_MODE_CLICK;
    prompt->ButtonPressed(prompt->GetSignInButton(), click);
    Tick(0.1f);
    ASSERT_EQ(asked.seen.size(), 1u) << "the prompt's SIGN IN must lead to a login";
    EXPECT_EQ(asked.seen[0].sName, "ZelkLogin");
}

// The search field's keyboard takes a code in capitals in join mode and a player's name as typed in
// view mode; both refuse what the clan search refuses, and the field shows what was typed.
TEST_F(TournamentSelectScreenTest, TheSearchKeyboardTakesACodeInCapitalsAndANameAsTyped)
{
    struct SCase
    {
        bool view;
        const char* placeholder;
        const char* typed;
    };
    const SCase cases[] = {{false, "Tournament Code...", "ABCD"}, {true, "Search...", "abcd"}};
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.view ? "view" : "join");
        CTournamentSelectScreen* screen = OpenBrowser(row.view);
        ASSERT_NE(screen, nullptr);
        AnswerFirstPage(screen, Page(3));
        CBaseButton* edit = screen->GetButton("search_edit");
        ASSERT_NE(edit, nullptr);
        screen->HandleButton(edit);
        Tick(0.1f);
        auto* input = dynamic_cast<CTextInputScreen*>(screen->GetScreenRecursive("TextInputScreen"));
        ASSERT_NE(input, nullptr) << "the field opened no keyboard";
        ASSERT_NE(input->GetTextObject(), nullptr);
        EXPECT_EQ(input->GetTextObject()->GetText(), row.placeholder);
        const std::map<unsigned int, bool> noModifiers;
        for (const char key : std::string("a\"b*c?d"))
            input->KeyPressed(std::string(1, key), noModifiers);
        EXPECT_EQ(input->GetEditText(), row.typed);
        EXPECT_EQ(screen->GetSearchText(), row.typed);
        EXPECT_EQ(screen->GetSearchField()->GetText(), row.typed);
        screen->Unload(input);
        manager->Unload(screen);
        Tick(0.1f);
    }
}

// Without a localised title, each browser words its own; the texts they share read alike.
TEST_F(TournamentSelectScreenTest, TheTitlesEnglishIsEachBrowsersOwn)
{
    ASSERT_TRUE(loc->GetText(171u).empty()) << "the shipped languages now word the title";
    CTournamentSelectScreen* screen = OpenBrowser(true);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetTitle()->GetText(), "TOURNAMENTS");
    Replays::CReplaySelectScreen replays(bag.get());
    EXPECT_EQ(replays.Text(171), "REPLAYS");
    EXPECT_EQ(replays.Text(172), screen->Text(172));
    EXPECT_EQ(screen->Text(172), "SEARCH");
}
