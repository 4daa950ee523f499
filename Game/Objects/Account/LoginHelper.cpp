#include "Game/Objects/Account/LoginHelper.h"

#include <utility>

LoginHelper::LoginHelper(CEventManager* events) : m_pEventManager(events)
{
    CObserver<QueuePostLoginActionEvent>::Subscribe(events);
    CObserver<ProfileUploadCompleted>::Subscribe(events);
    CObserver<ProfileUploadConflicted>::Subscribe(events);
    CObserver<LoginCompleted>::Subscribe(events);
    CObserver<ChoseServerSave>::Subscribe(events);
}

void LoginHelper::QueueAction(Action action)
{
    m_Actions.push_back(std::move(action));
}

void LoginHelper::Process()
{
    // 1. Nothing until an upload has completed.
    if (!m_Data.uploadCompleted)
        return;
    // 2. Every action with what happened, and 3. a clean slate.
    const SPostLoginData data = m_Data;
    m_Data = SPostLoginData();
    ProcessActions(data);
}

void LoginHelper::ProcessActions(SPostLoginData data)
{
    // An action may queue another; that one waits for the next upload.
    std::list<Action> actions;
    actions.swap(m_Actions);
    for (Action& action : actions)
    {
        if (action)
            action(data);
    }
}

void LoginHelper::HandleEvent(QueuePostLoginActionEvent* event, bool& /*handled*/)
{
    QueueAction(event->m_Action);
}

void LoginHelper::HandleEvent(ProfileUploadCompleted* event, bool& /*handled*/)
{
    if (event->m_Error.m_type == BRERROR_NONE)
        m_Data.uploadCompleted = true;
}

void LoginHelper::HandleEvent(ProfileUploadConflicted* /*event*/, bool& /*handled*/)
{
    m_Data.uploadConflicted = true;
}

void LoginHelper::HandleEvent(LoginCompleted* /*event*/, bool& /*handled*/)
{
    m_Data = SPostLoginData();
}

void LoginHelper::HandleEvent(ChoseServerSave* /*event*/, bool& /*handled*/)
{
    m_Data.choseServerSave = true;
}
