#include <gtest/gtest.h>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "tests/Framework/NewFramework/Networking/BRAPI/ScriptedHttp.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/ScopedClock.h"

namespace
{
class BRManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { BRManager::ResetForTests(); }
    void TearDown() override { BRManager::ResetForTests(); }

    CManualClock clock{0.0, 1700000000};
    CScopedClock scopedClock{clock};
};
} // namespace

TEST_F(BRManagerTest, ManagerAndSessionAreMadeOnceOnFirstUse)
{
    BRManager* manager = BRManager::GetManager();
    EXPECT_EQ(BRManager::GetManager(), manager);
    BRSession* session = manager->GetSessionModule();
    EXPECT_EQ(manager->GetSessionModule(), session);
    EXPECT_EQ(BRSession::GetActiveSession(), session);
    EXPECT_TRUE(session->GetUserDetails().brapiID.empty());
}

TEST_F(BRManagerTest, TimeIsTheLocalClockUntilAServerTimeArrivesThenKeepsItsOffset)
{
    EXPECT_FALSE(BRManager::IsServerTimeAvailable());
    EXPECT_EQ(BRManager::GetLocalTimeMS(), 1700000000000);
    EXPECT_EQ(BRManager::GetTimeMS(), 1700000000000);

    // The server is an hour ahead when its time arrives.
    BRManager::GetManager()->StoreServerTime(1700003600000);
    EXPECT_TRUE(BRManager::IsServerTimeAvailable());
    EXPECT_EQ(BRManager::GetTimeMS(), 1700003600000);

    clock.Advance(10.0);
    EXPECT_EQ(BRManager::GetLocalTimeMS(), 1700000010000);
    EXPECT_EQ(BRManager::GetTimeMS(), 1700003610000);
}

TEST_F(BRManagerTest, BeforeInitialisingTheIdentityIsEmpty)
{
    BRManager* manager = BRManager::GetManager();
    EXPECT_EQ(manager->GetAppID(), 0);
    EXPECT_EQ(manager->GetSkuID(), 0);
    EXPECT_TRUE(manager->GetPrivateKey().empty());
    EXPECT_EQ(manager->GetModules(), nullptr);
    EXPECT_EQ(manager->GetCreationTime(), 1700000000);
}

TEST_F(BRManagerTest, OnlyTheLiveClusterIsNoSandbox)
{
    for (int cluster = 0; cluster <= 3; ++cluster)
    {
        BRManager::ResetForTests();
        BRManager* manager = BRManager::GetManager();
        manager->Initialise(2, 43, "KEY", static_cast<eBRZelkServerCluster>(cluster), nullptr, nullptr, nullptr, "osx",
                            {});
        EXPECT_EQ(manager->IsSandbox(), cluster != BRCLUSTER_LIVE) << cluster;
        EXPECT_EQ(manager->GetSessionModule()->GetServerCluster(), cluster);
        EXPECT_EQ(manager->GetSessionModule()->GetPrivateKey(), "KEY");
        EXPECT_NE(manager->GetModules(), nullptr);
    }
}

TEST_F(BRManagerTest, TimeToADateCountsMillisecondsFrom1970)
{
    EXPECT_EQ(BRManager::GetTimeTo(1970, 1, 1), 0);
    EXPECT_EQ(BRManager::GetTimeTo(1970, 1, 2), 86400000);
    EXPECT_EQ(BRManager::GetTimeTo(2000, 3, 1), 951868800000);
    EXPECT_EQ(BRManager::GetTimeTo(1969, 12, 31), -86400000);
    EXPECT_THROW(BRManager::GetTimeTo(2023, 2, 29), std::out_of_range);
    EXPECT_THROW(BRManager::GetTimeTo(2023, 13, 1), std::out_of_range);
    EXPECT_THROW(BRManager::GetTimeTo(1399, 1, 1), std::out_of_range);
    EXPECT_THROW(BRManager::GetTimeTo(2023, 1, 0), std::out_of_range);
}

namespace
{
class BRManagerServerTimeTest : public BRManagerTest
{
protected:
    void SetUp() override
    {
        BRManagerTest::SetUp();
        SBREndpointSettings settings;
        settings.apiBase[BRCLUSTER_LIVE] = "https://api.test";
        BREndpoints::SetSettings(settings);
        br_set_http_interface(&http);
        BRManager::GetManager()->Initialise(2, 43, "KEY", BRCLUSTER_LIVE, nullptr, nullptr, nullptr, "osx", {});
    }
    void TearDown() override
    {
        BRManager::ResetForTests();
        br_set_http_interface(nullptr);
        BREndpoints::SetSettings(SBREndpointSettings());
        CCore::ResetForTests();
        REZodedudad::DestroyInstance();
        BRManagerTest::TearDown();
    }

    CTempDir data;
    CScopedEnv dataHome{"XDG_DATA_HOME", data.Path().c_str()};
    CScriptedHttp http;
};
} // namespace

TEST_F(BRManagerServerTimeTest, AFetchMakesThreeAttemptsAtMostUntilItIsStartedAgain)
{
    BRManager* manager = BRManager::GetManager();
    manager->FetchNewServerTime(false);
    for (size_t i = 0; i < 3; ++i)
    {
        ASSERT_EQ(http.sent.size(), i + 1);
        http.Reply(i, 500, "");
    }
    EXPECT_EQ(http.sent.size(), 3u);
    EXPECT_FALSE(BRManager::IsServerTimeAvailable());

    manager->FetchNewServerTime(false);
    ASSERT_EQ(http.sent.size(), 4u);
    http.Reply(3, 200, CScriptedHttp::SignedReply("KEY", "{\"date\":{\"time\":1700000500000}}"));
    EXPECT_TRUE(BRManager::IsServerTimeAvailable());
    EXPECT_EQ(BRManager::GetTimeMS(), 1700000500000);
    EXPECT_EQ(manager->GetLocalTimeSinceLastServerTimeFetch(), 0);
}

TEST_F(BRManagerServerTimeTest, AFetchInFlightIgnoresAnotherEvenOneThatForgets)
{
    BRManager* manager = BRManager::GetManager();
    manager->StoreServerTime(1700000500000);
    manager->FetchNewServerTime(false);
    manager->FetchNewServerTime(true);
    EXPECT_EQ(http.sent.size(), 1u);
    EXPECT_TRUE(BRManager::IsServerTimeAvailable());

    // A failed fetch keeps the time there was.
    http.Reply(0, 500, "");
    http.Reply(1, 500, "");
    http.Reply(2, 500, "");
    EXPECT_EQ(BRManager::GetTimeMS(), 1700000500000);

    // Once nothing is in flight, forgetting drops the time until the next answer.
    manager->FetchNewServerTime(true);
    EXPECT_FALSE(BRManager::IsServerTimeAvailable());
    http.Reply(3, 200, CScriptedHttp::SignedReply("KEY", "{\"date\":{\"time\":1700000600000}}"));
    EXPECT_EQ(BRManager::GetTimeMS(), 1700000600000);
}
