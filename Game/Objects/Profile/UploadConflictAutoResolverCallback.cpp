#include "Game/Objects/Profile/UploadConflictAutoResolverCallback.h"

#include <cstdint>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientTypes.h"
#include "Game/Events/AcceptedServerSaveEvent.h"
#include "Game/Events/AcceptedServerSaveEventAndRestartedMenu.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/ProfileFileStore.h"

namespace
{
// The save time a profile file states, or nothing when it does not read or states none.
std::optional<int64_t> ProfileFileSavedAt(CProfileFileStore& store, const std::string& name)
{
    nlohmann::json root;
    std::string reason;
    if (!store.ReadDocument(name, root, reason))
        return std::nullopt;
    const auto found = root.find("DateTime");
    if (found == root.end() || !found->is_number_integer())
        return std::nullopt;
    return found->get<int64_t>();
}

// Whether the profile's file was saved after the cloud copy (a path under the cache location).
bool IsLocalSaveLaterThanCloudCopy(const CPlayerProfileV1& profile, CBaseFileIO* files, const std::string& cloudPath)
{
    if (!files)
        return false;
    CProfileFileStore local(files, profile.FileLocation == eFileLocation_Cache ? eFileLocation_Cache
                                                                               : eFileLocation_Documents);
    CProfileFileStore cache(files, eFileLocation_Cache);
    const std::optional<int64_t> localTime = ProfileFileSavedAt(local, profile.GetFullPath("", ""));
    const std::optional<int64_t> cloudTime = ProfileFileSavedAt(cache, cloudPath);
    return localTime && cloudTime && *localTime > *cloudTime;
}
} // namespace

void UploadConflictAutoResolverCallback::operator()(const std::string& folder, const std::string& /*localCopy*/,
                                                    const std::string& serverCopy,
                                                    std::function<void(int)> resolver) const
{
    CPlayerProfileV1* profile = m_pPointers ? m_pPointers->m_pPlayerProfile : nullptr;
    CBaseFileIO* files = m_pPointers ? m_pPointers->m_pFileIO : nullptr;

    // What the file client saw of the two copies.
    if (const SBRManagerBlackboard* seen = BRManager::GetManager()->GetBlackboard())
    {
        REZodedudadData data("autoConflict");
        data.AddPair("CachedServerEtag", seen->m_CachedServerEtag)
            .AddPair("CachedFileExists", seen->m_CachedFileExists ? "true" : "false")
            .AddPair("ServerEtag", seen->m_ServerEtag);
        REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);
    }

    // An older cloud copy never replaces a later local save (another device uploaded before this
    // one saved again): the local save stays and goes up over it.
    const std::string serverPath = folder + "/" + serverCopy;
    if (profile && IsLocalSaveLaterThanCloudCopy(*profile, files, serverPath))
    {
        LOG_WARNING("The cloud copy of the profile (%s) is older than the local save, which is kept",
                    serverPath.c_str());
        if (resolver)
            resolver(BRCONFLICT_KEEP_LOCAL);
        return;
    }

    // The cloud copy replaces the local save only when it reads as this account's profile;
    // otherwise the local save stays and goes up over it.
    const CPlayerProfileV1::eCloudCopyResult taken =
        profile ? profile->TakeCloudCopy(files, serverPath) : CPlayerProfileV1::eCloudCopy_Unreadable;
    if (taken == CPlayerProfileV1::eCloudCopy_Unreadable)
    {
        LOG_ERROR("The cloud copy of the profile (%s) is not a readable profile of this account: the local "
                  "save is kept",
                  serverPath.c_str());
        if (resolver)
            resolver(BRCONFLICT_KEEP_LOCAL);
        return;
    }
    if (taken == CPlayerProfileV1::eCloudCopy_CopyFailed)
    {
        REZodedudadData data("profileFileCopyFailed");
        data.AddPair("stage", "UploadConflictAutoResolverCallback")
            .AddPair("reason", "Error copying server file to local file")
            .AddPair("source", serverPath)
            .AddPair("destination", profile->GetFullPath("", ""));
        REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Account, 2);
    }

    profile->Load(files, true);
    profile->Apply();
    if (resolver)
        resolver(BRCONFLICT_TAKE_SERVER);

    CEventManager* events = m_pPointers->m_pEventManager;
    if (!m_bRestartMenu)
    {
        CEventManager::SendEvent(events, std::make_unique<CAcceptedServerSaveEvent>());
        return;
    }
    auto* game = dynamic_cast<CKesh5Game*>(m_pPointers->m_pApp);
    const bool restarted = game && game->RestartMenu();
    REZodedudadData data("genericInfo");
    data.AddPair("type", "UploadConflictAutoResolverCallback_menuDiDRestart")
        .AddPair("data", restarted ? "true" : "false");
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);
    CEventManager::SendEvent(events, std::make_unique<CAcceptedServerSaveEventAndRestartedMenu>());
}
