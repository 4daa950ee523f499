// Watch links, in the game's scheme and in web form, become queued watch requests; anything else
// is logged and ignored.
#include <gtest/gtest.h>

#include <string>

#include "Game/Objects/Replays/WatchMatchEvent.h"
#include "tests/Game/TestGame.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class Kesh5GameDeepLinkTest : public ::testing::Test
{
protected:
    void TearDown() override { CLogging::DestroySingleton(); }
};
} // namespace

TEST_F(Kesh5GameDeepLinkTest, OnlyWatchLinksWithAnIdQueueAWatchRequest)
{
    struct SCase
    {
        const char* link;
        bool handled;
        const char* matchId; // as queued, when handled
    };
    const SCase cases[] = {
        {"lumo://watch/abc123", true, "ABC123"},
        {"lumo://watch/ABC123/ignored", true, "ABC123"},
        {"lumo://watch/abc?id=other", true, "ABC"},
        {"lumo://watch", false, ""},
        {"lumo://watch/", false, ""},
        {"lumo://Watch/abc", false, ""},
        {"lumo://play/abc", false, ""},
        {"https://example.test/watch/abc/def", true, "ABC/DEF"},
        {"http://example.test/watch/abc?x=1", true, "ABC"},
        {"https://example.test/watch", false, ""},
        {"https://example.test/", false, ""},
        {"ftp://example.test/watch/abc", false, ""},
        {"watch/abc", false, ""},
    };
    for (const SCase& c : cases)
    {
        CTestGame game;
        CEventRecorder<CWatchMatchEvent> watched(game.events);
        EXPECT_EQ(game.HandleURI(c.link), c.handled) << c.link;
        // Nothing is delivered before the next queue pass.
        EXPECT_TRUE(watched.seen.empty()) << c.link;
        game.events.ProcessQueue();
        if (!c.handled)
        {
            EXPECT_TRUE(watched.seen.empty()) << c.link;
            continue;
        }
        ASSERT_EQ(watched.seen.size(), 1u) << c.link;
        EXPECT_EQ(watched.seen[0].m_sMatchId, c.matchId) << c.link;
        EXPECT_EQ(watched.seen[0].m_sSource, "DeepLink") << c.link;
    }
}

TEST_F(Kesh5GameDeepLinkTest, MatchIdsWithUnexpectedCharactersAreLoggedAndIgnored)
{
    const char* const links[] = {
        "lumo://watch/abc%20def",
        "lumo://watch/abc;rm",
        "lumo://watch/..",
        "https://example.test/watch/a/../../etc",
        "lumo://watch/0123456789012345678901234567890123456789012345678901234567890123456789",
    };
    for (const char* link : links)
    {
        CTestGame game;
        CEventRecorder<CWatchMatchEvent> watched(game.events);
        CCaptureLog log;
        EXPECT_FALSE(game.HandleURI(link)) << link;
        game.events.ProcessQueue();
        EXPECT_TRUE(watched.seen.empty()) << link;
        EXPECT_TRUE(log.HasLineContaining("malformed match id")) << link;
    }
}

TEST_F(Kesh5GameDeepLinkTest, AWatchRequestWaitsInTheQueueUntilSomeoneSeesIt)
{
    CTestGame game;
    ASSERT_TRUE(game.HandleURI("lumo://watch/late"));
    // No replay screen yet: the request stays queued.
    game.events.ProcessQueue();
    game.events.ProcessQueue();
    CEventRecorder<CWatchMatchEvent> watched(game.events);
    game.events.ProcessQueue();
    ASSERT_EQ(watched.seen.size(), 1u);
    EXPECT_EQ(watched.seen[0].m_sMatchId, "LATE");
}
