#include "Game/Objects/Tournaments/TournamentSearch.h"

CTournamentSearch::CTournamentSearch(CBaseFileIO* fileIO)
{
    m_pFileIO = fileIO;
}

CTournamentSearch::~CTournamentSearch() = default;
