#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Game/Objects/Leaderboards/CurrentLeaderboardIDEvent.h"
#include "Game/Objects/Leaderboards/LeaderboardRecords.h"

class CGameSystemPointers;
class CWeeklyAwardsDataList;

namespace NLeaderboard
{
// Ranks of several boards, by each board's key.
class CRanksReceivedEvent : public CLeaderboardEvent
{
public:
    CRanksReceivedEvent(bool success, int error, std::string text, std::string boardID,
                        std::map<std::string, SLeaderboardInfo> byKey)
        : CLeaderboardEvent(success, error, std::move(text), std::move(boardID)), boards(std::move(byKey))
    {
    }
    std::map<std::string, SLeaderboardInfo> boards;
};

// --- Checks: each sets the code and text when its condition fails ---
bool CheckGoogleReachable(CGameSystemPointers* pointers, int& code, std::string& text);
bool CheckServerTimeAvailable(int& code, std::string& text);
bool CheckZelkSession(int& code, std::string& text);
bool CheckSettingsInitialised(int& code, std::string& text);
bool CheckValidLeaderboardInfo(CGameSystemPointers* pointers, int& code, std::string& text);
// Reachable, settings read, (signed in,) and a valid weekly record: the first failure decides.
bool CheckValidState(CGameSystemPointers* pointers, bool requireSession, int& code, std::string& text);

// Marks the event failed with the code, reports the text and sends it; nothing for no event.
void SendLeaderboardError(CGameSystemPointers* pointers, std::unique_ptr<CLeaderboardEvent> event, int code,
                          const std::string& text, bool assert);

// Asks for the rows' ranks on every board in one request, answered by a CRanksReceivedEvent. A
// friends board, or a board that fails its checks, sends one error event and no request.
void GetRanks(CGameSystemPointers* pointers, const SLeaderboardInfo& info);
void GetRanks(CGameSystemPointers* pointers, const std::vector<SLeaderboardInfo>& boards);

// Discards every outstanding request of the leaderboard module: their replies are ignored and
// their callbacks never run. The number discarded; 0 without a module.
int ClearActiveRequests();

// The award band of a row, or of every row of a board, from a band list.
void CalculateBanding(SEntry& entry, const CWeeklyAwardsDataList* list);
void CalculateBanding(SLeaderboardInfo& info, const CWeeklyAwardsDataList* list);
} // namespace NLeaderboard
