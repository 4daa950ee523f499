// The hold for an account that plays on another device: a countdown, an online check at its end,
// the texts by the network's state, and the way out once no other session holds the account.
#include "Game/Screens/Generic/Menu/Account/AlreadyOnlineScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "tests/Game/StartedGame.h"
#include "tests/Support/CaptureLog.h"

namespace
{
// The started game with its network in the test's hands; marks online are recorded, not sent.
class COnlineHoldGame : public CStartedGame
{
public:
    using CApp::m_bQuitRequested;
    using CApp::m_eReachability;
    eREACH_Availability GetGoogleReachable() override { return m_eReachability; }
    std::vector<std::string> marked;

protected:
    void SendMarkOnline(const BRMessageUserOnline& message) override { marked.push_back(message.sessionID); }
};

// The screen with its online checks recorded instead of sent.
class CRecordingAlreadyOnlineScreen : public CAlreadyOnlineScreen
{
public:
    using CAlreadyOnlineScreen::CAlreadyOnlineScreen;
    std::vector<std::string> checked;

protected:
    void SendOnlineCheck(const BRMessageUserOnlineCheck& message) override { checked.push_back(message.brapiID); }
};

class AlreadyOnlineScreenTest : public StartedGameTest
{
protected:
    void SetUp() override
    {
        StartedGameTest::SetUp();
        hold = Start<COnlineHoldGame>();
        hold->m_eReachability = REACH_REACHABLE;
        BRSession* session = BRSession::GetActiveSession();
        BRResponseUser user;
        user.brapiID = "player-1";
        session->SetUserDetails(user);
        BRAccessToken token;
        token.sessionID = "our-session";
        token.expires = 1;
        session->StoreAccessToken(token);
    }
    void SetCheckTimer(const nlohmann::json& alwaysOnline)
    {
        hold->SetServerSettingsDocument({{"settings", {{"always_online", alwaysOnline}}}});
    }
    CRecordingAlreadyOnlineScreen* OpenScreen()
    {
        auto* screen = new CRecordingAlreadyOnlineScreen(hold->GetGamePointers());
        hold->m_pScreenManager->Load(screen, nullptr, -10.0f, 0);
        screen->Show();
        return screen;
    }
    void Step(CAlreadyOnlineScreen* screen, float seconds)
    {
        SGameTime time;
        time.fDeltaTime = seconds;
        screen->Process(time);
    }
    static BRResponseUserOnlineCheck Answer(bool hasSession, const std::string& sessionID)
    {
        BRResponseUserOnlineCheck response;
        response.online.hasSession = hasSession;
        response.online.sessionID = sessionID;
        return response;
    }

    COnlineHoldGame* hold = nullptr;
};
} // namespace

TEST_F(AlreadyOnlineScreenTest, TheCheckTimerComesFromTheSettingsWhenAboveZeroElseTenSeconds)
{
    struct SCase
    {
        const char* settings;
        float seconds;
    };
    const SCase cases[] = {
        {R"({"check_timer_seconds": 2.5})", 2.5f},
        {R"({"check_timer_seconds": 4})", 4.0f},
        {R"({})", 10.0f},
        {R"({"check_timer_seconds": 0})", 10.0f},
        {R"({"check_timer_seconds": -5})", 10.0f},
        {R"({"check_timer_seconds": "3"})", 10.0f},
        {R"("not an object")", 10.0f},
    };
    for (const SCase& c : cases)
    {
        SetCheckTimer(nlohmann::json::parse(c.settings));
        auto* screen = OpenScreen();
        EXPECT_FLOAT_EQ(screen->get_retry_timer_limit(), c.seconds) << c.settings;
        EXPECT_FLOAT_EQ(screen->GetCountdown(), c.seconds) << c.settings;
        hold->m_pScreenManager->Unload(screen);
        hold->m_pScreenManager->Tick(SGameTime());
    }
    hold->SetServerSettingsDocument({{"settings", nlohmann::json::object()}});
    auto* missing = OpenScreen();
    EXPECT_FLOAT_EQ(missing->get_retry_timer_limit(), 10.0f);
}

TEST_F(AlreadyOnlineScreenTest, TheCountdownShowsTheWholeSecondsLeftThenChecksOnce)
{
    SetCheckTimer({{"check_timer_seconds", 2.5}});
    hold->GetGamePointers()->m_pPlayerProfile->Validate();
    auto* screen = OpenScreen();
    EXPECT_TRUE(screen->HasScreenProperty(SCREEN_BLOCKS_INPUT));
    EXPECT_FALSE(hold->GetGamePointers()->m_pPlayerProfile->IsValid()) << "the profile waits for the way to clear";
    EXPECT_EQ(screen->GetTitleText()->GetText(), "ALREADY ONLINE!");

    std::vector<std::string> shown;
    for (int frame = 0; frame < 40; ++frame)
    {
        Step(screen, 0.1f);
        const std::string text = screen->GetCountdownText()->GetText();
        if (shown.empty() || shown.back() != text)
            shown.push_back(text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Retrying in 2", "Retrying in 1", "Retrying in 0", "Retrying..."}));
    EXPECT_EQ(screen->checked, (std::vector<std::string>{"player-1"}));
    EXPECT_TRUE(screen->GetSpinner()->m_bVisible);
}

TEST_F(AlreadyOnlineScreenTest, TheHoldEndsWhenNoOtherSessionHoldsTheAccount)
{
    struct SCase
    {
        bool hasSession;
        const char* sessionID;
        bool closes;
    };
    const SCase cases[] = {
        {false, "", true},
        {true, "our-session", true},
        {true, "other-device", false},
    };
    for (const SCase& c : cases)
    {
        SetCheckTimer({{"check_timer_seconds", 1}});
        hold->marked.clear();
        auto* screen = OpenScreen();
        Step(screen, 1.1f);
        ASSERT_EQ(screen->checked.size(), 1u);

        screen->OnCheckOnlineCompleted(nullptr, Answer(c.hasSession, c.sessionID));

        EXPECT_EQ(screen->GetSubState() == SUBSTATE_HIDING, c.closes) << c.sessionID;
        EXPECT_EQ(hold->marked.size(), c.closes ? 1u : 0u) << c.sessionID;
        if (!c.closes)
        {
            EXPECT_FLOAT_EQ(screen->GetCountdown(), 1.0f);
            EXPECT_EQ(screen->GetTitleText()->GetText(), "ALREADY ONLINE!");
        }
        hold->m_pScreenManager->Unload(screen);
        hold->m_pScreenManager->Tick(SGameTime());
    }
}

TEST_F(AlreadyOnlineScreenTest, AFailedCheckIsLoggedAndTriedAgainAfterAWholeCountdown)
{
    SetCheckTimer({{"check_timer_seconds", 3}});
    auto* screen = OpenScreen();
    Step(screen, 3.1f);
    ASSERT_EQ(screen->checked.size(), 1u);
    CCaptureLog log;
    BRError error;
    error.m_type = static_cast<BRErrorType>(2);
    error.m_sTypeText = "network";
    error.m_sReason = "timed out";
    error.m_sFix = "retry";

    screen->OnCheckOnlineCompleted(&error, BRResponseUserOnlineCheck());

    EXPECT_TRUE(log.HasLineContaining("Type: network\nReason: timed out\nFix: retry"));
    EXPECT_NE(screen->GetSubState(), SUBSTATE_HIDING);
    EXPECT_FLOAT_EQ(screen->GetCountdown(), 3.0f);
    EXPECT_TRUE(hold->marked.empty());
}

TEST_F(AlreadyOnlineScreenTest, WithoutANetworkItSaysNotConnectedAndSendsNothingUntilItReturns)
{
    SetCheckTimer({{"check_timer_seconds", 1}});
    auto* screen = OpenScreen();
    hold->m_eReachability = REACH_NOT_REACHABLE;
    Step(screen, 1.1f);
    EXPECT_TRUE(screen->checked.empty());
    EXPECT_EQ(screen->GetTitleText()->GetText(), "NOT CONNECTED!");
    EXPECT_EQ(screen->GetReasonText()->GetText(),
              "Unable to detect an internet connection, please connect to a network and try again.");
    EXPECT_FLOAT_EQ(screen->GetCountdown(), 1.0f);

    hold->m_eReachability = REACH_REACHABLE;
    Step(screen, 1.1f);
    ASSERT_EQ(screen->checked.size(), 1u);
    screen->OnCheckOnlineCompleted(nullptr, Answer(true, "other-device"));
    EXPECT_EQ(screen->GetTitleText()->GetText(), "ALREADY ONLINE!");
    EXPECT_EQ(screen->GetReasonText()->GetText(), "You appear to be signed in on another device. Please close Kesh "
                                                  "Vornix on the other device to proceed.");
}

TEST_F(AlreadyOnlineScreenTest, TheBackKeyAsksBeforeQuittingAndNoKeepsCounting)
{
    SetCheckTimer({{"check_timer_seconds", 5}});
    auto* screen = OpenScreen();
    EXPECT_TRUE(screen->HandleBackButton());
    auto* question = screen->GetScreenRecursive<CConfirmationScreen>("ConfirmationScreen");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetTitleText()->GetText(), "Quit Kesh Vornix");

    screen->HandleButton("ConfirmNoQuit");
    Step(screen, 1.0f);
    EXPECT_FALSE(hold->m_bQuitRequested);
    EXPECT_FLOAT_EQ(screen->GetCountdown(), 4.0f);

    screen->HandleButton("ConfirmYesQuit");
    EXPECT_TRUE(hold->m_bQuitRequested);
}
