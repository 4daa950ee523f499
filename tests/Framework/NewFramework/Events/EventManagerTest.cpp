// test-labels: threads
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "tests/Support/CaptureLog.h"

namespace
{
// Counts live events so a test sees when the manager deletes one.
std::atomic<int> g_liveEvents{0};

class CTestEvent : public IEvent
{
public:
    explicit CTestEvent(int value = 0) : m_iValue(value) { ++g_liveEvents; }
    ~CTestEvent() override { --g_liveEvents; }
    int m_iValue;
};

class CDerivedEvent : public CTestEvent
{
};

class COtherEvent : public IEvent
{
};

class CPersistentEvent : public IEvent
{
public:
    CPersistentEvent() { ++g_liveEvents; }
    ~CPersistentEvent() override { --g_liveEvents; }
    bool PersistsIfQueuedAndNotSeen() const override { return true; }
};

// An observer whose reaction to each event is set by the test.
template <class T> class CTestObserver : public CObserver<T>
{
public:
    explicit CTestObserver(std::string name, std::vector<std::string>* calls = nullptr)
        : m_sName(std::move(name)), m_pCalls(calls)
    {
    }

    void HandleEvent(T* event, bool& handled) override
    {
        ++m_iReceived;
        if (m_pCalls)
            m_pCalls->push_back(m_sName);
        if (onEvent)
            onEvent(event);
        if (m_bSetHandled)
            handled = true;
    }

    int ManagerDestroyedCalls() const { return m_iDestroyed; }
    void ManagerDestroyed() override
    {
        ++m_iDestroyed;
        CObserver<T>::ManagerDestroyed();
    }

    std::string m_sName;
    std::vector<std::string>* m_pCalls;
    std::function<void(T*)> onEvent;
    bool m_bSetHandled = false;
    int m_iReceived = 0;
    int m_iDestroyed = 0;
};

class EventManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
        CLogging::GetSingletonPtr()->AddComponent(new CLogLineSink(&logLines));
        g_liveEvents = 0;
    }
    void TearDown() override
    {
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
    }

    bool Logged(const std::string& text) const
    {
        for (const std::string& line : logLines)
        {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    std::vector<std::string> logLines;
    std::vector<std::string> calls;
    CEventManager manager;
};
} // namespace

TEST_F(EventManagerTest, ObserversHearTheirTypeInSubscriptionOrderAndTheEventIsDeleted)
{
    CTestObserver<CTestEvent> first("first", &calls);
    CTestObserver<CTestEvent> second("second", &calls);
    CTestObserver<COtherEvent> other("other", &calls);
    first.Subscribe(&manager);
    second.Subscribe(&manager);
    other.Subscribe(&manager);

    manager.SendEvent(new CTestEvent(5));

    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(g_liveEvents, 0);
}

TEST_F(EventManagerTest, HandlerThatSetsHandledStopsTheDelivery)
{
    CTestObserver<CTestEvent> first("first", &calls);
    CTestObserver<CTestEvent> second("second", &calls);
    first.m_bSetHandled = true;
    first.Subscribe(&manager);
    second.Subscribe(&manager);

    manager.SendEvent(new CTestEvent());

    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    EXPECT_EQ(g_liveEvents, 0);
}

TEST_F(EventManagerTest, SentEventWithoutListenersIsDeletedAndNullIsIgnored)
{
    manager.SendEvent(new CTestEvent());
    manager.SendEvent(nullptr);
    manager.QueueEvent(nullptr);
    manager.ProcessQueue();
    EXPECT_EQ(g_liveEvents, 0);
}

TEST_F(EventManagerTest, EventSentByReferenceIsHeardLikeAnyOtherAndStaysWithTheSender)
{
    CTestObserver<CTestEvent> first("first", &calls);
    CTestObserver<CTestEvent> late("late", &calls);
    first.Subscribe(&manager);
    // A subscription made while a kept event is delivered waits for its delivery to end, as for
    // any other event.
    first.onEvent = [&](CTestEvent* event)
    {
        event->m_iValue += 1;
        late.Subscribe(&manager);
    };

    CTestEvent kept(1);
    manager.SendEvent(kept);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    EXPECT_EQ(kept.m_iValue, 2) << "the observers saw the sender's own event";
    EXPECT_EQ(g_liveEvents, 1) << "the manager does not delete what it was lent";

    manager.SendEvent(kept);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "late"}));
    EXPECT_EQ(kept.m_iValue, 3);
}

TEST_F(EventManagerTest, ObserverOfABaseClassDoesNotHearDerivedEvents)
{
    CTestObserver<CTestEvent> base("base", &calls);
    CTestObserver<CDerivedEvent> derived("derived", &calls);
    base.Subscribe(&manager);
    derived.Subscribe(&manager);

    manager.SendEvent(new CDerivedEvent());

    EXPECT_EQ(calls, (std::vector<std::string>{"derived"}));
}

TEST_F(EventManagerTest, SubscribingTwiceLeavesOneEntry)
{
    CTestObserver<CTestEvent> observer("o", &calls);
    observer.Subscribe(&manager);
    manager.Subscribe(&observer, typeid(CTestEvent));

    manager.SendEvent(new CTestEvent());

    EXPECT_EQ(observer.m_iReceived, 1);
}

TEST_F(EventManagerTest, QueuedEventWaitsForThePassAndAHandlerQueueWaitsForTheNext)
{
    CTestObserver<CTestEvent> observer("o", &calls);
    observer.Subscribe(&manager);
    observer.onEvent = [this](CTestEvent* event)
    {
        if (event->m_iValue == 1)
            manager.QueueEvent(new CTestEvent(2));
    };

    manager.QueueEvent(new CTestEvent(1));
    EXPECT_EQ(observer.m_iReceived, 0);

    manager.ProcessQueue();
    EXPECT_EQ(observer.m_iReceived, 1);
    EXPECT_EQ(g_liveEvents, 1); // the one the handler queued

    manager.ProcessQueue();
    EXPECT_EQ(observer.m_iReceived, 2);
    EXPECT_EQ(g_liveEvents, 0);
}

TEST_F(EventManagerTest, PersistentQueuedEventWaitsForASubscriberAndIsDeliveredOnce)
{
    manager.QueueEvent(new CPersistentEvent());
    manager.QueueEvent(new CTestEvent()); // not persistent: dropped by the first pass
    for (int pass = 0; pass < 3; ++pass)
        manager.ProcessQueue();
    EXPECT_EQ(g_liveEvents, 1);

    // Seen is enough: the observer does not mark it handled.
    CTestObserver<CPersistentEvent> observer("late");
    observer.Subscribe(&manager);
    manager.ProcessQueue();
    EXPECT_EQ(observer.m_iReceived, 1);
    EXPECT_EQ(g_liveEvents, 0);

    manager.ProcessQueue();
    EXPECT_EQ(observer.m_iReceived, 1);
}

TEST_F(EventManagerTest, PersistentEventSentAtOnceIsDeletedEvenUnheard)
{
    manager.SendEvent(new CPersistentEvent());
    EXPECT_EQ(g_liveEvents, 0);
}

TEST_F(EventManagerTest, SubscriptionDuringDeliveryWaitsUntilTheOutermostDeliveryEnds)
{
    CTestObserver<CTestEvent> first("first", &calls);
    CTestObserver<CTestEvent> late("late", &calls);
    CTestObserver<COtherEvent> nested("nested", &calls);
    first.Subscribe(&manager);
    nested.Subscribe(&manager);

    first.onEvent = [&](CTestEvent* event)
    {
        if (event->m_iValue != 1)
            return;
        manager.SendEvent(new COtherEvent());
        // Still inside the outer delivery: the new subscriber hears nothing yet.
        manager.SendEvent(new CTestEvent(2));
    };
    nested.onEvent = [&](COtherEvent*) { late.Subscribe(&manager); };

    manager.SendEvent(new CTestEvent(1));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "nested", "first"}));
    EXPECT_EQ(late.m_iReceived, 0);

    manager.SendEvent(new CTestEvent(3));
    EXPECT_EQ(late.m_iReceived, 1);
}

TEST_F(EventManagerTest, UnsubscribedDuringDeliveryHearsNothingMoreFromItOrNestedDeliveries)
{
    CTestObserver<CTestEvent> first("first", &calls);
    CTestObserver<CTestEvent> second("second", &calls);
    first.Subscribe(&manager);
    second.Subscribe(&manager);

    first.onEvent = [&](CTestEvent* event)
    {
        if (event->m_iValue != 1)
            return;
        second.Unsubscribe(&manager);
        manager.SendEvent(new CTestEvent(2));
    };

    manager.SendEvent(new CTestEvent(1));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first"}));

    manager.SendEvent(new CTestEvent(3));
    EXPECT_EQ(second.m_iReceived, 0);
    EXPECT_EQ(g_liveEvents, 0);
}

TEST_F(EventManagerTest, PendingChangesInOneDeliveryEndAsTheLastRequestSays)
{
    struct SCase
    {
        const char* name;
        bool subscribedBefore;
        std::vector<bool> requests; // true subscribe, false unsubscribe, in order, during one delivery
        bool subscribedAfter;
    };
    const SCase cases[] = {
        {"unsubscribe then subscribe", true, {false, true}, true},
        {"subscribe then unsubscribe", false, {true, false}, false},
        {"subscribe again then unsubscribe", true, {true, false}, false},
        {"unsubscribe, subscribe, unsubscribe", true, {false, true, false}, false},
        {"subscribe alone", false, {true}, true},
        {"unsubscribe alone", true, {false}, false},
    };

    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CEventManager events;
        CTestObserver<CTestEvent> trigger("trigger");
        CTestObserver<COtherEvent> subject("subject");
        trigger.Subscribe(&events);
        if (c.subscribedBefore)
            events.Subscribe(&subject, typeid(COtherEvent));
        trigger.onEvent = [&](CTestEvent*)
        {
            for (bool subscribe : c.requests)
            {
                if (subscribe)
                    events.Subscribe(&subject, typeid(COtherEvent));
                else
                    events.Unsubscribe(&subject, typeid(COtherEvent));
            }
        };

        events.SendEvent(new CTestEvent());
        events.SendEvent(new COtherEvent());
        EXPECT_EQ(subject.m_iReceived, c.subscribedAfter ? 1 : 0);

        // Whatever happened, a plain subscription afterwards leaves it listening.
        events.Subscribe(&subject, typeid(COtherEvent));
        events.SendEvent(new COtherEvent());
        EXPECT_EQ(subject.m_iReceived, c.subscribedAfter ? 2 : 1);
        events.Unsubscribe(&subject, typeid(COtherEvent));
    }
}

TEST_F(EventManagerTest, PendingChangesDuringAQueuePassApplyWhenThePassEnds)
{
    CTestObserver<CTestEvent> first("first", &calls);
    CTestObserver<CTestEvent> late("late", &calls);
    first.Subscribe(&manager);
    first.onEvent = [&](CTestEvent*) { late.Subscribe(&manager); };

    manager.QueueEvent(new CTestEvent());
    manager.QueueEvent(new CTestEvent());
    manager.ProcessQueue();
    EXPECT_EQ(late.m_iReceived, 0);

    manager.QueueEvent(new CTestEvent());
    manager.ProcessQueue();
    EXPECT_EQ(late.m_iReceived, 1);
}

TEST_F(EventManagerTest, DestroyingTheManagerTellsActiveObserversAndDropsQueuedEvents)
{
    CTestObserver<CTestEvent> observer("o");
    {
        CEventManager events;
        observer.Subscribe(&events);
        events.QueueEvent(new CTestEvent());
    }
    EXPECT_EQ(observer.ManagerDestroyedCalls(), 1);
    EXPECT_EQ(observer.GetSubscribedManager(), nullptr);
    EXPECT_EQ(g_liveEvents, 0);
    // The observer's destructor must not touch the dead manager (AddressSanitizer watches).
}

TEST_F(EventManagerTest, DestroyedObserverIsNoLongerCalled)
{
    {
        CTestObserver<CTestEvent> observer("gone", &calls);
        observer.Subscribe(&manager);
    }
    manager.SendEvent(new CTestEvent());
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventManagerTest, SubscribingMovesTheObserverToTheNewManager)
{
    CEventManager other;
    CTestObserver<CTestEvent> observer("o");
    observer.Subscribe(&manager);
    observer.Subscribe(&other);

    manager.SendEvent(new CTestEvent());
    other.SendEvent(new CTestEvent());
    EXPECT_EQ(observer.m_iReceived, 1);
    EXPECT_EQ(observer.GetSubscribedManager(), &other);
}

TEST_F(EventManagerTest, SubscribingToADummyManagerIsReportedAndCarriedOut)
{
    CEventManager dummy;
    dummy.m_bDummy = true;
    CTestObserver<CTestEvent> observer("o");
    observer.Subscribe(&dummy);

    EXPECT_TRUE(Logged("Something has tried to subscribe to a dummy event manager"));
    dummy.SendEvent(new CTestEvent());
    EXPECT_EQ(observer.m_iReceived, 1);
}

TEST_F(EventManagerTest, UnsubscribingFromAnotherManagerIsReportedAndCarriedOut)
{
    CEventManager other;
    CTestObserver<CTestEvent> observer("o");
    observer.Subscribe(&manager);
    other.Subscribe(&observer, typeid(CTestEvent));

    observer.Unsubscribe(&other);

    EXPECT_TRUE(Logged("Trying to unsubscribe from a different manager to our subscribed one"));
    other.SendEvent(new CTestEvent());
    EXPECT_EQ(observer.m_iReceived, 0);
    EXPECT_EQ(observer.GetSubscribedManager(), nullptr);
    manager.Unsubscribe(&observer, typeid(CTestEvent));
}

TEST_F(EventManagerTest, ClearDropsEverySubscriptionAlsoDuringADelivery)
{
    CTestObserver<CTestEvent> first("first", &calls);
    CTestObserver<CTestEvent> second("second", &calls);
    first.Subscribe(&manager);
    second.Subscribe(&manager);
    first.onEvent = [&](CTestEvent*) { manager.Clear(); };

    manager.SendEvent(new CTestEvent());
    manager.SendEvent(new CTestEvent());
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

TEST_F(EventManagerTest, EventsQueuedFromSeveralThreadsArriveAtTheNextPass)
{
    CTestObserver<CTestEvent> observer("o");
    observer.Subscribe(&manager);
    constexpr int kThreads = 4;
    constexpr int kEventsPerThread = 200;

    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                while (!go.load())
                    std::this_thread::yield();
                for (int i = 0; i < kEventsPerThread; ++i)
                    manager.QueueEvent(new CTestEvent(t * kEventsPerThread + i));
            });
    }

    std::vector<int> seen;
    observer.onEvent = [&](CTestEvent* event) { seen.push_back(event->m_iValue); };
    go = true;
    // Passes run while the threads queue; whatever a pass misses waits for a later one.
    for (int pass = 0; pass < 50; ++pass)
        manager.ProcessQueue();
    for (std::thread& thread : threads)
        thread.join();
    manager.ProcessQueue();
    manager.ProcessQueue();

    ASSERT_EQ(seen.size(), static_cast<size_t>(kThreads * kEventsPerThread));
    std::vector<bool> delivered(kThreads * kEventsPerThread, false);
    for (int value : seen)
    {
        ASSERT_FALSE(delivered[value]) << "delivered twice: " << value;
        delivered[value] = true;
    }
    EXPECT_EQ(g_liveEvents, 0);
}

TEST_F(EventManagerTest, EventQueuedFromAnotherThreadIsDeliveredAtTheNextPassNotEarlier)
{
    CTestObserver<CTestEvent> observer("o");
    observer.Subscribe(&manager);
    std::thread([this] { manager.QueueEvent(new CTestEvent(7)); }).join();

    EXPECT_EQ(observer.m_iReceived, 0);
    manager.ProcessQueue();
    EXPECT_EQ(observer.m_iReceived, 1);
}
