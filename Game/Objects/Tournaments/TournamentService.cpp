#include "Game/Objects/Tournaments/TournamentService.h"

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Matchmaking/MatchReadyLobbyInfo.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyRules.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreenData.h"

namespace Tournament
{
CService::STournamentContext::STournamentContext() = default;
CService::STournamentContext::~STournamentContext() = default;
CService::STournamentContext::STournamentContext(STournamentContext&&) noexcept = default;
CService::STournamentContext& CService::STournamentContext::operator=(STournamentContext&&) noexcept = default;

CService::CService(CGameSystemPointers* pointers)
{
    m_pGamePointers = pointers;
    CObserver<MatchmakingEvents::CFinishedMatchEvent>::Subscribe(Events());
}

CService::~CService() = default;

CEventManager* CService::Events() const
{
    return m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : nullptr;
}

void CService::Process(const SGameTime& time)
{
    if (m_Regular.record.HasId())
        ProcessMatchmaking(time, m_Regular);
}

void CService::KeepInStep(STournamentContext& ctx)
{
    SPendingMatch& pending = ctx.pending;
    // A new place in the bracket starts the map afresh.
    const SBracketPosition& position = ctx.position;
    if (pending.position.round != position.round || pending.position.match != position.match ||
        pending.position.map != position.map || pending.position.side != position.side)
    {
        pending = SPendingMatch();
        pending.position = position;
    }
    // The host posts a new match id for the map; the joiner leaves its old match below first.
    if (ctx.hasMap && !ctx.mapMatchID.empty() && !pending.matchID.empty() && ctx.mapMatchID != pending.matchID &&
        position.side != 1)
    {
        const bool present = pending.presentMarked;
        pending = SPendingMatch();
        pending.position = position;
        pending.presentMarked = present;
    }
}

void CService::ProcessMatchmaking(const SGameTime& /*time*/, STournamentContext& ctx)
{
    KeepInStep(ctx);
    SPendingMatch& pending = ctx.pending;
    const SBracketPosition& position = ctx.position;

    // Nothing to act on.
    if (!ctx.hasMap)
    {
        pending.matchID.clear();
        pending.handOffStep = HANDOFF_NONE;
        return;
    }
    if (position.side == 0)
        pending.matchID = ctx.mapMatchID;

    CEventManager* events = Events();
    if (events == nullptr)
        return;
    if (position.side == 1 && !pending.matchID.empty() && pending.matchID != ctx.mapMatchID)
    {
        // The match joined before was replaced by the host: leave it.
        if (pending.handOffStep >= HANDOFF_REQUESTED)
        {
            LOG_WARNING("Sending 'finished match' event");
            events->SendEvent(new MatchmakingEvents::CFinishedMatchEvent());
        }
    }
    else if (pending.handOffStep == HANDOFF_REQUESTED)
        events->SendEvent(new MatchmakingEvents::CCheckMatchReadyEvent());

    // Matchmaking in game with the requested match.
    CMatchmakingManager* manager = m_pGamePointers != nullptr ? m_pGamePointers->m_pMatchmakingManager : nullptr;
    if (manager != nullptr && manager->GetCurrentState() == MatchmakingState::eInGame &&
        pending.handOffStep == HANDOFF_REQUESTED)
    {
        LOG_WARNING("MATCHED, ID: '%s'", pending.matchID.c_str());
        pending.handOffStep = HANDOFF_IN_GAME;
    }
}

void CService::StartOrJoinMatch(STournamentContext& ctx)
{
    CMatchmakingManager* manager = m_pGamePointers != nullptr ? m_pGamePointers->m_pMatchmakingManager : nullptr;
    if (manager == nullptr || !ctx.hasMap)
        return;
    KeepInStep(ctx);
    SPendingMatch& pending = ctx.pending;
    pending.presentMarked = true;
    const bool host = ctx.position.side == 0;
    if (host ? pending.handOffStep > HANDOFF_REQUESTED : (pending.matchID == ctx.mapMatchID || ctx.mapMatchID.empty()))
        return;
    CObserver<MatchmakingEvents::CMatchReadyEvent>::Subscribe(Events());
    m_pMatchContext = &ctx;
    m_MatchBlueprint = CMatchmakingBlueprint();
    m_MatchBlueprint.tournament = ctx.record;
    m_MatchBlueprint.bracketPosition = ctx.position;
    m_MatchBlueprint.creator = host;
    if (host)
    {
        LOG_WARNING("STARTING MATCH, ID: '%s'", pending.matchID.c_str());
        manager->CreateTournamentMatch(m_MatchBlueprint);
    }
    else
    {
        LOG_WARNING("JOINING MATCH, ID: '%s'", ctx.mapMatchID.c_str());
        manager->JoinTournamentMatch(ctx.mapMatchID, m_MatchBlueprint);
        pending.matchID = ctx.mapMatchID;
    }
    pending.handOffStep = HANDOFF_REQUESTED;
}

void CService::HandleEvent(MatchmakingEvents::CMatchReadyEvent* event)
{
    if (m_pMatchContext == nullptr)
    {
        BR_ASSERT(false, "Got Match Ready without a current matchmaking tournament");
        return;
    }
    if (event == nullptr || event->m_TournamentID != m_pMatchContext->record.id)
    {
        BR_ASSERT(false, "Got Match Ready for with mismatched ids");
        return;
    }
    CObserver<MatchmakingEvents::CMatchReadyEvent>::Unsubscribe(Events());
    const int32_t mode = m_MatchBlueprint.gameMode;
    const auto room = static_cast<uint32_t>(m_MatchBlueprint.roomIndex);
    const SLobbyRulesResult rules =
        CLobbyScreen::BuildLobbyRules(m_pGamePointers, mode, room, event->m_Match.m_bHost, m_pMatchContext->record);
    m_pMatchContext->lobbyData.reset(CLobbyScreen::BuildLobbyData(m_pGamePointers, MatchReadyInfoFromEvent(*event),
                                                                  rules.rules.get(), m_pMatchContext->record,
                                                                  SPlayerStats(""), mode, room, "TournamentScreen"));
}

void CService::HandleEvent(MatchmakingEvents::CFinishedMatchEvent* /*event*/)
{
    if (m_pMatchContext == nullptr)
        return;
    m_pMatchContext->pending.matchID.clear();
    m_pMatchContext->pending.handOffStep = HANDOFF_NONE;
}
} // namespace Tournament
