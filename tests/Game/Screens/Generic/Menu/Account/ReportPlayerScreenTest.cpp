// The report question: a confirmed report records that a report was made with the match's
// details and never the reported player's id; cancel and back record nothing; the opener hears
// each answer once; input waits while the popup slides and while a pressed button flashes; a
// disconnect closes it without telling the opener.
#include <memory>
#include <string>
#include <vector>

#include "Game/Events/DisconnectGameEvent.h"
#include "Game/Screens/Generic/Menu/Account/ReportPlayerScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPopupData.h"
#include "tests/Game/Objects/Profile/ProfileAnalytics.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
class ReportPlayerScreenTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        data.delegate = menu;
        data.opponent.stats.BRID = "bob-account";
        data.opponent.stats.Name = "Bob";
        data.opponent.analyticsId = "bob-analytics";
        data.matchID = "abc";
        data.localPlayerWon = true;
    }
    CReportPlayerScreen* OpenReport(bool showFully = true)
    {
        auto* popup = Open<CReportPlayerScreen>("ReportPlayerScreen", &data);
        if (popup && showFully)
            for (int i = 0; i < 30 && popup->GetSubState() != SUBSTATE_SHOWN; ++i)
                Frame(popup, 0.1f);
        return popup;
    }
    // Frames until no button is flashing any more.
    void Flash(CReportPlayerScreen* popup)
    {
        for (int i = 0; i < 20; ++i)
            Frame(popup, 0.1f);
    }
    // No event names anyone but the player.
    static void ExpectNoOtherPlayersId(const CProfileAnalytics& analytics)
    {
        for (const auto& event : analytics.events)
            for (const auto& [key, value] : event.pairs)
            {
                EXPECT_EQ(value.find("bob-account"), std::string::npos) << event.name << " " << key;
                EXPECT_EQ(value.find("bob-analytics"), std::string::npos) << event.name << " " << key;
            }
    }

    SReportPlayerScreenData data;
};
} // namespace

TEST_F(ReportPlayerScreenTest, AConfirmedReportRecordsTheMatchDetailsOnceAndNeverTheReportedId)
{
    for (bool inGame : {false, true})
    {
        SCOPED_TRACE(inGame ? "in game" : "lobby");
        CProfileAnalytics analytics;
        REZodedudad::Instance()->EnableAnalyticsGroup(true, AnalyticsEventGroups::AlwaysSend);
        data.inGame = inGame;
        menu->pressed.clear();
        CReportPlayerScreen* popup = OpenReport();
        ASSERT_NE(popup, nullptr);
        Tap(popup, popup->GetConfirmButton());
        Flash(popup);
        const auto reports = analytics.Named("reportPlayer");
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].pairs.at("metaData"), R"({"matchID":"abc","wonGame":true})");
        EXPECT_EQ(reports[0].pairs.count("opponentID"), 0u);
        ExpectNoOtherPlayersId(analytics);
        EXPECT_EQ(menu->pressed, std::vector<std::string>{"ReportPlayer_Confirm"});
        EXPECT_EQ(menu->modes.back(), static_cast<uint32_t>(BUTTON_MODE_CLICK));
        EXPECT_EQ(popup->GetSubState() == SUBSTATE_HIDING || popup->GetSubState() == SUBSTATE_IDLE, true);
        menu->Unload(popup);
        manager->Tick(SGameTime());
    }
}

TEST_F(ReportPlayerScreenTest, TheMatchDetailsAreCompactWithTheMatchFirst)
{
    EXPECT_EQ(CReportPlayerScreen::MatchDetails("abc", true), R"({"matchID":"abc","wonGame":true})");
    EXPECT_EQ(CReportPlayerScreen::MatchDetails("", false), R"({"matchID":"","wonGame":false})");
    EXPECT_EQ(CReportPlayerScreen::MatchDetails("a\"b", false), R"({"matchID":"a\"b","wonGame":false})");
}

TEST_F(ReportPlayerScreenTest, CancelAndBackRecordNothingAndTellTheOpenerWithCancel)
{
    for (bool back : {false, true})
    {
        SCOPED_TRACE(back ? "back" : "cancel");
        CProfileAnalytics analytics;
        REZodedudad::Instance()->EnableAnalyticsGroup(true, AnalyticsEventGroups::AlwaysSend);
        menu->pressed.clear();
        CReportPlayerScreen* popup = OpenReport();
        ASSERT_NE(popup, nullptr);
        if (back)
        {
            const size_t taps = TapsPlayed();
            popup->BackButtonPressed();
            EXPECT_EQ(TapsPlayed(), taps + 1);
        }
        else
        {
            Tap(popup, popup->GetCancelButton());
            Flash(popup);
        }
        EXPECT_TRUE(analytics.Named("reportPlayer").empty());
        EXPECT_EQ(menu->pressed, std::vector<std::string>{"ReportPlayer_Cancel"});
        EXPECT_NE(popup->GetSubState(), SUBSTATE_SHOWN);
        menu->Unload(popup);
        manager->Tick(SGameTime());
    }
}

TEST_F(ReportPlayerScreenTest, InputWaitsWhileItSlidesAndWhileAPressedButtonFlashes)
{
    CProfileAnalytics analytics;
    REZodedudad::Instance()->EnableAnalyticsGroup(true, AnalyticsEventGroups::AlwaysSend);
    CReportPlayerScreen* popup = OpenReport(false);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetSubState(), SUBSTATE_SHOWING);
    Tap(popup, popup->GetConfirmButton());
    EXPECT_FALSE(popup->HandleBackButton()) << "back waits too";
    for (int i = 0; i < 30 && popup->GetSubState() != SUBSTATE_SHOWN; ++i)
        Frame(popup, 0.1f);
    EXPECT_TRUE(menu->pressed.empty()) << "sliding in";

    // Confirm, then cancel while confirm still flashes: only confirm counts.
    Tap(popup, popup->GetConfirmButton());
    Tap(popup, popup->GetCancelButton());
    Flash(popup);
    EXPECT_EQ(menu->pressed, std::vector<std::string>{"ReportPlayer_Confirm"});
    EXPECT_EQ(analytics.Named("reportPlayer").size(), 1u);
}

TEST_F(ReportPlayerScreenTest, ADisconnectClosesItWithoutTellingTheOpener)
{
    CReportPlayerScreen* popup = OpenReport();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->HasScreenProperty(SCREEN_BLOCKS_INPUT));
    events->SendEvent(std::make_unique<CDisconnectGameEvent>());
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
    Flash(popup);
    EXPECT_TRUE(menu->pressed.empty());
}
