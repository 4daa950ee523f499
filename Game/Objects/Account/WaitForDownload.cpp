#include "Game/Objects/Account/WaitForDownload.h"

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/DownloadedSave.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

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
    // Finished, whatever came; a received copy that reads whole as this account's profile takes
    // the profile file's place, and whatever stood there is kept as the previous save.
    m_bFinished = true;
    CDownloadedSave::Settle(m_pPointers, *event);
}
