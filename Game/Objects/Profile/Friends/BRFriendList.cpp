#include "Game/Objects/Profile/Friends/BRFriendList.h"

#include <algorithm>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRMassUserLookup.h"
#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"
#include "Framework/NewFramework/Social/FacebookInterface.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/Friends/FriendServiceFacebook.h"
#include "Game/Objects/Profile/Friends/FriendServiceSteam.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

namespace
{
// The analytics servers these events go to.
constexpr unsigned int kAnalyticsDestination = 2;
} // namespace

BRFriendList::BRFriendList() = default;

BRFriendList::~BRFriendList()
{
    CObserver<CServiceAuthenticateUserResult>::Subscribe(nullptr);
    CObserver<LoginCompleted>::Subscribe(nullptr);
}

BRFriendList::BRFriendList(const BRFriendList& other)
    : CObserver<CServiceAuthenticateUserResult>(), CObserver<LoginCompleted>(), m_bInitialised(other.m_bInitialised),
      m_bWaitingForFriendData(other.m_bWaitingForFriendData), m_bLookupSent(other.m_bLookupSent),
      m_bResultsProcessed(other.m_bResultsProcessed), m_bFriendsAdded(other.m_bFriendsAdded),
      m_bPeriodicRefresh(other.m_bPeriodicRefresh), m_ePendingLinkService(other.m_ePendingLinkService),
      m_iFacebookFriendCount(other.m_iFacebookFriendCount), m_pPointers(other.m_pPointers),
      m_services(other.m_services), m_friends(other.m_friends)
{
}

// --- Set-up ---

void BRFriendList::Initialise(CGameSystemPointers* pointers)
{
    // 1. The pointers, a fresh cycle, the two events.
    m_pPointers = pointers;
    m_bLookupSent = false;
    m_bResultsProcessed = false;
    CEventManager* events = pointers != nullptr ? pointers->m_pEventManager : nullptr;
    CObserver<CServiceAuthenticateUserResult>::Subscribe(events);
    CObserver<LoginCompleted>::Subscribe(events);

    // 2. Steam, when the platform's achievements interface is the Steam client's.
    auto* steam = pointers != nullptr ? dynamic_cast<CSteamInterface*>(pointers->m_pAchievementInterface) : nullptr;
    if (steam != nullptr)
        AddService(BRLOGIN_STEAM, std::make_shared<CFriendServiceSteam>(steam, events), "steam", "Steam");
    else
        LOG_WARNING("BRFriendList: no Steam interface, so no Steam friends");

    // 3. The social network only where it is supported.
    CFacebookInterface* network = pointers != nullptr ? pointers->m_pSocialInterface : nullptr;
    if (network != nullptr && network->FacebookSupported())
        AddService(BRLOGIN_FACEBOOK, std::make_shared<CFriendServiceFacebook>(network, events), "fb", "Facebook");

    // 4. Ready.
    m_bInitialised = true;
}

void BRFriendList::AddService(eBRLoginService service, std::shared_ptr<IFriendService> adapter,
                              const std::string& idPrefix, const std::string& displayName)
{
    FriendServiceInfo& info = m_services[service];
    info.service = std::move(adapter);
    info.idPrefix = idPrefix;
    info.displayName = displayName;
    EvaluateService(service);
}

void BRFriendList::EvaluateService(eBRLoginService service)
{
    auto found = m_services.find(service);
    if (found == m_services.end())
        return;
    // 1. and 2. Active when signed in here and either linked already or a link was tried once.
    const auto [connectedLocally, linked] = IsServiceConnected(service);
    const bool tried = HasTriedToZelkService(service);
    found->second.active = connectedLocally && (tried || linked);
    // 3. An active service is asked for its friends.
    if (found->second.active && found->second.service)
    {
        found->second.service->RefreshFriendInfo();
        found->second.refreshPending = true;
    }
}

// --- The lookup cycle ---

void BRFriendList::StartLookup()
{
    if (!m_bInitialised)
    {
        LOG_ERROR("ATTEMPT TO StartLookup() ON UNINITIALIZED BRFriendList");
        return;
    }
    m_bResultsProcessed = false;
    RefreshFriendInfo();
}

void BRFriendList::RefreshFriendInfo()
{
    if (!m_bInitialised)
    {
        LOG_ERROR("ATTEMPT TO RefreshFriendInfo() ON UNINITIALIZED BRFriendList");
        return;
    }
    m_bWaitingForFriendData = false;
    for (auto& [service, info] : m_services)
    {
        EvaluateService(service);
        if (!info.active || !info.service)
            continue;
        info.service->RefreshFriendInfo();
        info.refreshPending = true;
        m_bWaitingForFriendData = true;
    }
}

void BRFriendList::Process(const SGameTime& time)
{
    // 1. Nothing before set-up.
    if (!m_bInitialised)
        return;
    m_bWaitingForFriendData = false;

    // 2. No service: nothing to wait for.
    if (m_services.empty())
    {
        m_bLookupSent = true;
        m_bResultsProcessed = true;
        return;
    }

    // 3. The active services' friends, once they are in.
    bool anyActive = false;
    for (auto& [service, info] : m_services)
    {
        if (!info.active || !info.service)
            continue;
        anyActive = true;
        if (info.refreshPending)
        {
            if (info.service->IsFriendDataReady())
            {
                info.refreshPending = false;
                LookupUsersForService(service);
            }
            else
            {
                m_bWaitingForFriendData = true;
            }
        }
        else if (m_bPeriodicRefresh)
        {
            info.refreshTimer -= time.fDeltaTime;
            if (info.refreshTimer <= 0.0f)
            {
                info.refreshTimer += kRefreshSeconds;
                info.service->RefreshFriendInfo();
                info.refreshPending = true;
            }
        }
    }

    // 4. No active service: nothing to look up.
    if (!anyActive)
    {
        m_bLookupSent = true;
        m_bResultsProcessed = true;
        return;
    }

    // 5. The lookup has answered everything it was given.
    BRMassUserLookup* lookup = m_pPointers != nullptr ? m_pPointers->m_pMassUserLookup : nullptr;
    if (!m_bResultsProcessed && m_bLookupSent && (lookup == nullptr || !lookup->IsSearching()))
    {
        MergeLookupResults();
        m_bResultsProcessed = true;
        if (lookup != nullptr)
            lookup->GetNewUsers().clear();
    }
}

bool BRFriendList::HasFinishedSearch() const
{
    return m_bInitialised && m_bLookupSent && m_bResultsProcessed && !m_bWaitingForFriendData;
}

void BRFriendList::LookupUsersForService(const eBRLoginService& service)
{
    // 1. Only a set-up list, only a known service.
    if (!m_bInitialised)
    {
        LOG_ERROR("ATTEMPT TO LookupUsersForService() ON UNINITIALIZED BRFriendList");
        return;
    }
    auto found = m_services.find(service);
    if (found == m_services.end() || !found->second.service)
        return;

    // 2. The platform's friends.
    std::vector<std::string> ids = found->second.service->Friends();
    if (service == BRLOGIN_FACEBOOK)
        m_iFacebookFriendCount = static_cast<int>(ids.size());

    // 3. A record for each new one, keyed by the prefixed id.
    for (std::string& id : ids)
    {
        const std::string key = found->second.idPrefix + "_" + id;
        if (m_friends.count(key) == 0)
        {
            m_friends[key] = found->second.service->GetFriendInfo(id);
            m_bFriendsAdded = true;
        }
        id = key;
    }

    // 4. Their accounts, through the lookup every list shares.
    m_bLookupSent = true;
    m_bResultsProcessed = false;
    SearchKeys(ids);
}

void BRFriendList::MergeLookupResults()
{
    BRMassUserLookup* lookup = m_pPointers != nullptr ? m_pPointers->m_pMassUserLookup : nullptr;
    if (lookup == nullptr)
        return;
    for (const auto& [accountId, user] : lookup->GetUsers())
    {
        // 1. The account as a record.
        BRFriendInfo record;
        record.accountId = user.brapiID;
        record.name = user.displayName;
        record.online = user.online;

        // 2. Each key that found it, under each provider it names.
        for (const std::string& key : user.platformIDs)
        {
            for (const std::string& provider : user.providersAvailable)
            {
                if (provider.empty() || key.find(provider) != std::string::npos)
                    record.providerIds[provider] = key;
            }
        }

        // 3. Only accounts of this list's friends, which take the service of their records.
        for (const auto& [provider, key] : record.providerIds)
        {
            auto existing = m_friends.find(key);
            if (existing != m_friends.end())
            {
                record.service = existing->second.service;
                existing->second = record;
            }
        }
        // 4. Someone else's friend.
        if (record.service.empty())
            continue;

        // 5. The first provider keeps the visible record; the others are hidden copies.
        for (const auto& [provider, key] : record.providerIds)
        {
            m_friends[key] = record;
            record.hidden = true;
        }
    }
}

// --- Results ---

std::vector<BRFriendInfo> BRFriendList::Friends() const
{
    std::vector<BRFriendInfo> list;
    for (const auto& [key, info] : m_friends)
    {
        if (!info.hidden && info.accountId.empty())
            list.push_back(info);
    }
    return list;
}

std::vector<BRFriendInfo> BRFriendList::ZelkFriends() const
{
    std::vector<BRFriendInfo> list;
    for (const auto& [key, info] : m_friends)
    {
        if (!info.hidden && !info.accountId.empty())
            list.push_back(info);
    }
    return list;
}

// --- Services ---

bool BRFriendList::HasAnyConnectedServices() const
{
    return std::any_of(m_services.begin(), m_services.end(), [](const auto& entry) { return entry.second.active; });
}

std::pair<bool, bool> BRFriendList::IsServiceConnected(const eBRLoginService& service) const
{
    auto found = m_services.find(service);
    if (found == m_services.end())
        return {false, false};
    const bool local = found->second.service && found->second.service->IsUserAuthenticated();
    bool linked = false;
    if (GetSessionState() == BRSessionStateOpen)
    {
        const std::vector<std::string> providers = GetSignedInProviders();
        linked = std::find(providers.begin(), providers.end(), found->second.idPrefix) != providers.end();
    }
    return {local, linked};
}

bool BRFriendList::IsServiceConnectedLocally(const eBRLoginService& service) const
{
    return IsServiceConnected(service).first;
}

bool BRFriendList::IsServiceZelked(const eBRLoginService& service) const
{
    return IsServiceConnected(service).second;
}

bool BRFriendList::HasTriedToZelkService(const eBRLoginService& service) const
{
    const CPlayerProfileV1* profile = m_pPointers != nullptr ? m_pPointers->m_pPlayerProfile : nullptr;
    return profile != nullptr && profile->HasTriedToLinkService(service);
}

bool BRFriendList::ShouldShowServiceLogInButton(const eBRLoginService& service) const
{
    const auto [local, linked] = IsServiceConnected(service);
    if (!local)
        return true;
    if (linked)
        return false;
    return !HasTriedToZelkService(service);
}

BRFriendList::FriendServiceInfo* BRFriendList::FindService(const std::string& idPrefix)
{
    for (auto& [service, info] : m_services)
    {
        if (info.idPrefix == idPrefix)
            return &info;
    }
    return nullptr;
}

// --- Linking ---

void BRFriendList::HandleEvent(CServiceAuthenticateUserResult* event, bool& /*handled*/)
{
    if (event == nullptr || m_services.count(event->m_eService) == 0 || event->m_iResult != 0 ||
        GetSessionState() != BRSessionStateOpen)
        return;
    EvaluateService(event->m_eService);
    if (m_services[event->m_eService].active)
        return;
    m_ePendingLinkService = event->m_eService;
    LinkService(event->m_eService);
}

void BRFriendList::HandleEvent(LoginCompleted* event, bool& /*handled*/)
{
    if (event == nullptr)
        return;
    const BRSessionState state = event->m_eState;
    // 1. A new sign-in changes what every service may do.
    if (state == BRSessionStateOpen || state == BRSessionStateOpenNewUser)
    {
        for (auto& [service, info] : m_services)
            EvaluateService(service);
    }
    // 2. Only a link this list started is followed up.
    const eBRLoginService service = m_ePendingLinkService;
    if (service == BRLOGIN_INVALID || m_services.count(service) == 0)
    {
        m_ePendingLinkService = BRLOGIN_INVALID;
        return;
    }
    // 3. The attempt counts, whatever its outcome.
    EvaluateService(service);
    CPlayerProfileV1* profile = m_pPointers != nullptr ? m_pPointers->m_pPlayerProfile : nullptr;
    if (profile != nullptr)
    {
        profile->ProviderLinkTries.push_back(static_cast<uint32_t>(service));
        profile->Save(m_pPointers->m_pFileIO, nullptr);
    }
    const std::string reason = event->m_error.m_sReason;
    // 4. Signed in, yet the service is not part of the account.
    if ((state == BRSessionStateOpen || state == BRSessionStateOpenNewUser || state == BRSessionStateNoChange) &&
        !m_services[service].active)
    {
        LOG_ERROR("Pretty sure we've failed to link the currently authenticated %s account to the current Zelk "
                  "Session. Reason: %s",
                  GetLoginServiceStringFromEnum(service).c_str(), reason.c_str());
        ReportLinkError("open", service, reason);
    }
    if (state == BRSessionStateOpen || state == BRSessionStateOpenNewUser || state == BRSessionStateNoChange)
        EvaluateService(service);
    // 5. The sign-in for the link itself failed.
    if (state == BRSessionStateClosedLoginFailed)
    {
        LOG_ERROR("Failed to log into link session using %s. Reason: %s",
                  GetLoginServiceStringFromEnum(service).c_str(), reason.c_str());
        ReportLinkError("closed", service, reason);
    }
    // 6. Done with it.
    m_ePendingLinkService = BRLOGIN_INVALID;
}

void BRFriendList::ReportLinkError(const std::string& state, eBRLoginService service, const std::string& reason) const
{
    REZodedudadData data("linkSocialAccountError");
    data.AddPair("state", state);
    data.AddPair("accountService", GetLoginServiceStringFromEnum(service));
    data.AddPair("reason", reason);
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, kAnalyticsDestination);
}

// --- The world outside ---

BRSessionState BRFriendList::GetSessionState() const
{
    const BRSession* session = BRSession::GetActiveSession();
    return session != nullptr ? session->GetState() : BRSessionStateClosed;
}

std::vector<std::string> BRFriendList::GetSignedInProviders() const
{
    const BRSession* session = BRSession::GetActiveSession();
    return session != nullptr ? session->GetUserDetails().providersAvailable : std::vector<std::string>();
}

void BRFriendList::LinkService(eBRLoginService service)
{
    if (BRSession* session = BRSession::GetActiveSession())
        session->ZelkService(service, false);
}

void BRFriendList::SearchKeys(const std::vector<std::string>& keys)
{
    if (BRMassUserLookup* lookup = m_pPointers != nullptr ? m_pPointers->m_pMassUserLookup : nullptr)
        lookup->Search(keys);
}
