#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Events/Event.h"
#include "Framework/NewFramework/Events/EventType.h"

class IObserver;

// The typed event bus. Observers subscribe to one exact event type each; events are delivered at
// once (SendEvent) or at the next pass over the queue (QueueEvent, ProcessQueue once a frame).
// Everything but QueueEvent belongs to the main thread. An event handed over in a std::unique_ptr
// is the manager's, deleted once it has been delivered; one lent by reference stays the sender's.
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
    // The subscribed observer is not to hear events of the type whose delivery key has one of these
    // bits, until it subscribes anew: a busy event is then passed over without calling the many
    // observers it would not concern. Nothing happens for an observer that is not subscribed.
    void IgnoreKeys(const IObserver* observer, const std::type_info& type, uint32_t keys);

    // Delivers at once to the observers of the event's exact type, then deletes it; null is ignored.
    void SendEvent(std::unique_ptr<IEvent> event);
    // Sends through the manager when there is one; with none the event is deleted unheard.
    static void SendEvent(CEventManager* manager, std::unique_ptr<IEvent> event);
    // Delivers at once like SendEvent, but the caller keeps the event: for a sender that reuses
    // one event every step rather than allocate it.
    void SendEvent(IEvent& event);
    // The same through the manager when there is one; with none nobody hears it.
    static void SendEvent(CEventManager* manager, IEvent& event);
    // Appends to the queue for the next pass, which deletes the event once delivered (a persistent
    // one nobody saw stays queued); null is ignored. The one operation any thread may call.
    void QueueEvent(std::unique_ptr<IEvent> event);
    // Delivers the events queued before this pass began.
    void ProcessQueue();

    // Set by the creator of a manager meant for background threads: subscribing to it is a fault.
    bool m_bDummy = false;

private:
    // Where each observer of a list stands in it: a table open to linear probing, so finding one
    // among thousands of homing projectiles takes a probe or two. It only ever grows, so a steady
    // game subscribes and unsubscribes without allocating.
    class CObserverIndex
    {
    public:
        static constexpr uint32_t kNone = UINT32_MAX;

        // The observer's position; kNone when it is not held (null never is).
        uint32_t Find(const IObserver* observer) const;
        // Holds the observer at the position, replacing the one it had.
        void Set(const IObserver* observer, uint32_t position);
        void Erase(const IObserver* observer);
        // Room for that many observers, so that holding them grows nothing.
        void Reserve(size_t observers);

    private:
        struct SSlot
        {
            const IObserver* observer = nullptr; // null: a free slot
            uint32_t position = 0;
        };

        size_t Home(const IObserver* observer) const;
        void Grow(size_t observers = 0);

        std::vector<SSlot> m_Slots; // a power of two long and at most half full
        size_t m_Count = 0;
    };

    struct SObserverEntry
    {
        IObserver* observer;  // null: a hole left by an unsubscription
        bool active;          // false for a hole, and for an entry whose removal waits for a delivery to end
        uint32_t ignored = 0; // the delivery keys the observer does not hear
    };

    // One event type's observers in the order they subscribed, which is the order they hear an
    // event in. Leaving makes a hole rather than moving the rest; the holes are squeezed out
    // once they are as many as the observers, so a change costs the same in a list of thousands.
    // Lists change only outside deliveries, which walk them by index.
    struct SObserverList
    {
        // Appends the observer unless the list holds it already.
        void Add(IObserver* observer);
        // Takes the observer out; nothing happens when the list does not hold it.
        void Remove(const IObserver* observer);
        // The observer's entry, or null.
        SObserverEntry* Find(const IObserver* observer);
        // Whether an active entry hears events of the key (0: any active entry at all).
        bool AnyoneHears(uint32_t key);

        std::vector<SObserverEntry> entries;
        CObserverIndex positions; // of every observer in entries
        size_t holes = 0;
        // The keys some active entry hears, and whether any entry is active: rebuilt on the first
        // delivery after an entry changed, so a steady list answers without a walk.
        uint32_t heard = 0;
        bool anyActive = false;
        bool heardStale = true;
    };

    // Hands the event to its observers in order until one handles it; true when any saw it.
    bool Deliver(IEvent& event);
    // After the outermost delivery, the subscription changes made during it.
    void ApplyPendingSubscriptions();
    void AddPendingSubscribingObserver(IObserver* observer, const std::type_info& type);
    void AddPendingRemovingObserver(IObserver* observer, const std::type_info& type);
    void RemovePendingObservers();
    void AddPendingObservers();
    SObserverList* FindList(const CEventType& type);

    // The lists of the types delivered lately, by the address of their type's record: a busy
    // step sends thousands of events of a few types, and the map's ordered search compares type
    // names. An address found here is the type itself; one not found is looked up in the map. The
    // map's nodes stay where they are, so the entries hold until the map loses or gains a list.
    struct SRecentList
    {
        const std::type_info* type = nullptr;
        SObserverList* list = nullptr; // null: the type has no list
    };
    static constexpr size_t kRecentLists = 8;
    std::array<SRecentList, kRecentLists> m_RecentLists{};
    size_t m_NextRecentList = 0; // the entry the next miss replaces
    size_t m_RecentListsMapSize = 0;
    void ForgetRecentLists();

    std::map<CEventType, SObserverList> m_observers;
    std::vector<std::pair<IObserver*, CEventType>> m_pendingSubscriptions;
    std::vector<std::pair<IObserver*, CEventType>> m_applyingSubscriptions; // AddPendingObservers' own
    std::vector<IObserver*> m_pendingRemovals;
    int32_t m_iDeliveryDepth = 0;
    std::recursive_mutex m_queueMutex; // guards m_queues and m_uCurrentQueue
    std::deque<std::unique_ptr<IEvent>> m_queues[2];
    uint16_t m_uCurrentQueue = 0;
};
