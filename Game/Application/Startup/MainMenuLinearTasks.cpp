#include "Game/Application/Startup/MainMenuLinearTasks.h"

#include <algorithm>
#include <exception>

#include <memory>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/IO/File.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUser.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Utilities/ProfanityFilter.h"
#include "Framework/NewFramework/Utilities/ProfanityFilterConfig.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Data/BankData.h"
#include "Game/Events/DisplaySpinnerStatusTextEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Chat/ChatSystemManager.h"
#include "Game/Objects/Guilds/FetchDetailedGuildInfoTask.h"
#include "Game/Objects/Guilds/GuildStructs.h"
#include "Game/Objects/Leaderboards/LeaderboardInfo.h"
#include "Game/Objects/Leaderboards/LeaderboardUpdate.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/PublicStatsFile.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentOpenRequests.h"
#include "Game/Objects/Tournaments/TournamentPubSub.h"
#include "Game/Objects/Tournaments/TournamentSearch.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Application/GlobalGameValues.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Screens/QuibsBaseScreen.h"
#include "Game/Screens/Screens.h"

namespace
{
// Bit 27 of TipsSeen: the tutorial match was played.
constexpr int32_t kTutorialPlayedBit = 0x08000000;
// Account ids are 24 characters long.
constexpr size_t kAccountIdLength = 24;

BRSession* Session()
{
    BRManager* manager = BRManager::GetManager();
    return manager ? manager->GetSessionModule() : nullptr;
}

BRSessionState SessionState()
{
    BRSession* session = Session();
    return session ? session->GetState() : BRSessionStateClosed;
}

bool SignedIn(BRSessionState state)
{
    return state == BRSessionStateOpen || state == BRSessionStateOpenNewUser;
}

bool Reachable(CGameSystemPointers* pointers)
{
    return pointers && pointers->m_pApp && pointers->m_pApp->GetGoogleReachable() != REACH_NOT_REACHABLE;
}

std::string ErrorText(const BRError& error)
{
    return StringHelper::Format("Code: %d\nType: %s\nReason: %s\nFix: %s", error.m_iCode, error.m_sTypeText.c_str(),
                                error.m_sReason.c_str(), error.m_sFix.c_str());
}

void SendAnalytics(const REZodedudadData& data)
{
    if (REZodedudad* analytics = REZodedudad::Instance())
        analytics->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);
}

CFilePolicy* DocumentPolicy(CGameSystemPointers* pointers)
{
    return pointers && pointers->m_pFileIO ? pointers->m_pFileIO->GetPolicyByName("Document") : nullptr;
}
} // namespace

void SVitalTaskSettings::ResetToDefaults()
{
    fTaskDeadline = 45.0f;
    fSignInGiveUp = 15.0f;
    fSignInRetry = 3.0f;
    fBankRetry = 1.0f;
    fBankRetryCap = 8.0f;
}

std::shared_ptr<CompoundTask> make_main_menu_vital_tasks(CGameSystemPointers& pointers)
{
    auto chain = std::make_shared<CompoundTask>();
    chain->Queue(std::make_shared<vital_tasks::SkuDownloaded>(pointers));
    chain->Queue(std::make_shared<vital_tasks::ValidGameVersion>(pointers));
    chain->Queue(std::make_shared<vital_tasks::DeviceSignIn>(pointers));
    chain->Queue(std::make_shared<vital_tasks::UpdateDoNotTrack>(pointers));
    chain->Queue(std::make_shared<vital_tasks::CFetchProfanityFilterConfigTask>(pointers));
    chain->Queue(std::make_shared<vital_tasks::CheckForLeaderboardData>(pointers));
    chain->Queue(std::make_shared<vital_tasks::ProcessLegacyBadges>(pointers));
    chain->Queue(std::make_shared<vital_tasks::FetchAndProcessGuildData>(pointers));
    chain->Queue(std::make_shared<vital_tasks::SearchForExistingUser>(pointers));
    chain->Queue(std::make_shared<vital_tasks::BankCheck>(pointers));
    chain->Queue(std::make_shared<vital_tasks::AdTrackingRequest>(pointers));
    chain->Queue(std::make_shared<vital_tasks::ExistingTournamentCheck>(pointers));
    chain->Queue(std::make_shared<vital_tasks::TournamentCheck>(pointers));
    chain->Queue(std::make_shared<vital_tasks::ProfileCheck>(pointers));
    return chain;
}

namespace vital_tasks
{
void ShowStatus(CGameSystemPointers* pointers, const std::string& text)
{
    if (pointers && pointers->m_pEventManager)
        CEventManager::SendEvent(pointers->m_pEventManager, std::make_unique<DisplaySpinnerStatusTextEvent>(text));
}

// --- SkuDownloaded ---

SkuDownloaded::SkuDownloaded(CGameSystemPointers& pointers) : m_pPointers(&pointers) {}

bool SkuDownloaded::HasServicesAddress()
{
    return !BREndpoints::GetPublicFileBaseUrl(BRCLUSTER_LIVE).empty();
}

void SkuDownloaded::Start()
{
    ShowStatus(m_pPointers, "Downloading Vital Data...");
    // A chain started again after its deadline tells the player it tries again: downloads that
    // gave up would otherwise wait for the next poll, minutes away. One running, due or already
    // arrived is left alone.
    BRSKUSettings* settings = BRSKUSettings::GetInstance();
    if (settings->HasCompleted() || settings->IsDownloading() || settings->IsPendingDownload() ||
        settings->IsPendingRetry() || settings->GetBuildIDs().empty() || !Reachable(m_pPointers) ||
        !HasServicesAddress())
        return;
    settings->Poll(0);
}

bool SkuDownloaded::Update()
{
    // Without a services address there is nothing to download from: the player hears at once what
    // an unreachable network says, instead of waiting for settings that never come.
    if (!Reachable(m_pPointers) || !HasServicesAddress())
    {
        if (m_bDownloadShown)
        {
            ShowStatus(m_pPointers, "Internet Connection Required");
            m_bDownloadShown = false;
        }
        return false;
    }
    if (!m_bDownloadShown)
    {
        ShowStatus(m_pPointers, "Downloading Vital Data...");
        m_bDownloadShown = true;
    }
    if (!BRSKUSettings::GetInstance()->HasCompleted())
        return false;
    if (REZodedudad* analytics = REZodedudad::Instance())
        analytics->Initialise();
    return true;
}

// --- ValidGameVersion ---

ValidGameVersion::ValidGameVersion(CGameSystemPointers& pointers) : m_pPointers(&pointers) {}

void ValidGameVersion::Start()
{
    // The gate; a missing or malformed block leaves the defaults, which let every build play.
    int64_t minimum = 0;
    int64_t revision = 0;
    try
    {
        const nlohmann::json versions = BRSKUSettings::GetInstance()->GetData("versions", true);
        if (!versions.is_object())
            throw std::runtime_error("the block \"versions\" is missing or not an object");
        if (const auto found = versions.find("minimum"); found != versions.end())
        {
            if (!found->is_number_integer())
                throw std::runtime_error("\"minimum\" is not an integer");
            minimum = found->get<int64_t>();
        }
        if (const auto found = versions.find("revision"); found != versions.end())
        {
            if (!found->is_number_integer())
                throw std::runtime_error("\"revision\" is not an integer");
            revision = found->get<int64_t>();
        }
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("Game/MainMenuLinearTasks: %s", error.what());
    }

    // This build against the gate.
    const int64_t version = m_pPointers->m_pApp ? m_pPointers->m_pApp->m_iVersion : 0;
    m_bValid = version >= minimum && revision < kBuildRevision;

    // What the player sees.
    if (m_bValid)
    {
        ShowStatus(m_pPointers, "Vital Data Downloaded");
        return;
    }
    ShowStatus(m_pPointers, "Version out of date.\nPlease update before playing!");
    if (CPlayerProfileV1* profile = m_pPointers->m_pPlayerProfile)
        BRFileClient::s_Instance.Invalidate(profile->GetFullPath("", ""));
}

// --- DeviceSignIn ---

DeviceSignIn::DeviceSignIn(CGameSystemPointers& pointers) : m_pPointers(&pointers) {}

void DeviceSignIn::Start()
{
    m_tStart = CApp::m_gameTime.tWallClock;
    if (SessionState() != BRSessionStateOpen)
        return;
    ShowStatus(m_pPointers, "Signing In Device...");
    CObserver<CMarkOnlineCompleteEvent>::Subscribe(m_pPointers->m_pEventManager);
    m_bDone = false;
    m_bPolling = true;
}

bool DeviceSignIn::Update()
{
    if (m_bPolling)
    {
        m_fCheckDelay -= CApp::m_gameTime.fDeltaTime;
        if (m_fCheckDelay <= 0.0f)
        {
            m_fCheckDelay = SVitalTaskSettings::fSignInRetry;
            CheckOnline();
        }
    }
    return m_bDone;
}

void DeviceSignIn::ShowAlreadyOnline(const char* reason)
{
    CScreenManager* screens = m_pPointers->m_pScreenManager;
    if (!screens || screens->GetScreen("AlreadyOnlineScreen"))
        return;
    REZodedudadData data("showSignInAlert");
    data.AddPair("reason", reason);
    SendAnalytics(data);
    if (CQuibsBaseScreen* screen =
            GetScreenForParadigm("AlreadyOnlineScreen", CGlobalVariables::Instance()->uiParadigm, m_pPointers))
        screens->Load(screen, nullptr, -10.0f, 0);
}

void DeviceSignIn::CheckOnline()
{
    if (!Reachable(m_pPointers))
    {
        ShowAlreadyOnline("no internet");
        return;
    }
    BRModules* modules = BRManager::GetManager() ? BRManager::GetManager()->GetModules() : nullptr;
    BRSession* session = Session();
    if (!modules || !session)
        return;
    m_bPolling = false;
    BRMessageUserOnlineCheck message;
    message.brapiID = SignedInUserID();
    std::weak_ptr<int> alive = m_pToken;
    modules->User()->OnlineCheck(message,
                                 [this, alive](const BRError* error, BRResponseUserOnlineCheck response)
                                 {
                                     if (!alive.expired())
                                         OnOnlineCheckFinished(error, response);
                                 });
}

void DeviceSignIn::OnOnlineCheckFinished(const BRError* error, const BRResponseUserOnlineCheck& response)
{
    if (error)
    {
        LOG_ERROR("Failed to check if we're online: %s", ErrorText(*error).c_str());
        if (static_cast<float>(CApp::m_gameTime.tWallClock - m_tStart) < SVitalTaskSettings::fSignInGiveUp)
        {
            ShowStatus(m_pPointers, "Retrying sign in...");
            m_fCheckDelay = SVitalTaskSettings::fSignInRetry;
            m_bPolling = true;
            return;
        }
        ShowStatus(m_pPointers, "Having trouble signing in.\nPlease try again later.");
        m_bGaveUp = true;
        return;
    }
    BRSession* session = Session();
    const std::string ours = session ? session->GetAccessToken().sessionID : std::string();
    if (response.online.hasSession && response.online.sessionID != ours)
    {
        // Another device holds the account: the already-online screen marks us once it has gone.
        ShowAlreadyOnline("signed in");
        return;
    }
    if (auto* game = dynamic_cast<CKesh5Game*>(m_pPointers->m_pApp))
        game->MarkUserOnline();
}

void DeviceSignIn::HandleEvent(CMarkOnlineCompleteEvent* event, bool& /*handled*/)
{
    if (event->m_pError)
    {
        LOG_ERROR("MARKONLINE: Failed to mark that we're online: %s", ErrorText(*event->m_pError).c_str());
        m_fCheckDelay = SVitalTaskSettings::fSignInRetry;
        m_bPolling = true;
        return;
    }
    if (!event->m_bHasSession)
    {
        LOG_ERROR("MARKONLINE: mark online didn't report error but does not have a session");
        m_fCheckDelay = SVitalTaskSettings::fSignInRetry;
        m_bPolling = true;
        return;
    }
    CObserver<ProfileUploadCompleted>::Subscribe(m_pPointers->m_pEventManager);
    if (CPlayerProfileV1* profile = m_pPointers->m_pPlayerProfile)
    {
        profile->SetUploadMethod(eUpload_Buffered);
        profile->Save(m_pPointers->m_pFileIO, nullptr);
        // A record that may not go up over the account's cloud copy sends no upload whose
        // answer could end this step.
        if (profile->IsAwaitingCloudCopy() || profile->AreCloudUploadsHeld())
            m_bDone = true;
    }
    ShowStatus(m_pPointers, "Device Signed In...");
}

void DeviceSignIn::HandleEvent(ProfileUploadCompleted* /*event*/, bool& /*handled*/)
{
    m_bDone = true;
}

// --- UpdateDoNotTrack ---

UpdateDoNotTrack::UpdateDoNotTrack(CGameSystemPointers& pointers) : m_pPointers(&pointers) {}

void UpdateDoNotTrack::Start()
{
    if (SignedIn(SessionState()))
    {
        const int64_t age = Session()->GetUserDetails().age;
        if (m_pPointers->m_pPlayerProfile)
            m_pPointers->m_pPlayerProfile->Age = static_cast<int32_t>(age);
        if (REZodedudad* analytics = REZodedudad::Instance())
            analytics->SetDoNotTrack(static_cast<int>(age));
    }
    m_bDone = true;
}

// --- CFetchProfanityFilterConfigTask ---

CFetchProfanityFilterConfigTask::CFetchProfanityFilterConfigTask(CGameSystemPointers& pointers) : m_pPointers(&pointers)
{
}

void CFetchProfanityFilterConfigTask::Start()
{
    m_bDone = false;
    BRSession* session = Session();
    const int cluster = session ? static_cast<int>(session->GetServerCluster()) : 3;
    const std::string url = BREndpoints::GetPublicFileBaseUrl(cluster) + "/appdocs/4/appdocs/br-profanity-list.json";
    std::weak_ptr<int> alive = m_pToken;
    const bool started = BRFileClient::s_Instance.Download(
        url,
        [this, alive](bool success, const std::string& folder, const std::string& fileName, const BRError* error)
        {
            if (!alive.expired())
                ProfanityConfigDownloaded(success, folder, fileName, error);
        },
        SHttpTimeoutOptions(), false, false);
    if (!started)
        ProfanityConfigDownloaded(false, "", "", nullptr);
}

std::unique_ptr<CProfanityFilterConfig> CFetchProfanityFilterConfigTask::ReadConfig(const std::string& text)
{
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false, true);
    if (root.is_discarded() || !root.is_object())
        return nullptr;
    auto config = std::make_unique<CProfanityFilterConfig>();
    const auto readList = [&root](const char* key, std::vector<std::string>& out)
    {
        const auto found = root.find(key);
        if (found == root.end())
            return true;
        if (!found->is_array())
            return false;
        for (const nlohmann::json& item : *found)
        {
            if (!item.is_string())
                return false;
            out.push_back(item.get<std::string>());
        }
        return true;
    };
    if (!readList("whitelist", config->whitelist) || !readList("blacklist", config->blacklist) ||
        !readList("interspersals", config->interspersals))
        return nullptr;
    if (const auto found = root.find("template"); found != root.end())
    {
        if (!found->is_string())
            return nullptr;
        config->template_ = found->get<std::string>();
    }
    if (const auto found = root.find("subs"); found != root.end())
    {
        if (!found->is_object())
            return nullptr;
        for (const auto& [name, value] : found->items())
        {
            if (!value.is_string() || value.get<std::string>().size() > CProfanityFilter::kMaxSubstitutionLength)
                return nullptr;
            // An empty key has no first byte to map.
            if (name.empty())
                continue;
            config->subs[name[0]] = value.get<std::string>();
        }
    }
    // Every expression the filter will build stays within its cap.
    for (const std::string& term : config->blacklist)
    {
        for (const std::string& interspersal : config->interspersals)
        {
            if (!term.empty() && !CProfanityFilter::BuildExpression(*config, term, interspersal))
                return nullptr;
        }
    }
    return config;
}

void CFetchProfanityFilterConfigTask::ProfanityConfigDownloaded(bool success, const std::string& folder,
                                                                const std::string& fileName, const BRError* /*error*/)
{
    // The old list goes first in every case.
    if (CProfanityFilter::s_pFallbackConfig == m_pPointers->m_pProfanityFilterConfig)
        CProfanityFilter::s_pFallbackConfig = nullptr;
    m_pPointers->Release(m_pPointers->m_OwnedProfanityFilterConfig);

    // The downloaded file.
    if (!success || !m_pPointers->m_pFileIO)
    {
        Fallback();
        return;
    }
    CFilePolicy* cache = m_pPointers->m_pFileIO->GetPolicyByName("Cache");
    std::unique_ptr<IFile> file =
        cache ? m_pPointers->m_pFileIO->OpenFile(folder + "/" + fileName, *cache, eFileOpenMode_Read) : nullptr;
    std::string text;
    if (!file || !file->ReadString(text) || text.empty())
    {
        Fallback();
        return;
    }

    // Read and install.
    std::unique_ptr<CProfanityFilterConfig> config = ReadConfig(text);
    if (!config)
    {
        LOG_ERROR("Game/MainMenuLinearTasks: the profanity list %s is not a word list; using the built-in one",
                  fileName.c_str());
        Fallback();
        return;
    }
    Install(std::move(config));
}

void CFetchProfanityFilterConfigTask::Fallback()
{
    if (CProfanityFilter::s_pFallbackConfig == m_pPointers->m_pProfanityFilterConfig)
        CProfanityFilter::s_pFallbackConfig = nullptr;
    m_pPointers->Release(m_pPointers->m_OwnedProfanityFilterConfig);
    auto config = std::make_unique<CProfanityFilterConfig>();
    config->LoadDefaults();
    Install(std::move(config));
}

void CFetchProfanityFilterConfigTask::Install(std::unique_ptr<CProfanityFilterConfig> config)
{
    m_pPointers->Own(m_pPointers->m_OwnedProfanityFilterConfig, std::move(config));
    CProfanityFilter::s_pFallbackConfig = m_pPointers->m_pProfanityFilterConfig;
    // The chat may still hold the list just deleted: it masks with the new one from now on.
    if (m_pPointers->m_pChatSystemManager)
        m_pPointers->m_pChatSystemManager->SetProfanityFilterConfig(m_pPointers->m_pProfanityFilterConfig);
    m_bDone = true;
}

// --- CheckForLeaderboardData ---

CheckForLeaderboardData::CheckForLeaderboardData(CGameSystemPointers& pointers) : m_pPointers(&pointers) {}

void CheckForLeaderboardData::Start()
{
    ShowStatus(m_pPointers, "Fetching Leaderboard Data...");
    // The week's record is only valid with a server time: ask for one now rather than in 20 s.
    if (!BRManager::IsServerTimeAvailable() && BRManager::GetManager())
        BRManager::GetManager()->FetchNewServerTime(false);
    NLeaderboard::UpdateCurrentID(m_pPointers);
    m_fServerTimeDelay = 20.0f;
}

bool CheckForLeaderboardData::Update()
{
    const NLeaderboard::CCurrentLeaderboardIDEvent info = NLeaderboard::GetLeaderboardInfo(m_pPointers);
    m_fServerTimeDelay -= CApp::m_gameTime.fDeltaTime;
    if (m_fServerTimeDelay <= 0.0f)
    {
        if (!BRManager::IsServerTimeAvailable() && BRManager::GetManager())
            BRManager::GetManager()->FetchNewServerTime(true);
        m_fServerTimeDelay = 20.0f;
    }
    if (info.m_bSuccess)
    {
        ShowStatus(m_pPointers,
                   info.GetBoardID().empty() ? "Leaderboard Data Missing." : "Leaderboard Data Downloaded.");
        return true;
    }
    if (!NLeaderboard::IsUpdateInProgress(m_pPointers))
        NLeaderboard::UpdateCurrentID(m_pPointers);
    return false;
}

// --- ProcessLegacyBadges ---

ProcessLegacyBadges::ProcessLegacyBadges(CGameSystemPointers& pointers) : m_pPointers(&pointers) {}

void ProcessLegacyBadges::Start()
{
    ShowStatus(m_pPointers, "Processing Legacy Badges...");
}

bool ProcessLegacyBadges::Update()
{
    CPlayerProfileV1* profile = m_pPointers->m_pPlayerProfile;
    if (!profile)
        return true;
    // The first repair that changes something ends this run's repairs.
    const bool changed =
        profile->ConvertLegacyBadges() || profile->FixMissingBadgeTypes() || profile->StripDuplicateBadges();
    if (changed)
    {
        profile->SetUploadMethod(eUpload_Buffered);
        profile->Save(m_pPointers->m_pFileIO, nullptr);
    }
    return true;
}

// --- FetchAndProcessGuildData ---

FetchAndProcessGuildData::FetchAndProcessGuildData(CGameSystemPointers& pointers) : m_pPointers(&pointers) {}

void FetchAndProcessGuildData::Start()
{
    // 1. Who the player is and which clan the profile last joined; then the repair.
    ShowStatus(m_pPointers, "Fetching clan status...");
    m_sUserID = SignedInUserID();
    const CPlayerProfileV1* profile = m_pPointers->m_pPlayerProfile;
    if (profile && !profile->Guilds.empty())
        m_LastJoin = profile->Guilds.front();
    m_pSync = std::make_shared<NGuild::CSyncLocalGuildState>(m_pPointers, m_sUserID);
    m_pSync->Start();
}

bool FetchAndProcessGuildData::Update()
{
    if (m_bDone)
        return true;
    // 2. The repair first; it has already corrected the profile's history.
    if (!m_pSync || !m_pSync->Update())
        return false;
    m_bDone = true;
    CChatSystemManager* chat = m_pPointers->m_pChatSystemManager;
    const NGuild::SGuildInfo& guild = m_pSync->m_Guild;
    const CPlayerProfileV1* profile = m_pPointers->m_pPlayerProfile;
    if (m_pSync->m_eStatusError != NGuild::EError::ERR_GUILD_NO_ERROR)
    {
        // 3. No answer: the previous chat goes on for the clan the profile names. Nobody signed
        // in is no failure worth a line.
        if (m_pSync->m_eStatusError != NGuild::EError::ERR_GUILD_INTERNAL_NO_GUILD)
            LOG_ERROR("%s", NGuild::EError::Serialise(m_pSync->m_eStatusError).c_str());
        if (profile && !profile->GetActiveGuildID().empty())
            ReloadChat(profile->GetActiveGuildID());
        return true;
    }
    if (!m_pSync->m_bInGuild)
    {
        // 4. The membership ended from the other side: the chat goes and the player hears why.
        if (!m_LastJoin.id.empty() && m_LastJoin.leaveMS == 0)
        {
            if (chat)
                chat->Unload();
            if (m_LastJoin.pending)
                ShowAlert("APPLICATION DECLINED", "Your application to join %s was declined.", m_LastJoin.name);
            else
                ShowAlert("KICKED", "You have been removed from %s.", m_LastJoin.name);
        }
    }
    else if (m_pSync->m_eMembersError == NGuild::EError::ERR_GUILD_NO_ERROR)
    {
        // 5. A member: an application that was pending has been accepted.
        if (m_LastJoin.id == guild.sGuildID && m_LastJoin.pending)
        {
            const auto self = guild.mMembers.find(m_sUserID);
            const int32_t level = self == guild.mMembers.end() ? -1 : self->second.ePermissions;
            if (level != NGuild::EPermissions::PENDING)
                ShowAlert("WELCOME", "Congratulations! You have been accepted into %s.", guild.sGuildName);
        }
        ReloadChat(guild.sGuildID);
    }
    // 6. The chat masks with the installed word list.
    if (chat)
        chat->SetProfanityFilterConfig(m_pPointers->m_pProfanityFilterConfig);
    return true;
}

void FetchAndProcessGuildData::ShowAlert(const std::string& title, const std::string& message,
                                         const std::string& clanName) const
{
    const std::string masked = CProfanityFilter::GetCensored(m_pPointers->m_pProfanityFilterConfig, clanName);
    std::string text = message;
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, masked);
    auto* alert = new SAlertScreenData(nullptr, title, text);
    if (m_pPointers->m_pEventManager)
        m_pPointers->m_pEventManager->SendEvent(
            std::make_unique<COpenMenuPopupEvent>("AlertScreen", -10, alert, true, true));
    else
        delete alert;
}

void FetchAndProcessGuildData::ReloadChat(const std::string& clanID) const
{
    if (m_pPointers->m_pChatSystemManager)
        m_pPointers->m_pChatSystemManager->Reload(clanID, m_sUserID);
}

// --- SearchForExistingUser ---

SearchForExistingUser::SearchForExistingUser(CGameSystemPointers& pointers) : m_pPointers(&pointers) {}

void SearchForExistingUser::Start()
{
    BRSession* session = Session();
    const CPlayerProfileV1* profile = m_pPointers->m_pPlayerProfile;
    if (!session || session->GetState() == BRSessionStateOpen || (profile && (profile->TipsSeen & kTutorialPlayedBit)))
        return;
    const std::vector<std::string> services = session->GetLoggedInInterfaceIDs();
    BRModules* modules = BRManager::GetManager()->GetModules();
    if (services.empty() || !modules)
        return;
    m_bBusy = true;
    BRMessageUserSearch message;
    message.method = "provider";
    message.keys = services;
    message.includeOnlineStatus = false;
    std::weak_ptr<int> alive = m_pToken;
    modules->User()->Search(message,
                            [this, alive](const BRError* error, BRResponseUserSearch response)
                            {
                                if (!alive.expired())
                                    OnSearchComplete(error, response);
                            });
    ShowStatus(m_pPointers, LocText(m_pPointers->m_pLoc, 354u));
}

void SearchForExistingUser::OnSearchComplete(const BRError* /*error*/, const BRResponseUserSearch& response)
{
    m_Users = response.users;
    m_bBusy = !m_Users.empty();
    if (m_Users.empty())
    {
        ShowStatus(m_pPointers, "No Account Found");
        return;
    }
    CObserver<CPlayerStatsReceivedEvent>::Subscribe(m_pPointers->m_pEventManager);
    FetchPlayerStats(m_Users.begin()->first, m_Users.begin()->second);
}

void SearchForExistingUser::FetchPlayerStats(const std::string& /*key*/, const BRResponseUser& user)
{
    ShowStatus(m_pPointers, LocText(m_pPointers->m_pLoc, 355u));
    NPlayerStats::SendPlayerStatsRequest(m_pPointers, user.brapiID, "");
}

void SearchForExistingUser::HandleEvent(CPlayerStatsReceivedEvent* event, bool& /*handled*/)
{
    if (m_Users.empty() || event->m_Stats.BRID != m_Users.begin()->second.brapiID)
        return;
    if (event->m_bSuccess)
    {
        ShowStatus(m_pPointers, "Found Account");
        m_bBusy = false;
        auto* data = new SExistingAccountPopupData();
        data->sSearchKey = m_Users.begin()->first;
        data->Stats = event->m_Stats;
        data->User = m_Users.begin()->second;
        COpenMenuPopupEvent request("ExistingAccountPopup", -10, data, false, true);
        CEventManager::SendEvent(m_pPointers->m_pEventManager,
                                 std::make_unique<COpenMenuPopupEvent>(std::move(request)));
        return;
    }
    m_Users.erase(m_Users.begin());
    m_bBusy = !m_Users.empty();
    if (m_Users.empty())
        ShowStatus(m_pPointers, "No Account Details Found");
    else
        FetchPlayerStats(m_Users.begin()->first, m_Users.begin()->second);
}

// --- BankCheck ---

BankCheck::BankCheck(CGameSystemPointers& pointers) : m_pPointers(&pointers) {}

void BankCheck::Start()
{
    CBankData* bank = m_pPointers->m_pBankData;
    if (!bank)
    {
        m_bDone = true;
        return;
    }
    bank->AddValue("BR_ACCDATA", "0x0A", 0);
    bank->AddWallet("BR_OPEN");
    bank->AddWallet("replay_stats");
    m_fRetryPause = SVitalTaskSettings::fBankRetry;
    bank->FetchOnlineBalances(m_pPointers->m_pEventManager);
}

bool BankCheck::Update()
{
    if (m_bDone)
        return true;
    CBankData* bank = m_pPointers->m_pBankData;
    if (bank->HasReceivedOnlineData() && !bank->IsFetching())
    {
        m_bDone = true;
        return true;
    }
    // A failed fetch is repeated after a pause that doubles each time; the chain's deadline
    // bounds the whole wait.
    if (!bank->IsFetching())
    {
        m_fRetryIn -= CApp::m_gameTime.fDeltaTime;
        if (m_fRetryIn <= 0.0f)
        {
            m_fRetryIn = m_fRetryPause;
            m_fRetryPause = std::min(m_fRetryPause * 2.0f, SVitalTaskSettings::fBankRetryCap);
            bank->FetchOnlineBalances(m_pPointers->m_pEventManager);
        }
    }
    return false;
}

// --- AdTrackingRequest ---

AdTrackingRequest::AdTrackingRequest(CGameSystemPointers& pointers) : m_pPointers(&pointers) {}

void AdTrackingRequest::Start()
{
    m_bDone = true;
}

bool AdTrackingRequest::Update()
{
    if (!m_bDone)
        return false;
    if (m_pPointers->m_pAdHandler)
        m_pPointers->m_pAdHandler->SetupAdProviders();
    return true;
}

// --- ExistingTournamentCheck ---

ExistingTournamentCheck::ExistingTournamentCheck(CGameSystemPointers& pointers) : m_pPointers(&pointers) {}

void ExistingTournamentCheck::Start()
{
    // 1. Only a signed-in account has an inbox.
    if (!SignedIn(SessionState()))
    {
        m_bDone = true;
        return;
    }
    // 2. The read, from where the last one ended; the answer comes as an event, found or not.
    ShowStatus(m_pPointers, "Checking Tournament Data..");
    if (m_pPointers->m_pEventManager)
        Subscribe(m_pPointers->m_pEventManager);
    const CPlayerProfileV1* profile = m_pPointers->m_pPlayerProfile;
    const uint64_t offset = profile ? profile->TournamentInboxLastReadTimestamp : 0;
    m_bDone = !Tournament::Tournament_PubSub::ReadTournamentInbox(m_pPointers->m_pEventManager, offset);
}

void ExistingTournamentCheck::HandleEvent(Tournament::IsInTournamentEvent* /*event*/, bool& /*handled*/)
{
    // 3. What the answer means for the player's tournaments is the tournament service's to handle.
    m_bDone = true;
}

// --- TournamentCheck ---

namespace
{
// Which alert a version mismatch shows: its title's and message's text numbers, or none.
std::pair<uint32_t, uint32_t> VersionMismatchAlert(const Tournament::SVersionComparison& order, bool lengthForced)
{
    if (lengthForced || order.tournamentVersionLengthDiffers || order.matchmakingVersionLengthDiffers)
        return {215u, 216u};
    if (order.tournamentVersionOrder < 0 || order.matchmakingVersionOrder < 0)
        return {219u, 220u};
    if (order.tournamentVersionOrder > 0 || order.matchmakingVersionOrder > 0)
        return {217u, 218u};
    return {0u, 0u};
}
} // namespace

TournamentCheck::TournamentCheck(CGameSystemPointers& pointers) : m_pPointers(&pointers) {}

void TournamentCheck::Start()
{
    // 1. The profile's active tournaments, each looked up in the tournament index.
    const CPlayerProfileV1* profile = m_pPointers->m_pPlayerProfile;
    const std::string regular = profile ? profile->ActiveTournamentID : std::string();
    const std::string open = profile ? profile->ActiveOpenTournamentID : std::string();
    m_bRegularDone = regular.empty();
    m_bOpenDone = open.empty();
    if (!regular.empty() || !open.empty())
        ShowStatus(m_pPointers, "Checking Tournament Data...");
    CTournamentSearch* search = m_pPointers->m_pTournamentSearch;
    if (!search)
    {
        // Without the index nothing can be found: not found changes nothing.
        m_bRegularDone = m_bOpenDone = true;
        return;
    }
    std::weak_ptr<int> alive = m_pToken;
    if (!regular.empty())
        search->SearchTournamentByID(
            regular,
            [this, alive](std::shared_ptr<Tournament::STournamentPublicData> found)
            {
                if (!alive.expired())
                    OnAnswer(std::move(found), false);
            },
            "Linear Tasks Active Regular Tournament Grab");
    if (!open.empty())
        search->SearchTournamentByID(
            open,
            [this, alive](std::shared_ptr<Tournament::STournamentPublicData> found)
            {
                if (!alive.expired())
                    OnAnswer(std::move(found), true);
            },
            "Linear Tasks Active Open Tournament Grab");
}

void TournamentCheck::OnAnswer(std::shared_ptr<Tournament::STournamentPublicData> found, bool open)
{
    // 3./4. Each answer finishes its half; only a valid tournament changes anything.
    (open ? m_bOpenDone : m_bRegularDone) = true;
    if (!found)
        return;
    if (!found->IsValid())
    {
        BR_ASSERT(false, "[Tournaments] Tried to get invalid tournament ID as active tournament");
        return;
    }
    Tournament::CService* service = m_pPointers->m_pTournamentService;
    if (!service)
        return;
    if (open)
        service->SetOpenTournamentPublicData(*found);
    else
        service->SetRegularTournamentPublicData(*found);

    // The open tournament also refuses a client whose game data failed its integrity test.
    const std::pair<uint32_t, uint32_t> alert =
        VersionMismatchAlert(Tournament::CompareVersions(*found), open && GetDataHashPartial() != 0);
    if (alert.first == 0)
        return;
    if (open)
    {
        service->LeaveActiveOpenTournament();
        service->ClearActiveOpenTournament(true);
    }
    else
        service->LeaveActiveRegularTournament();
    const CLoc* loc = m_pPointers->m_pLoc;
    auto* data = new SAlertScreenData(nullptr, LocText(loc, alert.first), LocText(loc, alert.second));
    if (m_pPointers->m_pEventManager)
        m_pPointers->m_pEventManager->SendEvent(
            std::make_unique<COpenMenuPopupEvent>("AlertScreen", -10, data, true, true));
    else
        delete data;
}

// --- ProfileCheck ---

ProfileCheck::ProfileCheck(CGameSystemPointers& pointers) : m_pPointers(&pointers) {}

void ProfileCheck::Start()
{
    CFilePolicy* document = DocumentPolicy(m_pPointers);
    const BRSessionState state = SessionState();
    if (document && !SignedIn(state))
    {
        // Only how many: the names are other accounts' ids.
        unsigned count = 0;
        for (const std::string& folder : m_pPointers->m_pFileIO->FoldersInDirectory("", *document))
        {
            if (folder.size() == kAccountIdLength &&
                m_pPointers->m_pFileIO->FileExists(folder + "/Profile.save", *document))
                ++count;
        }
        if (count > 0)
        {
            REZodedudadData data("LoginTraceZelkSaveExists");
            data.AddPair("count", count);
            SendAnalytics(data);
        }
    }
    if (document && SignedIn(state) && m_pPointers->m_pFileIO->FileExists("Profile.save", *document))
        SendAnalytics(REZodedudadData("LoginTraceRootSaveExists"));
    m_bDone = true;
}
} // namespace vital_tasks
