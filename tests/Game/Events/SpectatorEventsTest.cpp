// The spectating feature's shared events and relay messages.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpectatorLikeMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/SpectatorUnlikeMessage.h"
#include "Game/Events/ChangeSimulationSpeedEvent.h"
#include "Game/Events/OpenClanChatEvent.h"

namespace
{
template <class T> struct SHeard : CObserver<T>
{
    void HandleEvent(T* event) override { seen.push_back(*event); }
    std::vector<T> seen;
};
} // namespace

TEST(SpectatorMessages, LikeAndUnlikeAreTheirTagsAloneWithConsecutiveIds)
{
    const LegacyNet::CSpectatorLikeMessage like;
    const LegacyNet::CSpectatorUnlikeMessage unlike;
    EXPECT_EQ(like.GetBuffer(), (std::vector<unsigned char>{0x03, 0x00, 0x00, 0x00, 0x53, 0x4C, 0x4D}));
    EXPECT_EQ(unlike.GetBuffer(), (std::vector<unsigned char>{0x03, 0x00, 0x00, 0x00, 0x53, 0x55, 0x4D}));
    EXPECT_EQ(like.GetMessageID() + 1, unlike.GetMessageID());
    // Each reads only itself.
    LegacyNet::CSpectatorLikeMessage readLike;
    EXPECT_TRUE(readLike.Deserialize(like));
    EXPECT_FALSE(readLike.Deserialize(unlike));
}

TEST(SpectatorEvents, AClanChatRequestWaitsForItsObserverAndASpeedChangeDoesNot)
{
    CEventManager events;
    events.QueueEvent(std::make_unique<COpenClanChatEvent>());
    events.QueueEvent(std::make_unique<CChangeSimulationSpeedEvent>(2.0f));
    events.ProcessQueue();
    events.ProcessQueue();
    SHeard<COpenClanChatEvent> chat;
    SHeard<CChangeSimulationSpeedEvent> speed;
    chat.Subscribe(&events);
    speed.Subscribe(&events);
    events.ProcessQueue();
    EXPECT_EQ(chat.seen.size(), 1u);
    EXPECT_TRUE(speed.seen.empty()) << "a speed change nobody saw is gone";

    events.QueueEvent(std::make_unique<CChangeSimulationSpeedEvent>(0.0f));
    events.ProcessQueue();
    ASSERT_EQ(speed.seen.size(), 1u);
    EXPECT_EQ(speed.seen[0].m_fSpeed, 0.0f);
    chat.Unsubscribe(&events);
    speed.Unsubscribe(&events);
}
