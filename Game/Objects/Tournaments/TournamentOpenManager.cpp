#include "Game/Objects/Tournaments/TournamentOpenManager.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Game/Data/BankData.h"
#include "Game/Factories/PrizeDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Tournaments/TournamentHelpers.h"
#include "Game/Objects/Tournaments/TournamentOpenRequests.h"
#include "Game/Objects/Tournaments/TournamentPubSub.h"
#include "Game/Objects/Tournaments/TournamentResultEvents.h"
#include "Game/Objects/Tournaments/TournamentSeasonData.h"

namespace TournamentSeason
{
namespace
{
// Tags are unique across managers, so one manager never takes another's answer.
int32_t s_iNextJoinTag = 1;
} // namespace

CTournamentOpenManager::CTournamentOpenManager(CGameSystemPointers* pointers) : m_pointers(pointers)
{
    // Signed out (or without services) nobody can view the open: nothing is asked, so an offline
    // game logs no failed view on every poll.
    m_requestOpenInfo = [this](const std::string& openId, const std::string& seasonId)
    {
        std::string userId;
        std::string displayName;
        if (SignedInUser(userId, displayName))
            Tournament::GetOpenInfo(EventManager(), openId, seasonId);
        else
            m_viewInFlight = false; // nothing went out, so nothing is waited for
    };
    CEventManager* events = EventManager();
    CObserver<Tournament::ViewOpenResultEvent>::Subscribe(events);
    CObserver<Tournament::JoinOpenResultEvent>::Subscribe(events);
    CObserver<Tournament::LeaveOpenResultEvent>::Subscribe(events);
    CObserver<Tournament::OpenProgressionUpdateEvent>::Subscribe(events);
    CObserver<CSeasonsDataUpdatedEvent>::Subscribe(events);
}

CTournamentOpenManager::~CTournamentOpenManager() = default;

CEventManager* CTournamentOpenManager::EventManager() const
{
    return m_pointers ? m_pointers->m_pEventManager : nullptr;
}

bool CTournamentOpenManager::SignedInUser(std::string& userId, std::string& displayName)
{
    const BRSession* session = BRSession::GetActiveSession();
    if (!session || (session->GetState() != BRSessionStateOpen && session->GetState() != BRSessionStateOpenNewUser))
        return false;
    userId = session->GetUserDetails().brapiID;
    displayName = session->GetUserDetails().displayName;
    return !userId.empty();
}

bool CTournamentOpenManager::SetActiveOpen(const std::string& openId)
{
    // 1. The open already active changes nothing.
    if (openId == m_activeOpen.id)
        return true;
    // 2. Its schedule entry and season; the state is not known until the service reports it.
    const CTournamentSeasonData* schedule = m_pointers ? m_pointers->m_pTournamentSeasonData : nullptr;
    const COpenData open = schedule ? schedule->GetOpenData(openId) : COpenData();
    const CSeasonData season = schedule ? schedule->GetSeasonData(open.seasonId) : CSeasonData();
    m_openStateLoaded = false;
    // 4. A season that is not valid leaves no open active.
    if (!season.IsValid())
    {
        m_activeOpen = COpenData();
        m_activeSeason = CSeasonData();
        m_themeTexture.clear();
        m_themeAssetsPath.clear();
        return false;
    }
    // 3. Take it up and ask for its state and the player's progression.
    m_activeOpen = open;
    m_activeSeason = season;
    m_openState.openId = open.id;
    m_openState.seasonId = open.seasonId;
    m_themeTexture = season.GetThemeTexture();
    m_themeAssetsPath = season.GetThemeAssetsPath();
    m_viewInFlight = false;
    RequestOpenInfo();
    std::string userId;
    std::string displayName;
    if (SignedInUser(userId, displayName))
        RequestPlayerProgression(userId);
    return true;
}

void CTournamentOpenManager::RequestPlayerProgression(const std::string& playerId)
{
    if (m_openStateLoaded && m_openState.playerDetails.count(playerId) == 0)
        return;
    Tournament::Tournament_PubSub::ReadOpenProgression(EventManager(), m_activeSeason.id, m_activeOpen.id, playerId, 0);
}

void CTournamentOpenManager::Poll()
{
    if (m_openState.openId.empty() || m_openState.seasonId.empty())
    {
        LOG_ERROR("Attempting to poll open data with invalid ids.");
        return;
    }
    RequestOpenInfo();
    std::string userId;
    std::string displayName;
    if (SignedInUser(userId, displayName))
        RequestPlayerProgression(userId);
}

std::vector<uint64_t> CTournamentOpenManager::GetStageStartTimes() const
{
    std::vector<uint64_t> times;
    for (const Tournament::SOpenStage& stage : m_openState.stages)
        times.push_back(stage.tournaments.empty() ? 0 : stage.tournaments.front().startAt);
    return times;
}

bool CTournamentOpenManager::GetIncludesTournament(const std::string& tournamentId) const
{
    return GetTournamentPosition(tournamentId).first >= 0;
}

std::pair<int32_t, int32_t> CTournamentOpenManager::GetTournamentPosition(const std::string& tournamentId) const
{
    if (tournamentId.empty())
        return {-1, -1};
    // From the last stage back: a tournament listed in two stages is taken at its later one.
    for (size_t stage = m_openState.stages.size(); stage-- > 0;)
    {
        const std::vector<Tournament::SOpenTournamentDetails>& tournaments = m_openState.stages[stage].tournaments;
        for (size_t index = tournaments.size(); index-- > 0;)
        {
            if (tournaments[index].id == tournamentId)
                return {static_cast<int32_t>(stage), static_cast<int32_t>(index)};
        }
    }
    return {-1, -1};
}

std::map<int32_t, int32_t> CTournamentOpenManager::GetPlayerTournamentIndexHistory(const std::string& playerId) const
{
    std::map<int32_t, int32_t> history;
    for (const auto& [tournamentId, players] : m_progression)
    {
        if (players.count(playerId) == 0)
            continue;
        const auto [stage, index] = GetTournamentPosition(tournamentId);
        history.emplace(stage, index);
    }
    return history;
}

bool CTournamentOpenManager::GetPlayerJoinedOpen(const std::string& playerId) const
{
    return m_openState.playerDetails.count(playerId) != 0;
}

void CTournamentOpenManager::RequestOpenInfo()
{
    if (!m_requestOpenInfo)
        return;
    const double now = CCore::getCurrentTime();
    if (m_viewInFlight && now - m_viewSentAtSeconds < kViewAnswerDeadlineSeconds)
        return;
    m_viewInFlight = true;
    m_viewSentAtSeconds = now;
    m_requestOpenInfo(m_openState.openId, m_openState.seasonId);
}

void CTournamentOpenManager::HandleViewResult(const SViewOpenResult& result)
{
    // 1. Only the answers for this manager's open.
    if (result.open.openId != m_openState.openId)
        return;
    m_viewInFlight = false;
    CEventManager* events = EventManager();
    // 2. The state as reported.
    if (result.success)
    {
        m_openState = result.open;
        m_openStateLoaded = true;
        if (events)
            events->QueueEvent(std::make_unique<Tournament::COpenManagerUpdatedEvent>(this, 0));
        return;
    }
    // 3. A failure empties what was known; the next poll asks again.
    if (result.hasError)
    {
        LOG_ERROR("Error getting data for open %s: %s", m_openState.openId.c_str(), result.errorText.c_str());
        if (events)
            events->QueueEvent(std::make_unique<Tournament::COpenManagerUpdatedEvent>(this, 1));
    }
    else
    {
        LOG_ERROR("Unknown error getting data for open %s", m_openState.openId.c_str());
        if (events)
            events->QueueEvent(std::make_unique<Tournament::COpenManagerUpdatedEvent>(this, 2));
    }
    m_openStateLoaded = false;
    m_openState = result.open;
}

void CTournamentOpenManager::HandleLeaveResult(const SLeaveOpenResult& result)
{
    std::string userId;
    std::string displayName;
    if (!result.success || result.hasError || !SignedInUser(userId, displayName))
        return;
    const auto listed = std::find(m_openState.players.begin(), m_openState.players.end(), userId);
    if (listed != m_openState.players.end())
        m_openState.players.erase(listed);
    m_openState.playerDetails.erase(userId);
}

void CTournamentOpenManager::HandleEvent(Tournament::ViewOpenResultEvent* event, bool& /*handled*/)
{
    if (event == nullptr)
        return;
    SViewOpenResult result;
    result.success = event->success;
    result.hasError = event->serviceError != nullptr && event->serviceError->IsValid();
    if (result.hasError)
        result.errorText = Tournament::DescribeOpenError(*event->serviceError);
    result.open = event->open;
    HandleViewResult(result);
}

void CTournamentOpenManager::HandleEvent(Tournament::JoinOpenResultEvent* event, bool& /*handled*/)
{
    if (event == nullptr)
        return;
    SJoinOpenResult result;
    result.requestTag = event->requestTag;
    // An answer that carries an error is a failure, whatever its flag says: the page says so too,
    // and the price is refunded.
    result.success = event->success && event->serviceError == nullptr;
    if (event->serviceError != nullptr)
        result.errorText = Tournament::DescribeOpenError(*event->serviceError);
    const uint64_t now = static_cast<uint64_t>(std::max<int64_t>(0, BRManager::GetTimeMS()));
    HandleJoinResult(result, now);
}

void CTournamentOpenManager::HandleEvent(Tournament::LeaveOpenResultEvent* event, bool& /*handled*/)
{
    if (event == nullptr)
        return;
    HandleLeaveResult({event->success, event->currentState, event->serviceError != nullptr});
}

void CTournamentOpenManager::HandleEvent(Tournament::OpenProgressionUpdateEvent* event, bool& /*handled*/)
{
    // 1. Only a successful read of this manager's open.
    if (!event || !event->success || event->seasonID != m_activeSeason.id || event->openID != m_activeOpen.id)
        return;
    // 2. Each move names the player under the tournaments it left and entered.
    bool grew = false;
    for (const auto& [playerId, source, destination] : event->progressions)
    {
        if (!source.empty())
            grew |= m_progression[source].insert(playerId).second;
        if (!destination.empty())
            grew |= m_progression[destination].insert(playerId).second;
    }
    // 3. Only news is told.
    CEventManager* events = EventManager();
    if (grew && events)
        events->QueueEvent(std::make_unique<Tournament::COpenManagerUpdatedEvent>(this, 0));
}

void CTournamentOpenManager::HandleEvent(CSeasonsDataUpdatedEvent* /*event*/, bool& /*handled*/)
{
    const CTournamentSeasonData* schedule = m_pointers ? m_pointers->m_pTournamentSeasonData : nullptr;
    if (!schedule)
        return;
    const COpenData open = schedule->GetOpenData(m_activeOpen.id);
    const CSeasonData season = schedule->GetSeasonData(open.seasonId);
    if (open == m_activeOpen && season == m_activeSeason)
        return;
    // Dropped and taken up again with the new schedule; an open gone from it stays dropped.
    SetActiveOpen(std::string());
    SetActiveOpen(open.id);
}

CStagedEntry CTournamentOpenManager::GetCurrentEntry(uint64_t time) const
{
    CStagedEntry current;
    for (const CStagedEntry& band : m_activeOpen.stagedEntries)
    {
        if (band.startTime >= current.startTime && band.startTime < time && time < band.endTime)
            current = band;
    }
    return current;
}

CStagedEntry CTournamentOpenManager::GetNextEntry(uint64_t time) const
{
    CStagedEntry next;
    for (const CStagedEntry& band : m_activeOpen.stagedEntries)
    {
        if (next.startTime != 0 && band.startTime >= next.startTime)
            continue;
        if (band.startTime > time)
            next = band;
    }
    return next;
}

int32_t CTournamentOpenManager::GetPrizeTier(int32_t bandTournament, int32_t bandRound) const
{
    // Widened, so extreme positions from a reply cannot overflow the band value.
    const int64_t query = static_cast<int64_t>(bandTournament) * 10 + bandRound;
    const std::vector<COpenPrizeTier>& tiers = m_activeOpen.prizeTiers;
    for (size_t index = 0; index < tiers.size(); ++index)
    {
        if (static_cast<int64_t>(tiers[index].bandTournament) * 10 + tiers[index].bandRound >= query)
            return static_cast<int32_t>(index);
    }
    return static_cast<int32_t>(tiers.size());
}

std::string CTournamentOpenManager::GetPrizeTierName(uint32_t tierIndex) const
{
    return tierIndex < m_activeOpen.prizeTiers.size() ? m_activeOpen.prizeTiers[tierIndex].name : std::string();
}

std::vector<const SPrizeInfo*> CTournamentOpenManager::GetPrizes(CPrizeDataList& prizes, int32_t bandTournament,
                                                                 int32_t bandRound) const
{
    std::vector<const SPrizeInfo*> found;
    const int32_t tier = GetPrizeTier(bandTournament, bandRound);
    // Past the last tier there is nothing to index.
    if (tier < 0 || static_cast<size_t>(tier) >= m_activeOpen.prizeTiers.size())
        return found;
    const COpenPrizeTier& prizeTier = m_activeOpen.prizeTiers[static_cast<size_t>(tier)];
    if (prizeTier.bandTournament == -1 || prizeTier.bandRound == -1)
        return found;
    for (const std::string& name : prizeTier.prizeNames)
        found.push_back(prizes.GetInfo(name, true));
    return found;
}

int32_t CTournamentOpenManager::TagJoinRequest()
{
    const int32_t tag = s_iNextJoinTag++;
    m_pendingJoins.insert(tag);
    return tag;
}

bool CTournamentOpenManager::HandleJoinResult(const SJoinOpenResult& result, uint64_t now)
{
    // Only this manager's own requests, each answered once.
    if (m_pendingJoins.erase(result.requestTag) == 0)
        return false;
    if (result.success)
    {
        // Listed as pending until the service's next report says more.
        std::string userId;
        std::string displayName;
        if (!SignedInUser(userId, displayName))
            return true;
        if (std::find(m_openState.players.begin(), m_openState.players.end(), userId) == m_openState.players.end())
            m_openState.players.push_back(userId);
        if (m_openState.playerDetails.count(userId) == 0)
        {
            const uint64_t before = m_openState.playerDetails.size();
            m_openState.playerDetails[userId] = {1, userId, displayName, before};
        }
        return true;
    }
    const CStagedEntry band = GetCurrentEntry(now);
    if (band.percent == 0)
    {
        BR_ASSERT(false, "Currenty entry is zero");
        return true;
    }
    // A band that named no cost was never paid for.
    if (band.cost == UINT64_MAX || band.cost == 0)
        return true;
    CBankData* bank = m_pointers ? m_pointers->m_pBankData : nullptr;
    if (!bank)
    {
        LOG_ERROR("Open refund: no bank to give %llu tokens to", static_cast<unsigned long long>(band.cost));
        return true;
    }
    const int64_t amount = band.cost > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(band.cost);
    const std::string error = result.errorText.empty() ? "Unknown" : result.errorText;
    LOG_WARNING("Refund. Failed to join Season %s Open %s. Error: %s", m_activeOpen.seasonId.c_str(),
                m_activeOpen.id.c_str(), error.c_str());
    bank->AddValue(Bank::Wallets::Open, Tournament::Helpers::kOpenTokensCurrency, amount);
    return true;
}
} // namespace TournamentSeason
