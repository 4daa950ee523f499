#include "Game/Objects/Account/WaitForDownload.h"

#include <string>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/ProfileFileStore.h"

WaitForDownload::WaitForDownload(CGameSystemPointers* pointers) : m_pPointers(pointers)
{
    CObserver<ProfileDownloadCompleted>::Subscribe(pointers ? pointers->m_pEventManager : nullptr);
}

WaitForDownload::~WaitForDownload()
{
    CObserver<ProfileDownloadCompleted>::Unsubscribe(CObserver<ProfileDownloadCompleted>::GetSubscribedManager());
}

void WaitForDownload::Start()
{
    m_dStarted = CApp::m_gameTime.dTotalTime;
    const CPlayerProfileV1* profile = m_pPointers ? m_pPointers->m_pPlayerProfile : nullptr;
    if (!profile || !BRFileClient::s_Instance.IsDownloading(profile->GetSaveFileName()))
        m_bFinished = true;
}

bool WaitForDownload::Update()
{
    if (!m_bFinished && m_dStarted >= 0.0 && CApp::m_gameTime.dTotalTime - m_dStarted > kDeadlineSeconds)
    {
        LOG_ERROR("The cloud save did not arrive within %.0f s: the profile is loaded without it", kDeadlineSeconds);
        m_bFinished = true;
    }
    return m_bFinished;
}

void WaitForDownload::HandleEvent(ProfileDownloadCompleted* event, bool& /*handled*/)
{
    // 1. Finished, whatever came.
    m_bFinished = true;
    // 2. The received copy.
    const std::string path = event->m_sFolder + "/" + event->m_sFile;
    // 3. A failed download is only told.
    if (event->m_Error.IsValid())
    {
        LOG_ERROR("Failed to download file '%s': %s\n%s\n%s", path.c_str(), event->m_Error.m_sTypeText.c_str(),
                  event->m_Error.m_sReason.c_str(), event->m_Error.m_sFix.c_str());
        return;
    }
    // 5. Neither error nor success: nothing to put in place.
    if (!event->m_bSuccess || !m_pPointers || !m_pPointers->m_pPlayerProfile)
        return;
    // 4. The copy takes the profile file's place only when it reads whole as this account's
    // profile; whatever stood there is kept as the previous save.
    CProfileFileStore cache(m_pPointers->m_pFileIO, eFileLocation_Cache);
    if (!cache.Exists(path))
    {
        LOG_ERROR("Failed to open file '%s'", path.c_str());
        return;
    }
    m_pPointers->m_pPlayerProfile->TakeCloudCopy(m_pPointers->m_pFileIO, path);
}
