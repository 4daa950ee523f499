#pragma once

#include <cstdint>

// The base of every event on the bus. Events carry their data as plain fields; the event manager
// owns an event once it is handed over and deletes it after delivery.
class IEvent
{
public:
    virtual ~IEvent() = default;

    // Whether a queued event that no observer saw stays queued for the next pass.
    virtual bool PersistsIfQueuedAndNotSeen() const { return false; }

    // A bit that sorts the event for observers that ignore some sorts (see CEventManager::IgnoreKeys);
    // 0: unsorted, heard by every observer of its type.
    uint32_t GetDeliveryKey() const { return m_DeliveryKey; }

protected:
    uint32_t m_DeliveryKey = 0;
};
