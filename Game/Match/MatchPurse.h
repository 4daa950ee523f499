#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Game/Match/MatchPurseReport.h"

class ILobbyPurse;

// The purse of a paid match: the part of a win's medallions that is the room's pot (the bank's to
// settle), and the one report of the result to the purse the lobby staked in.
class CMatchPurse
{
public:
    CMatchPurse();
    ~CMatchPurse();

    // The pot the win credited; 0 after a defeat.
    void SetPotCredited(int64_t pot) { m_PotCredited = pot; }
    // Test seam: the purse reported to instead of the bank's.
    void SetTestPurse(ILobbyPurse* purse) { m_pTestPurse = purse; }
    // Reports the result once; later calls do nothing.
    void Report(bool won, const std::string& matchId, int32_t purseGame, CMatchPurseReport::Correction correct);
    // Retries a report the purse has not taken yet.
    void Process(float delta);
    // The report, null before one was made.
    const CMatchPurseReport* GetReport() const { return m_pReport.get(); }
    bool HasReported() const { return m_pReport != nullptr; }

private:
    int64_t m_PotCredited = 0;
    ILobbyPurse* m_pTestPurse = nullptr;
    std::unique_ptr<ILobbyPurse> m_pPurse;
    std::unique_ptr<CMatchPurseReport> m_pReport;
};
