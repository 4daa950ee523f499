#pragma once

#include "Game/Objects/Tournaments/SeasonData.h"

class CGameSystemPointers;

namespace TournamentSeason
{
// The seasons of the open tournaments.
class CTournamentSeasonData
{
public:
    explicit CTournamentSeasonData(CGameSystemPointers* pointers);
    virtual ~CTournamentSeasonData();
    CTournamentSeasonData(const CTournamentSeasonData&) = delete;
    CTournamentSeasonData& operator=(const CTournamentSeasonData&) = delete;

    // Reads the seasons from the current server settings.
    virtual void UpdateFromSKU();
    // The season in progress.
    const CSeasonData& GetCurrentSeason() const { return m_CurrentSeason; }

    CGameSystemPointers* m_pGamePointers = nullptr;
    CSeasonData m_CurrentSeason;
};
} // namespace TournamentSeason
