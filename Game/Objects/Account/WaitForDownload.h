#pragma once

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/ProfileDownloadCompleted.h"
#include "Game/Objects/Account/ContextSwitchTask.h"

class CGameSystemPointers;

// Waits for the signed-in player's cloud save when its download runs, and puts a received copy
// in place of the profile file. Listens from its construction, so a download that ends before
// the chain reaches it still counts; a failed download is asked for again, and the wait ends at
// the fetch's deadline with a word to the player (CDownloadedSave).
class WaitForDownload : public IContextSwitch_Task, public CObserver<ProfileDownloadCompleted>
{
public:
    explicit WaitForDownload(CGameSystemPointers* pointers);
    ~WaitForDownload() override;

    void Start() override;
    bool Update() override;
    void HandleEvent(ProfileDownloadCompleted* event, bool& handled) override;

private:
    CGameSystemPointers* m_pPointers;
    bool m_bFinished = false;
};
