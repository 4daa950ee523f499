// Notification banners queue, show one at a time in order (front insertions first), and go when
// their slide-out ends.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Game/Events/QueueNotificationEvent.h"
#include "tests/Game/StartedGame.h"

namespace
{
class Kesh5GameNotificationsTest : public StartedGameTest
{
protected:
    static CBasePositionableObject* Content()
    {
        auto* node = new CBasePositionableObject();
        node->SetWH(CVec2(120.0f, 30.0f));
        return node;
    }

    // The content of the banner on screen, or null.
    CBasePositionableObject* Showing() const
    {
        CBasePositionableObject* holder = game->GetNotificationBanner();
        if (!holder || holder->GetChildren().empty())
            return nullptr;
        return const_cast<CBasePositionableObject*>(&*holder->GetChildren().begin());
    }

    // Runs frames of 0.1 s until the banner on screen changes; the new content, or null.
    CBasePositionableObject* NextShown()
    {
        CBasePositionableObject* before = Showing();
        for (int frame = 0; frame < 100; ++frame)
        {
            Frame(0.1f);
            if (Showing() != before)
                return Showing();
        }
        return before;
    }
};
} // namespace

TEST_F(Kesh5GameNotificationsTest, BannersShowOneAtATimeInQueueOrderWithFrontInsertionsFirst)
{
    Start();
    CBasePositionableObject* first = Content();
    CBasePositionableObject* second = Content();
    CBasePositionableObject* removed = Content();
    CBasePositionableObject* urgent = Content();

    EXPECT_EQ(game->QueueNotification({.id = 99, .duration = 1.0f, .content = first}, false), 0);
    EXPECT_EQ(game->QueueNotification({.duration = 1.0f, .content = second}, false), 1);
    const int removedId = game->QueueNotification({.duration = 1.0f, .content = removed}, false);
    EXPECT_EQ(removedId, 2);

    Frame(0.0f);
    ASSERT_EQ(Showing(), first);
    EXPECT_EQ(game->GetQueuedNotificationCount(), 2u);

    // Queued at the front while one shows: it comes next, and the one on screen runs its time.
    EXPECT_EQ(game->QueueNotification({.duration = 1.0f, .content = urgent}, true), 3);
    game->RemoveNotification(removedId);
    game->RemoveNotification(42);
    EXPECT_EQ(game->GetQueuedNotificationCount(), 2u);
    Frame(0.3f);
    Frame(0.3f);
    EXPECT_EQ(Showing(), first);
    EXPECT_TRUE(game->GetNotificationBanner()->m_bVisible);

    EXPECT_EQ(NextShown(), urgent);
    EXPECT_EQ(NextShown(), second);
    EXPECT_EQ(NextShown(), nullptr);
    EXPECT_EQ(game->GetNotificationBanner(), nullptr);
    EXPECT_EQ(game->GetQueuedNotificationCount(), 0u);
    // Ids are never reused.
    EXPECT_EQ(game->QueueNotification({.duration = 1.0f, .content = Content()}, false), 4);
}

TEST_F(Kesh5GameNotificationsTest, ABannerAskedForByEventJoinsTheBackOfTheQueue)
{
    Start();
    CBasePositionableObject* queued = Content();
    CBasePositionableObject* asked = Content();
    game->QueueNotification({.duration = 0.8f, .content = queued}, false);
    game->m_pEventManager->SendEvent(std::make_unique<CQueueNotificationEvent>(0.8f, asked));
    EXPECT_EQ(game->GetQueuedNotificationCount(), 2u);
    EXPECT_EQ(NextShown(), queued);
    EXPECT_EQ(NextShown(), asked);
}

TEST_F(Kesh5GameNotificationsTest, ClearingDropsTheQueueAndTheBannerOnScreen)
{
    Start();
    game->QueueNotification({.duration = 2.0f, .content = Content()}, false);
    game->QueueNotification({.duration = 2.0f, .content = Content()}, false);
    Frame(0.1f);
    ASSERT_NE(Showing(), nullptr);
    game->ClearNotifications();
    EXPECT_EQ(game->GetNotificationBanner(), nullptr);
    EXPECT_EQ(game->GetQueuedNotificationCount(), 0u);
    // Later frames run without the banner's group.
    Frame(1.0f);
    Frame(1.0f);
    EXPECT_EQ(game->GetNotificationBanner(), nullptr);
}
