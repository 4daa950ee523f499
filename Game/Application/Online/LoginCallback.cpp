#include "Game/Application/Online/LoginCallback.h"

#include <iterator>
#include <memory>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/DownloadedSave.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/ProfileFileStore.h"

namespace
{
bool IsSignedInState(BRSessionState state)
{
    return state == BRSessionStateOpen || state == BRSessionStateOpenNewUser || state == BRSessionStateSwitched ||
           state == BRSessionStateSwitchedNewUser;
}
} // namespace

bool LoginCallback::IsSafeAccountFolder(const std::string& accountId)
{
    if (accountId.empty() || accountId.size() > 128 || accountId.front() == '.')
        return false;
    for (const char c : accountId)
    {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '-' && c != '_' && c != '.')
            return false;
    }
    return true;
}

void LoginCallback::operator()(BRSession* session, BRSessionState state, const BRError& error) const
{
    // 1. Analytics hears the state by name.
    const auto index = static_cast<int>(state);
    if (index >= 0 && index < static_cast<int>(std::size(BRSession::BRSessionStateStrings)))
        REZodedudad::Instance()->SetKey("Last LoginCallback state", BRSession::BRSessionStateStrings[index]);

    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    CBaseFileIO* files = m_pGamePointers ? m_pGamePointers->m_pFileIO : nullptr;

    // A signed-in state without a usable token is no sign-in: nothing is moved, copied or
    // fetched for it, and everyone hears it as a failed login.
    const bool tokenHeld = session && session->GetAccessToken().IsHeld();
    if (IsSignedInState(state) && !tokenHeld)
    {
        LOG_ERROR("The session reported %s without a session token: treated as a failed login",
                  BRSession::BRSessionStateStrings[index]);
        state = BRSessionStateClosedLoginFailed;
    }

    // 2. The signed-in player's profile lives in their own folder.
    bool moved = false;
    bool folderChanged = false;
    if (profile && IsSignedInState(state))
    {
        const std::string before = profile->Directory;
        moved = MoveProfileToAccount(session, state);
        folderChanged = moved && profile->Directory != before;
        if (!moved)
            state = BRSessionStateClosedLoginFailed;
    }

    // 3. An existing account with nothing in its folder asks the cloud for its save; a new one
    // has none to fetch.
    // Until it arrives (or is known not to exist) nothing is saved or uploaded for the account.
    // A folder whose save was kept here when its cloud save could not be fetched asks again, its
    // record live but nothing uploaded until the player has chosen between the two.
    const bool fetchingState = state == BRSessionStateSwitched || state == BRSessionStateOpen;
    bool refetch = false;
    if (moved && fetchingState && !profile->DoesSaveFileExist(files))
        CDownloadedSave::Begin(m_pGamePointers);
    else if (moved && fetchingState && CDownloadedSave::IsMarkedNotFetched(m_pGamePointers))
        refetch = true;

    // The record in memory belongs to the folder it came from: read the account's own, or start
    // afresh until its cloud save arrives, so one account's progress is never saved as another's.
    if (folderChanged)
    {
        if (profile->DoesSaveFileExist(files))
        {
            profile->Load(files, true);
        }
        else
        {
            // A fresh record that the account's first save may write.
            profile->InternalReset();
            profile->TakeOverSaveFile();
            profile->Validate();
        }
        profile->Apply();
        // Valid again once the online mark says no other device holds the account.
        profile->InvalidateProfile();
    }
    if (refetch)
        CDownloadedSave::Refetch(m_pGamePointers);

    // 4. Signed out, or failed without a token: the profile goes back to the root.
    const bool clearDirectory = state == BRSessionStateClosed ||
                                (state != BRSessionStateOpening && state != BRSessionStateNoChange && !tokenHeld);
    if (profile && clearDirectory)
        profile->SetDirectory("", eFileLocation_Documents);

    // The state and where the profile now lives, for whoever reads the log after a sign-in.
    const auto carried = static_cast<int>(state);
    if (carried >= 0 && carried < static_cast<int>(std::size(BRSession::BRSessionStateStrings)))
        LOG_WARNING("Login: %s, the profile in %s", BRSession::BRSessionStateStrings[carried],
                    profile && !profile->Directory.empty() ? "its account's folder" : "the signed-out root");

    // 5. Everyone else hears it from the queue.
    CEventManager* events = m_pGamePointers ? m_pGamePointers->m_pEventManager : nullptr;
    if (events)
        events->QueueEvent(std::make_unique<LoginCompleted>(state, error));
}

bool LoginCallback::MoveProfileToAccount(BRSession* session, BRSessionState& state) const
{
    CPlayerProfileV1* profile = m_pGamePointers->m_pPlayerProfile;
    CBaseFileIO* files = m_pGamePointers->m_pFileIO;
    const std::string accountId = session->GetUserDetails().brapiID;
    if (!IsSafeAccountFolder(accountId))
    {
        LOG_ERROR("The account id '%s' cannot name a profile folder: the login is refused", accountId.c_str());
        return false;
    }
    profile->SetDirectory(accountId, eFileLocation_Documents);
    if (state != BRSessionStateOpen && state != BRSessionStateOpenNewUser)
        return true;

    CProfileFileStore documents(files, eFileLocation_Documents);
    if (!documents.Exists(profile->GetSaveFileName()))
        return true;
    // Both saves: the account's own wins and the signed-out one stays at the root.
    if (profile->DoesSaveFileExist(files))
    {
        BRFileClient::s_Instance.Invalidate(profile->GetFullPath("", ""));
        state = BRSessionStateSwitched;
        return true;
    }
    // The signed-out progress goes only to an account made now on this device; an existing
    // account keeps its own save, fetched from the cloud, and the root save stays untouched.
    if (state == BRSessionStateOpenNewUser)
        CopyRootSaveToAccount();
    return true;
}

bool LoginCallback::CopyRootSaveToAccount() const
{
    CPlayerProfileV1* profile = m_pGamePointers->m_pPlayerProfile;
    CProfileFileStore documents(m_pGamePointers->m_pFileIO, eFileLocation_Documents);
    const std::string rootName = profile->GetSaveFileName();
    const std::string destination = profile->GetFullPath("", "");
    std::string bytes;
    if (!documents.Read(rootName, bytes) || !documents.WriteReplacing(destination, bytes, true).Succeeded())
    {
        REZodedudadData data("profileFileCopyFailed");
        data.AddPair("stage", "LoginCallback")
            .AddPair("reason", "Error copying new user's save to new Zelk folder")
            .AddPair("source", rootName)
            .AddPair("destination", destination);
        REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Account, 2);
        return false;
    }
    documents.Remove(rootName);
    documents.Remove(std::string(CPlayerProfileV1::c_sTempSavePreFix) + rootName);
    documents.Remove(std::string(CPlayerProfileV1::c_sOldFilePrefix) + rootName);
    return true;
}
