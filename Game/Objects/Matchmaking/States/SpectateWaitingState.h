#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Framework/NewFramework/Events/Event.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/ReplayedNetworkMessage.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Events/StopSpectatingEvent.h"
#include "Game/Objects/Matchmaking/MatchData.h"
#include "Game/Objects/Matchmaking/States/MatchmakingState.h"
#include "Game/Objects/Replays/SpectateClient.h"

class CLegacyNetworkQueue;

namespace MatchmakingEvents
{
// Both watched players' data has arrived: the match and the two clients that feed its boards.
class CSpectateReadyEvent : public IEvent
{
public:
    CSpectateReadyEvent(const CMatchData& match, Replays::tSharedSpectateClients clients)
        : m_Match(match), m_pClients(std::move(clients))
    {
    }

    CMatchData m_Match;
    Replays::tSharedSpectateClients m_pClients;
};

// The relay did not let the spectator in; both reasons false when the connection was down.
class CSpectateFailedEvent : public IEvent
{
public:
    CSpectateFailedEvent(bool matchFinished, bool matchFull) : m_bMatchFinished(matchFinished), m_bMatchFull(matchFull)
    {
    }

    bool m_bMatchFinished;
    bool m_bMatchFull;
};
} // namespace MatchmakingEvents

// A spectator on the match's relay: asks to watch ("SJR", every attempt until any answer), feeds
// each player's forwarded messages to that player's spectate client, posts the ready event once
// both clients are ready (or the failed event when the join failed), and passes the viewer
// counts on. It stays current while the spectator watches. Main thread only.
class CSpectateWaitingState : public CMatchmakingState,
                              public CObserver<CGameNetworkEvent<eNET_SpectatorJoinResponse>>,
                              public CObserver<CGameNetworkEvent<eNET_SpectatorStats>>,
                              public CObserver<CReplayedNetworkMessage>,
                              public CObserver<CStopSpectatingEvent>
{
public:
    // The most forwarded messages one watched player's client takes; a relay that sends more is
    // cut off there (logged once), so the spectator's memory stays bounded.
    static constexpr size_t kMaxForwardedMessages = 200000;

    CSpectateWaitingState(BRModuleMatchmaker* module, CEventManager* events, const CMatchmakingBlueprint* blueprint,
                          CDisconnectHelper* helper, const CMatchData& match, CLegacyNetworkQueue* queue,
                          uint32_t matchChecksum);
    ~CSpectateWaitingState() override;

    void Process(const SGameTime& time) override;
    // Sends the join until it is answered; a connection that is down fails the join.
    void Attempt() override;
    void SubscribeObservers() override;
    void UnsubscribeObservers() override;

    void HandleEvent(CGameNetworkEvent<eNET_SpectatorJoinResponse>* event) override;
    void HandleEvent(CGameNetworkEvent<eNET_SpectatorStats>* event) override;
    void HandleEvent(CReplayedNetworkMessage* event) override;
    void HandleEvent(CStopSpectatingEvent* event) override;
    using CMatchmakingState::HandleEvent;

    const Replays::tSharedSpectateClients& GetSpectateClients() const { return m_pClients; }
    const CMatchData& GetMatchData() const { return m_Match; }
    bool IsJoinAnswered() const { return m_bJoinAnswered; }
    bool IsJoinFailed() const { return m_bJoinFailed; }
    bool IsResultPosted() const { return m_bResultPosted; }

private:
    CLegacyNetworkQueue* m_pNetworkQueue;
    uint32_t m_MatchChecksum;
    bool m_bJoinAnswered = false;
    Replays::tSharedSpectateClients m_pClients;
    bool m_bResultPosted = false;
    CMatchData m_Match;
    bool m_bJoinFailed = false;
    bool m_bMatchFinished = false;
    bool m_bMatchFull = false;
    std::array<size_t, 2> m_Forwarded{0, 0};
    bool m_bForwardCapLogged = false;
};
