#include "Game/Screens/Generic/Menu/Account/MenuCloudSaveReactions.h"

#include <memory>
#include <string>
#include <utility>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientTypes.h"
#include "Game/Audio/GameMusicManager.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/DownloadedSave.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/ProfileFileStore.h"
#include "Game/Screens/Generic/Menu/Account/SaveDataScreen.h"
#include "Game/Screens/QuibsBaseScreen.h"
#include "Game/Screens/Screens.h"

CMenuCloudSaveReactions::CMenuCloudSaveReactions(CGameSystemPointers* pointers, CBaseScreen* menu,
                                                 std::function<void()> refresh, std::function<void()> hideWaiter)
    : m_pPointers(pointers), m_pMenu(menu), m_Refresh(std::move(refresh)), m_HideWaiter(std::move(hideWaiter))
{
    CEventManager* events = pointers ? pointers->m_pEventManager : nullptr;
    CObserver<ProfileDownloadCompleted>::Subscribe(events);
    CObserver<ProfileUploadConflicted>::Subscribe(events);
    CObserver<CAcceptedServerSaveEvent>::Subscribe(events);
    CObserver<CAcceptedServerSaveEventAndRestartedMenu>::Subscribe(events);
}

CMenuCloudSaveReactions::~CMenuCloudSaveReactions()
{
    CObserver<ProfileDownloadCompleted>::Unsubscribe(CObserver<ProfileDownloadCompleted>::GetSubscribedManager());
    CObserver<ProfileUploadConflicted>::Unsubscribe(CObserver<ProfileUploadConflicted>::GetSubscribedManager());
    CObserver<CAcceptedServerSaveEvent>::Unsubscribe(CObserver<CAcceptedServerSaveEvent>::GetSubscribedManager());
    CObserver<CAcceptedServerSaveEventAndRestartedMenu>::Unsubscribe(
        CObserver<CAcceptedServerSaveEventAndRestartedMenu>::GetSubscribedManager());
}

void CMenuCloudSaveReactions::HandleEvent(ProfileDownloadCompleted* event, bool& /*handled*/)
{
    // The start-up chain takes the save it waits for; this is the one a sign-in from the menu
    // fetched, which the stand-in record waits for.
    CPlayerProfileV1* profile = m_pPointers ? m_pPointers->m_pPlayerProfile : nullptr;
    if (!profile || (!profile->IsAwaitingCloudCopy() && !profile->AreCloudUploadsHeld()))
        return;
    if (CDownloadedSave::Settle(m_pPointers, *event) == CDownloadedSave::eOutcome_Taken)
        CEventManager::SendEvent(m_pPointers->m_pEventManager, std::make_unique<CAcceptedServerSaveEvent>());
}

void CMenuCloudSaveReactions::Process()
{
    CDownloadedSave::CheckDeadline(m_pPointers);
}

void CMenuCloudSaveReactions::HandleEvent(ProfileUploadConflicted* event, bool& /*handled*/)
{
    // The copy the file client kept of the server's save; an empty one is no save to offer.
    const std::string path = event->m_sFolder + "/" + event->m_sServerCopy;
    std::string bytes;
    bool readable = false;
    if (m_pPointers && m_pPointers->m_pFileIO)
    {
        CProfileFileStore cache(m_pPointers->m_pFileIO, eFileLocation_Cache);
        readable = cache.Read(path, bytes) && bytes.size() > kEmptyCopyBytes;
    }
    CQuibsBaseScreen* popup =
        readable && m_pMenu
            ? GetScreenForParadigm("SaveDataScreen", CGlobalVariables::Instance()->uiParadigm, m_pPointers)
            : nullptr;
    if (!popup)
    {
        if (readable)
            LOG_ERROR("The save-conflict popup cannot be made: the local save is kept");
        if (event->m_Resolver)
            event->m_Resolver(BRCONFLICT_KEEP_LOCAL);
        return;
    }
    // The player chooses; the popup answers the file client exactly once.
    m_pConflictData = std::make_shared<SCloudProfileAvailableData>(event->m_sFolder, event->m_sServerCopy,
                                                                   eFileLocation_Cache, event->m_Resolver);
    m_pMenu->Load(popup, m_pConflictData.get(), -20.0f, 0);
    if (m_HideWaiter)
        m_HideWaiter();
}

void CMenuCloudSaveReactions::HandleEvent(CAcceptedServerSaveEvent* /*event*/, bool& /*handled*/)
{
    ServerSaveTaken();
}

void CMenuCloudSaveReactions::HandleEvent(CAcceptedServerSaveEventAndRestartedMenu* /*event*/, bool& /*handled*/)
{
    ServerSaveTaken();
}

void CMenuCloudSaveReactions::ServerSaveTaken()
{
    if (m_Refresh)
        m_Refresh();
    const CPlayerProfileV1* profile = m_pPointers ? m_pPointers->m_pPlayerProfile : nullptr;
    if (!profile)
        return;
    C_GameSFXManager::Instance()->SetSFXEnabled(profile->m_bSFXEnabled);
    C_GameMusicManager::Instance()->SetMusicEnabled(profile->m_bMusicEnabled);
}
