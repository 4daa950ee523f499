#include "Game/Objects/Tournaments/TournamentSeasonData.h"

TournamentSeason::CTournamentSeasonData::CTournamentSeasonData(CGameSystemPointers* pointers)
{
    m_pGamePointers = pointers;
}

TournamentSeason::CTournamentSeasonData::~CTournamentSeasonData() = default;

void TournamentSeason::CTournamentSeasonData::UpdateFromSKU() {}
