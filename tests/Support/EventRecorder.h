#pragma once

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"

// Keeps a copy of every event of type T delivered to it, in order. Built with a manager it
// listens there at once; built without one it waits for the test to Subscribe it.
//
// Given a pick, it keeps what the pick takes from each event instead (a TKept): for events that
// point at data gone once the delivery is over (a network event's payload, an error record), or
// when the test needs one field only.
template <class T, class TKept = T> class CEventRecorder : public CObserver<T>
{
public:
    using FPick = std::function<TKept(const T&)>;

    CEventRecorder() requires std::is_constructible_v<TKept, const T&>
    = default;
    explicit CEventRecorder(CEventManager& events) requires std::is_constructible_v<TKept, const T&>
    {
        this->Subscribe(&events);
    }
    explicit CEventRecorder(CEventManager* events) requires std::is_constructible_v<TKept, const T&>
    {
        this->Subscribe(events);
    }
    explicit CEventRecorder(FPick pick) : m_pick(std::move(pick)) {}
    CEventRecorder(CEventManager& events, FPick pick) : m_pick(std::move(pick)) { this->Subscribe(&events); }
    CEventRecorder(CEventManager* events, FPick pick) : m_pick(std::move(pick)) { this->Subscribe(events); }

    void HandleEvent(T* event) override
    {
        if constexpr (std::is_constructible_v<TKept, const T&>)
        {
            if (!m_pick)
            {
                seen.push_back(TKept(*event));
                return;
            }
        }
        seen.push_back(m_pick(*event));
    }

    std::vector<TKept> seen;

private:
    FPick m_pick;
};
