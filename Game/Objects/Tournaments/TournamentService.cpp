#include "Game/Objects/Tournaments/TournamentService.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>
#include <set>
#include <utility>

#include <json/reader.h>
#include <json/value.h>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Platform/NotificationManager.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Leaderboards/LeaderboardRecords.h"
#include "Game/Objects/Leaderboards/LeaderboardType.h"
#include "Game/Objects/Matchmaking/LobbyScreenData.h"
#include "Game/Objects/Profile/Leaderboards/ScoreSubmission.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/PublicStatsFile.h"
#include "Game/Objects/Tournaments/TournamentBracket.h"
#include "Game/Objects/Tournaments/TournamentEvents.h"
#include "Game/Objects/Tournaments/TournamentOpenManager.h"
#include "Game/Objects/Tournaments/TournamentPubSub.h"
#include "Game/Objects/Tournaments/TournamentRequests.h"
#include "Game/Objects/Tournaments/TournamentSearch.h"
#include "Game/Objects/Tournaments/TournamentSeasonData.h"
#include "Game/Objects/UserInterface/MainMenuState.h"

namespace Tournament
{
namespace
{
// Analytics of the service: checkpointed, global, to the second destination.
void SendAnalytics(const std::string& name, const std::string& id)
{
    REZodedudadData data(name);
    data.AddPair("id", id);
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);
}

uint64_t ServerNow()
{
    return static_cast<uint64_t>(std::max<int64_t>(0, BRManager::GetTimeMS()));
}

// A poll table's seconds for a start ms away: the entry with the smallest interval not below ms,
// or the first (largest) when ms exceeds them all; 0 for an empty table.
float PollSeconds(const tIntervalTable& table, uint64_t ms)
{
    const auto& values = table.GetValues();
    if (values.empty())
        return 0.0f;
    float seconds = values.front().second;
    for (const auto& [interval, value] : values)
    {
        if (interval >= ms)
            seconds = value;
    }
    return seconds;
}
} // namespace

// --- Timers and contexts ---

double SServiceTimer::Elapsed() const
{
    return CCore::getCurrentTime() - start;
}

void SServiceTimer::Restart()
{
    start = CCore::getCurrentTime();
}

void SServiceTimer::SetDeadline(double seconds)
{
    start = CCore::getCurrentTime() + seconds;
}

CService::STournamentContext::STournamentContext()
{
    pollTimer.Restart();
}
CService::STournamentContext::~STournamentContext() = default;
CService::STournamentContext::STournamentContext(STournamentContext&&) noexcept = default;
CService::STournamentContext& CService::STournamentContext::operator=(STournamentContext&&) noexcept = default;

void CService::STournamentContext::SetId(const std::string& tournamentId, const std::string& openId,
                                         const std::string& seasonId)
{
    publicData = STournamentPublicData(tournamentId);
    record = STournamentData(tournamentId);
    historicRecord = STournamentData(tournamentId);
    for (STournamentOpenInfo* open : {&publicData.open, &record.open, &historicRecord.open})
    {
        open->openId = openId;
        open->seasonId = seasonId;
    }
}

void CService::STournamentContext::Clear()
{
    publicData = STournamentPublicData();
    record = STournamentData();
    historicRecord = STournamentData();
    pending = SPendingMatch();
    pollTimer.Restart();
    readInFlight = false;
}

// --- Life ---

CService::CService(CGameSystemPointers* pointers)
    : m_pGamePointers(pointers), m_pMatchContext(&m_Regular),
      m_pOpenManager(std::make_shared<TournamentSeason::CTournamentOpenManager>(pointers))
{
    m_presentRetryTimer.Restart();
    m_serverTimeTimer.Restart();
    m_openLeaderboardTimer.Restart();
    m_inboxTimer.Restart();
    m_openPollDeadline.Restart();
    CEventManager* events = Events();
    CObserver<CreateTournamentResultEvent>::Subscribe(events);
    CObserver<JoinTournamentResultEvent>::Subscribe(events);
    CObserver<LeaveTournamentResultEvent>::Subscribe(events);
    CObserver<UpdateTournamentResultEvent>::Subscribe(events);
    CObserver<StartTournamentResultEvent>::Subscribe(events);
    CObserver<PresentForMapResultEvent>::Subscribe(events);
    CObserver<CPlayerStatsReceivedEvent>::Subscribe(events);
    CObserver<IsInTournamentEvent>::Subscribe(events);
    SubscribeMatchmakingEvents();
}

CService::~CService()
{
    *m_alive = false;
}

void CService::SubscribeMatchmakingEvents()
{
    CEventManager* events = Events();
    CObserver<MatchmakingEvents::CFinishedMatchEvent>::Subscribe(events);
    CObserver<MatchmakingEvents::CMatchDoesNotExist>::Subscribe(events);
    CObserver<MatchmakingEvents::CInvalidMatchEvent>::Subscribe(events);
    CObserver<MatchmakingEvents::CMatchFullEvent>::Subscribe(events);
}

CEventManager* CService::Events() const
{
    return m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : nullptr;
}

std::string CService::UserId() const
{
    return SignedInUserID();
}

CPlayerProfileV1* CService::Profile() const
{
    return m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
}

void CService::SaveProfile(bool upload)
{
    CPlayerProfileV1* profile = Profile();
    if (profile == nullptr)
        return;
    if (upload)
        profile->SetUploadMethod(eUpload_Buffered);
    profile->Save(m_pGamePointers->m_pFileIO, nullptr);
}

int32_t CService::Reachability() const
{
    CApp* app = m_pGamePointers != nullptr ? m_pGamePointers->m_pApp : nullptr;
    return app != nullptr ? static_cast<int32_t>(app->GetGoogleReachable()) : 0;
}

// --- Per frame ---

void CService::ConsistencyChecks() const
{
    if (m_Regular.publicData.open.IsValid())
        BR_ASSERT(false, "Regular tournament is open");
    if (m_Regular.publicData.IsValid() && m_Regular.publicData.id == m_Open.publicData.id)
        BR_ASSERT(false, StringHelper::Format("Regular tournament (%s) == Open tournament (%s)",
                                              m_Regular.publicData.id.c_str(), m_Open.publicData.id.c_str())
                             .c_str());
}

void CService::Process(const SGameTime& time)
{
    // 1. Switched off by the server settings.
    if (!Settings::bEnabled)
        return;
    // 2. to 4.
    ConsistencyChecks();
    ProcessOpenManager();
    ProcessInbox();
    // 5. and 6.
    ConsistencyChecks();
    ProcessTournamentContext(time, m_Open);
    ProcessTournamentContext(time, m_Regular);
    // 7. One context's bracket map goes to matchmaking.
    const auto [presence, timing] = GetWhichTournament();
    if (presence == 3)
        ProcessMatchmaking(time, timing >= 3 ? m_Regular : m_Open);
    else if (presence == 2)
        ProcessMatchmaking(time, m_Open);
    else if (presence == 1)
        ProcessMatchmaking(time, m_Regular);
    // 8.
    ConsistencyChecks();
}

CBaseScreen* CService::FindScreen(const std::string& name) const
{
    CScreenManager* screens = m_pGamePointers != nullptr ? m_pGamePointers->m_pScreenManager : nullptr;
    return screens != nullptr ? screens->GetScreenRecursive(name) : nullptr;
}

bool CService::IsMainMenuShowing() const
{
    const auto* menu = dynamic_cast<const IMainMenuState*>(FindScreen("MainMenuScreen"));
    return menu != nullptr && menu->IsShowingMenu();
}

void CService::SubmitOpenStageScore(uint32_t score, const std::string& seasonId, const std::string& board)
{
    NLeaderboard::SubmitScore(m_pGamePointers, NLeaderboard::EType::OPEN_STAGE, score, NLeaderboard::NONE, seasonId,
                              board);
}

float CService::GetPollTime(uint64_t ms, bool listed, bool viewed) const
{
    const bool lowPriority = !listed && viewed;
    const tIntervalTable* table = nullptr;
    if (FindScreen("TournamentOpenSubScreen_StagingArea") != nullptr)
        table = lowPriority ? &Settings::fBROpenStagingAreaUpdateInterval_LowPrio
                            : &Settings::fBROpenStagingAreaUpdateInterval;
    else if (FindScreen("TournamentOpenSubScreen_LiveArea") != nullptr)
        table =
            lowPriority ? &Settings::fBROpenLiveAreaUpdateInterval_LowPrio : &Settings::fBROpenLiveAreaUpdateInterval;
    else if (!viewed)
        table = &Settings::fBROpenLiveAreaUpdateInterval;
    else
        table =
            listed ? &Settings::fBROpenBackgroundUpdateInterval : &Settings::fBROpenBackgroundUpdateInterval_LowPrio;
    // An empty table or a zero entry would poll every frame.
    return std::max(1.0f, PollSeconds(*table, ms));
}

void CService::ProcessOpenManager()
{
    if (m_openPollDeadline.Elapsed() < 0.0)
        return;
    TournamentSeason::CTournamentSeasonData* seasons =
        m_pGamePointers != nullptr ? m_pGamePointers->m_pTournamentSeasonData : nullptr;
    // 1. Whether the player is in the open's player list, and whether its last view succeeded.
    const std::vector<std::string>& players = m_pOpenManager->GetOpenState().players;
    const bool listed = std::find(players.begin(), players.end(), UserId()) != players.end();
    const bool viewed = m_pOpenManager->IsOpenStateLoaded();
    // 2. A new current open is taken up first; the deadline stays due.
    const std::string current = seasons != nullptr ? seasons->GetCurrentOpenId() : std::string();
    if (current != m_pOpenManager->GetActiveOpen().id)
    {
        m_pOpenManager->SetActiveOpen(current);
        return;
    }
    // 3. The poll, and the next one by how near the open's next stage is: the reported stage
    // times, else the schedule's.
    if (!m_pOpenManager->GetActiveSeason().IsValid())
        return;
    m_pOpenManager->Poll();
    std::vector<uint64_t> starts = m_pOpenManager->GetStageStartTimes();
    if (starts.empty())
    {
        for (const TournamentSeason::CStageData& stage : m_pOpenManager->GetActiveOpen().stages)
            starts.push_back(stage.startTime);
    }
    if (starts.empty())
        BR_ASSERT(false, "Missing start times for open");
    const uint64_t serverNow = ServerNow();
    for (const uint64_t start : starts)
    {
        if (start > serverNow)
            m_openPollDeadline.SetDeadline(GetPollTime(start - serverNow, listed, viewed));
    }
    if (m_openPollDeadline.Elapsed() >= 0.0)
    {
        const uint64_t last = starts.empty() ? 0 : starts.back();
        const uint64_t ms = starts.empty() ? 3600000 : (last > serverNow ? last - serverNow : serverNow - last);
        m_openPollDeadline.SetDeadline(GetPollTime(ms, listed, viewed));
    }
}

void CService::ProcessInbox()
{
    const BRSessionState state = BRManager::GetManager()->GetSessionModule()->GetState();
    if (state != BRSessionStateOpen && state != BRSessionStateOpenNewUser)
        return;
    if (m_inboxTimer.Elapsed() < Settings::fInboxUpdateInterval)
        return;
    m_inboxTimer.Restart();
    const CPlayerProfileV1* profile = Profile();
    Tournament_PubSub::ReadTournamentInbox(Events(),
                                           profile != nullptr ? profile->TournamentInboxLastReadTimestamp : 0);
}

void CService::TriggerInboxCheck(float seconds)
{
    m_inboxTimer.start = CCore::getCurrentTime() - std::max(0.0f, Settings::fInboxUpdateInterval - seconds);
}

void CService::ProcessTournamentContext(const SGameTime& /*time*/, STournamentContext& ctx)
{
    if (ctx.record.id.empty())
        return;
    const std::string user = UserId();
    // 1. Advancing in an open: the winner of a stage's final moves on to the next tournament.
    if (ctx.record.state.completed && ctx.record.IsOpenValid() && !ctx.record.bracket.rounds.empty())
    {
        if (!m_bOpenStandingsSent)
        {
            SendOpenLeaderboardUpdate(ctx.record);
            m_bOpenStandingsSent = true;
        }
        const SBracketRound& lastRound = ctx.record.bracket.rounds.back();
        if (!lastRound.matchups.empty())
        {
            const SMatchupData final = lastRound.matchups.back();
            const STournamentOpenInfo open = ctx.record.open;
            const auto [r0, r1] = final.GetMatchupResults().GetOverallResult();
            const bool isFirst = final.players[0] == user;
            const bool isSecond = final.players[1] == user;
            const EResult::Enum mine = isFirst ? r0 : (isSecond ? r1 : EResult::TR_TBD);
            if (!open.nextTournament.empty() && (isFirst || isSecond) &&
                (mine == EResult::TR_WIN || mine == EResult::TR_BYE))
            {
                if (!m_Open.record.open.openId.empty())
                {
                    LeaveActiveOpenTournament();
                    ClearActiveOpenTournament(true);
                }
                m_Open.SetId(open.nextTournament, open.openId, open.seasonId);
                UpdatePublicData(m_Open);
                if (CPlayerProfileV1* profile = Profile())
                    profile->ActiveOpenTournamentID = open.nextTournament;
                SaveProfile(false);
                m_bOpenStandingsSent = false;
            }
        }
    }
    // 2. The channel.
    ProcessUpdateTournament(ctx);
    // 3. The open stage's standing.
    if (ctx.record.IsValid() && ctx.record.IsPlayerInTournament(user) &&
        m_openLeaderboardTimer.Elapsed() >= Settings::fOpenLeaderboardUpdateInterval)
    {
        SendOpenLeaderboardUpdate(ctx.record);
        m_openLeaderboardTimer.Restart();
    }
}

void CService::ProcessPushNotifications(STournamentContext& ctx)
{
    if (!IsMainMenuShowing())
        return;
    CNotificationManager* notifications = CNotificationManager::GetInstance();
    const std::vector<sPushNotification> received = notifications->m_received;
    // Each tournament push is acted on once and then taken from the list, also one without a
    // delivery id: left there it would be acted on again every frame.
    std::vector<size_t> handled;
    for (size_t index = 0; index < received.size(); ++index)
    {
        const sPushNotification& notification = received[index];
        const auto data = notification.userData.find("data");
        if (notification.type != 2 || data == notification.userData.end())
            continue;
        try
        {
            Json::Value payload;
            Json::CharReaderBuilder builder;
            const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
            std::string errors;
            if (!reader->parse(data->second.data(), data->second.data() + data->second.size(), &payload, &errors))
                throw std::runtime_error(errors);
            if (!payload.isObject())
                continue;
            const Json::Value& typeValue = payload["type"];
            const Json::Value& idValue = payload["tournament_id"];
            const std::string type = typeValue.isString() ? typeValue.asString() : std::string();
            const std::string tournamentId = idValue.isString() ? idValue.asString() : std::string();
            if (type != "tournament")
                continue;
            handled.push_back(index);
            const auto delivery = notification.userData.find("push_delivery_uuid");
            const std::string key =
                delivery != notification.userData.end() ? delivery->second : "notification:" + data->second;
            if (!m_handledPushes.insert(key).second)
                continue;
            if (notification.launched || notification.launchedInactive)
            {
                if (CEventManager* events = Events())
                    events->SendEvent(std::make_unique<GoToTournamentEvent>(ctx.publicData));
            }
            ctx.refresh = tournamentId == ctx.record.id;
        }
        catch (const std::exception& exception)
        {
            LOG_ERROR("%s", exception.what());
        }
    }
    // Removed from the last, so the earlier indexes stay right.
    for (auto it = handled.rbegin(); it != handled.rend(); ++it)
        notifications->RemoveReceived(*it);
}

void CService::ProcessUpdateTournament(STournamentContext& ctx)
{
    const std::string user = UserId();
    // 1. The player's role.
    const uint64_t startAt = ctx.record.state.startAt;
    const uint64_t updated = ctx.record.lastUpdated;
    EPlayerType::Enum role = EPlayerType::Viewer;
    if (ctx.record.state.completed)
        role = EPlayerType::Viewer;
    else if (ctx.record.creator == user && !user.empty())
        role = startAt <= updated ? EPlayerType::Player : EPlayerType::Creator;
    else if (ctx.record.IsLivePlayerInTournament(user) || (ctx.record.IsPlayerInTournament(user) && startAt < updated))
        role = EPlayerType::Player;
    // 2. The rate, doubled in the background; never below the floor of the settings.
    const auto found = Settings::PubSubUpdateRates.find(role);
    float rate = found != Settings::PubSubUpdateRates.end() ? found->second : 0.0f;
    if (ctx.priority == PRIORITY_BACKGROUND)
        rate *= 2.0f;
    rate = std::max(rate, Settings::kMinPubSubUpdateRate);
    // 3. Tournament pushes.
    ProcessPushNotifications(ctx);
    // 4. Server time, at most once per interval for both contexts.
    if (m_serverTimeTimer.Elapsed() >= Settings::fServerTimeUpdateInterval)
    {
        m_serverTimeTimer.Restart();
        BRManager::GetManager()->FetchNewServerTime(false);
    }
    // 5. The channel: one read at a time, unless an answer is long overdue.
    const bool readDue = ctx.pollTimer.Elapsed() >= rate || ctx.refresh;
    if (readDue && (!ctx.readInFlight || ctx.pollTimer.Elapsed() >= kReadAnswerDeadlineSeconds))
    {
        ctx.refresh = false;
        ctx.pollTimer.Restart();
        // Set first: a read refused at once answers within the call.
        ctx.readInFlight = true;
        GetTournamentData(Events(), static_cast<eREACH_Availability>(Reachability()), ctx.record);
        UpdatePublicData(ctx);
    }
}

// --- Results ---

CService::STournamentContext& CService::ContextFor(const STournamentData& record)
{
    return record.open.IsValid() ? m_Open : m_Regular;
}

void CService::HandleEvent(UpdateTournamentResultEvent* event)
{
    if (event == nullptr)
        return;
    // Any answer for a context's tournament ends its read, a failed one too.
    for (STournamentContext* ctx : {&m_Regular, &m_Open})
        if (!event->tournament.id.empty() && event->tournament.id == ctx->record.id)
            ctx->readInFlight = false;
    if (!event->success)
        return;
    HandleUpdateTournamentResult(event, ContextFor(event->tournament));
}

void CService::HandleUpdateTournamentResult(UpdateTournamentResultEvent* event, STournamentContext& ctx)
{
    const STournamentData& read = event->tournament;
    // 1. Only the context's own tournament.
    if (read.id != ctx.record.id)
        return;
    // 2.
    const bool isOpen = ctx.publicData.open.IsValid();
    const auto clear = [this, isOpen]
    {
        if (isOpen)
            ClearActiveOpenTournament(true);
        else
            ClearActiveRegularTournament(true);
    };
    // 3. A tournament whose rules are gone has expired.
    if (!read.rules.IsValid())
    {
        SendAnalytics("tournamentDataExpired", read.id);
        clear();
        return;
    }
    // 4. Taken when the player is in it (or made it without playing).
    const std::string user = UserId();
    if ((read.creator == user && !read.rules.creatorIsPlayer) || read.IsPlayerInTournament(user))
    {
        ctx.record = read;
        RequestMissingPlayerData(ctx);
    }
    else if (ctx.record.IsPlayerInTournament(user))
    {
        ctx.record = read;
        ctx.refresh = true;
    }
    else
    {
        SendAnalytics("tournamentDataMismatch", read.id);
        clear();
    }
    // 5. The time the player last looked moves on to a start that has passed.
    CPlayerProfileV1* profile = Profile();
    uint64_t lastViewed = 0;
    if (profile != nullptr)
        lastViewed = isOpen ? profile->OpenTournamentLastViewedTimestamp : profile->TournamentLastViewedTimestamp;
    if (lastViewed <= read.state.startAt && read.state.startAt <= event->time)
    {
        lastViewed = read.state.startAt;
        if (profile != nullptr)
            (isOpen ? profile->OpenTournamentLastViewedTimestamp : profile->TournamentLastViewedTimestamp) = lastViewed;
    }
    // 6. The tournament as the player last saw it.
    STournamentData historic = read;
    historic.ClearLastUpdatedTimes();
    historic.bracket.rounds.clear();
    historic.lastUpdated = lastViewed;
    ctx.historicRecord = UpdateTournament(historic, lastViewed);
}

void CService::HandleEvent(CreateTournamentResultEvent* event)
{
    if (event == nullptr || !event->success)
        return;
    const std::string current = m_Regular.record.id;
    if (!current.empty() && current != event->tournament.id)
    {
        BR_ASSERT(false, StringHelper::Format(
                             "Trying to handle creating a tournament (%s) while in a different tournament (%s)",
                             event->tournament.id.c_str(), current.c_str())
                             .c_str());
        return;
    }
    m_Regular.record = event->tournament;
    m_Regular.publicData = event->publicData;
    const std::string user = UserId();
    if (CPlayerProfileV1* profile = Profile())
    {
        m_playerStats.insert_or_assign(user, profile->GetPlayerStats(true));
        profile->ActiveTournamentID = event->tournament.id;
    }
    SaveProfile(true);
    SetupTournamentRoom(m_Regular.record, m_pGamePointers);
}

void CService::HandleEvent(JoinTournamentResultEvent* event)
{
    if (event == nullptr || !event->success)
        return;
    const bool open = event->tournament.open.IsValid();
    STournamentContext& ctx = open ? m_Open : m_Regular;
    const std::string current = ctx.record.id;
    if (!current.empty() && current != event->tournament.id)
    {
        BR_ASSERT(false, StringHelper::Format(
                             "Trying to handle joining a tournament (%s) while in a different tournament (%s)",
                             event->tournament.id.c_str(), current.c_str())
                             .c_str());
        return;
    }
    ctx.record = event->tournament;
    if (CPlayerProfileV1* profile = Profile())
    {
        m_playerStats.insert_or_assign(UserId(), profile->GetPlayerStats(true));
        (open ? profile->ActiveOpenTournamentID : profile->ActiveTournamentID) = event->tournament.id;
    }
    SaveProfile(true);
    SetupTournamentRoom(ctx.record, m_pGamePointers);
    ctx.refresh = true;
}

void CService::HandleEvent(LeaveTournamentResultEvent* event)
{
    if (event == nullptr)
        return;
    const bool open = event->tournament.open.IsValid();
    STournamentContext& ctx = open ? m_Open : m_Regular;
    if (event->tournament.id != ctx.record.id)
        return;
    ctx.record = STournamentData();
    ctx.publicData = STournamentPublicData();
    if (CPlayerProfileV1* profile = Profile())
        (open ? profile->ActiveOpenTournamentID : profile->ActiveTournamentID).clear();
    SaveProfile(true);
}

void CService::HandleEvent(StartTournamentResultEvent* event)
{
    if (event == nullptr || !event->success)
        return;
    if (event->tournament.id == m_Regular.record.id)
        m_Regular.record = event->tournament;
    else if (event->tournament.id == m_Open.record.id)
        m_Open.record = event->tournament;
}

void CService::HandleEvent(CPlayerStatsReceivedEvent* event)
{
    if (event == nullptr)
        return;
    const std::string id = event->m_Stats.BRID;
    m_pendingStatsRequests.erase(std::remove(m_pendingStatsRequests.begin(), m_pendingStatsRequests.end(), id),
                                 m_pendingStatsRequests.end());
    m_playerStats.insert_or_assign(id, event->m_Stats);
}

void CService::HandleEvent(IsInTournamentEvent* event)
{
    if (event == nullptr)
        return;
    if (!event->success)
    {
        LOG_ERROR("Failed to read tournament from inbox");
        TriggerInboxCheck(5.0f);
        return;
    }
    CPlayerProfileV1* profile = Profile();
    if (profile != nullptr)
        profile->TournamentInboxLastReadTimestamp = event->offset;
    if (event->tournamentID.empty())
        return;
    if (!event->openID.empty())
    {
        if (event->openID == "LEAVE")
        {
            ClearActiveOpenTournament(true);
            return;
        }
        if (profile != nullptr)
            profile->ActiveOpenTournamentID = event->tournamentID;
        SaveProfile(false);
        m_Open.SetId(event->tournamentID, event->openID, event->seasonID);
        UpdatePublicData(m_Open);
        return;
    }
    if (event->tournamentID == "LEAVE")
    {
        ClearActiveRegularTournament(true);
        return;
    }
    if (profile != nullptr)
        profile->ActiveTournamentID = event->tournamentID;
    SaveProfile(false);
    SetRegularTournamentPublicData(STournamentPublicData(event->tournamentID));
    UpdatePublicData(m_Regular);
}

// --- Leaving and clearing ---

void CService::ClearActiveRegularTournament(bool save)
{
    m_notifiedMatches.clear();
    m_Regular.Clear();
    if (CPlayerProfileV1* profile = Profile())
        profile->ActiveTournamentID.clear();
    if (save)
        SaveProfile(true);
}

void CService::TriggerOpenDataPoll(float delaySeconds)
{
    m_openPollDeadline.SetDeadline(delaySeconds);
}

void CService::ClearActiveOpenTournament(bool save)
{
    m_notifiedMatches.clear();
    m_Open.Clear();
    if (CPlayerProfileV1* profile = Profile())
        profile->ActiveOpenTournamentID.clear();
    if (save)
        SaveProfile(true);
}

void CService::LeaveActiveRegularTournament()
{
    if (m_Regular.publicData.open.IsValid())
    {
        BR_ASSERT(false, "Tried to leave tournament that is an open");
        return;
    }
    if (!m_Regular.publicData.IsValid())
        return;
    LeaveTournament(Events(), static_cast<eREACH_Availability>(Reachability()), m_Regular.record);
    ClearActiveRegularTournament(true);
}

void CService::LeaveActiveOpenTournament()
{
    if (m_Open.publicData.id.empty())
    {
        BR_ASSERT(false, "Tried to leave an invalid open tournament");
        return;
    }
    if (m_Open.publicData.open.openId.empty())
    {
        BR_ASSERT(false, "Tried to leave open that isn't an open");
        return;
    }
    if (m_Open.publicData.IsValid())
        LeaveTournament(Events(), static_cast<eREACH_Availability>(Reachability()), m_Open.record);
}

// --- Public data and players ---

void CService::UpdatePublicData(STournamentContext& ctx)
{
    CTournamentSearch* search = m_pGamePointers != nullptr ? m_pGamePointers->m_pTournamentSearch : nullptr;
    if (ctx.publicData.id.empty() || search == nullptr)
        return;
    // The context is the service's; an answer after the service is gone is dropped.
    STournamentContext* target = &ctx;
    std::weak_ptr<bool> alive = m_alive;
    search->SearchTournamentByID(
        ctx.publicData.id,
        [target, alive](std::shared_ptr<STournamentPublicData> result)
        {
            const std::shared_ptr<bool> living = alive.lock();
            if (!living || !*living || result == nullptr)
                return;
            if (!result->IsValid())
            {
                BR_ASSERT(false, "[Tournaments] Tried to get invalid tournament ID as active tournament");
                return;
            }
            if (target->publicData.id == result->id)
                target->publicData = *result;
        },
        "Next Open tournament grab");
}

void CService::RequestMissingPlayerData(STournamentContext& ctx)
{
    std::vector<std::string> ids;
    const auto add = [&ids](const std::string& id)
    {
        if (id.empty() || id == kDummyPlayerId || std::find(ids.begin(), ids.end(), id) != ids.end())
            return;
        ids.push_back(id);
    };
    for (const std::string& player : ctx.record.players)
        add(player);
    for (const SBracketRound& round : ctx.record.bracket.rounds)
    {
        for (const SMatchupData& matchup : round.matchups)
        {
            add(matchup.players[0]);
            add(matchup.players[1]);
        }
    }
    for (const std::string& id : ids)
    {
        if (m_playerStats.count(id) != 0)
            continue;
        m_pendingStatsRequests.push_back(id);
        NPlayerStats::SendPlayerStatsRequest(m_pGamePointers, id, "");
    }
}

void CService::SendOpenLeaderboardUpdate(const STournamentData& record)
{
    if (!record.open.IsValid())
        return;
    const std::string user = UserId();
    uint32_t score = record.open.stage == 0 ? 100u : 0u;
    // The positions name every map; a matchup's tally counts once, or a matchup of several maps
    // would score its results once per map.
    std::set<std::pair<int32_t, int32_t>> counted;
    for (const SBracketPosition& position : record.bracket.GetMatchupPositionsForPlayer(user))
    {
        const SMatchupData* matchup = record.bracket.GetMatchupAtPosition(position);
        if (matchup == nullptr || !counted.insert({position.round, position.match}).second)
            continue;
        const size_t side = matchup->players[0] == user ? 0 : 1;
        const SMatchupResults results = matchup->GetMatchupResults();
        const int64_t wins = results.wins[side] + results.byes[side];
        const int64_t losses = results.losses[side] + results.forfeits[side];
        const int64_t points = wins * record.open.openStagePoints.mapWin + losses * record.open.openStagePoints.mapLoss;
        score = static_cast<uint32_t>(static_cast<int64_t>(score) + points);
    }
    if (score == m_lastOpenStageScore)
        return;
    const std::string board = StringHelper::Format("%s:stage:%d", record.open.openId.c_str(), record.open.stage);
    SubmitOpenStageScore(score, record.open.seasonId, board);
    m_lastOpenStageScore = score;
}

// --- Queries ---

std::pair<int32_t, int32_t> CService::GetWhichTournament() const
{
    const bool regular = m_Regular.publicData.IsValid();
    const bool open = m_Open.publicData.IsValid();
    const int32_t presence = (regular ? 1 : 0) | (open ? 2 : 0);
    if (!open)
        return {presence, 5};
    const uint64_t now = ServerNow();
    const uint64_t start = m_Open.record.state.startAt != 0 ? m_Open.record.state.startAt : m_Open.publicData.startAt;
    const ETournamentState::Enum state = m_Open.record.state.state;
    if (state == ETournamentState::Complete || m_Open.publicData.completed)
        return {presence, 0};
    if (state == ETournamentState::Active)
        return {presence, 1};
    if (state == ETournamentState::Pending && start < now + Settings::uTimeToForceOpenTournamentMS)
        return {presence, 2};
    if (start < now + Settings::uTimeToPreventNewTournamentMS)
        return {presence, 3};
    return {presence, regular ? 5 : 4};
}

namespace
{
bool IsOpenCurrent(std::pair<int32_t, int32_t> which)
{
    return which.first == 2 || (which.first == 3 && which.second <= 2);
}
} // namespace

const STournamentData& CService::GetCurrentTournamentData() const
{
    return IsOpenCurrent(GetWhichTournament()) ? m_Open.record : m_Regular.record;
}

const STournamentPublicData& CService::GetCurrentTournamentPublicData() const
{
    return IsOpenCurrent(GetWhichTournament()) ? m_Open.publicData : m_Regular.publicData;
}

const STournamentData& CService::GetCurrentTournamentHistoricData(const STournamentData& /*ignored*/) const
{
    return IsOpenCurrent(GetWhichTournament()) ? m_Open.historicRecord : m_Regular.historicRecord;
}

STournamentData CService::GetTournamentHistoricData(const STournamentData& data) const
{
    if (data.id == m_Open.record.id && m_Open.record.IsValid())
        return m_Open.historicRecord;
    if (data.id == m_Regular.record.id && m_Regular.record.IsValid())
        return m_Regular.historicRecord;
    return data;
}

CService::STournamentContext* CService::GetTournamentContext(const std::string& id)
{
    if (id == m_Open.publicData.id)
        return &m_Open;
    if (id == m_Regular.publicData.id)
        return &m_Regular;
    return nullptr;
}

bool CService::HasPublicDataForTournament(const std::string& id) const
{
    if (id.empty())
        BR_ASSERT(false, "Checking for public data forempty tournament id");
    return id == m_Open.publicData.id || id == m_Regular.publicData.id;
}

bool CService::HasDataForTournament(const std::string& id) const
{
    if (id.empty())
        BR_ASSERT(false, "Checking for data for empty tournament id");
    return id == m_Open.record.id || id == m_Regular.record.id;
}

// --- Changes by screens ---

void CService::SetRegularTournamentPublicData(const STournamentPublicData& data)
{
    if (data.id == m_Open.publicData.id || data.open.IsValid())
        BR_ASSERT(false, "Trying to set regular tournament to Open");
    m_Regular.publicData = data;
    m_Regular.record.id = data.id;
}

void CService::SetOpenTournamentPublicData(const STournamentPublicData& data)
{
    m_Open.publicData = data;
    m_Open.record.id = data.id;
}

void CService::SetPriority(const std::string& id, ePriority priority)
{
    if (id == m_Open.publicData.id)
        m_Open.priority = priority;
    if (id == m_Regular.publicData.id)
        m_Regular.priority = priority;
}
} // namespace Tournament
