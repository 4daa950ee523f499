#pragma once

// The base of every event on the bus. Events carry their data as plain fields; the event manager
// owns an event once it is handed over and deletes it after delivery.
class IEvent
{
public:
    virtual ~IEvent() = default;

    // Whether a queued event that no observer saw stays queued for the next pass.
    virtual bool PersistsIfQueuedAndNotSeen() const { return false; }
};
