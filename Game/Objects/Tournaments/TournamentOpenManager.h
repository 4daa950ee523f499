#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Game/Objects/Tournaments/SeasonData.h"

class CGameSystemPointers;
class CPrizeDataList;
struct SPrizeInfo;

namespace TournamentSeason
{
// The answer to a join request this manager sent: the request's tag, whether it worked and the
// service's error text.
struct SJoinOpenResult
{
    int32_t requestTag = 0;
    bool success = false;
    std::string errorText;
};

// One open tournament as the client follows it: its schedule entry and season, the entry price
// in force, the prize tiers, and the refund of a failed join. Main thread only.
class CTournamentOpenManager
{
public:
    explicit CTournamentOpenManager(CGameSystemPointers* pointers);

    // --- Set-up ---
    // Makes the open active; false, with no open active, when its season is not valid.
    bool SetActiveOpen(const std::string& openId);
    const COpenData& GetActiveOpen() const { return m_activeOpen; }
    const CSeasonData& GetActiveSeason() const { return m_activeSeason; }

    // --- Entry bands and prizes of the active open ---
    // The latest-starting band whose open interval holds the time; all zero for none.
    CStagedEntry GetCurrentEntry(uint64_t time) const;
    // The first band to start after the time; all zero for none.
    CStagedEntry GetNextEntry(uint64_t time) const;
    // The first tier whose band value reaches bandTournament * 10 + bandRound; the tier count
    // when none does.
    int32_t GetPrizeTier(int32_t bandTournament, int32_t bandRound) const;
    std::string GetPrizeTierName(uint32_t tierIndex) const;
    // The prizes of the tier a finishing position falls in, from the prize list; none past the
    // last tier.
    std::vector<const SPrizeInfo*> GetPrizes(CPrizeDataList& prizes, int32_t bandTournament, int32_t bandRound) const;

    // --- Joining ---
    // A tag for a join request about to be sent; only answers carrying it are this manager's.
    int32_t TagJoinRequest();
    // Takes the answer to a join: a failed one of this manager's requests refunds the band in
    // force, once. Answers to other managers' requests, and repeats, change nothing; true when
    // it was this manager's answer.
    bool HandleJoinResult(const SJoinOpenResult& result, uint64_t now);

private:
    CGameSystemPointers* m_pointers;
    COpenData m_activeOpen;
    CSeasonData m_activeSeason;
    std::set<int32_t> m_pendingJoins;
};
} // namespace TournamentSeason
