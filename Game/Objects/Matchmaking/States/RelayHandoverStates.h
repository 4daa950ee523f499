#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Game/Objects/Matchmaking/States/MatchmakingState.h"
#include "Game/Objects/Matchmaking/MatchData.h"
#include "Game/Objects/Matchmaking/States/MatchmakingStateIDs.h"

class CLegacyNetworkQueue;
namespace MatchmakingBuckets
{
class CExpansionSettings;
class CExpansionSchedule;
} // namespace MatchmakingBuckets

// Where a found, created or joined match goes next: the states that connect to the match's relay,
// meet the opponent there and hold a rematch. For now they keep the match they were handed and
// wait; the relay connection grows them.
class CRelayHandoverState : public CMatchmakingState
{
public:
    CRelayHandoverState(std::string name, BRModuleMatchmaker* module, CEventManager* events,
                        const CMatchmakingBlueprint* blueprint, CDisconnectHelper* helper, const CMatchData& match,
                        uint64_t localPlayerID);

    void Attempt() override {}

    const CMatchData& GetMatchData() const { return m_Match; }
    uint64_t GetLocalPlayerID() const { return m_LocalPlayerID; }

protected:
    CMatchData m_Match;
    uint64_t m_LocalPlayerID = 0;
};

// Connects to the match's relay.
class CConnectToRelayState : public CRelayHandoverState
{
public:
    // A public match, with the search it came from.
    CConnectToRelayState(BRModuleMatchmaker* module, CEventManager* events, const CMatchmakingBlueprint* blueprint,
                         CDisconnectHelper* helper, const CMatchData& match, uint64_t localPlayerID, std::string region,
                         std::shared_ptr<MatchmakingBuckets::CExpansionSettings> settings,
                         std::shared_ptr<MatchmakingBuckets::CExpansionSchedule> schedule,
                         MatchmakingState::eState fallback);
    // A private, tournament or rematch match, or a spectator's.
    CConnectToRelayState(BRModuleMatchmaker* module, CEventManager* events, const CMatchmakingBlueprint* blueprint,
                         CDisconnectHelper* helper, const CMatchData& match, uint64_t localPlayerID);

    void SetLegacyNetworkQueue(CLegacyNetworkQueue* queue) override { m_pNetworkQueue = queue; }
    // Leaving while connecting: the match is removed, or an invited player leaves it.
    void HandleEvent(MatchmakingEvents::CFinishedMatchEvent* event, bool& handled) override;

    const std::string& GetRegion() const { return m_Region; }
    MatchmakingState::eState GetFallback() const { return m_Fallback; }
    bool IsSpectator() const { return m_bSpectator; }

private:
    CLegacyNetworkQueue* m_pNetworkQueue = nullptr;
    std::string m_Region;
    std::shared_ptr<MatchmakingBuckets::CExpansionSettings> m_pSettings;
    std::shared_ptr<MatchmakingBuckets::CExpansionSchedule> m_pSchedule;
    MatchmakingState::eState m_Fallback = MatchmakingState::eNone;
    bool m_bSpectator = false;
};

// Holds a rematch between its creation and the relay connection.
class CRematchSyncState : public CRelayHandoverState
{
public:
    CRematchSyncState(BRModuleMatchmaker* module, CEventManager* events, const CMatchmakingBlueprint* blueprint,
                      CDisconnectHelper* helper, const CMatchData& match, uint64_t localPlayerID);
};

// Announces a created tournament match on its tournament.
class CUpdateTournamentState : public CRelayHandoverState
{
public:
    CUpdateTournamentState(BRModuleMatchmaker* module, CEventManager* events, const CMatchmakingBlueprint* blueprint,
                           CDisconnectHelper* helper, const CMatchData& match, uint64_t localPlayerID);
};

// Meets the opponent on the relay.
class CInitialHandshakeState : public CRelayHandoverState
{
public:
    CInitialHandshakeState(BRModuleMatchmaker* module, CEventManager* events, const CMatchmakingBlueprint* blueprint,
                           CDisconnectHelper* helper, const CMatchData& match, CLegacyNetworkQueue* queue);

private:
    CLegacyNetworkQueue* m_pNetworkQueue = nullptr;
};
