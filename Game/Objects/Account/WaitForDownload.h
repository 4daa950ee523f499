#pragma once

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/ProfileDownloadCompleted.h"
#include "Game/Objects/Account/ContextSwitchTask.h"

class CGameSystemPointers;

// Waits for the signed-in player's cloud save when its download runs, and puts a received copy
// in place of the profile file. Listens from its construction, so a download that ends before
// the chain reaches it still counts; gives up after kDeadlineSeconds of frame time.
class WaitForDownload : public IContextSwitch_Task, public CObserver<ProfileDownloadCompleted>
{
public:
    explicit WaitForDownload(CGameSystemPointers* pointers);
    ~WaitForDownload() override;

    void Start() override;
    bool Update() override;
    void HandleEvent(ProfileDownloadCompleted* event, bool& handled) override;

    static constexpr double kDeadlineSeconds = 30.0;

private:
    CGameSystemPointers* m_pPointers; // not owned
    bool m_bFinished = false;
    double m_dStarted = -1.0; // frame time at Start
};
