// test-labels: threads
// The statistics cache: each player's public record is asked of the server once, answered from the
// cache afterwards, and only the cache's own requests fill it. The downloads run against the local
// services double.
#include "Game/Objects/Profile/PlayerStatsCache.h"

#include <gtest/gtest.h>
#include <memory>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Objects/Profile/PublicStatsFile.h"
#include "tests/Game/Objects/Profile/ProfileServicesWorld.h"

namespace
{
class PlayerStatsCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(online.Start());
        ASSERT_TRUE(online.SignIn());
        answers = std::make_unique<CEventRecorder<CPlayerStatsReceivedEvent>>(*online.Events());
    }
    void TearDown() override { answers.reset(); }

    // Publishes a record for the signed-in account, as its own device would.
    void Publish(const std::string& name, unsigned long long wins)
    {
        SPlayerStats mine(online.UserID());
        mine.Name = name;
        mine.Wins = wins;
        NPlayerStats::SendPlayerStatsToServer(online.bag.get(), mine);
        ASSERT_TRUE(online.RunUntil(
            [this]
            {
                for (const nlohmann::json& request : online.services.Requests())
                {
                    if (request["path"] == "/storage/save/buffer")
                        return true;
                }
                return false;
            }));
    }

    // Runs frames until the answers so far have all arrived.
    void RunUntilAnswered(size_t count)
    {
        ASSERT_TRUE(online.RunUntil([&] { return answers->seen.size() >= count; }));
    }

    CProfileServicesWorld online;
    std::unique_ptr<CEventRecorder<CPlayerStatsReceivedEvent>> answers;
    PlayerStatsCache cache;
};
} // namespace

TEST_F(PlayerStatsCacheTest, AsksOnceThenAnswersFromTheCache)
{
    Publish("Quib Slayer", 12);
    const std::string id = online.UserID();

    PlayerStatsCache::SResult first = cache.GetStatsForId(id, online.bag.get());
    EXPECT_EQ(first.status, PlayerStatsCache::STATUS_REQUESTED);
    EXPECT_EQ(first.stats.BRID, "");
    EXPECT_FALSE(cache.HasStatsForId(id));

    // Asked again before the answer: nothing more is sent.
    PlayerStatsCache::SResult waiting = cache.GetStatsForId(id, online.bag.get());
    EXPECT_EQ(waiting.status, PlayerStatsCache::STATUS_PENDING);
    EXPECT_FALSE(cache.HasStatsForId(id));

    RunUntilAnswered(1);
    for (int frame = 0; frame < 10; ++frame)
        online.Frame();
    ASSERT_EQ(answers->seen.size(), 1u);

    PlayerStatsCache::SResult cached = cache.GetStatsForId(id, online.bag.get());
    EXPECT_EQ(cached.status, PlayerStatsCache::STATUS_CACHED);
    // The record is the one the answer carried.
    EXPECT_EQ(cached.stats.BRID, id);
    EXPECT_EQ(cached.stats.Name, answers->seen[0].m_Stats.Name);
    EXPECT_EQ(cached.stats.Wins, answers->seen[0].m_Stats.Wins);
    EXPECT_TRUE(cache.GetPendingIds().empty());

    // Later questions never reach the server, however many frames pass.
    for (int frame = 0; frame < 10; ++frame)
    {
        online.Frame();
        EXPECT_EQ(cache.GetStatsForId(id, online.bag.get()).status, PlayerStatsCache::STATUS_CACHED);
    }
    EXPECT_EQ(answers->seen.size(), 1u);
}

TEST_F(PlayerStatsCacheTest, AFailedDownloadIsCachedAsTheDefaultRecordAndNotAskedAgain)
{
    EXPECT_EQ(cache.GetStatsForId("nobody", online.bag.get()).status, PlayerStatsCache::STATUS_REQUESTED);
    RunUntilAnswered(1);
    EXPECT_FALSE(answers->seen[0].m_bSuccess);

    PlayerStatsCache::SResult cached = cache.GetStatsForId("nobody", online.bag.get());
    EXPECT_EQ(cached.status, PlayerStatsCache::STATUS_CACHED);
    EXPECT_EQ(cached.stats.BRID, "nobody");
    EXPECT_EQ(cached.stats.Name, "Player");
    for (int frame = 0; frame < 10; ++frame)
        online.Frame();
    EXPECT_EQ(answers->seen.size(), 1u);
}

TEST_F(PlayerStatsCacheTest, AnEmptyIdIsAnsweredDuringTheRequest)
{
    EXPECT_EQ(cache.GetStatsForId("", online.bag.get()).status, PlayerStatsCache::STATUS_REQUESTED);
    EXPECT_TRUE(cache.HasStatsForId(""));
    EXPECT_EQ(cache.GetStatsForId("", online.bag.get()).status, PlayerStatsCache::STATUS_CACHED);
    EXPECT_EQ(answers->seen.size(), 1u);
}

TEST_F(PlayerStatsCacheTest, OnlyItsOwnRequestsFillItInAnyOrderAndOthersStillHearThem)
{
    cache.GetStatsForId("first", online.bag.get());
    cache.GetStatsForId("second", online.bag.get());
    EXPECT_EQ(cache.GetPendingIds(), (std::vector<std::string>{"first", "second"}));

    // Answers to someone else's requests change nothing.
    SPlayerStats stranger("stranger");
    online.Events()->SendEvent(std::make_unique<CPlayerStatsReceivedEvent>(true, "", stranger, "leaderboard"));
    EXPECT_FALSE(cache.HasStatsForId("stranger"));

    // Answered in the opposite order.
    SPlayerStats second("second");
    second.Name = "Second";
    online.Events()->SendEvent(std::make_unique<CPlayerStatsReceivedEvent>(true, "", second, ""));
    EXPECT_EQ(cache.GetPendingIds(), std::vector<std::string>{"first"});
    SPlayerStats first("first");
    first.Name = "First";
    online.Events()->SendEvent(std::make_unique<CPlayerStatsReceivedEvent>(false, "", first, ""));
    EXPECT_TRUE(cache.GetPendingIds().empty());
    EXPECT_EQ(cache.GetStatsForId("first", online.bag.get()).stats.Name, "First");
    EXPECT_EQ(cache.GetStatsForId("second", online.bag.get()).stats.Name, "Second");
    // Every answer reached the other listeners too.
    EXPECT_GE(answers->seen.size(), 3u);

    // The real answers that come later are no longer awaited.
    RunUntilAnswered(5);
    EXPECT_EQ(cache.GetStatsForId("second", online.bag.get()).stats.Name, "Second");
}

TEST_F(PlayerStatsCacheTest, AnInsertedRecordIsCachedAtOnceAndAPendingRequestStaysPending)
{
    SPlayerStats mine("me");
    mine.Name = "Me";
    cache.InsertStatsForId("me", mine);
    EXPECT_TRUE(cache.HasStatsForId("me"));
    EXPECT_EQ(cache.GetStatsForId("me", online.bag.get()).stats.Name, "Me");
    EXPECT_TRUE(answers->seen.empty());

    cache.GetStatsForId("later", online.bag.get());
    SPlayerStats inserted("later");
    inserted.Name = "Inserted";
    cache.InsertStatsForId("later", inserted);
    EXPECT_EQ(cache.GetPendingIds(), std::vector<std::string>{"later"});
    EXPECT_EQ(cache.GetStatsForId("later", online.bag.get()).status, PlayerStatsCache::STATUS_CACHED);
    // Its answer replaces the inserted record.
    RunUntilAnswered(1);
    EXPECT_TRUE(cache.GetPendingIds().empty());
    EXPECT_EQ(cache.GetStatsForId("later", online.bag.get()).stats.Name, "Player");
}

TEST(PlayerStatsCacheLifetimeTest, TheCacheListensFromItsFirstRequestUntilItGoes)
{
    CEventManager events;
    IBasePointers base;
    base.m_pEventManager = &events;
    {
        PlayerStatsCache cache;
        EXPECT_EQ(cache.GetSubscribedManager(), nullptr);
        CGameSystemPointers asking(base);
        cache.GetStatsForId("", &asking);
        EXPECT_EQ(cache.GetSubscribedManager(), &events);
        asking.m_pEventManager = nullptr; // the test owns it
    }
    // Gone: an answer reaches nobody and nothing breaks.
    events.SendEvent(std::make_unique<CPlayerStatsReceivedEvent>(false, "", SPlayerStats(""), ""));
}
