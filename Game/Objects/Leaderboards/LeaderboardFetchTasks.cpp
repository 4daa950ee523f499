#include "Game/Objects/Leaderboards/LeaderboardFetchTasks.h"

#include <algorithm>
#include <cstdint>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageLeaderboard.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleLeaderboard.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Leaderboards/CurrentLeaderboardIDEvent.h"
#include "Game/Objects/Leaderboards/LeaderboardInfo.h"
#include "Game/Objects/Leaderboards/LeaderboardRanks.h"
#include "Game/Objects/Profile/Ladder/LadderSettings.h"
#include "Game/Objects/Profile/Leaderboards/LeaderboardSettings.h"
#include "Game/Objects/Profile/Friends/BRFriendList.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

namespace NLeaderboard
{
namespace EError
{
std::string FlagToString(int32_t error)
{
    static const char* const names[] = {
        "eNone",    "eNoConnection", "eNotSignedIn", "eInvalidState", "eServiceError",
        "eNoScore", "eBadAwardData", "eNoData",      "eNoFriends",    "eLeaderboardUnavailable"};
    return error >= 0 && error < static_cast<int32_t>(std::size(names)) ? names[error] : "INVALID";
}
} // namespace EError

namespace
{
bool IsClanType(EType::Enum type)
{
    return type > EType::GUILD_WARCHEST_IAP_SPEND && type != EType::OPEN_STAGE;
}

bool IsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}
} // namespace

int64_t GetRewardWeekNumber(const std::string& boardID)
{
    // One template word, a colon and the week's digits.
    const size_t colon = boardID.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= boardID.size() || boardID.size() - colon - 1 > 9)
        return -1;
    const std::string stem = boardID.substr(0, colon);
    const std::string digits = boardID.substr(colon + 1);
    if (!std::all_of(stem.begin(), stem.end(), IsWordChar) ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::stoll(digits);
}

std::string GetRewardBoardID(EType::Enum type, const std::string& weekID, const std::string& extraID)
{
    const bool wordExtra =
        !extraID.empty() && extraID.size() <= 64 && std::all_of(extraID.begin(), extraID.end(), IsWordChar);
    // A ladder season has a rating board of its own, under the key its scores are submitted to.
    if (type == EType::LADDER_RATING)
    {
        const bool word =
            !weekID.empty() && weekID.size() <= 64 && std::all_of(weekID.begin(), weekID.end(), IsWordChar);
        return word ? GetLookupID(weekID, type, std::string(), false) : std::string();
    }
    if (GetRewardWeekNumber(weekID) < 0)
        return std::string();
    switch (type)
    {
    case EType::FRIENDS:
    case EType::WORLD:
        return GetLookupID(weekID, type, std::string(), false);
    case EType::REGION:
        // A country code is a short word; anything else names no board.
        return wordExtra && extraID.size() <= 8 ? GetLookupID(weekID, type, extraID, false) : std::string();
    default:
        // A clan's standing is its place among the clans: the compiled board, asked for the clan.
        return IsClanType(type) && wordExtra ? GetLookupID(weekID, type, extraID, true) : std::string();
    }
}

int32_t CalculateBanding(const SEntry& entry, const CWeeklyAwardsDataList& list)
{
    if (entry.score == -1 || entry.rank == -1 || !entry.hasScore)
        return -1;
    return list.GetBandForRank(entry.rank);
}

// --- Rows of the public files ---

namespace
{
// A row of a public file as an entry; rows the file got wrong keep no score and are never ranked
// by it.
SEntry EntryOfRow(const BRResponseLeaderboardScore& row)
{
    SEntry entry(row.userID);
    entry.displayName = row.metadata;
    if (row.userID.empty() || row.score > static_cast<uint64_t>(INT64_MAX))
    {
        entry.score = -1;
        entry.hasScore = false;
        return entry;
    }
    entry.score = static_cast<int64_t>(row.score);
    return entry;
}

void SortByScore(SLeaderboardInfo& board)
{
    std::stable_sort(board.entries.begin(), board.entries.end(),
                     [](const SEntry& a, const SEntry& b) { return SortByScoreDescending(a, b); });
}
} // namespace

void FillTopScores(SLeaderboardInfo& board, const std::vector<BRResponseLeaderboardScore>& rows)
{
    // The count plus one: the board shows the top list and one row past it.
    const size_t limit = static_cast<size_t>(std::max<int32_t>(SSettings::iTopScoreNum, 0)) + 1;
    for (size_t i = 0; i < rows.size() && i < limit; ++i)
        board.entries.push_back(EntryOfRow(rows[i]));
    SortByScore(board);
    for (size_t i = 0; i < board.entries.size(); ++i)
        board.entries[i].rank = static_cast<int64_t>(i);
}

void FillBanding(SLeaderboardInfo& board, const std::vector<BRResponseLeaderboardScore>& rows,
                 const std::vector<int64_t>& boundaries, int64_t minimumScore)
{
    // 1. The rows in file order; a score under the minimum shows the minimum, as no score.
    for (const BRResponseLeaderboardScore& row : rows)
    {
        SEntry entry = EntryOfRow(row);
        if (entry.score < minimumScore)
        {
            entry.score = minimumScore;
            entry.hasScore = false;
        }
        board.entries.push_back(entry);
    }
    // 2. Each boundary rank to the row at its position, or to a new empty row.
    for (size_t i = 0; i < boundaries.size(); ++i)
    {
        if (i < board.entries.size())
        {
            board.entries[i].rank = boundaries[i];
            continue;
        }
        SEntry empty;
        empty.rank = boundaries[i];
        board.entries.push_back(empty);
    }
}

void ProcessBanding(SLeaderboardInfo& board, const CWeeklyAwardsDataList* list)
{
    // 1. Score order.
    SortByScore(board);
    // 2. and 3. Only rows on a band's last rank stay, numbered in order.
    std::vector<SEntry> kept;
    for (SEntry& entry : board.entries)
    {
        if (!list || !list->HasBandingWithRank(entry.rank))
            continue;
        entry.banding = static_cast<int64_t>(kept.size());
        kept.push_back(entry);
    }
    // 4. An empty row for each band left over.
    const size_t bands = list ? list->GetCount() : 0;
    for (size_t band = kept.size(); band < bands; ++band)
    {
        SEntry empty;
        empty.banding = static_cast<int64_t>(band);
        kept.push_back(empty);
    }
    board.entries = std::move(kept);
}

// --- One board ---

CFetchLeaderboardResultTask::CFetchLeaderboardResultTask(CGameSystemPointers* pointers, std::string weekID,
                                                         EType::Enum type, std::unique_ptr<SWeeklyAwardInfo>* award,
                                                         EError::Enum* error, SEntry* entry)
    : m_pPointers(pointers), m_sWeekID(std::move(weekID)), m_eType(type), m_pAward(award), m_pError(error),
      m_pEntry(entry)
{
}

CFetchLeaderboardResultTask::~CFetchLeaderboardResultTask()
{
    if (m_pSelf)
        *m_pSelf = nullptr;
    // The friends' task goes before the list and the board it reads.
    m_pFriendsTask.reset();
}

std::unique_ptr<BRFriendList> CFetchLeaderboardResultTask::MakeFriendList()
{
    return std::make_unique<BRFriendList>();
}

void CFetchLeaderboardResultTask::Finish(EError::Enum error)
{
    if (error != EError::NONE)
        *m_pError = error;
    m_bDone = true;
    if (m_pSelf)
        *m_pSelf = nullptr;
    m_pSelf.reset();
}

bool CFetchLeaderboardResultTask::IsSeasonFetch() const
{
    const CPlayerProfileV1* profile = m_pPointers ? m_pPointers->m_pPlayerProfile : nullptr;
    return profile && !profile->PendingSeason.sID.empty() && profile->PendingSeason.sID == m_sWeekID;
}

std::string CFetchLeaderboardResultTask::GetAwardString() const
{
    const CPlayerProfileV1* profile = m_pPointers ? m_pPointers->m_pPlayerProfile : nullptr;
    // A season pays by the banding it was announced with.
    if (m_eType == EType::LADDER_RATING && IsSeasonFetch())
        return profile->PendingSeason.sBanding;
    std::string text = profile ? profile->GetPreviousWeeklyRewards(m_eType) : std::string();
    if (text.empty() && m_pPointers && m_pPointers->m_pWeeklyAwards[m_eType])
        text = m_pPointers->m_pWeeklyAwards[m_eType]->m_sAwardText;
    return text;
}

bool CFetchLeaderboardResultTask::Update()
{
    if (!m_bDone && m_pFriendsTask && UpdateFriends())
        return true;
    if (!m_bDone && GetClock().GetMonotonicSeconds() >= m_dDeadline)
    {
        LOG_ERROR("CFetchLeaderboardResultTask: no answer for %s in time", EType::FlagToString(m_eType).c_str());
        Finish(EError::NO_CONNECTION);
    }
    return m_bDone;
}

void CFetchLeaderboardResultTask::Start()
{
    m_dDeadline = GetClock().GetMonotonicSeconds() + kFetchTaskDeadlineSeconds;
    CApp* app = m_pPointers ? m_pPointers->m_pApp : nullptr;
    if (!app || app->GetGoogleReachable() == REACH_NOT_REACHABLE)
        return Finish(EError::NO_CONNECTION);
    BRManager* manager = BRManager::GetManager();
    BRSession* session = manager ? manager->GetSessionModule() : nullptr;
    if (!session || session->GetState() != BRSessionStateOpen)
        return Finish(EError::NOT_SIGNED_IN);
    if (*m_pError != EError::NONE)
        return Finish(EError::NONE);
    // A season's fetch asks only the ladder's board, a week's only the weekly ones.
    if ((m_eType == EType::LADDER_RATING) != IsSeasonFetch())
        return Finish(EError::NONE);

    CWeeklyAwardsDataList list;
    const std::string awards = GetAwardString();
    if (!list.LoadFromAwardString(awards))
        return Finish(awards.empty() ? EError::NONE : EError::BAD_AWARD_DATA);
    if (list.GetCount() == 0)
        return Finish(EError::NONE);

    // The player's own row, unranked until the reply says otherwise.
    const CPlayerProfileV1* profile = m_pPointers->m_pPlayerProfile;
    m_pEntry->userID = SignedInUserID();
    m_sLookupID = m_pEntry->userID;
    std::string extraID;
    if (IsClanType(m_eType))
    {
        // A clan board ranks the clan; without an accepted clan there is nothing to rank.
        extraID = m_sLookupID = profile ? profile->GetActiveGuildID() : std::string();
        if (m_sLookupID.empty())
            return Finish(EError::NONE);
    }
    else if (m_eType == EType::REGION)
        extraID = profile ? profile->LeaderboardAwaitingRewardCountryCode : std::string();

    const std::string board = GetRewardBoardID(m_eType, m_sWeekID, extraID);
    BRModules* modules = manager->GetModules();
    if (board.empty() || !modules)
        return Finish(EError::NONE); // this week has no board of the type
    if (m_eType == EType::FRIENDS)
        return StartFriends();

    BRMessageLeaderboardRanks message;
    message.leaderboardID = board;
    message.userIDs = {m_sLookupID};
    m_pSelf = std::make_shared<CFetchLeaderboardResultTask*>(this);
    std::weak_ptr<CFetchLeaderboardResultTask*> weak = m_pSelf;
    const std::string lookup = m_sLookupID;
    modules->Leaderboard()->Ranks(message,
                                  [weak, lookup](const BRError* error, BRResponseLeaderboardRanks response)
                                  {
                                      const std::shared_ptr<CFetchLeaderboardResultTask*> self = weak.lock();
                                      if (!self || !*self)
                                          return;
                                      if (error)
                                          return (*self)->HandleRanks(true, -1, -1);
                                      for (const BRResponseLeaderboardRankRank& rank : response.ranks)
                                      {
                                          if (rank.userID == lookup)
                                              return (*self)->HandleRanks(false, rank.rank, rank.score);
                                      }
                                      (*self)->HandleRanks(true, -1, -1);
                                  });
}

void CFetchLeaderboardResultTask::StartFriends()
{
    // The week's board seen through the friends, with the player's own row unranked until then.
    m_pFriendsBoard = std::make_unique<SLeaderboardInfo>(EType::FRIENDS, SPECIFIED, m_sWeekID, std::string(), false);
    m_pFriendsBoard->AddEntryLookup(m_pEntry->userID);
    m_pFriends = MakeFriendList();
    m_pFriendsTask = std::make_unique<CFetchTopScoresTask>(m_pPointers, *m_pFriendsBoard, *m_pError, m_pFriends.get());
    m_pFriendsTask->Start();
}

bool CFetchLeaderboardResultTask::UpdateFriends()
{
    if (!m_pFriendsTask->Update())
        return false;
    m_pFriendsTask.reset();
    // Without friends the player's own row stays unranked, and so earns no band.
    const SEntry* own = m_pFriendsBoard->GetEntryByID(m_pEntry->userID);
    if (!own || m_pEntry->userID.empty())
    {
        Finish(EError::NO_SCORE);
        return true;
    }
    *m_pEntry = *own;
    ProcessRewards(*m_pEntry);
    Finish(EError::NONE);
    return true;
}

void CFetchLeaderboardResultTask::HandleRanks(bool failed, int64_t rank, int64_t score)
{
    if (m_bDone)
        return;
    if (failed)
        return Finish(EError::NO_SCORE);
    m_pEntry->rank = rank;
    m_pEntry->score = score;
    m_pEntry->hasScore = true;
    ProcessRewards(*m_pEntry);
    Finish(EError::NONE);
}

void CFetchLeaderboardResultTask::ProcessRewards(const SEntry& entry)
{
    CWeeklyAwardsDataList list;
    if (!list.LoadFromAwardString(GetAwardString()))
    {
        *m_pError = EError::BAD_AWARD_DATA;
        return;
    }
    const int32_t band = CalculateBanding(entry, list);
    m_pEntry->banding = band;
    if (const SWeeklyAwardInfo* info = band >= 0 ? list.GetInfoAt(static_cast<size_t>(band)) : nullptr)
        *m_pAward = std::make_unique<SWeeklyAwardInfo>(*info);
}

// --- A board's top list and its bands ---

CFetchTopScoresTask::CFetchTopScoresTask(CGameSystemPointers* pointers, SLeaderboardInfo& board, EError::Enum& error,
                                         BRFriendList* friends)
    : m_pPointers(pointers), m_Board(board), m_eError(error), m_pFriends(friends)
{
}

CFetchTopScoresTask::~CFetchTopScoresTask()
{
    // A ranks answer that comes after the task is gone finds nothing.
    if (m_pSelf)
        *m_pSelf = nullptr;
}

bool CFetchTopScoresTask::StartFriends()
{
    if (!m_pFriends)
        return false;
    if (!m_pFriends->m_bInitialised)
    {
        m_pFriends->Initialise(m_pPointers);
        m_pFriends->m_bPeriodicRefresh = false;
    }
    if (!m_pFriends->HasFinishedSearch() && (!m_pFriends->m_bLookupSent || m_pFriends->m_bResultsProcessed))
        m_pFriends->StartLookup();
    return true;
}

bool CFetchTopScoresTask::UpdateFriends()
{
    if (m_bRanksRequested)
        return PastDeadline();
    if (!m_pFriends->HasFinishedSearch())
    {
        SGameTime frame;
        frame.fDeltaTime = 1.0f / 60.0f;
        m_pFriends->Process(frame);
        return PastDeadline();
    }
    const std::vector<BRFriendInfo> friends = m_pFriends->ZelkFriends();
    BRManager* manager = BRManager::GetManager();
    BRModules* modules = manager ? manager->GetModules() : nullptr;
    if (friends.empty() || !modules)
    {
        m_eError = EError::NO_FRIENDS;
        m_bDone = true;
        return true;
    }
    // The world board, asked about the friends and the player.
    BRMessageLeaderboardRanks message;
    message.leaderboardID = GetAbsoluteLookupID(m_pPointers, m_Board, GetLeaderboardInfo(m_pPointers));
    for (const BRFriendInfo& record : friends)
    {
        if (record.accountId.empty() || m_FriendNames.count(record.accountId))
            continue;
        m_FriendNames[record.accountId] = record.name;
        message.userIDs.push_back(record.accountId);
    }
    const std::string own = SignedInUserID();
    if (!own.empty() && !m_FriendNames.count(own))
    {
        const CPlayerProfileV1* profile = m_pPointers ? m_pPointers->m_pPlayerProfile : nullptr;
        m_FriendNames[own] = profile ? profile->GetName() : std::string();
        message.userIDs.push_back(own);
    }
    m_bRanksRequested = true;
    m_pSelf = std::make_shared<CFetchTopScoresTask*>(this);
    std::weak_ptr<CFetchTopScoresTask*> weak = m_pSelf;
    modules->Leaderboard()->Ranks(message,
                                  [weak](const BRError* error, BRResponseLeaderboardRanks response)
                                  {
                                      const std::shared_ptr<CFetchTopScoresTask*> self = weak.lock();
                                      if (self && *self)
                                          (*self)->HandleFriendRanks(error, response.ranks);
                                  });
    return false;
}

void CFetchTopScoresTask::HandleFriendRanks(const BRError* error,
                                            const std::vector<BRResponseLeaderboardRankRank>& ranks)
{
    if (m_bDone)
        return;
    m_bDone = true;
    if (error)
    {
        LOG_ERROR("The friends' ranks could not be had: %s %s", error->m_sTypeText.c_str(), error->m_sReason.c_str());
        m_eError = EError::SERVICE_ERROR;
        return;
    }
    // The friends with a score this week, ranked among themselves.
    m_Board.entries.clear();
    for (const BRResponseLeaderboardRankRank& rank : ranks)
    {
        const auto name = m_FriendNames.find(rank.userID);
        if (name == m_FriendNames.end() || rank.score < 0)
            continue;
        SEntry entry(rank.userID);
        entry.displayName = name->second;
        entry.score = rank.score;
        entry.hasScore = true;
        m_Board.entries.push_back(std::move(entry));
    }
    const std::string own = SignedInUserID();
    std::stable_sort(m_Board.entries.begin(), m_Board.entries.end(),
                     [&own](const SEntry& a, const SEntry& b) { return SortByScoreDescending(a, b, own); });
    for (size_t i = 0; i < m_Board.entries.size(); ++i)
        m_Board.entries[i].rank = static_cast<int64_t>(i);
}

bool CFetchTopScoresTask::CanContinue() const
{
    return m_eError == EError::NONE || m_eError == EError::NOT_SIGNED_IN || m_eError == EError::NO_SCORE;
}

bool CFetchTopScoresTask::PastDeadline()
{
    if (GetClock().GetMonotonicSeconds() < m_dDeadline)
        return false;
    LOG_ERROR("Leaderboard file of %s did not come in time", EType::FlagToString(m_Board.type).c_str());
    m_eError = EError::NO_CONNECTION;
    m_bDone = true;
    return true;
}

std::string CFetchTopScoresTask::CurrentKey(const char* emptyText, const char* stateText)
{
    const CCurrentLeaderboardIDEvent current = GetLeaderboardInfo(m_pPointers);
    const std::string key = GetAbsoluteLookupID(m_pPointers, m_Board, current);
    if (key.empty())
    {
        m_eError = EError::INVALID_STATE;
        LOG_ERROR("%s", emptyText);
        return std::string();
    }
    int code = m_eError;
    std::string text = "ERROR NOT AVAILABLE";
    if (!CheckValidState(m_pPointers, false, code, text))
    {
        m_eError = static_cast<EError::Enum>(code);
        LOG_ERROR(stateText, text.c_str());
        return std::string();
    }
    return key;
}

namespace
{
BRModuleLeaderboard* LeaderboardModule()
{
    BRManager* manager = BRManager::GetManager();
    BRModules* modules = manager ? manager->GetModules() : nullptr;
    return modules ? modules->Leaderboard() : nullptr;
}

// The status of a file, with its failures turned into the task's error; true when the task ends.
bool FileFinished(eLeaderboardFileStatus status, EError::Enum& error, const char* errorText, const char* httpText)
{
    if (status == eLFS_ERROR || status == eLFS_ERROR_HTTP)
    {
        error = EError::SERVICE_ERROR;
        LOG_ERROR("%s", status == eLFS_ERROR ? errorText : httpText);
        return true;
    }
    return status == eLFS_FETCHED;
}
} // namespace

void CFetchTopScoresTask::Start()
{
    m_dDeadline = GetClock().GetMonotonicSeconds() + kFetchTaskDeadlineSeconds;
    const std::string key = CurrentKey("CFetchTopScoresTask::Start() - lookup leaderboard ID is empty",
                                       "CFetchTopScoresTask::Start() - %s");
    if (key.empty())
        return;
    // Without a friend list the friends board has no friends to rank.
    if (m_Board.type == EType::FRIENDS)
    {
        if (!StartFriends())
        {
            m_eError = EError::NO_FRIENDS;
            m_bDone = true;
        }
        return;
    }
    if (BRModuleLeaderboard* module = LeaderboardModule())
        module->FetchLeaderboardFile(eLF_TOP, key);
}

bool CFetchTopScoresTask::Update()
{
    if (!CanContinue() || m_bDone)
        return true;
    const std::string key = CurrentKey("CFetchTopScoresTask::Start() - lookup leaderboard ID is empty",
                                       "CFetchTopScoresTask::Start() - %s");
    if (key.empty())
        return true;
    // The friends are found before any board is asked: without them there is nothing to ask.
    if (m_Board.type == EType::FRIENDS)
        return UpdateFriends();
    BRModuleLeaderboard* module = LeaderboardModule();
    if (!module)
        return true;
    const eLeaderboardFileStatus status = module->GetFetchStatus(eLF_TOP, key);
    if (!FileFinished(status, m_eError, "CFetchTopScoresTask::Update() - eLFS_ERROR",
                      "CFetchTopScoresTask::Update() - eLFS_ERROR_HTTP"))
        return PastDeadline();
    if (m_eError != EError::SERVICE_ERROR)
    {
        if (const BRResponseLeaderboardTop* top = module->GetFetchedData(eLF_TOP, key))
            FillTopScores(m_Board, top->scores.equal);
    }
    m_bDone = true;
    return true;
}

void CFetchBandingTask::Start()
{
    m_dDeadline = GetClock().GetMonotonicSeconds() + kFetchTaskDeadlineSeconds;
    const std::string key =
        CurrentKey("CFetchBandingTask::Start() - lookup leaderboard ID is empty", "CFetchBandingTask::Start() - %s");
    if (key.empty())
        return;
    // The friends board's bands hold nobody: its rows are the friends themselves.
    if (m_Board.type == EType::FRIENDS)
    {
        if (!StartFriends() || !m_pFriends->HasAnyConnectedServices())
        {
            m_eError = EError::NO_FRIENDS;
            LOG_ERROR("CFetchBandingTask::Start() - no connected services");
            m_bDone = true;
            return;
        }
        // No file is asked for, so nothing is waited for.
        m_Board.entries.clear();
        ProcessBanding();
        m_bDone = true;
        return;
    }
    if (BRModuleLeaderboard* module = LeaderboardModule())
        module->FetchLeaderboardFile(eLF_BANDINGS, key);
}

bool CFetchBandingTask::Update()
{
    if (!CanContinue() || m_bDone)
        return true;
    const std::string key =
        CurrentKey("CFetchBandingTask::Start() - lookup leaderboard ID is empty", "CFetchBandingTask::Start() - %s");
    BRModuleLeaderboard* module = LeaderboardModule();
    if (key.empty() || !module)
        return true;
    const eLeaderboardFileStatus status = module->GetFetchStatus(eLF_BANDINGS, key);
    if (!FileFinished(status, m_eError, "CFetchBandingTask::Update() - eLFS_ERROR",
                      "CFetchBandingTask::Update() - eLFS_ERROR_HTTP"))
        return PastDeadline();
    if (m_eError == EError::SERVICE_ERROR)
    {
        m_bDone = true;
        return true;
    }
    // 1. The least score that counts on this board.
    const int64_t minimum = m_Board.type == EType::LADDER_RATING
                                ? NLadder::SSettings::iScoreMinimum * NLadder::SSettings::iScoreMultiplier
                                : static_cast<int64_t>(std::min<uint64_t>(GetMinimumScoreForLeaderboard(), INT64_MAX));
    // 2. and 3. The rows and the boundary ranks.
    const BRResponseLeaderboardTop* rows = module->GetFetchedData(eLF_BANDINGS, key);
    const BRResponseLeaderboardBandingMap* boundaries = module->GetLeaderboardBanding(key);
    FillBanding(m_Board, rows ? rows->scores.equal : std::vector<BRResponseLeaderboardScore>(),
                boundaries ? boundaries->bandings : std::vector<int64_t>(), minimum);
    // 4. Onto the bands.
    ProcessBanding();
    return true;
}

void CFetchBandingTask::ProcessBanding()
{
    const int32_t type = m_Board.type;
    const CWeeklyAwardsDataList* list =
        m_pPointers && type >= 0 && static_cast<size_t>(type) < m_pPointers->m_pWeeklyAwards.size()
            ? m_pPointers->m_pWeeklyAwards[type]
            : nullptr;
    NLeaderboard::ProcessBanding(m_Board, list);
    m_bDone = true;
}

// --- Every rewarded board ---

CLeaderboardFetchRewardsTask::CLeaderboardFetchRewardsTask(CGameSystemPointers* pointers, const std::string& weekID)
    : m_pPointers(pointers)
{
    m_Errors.fill(EError::NONE);
    for (const EType::Enum type : kRewardedTypes)
        Queue(std::make_shared<CFetchLeaderboardResultTask>(pointers, weekID, type, &m_Awards[type], &m_Errors[type],
                                                            &m_Entries[type]));
}

bool CLeaderboardFetchRewardsTask::Eligible(int32_t type) const
{
    return GetSuccessForType(type) && IsEligibleEntry(type, m_Entries[type]);
}

bool CLeaderboardFetchRewardsTask::IsEligibleEntry(int32_t type, const SEntry& entry)
{
    if (type == EType::WORLD)
        return entry.score > 0 && static_cast<uint64_t>(entry.score) >= SSettings::uiLeaderboardMinimumScore;
    if (type == EType::LADDER_RATING)
        return entry.score != -1 &&
               entry.score > NLadder::SSettings::iScoreMinimum * NLadder::SSettings::iScoreMultiplier;
    return false;
}

bool CLeaderboardFetchRewardsTask::GetSuccessForType(int32_t type) const
{
    if (type < 0 || type >= EType::kCount)
        return false;
    return m_Errors[type] == EError::NONE || m_Errors[type] == EError::NO_FRIENDS;
}

EError::Enum CLeaderboardFetchRewardsTask::GetErrorForType(int32_t type) const
{
    return type >= 0 && type < EType::kCount ? m_Errors[type] : EError::NONE;
}

SEntry CLeaderboardFetchRewardsTask::GetPersonalEntryForType(int32_t type) const
{
    return type >= 0 && type < EType::kCount ? m_Entries[type] : SEntry();
}

const SWeeklyAwardInfo* CLeaderboardFetchRewardsTask::GetAwardForType(int32_t type) const
{
    return type >= 0 && type < EType::kCount ? m_Awards[type].get() : nullptr;
}

std::unique_ptr<SWeeklyAwardInfo> CLeaderboardFetchRewardsTask::TakeAwardForType(int32_t type)
{
    return type >= 0 && type < EType::kCount ? std::move(m_Awards[type]) : nullptr;
}

bool CLeaderboardFetchRewardsTask::HasAnyAward() const
{
    return std::any_of(kRewardedTypes.begin(), kRewardedTypes.end(),
                       [this](EType::Enum type) { return m_Awards[type] != nullptr; });
}

bool CLeaderboardFetchRewardsTask::GetOverallSuccess() const
{
    return std::all_of(kRewardedTypes.begin(), kRewardedTypes.end(),
                       [this](EType::Enum type) { return GetSuccessForType(type); });
}
} // namespace NLeaderboard
