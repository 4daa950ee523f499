#include <gtest/gtest.h>

#include "Game/Objects/Multiplayer/ConnectionInfoTracker.h"

TEST(ConnectionInfoTracker, OnlyAConnectAfterADropCountsAReconnect)
{
    CConnectionInfoTracker tracker;
    tracker.Connected("In Lobby");
    EXPECT_EQ(tracker.GetReconnects(), 0);
    tracker.Disconnected("Reconnecting");
    tracker.Connected("Wait for Resume");
    EXPECT_EQ(tracker.GetDisconnects(), 1);
    EXPECT_EQ(tracker.GetReconnects(), 1);

    tracker.OpponentConnected("In Lobby");
    EXPECT_EQ(tracker.GetOpponentReconnects(), 0);
    tracker.OpponentDisconnected("Wait for Reconnect");
    tracker.OpponentConnected("Wait for Resume");
    EXPECT_EQ(tracker.GetOpponentDisconnects(), 1);
    EXPECT_EQ(tracker.GetOpponentReconnects(), 1);
    EXPECT_EQ(tracker.GetDisconnects(), 1) << "the players are counted apart";
}

TEST(ConnectionInfoTracker, OneDropReportedTwiceCountsOnceButANewOutcomeCountsAgain)
{
    CConnectionInfoTracker tracker;
    tracker.Disconnected("Reconnecting");
    tracker.Disconnected("Reconnecting");
    EXPECT_EQ(tracker.GetDisconnects(), 1);
    EXPECT_EQ(tracker.GetReports().size(), 1u);

    tracker.Disconnected("Lose");
    EXPECT_EQ(tracker.GetDisconnects(), 2);
    ASSERT_EQ(tracker.GetReports().size(), 2u);
    EXPECT_EQ(tracker.GetReports().back().state, "Lose");
    EXPECT_EQ(tracker.GetReason(), "Player Disconnected");

    // The same state with no outcome says nothing new.
    tracker.Disconnected("");
    tracker.OpponentDisconnected("Wait for Reconnect");
    tracker.OpponentDisconnected("");
    EXPECT_EQ(tracker.GetDisconnects(), 2);
    EXPECT_EQ(tracker.GetOpponentDisconnects(), 1);
    EXPECT_EQ(tracker.GetReports().size(), 3u);
}

TEST(ConnectionInfoTracker, ResetForgetsTheMatchAndStatesReadAsText)
{
    CConnectionInfoTracker tracker;
    tracker.SetMatchID("m-1");
    tracker.Disconnected("Reconnecting");
    tracker.OpponentConnected("Game Running");
    tracker.Reset();
    EXPECT_EQ(tracker.GetMatchID(), "");
    EXPECT_EQ(tracker.GetDisconnects(), 0);
    EXPECT_EQ(tracker.GetOutcome(), "");
    EXPECT_EQ(CConnectionInfoTracker::GetStringForState(tracker.GetConnectionState()), "Not Set");
    EXPECT_EQ(CConnectionInfoTracker::GetStringForState(tracker.GetOpponentConnectionState()), "Not Set");

    const std::pair<int, const char*> texts[] = {{0, "Not Set"}, {1, "Connected"}, {2, "Disconnected"}, {7, ""}};
    for (const auto& [state, text] : texts)
        EXPECT_EQ(
            CConnectionInfoTracker::GetStringForState(static_cast<CConnectionInfoTracker::eConnectionState>(state)),
            text)
            << state;

    // After a reset the same outcome is news again.
    tracker.Disconnected("Reconnecting");
    EXPECT_EQ(tracker.GetDisconnects(), 1);
}
