#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Events/EventType.h"

class IEvent;
class IObserver;

// The typed event bus. Observers subscribe to one exact event type each; events are delivered at
// once (SendEvent) or at the next pass over the queue (QueueEvent, ProcessQueue once a frame).
// Everything but QueueEvent belongs to the main thread.
class CEventManager
{
public:
    CEventManager();
    // Tells every active observer that the manager is gone; deletes events still queued.
    ~CEventManager();
    CEventManager(const CEventManager&) = delete;
    CEventManager& operator=(const CEventManager&) = delete;

    // Subscriptions. During a delivery they are recorded and applied when the outermost delivery ends.
    void Subscribe(IObserver* observer, const std::type_info& type);
    void Unsubscribe(IObserver* observer, const std::type_info& type);
    // Drops every subscription at once without telling the observers.
    void Clear();

    // Delivers at once to the observers of the event's exact type, then deletes it; null is ignored.
    void SendEvent(IEvent* event);
    // Sends through the manager when there is one; with none the event is deleted unheard.
    static void SendEvent(CEventManager* manager, IEvent* event);
    // Delivers at once like SendEvent, but the caller keeps the event: for a sender that reuses
    // one event every step rather than allocate it.
    void SendEvent(IEvent& event);
    // Appends to the queue for the next pass; the one operation any thread may call.
    void QueueEvent(IEvent* event);
    // Delivers the events queued before this pass began.
    void ProcessQueue();

    // Set by the creator of a manager meant for background threads: subscribing to it is a fault.
    bool m_bDummy = false;

private:
    using ObserverEntry = std::pair<bool, IObserver*>; // (active, observer)
    using ObserverList = std::vector<ObserverEntry>;

    // Returns true when the event was consumed (deleted), false when a persistent queued event is kept.
    bool _SendEvent(IEvent* event, bool fromQueue);
    // Hands the event to its observers in order until one handles it; true when any saw it.
    bool Deliver(IEvent& event);
    // After the outermost delivery, the subscription changes made during it.
    void ApplyPendingSubscriptions();
    void AddPendingSubscribingObserver(IObserver* observer, const std::type_info& type);
    void AddPendingRemovingObserver(IObserver* observer, const std::type_info& type);
    void RemovePendingObservers();
    void AddPendingObservers();
    ObserverList* FindList(const CEventType& type);
    static bool ListHolds(const ObserverList& list, const IObserver* observer);

    std::map<CEventType, ObserverList> m_observers;
    std::vector<std::pair<IObserver*, CEventType>> m_pendingSubscriptions;
    std::vector<IObserver*> m_pendingRemovals;
    int32_t m_iDeliveryDepth = 0;
    std::recursive_mutex m_queueMutex; // guards m_queues and m_uCurrentQueue
    std::deque<IEvent*> m_queues[2];
    uint16_t m_uCurrentQueue = 0;
};
