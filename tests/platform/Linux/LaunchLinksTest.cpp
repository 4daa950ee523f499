// Links given on the command line reach the game as the desktop hands them over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Objects/Replays/WatchMatchEvent.h"
#include "platform/Linux/AppDelegate.h"
#include "platform/Linux/AppEntry.h"
#include "tests/Game/TestGame.h"
#include "tests/Support/CaptureLog.h"

TEST(LaunchLinksTest, AWatchLinkOnTheCommandLineQueuesThatMatchAndOtherLinksAreLoggedAndIgnored)
{
    {
        CTestGame game;
        CEventRecorder<CWatchMatchEvent> watched(game.events);
        AppDelegate appDelegate;
        appDelegate.Register(&game, nullptr);
        CCaptureLog log;

        const std::vector<std::string> arguments = {"+connect_lobby",
                                                    "12",
                                                    "https://example.test/watch/web",
                                                    "lumo://watch/m4tch-1",
                                                    "lumo://watch/bad;id",
                                                    "lumo://profile/x",
                                                    "--fullscreen"};
        EXPECT_EQ(HandleLaunchLinks(appDelegate, arguments), 4u);
        game.events.ProcessQueue();

        // Only the game's own scheme reaches the game, and only a well-formed watch link acts.
        ASSERT_EQ(watched.seen.size(), 1u);
        EXPECT_EQ(watched.seen[0].m_sMatchId, "M4TCH-1");
        EXPECT_EQ(watched.seen[0].m_sSource, "DeepLink");
        EXPECT_TRUE(log.HasLineContaining("not one of the game's: https://example.test/watch/web"));
        EXPECT_TRUE(log.HasLineContaining("malformed match id: lumo://watch/bad;id"));
        EXPECT_TRUE(log.HasLineContaining("not a watch link: lumo://profile/x"));
        appDelegate.Register(nullptr, nullptr);
    }
    CLogging::DestroySingleton();
}
