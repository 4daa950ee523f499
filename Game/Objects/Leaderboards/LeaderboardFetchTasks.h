#pragma once

#include <array>
#include <map>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/Objects/Leaderboards/LeaderboardRecords.h"
#include "Game/Objects/Leaderboards/LeaderboardType.h"
#include "Game/Tasks/CompoundTask.h"

class BRFriendList;

class CGameSystemPointers;
struct BRError;
struct BRResponseLeaderboardRankRank;
struct BRResponseLeaderboardScore;

namespace NLeaderboard
{
// The key of a type's board for a weekly board id ("WeeklyMedallions:2917"), as GetLookupID
// builds it: the world and friends boards are the week's own board, a region's board carries its
// country code ("WeeklyMedallions:2917:GB") and a clan board is the compiled board of all clans
// ("guild:compiled:WeeklyMedallions:2917:Card"), given the clan. Empty when the week id is not of that form,
// a region has no country code or a clan board no clan. The ladder's board is the season's rating
// board ("ladder:<season>:Rating").
std::string GetRewardBoardID(EType::Enum type, const std::string& weekID, const std::string& extraID);
// The week number of a weekly board id ("<template>:<week>"); -1 when it names none.
int64_t GetRewardWeekNumber(const std::string& boardID);
// The band of the entry in the list, or -1 when the entry has no score or no band reaches it.
int32_t CalculateBanding(const SEntry& entry, const CWeeklyAwardsDataList& list);

// How long a fetch task waits for the service before it gives up with NO_CONNECTION, on the
// game's clock: a reply that never comes (or answers another board) must not hold a screen.
constexpr double kFetchTaskDeadlineSeconds = 30.0;

// The rows of a board's top file, at most the top-score count plus one, sorted by score and ranked
// from 0. A row without a user id or with a score out of range is kept as a row without a score.
void FillTopScores(SLeaderboardInfo& board, const std::vector<BRResponseLeaderboardScore>& rows);
// The rows of a banding file: a score under the minimum shows the minimum and counts as none. Each
// boundary rank goes to the row at its position, or to a new empty row.
void FillBanding(SLeaderboardInfo& board, const std::vector<BRResponseLeaderboardScore>& rows,
                 const std::vector<int64_t>& boundaries, int64_t minimumScore);
// Keeps the rows standing on a band's last rank, numbers them from 0 in score order and pads the
// board with one empty row per band left over.
void ProcessBanding(SLeaderboardInfo& board, const CWeeklyAwardsDataList* list);

class CFetchTopScoresTask;

// Fetches the player's final entry on one board of a past week and the award band it earned,
// from the award text that was in force that week. Writes into the slots its owner gives. The
// friends board is ranked among the player's friends with accounts, through a top-scores task of
// its own; without friends the player keeps an unranked row and earns nothing.
class CFetchLeaderboardResultTask : public TaskBase
{
public:
    CFetchLeaderboardResultTask(CGameSystemPointers* pointers, std::string weekID, EType::Enum type,
                                std::unique_ptr<SWeeklyAwardInfo>* award, EError::Enum* error, SEntry* entry);
    ~CFetchLeaderboardResultTask() override;
    CFetchLeaderboardResultTask(const CFetchLeaderboardResultTask&) = delete;
    CFetchLeaderboardResultTask& operator=(const CFetchLeaderboardResultTask&) = delete;

    void Start() override;
    // True when finished; a reply that has not come by the deadline ends it with NO_CONNECTION.
    bool Update() override;

    // The award text of the rewarded week: the profile's copy, else the current list's; for the
    // pending ladder season, the season's banding.
    std::string GetAwardString() const;
    // True when the id is the profile's pending ladder season rather than a week.
    bool IsSeasonFetch() const;
    // Works out the band of the entry and stores a copy of it in the award slot.
    void ProcessRewards(const SEntry& entry);

protected:
    // The friend list the friends board is ranked through; the task keeps it for its life.
    virtual std::unique_ptr<BRFriendList> MakeFriendList();

private:
    void Finish(EError::Enum error);
    void HandleRanks(bool failed, int64_t rank, int64_t score);
    void StartFriends();
    // True once the friends' ranks are in and the player's row among them has been taken.
    bool UpdateFriends();

    CGameSystemPointers* m_pPointers;
    std::string m_sWeekID;
    EType::Enum m_eType;
    std::unique_ptr<SWeeklyAwardInfo>* m_pAward;
    EError::Enum* m_pError;
    SEntry* m_pEntry;
    std::string m_sLookupID;
    bool m_bDone = false;
    double m_dDeadline = 0.0;
    // The reply's callback holds a weak copy: a task destroyed first hears nothing.
    std::shared_ptr<CFetchLeaderboardResultTask*> m_pSelf;
    // The friends board only: the board, the friend list it is ranked through and its task.
    std::unique_ptr<SLeaderboardInfo> m_pFriendsBoard;
    std::unique_ptr<BRFriendList> m_pFriends;
    std::unique_ptr<CFetchTopScoresTask> m_pFriendsTask;
};

// Fills a board with the top list of its public file, for the board tab on show. The board, the
// error and the friend list belong to the caller. Without a friend service here the friends board
// finishes with NO_FRIENDS.
class CFetchTopScoresTask : public TaskBase
{
public:
    // The friends board is the world board seen through the friend list's friends with accounts;
    // without a friend list it has none (NO_FRIENDS). The list is the caller's.
    CFetchTopScoresTask(CGameSystemPointers* pointers, SLeaderboardInfo& board, EError::Enum& error,
                        BRFriendList* friends = nullptr);
    ~CFetchTopScoresTask() override;

    void Start() override;
    bool Update() override;

protected:
    // The friends board: starts the friend list's lookup; false when there is nobody to look for.
    bool StartFriends();
    // Runs the lookup and then the ranks of the friends found; true when the task has ended.
    bool UpdateFriends();
    void HandleFriendRanks(const BRError* error, const std::vector<BRResponseLeaderboardRankRank>& ranks);

    // The board's key for the current week; empty when there is none (the error is then set).
    std::string CurrentKey(const char* emptyText, const char* stateText);
    // Whether the error still lets the task go on.
    bool CanContinue() const;
    // Ends a task that waited past its deadline.
    bool PastDeadline();

    CGameSystemPointers* m_pPointers;
    SLeaderboardInfo& m_Board;
    EError::Enum& m_eError;
    BRFriendList* m_pFriends;
    std::map<std::string, std::string> m_FriendNames; // by account id
    std::shared_ptr<CFetchTopScoresTask*> m_pSelf;    // the ranks answer finds the task through it
    bool m_bRanksRequested = false;
    bool m_bDone = false;
    double m_dDeadline = 0.0;
};

// Fills a board with one row per award band: the players at the bands' boundary ranks, from the
// board's banding file.
class CFetchBandingTask : public CFetchTopScoresTask
{
public:
    using CFetchTopScoresTask::CFetchTopScoresTask;

    void Start() override;
    bool Update() override;
    void ProcessBanding();
};

// Fetches last week's results of every rewarded board type, one after another, and keeps the
// outcome, the entry and the award of each.
class CLeaderboardFetchRewardsTask : public CompoundTask
{
public:
    CLeaderboardFetchRewardsTask(CGameSystemPointers* pointers, const std::string& weekID);

    // Whether the type's result can earn a reward: the world board with a score above 0, the
    // ladder with one above its minimum; no other type.
    bool Eligible(int32_t type) const;
    // The same for an entry of a type that succeeded: a world score above 0 and at least the
    // board's minimum, a ladder rating above the ladder's minimum times its multiplier.
    static bool IsEligibleEntry(int32_t type, const SEntry& entry);
    bool GetSuccessForType(int32_t type) const;
    EError::Enum GetErrorForType(int32_t type) const;
    SEntry GetPersonalEntryForType(int32_t type) const;
    const SWeeklyAwardInfo* GetAwardForType(int32_t type) const;
    // Hands the type's award over to the caller; null when there is none.
    std::unique_ptr<SWeeklyAwardInfo> TakeAwardForType(int32_t type);
    bool HasAnyAward() const;
    // True when every rewarded type succeeded.
    bool GetOverallSuccess() const;

    // The types a result is fetched for, in order.
    static constexpr std::array<EType::Enum, 8> kRewardedTypes = {
        EType::FRIENDS,       EType::REGION,         EType::WORLD,      EType::LADDER_RATING,
        EType::GUILD_OVERALL, EType::GUILD_STANDARD, EType::GUILD_CARD, EType::GUILD_CLUB};

private:
    CGameSystemPointers* m_pPointers;
    std::array<std::unique_ptr<SWeeklyAwardInfo>, EType::kCount> m_Awards;
    std::array<EError::Enum, EType::kCount> m_Errors{};
    std::array<SEntry, EType::kCount> m_Entries;
};
} // namespace NLeaderboard
