#include "Game/Objects/Guilds/GuildTasks.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Guilds/Guild.h"
#include "Game/Objects/Leaderboards/LeaderboardInfo.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Objects/Profile/PublicStatsFile.h"

namespace NGuild
{
namespace
{
CEventManager* GuildTaskEvents(CGameSystemPointers* pointers)
{
    return pointers ? pointers->m_pEventManager : nullptr;
}

eREACH_Availability GuildTaskReachability(CGameSystemPointers* pointers)
{
    return pointers && pointers->m_pApp ? pointers->m_pApp->GetGoogleReachable() : REACH_NOT_REACHABLE;
}

// Whether an answer belongs to the request: while the request is being made (no number yet) the
// only answer that can arrive is its own refusal.
bool IsGuildAnswerFor(uint32_t expected, uint32_t got)
{
    return expected == 0 || expected == got;
}

void SetGuildError(EError::Enum* slot, EError::Enum value)
{
    if (slot)
        *slot = value;
}

bool GuildErrorSet(const EError::Enum* slot)
{
    return slot && *slot != EError::ERR_GUILD_NO_ERROR;
}

// A task that has waited past its deadline ends with a bad response.
bool GuildTaskTimedOut(const CGuildTaskDeadline& deadline, bool done, EError::Enum* slot)
{
    if (done || !deadline.HasPassed())
        return false;
    LOG_ERROR("Game/Objects/Profile/Guilds/GuildTasks: a clan task waited %.0f s for its answer and gives up",
              kGuildTaskDeadlineSeconds);
    if (!GuildErrorSet(slot))
        SetGuildError(slot, EError::ERR_GUILD_BAD_RESPONSE);
    return true;
}

template <class T> void StopListening(CObserver<T>& observer)
{
    observer.Unsubscribe(observer.GetSubscribedManager());
}
} // namespace

int64_t SpendUnits(int64_t cents)
{
    // The unit is never 0 once read; a hand-set 0 still must not divide.
    const auto unit = static_cast<int64_t>(std::max<uint64_t>(SSettings::uiUSCentToMultiplier, 1));
    return cents / unit;
}

void CGuildTaskDeadline::Begin()
{
    m_started = GetClock().GetMonotonicSeconds();
}

bool CGuildTaskDeadline::HasPassed() const
{
    return m_started >= 0.0 && GetClock().GetMonotonicSeconds() - m_started > kGuildTaskDeadlineSeconds;
}

CGuildTask::CGuildTask(CGameSystemPointers* pointers, EError::Enum* error, bool endsOnError)
    : m_pPointers(pointers), m_pError(error), m_bEndsOnError(endsOnError)
{
}

bool CGuildTask::Update()
{
    const auto finished = [this] { return m_bDone || (m_bEndsOnError && HasError()); };
    if (GuildTaskTimedOut(m_Deadline, finished(), m_pError))
    {
        StopWaiting();
        m_bDone = true;
    }
    return finished();
}

void CGuildTask::SetError(EError::Enum code) const
{
    SetGuildError(m_pError, code);
}

bool CGuildTask::HasError() const
{
    return GuildErrorSet(m_pError);
}

CEventManager* CGuildTask::Events() const
{
    return GuildTaskEvents(m_pPointers);
}

eREACH_Availability CGuildTask::Reachability() const
{
    return GuildTaskReachability(m_pPointers);
}

// --- Clan record and score ---

CFetchGuildInfoTask::CFetchGuildInfoTask(CGameSystemPointers* pointers, std::string guildID, SGuildInfo* guild,
                                         EError::Enum* error)
    : CGuildTask(pointers, error), m_sGuildID(std::move(guildID)), m_pGuild(guild)
{
}

void CFetchGuildInfoTask::Start()
{
    m_Deadline.Begin();
    CObserver<CFetchGuildsResultEvent>::Subscribe(Events());
    m_uiRequestID = 0;
    m_uiRequestID =
        FetchGuilds(Events(), Reachability(), m_pPointers ? m_pPointers->m_pFileIO : nullptr, {m_sGuildID}, true);
}

void CFetchGuildInfoTask::StopWaiting()
{
    StopListening<CFetchGuildsResultEvent>(*this);
    StopListening<NLeaderboard::CRanksReceivedEvent>(*this);
}

void CFetchGuildInfoTask::HandleEvent(CFetchGuildsResultEvent* event)
{
    if (!IsGuildAnswerFor(m_uiRequestID, event->uiRequestID))
        return;
    StopListening<CFetchGuildsResultEvent>(*this);
    if (event->eError != EError::ERR_GUILD_NO_ERROR)
    {
        SetError(event->eError);
        m_bDone = true;
        return;
    }
    if (!event->bSuccess || event->vGuilds.empty())
    {
        SetError(EError::ERR_GUILD_BAD_RESPONSE);
        m_bDone = true;
        return;
    }
    if (HasError())
    {
        m_bDone = true;
        return;
    }
    // The fetched record carries neither members nor war chest: the caller's stay.
    if (m_pGuild)
    {
        MemberMap members = std::move(m_pGuild->mMembers);
        SWarChestInfo chest = std::move(m_pGuild->sWarChestInfo);
        *m_pGuild = event->vGuilds.front();
        m_pGuild->mMembers = std::move(members);
        m_pGuild->sWarChestInfo = std::move(chest);
    }
    // The clan's score on the overall board of the clans.
    m_Board.type = NLeaderboard::EType::GUILD_OVERALL;
    m_Board.compiled = true;
    m_Board.entries.clear();
    m_Board.AddEntryLookup(m_sGuildID);
    m_sBoardKey = NLeaderboard::GetLookupID(m_pPointers, m_Board);
    CObserver<NLeaderboard::CRanksReceivedEvent>::Subscribe(Events());
    NLeaderboard::GetRanks(m_pPointers, NLeaderboard::SLeaderboardInfo(m_Board));
}

void CFetchGuildInfoTask::HandleEvent(NLeaderboard::CRanksReceivedEvent* event)
{
    // Only the answer about this clan's board.
    if (event->boards.count(m_sBoardKey) == 0)
        return;
    StopListening<NLeaderboard::CRanksReceivedEvent>(*this);
    m_bDone = true;
    if (!event->m_bSuccess || event->m_iError != NLeaderboard::EError::NONE)
    {
        SetError(EError::ERR_GUILD_BAD_RESPONSE);
        return;
    }
    m_Board = event->boards.at(m_sBoardKey);
    const NLeaderboard::SEntry* entry = m_Board.GetEntryByID(m_sGuildID);
    // A clan without a score keeps the one it had.
    if (entry && entry->score >= 0 && m_pGuild)
        m_pGuild->iScore = entry->score;
}

// --- Members ---

CFetchGuildMembersTask::CFetchGuildMembersTask(CGameSystemPointers* pointers, const SGuildInfo* guild,
                                               MemberMap* members, EError::Enum* error)
    : CGuildTask(pointers, error), m_pGuild(guild), m_pMembers(members)
{
}

void CFetchGuildMembersTask::Start()
{
    m_Deadline.Begin();
    Subscribe(Events());
    const std::string guildID = m_pGuild ? m_pGuild->sGuildID : std::string();
    // A player in no clan has no member list: refused here as the request would refuse it, without
    // asking and without the request's complaint.
    if (guildID.empty())
    {
        StopListening<CFetchMembersResultEvent>(*this);
        SetError(EError::ERR_GUILD_BAD_PARAMETERS);
        m_bDone = true;
        return;
    }
    const uint64_t limit = SSettings::uiMaxApplicants + (m_pGuild ? m_pGuild->uiNumMembers : 0);
    m_uiRequestID = 0;
    m_uiRequestID = FetchMembers(Events(), Reachability(), guildID, limit, {});
}

void CFetchGuildMembersTask::StopWaiting()
{
    StopListening<CFetchMembersResultEvent>(*this);
}

void CFetchGuildMembersTask::HandleEvent(CFetchMembersResultEvent* event)
{
    if (!IsGuildAnswerFor(m_uiRequestID, event->uiRequestID))
        return;
    StopListening<CFetchMembersResultEvent>(*this);
    m_bDone = true;
    if (event->eError != EError::ERR_GUILD_NO_ERROR)
        SetError(event->eError);
    else if (!event->bSuccess)
        SetError(EError::ERR_GUILD_BAD_RESPONSE);
    else if (m_pMembers)
        *m_pMembers = event->mMembers;
}

// --- Member statistics ---

CFetchGuildMemberStatsTask::CFetchGuildMemberStatsTask(CGameSystemPointers* pointers, MemberMap* members,
                                                       EError::Enum* error)
    : CGuildTask(pointers, error, false), m_pMembers(members)
{
}

void CFetchGuildMemberStatsTask::Start()
{
    m_Deadline.Begin();
    if (HasError() || !m_pMembers || m_pMembers->empty())
    {
        m_bDone = true;
        return;
    }
    Subscribe(Events());
    for (const auto& [memberID, member] : *m_pMembers)
        m_Waiting.insert(memberID);
    // Copied first: an answer given during a request changes the map's records, not its keys.
    const std::vector<std::string> ids(m_Waiting.begin(), m_Waiting.end());
    for (const std::string& memberID : ids)
        NPlayerStats::SendPlayerStatsRequest(m_pPointers, memberID, std::string());
}

void CFetchGuildMemberStatsTask::StopWaiting()
{
    StopListening<CPlayerStatsReceivedEvent>(*this);
}

void CFetchGuildMemberStatsTask::HandleEvent(CPlayerStatsReceivedEvent* event)
{
    // Only the answer about a member still awaited counts, failed or not.
    const std::string& playerID = event->m_Stats.BRID;
    if (m_Waiting.erase(playerID) == 0)
        return;
    ++m_iAnswers;
    if (event->m_bSuccess)
    {
        const auto member = m_pMembers->find(playerID);
        if (member != m_pMembers->end())
            member->second.sStats = event->m_Stats;
    }
    else
        SetError(EError::ERR_GUILD_BAD_RESPONSE);
    if (m_Waiting.empty())
    {
        StopListening<CPlayerStatsReceivedEvent>(*this);
        m_bDone = true;
    }
}

// --- The player's clan ---

CFetchPlayerGuildStatusTask::CFetchPlayerGuildStatusTask(CGameSystemPointers* pointers, std::string playerID,
                                                         bool* inGuild, SGuildInfo* guild, EError::Enum* error)
    : CGuildTask(pointers, error), m_sPlayerID(std::move(playerID)), m_pInGuild(inGuild), m_pGuild(guild)
{
}

void CFetchPlayerGuildStatusTask::Start()
{
    m_Deadline.Begin();
    Subscribe(Events());
    m_uiRequestID = 0;
    m_uiRequestID = GetMemberGuild(Events(), Reachability(), m_sPlayerID);
}

void CFetchPlayerGuildStatusTask::StopWaiting()
{
    StopListening<CGetMemberGuildEvent>(*this);
}

void CFetchPlayerGuildStatusTask::HandleEvent(CGetMemberGuildEvent* event)
{
    if (!IsGuildAnswerFor(m_uiRequestID, event->uiRequestID))
        return;
    StopListening<CGetMemberGuildEvent>(*this);
    m_bDone = true;
    if (event->eError != EError::ERR_GUILD_NO_ERROR)
    {
        SetError(event->eError);
        LOG_ERROR("Error getting player's guild: %s ", event->sMessage.c_str());
        return;
    }
    if (!event->bSuccess)
    {
        SetError(EError::ERR_GUILD_BAD_RESPONSE);
        return;
    }
    if (m_pInGuild)
        *m_pInGuild = false;
    if (!event->bIsMember)
        return;
    if (m_pInGuild)
        *m_pInGuild = true;
    if (m_pGuild)
        *m_pGuild = event->sGuildInfo;
}

// --- Contributions ---

CFetchGuildMemberContributionsTask::CFetchGuildMemberContributionsTask(CGameSystemPointers* pointers,
                                                                       std::string guildID, MemberMap* members,
                                                                       EError::Enum* error,
                                                                       NLeaderboard::ESession session,
                                                                       std::string weekID)
    : CGuildTask(pointers, error), m_sGuildID(std::move(guildID)), m_eSession(session), m_sWeekID(std::move(weekID)),
      m_pMembers(members)
{
    // The boards' keys do not depend on the members: an answer is known as this task's before it starts.
    using namespace NLeaderboard;
    m_sOverallKey =
        GetLookupID(m_pPointers, SLeaderboardInfo(EType::GUILD_OVERALL, m_eSession, m_sWeekID, m_sGuildID, false));
    m_sSpendKey = GetLookupID(
        m_pPointers, SLeaderboardInfo(EType::GUILD_WARCHEST_IAP_SPEND, m_eSession, m_sWeekID, m_sGuildID, false));
}

void CFetchGuildMemberContributionsTask::Start()
{
    using namespace NLeaderboard;
    m_Deadline.Begin();
    // 1. The clan's raw overall and spend boards; 2. every member looked up on both.
    SLeaderboardInfo overall(EType::GUILD_OVERALL, m_eSession, m_sWeekID, m_sGuildID, false);
    SLeaderboardInfo spend(EType::GUILD_WARCHEST_IAP_SPEND, m_eSession, m_sWeekID, m_sGuildID, false);
    if (m_pMembers)
    {
        for (const auto& [memberID, member] : *m_pMembers)
        {
            overall.AddEntryLookup(memberID);
            spend.AddEntryLookup(memberID);
        }
    }
    m_sOverallKey = GetLookupID(m_pPointers, overall);
    m_sSpendKey = GetLookupID(m_pPointers, spend);
    // 3. One request for both.
    Subscribe(Events());
    GetRanks(m_pPointers, std::vector<SLeaderboardInfo>{overall, spend});
}

void CFetchGuildMemberContributionsTask::StopWaiting()
{
    StopListening<NLeaderboard::CRanksReceivedEvent>(*this);
}

void CFetchGuildMemberContributionsTask::HandleEvent(NLeaderboard::CRanksReceivedEvent* event)
{
    // Only the answer about exactly this clan's two raw boards.
    const auto overall = event->boards.find(m_sOverallKey);
    const auto spend = event->boards.find(m_sSpendKey);
    if (overall == event->boards.end() || spend == event->boards.end() || event->boards.size() != 2)
        return;
    StopListening<NLeaderboard::CRanksReceivedEvent>(*this);
    m_bDone = true;
    if (!event->m_bSuccess)
    {
        SetError(EError::ERR_GUILD_BAD_RESPONSE);
        return;
    }
    if (!m_pMembers)
        return;
    // A row without a score is no contribution; a former member's row adds that member.
    if (overall != event->boards.end())
    {
        for (const NLeaderboard::SEntry& entry : overall->second.entries)
        {
            if (entry.score >= 0)
                (*m_pMembers)[entry.userID].iScore = entry.score;
        }
    }
    if (spend != event->boards.end())
    {
        for (const NLeaderboard::SEntry& entry : spend->second.entries)
        {
            if (entry.score >= 0)
                (*m_pMembers)[entry.userID].iSpend = SpendUnits(entry.score);
        }
    }
    for (auto& [memberID, member] : *m_pMembers)
    {
        if (member.sMemberID.empty())
            member.sMemberID = memberID;
    }
}

// --- War chest ---

CFetchWarChestTask::CFetchWarChestTask(CGameSystemPointers* pointers, std::string guildID, std::string playerID,
                                       MemberMap* members, SWarChestInfo* chest, EError::Enum* error,
                                       NLeaderboard::ESession session, std::string weekID)
    : CGuildTask(pointers, error), m_sGuildID(std::move(guildID)), m_sPlayerID(std::move(playerID)),
      m_pMembers(members), m_eSession(session), m_sWeekID(std::move(weekID)), m_pChest(chest)
{
    // The boards' keys do not depend on the members: an answer is known as this task's before it starts.
    using namespace NLeaderboard;
    for (const auto& [type, compiled] :
         {std::pair{EType::WORLD, false}, std::pair{EType::GUILD_OVERALL, false}, std::pair{EType::GUILD_OVERALL, true},
          std::pair{EType::GUILD_WARCHEST_IAP_SPEND, true}, std::pair{EType::GUILD_WARCHEST_IAP_SPEND, false}})
        m_Keys.insert(GetLookupID(m_pPointers, SLeaderboardInfo(type, m_eSession, m_sWeekID, m_sGuildID, compiled)));
}

void CFetchWarChestTask::Start()
{
    using namespace NLeaderboard;
    m_Deadline.Begin();
    // 1. The five boards of the week.
    std::vector<SLeaderboardInfo> boards = {
        SLeaderboardInfo(EType::WORLD, m_eSession, m_sWeekID, m_sGuildID, false),
        SLeaderboardInfo(EType::GUILD_OVERALL, m_eSession, m_sWeekID, m_sGuildID, false),
        SLeaderboardInfo(EType::GUILD_OVERALL, m_eSession, m_sWeekID, m_sGuildID, true),
        SLeaderboardInfo(EType::GUILD_WARCHEST_IAP_SPEND, m_eSession, m_sWeekID, m_sGuildID, true),
        SLeaderboardInfo(EType::GUILD_WARCHEST_IAP_SPEND, m_eSession, m_sWeekID, m_sGuildID, false),
    };
    boards[0].AddEntryLookup(m_sPlayerID);
    boards[1].AddEntryLookup(m_sPlayerID);
    boards[2].AddEntryLookup(m_sGuildID);
    boards[3].AddEntryLookup(m_sGuildID);
    if (m_pMembers)
    {
        for (const auto& [memberID, member] : *m_pMembers)
            boards[4].AddEntryLookup(memberID);
    }
    m_Keys.clear();
    for (const SLeaderboardInfo& board : boards)
        m_Keys.insert(GetLookupID(m_pPointers, board));
    // 2. One request for them all.
    Subscribe(Events());
    GetRanks(m_pPointers, boards);
}

void CFetchWarChestTask::StopWaiting()
{
    StopListening<NLeaderboard::CRanksReceivedEvent>(*this);
}

void CFetchWarChestTask::HandleEvent(NLeaderboard::CRanksReceivedEvent* event)
{
    using namespace NLeaderboard;
    // Only the answer about this clan's five boards (the raw ones name the clan).
    const bool ours = event->boards.size() == m_Keys.size() &&
                      std::all_of(event->boards.begin(), event->boards.end(),
                                  [this](const auto& board) { return m_Keys.count(board.first) != 0; });
    if (!ours)
        return;
    // 1. The answer is in.
    StopListening<CRanksReceivedEvent>(*this);
    m_bDone = true;
    if (!event->m_bSuccess)
    {
        SetError(EError::ERR_GUILD_BAD_RESPONSE);
        return;
    }
    if (!m_pChest)
        return;
    SWarChestInfo& chest = *m_pChest;
    // 2. The boards of this clan in key order, raw ones before compiled ones.
    for (auto& [key, board] : event->boards)
    {
        if (board.extraID != m_sGuildID || m_Keys.count(key) == 0)
            continue;
        const std::string& lookFor = board.compiled ? m_sGuildID : m_sPlayerID;
        const SEntry* entry = board.GetEntryByID(lookFor);
        const bool found = entry && entry->score >= 0;
        if (found)
        {
            switch (board.type)
            {
            case EType::GUILD_WARCHEST_IAP_SPEND:
                if (entry->score > 0)
                    chest.iSpend = SpendUnits(entry->score);
                break;
            case EType::GUILD_OVERALL:
                (board.compiled ? chest.iClanKeys : chest.iPlayerKeys) = entry->score;
                break;
            case EType::WORLD:
                chest.iMedallions = entry->score;
                break;
            default:
                break;
            }
        }
        // 3. Heroes, from the spend boards: members whose spend reached one whole unit.
        if (board.type != EType::GUILD_WARCHEST_IAP_SPEND || !found)
            continue;
        if (board.compiled)
        {
            chest.iHeroBonus = 0;
            for (const SEntry& row : board.entries)
            {
                const int64_t units = SpendUnits(std::max<int64_t>(row.score, 0));
                if (units >= 1)
                    chest.iHeroBonus += units;
            }
        }
        else
        {
            chest.vHeroIDs.clear();
            for (const SEntry& row : board.entries)
            {
                if (SpendUnits(std::max<int64_t>(row.score, 0)) >= 1)
                    chest.vHeroIDs.push_back(row.userID);
            }
        }
    }
    // 4. The tier the clan's keys reach.
    chest.sTier = SSettings::GetTier(chest.iClanKeys);
}
} // namespace NGuild
