#include "Game/Objects/Profile/DownloadedSave.h"

#include <string>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Events/ProfileDownloadCompleted.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/ProfileFileStore.h"

CDownloadedSave::eOutcome CDownloadedSave::Settle(CGameSystemPointers* pointers, const ProfileDownloadCompleted& event)
{
    CPlayerProfileV1* profile = pointers ? pointers->m_pPlayerProfile : nullptr;
    if (!profile)
        return eOutcome_Failed;
    const std::string path = event.m_sFolder + "/" + event.m_sFile;
    if (event.m_Error.IsValid())
    {
        LOG_ERROR("Failed to download file '%s': %s\n%s\n%s", path.c_str(), event.m_Error.m_sTypeText.c_str(),
                  event.m_Error.m_sReason.c_str(), event.m_Error.m_sFix.c_str());
        return eOutcome_Failed;
    }
    // Answered without error and without a file: the account has never saved to the cloud.
    if (!event.m_bSuccess)
    {
        profile->CloudCopySettled();
        return eOutcome_NoCopy;
    }
    CProfileFileStore cache(pointers->m_pFileIO, eFileLocation_Cache);
    if (!cache.Exists(path))
    {
        LOG_ERROR("Failed to open file '%s'", path.c_str());
        return eOutcome_Failed;
    }
    if (profile->TakeCloudCopy(pointers->m_pFileIO, path) != CPlayerProfileV1::eCloudCopy_Taken)
        return eOutcome_Failed;
    profile->CloudCopySettled();
    profile->Load(pointers->m_pFileIO, true);
    // An invalid record is applied once the online mark makes it this session's.
    if (profile->IsValid())
        profile->Apply();
    return eOutcome_Taken;
}
