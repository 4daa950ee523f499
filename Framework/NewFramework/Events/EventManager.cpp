#include "Framework/NewFramework/Events/EventManager.h"

#include <algorithm>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Events/Event.h"
#include "Framework/NewFramework/Events/Observer.h"

CEventManager::CEventManager() = default;

CEventManager::~CEventManager()
{
    for (auto& [type, list] : m_observers)
    {
        for (const ObserverEntry& entry : list)
        {
            if (entry.first)
                entry.second->ManagerDestroyed();
        }
    }
    // The manager owns every event handed to it; undelivered ones go with it.
    std::lock_guard<std::recursive_mutex> lock(m_queueMutex);
    for (std::deque<IEvent*>& queue : m_queues)
    {
        for (IEvent* event : queue)
            delete event;
        queue.clear();
    }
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

    ObserverList& list = m_observers[CEventType(type)];
    if (ListHolds(list, observer))
        return;
    list.emplace_back(true, observer);
}

void CEventManager::Unsubscribe(IObserver* observer, const std::type_info& type)
{
    if (m_iDeliveryDepth > 0)
    {
        AddPendingRemovingObserver(observer, type);
        return;
    }

    ObserverList* list = FindList(CEventType(type));
    if (!list)
        return;
    auto found = std::find_if(list->begin(), list->end(),
                              [observer](const ObserverEntry& entry) { return entry.second == observer; });
    if (found != list->end())
        list->erase(found);
}

void CEventManager::Clear()
{
    if (m_iDeliveryDepth > 0)
    {
        // A delivery is walking the lists: silence every entry now and drop them when it ends.
        for (auto& [type, list] : m_observers)
        {
            for (ObserverEntry& entry : list)
            {
                entry.first = false;
                m_pendingRemovals.push_back(entry.second);
            }
        }
        m_pendingSubscriptions.clear();
        return;
    }
    m_observers.clear();
    m_pendingSubscriptions.clear();
    m_pendingRemovals.clear();
}

void CEventManager::SendEvent(CEventManager* manager, IEvent* event)
{
    if (manager)
        manager->SendEvent(event);
    else
        delete event;
}

void CEventManager::SendEvent(IEvent* event)
{
    if (!event)
        return;
    _SendEvent(event, false);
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
    if (m_iDeliveryDepth != 0)
        return;
    RemovePendingObservers();
    AddPendingObservers();
}

void CEventManager::QueueEvent(IEvent* event)
{
    std::lock_guard<std::recursive_mutex> lock(m_queueMutex);
    m_queues[m_uCurrentQueue].push_back(event);
}

void CEventManager::ProcessQueue()
{
    std::lock_guard<std::recursive_mutex> lock(m_queueMutex);

    // Events queued from here on, by handlers or by other threads, wait for the next pass.
    const uint16_t index = m_uCurrentQueue;
    m_uCurrentQueue = static_cast<uint16_t>(1 - m_uCurrentQueue);

    std::vector<IEvent*> kept;
    std::deque<IEvent*>& queue = m_queues[index];
    while (!queue.empty())
    {
        IEvent* event = queue.front();
        if (event && !_SendEvent(event, true))
            kept.push_back(event);
        queue.pop_front();
    }

    std::deque<IEvent*>& next = m_queues[m_uCurrentQueue];
    next.insert(next.end(), kept.begin(), kept.end());

    if (m_iDeliveryDepth == 0)
    {
        RemovePendingObservers();
        AddPendingObservers();
    }
}

bool CEventManager::_SendEvent(IEvent* event, bool fromQueue)
{
    ++m_iDeliveryDepth;
    const bool seen = Deliver(*event);

    bool consumed = true;
    if (fromQueue && !seen && event->PersistsIfQueuedAndNotSeen())
        consumed = false;
    else
        delete event;

    --m_iDeliveryDepth;
    return consumed;
}

bool CEventManager::Deliver(IEvent& event)
{
    bool handled = false;
    bool seen = false;
    if (ObserverList* list = FindList(CEventType(typeid(event))))
    {
        // By index: nothing appends during a delivery, but the entries' flags may change under us.
        for (size_t i = 0; i < list->size(); ++i)
        {
            if (!(*list)[i].first)
                continue;
            (*list)[i].second->HandleEvent_Internal(&event, handled);
            seen = true;
            if (handled)
                break;
        }
    }
    return seen;
}

void CEventManager::AddPendingSubscribingObserver(IObserver* observer, const std::type_info& type)
{
    ObserverList* list = FindList(CEventType(type));
    bool reactivated = false;
    for (auto it = m_pendingRemovals.begin(); it != m_pendingRemovals.end();)
    {
        if (*it != observer)
        {
            ++it;
            continue;
        }
        if (list)
        {
            for (ObserverEntry& entry : *list)
            {
                if (entry.second == observer)
                {
                    entry.first = true;
                    reactivated = true;
                }
            }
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
    if (ObserverList* list = FindList(CEventType(type)))
    {
        for (ObserverEntry& entry : *list)
        {
            if (entry.second == observer)
            {
                entry.first = false;
                wasSubscribed = true;
            }
        }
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
        {
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [observer](const ObserverEntry& entry) { return entry.second == observer; }),
                       list.end());
        }
    }
    m_pendingRemovals.clear();
}

void CEventManager::AddPendingObservers()
{
    // Subscribe may raise the dummy assertion but never defers here: the depth is 0.
    std::vector<std::pair<IObserver*, CEventType>> pending;
    pending.swap(m_pendingSubscriptions);
    for (const auto& [observer, type] : pending)
        Subscribe(observer, type.GetTypeInfo());
}

CEventManager::ObserverList* CEventManager::FindList(const CEventType& type)
{
    auto found = m_observers.find(type);
    return found == m_observers.end() ? nullptr : &found->second;
}

bool CEventManager::ListHolds(const ObserverList& list, const IObserver* observer)
{
    return std::any_of(list.begin(), list.end(),
                       [observer](const ObserverEntry& entry) { return entry.second == observer; });
}
