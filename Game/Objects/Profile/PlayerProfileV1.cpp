#include "Game/Objects/Profile/PlayerProfileV1.h"

#include <algorithm>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/ProfileFileStore.h"

namespace
{
// The starting towers: the second, third, fourth, sixth and seventh tower names.
constexpr unsigned long long c_ProfileStarterTowers[] = {2, 4, 8, 32, 64};
} // namespace

CPlayerProfileV1::CPlayerProfileV1()
{
    InternalReset();
    m_sSaveFileName = "TestProfile";
    DateTime = static_cast<int64_t>(GetClock().GetCalendarTime());
    Name.clear();
}

CPlayerProfileV1::~CPlayerProfileV1() = default;
CPlayerProfileV1::CPlayerProfileV1(const CPlayerProfileV1& other) = default;
CPlayerProfileV1& CPlayerProfileV1::operator=(const CPlayerProfileV1& other) = default;

void CPlayerProfileV1::InternalReset()
{
    // Everything the reset keeps, then a record at its defaults, then the kept fields back.
    CPlayerProfileV1 kept(*this);
    CPlayerProfileV1 fresh{SRawTag{}};
    *this = fresh;

    m_pGamePointers = kept.m_pGamePointers;
    OriginalVersion = kept.OriginalVersion;
    LastWelcomeSeen = kept.LastWelcomeSeen;
    LastGameVersion = kept.LastGameVersion;
    StoredHigherVersion = kept.StoredHigherVersion;
    Name = kept.Name;
    DateTime = kept.DateTime;
    MatchIDAppend = kept.MatchIDAppend;
    QuibDecal = kept.QuibDecal;
    Premiums = kept.Premiums;
    SeenAchievementUnlocks = kept.SeenAchievementUnlocks;
    TimeLimitItemFirstSeen = kept.TimeLimitItemFirstSeen;
    OfferSeen_24HRemain = kept.OfferSeen_24HRemain;
    NewDecals = kept.NewDecals;
    NewStoreContent = kept.NewStoreContent;
    SignInPromptShown = kept.SignInPromptShown;
    SpinSeed = kept.SpinSeed;
    FreeClubEntryPeriodMS = kept.FreeClubEntryPeriodMS;
    IAPHistory = kept.IAPHistory;
    RecentMedallionPurchase = kept.RecentMedallionPurchase;
    RecentEnergyPurchase = kept.RecentEnergyPurchase;
    LikedReplayMatchIDs = kept.LikedReplayMatchIDs;
    MatchmakingWaitTime = kept.MatchmakingWaitTime;
    MatchmakingWaitFlag = kept.MatchmakingWaitFlag;
    DAD = kept.DAD;
    m_iPushNoteSetting = kept.m_iPushNoteSetting;
    m_sSaveFileName = kept.m_sSaveFileName;
    Directory = kept.Directory;
    FileLocation = kept.FileLocation;
    m_bValid = kept.m_bValid;
    CanSave = kept.CanSave;
    SaveDeviceSpecific = kept.SaveDeviceSpecific;
    SavePending = kept.SavePending;
    UploadMethod = kept.UploadMethod;
    LastUploadTime = kept.LastUploadTime;
    UploadInterval = kept.UploadInterval;
    HigherVersionProfile = kept.HigherVersionProfile;
    ResetAlienProfile = kept.ResetAlienProfile;
    m_bOwnsSaveFile = kept.m_bOwnsSaveFile;
    m_bAwaitingCloudCopy = kept.m_bAwaitingCloudCopy;
    m_bCloudUploadsHeld = kept.m_bCloudUploadsHeld;
    m_CloudFetch = kept.m_CloudFetch;
    m_uWrittenSaves = kept.m_uWrittenSaves;
    m_uLoads = kept.m_uLoads;
    m_uWritesAtLoad = kept.m_uWritesAtLoad;
    m_bRefusalLogged = kept.m_bRefusalLogged;
    m_pTowerNames = kept.m_pTowerNames;
    m_pFileStore = kept.m_pFileStore;

    FillStarterUnlocks();
    BattleCardDecksNew.clear();
    SetupDefaultDecks();
    CurrentBattleCardDeckNew = 0;
    PowerTrees.Reset();
}

void CPlayerProfileV1::FillStarterUnlocks()
{
    for (unsigned long long tower : c_ProfileStarterTowers)
    {
        UnlockTower(tower, true);
        UnlockTowerUpgrade(tower, 2);
    }
}

void CPlayerProfileV1::SetGameSystemPointers(CGameSystemPointers* pointers)
{
    m_pGamePointers = pointers;
    if (pointers && IsNewProfile && LastGameVersion == 0)
        LastGameVersion = RunningVersion();
}

int CPlayerProfileV1::RunningVersion() const
{
    return m_pGamePointers && m_pGamePointers->m_pApp ? m_pGamePointers->m_pApp->m_iVersion : 0;
}

std::string CPlayerProfileV1::GetFullPath(const std::string& name, const std::string& prefix) const
{
    std::string path = Directory;
    if (!Directory.empty())
        path += "/";
    return path + prefix + (name.empty() ? m_sSaveFileName : name);
}

void CPlayerProfileV1::SetDirectory(const std::string& directory, eFileLocation location)
{
    if (directory != Directory || location != FileLocation)
    {
        // The file there is not the one this record came from.
        m_bValid = false;
        m_bOwnsSaveFile = false;
        m_bRefusalLogged = false;
        // A save fetched for another folder is not this one's to wait for.
        m_bAwaitingCloudCopy = false;
        m_bCloudUploadsHeld = false;
    }
    Directory = directory;
    FileLocation = location;
}

CFilePolicy* CPlayerProfileV1::SelectPolicy(CBaseFileIO* fileIO) const
{
    if (!fileIO)
        return nullptr;
    return FileLocation == eFileLocation_Cache ? &fileIO->m_cachePolicy : &fileIO->m_documentPolicy;
}

bool CPlayerProfileV1::DoesSaveFileExist(CBaseFileIO* fileIO) const
{
    std::shared_ptr<CProfileFileStore> store = GetFileStore(fileIO);
    return store && store->Exists(GetFullPath("", ""));
}

std::shared_ptr<CProfileFileStore> CPlayerProfileV1::GetFileStore(CBaseFileIO* fileIO) const
{
    if (m_pFileStore)
        return m_pFileStore;
    if (!fileIO)
        return nullptr;
    return std::make_shared<CProfileFileStore>(fileIO, FileLocation == eFileLocation_Cache ? eFileLocation_Cache
                                                                                           : eFileLocation_Documents);
}

void CPlayerProfileV1::SetUploadMethod(eUploadFlag method)
{
    if (static_cast<int>(method) > static_cast<int>(UploadMethod))
        UploadMethod = method;
}

bool CPlayerProfileV1::ProcessPendingSave(CBaseFileIO* fileIO, BRFileClientConflictCallback_t conflictCallback)
{
    if (!SavePending)
        return true;
    Save(fileIO, conflictCallback);
    return !SavePending;
}

eProfileChangeFate CPlayerProfileV1::GetChangeFate(const SProfileChangeMark& mark) const
{
    if (m_uLoads == mark.loads)
        return m_uWrittenSaves > mark.writes ? eProfileChange_Saved : eProfileChange_Unsaved;
    // A load came between. Were there several, only the latest is known: the changes count as
    // saved when a save had written them before it.
    return m_uWritesAtLoad > mark.writes ? eProfileChange_Saved : eProfileChange_Dropped;
}

void CPlayerProfileV1::Apply()
{
    // Only a valid record that may be saved is applied.
    if (!m_bValid)
    {
        BR_ASSERT(false, "Tried to apply an invalid profile, skipping!");
        return;
    }
    if (!CanSave)
    {
        BR_ASSERT(false, "Tried to apply a profile we can't save, probably not good, skipping!");
        return;
    }
    // The power features count as seen for players who came from a version that had them.
    if (!NewFeatures.count("POWERS_ECONOMY_FEATURE"))
        NewFeatures["POWERS_ECONOMY_FEATURE"] = LastGameVersion > 60199;
    if (!NewFeatures.count("POWERS_SABOTAGE_FEATURE"))
        NewFeatures["POWERS_SABOTAGE_FEATURE"] = LastGameVersion > 60300;
}
