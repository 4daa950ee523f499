#pragma once

#include <functional>
#include <list>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "Game/Events/ChoseServerSave.h"
#include "Game/Events/ProfileUploadCompleted.h"
#include "Game/Events/ProfileUploadConflicted.h"
#include "Game/Events/QueuePostLoginActionEvent.h"

class CEventManager;

// Holds actions that must wait until the player's profile has gone up after a login (for
// example a prompt that depends on which save the player chose). It notes the save events since
// the last login and, once an upload completes without error, runs every queued action once, in
// order, with that summary. The application owns the one helper; the main menu drives it.
// Main thread only.
class LoginHelper : public CObserver<QueuePostLoginActionEvent>,
                    public CObserver<ProfileUploadCompleted>,
                    public CObserver<ProfileUploadConflicted>,
                    public CObserver<LoginCompleted>,
                    public CObserver<ChoseServerSave>
{
public:
    using Action = std::function<void(SPostLoginData)>;

    explicit LoginHelper(CEventManager* events);

    void QueueAction(Action action);
    // Runs the queue when an upload has completed since the last login; once a frame.
    void Process();
    // Calls every queued action with the summary, first to last, then empties the queue.
    void ProcessActions(SPostLoginData data);

    const SPostLoginData& GetData() const { return m_Data; }
    size_t GetQueuedCount() const { return m_Actions.size(); }

    void HandleEvent(QueuePostLoginActionEvent* event, bool& handled) override;
    // Only an upload without error counts, whatever its success flag says.
    void HandleEvent(ProfileUploadCompleted* event, bool& handled) override;
    void HandleEvent(ProfileUploadConflicted* event, bool& handled) override;
    // A new login forgets what happened before it; the queue stays.
    void HandleEvent(LoginCompleted* event, bool& handled) override;
    void HandleEvent(ChoseServerSave* event, bool& handled) override;

private:
    SPostLoginData m_Data;
    CEventManager* m_pEventManager;
    std::list<Action> m_Actions;
};
