#include "Framework/NewFramework/Platform/NotificationManager.h"

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/ScopedClock.h"

namespace
{
// A module that accepts everything and counts what reaches it.
class CCountingModule : public CNotificationPlatformModule
{
public:
    bool Init() override
    {
        m_bInitialised = true;
        return true;
    }
    bool PostLocalNotification(sPushNotification&) override
    {
        ++posts;
        return true;
    }
    bool CancelAllLocalNotifications() override
    {
        ++cancels;
        return true;
    }
    void RequestLocalNotifications() override {}
    void RequestRemoteNotifications() override { ++remoteRequests; }
    void SetGroupSummaryFormatText(eNotificationGroup, const std::string&) override {}
    bool GetRemoteNotificationsEnabled() override { return true; }
    bool GetLocalNotificationsEnabled() override { return true; }

    int posts = 0;
    int cancels = 0;
    int remoteRequests = 0;
};

// Times of the test's day, 2026-03-10, in UTC (the tests run the manager in UTC).
constexpr int64_t kNoticeDay = 1773100800;
constexpr int64_t NoticeAt(int hour, int minute, int second = 0, int day = 0)
{
    return kNoticeDay + day * 86400 + hour * 3600 + minute * 60 + second;
}

std::tm NoticeTimeOfDay(int hour, int minute)
{
    std::tm t{};
    t.tm_hour = hour;
    t.tm_min = minute;
    return t;
}

class NotificationManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tzset();
        CNotificationManager::ResetForTests();
        REZodedudad::DestroyInstance();
    }
    void TearDown() override
    {
        CNotificationManager::ResetForTests();
        REZodedudad::DestroyInstance();
        tzset();
    }

    // The manager with a counting module, initialised.
    CCountingModule* WithModule()
    {
        auto module = std::make_unique<CCountingModule>();
        CCountingModule* raw = module.get();
        Manager()->m_pModule = std::move(module);
        EXPECT_TRUE(Manager()->Init());
        return raw;
    }
    static CNotificationManager* Manager() { return CNotificationManager::GetInstance(); }
    static sPushNotification Notice(int64_t fireTime)
    {
        sPushNotification n;
        n.fireTime = fireTime;
        return n;
    }

    CScopedEnv zone{"TZ", "UTC"};
    CManualClock clock{0.0, static_cast<std::time_t>(NoticeAt(7, 0))};
    CScopedClock scopedClock{clock};
};
} // namespace

TEST_F(NotificationManagerTest, WithoutAModuleEverythingIsRefusedAndNothingScheduled)
{
    CNotificationManager* manager = Manager();
    EXPECT_FALSE(manager->Init());
    sPushNotification n = Notice(NoticeAt(13, 0));
    EXPECT_FALSE(manager->PostLocalNotification(n));
    EXPECT_TRUE(manager->GetScheduled().empty());
    EXPECT_FALSE(manager->CancelAllLocalNotifications());
    EXPECT_FALSE(manager->GetLocalNotificationsEnabled());
    EXPECT_FALSE(manager->GetRemoteNotificationsEnabled());
    EXPECT_TRUE(manager->m_received.empty());
}

TEST_F(NotificationManagerTest, AnUninitialisedModuleRefusesPosts)
{
    Manager()->m_pModule = std::make_unique<CCountingModule>();
    sPushNotification n = Notice(NoticeAt(13, 0));
    EXPECT_FALSE(Manager()->PostLocalNotification(n));
    EXPECT_TRUE(Manager()->Init());
    EXPECT_FALSE(Manager()->Init()) << "a module is initialised once";
    EXPECT_TRUE(Manager()->PostLocalNotification(n));
}

TEST_F(NotificationManagerTest, TheDaytimeWindowMovesNotificationsIntoItKeepingTheirSeconds)
{
    const struct
    {
        int startHour, endHour;
        int64_t fireTime, expected;
    } cases[] = {
        {12, 21, NoticeAt(8, 15, 37), NoticeAt(12, 0, 37)}, {12, 21, NoticeAt(22, 30, 5), NoticeAt(12, 0, 5, 1)},
        {12, 21, NoticeAt(15, 0), NoticeAt(15, 0)},         {12, 21, NoticeAt(12, 0), NoticeAt(12, 0)},
        {12, 21, NoticeAt(21, 0), NoticeAt(21, 0)},         {22, 6, NoticeAt(12, 0), NoticeAt(22, 0)},
        {22, 6, NoticeAt(23, 0), NoticeAt(23, 0)},          {22, 6, NoticeAt(5, 0), NoticeAt(5, 0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.startHour << "-" << c.endHour << " at " << c.fireTime);
        CNotificationManager::ResetForTests();
        WithModule();
        Manager()->SetDaytimeSafeZone(NoticeTimeOfDay(c.startHour, 0), NoticeTimeOfDay(c.endHour, 0), 14400);
        sPushNotification n = Notice(c.fireTime);
        EXPECT_TRUE(Manager()->PostLocalNotification(n));
        EXPECT_EQ(n.fireTime, c.expected);
        ASSERT_EQ(Manager()->GetScheduled().size(), 1u);
        EXPECT_EQ(Manager()->GetScheduled()[0].fireTime, c.expected);
    }
}

TEST_F(NotificationManagerTest, NotificationsCloserThanTheSpacingAreRefused)
{
    CCountingModule* module = WithModule();
    sPushNotification first = Notice(NoticeAt(13, 0));
    sPushNotification same = Notice(NoticeAt(13, 0));
    sPushNotification justInside = Notice(NoticeAt(13, 0) + 14399);
    sPushNotification exactlySpaced = Notice(NoticeAt(13, 0) + 14400);
    EXPECT_TRUE(Manager()->PostLocalNotification(first));
    EXPECT_FALSE(Manager()->PostLocalNotification(same));
    EXPECT_FALSE(Manager()->PostLocalNotification(justInside));
    EXPECT_TRUE(Manager()->PostLocalNotification(exactlySpaced));
    EXPECT_EQ(module->posts, 2);
    EXPECT_EQ(Manager()->GetScheduled().size(), 2u);
}

TEST_F(NotificationManagerTest, ACancelKeepsTheNextNotificationASpacingAfterTheLastThatFired)
{
    CCountingModule* module = WithModule();
    sPushNotification fired = Notice(NoticeAt(9, 0));
    sPushNotification pending = Notice(NoticeAt(20, 0));
    ASSERT_TRUE(Manager()->PostLocalNotification(fired));
    ASSERT_TRUE(Manager()->PostLocalNotification(pending));
    clock.SetCalendarTime(static_cast<std::time_t>(NoticeAt(10, 0)));
    EXPECT_TRUE(Manager()->CancelAllLocalNotifications());
    EXPECT_EQ(module->cancels, 1);
    EXPECT_TRUE(Manager()->GetScheduled().empty());
    EXPECT_EQ(Manager()->m_earliestAllowed, NoticeAt(13, 0));
    sPushNotification tooEarly = Notice(NoticeAt(12, 0));
    sPushNotification allowed = Notice(NoticeAt(13, 0));
    EXPECT_FALSE(Manager()->PostLocalNotification(tooEarly));
    EXPECT_TRUE(Manager()->PostLocalNotification(allowed));
}

TEST_F(NotificationManagerTest, ReceivedNotificationsAreFoundByPairAndRemovedWhenAsked)
{
    CNotificationManager* manager = Manager();
    sPushNotification update;
    update.userData = {{"ID", "Update"}, {"NewVersion", "7"}};
    manager->NotificationReceived(update);
    EXPECT_EQ(manager->m_received.at(0).fireTime, NoticeAt(7, 0)) << "a received notification fires now";
    EXPECT_EQ(manager->m_earliestAllowed, NoticeAt(11, 0));
    EXPECT_TRUE(manager->FindNotificationWithID("Update", false));
    EXPECT_FALSE(manager->FindNotificationWithID("update", false)) << "ids are compared exactly";
    EXPECT_EQ(manager->GetNotificationKey("NewVersion", true), "7");
    EXPECT_EQ(manager->GetNotificationKey("NewVersion", true), "");
    EXPECT_TRUE(manager->m_received.empty());
}

TEST_F(NotificationManagerTest, ALaunchNotificationHoldsLocalOnesBackBySettingTheWindow)
{
    WithModule();
    sPushNotification launch;
    launch.launched = true;
    Manager()->NotificationReceived(launch);
    EXPECT_TRUE(Manager()->HasFromLaunchNotification());
    Manager()->m_earliestAllowed = 0;
    Manager()->SetDaytimeSafeZone(NoticeTimeOfDay(0, 0), NoticeTimeOfDay(23, 59), 3600);
    EXPECT_EQ(Manager()->m_earliestAllowed, NoticeAt(8, 0));
    EXPECT_EQ(Manager()->m_spacing, 3600);
}

TEST_F(NotificationManagerTest, RemoteRequestsNeedAnInitialisedModuleAndCarryTheVersion)
{
    Manager()->RequestRemoteNotifications(12, {{"a", 1}});
    EXPECT_TRUE(Manager()->m_remoteRequestParams.empty());
    CCountingModule* module = WithModule();
    Manager()->RequestRemoteNotifications(12, {{"a", 1}});
    EXPECT_EQ(module->remoteRequests, 1);
    EXPECT_EQ(Manager()->m_remoteRequestParams.at("versionNumber"), 12);
    EXPECT_EQ(Manager()->m_remoteRequestParams.at("hourOffset"), 0) << "UTC has no offset";
    EXPECT_EQ(Manager()->m_remoteRequestParams.at("a"), 1);
}
