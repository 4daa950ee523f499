#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Framework/NewFramework/Events/Event.h"

// The services' answer to the count of active players per room; failed when it carried an error.
class CGameStateCheckCompleteEvent : public IEvent
{
public:
    CGameStateCheckCompleteEvent(bool failed, std::map<std::string, uint64_t> counts)
        : bFailed(failed), roomPlayers(std::move(counts))
    {
    }

    bool bFailed = false;
    std::map<std::string, uint64_t> roomPlayers;
};
