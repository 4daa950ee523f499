#include "Framework/NewFramework/Events/EventManager.h"

#include <algorithm>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Events/Event.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Utilities/RoomyGrowth.h"

CEventManager::CEventManager() = default;

CEventManager::~CEventManager()
{
    for (auto& [type, list] : m_observers)
    {
        for (const SObserverEntry& entry : list.entries)
        {
            if (entry.active)
                entry.observer->ManagerDestroyed();
        }
    }
    // The manager owns every event handed to it; undelivered ones go with it.
    std::lock_guard<std::recursive_mutex> lock(m_queueMutex);
    for (std::deque<std::unique_ptr<IEvent>>& queue : m_queues)
        queue.clear();
}

void CEventManager::Subscribe(IObserver* observer, const std::type_info& type)
{
    if (m_bDummy)
        BR_ASSERT(false, "Something has tried to subscribe to a dummy event manager");

    if (m_iDeliveryDepth > 0)
    {
        AddPendingSubscribingObserver(observer, type);
        return;
    }

    if (observer != nullptr)
        m_observers[CEventType(type)].Add(observer);
}

void CEventManager::Unsubscribe(IObserver* observer, const std::type_info& type)
{
    if (m_iDeliveryDepth > 0)
    {
        AddPendingRemovingObserver(observer, type);
        return;
    }

    if (SObserverList* list = FindList(CEventType(type)))
        list->Remove(observer);
}

void CEventManager::Clear()
{
    if (m_iDeliveryDepth > 0)
    {
        // A delivery is walking the lists: silence every entry now and drop them when it ends.
        for (auto& [type, list] : m_observers)
        {
            for (SObserverEntry& entry : list.entries)
            {
                if (entry.observer == nullptr)
                    continue;
                entry.active = false;
                m_pendingRemovals.push_back(entry.observer);
            }
            list.heardStale = true;
        }
        m_pendingSubscriptions.clear();
        return;
    }
    m_observers.clear();
    ForgetRecentLists();
    m_pendingSubscriptions.clear();
    m_pendingRemovals.clear();
}

void CEventManager::IgnoreKeys(const IObserver* observer, const std::type_info& type, uint32_t keys)
{
    SObserverList* list = FindList(CEventType(type));
    SObserverEntry* entry = list != nullptr ? list->Find(observer) : nullptr;
    if (entry == nullptr || (entry->ignored & keys) == keys)
        return;
    entry->ignored |= keys;
    list->heardStale = true;
}

void CEventManager::SendEvent(CEventManager* manager, std::unique_ptr<IEvent> event)
{
    // With no manager the event goes out of scope here, unheard.
    if (manager)
        manager->SendEvent(std::move(event));
}

void CEventManager::SendEvent(CEventManager* manager, IEvent& event)
{
    if (manager)
        manager->SendEvent(event);
}

void CEventManager::SendEvent(std::unique_ptr<IEvent> event)
{
    if (!event)
        return;
    ++m_iDeliveryDepth;
    Deliver(*event);
    event.reset();
    --m_iDeliveryDepth;
    ApplyPendingSubscriptions();
}

void CEventManager::SendEvent(IEvent& event)
{
    ++m_iDeliveryDepth;
    Deliver(event);
    --m_iDeliveryDepth;
    ApplyPendingSubscriptions();
}

void CEventManager::ApplyPendingSubscriptions()
{
    // Most deliveries change no subscription: a step sends thousands.
    if (m_iDeliveryDepth != 0 || (m_pendingRemovals.empty() && m_pendingSubscriptions.empty()))
        return;
    RemovePendingObservers();
    AddPendingObservers();
}

void CEventManager::QueueEvent(std::unique_ptr<IEvent> event)
{
    if (!event)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_queueMutex);
    m_queues[m_uCurrentQueue].push_back(std::move(event));
}

void CEventManager::ProcessQueue()
{
    std::lock_guard<std::recursive_mutex> lock(m_queueMutex);

    // Events queued from here on, by handlers or by other threads, wait for the next pass.
    const uint16_t index = m_uCurrentQueue;
    m_uCurrentQueue = static_cast<uint16_t>(1 - m_uCurrentQueue);

    std::vector<std::unique_ptr<IEvent>> kept;
    std::deque<std::unique_ptr<IEvent>>& queue = m_queues[index];
    while (!queue.empty())
    {
        // Out of the queue before it is heard, so that nothing a handler does can reach it twice.
        std::unique_ptr<IEvent> event = std::move(queue.front());
        queue.pop_front();
        ++m_iDeliveryDepth;
        const bool seen = Deliver(*event);
        if (!seen && event->PersistsIfQueuedAndNotSeen())
            kept.push_back(std::move(event));
        event.reset();
        --m_iDeliveryDepth;
    }

    std::deque<std::unique_ptr<IEvent>>& next = m_queues[m_uCurrentQueue];
    for (std::unique_ptr<IEvent>& event : kept)
        next.push_back(std::move(event));

    if (m_iDeliveryDepth == 0)
    {
        RemovePendingObservers();
        AddPendingObservers();
    }
}

bool CEventManager::Deliver(IEvent& event)
{
    bool handled = false;
    bool seen = false;
    if (SObserverList* list = FindList(CEventType(typeid(event))))
    {
        // An observer that ignores the event's key counts as having seen it, as it would have.
        const uint32_t key = event.GetDeliveryKey();
        if (!list->AnyoneHears(key))
            return list->anyActive;
        // By index: nothing appends during a delivery, but the entries' flags may change under us.
        std::vector<SObserverEntry>& entries = list->entries;
        for (size_t i = 0; i < entries.size(); ++i)
        {
            if (!entries[i].active)
                continue;
            seen = true;
            if ((entries[i].ignored & key) != 0)
                continue;
            entries[i].observer->HandleEvent_Internal(&event, handled);
            if (handled)
                break;
        }
    }
    return seen;
}

void CEventManager::AddPendingSubscribingObserver(IObserver* observer, const std::type_info& type)
{
    SObserverList* list = FindList(CEventType(type));
    bool reactivated = false;
    for (auto it = m_pendingRemovals.begin(); it != m_pendingRemovals.end();)
    {
        if (*it != observer)
        {
            ++it;
            continue;
        }
        if (SObserverEntry* entry = list != nullptr ? list->Find(observer) : nullptr)
        {
            // Subscribing anew: it hears every key again.
            entry->active = true;
            entry->ignored = 0;
            list->heardStale = true;
            reactivated = true;
        }
        it = m_pendingRemovals.erase(it);
    }
    if (reactivated)
        return;
    m_pendingSubscriptions.emplace_back(observer, CEventType(type));
}

void CEventManager::AddPendingRemovingObserver(IObserver* observer, const std::type_info& type)
{
    bool wasSubscribed = false;
    SObserverList* list = FindList(CEventType(type));
    if (SObserverEntry* entry = list != nullptr ? list->Find(observer) : nullptr)
    {
        entry->active = false;
        list->heardStale = true;
        wasSubscribed = true;
    }

    auto pending = std::remove_if(m_pendingSubscriptions.begin(), m_pendingSubscriptions.end(),
                                  [observer](const auto& subscription) { return subscription.first == observer; });
    m_pendingSubscriptions.erase(pending, m_pendingSubscriptions.end());

    // An observer that was really in the list must leave it when the delivery ends, even when a
    // subscription of its own was pending too; otherwise it would stay behind as a silenced entry
    // that a later Subscribe takes for a live one.
    if (wasSubscribed)
        m_pendingRemovals.push_back(observer);
}

void CEventManager::RemovePendingObservers()
{
    for (IObserver* observer : m_pendingRemovals)
    {
        for (auto& [type, list] : m_observers)
            list.Remove(observer);
    }
    m_pendingRemovals.clear();
}

void CEventManager::AddPendingObservers()
{
    // Subscribe may raise the dummy assertion but never defers here: the depth is 0. The two
    // lists trade places, each keeping its room, so that a task subscribing from inside a
    // delivery in every step does not allocate.
    m_applyingSubscriptions.swap(m_pendingSubscriptions);
    for (const auto& [observer, type] : m_applyingSubscriptions)
        Subscribe(observer, type.GetTypeInfo());
    m_applyingSubscriptions.clear();
}

// Inlined where it is called: a step delivers thousands of events, and most find their list among
// the recent ones.
[[gnu::always_inline]] inline CEventManager::SObserverList* CEventManager::FindList(const CEventType& type)
{
    // A list made since the entries were noted may change an answer of "no list" (Clear forgets
    // them all itself).
    if (m_observers.size() != m_RecentListsMapSize)
        ForgetRecentLists();
    // Each address has one entry it may stand in, picked by a multiply that spreads the low bits.
    const std::type_info* key = &type.GetTypeInfo();
    const uint64_t hash = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
    SRecentList& recent = m_RecentLists[static_cast<size_t>(hash >> 32) & (kRecentLists - 1)];
    if (recent.type == key)
        return recent.list;
    auto found = m_observers.find(type);
    SObserverList* list = found == m_observers.end() ? nullptr : &found->second;
    recent = {key, list};
    return list;
}

void CEventManager::ForgetRecentLists()
{
    m_RecentLists.fill(SRecentList{});
    m_RecentListsMapSize = m_observers.size();
}

void CEventManager::SObserverList::Add(IObserver* observer)
{
    if (const uint32_t position = positions.Find(observer); position != CObserverIndex::kNone)
    {
        entries[position].ignored = 0;
        heardStale = true;
        return;
    }
    MakeRoomFourfold(entries, entries.size() + 1);
    // The index grows with the list's room, not at each new high of its count.
    positions.Reserve(entries.capacity());
    positions.Set(observer, static_cast<uint32_t>(entries.size()));
    entries.push_back({observer, true, 0});
    heardStale = true;
}

void CEventManager::SObserverList::Remove(const IObserver* observer)
{
    const uint32_t position = positions.Find(observer);
    if (position == CObserverIndex::kNone)
        return;
    positions.Erase(observer);
    entries[position] = {nullptr, false, 0};
    heardStale = true;
    ++holes;
    if (holes * 2 < entries.size())
        return;
    // As many holes as observers: the observers close up, in their order.
    size_t kept = 0;
    for (const SObserverEntry& entry : entries)
    {
        if (entry.observer == nullptr)
            continue;
        positions.Set(entry.observer, static_cast<uint32_t>(kept));
        entries[kept++] = entry;
    }
    entries.resize(kept);
    holes = 0;
}

CEventManager::SObserverEntry* CEventManager::SObserverList::Find(const IObserver* observer)
{
    const uint32_t position = positions.Find(observer);
    return position == CObserverIndex::kNone ? nullptr : &entries[position];
}

// Inlined into the delivery, which asks it of every event; a steady list answers at once.
[[gnu::always_inline]] inline bool CEventManager::SObserverList::AnyoneHears(uint32_t key)
{
    if (heardStale)
    {
        heard = 0;
        anyActive = false;
        for (const SObserverEntry& entry : entries)
        {
            if (!entry.active)
                continue;
            anyActive = true;
            heard |= ~entry.ignored;
        }
        heardStale = false;
    }
    return anyActive && (key == 0 || (heard & key) != 0);
}

size_t CEventManager::CObserverIndex::Home(const IObserver* observer) const
{
    // The multiply spreads the addresses, whose low bits are alike; its high half picks the slot.
    const uint64_t hash = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(observer)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(hash >> 32) & (m_Slots.size() - 1);
}

uint32_t CEventManager::CObserverIndex::Find(const IObserver* observer) const
{
    if (observer == nullptr || m_Slots.empty())
        return kNone;
    const size_t mask = m_Slots.size() - 1;
    for (size_t i = Home(observer);; i = (i + 1) & mask)
    {
        if (m_Slots[i].observer == observer)
            return m_Slots[i].position;
        if (m_Slots[i].observer == nullptr)
            return kNone;
    }
}

void CEventManager::CObserverIndex::Set(const IObserver* observer, uint32_t position)
{
    if ((m_Count + 1) * 2 > m_Slots.size())
        Grow();
    const size_t mask = m_Slots.size() - 1;
    for (size_t i = Home(observer);; i = (i + 1) & mask)
    {
        if (m_Slots[i].observer == nullptr)
        {
            m_Slots[i] = {observer, position};
            ++m_Count;
            return;
        }
        if (m_Slots[i].observer == observer)
        {
            m_Slots[i].position = position;
            return;
        }
    }
}

void CEventManager::CObserverIndex::Erase(const IObserver* observer)
{
    if (observer == nullptr || m_Slots.empty())
        return;
    const size_t mask = m_Slots.size() - 1;
    size_t hole = Home(observer);
    while (m_Slots[hole].observer != observer)
    {
        if (m_Slots[hole].observer == nullptr)
            return;
        hole = (hole + 1) & mask;
    }
    // Each later slot of the run moves into the hole when the hole lies on its way from its home,
    // so that every observer stays reachable without marks left behind.
    for (size_t i = (hole + 1) & mask; m_Slots[i].observer != nullptr; i = (i + 1) & mask)
    {
        if (((i - Home(m_Slots[i].observer)) & mask) >= ((i - hole) & mask))
        {
            m_Slots[hole] = m_Slots[i];
            hole = i;
        }
    }
    m_Slots[hole] = SSlot();
    --m_Count;
}

void CEventManager::CObserverIndex::Reserve(size_t observers)
{
    if (observers * 2 > m_Slots.size())
        Grow(observers);
}

void CEventManager::CObserverIndex::Grow(size_t observers)
{
    // Fourfold, as the lists grow: the number of homing projectiles creeps up through a match.
    size_t size = std::max<size_t>(16, m_Slots.size() * 4);
    while (size < observers * 2)
        size *= 2;
    std::vector<SSlot> old(size);
    old.swap(m_Slots);
    m_Count = 0;
    for (const SSlot& slot : old)
    {
        if (slot.observer != nullptr)
            Set(slot.observer, slot.position);
    }
}
