// The hall of fame: its file read entry by entry, its place on each cluster, its rows, and the
// pauses between downloads that failed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageLeaderboard.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleLeaderboard.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/HallOfFameEntryData.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/HallOfFameListItem.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenHallOfFameScreen.h"
#include "Game/Settings/TournamentSettings.h"
#include "tests/Framework/NewFramework/Networking/BRAPI/ScriptedHttp.h"
#include "tests/Game/Screens/Generic/Menu/Tournaments/TournamentScreenFixture.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedSignIn.h"

namespace
{
const char* const kFameFullEntry = R"({"season_id":"S1","season_theme_name":"1","season_display_name":"Season One",
    "season_theme_rgb":"1,2,3","open_id":"O1","open_display_name":"Open 1","winner_id":"w1","winner_name":"Win",
    "runnerup_id":"r1","runnerup_name":"Run"})";

TEST(HallOfFameFile, EntriesMissingRequiredFieldsAreSkippedAndTheRestKeepTheirOrder)
{
    const std::string text = std::string(R"({"entries":[)") + kFameFullEntry +
                             R"(,{"season_id":"S2","season_theme_name":"2","season_display_name":"Two","open_id":"O2",
        "open_display_name":"Open 2","winner_id":"w2","winner_name":""},
        {"season_id":"S3","season_theme_name":"3","season_display_name":"Three","open_id":"O3",
        "open_display_name":"Open 3","winner_id":"w3","winner_name":"Third"}, 7, null]})";
    const std::vector<CHallOfFameEntryData> entries = CHallOfFameEntryData::Parse(text);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].openId, "O1");
    EXPECT_EQ(entries[0].runnerUpName, "Run");
    EXPECT_EQ(entries[1].openId, "O3");
    EXPECT_EQ(entries[1].seasonThemeRGB, "10,65,140");
    EXPECT_EQ(entries[1].runnerUpName, "");
}

TEST(HallOfFameFile, DocumentsWithoutAnEntriesArrayGiveNothing)
{
    for (const char* text : {R"({"entries":{"a":1}})", R"({"entries":[)", R"([1,2])", "", R"({"other":[]})",
                             R"({"entries":[{"season_id":5}]})"})
    {
        SCOPED_TRACE(text);
        EXPECT_TRUE(CHallOfFameEntryData::Parse(text).empty());
    }
    // Comments are allowed.
    EXPECT_EQ(CHallOfFameEntryData::Parse(std::string("// past opens\n{\"entries\":[") + kFameFullEntry + "]}").size(),
              1u);
}

TEST(HallOfFameFile, TheLiveClusterReadsItsOwnIdAndAnIdThatIsNotPlainIsRefused)
{
    Tournament::Settings::ResetToDefaults();
    EXPECT_EQ(CHallOfFameEntryData::FilePath(3), "/2/5a0d9d4e65dde725074a744e/halloffame");
    EXPECT_EQ(CHallOfFameEntryData::FilePath(2), "/2/58774b70c23d1ccf488e28cd/halloffame");
    EXPECT_EQ(CHallOfFameEntryData::FilePath(0), "/2/58774b70c23d1ccf488e28cd/halloffame");
    Tournament::Settings::sHallOfFameOtherId = "abc123";
    EXPECT_EQ(CHallOfFameEntryData::FilePath(1), "/2/abc123/halloffame");
    Tournament::Settings::sHallOfFameOtherId = "../../etc";
    {
        CCaptureLog log;
        EXPECT_EQ(CHallOfFameEntryData::FilePath(1), "/2/58774b70c23d1ccf488e28cd/halloffame");
        EXPECT_TRUE(log.HasLineContaining("refused"));
    }
    Tournament::Settings::ResetToDefaults();
}

TEST(HallOfFameRow, TheFadeRampsOverTwentyPointsAtEachEdge)
{
    EXPECT_FLOAT_EQ(CHallOfFameListItem::FadeAlpha(-10.0f, 100.0f), 0.0f);
    EXPECT_FLOAT_EQ(CHallOfFameListItem::FadeAlpha(0.0f, 100.0f), 0.5f);
    EXPECT_FLOAT_EQ(CHallOfFameListItem::FadeAlpha(50.0f, 100.0f), 1.0f);
    EXPECT_FLOAT_EQ(CHallOfFameListItem::FadeAlpha(100.0f, 100.0f), 0.5f);
    EXPECT_FLOAT_EQ(CHallOfFameListItem::FadeAlpha(110.0f, 100.0f), 0.0f);
}

class HallOfFameScreenTest : public TournamentScreenFixture
{
protected:
    void SetUp() override
    {
        TournamentScreenFixture::SetUp();
        CTournamentOpenHallOfFameScreen::Downloader() =
            [this](const std::string& url, CTournamentOpenHallOfFameScreen::tDone done)
        {
            urls.push_back(url);
            pending.push_back(std::move(done));
        };
    }
    void TearDown() override
    {
        CTournamentOpenHallOfFameScreen::ResetDownloader();
        TournamentScreenFixture::TearDown();
    }
    void FailLast()
    {
        const BRError error(BRERROR_HTTP, "offline", "ERR_HTTP", "", 503);
        pending.back()(false, "", "halloffame", &error);
        events->ProcessQueue();
    }
    std::vector<std::string> urls;
    std::vector<CTournamentOpenHallOfFameScreen::tDone> pending;
};

TEST_F(HallOfFameScreenTest, ARowWithoutColourOrRunnerUpShowsTheDefaultBlueAndAGreyNA)
{
    CHallOfFameEntryData entry =
        CHallOfFameEntryData::Parse(
            R"({"entries":[{"season_id":"S","season_theme_name":"1","season_display_name":"One","open_id":"O",
        "open_display_name":"Open","winner_id":"w","winner_name":"Win"}]})")
            .at(0);
    CHallOfFameListItem row(CVec2(470.0f, 26.0f), entry, bag.get(), nullptr);
    EXPECT_EQ(row.GetBackground()->GetCornerColour(0), CRGBA(10, 65, 140, 255));
    EXPECT_EQ(row.GetRunnerUpText()->GetText(), "N/A");
    EXPECT_TRUE(row.GetRunnerUpText()->IsColourMultiplyActive());
    EXPECT_EQ(row.GetWinnerText()->GetText(), "Win");
    EXPECT_EQ(row.GetTournamentText()->GetText(), "One, Open");
}

TEST_F(HallOfFameScreenTest, AFailedDownloadIsTriedAgainAfterAGrowingPauseAndNeverOnceTheScreenHasGone)
{
    auto* screen = Open<CTournamentOpenHallOfFameScreen>("TournamentOpenHallOfFameScreen", nullptr);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_NE(urls[0].find("/halloffame"), std::string::npos);
    {
        CCaptureLog log;
        FailLast();
        Tick(0.05f);
        EXPECT_TRUE(log.HasLineContaining("Failed to download hall of fame file 'halloffame'"));
    }
    EXPECT_EQ(urls.size(), 1u) << "no retry at once";
    Run(0.8f);
    EXPECT_EQ(urls.size(), 1u);
    Run(0.4f);
    ASSERT_EQ(urls.size(), 2u) << "retried after a second";
    FailLast();
    Run(1.5f);
    EXPECT_EQ(urls.size(), 2u) << "the second pause is longer";
    Run(0.7f);
    ASSERT_EQ(urls.size(), 3u);
    FailLast();
    screen->Close();
    Run(10.0f);
    EXPECT_EQ(urls.size(), 3u) << "a closed screen stops trying";
    // An answer after the screen is gone reaches nobody.
    FailLast();
    Tick(0.1f);
}

TEST_F(HallOfFameScreenTest, TheListShowsOneRowPerEntryInOrder)
{
    auto* screen =
        Open<CTournamentOpenHallOfFameScreen>("TournamentOpenHallOfFameScreen", reinterpret_cast<IScreenData*>(1));
    ASSERT_NE(screen, nullptr);
    std::vector<CHallOfFameEntryData> entries =
        CHallOfFameEntryData::Parse(std::string("{\"entries\":[") + kFameFullEntry + "," + kFameFullEntry + "]}");
    entries[1].winnerName = "Second";
    screen->RefreshList(entries);
    ASSERT_EQ(screen->GetList()->GetItems().size(), 2u);
    auto* second = dynamic_cast<CHallOfFameListItem*>(screen->GetList()->GetItem(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetWinnerText()->GetText(), "Second");
    EXPECT_EQ(second->GetBackground()->GetCornerColour(0), CRGBA(1, 2, 3, 255));
}
// Leaderboard answers still out when the hall of fame opens, or when it closes, belong to a
// screen the player has left: they are discarded and their callbacks never run.
TEST_F(HallOfFameScreenTest, OpeningAndClosingDiscardTheLeaderboardsOutstandingRequests)
{
    CScriptedHttp http;
    SBREndpointSettings endpoints;
    endpoints.apiBase[BRCLUSTER_LIVE] = "https://api.test";
    BREndpoints::SetSettings(endpoints);
    br_set_http_interface(&http);
    struct SOffline
    {
        ~SOffline()
        {
            br_set_http_interface(nullptr);
            BREndpoints::SetSettings(SBREndpointSettings());
        }
    } offline;
    BRManager::GetManager()->Initialise(2, 43, "0123456789ABCDEF", BRCLUSTER_LIVE, nullptr, nullptr, nullptr, "osx",
                                        {});
    const CScopedSignIn signIn("session-me");
    BRModuleLeaderboard* boards = BRManager::GetManager()->GetModules()->Leaderboard();
    ASSERT_NE(boards, nullptr);
    int answers = 0;
    auto ask = [&]
    {
        BRMessageLeaderboardEpoch message;
        message.templateID = "WeeklyMedallions:{{EPOCH_WEEK}}";
        boards->GetLeaderboardID(message, [&answers](const BRError*, BRResponseLeaderboardEpoch) { ++answers; });
    };

    ask();
    ASSERT_EQ(boards->GetActiveRequestCount(), 1u);
    auto* screen = Open<CTournamentOpenHallOfFameScreen>("TournamentOpenHallOfFameScreen", nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(boards->GetActiveRequestCount(), 0u) << "opening discards what is out";

    ask();
    ASSERT_EQ(boards->GetActiveRequestCount(), 1u);
    screen->Close();
    Run(2.0f);
    EXPECT_EQ(boards->GetActiveRequestCount(), 0u) << "closing discards what is out";
    for (size_t i = 0; i < http.sent.size(); ++i)
        http.Fail(i, 6, "late");
    EXPECT_EQ(answers, 0) << "no discarded answer reaches its callback";
}
} // namespace
