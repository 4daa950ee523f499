#pragma once

#include <cstdint>
#include <vector>

#include "Game/Objects/Profile/Badges/BadgeWinData.h"

class CMatchContext;
class CPlayerProfileV1;
struct RoomInfo;

// What a played match pays the local player once it is over: medallions and battle score, power
// experience, the ladder, room and clan boards, keys and tokens of a first win, cards won by
// wins, achievements, newly reachable tower ranks, the bank's play counters, the platform's score
// boards and a paid match's purse. It reads the match through the screen it belongs to.
class CMatchRewards
{
public:
    explicit CMatchRewards(CMatchContext& match) : m_Match(match) {}

    // Paid once, by the finalising handler.
    void GiveGameCompletedReward(bool won, uint64_t& medallions, uint64_t& battlePoints, int reason);
    void UpdateLockedCardProgress(const RoomInfo& room);
    void TestAchievementProgress();
    void CheckForNewUnlockableItems(const uint64_t& battleScoreBefore, const uint64_t& battleScoreAfter);
    void SendBankData();
    void SendBattleScore();
    void SendWins();
    void SubmitProfileScore(const char* board, int64_t score);
    // Reports the result of a paid match to the purse its lobby staked in, once.
    void ReportPurse(bool won);

    static const char* GetPowerXPReasonName(bool won, int reason);
    static uint32_t ComputeRoundKeys(uint32_t round, float keysPerRound, uint32_t cap, uint32_t minRound);
    static uint32_t ComputeRewardKeys(uint64_t medallions, uint64_t medallionsPerKey, bool rematch);
    static int64_t LowestLadderPlacing(const std::vector<NBadges::SBadgeWinData>& badges);

private:
    // The first match of a pairing: power experience, then a win's boards, keys and tokens.
    void GivePowerXP(bool won, int reason, RoomInfo& room);
    void GiveFirstWinExtras(uint64_t medallions, const RoomInfo* room);
    // Adds or takes back medallions the bank's settlement of the purse differs by.
    void CorrectPurseCredit(int64_t amount);
    // Keeps the match's results: the profile goes up at the next upload and is saved now.
    void SaveProfileAfterMatch(CPlayerProfileV1& profile);

    CMatchContext& m_Match;
};
