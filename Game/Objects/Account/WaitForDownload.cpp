#include "Game/Objects/Account/WaitForDownload.h"

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Game/Application/GameSystemPointers.h"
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
    const CPlayerProfileV1* profile = m_pPointers ? m_pPointers->m_pPlayerProfile : nullptr;
    if (!profile || !BRFileClient::s_Instance.IsDownloading(profile->GetSaveFileName()))
        m_bFinished = true;
}

bool WaitForDownload::Update()
{
    // The fetch's own deadline ends the wait, with a word to the player; nothing is lost.
    if (!m_bFinished && CDownloadedSave::CheckDeadline(m_pPointers))
        m_bFinished = true;
    return m_bFinished;
}

void WaitForDownload::HandleEvent(ProfileDownloadCompleted* event, bool& /*handled*/)
{
    // A failed download is asked for again and still waited for; anything else ends the wait. A
    // received copy that reads whole as this account's profile takes the profile file's place.
    if (CDownloadedSave::Settle(m_pPointers, *event) != CDownloadedSave::eOutcome_Retrying)
        m_bFinished = true;
}
