// test-labels: threads
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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

// An event sorted by a delivery key; persistent when asked.
class CKeyedEvent : public IEvent
{
public:
    explicit CKeyedEvent(uint32_t key, bool persists = false) : m_bPersists(persists)
    {
        m_DeliveryKey = key;
        ++g_liveEvents;
    }
    ~CKeyedEvent() override { --g_liveEvents; }
    bool PersistsIfQueuedAndNotSeen() const override { return m_bPersists; }
    bool m_bPersists;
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
        capture.emplace();
        g_liveEvents = 0;
    }
    void TearDown() override
    {
        // The capture leaves the log before the log goes.
        capture.reset();
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
    }

    bool Logged(const std::string& text) const { return capture->HasLineContaining(text); }

    std::optional<CCaptureLog> capture;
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

    manager.SendEvent(std::make_unique<CTestEvent>(5));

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

    manager.SendEvent(std::make_unique<CTestEvent>());

    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    EXPECT_EQ(g_liveEvents, 0);
}

TEST_F(EventManagerTest, SentEventWithoutListenersIsDeletedAndNullIsIgnored)
{
    manager.SendEvent(std::make_unique<CTestEvent>());
    manager.SendEvent(nullptr);
    manager.QueueEvent(nullptr);
    manager.ProcessQueue();
    EXPECT_EQ(g_liveEvents, 0);
}

TEST_F(EventManagerTest, AnOwnedEventIsHeardWhileAliveAndFreedOnceAfterwards)
{
    CTestObserver<CTestEvent> first("first", &calls);
    CTestObserver<CTestEvent> second("second", &calls);
    first.Subscribe(&manager);
    second.Subscribe(&manager);
    std::vector<int> liveWhenHeard;
    first.onEvent = [&](CTestEvent*) { liveWhenHeard.push_back(g_liveEvents); };
    second.onEvent = first.onEvent;

    manager.SendEvent(std::make_unique<CTestEvent>(1));

    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(liveWhenHeard, (std::vector<int>{1, 1})) << "every observer hears it before it is freed";
    // A second delete would take the count below zero, and AddressSanitizer would stop the test.
    EXPECT_EQ(g_liveEvents, 0);
}

TEST_F(EventManagerTest, AQueuedEventLivesUntilItsPassAndIsFreedAfterDelivery)
{
    CTestObserver<CTestEvent> observer("o");
    observer.Subscribe(&manager);
    int liveWhenHeard = -1;
    observer.onEvent = [&](CTestEvent*) { liveWhenHeard = g_liveEvents; };

    manager.QueueEvent(std::make_unique<CTestEvent>(1));
    EXPECT_EQ(observer.m_iReceived, 0);
    EXPECT_EQ(g_liveEvents, 1) << "the queue holds it until the pass";

    manager.ProcessQueue();
    EXPECT_EQ(observer.m_iReceived, 1);
    EXPECT_EQ(liveWhenHeard, 1);
    EXPECT_EQ(g_liveEvents, 0);

    manager.ProcessQueue();
    EXPECT_EQ(observer.m_iReceived, 1) << "delivered once";
    EXPECT_EQ(g_liveEvents, 0);
}

TEST_F(EventManagerTest, AnOwnedEventThatCannotBeDeliveredIsFreedUnheard)
{
    struct SCase
    {
        const char* name;
        std::function<void(CEventManager& manager)> send;
    };
    const SCase cases[] = {
        {"sent through no manager",
         [](CEventManager&) { CEventManager::SendEvent(nullptr, std::make_unique<CTestEvent>()); }},
        {"sent where nobody listens", [](CEventManager& events) { events.SendEvent(std::make_unique<CTestEvent>()); }},
        {"persistent, sent at once where nobody listens",
         [](CEventManager& events) { CEventManager::SendEvent(&events, std::make_unique<CPersistentEvent>()); }},
        {"queued where nobody listens",
         [](CEventManager& events)
         {
             events.QueueEvent(std::make_unique<CTestEvent>());
             events.ProcessQueue();
         }},
        {"queued, and the manager goes before its pass",
         [](CEventManager& events) { events.QueueEvent(std::make_unique<CTestEvent>()); }},
        {"persistent, queued, still unheard when the manager goes",
         [](CEventManager& events)
         {
             events.QueueEvent(std::make_unique<CPersistentEvent>());
             events.ProcessQueue();
             events.ProcessQueue();
         }},
    };
    for (const SCase& row : cases)
    {
        CTestObserver<COtherEvent> other("other", &calls);
        {
            CEventManager events;
            other.Subscribe(&events);
            row.send(events);
        }
        EXPECT_TRUE(calls.empty()) << row.name;
        EXPECT_EQ(g_liveEvents, 0) << row.name;
        g_liveEvents = 0;
    }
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

TEST_F(EventManagerTest, AKeptEventSentThroughAMissingManagerIsHeardByNoneAndStaysWhole)
{
    CTestObserver<CTestEvent> first("first", &calls);
    first.Subscribe(&manager);
    first.onEvent = [](CTestEvent* event) { event->m_iValue += 1; };

    CTestEvent kept(1);
    CEventManager::SendEvent(nullptr, kept);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(kept.m_iValue, 1);
    EXPECT_EQ(g_liveEvents, 1);

    CEventManager::SendEvent(&manager, kept);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    EXPECT_EQ(kept.m_iValue, 2);
    EXPECT_EQ(g_liveEvents, 1) << "the manager does not delete what it was lent";
}

TEST_F(EventManagerTest, ObserverOfABaseClassDoesNotHearDerivedEvents)
{
    CTestObserver<CTestEvent> base("base", &calls);
    CTestObserver<CDerivedEvent> derived("derived", &calls);
    base.Subscribe(&manager);
    derived.Subscribe(&manager);

    manager.SendEvent(std::make_unique<CDerivedEvent>());

    EXPECT_EQ(calls, (std::vector<std::string>{"derived"}));
}

TEST_F(EventManagerTest, SubscribingTwiceLeavesOneEntry)
{
    CTestObserver<CTestEvent> observer("o", &calls);
    observer.Subscribe(&manager);
    manager.Subscribe(&observer, typeid(CTestEvent));

    manager.SendEvent(std::make_unique<CTestEvent>());

    EXPECT_EQ(observer.m_iReceived, 1);
}

TEST_F(EventManagerTest, ObserverIgnoringAKeyMissesOnlyThatKeysEventsAndTheRestKeepTheirOrder)
{
    CTestObserver<CKeyedEvent> a("a", &calls);
    CTestObserver<CKeyedEvent> b("b", &calls);
    CTestObserver<CKeyedEvent> c("c", &calls);
    a.Subscribe(&manager);
    b.Subscribe(&manager);
    c.Subscribe(&manager);
    b.IgnoreKeys(2);
    // c learns what it ignores while hearing it.
    c.onEvent = [&](CKeyedEvent* event)
    {
        if (event->GetDeliveryKey() == 4)
            c.IgnoreKeys(4);
    };

    struct SCase
    {
        uint32_t key;
        std::vector<std::string> heard;
    };
    const SCase cases[] = {
        {4, {"a", "b", "c"}},                                        // c hears the first, then ignores the key
        {4, {"a", "b"}},      {2, {"a", "c"}}, {0, {"a", "b", "c"}}, // an unsorted event reaches everyone
        {1, {"a", "b", "c"}},
    };
    for (const SCase& row : cases)
    {
        calls.clear();
        manager.SendEvent(std::make_unique<CKeyedEvent>(row.key));
        EXPECT_EQ(calls, row.heard) << "key " << row.key;
    }

    // A key that every observer ignores is heard by none and the event still goes.
    a.IgnoreKeys(8);
    b.IgnoreKeys(8);
    c.IgnoreKeys(8 | 16);
    calls.clear();
    manager.SendEvent(std::make_unique<CKeyedEvent>(8));
    manager.SendEvent(std::make_unique<CKeyedEvent>(16));
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(g_liveEvents, 0);
}

TEST_F(EventManagerTest, IgnoredKeysCountAsSeenAndLastOnlyUntilTheNextSubscription)
{
    CTestObserver<CKeyedEvent> observer("o", &calls);
    CTestObserver<CKeyedEvent> stranger("stranger", &calls);
    observer.Subscribe(&manager);
    observer.IgnoreKeys(2);
    // Not subscribed: nothing to ignore, nothing breaks.
    stranger.IgnoreKeys(2);

    // Ignored by the one observer there is, a persistent event was seen all the same: it goes.
    manager.QueueEvent(std::make_unique<CKeyedEvent>(2, true));
    manager.ProcessQueue();
    EXPECT_EQ(g_liveEvents, 0);
    EXPECT_EQ(observer.m_iReceived, 0);

    // Subscribing again, through the observer or the manager, hears every key again.
    observer.Subscribe(&manager);
    manager.SendEvent(std::make_unique<CKeyedEvent>(2));
    EXPECT_EQ(observer.m_iReceived, 1);
    observer.IgnoreKeys(2);
    manager.Subscribe(&observer, typeid(CKeyedEvent));
    manager.SendEvent(std::make_unique<CKeyedEvent>(2));
    EXPECT_EQ(observer.m_iReceived, 2);

    // Leaving and coming back within one delivery is subscribing anew as well.
    observer.IgnoreKeys(2);
    CTestObserver<CKeyedEvent> mover("mover", &calls);
    mover.Subscribe(&manager);
    mover.onEvent = [&](CKeyedEvent*)
    {
        observer.Unsubscribe(&manager);
        observer.Subscribe(&manager);
    };
    manager.SendEvent(std::make_unique<CKeyedEvent>(1));
    mover.onEvent = nullptr;
    calls.clear();
    manager.SendEvent(std::make_unique<CKeyedEvent>(2));
    EXPECT_EQ(calls, (std::vector<std::string>{"o", "mover"}));
}

TEST_F(EventManagerTest, QueuedEventWaitsForThePassAndAHandlerQueueWaitsForTheNext)
{
    CTestObserver<CTestEvent> observer("o", &calls);
    observer.Subscribe(&manager);
    observer.onEvent = [this](CTestEvent* event)
    {
        if (event->m_iValue == 1)
            manager.QueueEvent(std::make_unique<CTestEvent>(2));
    };

    manager.QueueEvent(std::make_unique<CTestEvent>(1));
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
    manager.QueueEvent(std::make_unique<CPersistentEvent>());
    manager.QueueEvent(std::make_unique<CTestEvent>()); // not persistent: dropped by the first pass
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
    manager.SendEvent(std::make_unique<CPersistentEvent>());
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
        manager.SendEvent(std::make_unique<COtherEvent>());
        // Still inside the outer delivery: the new subscriber hears nothing yet.
        manager.SendEvent(std::make_unique<CTestEvent>(2));
    };
    nested.onEvent = [&](COtherEvent*) { late.Subscribe(&manager); };

    manager.SendEvent(std::make_unique<CTestEvent>(1));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "nested", "first"}));
    EXPECT_EQ(late.m_iReceived, 0);

    manager.SendEvent(std::make_unique<CTestEvent>(3));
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
        manager.SendEvent(std::make_unique<CTestEvent>(2));
    };

    manager.SendEvent(std::make_unique<CTestEvent>(1));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first"}));

    manager.SendEvent(std::make_unique<CTestEvent>(3));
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

        events.SendEvent(std::make_unique<CTestEvent>());
        events.SendEvent(std::make_unique<COtherEvent>());
        EXPECT_EQ(subject.m_iReceived, c.subscribedAfter ? 1 : 0);

        // Whatever happened, a plain subscription afterwards leaves it listening.
        events.Subscribe(&subject, typeid(COtherEvent));
        events.SendEvent(std::make_unique<COtherEvent>());
        EXPECT_EQ(subject.m_iReceived, c.subscribedAfter ? 2 : 1);
        events.Unsubscribe(&subject, typeid(COtherEvent));
    }
}

namespace
{
// A small deterministic sequence for the tests that churn many subscriptions.
uint32_t NextRandom(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// Observers named 0 to count - 1, each noting in heard what it hears.
std::vector<std::unique_ptr<CTestObserver<CTestEvent>>> MakeObservers(int count, std::vector<std::string>* heard)
{
    std::vector<std::unique_ptr<CTestObserver<CTestEvent>>> observers;
    for (int i = 0; i < count; ++i)
        observers.push_back(std::make_unique<CTestObserver<CTestEvent>>(std::to_string(i), heard));
    return observers;
}

// The names of observers 0 to n - 1 in a list's order.
std::vector<std::string> Names(const std::vector<int>& order)
{
    std::vector<std::string> names;
    for (int index : order)
        names.push_back(std::to_string(index));
    return names;
}
} // namespace

TEST_F(EventManagerTest, ThousandsOfJoinsAndLeavesKeepTheOrderOfAPlainListInEachManager)
{
    // Each manager's list against a plain list that appends and erases: joins, leaves, second
    // joins and leaves of strangers in a random mix, with one set of observers shared by two
    // managers, so the lists grow, leave holes and close up again many times.
    constexpr int kObservers = 300;
    std::vector<std::string> heard;
    const auto observers = MakeObservers(kObservers, &heard);
    CEventManager managers[2];
    std::vector<int> expected[2];

    uint32_t state = 12345;
    for (int step = 0; step < 20000; ++step)
    {
        const int m = static_cast<int>(NextRandom(state) % 2);
        // Mostly from a small set, so that one observer comes and goes many times.
        const int index = static_cast<int>(NextRandom(state) % (NextRandom(state) % 4 == 0 ? kObservers : 40));
        const bool subscribe = NextRandom(state) % 2 == 0;
        std::vector<int>& order = expected[m];
        const auto found = std::find(order.begin(), order.end(), index);
        if (subscribe)
        {
            managers[m].Subscribe(observers[static_cast<size_t>(index)].get(), typeid(CTestEvent));
            if (found == order.end())
                order.push_back(index);
        }
        else
        {
            managers[m].Unsubscribe(observers[static_cast<size_t>(index)].get(), typeid(CTestEvent));
            if (found != order.end())
                order.erase(found);
        }
        if (step % 97 == 0 || step == 19999)
        {
            for (int k = 0; k < 2; ++k)
            {
                heard.clear();
                managers[k].SendEvent(std::make_unique<CTestEvent>());
                ASSERT_EQ(heard, Names(expected[k])) << "manager " << k << " at step " << step;
            }
        }
    }
    // Leaving everything empties the lists for good.
    for (const auto& observer : observers)
    {
        managers[0].Unsubscribe(observer.get(), typeid(CTestEvent));
        managers[1].Unsubscribe(observer.get(), typeid(CTestEvent));
    }
    heard.clear();
    managers[0].SendEvent(std::make_unique<CTestEvent>());
    managers[1].SendEvent(std::make_unique<CTestEvent>());
    EXPECT_TRUE(heard.empty());
}

TEST_F(EventManagerTest, ChangesMadeInDeliveriesOverALongListEndInTheOrderTheRulesGive)
{
    // Random requests made during a delivery of another type, over a list with holes. When the
    // delivery ends: an observer listed before stays in its place unless its last request was to
    // leave; one not listed before joins the end when its last request was to join, in the order
    // of its first join since it last asked to leave.
    constexpr int kObservers = 120;
    std::vector<std::string> heard;
    const auto observers = MakeObservers(kObservers, &heard);
    CEventManager events;
    CTestObserver<COtherEvent> driver("driver");
    driver.Subscribe(&events);
    std::vector<int> expected;

    uint32_t state = 777;
    for (int round = 0; round < 200; ++round)
    {
        std::vector<std::pair<int, bool>> requests; // (observer, subscribe)
        const int count = static_cast<int>(NextRandom(state) % 30);
        for (int i = 0; i < count; ++i)
            requests.emplace_back(static_cast<int>(NextRandom(state) % kObservers), NextRandom(state) % 3 != 0);
        driver.onEvent = [&](COtherEvent*)
        {
            for (const auto& [index, subscribe] : requests)
            {
                CTestObserver<CTestEvent>* observer = observers[static_cast<size_t>(index)].get();
                if (subscribe)
                    events.Subscribe(observer, typeid(CTestEvent));
                else
                    events.Unsubscribe(observer, typeid(CTestEvent));
            }
        };
        events.SendEvent(std::make_unique<COtherEvent>());

        std::vector<int> next;
        auto lastRequest = [&](int index, bool& subscribe)
        {
            bool any = false;
            for (const auto& [which, join] : requests)
            {
                if (which == index)
                {
                    subscribe = join;
                    any = true;
                }
            }
            return any;
        };
        for (int index : expected)
        {
            bool subscribe = true;
            if (!lastRequest(index, subscribe) || subscribe)
                next.push_back(index);
        }
        std::vector<std::pair<size_t, int>> joining; // (request, observer)
        for (int index = 0; index < kObservers; ++index)
        {
            bool subscribe = false;
            if (std::find(expected.begin(), expected.end(), index) != expected.end() ||
                !lastRequest(index, subscribe) || !subscribe)
                continue;
            size_t first = requests.size();
            for (size_t i = requests.size(); i-- > 0;)
            {
                if (requests[i].first != index)
                    continue;
                if (!requests[i].second)
                    break;
                first = i;
            }
            joining.emplace_back(first, index);
        }
        std::sort(joining.begin(), joining.end());
        for (const auto& [request, index] : joining)
            next.push_back(index);
        expected = next;

        heard.clear();
        events.SendEvent(std::make_unique<CTestEvent>());
        ASSERT_EQ(heard, Names(expected)) << "after round " << round;

        // Leaves outside a delivery, so the list keeps holes between the rounds.
        for (int i = 0; i < 3 && !expected.empty(); ++i)
        {
            const size_t at = NextRandom(state) % expected.size();
            events.Unsubscribe(observers[static_cast<size_t>(expected[at])].get(), typeid(CTestEvent));
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
}

TEST_F(EventManagerTest, PendingChangesDuringAQueuePassApplyWhenThePassEnds)
{
    CTestObserver<CTestEvent> first("first", &calls);
    CTestObserver<CTestEvent> late("late", &calls);
    first.Subscribe(&manager);
    first.onEvent = [&](CTestEvent*) { late.Subscribe(&manager); };

    manager.QueueEvent(std::make_unique<CTestEvent>());
    manager.QueueEvent(std::make_unique<CTestEvent>());
    manager.ProcessQueue();
    EXPECT_EQ(late.m_iReceived, 0);

    manager.QueueEvent(std::make_unique<CTestEvent>());
    manager.ProcessQueue();
    EXPECT_EQ(late.m_iReceived, 1);
}

TEST_F(EventManagerTest, DestroyingTheManagerTellsActiveObserversAndDropsQueuedEvents)
{
    CTestObserver<CTestEvent> observer("o");
    {
        CEventManager events;
        observer.Subscribe(&events);
        events.QueueEvent(std::make_unique<CTestEvent>());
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
    manager.SendEvent(std::make_unique<CTestEvent>());
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventManagerTest, SubscribingMovesTheObserverToTheNewManager)
{
    CEventManager other;
    CTestObserver<CTestEvent> observer("o");
    observer.Subscribe(&manager);
    observer.Subscribe(&other);

    manager.SendEvent(std::make_unique<CTestEvent>());
    other.SendEvent(std::make_unique<CTestEvent>());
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
    dummy.SendEvent(std::make_unique<CTestEvent>());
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
    other.SendEvent(std::make_unique<CTestEvent>());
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

    manager.SendEvent(std::make_unique<CTestEvent>());
    manager.SendEvent(std::make_unique<CTestEvent>());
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
                    manager.QueueEvent(std::make_unique<CTestEvent>(t * kEventsPerThread + i));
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
    std::thread([this] { manager.QueueEvent(std::make_unique<CTestEvent>(7)); }).join();

    EXPECT_EQ(observer.m_iReceived, 0);
    manager.ProcessQueue();
    EXPECT_EQ(observer.m_iReceived, 1);
}

namespace
{
// Events of as many types as a busy side sends, more than the manager keeps at hand.
template <int N> class CNumberedEvent : public IEvent
{
};

// One observer of each numbered type.
struct SNumberedObservers
{
    CTestObserver<CNumberedEvent<0>> o0{"0"};
    CTestObserver<CNumberedEvent<1>> o1{"1"};
    CTestObserver<CNumberedEvent<2>> o2{"2"};
    CTestObserver<CNumberedEvent<3>> o3{"3"};
    CTestObserver<CNumberedEvent<4>> o4{"4"};
    CTestObserver<CNumberedEvent<5>> o5{"5"};
    CTestObserver<CNumberedEvent<6>> o6{"6"};
    CTestObserver<CNumberedEvent<7>> o7{"7"};
    CTestObserver<CNumberedEvent<8>> o8{"8"};
    CTestObserver<CNumberedEvent<9>> o9{"9"};

    void SubscribeFirstThree(CEventManager& manager)
    {
        o0.Subscribe(&manager), o3.Subscribe(&manager), o9.Subscribe(&manager);
    }
    void SubscribeTheRest(CEventManager& manager)
    {
        o1.Subscribe(&manager), o2.Subscribe(&manager), o4.Subscribe(&manager), o5.Subscribe(&manager);
        o6.Subscribe(&manager), o7.Subscribe(&manager), o8.Subscribe(&manager);
    }
    // How many events they have heard in all.
    int Heard() const
    {
        return o0.m_iReceived + o1.m_iReceived + o2.m_iReceived + o3.m_iReceived + o4.m_iReceived + o5.m_iReceived +
               o6.m_iReceived + o7.m_iReceived + o8.m_iReceived + o9.m_iReceived;
    }
};

template <int... N> void SendOneOfEach(CEventManager& manager)
{
    (manager.SendEvent(std::make_unique<CNumberedEvent<N>>()), ...);
}
} // namespace

TEST_F(EventManagerTest, ManyTypesReachTheirObserversThroughJoinsAndClears)
{
    const auto sendAll = [this] { SendOneOfEach<0, 1, 2, 3, 4, 5, 6, 7, 8, 9>(manager); };
    SNumberedObservers first;

    // Types sent before anyone listens, then heard once their observers join.
    sendAll();
    EXPECT_EQ(first.Heard(), 0);
    first.SubscribeFirstThree(manager);
    sendAll();
    EXPECT_EQ(first.Heard(), 3);
    first.SubscribeTheRest(manager);
    sendAll();
    sendAll();
    SendOneOfEach<0, 3, 9>(manager);
    EXPECT_EQ(first.Heard(), 3 + 20 + 3);

    // After a clear the same types get new lists, as many as before: the old ones are gone, and
    // so are the entries that led to them.
    manager.Clear();
    SNumberedObservers second;
    second.SubscribeFirstThree(manager);
    second.SubscribeTheRest(manager);
    SendOneOfEach<0, 3, 9>(manager);
    sendAll();
    EXPECT_EQ(second.Heard(), 3 + 10);
    EXPECT_EQ(first.Heard(), 3 + 20 + 3);
    EXPECT_EQ(g_liveEvents, 0);
}
