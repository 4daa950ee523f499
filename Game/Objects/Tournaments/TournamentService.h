#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Objects/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Objects/Matchmaking/MatchmakingEvents.h"
#include "Game/Objects/Matchmaking/RelayMatchEvents.h"
#include "Game/Objects/Tournaments/BracketPosition.h"
#include "Game/Objects/Tournaments/TournamentData.h"

class CEventManager;
class CGameSystemPointers;
struct SGameTime;
struct SLobbyScreenData;

namespace Tournament
{
// Runs the player's bracket tournaments. So far it carries one bracket map from the match request
// to the ready match: the bracket itself (rounds, windows, presence) is not read yet, so whoever
// knows the map's match id and the player's place writes them into the context.
class CService : public CObserver<MatchmakingEvents::CMatchReadyEvent>,
                 public CObserver<MatchmakingEvents::CFinishedMatchEvent>
{
public:
    // The hand-off of one bracket map: 3 the match was requested from matchmaking, 4 matchmaking
    // is in game with it, 5 the lobby was opened, 6 the map is over.
    enum eHandOffStep
    {
        HANDOFF_NONE = 0,
        HANDOFF_TOLD_EARLY = 1,
        HANDOFF_TOLD = 2,
        HANDOFF_REQUESTED = 3,
        HANDOFF_IN_GAME = 4,
        HANDOFF_LOBBY_OPEN = 5,
        HANDOFF_DONE = 6
    };

    // The bracket map this client is getting into.
    struct SPendingMatch
    {
        SBracketPosition position;
        bool presentMarked = false;
        bool presentSent = false;
        int32_t mapResetCount = 0;
        std::string matchID; // the relay match this client uses for the map
        int32_t handOffStep = HANDOFF_NONE;
    };

    // One tracked tournament.
    struct STournamentContext
    {
        STournamentContext();
        ~STournamentContext();
        STournamentContext(STournamentContext&&) noexcept;
        STournamentContext& operator=(STournamentContext&&) noexcept;

        STournamentData record;
        // The player's place and the map's match id as the bracket gives them; no map means no
        // pending or active match.
        SBracketPosition position;
        bool hasMap = false;
        std::string mapMatchID;
        SPendingMatch pending;
        // The lobby prepared for the ready match; the tournament screen opens it.
        std::unique_ptr<SLobbyScreenData> lobbyData;
    };

    explicit CService(CGameSystemPointers* pointers);
    ~CService() override;
    CService(const CService&) = delete;
    CService& operator=(const CService&) = delete;

    // Once a frame: moves the player's tournaments on.
    virtual void Process(const SGameTime& time);
    // One hand-off step of the context: asks matchmaking each frame whether a requested match is
    // ready, or abandons a joined match whose id the host has replaced.
    void ProcessMatchmaking(const SGameTime& time, STournamentContext& ctx);
    // Creates (side 0) or joins (side 1) the map's relay match through matchmaking.
    void StartOrJoinMatch(STournamentContext& ctx);

    void HandleEvent(MatchmakingEvents::CMatchReadyEvent* event) override;
    void HandleEvent(MatchmakingEvents::CFinishedMatchEvent* event) override;

    STournamentContext& GetRegularContext() { return m_Regular; }

    // The tournament the player plays in now; not valid when none.
    const STournamentData& GetCurrentTournamentData() const { return m_currentTournament; }
    void SetCurrentTournamentData(const STournamentData& data) { m_currentTournament = data; }

    CGameSystemPointers* m_pGamePointers = nullptr;

private:
    CEventManager* Events() const;
    // The pending match follows the player's place in the bracket and the map's match id.
    static void KeepInStep(STournamentContext& ctx);

    STournamentContext m_Regular;
    STournamentContext* m_pMatchContext = nullptr; // the context whose match was requested
    CMatchmakingBlueprint m_MatchBlueprint;
    STournamentData m_currentTournament;
};
} // namespace Tournament
