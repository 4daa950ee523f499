#pragma once

#include <functional>
#include <utility>

#include "Framework/NewFramework/Events/Event.h"

// What happened to the profile since the last login, as the login helper saw it.
struct SPostLoginData
{
    bool uploadConflicted = false;
    bool choseServerSave = false;
    bool uploadCompleted = false;
};

// Asks the login helper to run the action once the next upload after a login has completed.
class QueuePostLoginActionEvent : public IEvent
{
public:
    explicit QueuePostLoginActionEvent(std::function<void(SPostLoginData)> action) : m_Action(std::move(action)) {}

    std::function<void(SPostLoginData)> m_Action;
};
