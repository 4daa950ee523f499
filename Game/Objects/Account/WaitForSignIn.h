#pragma once

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "Game/Objects/Account/ContextSwitchTask.h"

class CEventManager;

// Waits until the online session has decided who is signed in: finished at once when the session
// is past opening, else at the next `LoginCompleted`, whatever its state. Listens from its
// construction; gives up after kDeadlineSeconds of frame time so the menu never waits for ever.
class WaitForSignIn : public IContextSwitch_Task, public CObserver<LoginCompleted>
{
public:
    explicit WaitForSignIn(CEventManager* events);
    ~WaitForSignIn() override;

    void Start() override;
    bool Update() override;
    void HandleEvent(LoginCompleted* event, bool& handled) override;

    static constexpr double kDeadlineSeconds = 30.0;

private:
    bool m_bFinished = false;
    double m_dStarted = -1.0; // frame time at Start
};
