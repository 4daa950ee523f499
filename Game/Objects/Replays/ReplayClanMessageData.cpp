#include "Game/Objects/Replays/ReplayClanMessageData.h"

#include "Framework/NewFramework/Serialization/JSONArchive.h"

namespace Replays
{
CReplayClanMessageData::CReplayClanMessageData(std::string matchId, std::string state, std::string map,
                                               std::string rulesIcon, std::string gameMode, std::string tournamentId,
                                               std::string nameP1, std::string nameP2,
                                               std::vector<std::string> loadoutP1, std::vector<std::string> loadoutP2,
                                               std::vector<int32_t> handP1, std::vector<int32_t> handP2)
    : m_matchId(std::move(matchId)), m_state(std::move(state)), m_map(std::move(map)),
      m_rulesIcon(std::move(rulesIcon)), m_gameMode(std::move(gameMode)), m_tournamentId(std::move(tournamentId)),
      m_nameP1(std::move(nameP1)), m_nameP2(std::move(nameP2)), m_loadoutP1(std::move(loadoutP1)),
      m_loadoutP2(std::move(loadoutP2)), m_handP1(std::move(handP1)), m_handP2(std::move(handP2))
{
}

bool CReplayClanMessageData::WriteMessageText(std::string& out) const
{
    JSONArchive archive;
    return archive.Serialize(*this, 1.0f, out);
}
} // namespace Replays
