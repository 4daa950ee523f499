#pragma once

class CBaseFileIO;

// Finds tournaments.
class CTournamentSearch
{
public:
    explicit CTournamentSearch(CBaseFileIO* fileIO);
    virtual ~CTournamentSearch();
    CTournamentSearch(const CTournamentSearch&) = delete;
    CTournamentSearch& operator=(const CTournamentSearch&) = delete;

    CBaseFileIO* m_pFileIO = nullptr;
};
