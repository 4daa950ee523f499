// The replay browser: its searches by category and filter, the list it fills, and the road from
// a card or a watch request to the match.
#include "Game/Screens/Generic/Menu/Replays/ReplaySelectScreen.h"

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuildInfo.h"

#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Events/AdWillNotShow.h"
#include "Game/Objects/Replays/WatchMatchEvent.h"
#include "Game/Objects/UserInterface/Replays/ReplayCardListItem.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySession.h"
#include "Game/Screens/Generic/Menu/Replays/SpectateWaitScreen.h"
#include "Game/Screens/Generic/Menu/TextInputScreen.h"
#include "Game/Settings/ReplaySettings.h"
#include "tests/Game/Screens/Generic/Menu/Replays/ReplayBrowserFixture.h"

namespace
{
using Replays::CReplaySelectScreen;

class ReplaySelectScreenTest : public ReplayBrowserFixture
{
protected:
    CReplaySelectScreen* OpenOn(int category, int filter = 1)
    {
        return OpenBrowser(Replays::CReplaySelectScreenData("", nullptr, category, filter));
    }
    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};
} // namespace

TEST_F(ReplaySelectScreenTest, EachCategoryAsksTheIndexForItsMatches)
{
    struct SCase
    {
        const char* button;
        const char* hint;
        const char* state; // the state the filter asks for, empty for any
        uint64_t maxAgeMS;
        const char* sort; // the sort option's field
    };
    const SCase cases[] = {
        {"category_trending", "category_trending", "", 86400000ull, "metadata.likes"},
        {"category_popular", "category_popular", "", 604800000ull, "metadata.likes"},
        {"category_live", "category_live", "running", 1800000ull, "createdAt"},
    };
    CReplaySelectScreen* browser = OpenOn(1);
    ASSERT_EQ(browser->GetSubState(), CReplaySelectScreen::eSubState_Searching);
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0].hint, "category_live");
    EXPECT_EQ(searches[0].index, "matches");
    EXPECT_EQ(searches[0].limit, 100u);
    EXPECT_TRUE(Has(searches[0].query, "state:running")) << searches[0].query;
    AnswerAndBrowse(browser, Records(1));
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.button);
        const size_t before = searches.size();
        Click(browser, row.button);
        ASSERT_EQ(browser->GetSubState(), CReplaySelectScreen::eSubState_Searching);
        ASSERT_EQ(searches.size(), before + 1);
        const BRMessageUtilitySearch& search = searches.back();
        EXPECT_EQ(search.hint, row.hint);
        EXPECT_EQ(browser->GetSearchFilter().state, row.state);
        EXPECT_EQ(Has(search.query, " AND state:running"), *row.state != '\0') << search.query;
        EXPECT_EQ(browser->GetSearchFilter().maxAgeMS, row.maxAgeMS);
        EXPECT_EQ(browser->GetSearchFilter().sortField, row.sort);
        AnswerAndBrowse(browser, Records(1));
    }
    // The category already shown asks nothing again.
    const size_t before = searches.size();
    Click(browser, "category_live");
    EXPECT_EQ(searches.size(), before);
    EXPECT_EQ(browser->GetSubState(), CReplaySelectScreen::eSubState_Browsing);
    // Each search was told to analytics with its category.
    const auto told = analytics.Named("LMOSearch");
    ASSERT_EQ(told.size(), 4u);
    EXPECT_EQ(told[1].pairs.at("category"), "Trending");
    EXPECT_EQ(told[3].pairs.at("category"), "Live");
}

TEST_F(ReplaySelectScreenTest, TheFilterCyclesBackToAnyInFourSearchesAndLongRaisesBothMinimums)
{
    CReplaySelectScreen* browser = OpenOn(3);
    AnswerAndBrowse(browser, Records(1));
    ASSERT_NE(browser->GetFilterLabel(), nullptr);
    const std::string anyLabel = browser->GetFilterLabel()->GetText();
    const size_t before = searches.size();
    const Replays::eReplayFilter order[] = {Replays::eReplayFilter_Prestige, Replays::eReplayFilter_Assault,
                                            Replays::eReplayFilter_Long, Replays::eReplayFilter_Any};
    for (const Replays::eReplayFilter expected : order)
    {
        Click(browser, "filter");
        EXPECT_EQ(browser->GetFilter(), expected);
        const Replays::CSearchFilter& filter = browser->GetSearchFilter();
        const uint64_t minimum = expected == Replays::eReplayFilter_Long ? 480000u : 60000u;
        EXPECT_EQ(filter.minLiveDurationMS, minimum) << expected;
        EXPECT_EQ(filter.minReplayDurationMS, minimum) << expected;
        EXPECT_EQ(filter.gameModeString, expected == Replays::eReplayFilter_Assault ? "Assault" : "") << expected;
        EXPECT_EQ(filter.prestigeBound, expected == Replays::eReplayFilter_Prestige ? 1000 : -1) << expected;
        if (expected != Replays::eReplayFilter_Any)
        {
            EXPECT_NE(browser->GetFilterLabel()->GetText(), anyLabel) << expected;
        }
        AnswerAndBrowse(browser, Records(1));
    }
    EXPECT_EQ(searches.size(), before + 4);
    EXPECT_EQ(browser->GetFilterLabel()->GetText(), anyLabel);
    EXPECT_EQ(Replays::Session::s_eReplayFilter, Replays::eReplayFilter_Any);
}

TEST_F(ReplaySelectScreenTest, TheListGetsACardPerResultFillersAfterThreeAndSaysWhenItIsEmpty)
{
    struct SCase
    {
        size_t results;
        size_t items;
        bool emptyText;
    };
    const SCase cases[] = {{3, 5, false}, {2, 2, false}, {0, 0, true}, {1, 1, false}};
    CReplaySelectScreen* browser = OpenOn(2);
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.results);
        if (browser->GetSubState() == CReplaySelectScreen::eSubState_Browsing)
            Click(browser, "search_go");
        ASSERT_EQ(browser->GetSubState(), CReplaySelectScreen::eSubState_Searching);
        AnswerAndBrowse(browser, Records(row.results));
        const std::vector<CUIListItem*>& items = browser->GetList()->GetItems();
        ASSERT_EQ(items.size(), row.items);
        size_t cards = 0;
        for (CUIListItem* item : items)
            cards += dynamic_cast<CReplayCardListItem*>(item) != nullptr ? 1 : 0;
        EXPECT_EQ(cards, row.results);
        EXPECT_EQ(browser->GetNoReplaysText()->m_bVisible, row.emptyText);
        EXPECT_EQ(browser->GetNoReplaysText()->GetText(), "No replays found.");
    }
}

TEST_F(ReplaySelectScreenTest, ALateResultIsDroppedAndFollowingNobodyAsksNothing)
{
    CReplaySelectScreen* browser = OpenOn(4);
    // Nobody is followed: the empty list at once.
    EXPECT_TRUE(searches.empty());
    RunUntilNot(browser, CReplaySelectScreen::eSubState_ListIn);
    EXPECT_EQ(browser->GetSubState(), CReplaySelectScreen::eSubState_Browsing);
    EXPECT_TRUE(browser->GetNoReplaysText()->m_bVisible);
    // A search whose answer comes once the list is shown changes nothing.
    Click(browser, "category_live");
    ASSERT_EQ(searches.size(), 1u);
    browser->Close();
    Answer(Records(3));
    EXPECT_TRUE(browser->GetList()->GetItems().empty());
}

TEST_F(ReplaySelectScreenTest, AWatchRequestLooksTheMatchUpByItsIdAloneAndOpensIt)
{
    CReplaySelectScreen* browser = OpenOn(1);
    AnswerAndBrowse(browser, Records(1));
    CEventManager::SendEvent(events, std::make_unique<CWatchMatchEvent>("ABCDEFG", "DeepLink"));
    ASSERT_EQ(browser->GetSubState(), CReplaySelectScreen::eSubState_SearchingMatch);
    ASSERT_EQ(searches.size(), 2u);
    EXPECT_EQ(searches[1].query, "matchID:ABCDEFG");
    EXPECT_EQ(searches[1].limit, 1u);
    EXPECT_EQ(searches[1].hint, "DeepLink");
    EXPECT_TRUE(browser->IsLoadingPanelShown());

    // A finished match: its recording is fetched; the view is counted and told.
    Answer({Record("ABCDEFG", "finished")});
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_NE(urls[0].find("/ABCDEFG"), std::string::npos) << urls[0];
    EXPECT_TRUE(browser->IsBusy());
    EXPECT_EQ(Replays::Session::uMatchesViewed, 1u);
    const auto viewed = analytics.Named("LMOViewMatch");
    ASSERT_EQ(viewed.size(), 1u);
    EXPECT_EQ(viewed[0].pairs.at("matchID"), "ABCDEFG");
    EXPECT_EQ(viewed[0].pairs.at("type"), "replay");

    // No recording: said, told, and the view taken back.
    downloads[0](false, "", nullptr);
    EXPECT_FALSE(browser->IsBusy());
    const auto failed = analytics.Named("LMOReplayFailed");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].pairs.at("reason"), "No Data");
    EXPECT_EQ(failed[0].pairs.at("error"), "NULL");
    EXPECT_EQ(Replays::Session::uMatchesViewed, 0u);
    EXPECT_TRUE(Replays::Session::s_bLastMatchViewFailed);
    EXPECT_NE(browser->GetScreenRecursive("AlertScreen"), nullptr);
}

TEST_F(ReplaySelectScreenTest, AMatchIdNobodyFoundShowsTheAlertAndBrowsesOn)
{
    Replays::CReplaySelectScreenData data("", nullptr, 1, 1);
    data.sMatchID = "ZZZZZZZ";
    data.sWatchSource = "DeepLink";
    CReplaySelectScreen* browser = OpenBrowser(data);
    // The list is skipped: the match is searched at once.
    ASSERT_EQ(browser->GetSubState(), CReplaySelectScreen::eSubState_SearchingMatch);
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0].query, "matchID:ZZZZZZZ");
    Answer({});
    EXPECT_EQ(browser->GetSubState(), CReplaySelectScreen::eSubState_Browsing);
    EXPECT_NE(browser->GetScreenRecursive("AlertScreen"), nullptr);
    EXPECT_TRUE(urls.empty());
}

TEST_F(ReplaySelectScreenTest, ARunningMatchOpensTheWaitScreenAndAWatchRequestMeanwhileIsIgnored)
{
    CReplaySelectScreen* browser = OpenOn(1);
    AnswerAndBrowse(browser, Records(1, "running"));
    browser->UIListClick(browser->GetList(), 0);
    auto* wait = dynamic_cast<CSpectateWaitScreen*>(browser->GetScreenRecursive("SpectateWaitScreen"));
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->GetMatchID(), "MATCH0");
    EXPECT_EQ(analytics.Named("LMOViewMatch")[0].pairs.at("type"), "live");
    const size_t before = searches.size();
    CEventManager::SendEvent(events, std::make_unique<CWatchMatchEvent>("ABCDEFG", "DeepLink"));
    EXPECT_EQ(searches.size(), before);
    EXPECT_EQ(browser->GetSubState(), CReplaySelectScreen::eSubState_Browsing);
}

TEST_F(ReplaySelectScreenTest, ForcedAdsComeBeforeTheFirstAndThirdOpenAndNeverWithARhythmOfZero)
{
    struct SCase
    {
        uint64_t watchesPerAd;
        bool ads[3];
    };
    const SCase cases[] = {{2, {true, false, true}}, {0, {false, false, false}}};
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.watchesPerAd);
        Replays::Session::ResetForTests();
        Replays::Settings::uNumWatchesPerAd = row.watchesPerAd;
        profile.ShowAds = true;
        CReplaySelectScreen* browser = OpenOn(1);
        AnswerAndBrowse(browser, Records(1, "running"));
        for (int open = 0; open < 3; ++open)
        {
            browser->UIListClick(browser->GetList(), 0);
            EXPECT_EQ(browser->IsWaitingForAd(), row.ads[open]) << open;
            // The platform shows no ad: its notice lets the open go on.
            if (browser->IsWaitingForAd())
                CEventManager::SendEvent(events, std::make_unique<CAdWillNotShow>());
            EXPECT_FALSE(browser->IsWaitingForAd());
            EXPECT_EQ(Replays::Session::uMatchesViewed, static_cast<uint32_t>(open + 1));
            if (CBaseScreen* wait = browser->GetScreenRecursive("SpectateWaitScreen"))
            {
                browser->Unload(wait);
                manager->_Cleanup();
            }
        }
        const auto viewed = analytics.Named("LMOViewMatch");
        ASSERT_GE(viewed.size(), 3u);
        EXPECT_EQ(viewed[viewed.size() - 3].pairs.at("ad"), row.ads[0] ? "1" : "0");
        menu->Unload(browser);
        manager->_Cleanup();
    }
}

TEST_F(ReplaySelectScreenTest, AnAdThatSendsNoEndStillOpensTheMatchAfterItsDeadline)
{
    Replays::Settings::uNumWatchesPerAd = 1;
    profile.ShowAds = true;
    CReplaySelectScreen* browser = OpenOn(1);
    AnswerAndBrowse(browser, Records(1, "running"));
    browser->UIListClick(browser->GetList(), 0);
    ASSERT_TRUE(browser->IsWaitingForAd());
    // The queued notice never comes; frames pass.
    for (int i = 0; i < 70 && browser->IsWaitingForAd(); ++i)
        Frame(browser, 1.0f);
    EXPECT_FALSE(browser->IsWaitingForAd());
    EXPECT_NE(browser->GetScreenRecursive("SpectateWaitScreen"), nullptr);
}

TEST_F(ReplaySelectScreenTest, TheShippedSettingsGreetNoPlayerWithTheResetNoticeAndAConfiguredOneShowsOnce)
{
    // The shipped pack's replay block, read as the game reads it.
    std::ifstream in(std::string(KESH5_SOURCE_DIR) + "/content/Assets/JSON/ServerSettings/DefaultSettings.json");
    const nlohmann::json pack = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(pack.is_object() && pack.contains("settings"));
    Replays::Settings::ReadFromSKU(pack["settings"]["replay_settings"], bag.get());
    const std::string version = LegacyNet::GetMatchmakingVersionString();
    ASSERT_EQ(Replays::Settings::compatibleMatchmakingVersions, std::vector<std::string>{version});

    // A new player's first visit.
    CReplaySelectScreen* browser = OpenOn(1);
    AnswerAndBrowse(browser, Records(1));
    EXPECT_EQ(browser->GetScreenRecursive("AlertScreen"), nullptr) << "the shipped pack greets with the notice";

    // Settings that do announce a reset: the notice shows to a player who has not seen it for
    // the versions, and not again once seen.
    struct SCase
    {
        const char* category;
        bool seen;
        bool shown;
    };
    const SCase cases[] = {{"category_trending", false, true}, {"category_popular", true, false}};
    Replays::Settings::sLMOResetDescription = "Older replays can no longer be watched.";
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.category);
        if (row.seen)
            profile.AddFeature("LMO_" + version + "_RESET", true);
        Click(browser, row.category);
        AnswerAndBrowse(browser, Records(1));
        Frame(browser, 0.1f);
        CBaseScreen* alert = browser->GetScreenRecursive("AlertScreen");
        EXPECT_EQ(alert != nullptr && alert->GetState() != SCREEN_UNLOAD_REQUESTED, row.shown);
        if (alert != nullptr)
            browser->Unload(alert);
        Frame(browser, 0.1f);
    }
}

TEST_F(ReplaySelectScreenTest, TheSearchFieldRefusesTheCharactersTheClanSearchRefuses)
{
    CReplaySelectScreen* browser = OpenOn(1);
    AnswerAndBrowse(browser, Records(1));
    Click(browser, "search_edit");
    auto* input = dynamic_cast<CTextInputScreen*>(browser->GetScreenRecursive("TextInputScreen"));
    ASSERT_NE(input, nullptr);
    const std::map<unsigned int, bool> noModifiers;
    for (const char key : std::string("a\"b*c?d<e>f"))
        input->KeyPressed(std::string(1, key), noModifiers);
    EXPECT_EQ(input->GetEditText(), "abcdef");
    EXPECT_EQ(browser->GetSearchText(), "abcdef");
}
