// The online mark: renewed on its timer, one session of an account at a time, shorter retries
// after failures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Game/Events/Event_ScreenChange.h"
#include "Game/Events/MarkOnlineCompleteEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "tests/Game/StartedGame.h"
#include "tests/Game/TestGame.h"
#include "tests/Support/CaptureLog.h"

namespace
{
// Keeps the presence requests instead of sending them, and counts menu restarts.
class CPresenceGame : public CStartedGame
{
public:
    void SendOnlineCheck(const BRMessageUserOnlineCheck& message) override { checks.push_back(message); }
    void SendMarkOnline(const BRMessageUserOnline& message) override { marks.push_back(message); }
    bool RestartMenu() override
    {
        ++restarts;
        return true;
    }

    std::vector<BRMessageUserOnlineCheck> checks;
    std::vector<BRMessageUserOnline> marks;
    int restarts = 0;
};

class Kesh5GamePresenceTest : public StartedGameTest
{
protected:
    CPresenceGame* StartPresence()
    {
        CPresenceGame* started = Start<CPresenceGame>();
        Frame(0.0f); // the pack's settings
        return started;
    }

    static BRResponseUserOnlineCheck CheckReply(bool hasSession, const std::string& session)
    {
        BRResponseUserOnlineCheck reply;
        reply.online.hasSession = hasSession;
        reply.online.sessionID = session;
        return reply;
    }
    static BRResponseUserOnline MarkReply(bool hasSession)
    {
        BRResponseUserOnline reply;
        reply.online.hasSession = hasSession;
        reply.online.sessionID = "";
        reply.online.expiresIn = 1000;
        return reply;
    }
};
} // namespace

TEST_F(Kesh5GamePresenceTest, TheMarkIsRenewedWhenItsCountdownRunsOutAndNotWhileStopped)
{
    CPresenceGame* presence = StartPresence();
    // The pack's settings renew every 120 s.
    EXPECT_FLOAT_EQ(presence->m_fMarkOnlineInterval, 120.0f);
    EXPECT_FLOAT_EQ(presence->m_fMarkOnlineTimer, -1.0f);

    // Stopped at start: frames do not check.
    presence->ProcessOnlineMark(500.0f);
    EXPECT_TRUE(presence->checks.empty());

    presence->m_fMarkOnlineTimer = 1.0f;
    presence->ProcessOnlineMark(0.5f);
    EXPECT_TRUE(presence->checks.empty());
    presence->ProcessOnlineMark(0.5f);
    ASSERT_EQ(presence->checks.size(), 1u);
    EXPECT_FLOAT_EQ(presence->m_fMarkOnlineTimer, 120.0f);

    // The per-frame hooks run the same countdown.
    presence->m_fMarkOnlineTimer = 0.05f;
    Frame(0.1f);
    EXPECT_EQ(presence->checks.size(), 2u);
}

TEST_F(Kesh5GamePresenceTest, AnotherSessionsMarkStopsMarkingAndReturnsToTheMenu)
{
    CPresenceGame* presence = StartPresence();
    presence->m_fMarkOnlineTimer = 30.0f;
    presence->OnCheckOnlineCompleted(nullptr, CheckReply(true, "another-device"));
    EXPECT_FLOAT_EQ(presence->m_fMarkOnlineTimer, -1.0f);
    EXPECT_EQ(presence->restarts, 1);
    EXPECT_TRUE(presence->marks.empty());
}

TEST_F(Kesh5GamePresenceTest, ThisSessionOrNoSessionIsMarkedWithTheGameState)
{
    CPresenceGame* presence = StartPresence();
    presence->m_sOnlineStatus = "LobbyScreen";
    // This session holds no token in the test, so a reply naming no session is this one.
    presence->OnCheckOnlineCompleted(nullptr, CheckReply(true, ""));
    presence->OnCheckOnlineCompleted(nullptr, CheckReply(false, "stale"));
    ASSERT_EQ(presence->marks.size(), 2u);
    EXPECT_EQ(presence->marks[0].gamestate, "LobbyScreen");
    // The pack's mark lasts 180 s.
    EXPECT_EQ(presence->marks[0].duration, 180000u);
    EXPECT_EQ(presence->restarts, 0);
}

TEST_F(Kesh5GamePresenceTest, FailuresRetryAfterHalfTheIntervalAndASuccessValidatesTheProfile)
{
    CPresenceGame* presence = StartPresence();
    CPlayerProfileV1* profile = presence->GetGamePointers()->m_pPlayerProfile;
    profile->InvalidateProfile();

    CCaptureLog log;
    const BRError error(BRERROR_NONE, "no route", "Network", "try later", 503);
    presence->OnCheckOnlineCompleted(&error, CheckReply(false, ""));
    EXPECT_FLOAT_EQ(presence->m_fMarkOnlineTimer, 60.0f);
    EXPECT_TRUE(log.HasLineContaining("MARKONLINE: Code: 503"));
    EXPECT_TRUE(presence->marks.empty());

    // A mark that fails twice renews after half the interval both times.
    CEventRecorder<CMarkOnlineCompleteEvent> completed(*presence->m_pEventManager);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        presence->m_fMarkOnlineTimer = 0.0f;
        presence->OnMarkOnlineCompleted(&error, MarkReply(true));
        EXPECT_FLOAT_EQ(presence->m_fMarkOnlineTimer, 60.0f);
        presence->OnMarkOnlineCompleted(nullptr, MarkReply(false));
        EXPECT_FLOAT_EQ(presence->m_fMarkOnlineTimer, 60.0f);
    }
    EXPECT_FALSE(profile->IsValid());

    presence->OnMarkOnlineCompleted(nullptr, MarkReply(true));
    EXPECT_FLOAT_EQ(presence->m_fMarkOnlineTimer, 120.0f);
    EXPECT_TRUE(profile->IsValid());
    ASSERT_EQ(completed.seen.size(), 5u);
    EXPECT_NE(completed.seen[0].m_pError, nullptr);
    EXPECT_TRUE(completed.seen[4].m_bHasSession);
    EXPECT_EQ(completed.seen[4].m_pError, nullptr);
}

TEST_F(Kesh5GamePresenceTest, AScreenChangeKeepsTheGameStateAndMarksOnlyWhenSignedIn)
{
    CPresenceGame* presence = StartPresence();
    presence->m_bUpdateGameStateOnChange = true;
    auto change = std::make_unique<CEvent_ScreenChange>();
    change->m_sScreen = "RoomSelectScreen";
    presence->m_pEventManager->SendEvent(std::move(change));
    EXPECT_EQ(presence->m_sOnlineStatus, "RoomSelectScreen");
    // Nobody is signed in: nothing is marked.
    EXPECT_TRUE(presence->marks.empty());
}
