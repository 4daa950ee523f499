#pragma once

#include <functional>
#include <memory>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/AcceptedServerSaveEvent.h"
#include "Game/Events/AcceptedServerSaveEventAndRestartedMenu.h"
#include "Game/Events/ProfileDownloadCompleted.h"
#include "Game/Events/ProfileUploadConflicted.h"

class CBaseScreen;
class CGameSystemPointers;
struct SCloudProfileAvailableData;

// What the main menu does about the account's cloud save: a save downloaded for a sign-in made
// from the menu becomes the live profile before anything is saved, an upload that meets a newer
// cloud copy asks the player which to keep ("SaveDataScreen"), and a taken server copy refreshes
// what the menu shows of the profile. Owned by the main menu; main thread only.
class CMenuCloudSaveReactions : public CObserver<ProfileDownloadCompleted>,
                                public CObserver<ProfileUploadConflicted>,
                                public CObserver<CAcceptedServerSaveEvent>,
                                public CObserver<CAcceptedServerSaveEventAndRestartedMenu>
{
public:
    // The menu loads the popup; refresh redraws the menu's account button; hideWaiter closes
    // the menu's upload waiter.
    CMenuCloudSaveReactions(CGameSystemPointers* pointers, CBaseScreen* menu, std::function<void()> refresh,
                            std::function<void()> hideWaiter);
    ~CMenuCloudSaveReactions() override;
    CMenuCloudSaveReactions(const CMenuCloudSaveReactions&) = delete;
    CMenuCloudSaveReactions& operator=(const CMenuCloudSaveReactions&) = delete;

    void HandleEvent(ProfileDownloadCompleted* event, bool& handled) override;
    // Per frame: a cloud save that has not come by its deadline ends the wait.
    void Process();
    void HandleEvent(ProfileUploadConflicted* event, bool& handled) override;
    void HandleEvent(CAcceptedServerSaveEvent* event, bool& handled) override;
    void HandleEvent(CAcceptedServerSaveEventAndRestartedMenu* event, bool& handled) override;

    // A cloud copy of this many bytes or fewer is no copy.
    static constexpr size_t kEmptyCopyBytes = 4;

private:
    void ServerSaveTaken();

    CGameSystemPointers* m_pPointers;
    CBaseScreen* m_pMenu; // the owner
    std::function<void()> m_Refresh;
    std::function<void()> m_HideWaiter;
    std::shared_ptr<SCloudProfileAvailableData> m_pConflictData; // the open popup's data
};
