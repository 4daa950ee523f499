#pragma once

#include <vector>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"

// Keeps a copy of every event of type T delivered to it, in order. Built with a manager it
// listens there at once; built without one it waits for the test to Subscribe it.
template <class T> class CEventRecorder : public CObserver<T>
{
public:
    CEventRecorder() = default;
    explicit CEventRecorder(CEventManager& events) { this->Subscribe(&events); }
    explicit CEventRecorder(CEventManager* events) { this->Subscribe(events); }
    void HandleEvent(T* event) override { seen.push_back(*event); }

    std::vector<T> seen;
};
