#include <gtest/gtest.h>

#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Platform/Clock.h"

namespace
{
class BRManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BRManager::ResetForTests();
        SetClock(&clock);
    }
    void TearDown() override
    {
        SetClock(nullptr);
        BRManager::ResetForTests();
    }

    CManualClock clock{0.0, 1700000000};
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
