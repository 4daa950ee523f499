#include "Game/Objects/Profile/DownloadedSave.h"

#include <string>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientTypes.h"
#include "Game/Events/ProfileDownloadCompleted.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/DownloadCallback.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/ProfileFileStore.h"
#include "Game/Objects/UserInterface/AlertScreenData.h"
#include "Game/Objects/UserInterface/ScreenOpener.h"
#include "Game/Screens/Generic/Menu/Account/SaveDataScreen.h"

namespace
{
CPlayerProfileV1* ProfileOf(CGameSystemPointers* pointers)
{
    return pointers ? pointers->m_pPlayerProfile : nullptr;
}

std::string MarkPath(const CPlayerProfileV1& profile)
{
    return profile.GetFullPath(CDownloadedSave::kNotFetchedMark, "");
}

// A copy of this many bytes or fewer is no save.
constexpr size_t kEmptyCopyBytes = 4;
} // namespace

void CDownloadedSave::Begin(CGameSystemPointers* pointers)
{
    CPlayerProfileV1* profile = ProfileOf(pointers);
    if (!profile)
        return;
    profile->AwaitCloudCopy();
    Download(pointers);
}

void CDownloadedSave::Refetch(CGameSystemPointers* pointers)
{
    CPlayerProfileV1* profile = ProfileOf(pointers);
    if (!profile)
        return;
    profile->HoldCloudUploads(true);
    profile->CloudFetch() = CPlayerProfileV1::SCloudFetch();
    Download(pointers);
}

bool CDownloadedSave::IsMarkedNotFetched(CGameSystemPointers* pointers)
{
    CPlayerProfileV1* profile = ProfileOf(pointers);
    if (!profile || !pointers->m_pFileIO || profile->Directory.empty())
        return false;
    CProfileFileStore documents(pointers->m_pFileIO, eFileLocation_Documents);
    return documents.Exists(MarkPath(*profile));
}

void CDownloadedSave::Download(CGameSystemPointers* pointers)
{
    CPlayerProfileV1* profile = ProfileOf(pointers);
    CPlayerProfileV1::SCloudFetch& fetch = profile->CloudFetch();
    if (fetch.startedSeconds < 0.0)
        fetch.startedSeconds = CApp::m_gameTime.dTotalTime;
    // A download that cannot even start counts as a failed one.
    while (fetch.attempts < kAttempts)
    {
        ++fetch.attempts;
        if (BRFileClient::s_Instance.Download(profile->GetSaveFileName(), BRFILE_PRIVATE, DownloadCallback(pointers)))
            return;
        LOG_ERROR("The download of the cloud save could not start (attempt %d of %d)", fetch.attempts, kAttempts);
    }
    GiveUp(pointers);
}

CDownloadedSave::eOutcome CDownloadedSave::Settle(CGameSystemPointers* pointers, const ProfileDownloadCompleted& event)
{
    // 1. Only a fetch still waited for is settled.
    CPlayerProfileV1* profile = ProfileOf(pointers);
    if (!profile)
        return eOutcome_Ignored;
    const bool standIn = profile->IsAwaitingCloudCopy();
    CPlayerProfileV1::SCloudFetch& fetch = profile->CloudFetch();
    if ((!standIn && !profile->AreCloudUploadsHeld()) || fetch.settled >= fetch.attempts)
        return eOutcome_Ignored;
    fetch.settled = fetch.attempts;
    const std::string path = event.m_sFolder + "/" + event.m_sFile;

    // 2. A failure is asked for again while attempts and time are left.
    CProfileFileStore cache(pointers->m_pFileIO, eFileLocation_Cache);
    bool failed = false;
    if (event.m_Error.IsValid())
    {
        LOG_ERROR("Failed to download file '%s': %s\n%s\n%s", path.c_str(), event.m_Error.m_sTypeText.c_str(),
                  event.m_Error.m_sReason.c_str(), event.m_Error.m_sFix.c_str());
        failed = true;
    }
    else if (event.m_bSuccess && !cache.Exists(path))
    {
        LOG_ERROR("Failed to open file '%s'", path.c_str());
        failed = true;
    }
    if (failed)
    {
        const bool timeLeft = CApp::m_gameTime.dTotalTime - fetch.startedSeconds < kDeadlineSeconds;
        if (fetch.attempts < kAttempts && timeLeft)
        {
            LOG_WARNING("The cloud save is asked for again (attempt %d of %d)", fetch.attempts + 1, kAttempts);
            Download(pointers);
            return eOutcome_Retrying;
        }
        GiveUp(pointers);
        return eOutcome_GaveUp;
    }

    // 3. Answered without a file: the account has never saved to the cloud.
    if (!event.m_bSuccess)
    {
        profile->CloudCopySettled();
        profile->HoldCloudUploads(false);
        Unmark(pointers);
        return eOutcome_NoCopy;
    }

    // 4. A record kept here since an earlier wait gave up: the player chooses which to keep.
    if (!standIn)
    {
        std::string bytes;
        if (!cache.Read(path, bytes) || bytes.size() <= kEmptyCopyBytes)
        {
            profile->HoldCloudUploads(false);
            Unmark(pointers);
            return eOutcome_NoCopy;
        }
        SCloudProfileAvailableData offer(event.m_sFolder, event.m_sFile, eFileLocation_Cache,
                                         [pointers, path](int resolution)
                                         {
                                             if (resolution != BRCONFLICT_UNRESOLVED)
                                                 ResolveOffered(pointers, path, resolution == BRCONFLICT_TAKE_SERVER);
                                         });
        if (!ScreenOpener::Open(pointers, pointers->m_pScreenManager, "SaveDataScreen", &offer, -20.0f))
            LOG_ERROR("The cloud save arrived but cannot be offered: this computer's record is kept, uploads held");
        return eOutcome_Offered;
    }

    // 5. The copy takes the profile file's place once it reads whole as this account's.
    if (profile->TakeCloudCopy(pointers->m_pFileIO, path) != CPlayerProfileV1::eCloudCopy_Taken)
    {
        GiveUp(pointers);
        return eOutcome_GaveUp;
    }
    profile->CloudCopySettled();
    profile->HoldCloudUploads(false);
    Unmark(pointers);
    profile->Load(pointers->m_pFileIO, true);
    // An invalid record is applied once the online mark makes it this session's.
    if (profile->IsValid())
        profile->Apply();
    return eOutcome_Taken;
}

bool CDownloadedSave::CheckDeadline(CGameSystemPointers* pointers)
{
    CPlayerProfileV1* profile = ProfileOf(pointers);
    if (!profile || !profile->IsAwaitingCloudCopy())
        return false;
    const CPlayerProfileV1::SCloudFetch& fetch = profile->CloudFetch();
    if (fetch.startedSeconds < 0.0 || CApp::m_gameTime.dTotalTime - fetch.startedSeconds <= kDeadlineSeconds)
        return false;
    LOG_ERROR("The cloud save did not arrive within %.0f s", kDeadlineSeconds);
    GiveUp(pointers);
    return true;
}

void CDownloadedSave::ResolveOffered(CGameSystemPointers* pointers, const std::string& copyPath, bool takeCloudCopy)
{
    CPlayerProfileV1* profile = ProfileOf(pointers);
    if (!profile)
        return;
    // The popup has put a taken copy in place and loaded it; a kept record goes up over it.
    LOG_WARNING("The player %s the cloud save '%s'", takeCloudCopy ? "took" : "kept this computer's record over",
                copyPath.c_str());
    profile->HoldCloudUploads(false);
    Unmark(pointers);
    profile->SetUploadMethod(eUpload_Immediate);
    profile->Save(pointers->m_pFileIO, nullptr);
}

void CDownloadedSave::GiveUp(CGameSystemPointers* pointers)
{
    CPlayerProfileV1* profile = ProfileOf(pointers);
    // 1. The mark first, so no later start uploads this record over the cloud copy.
    if (pointers->m_pFileIO)
    {
        CProfileFileStore documents(pointers->m_pFileIO, eFileLocation_Documents);
        if (!documents.WriteReplacing(MarkPath(*profile), "1", true).Succeeded())
            LOG_ERROR("The mark of an unfetched cloud save could not be written in '%s'", profile->Directory.c_str());
    }
    // 2. The record is saved here from now on, never uploaded.
    const bool wasStandIn = profile->IsAwaitingCloudCopy();
    profile->HoldCloudUploads(true);
    profile->CloudCopySettled();
    if (wasStandIn)
        profile->TakeOverSaveFile();
    profile->SetUploadMethod(eUpload_Buffered);
    profile->Save(pointers->m_pFileIO, nullptr);
    // 3. The player hears it.
    LOG_ERROR("The cloud save could not be fetched: the profile is kept on this computer and nothing is uploaded");
    SAlertScreenData alert(nullptr, kUnavailableTitle, kUnavailableMessage);
    alert.messageAlignment = SPRITE_ALIGNMENT_LEFT;
    alert.wrapFactor = 0.9f;
    if (!ScreenOpener::Open(pointers, pointers->m_pScreenManager, "AlertScreen", &alert, -20.0f))
        LOG_ERROR("The message about the cloud save cannot be shown");
}

void CDownloadedSave::Unmark(CGameSystemPointers* pointers)
{
    CPlayerProfileV1* profile = ProfileOf(pointers);
    if (!pointers->m_pFileIO || profile->Directory.empty())
        return;
    CProfileFileStore documents(pointers->m_pFileIO, eFileLocation_Documents);
    documents.Remove(MarkPath(*profile));
}
