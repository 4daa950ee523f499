#include "Game/Objects/Tournaments/TournamentService.h"

#include "Framework/NewFramework/Debug/Logging.h"

Tournament::CService::CService(CGameSystemPointers* pointers)
{
    m_pGamePointers = pointers;
}

Tournament::CService::~CService() = default;

bool Tournament::LeaveTournament(CEventManager* /*events*/, int reachability, STournamentData data)
{
    if (!data.IsValid())
    {
        LOG_WARNING("There is no tournament to leave");
        return false;
    }
    if (reachability == 0)
    {
        LOG_ERROR("Tournament %s cannot be left without a connection", data.id.c_str());
        return false;
    }
    // The tournament services have no leave request yet; the player's matches are forfeited there.
    LOG_WARNING("Left tournament %s", data.id.c_str());
    return true;
}
