#pragma once

#include <typeinfo>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Events/Event.h"
#include "Framework/NewFramework/Events/EventManager.h"

// How the event manager reaches a listener. The manager knows an observer by this pointer alone,
// which works because each observer base listens to one event type.
class IObserver
{
public:
    virtual ~IObserver() = default;
    virtual void HandleEvent_Internal(IEvent* event, bool& handled) = 0;
    // The manager is being destroyed; forget it so nothing touches it later.
    virtual void ManagerDestroyed() = 0;
};

// The observer of one event type T. A class that listens to several types derives from several
// CObserver bases, each a separate subscription. Override HandleEvent(T*, bool&) to be able to stop
// the delivery, or HandleEvent(T*) otherwise.
template <class T> class CObserver : public IObserver
{
public:
    CObserver() = default;
    ~CObserver() override
    {
        if (m_pSubscribedManager)
            Unsubscribe(m_pSubscribedManager);
    }
    // The manager keeps the observer's address, so a copy would be a different, unsubscribed listener.
    CObserver(const CObserver&) = delete;
    CObserver& operator=(const CObserver&) = delete;

    // Leaves the current manager first; a null manager only leaves.
    void Subscribe(CEventManager* manager)
    {
        if (m_pSubscribedManager)
            Unsubscribe(m_pSubscribedManager);
        if (!manager)
            return;
        manager->Subscribe(this, typeid(T));
        m_pSubscribedManager = manager;
    }

    void Unsubscribe(CEventManager* manager)
    {
        if (!manager)
            return;
        if (m_pSubscribedManager && m_pSubscribedManager != manager)
            BR_ASSERT(false, "Trying to unsubscribe from a different manager to our subscribed one");
        manager->Unsubscribe(this, typeid(T));
        m_pSubscribedManager = nullptr;
    }

    CEventManager* GetSubscribedManager() const { return m_pSubscribedManager; }
    // Events of T whose delivery key has one of these bits are not delivered here until the next
    // subscription.
    void IgnoreKeys(uint32_t keys)
    {
        if (m_pSubscribedManager)
            m_pSubscribedManager->IgnoreKeys(this, typeid(T), keys);
    }

    void HandleEvent_Internal(IEvent* event, bool& handled) override
    {
        // Only the exact type: an observer of a base class does not hear derived events.
        if (typeid(*event) == typeid(T))
            HandleEvent(static_cast<T*>(event), handled);
    }

    void ManagerDestroyed() override { m_pSubscribedManager = nullptr; }

    virtual void HandleEvent(T* event, bool& /*handled*/) { HandleEvent(event); }
    virtual void HandleEvent(T* /*event*/) {}

protected:
    CEventManager* m_pSubscribedManager = nullptr;
};
