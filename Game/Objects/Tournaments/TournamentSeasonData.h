#pragma once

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

    CGameSystemPointers* m_pGamePointers = nullptr;
};
} // namespace TournamentSeason
