#pragma once

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"

// Counts the events of type T delivered to it, for events a test need not keep. Built with a
// manager it listens there at once; built without one it waits for the test to Subscribe it.
template <class T> class CEventCounter : public CObserver<T>
{
public:
    CEventCounter() = default;
    explicit CEventCounter(CEventManager& events) { this->Subscribe(&events); }
    explicit CEventCounter(CEventManager* events) { this->Subscribe(events); }
    void HandleEvent(T* /*event*/) override { ++count; }

    int count = 0;
};
