#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Framework/NewFramework/Serialization/ArchiveRef.h"

namespace Replays
{
// A replay shared to the clan chat: the text of a chat message of type 7 ("lmo_replay") is this
// record written by JSONArchive as {"version":1.0,"":{...}}, every key present even when empty.
// The clan chat reads the record back as the second member whatever its key.
class CReplayClanMessageData
{
public:
    CReplayClanMessageData() = default;
    CReplayClanMessageData(std::string matchId, std::string state, std::string map, std::string rulesIcon,
                           std::string gameMode, std::string tournamentId, std::string nameP1, std::string nameP2,
                           std::vector<std::string> loadoutP1, std::vector<std::string> loadoutP2,
                           std::vector<int32_t> handP1, std::vector<int32_t> handP2);

    // Writes the twelve keys, in their fixed order, into the archive's current object.
    template <typename A> void Serialize(A& archive, const float& /*version*/) const
    {
        archive << iArchiveRef("match_id", m_matchId) << iArchiveRef("state", m_state) << iArchiveRef("map", m_map)
                << iArchiveRef("rules_icon", m_rulesIcon) << iArchiveRef("game_mode", m_gameMode)
                << iArchiveRef("tournament_id", m_tournamentId) << iArchiveRef("name_p1", m_nameP1)
                << iArchiveRef("name_p2", m_nameP2) << iArchiveRef("loadout_p1", m_loadoutP1)
                << iArchiveRef("loadout_p2", m_loadoutP2) << iArchiveRef("hand_p1", m_handP1)
                << iArchiveRef("hand_p2", m_handP2);
    }

    // The chat message text at version 1.0; false when the archive failed.
    bool WriteMessageText(std::string& out) const;

    bool operator==(const CReplayClanMessageData&) const = default;

    std::string m_matchId;
    std::string m_state;
    std::string m_map;
    std::string m_rulesIcon;
    std::string m_gameMode;
    std::string m_tournamentId;
    std::string m_nameP1;
    std::string m_nameP2;
    std::vector<std::string> m_loadoutP1;
    std::vector<std::string> m_loadoutP2;
    std::vector<int32_t> m_handP1;
    std::vector<int32_t> m_handP2;
};
} // namespace Replays
