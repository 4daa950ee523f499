#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Event.h"

namespace MatchmakingEvents
{
// The local player's part of the match record, posted once a match by the in-game screen;
// matchmaking turns it into an update of the record.
class CUpdateMatchEvent : public IEvent
{
public:
    std::string m_sMap;
    std::string m_sRulesIcon;
    std::string m_sRoomIcon;
    // The lowest ladder placing; the largest value when the player has none.
    int64_t m_iPrestige = std::numeric_limits<int64_t>::max();
    std::vector<std::string> m_Rules;
    std::string m_sPlayerName;
    std::vector<std::string> m_Loadout; // tower names
    std::vector<std::string> m_Powers;
    std::vector<std::string> m_Hand; // battle cards, in card matches
};
} // namespace MatchmakingEvents
