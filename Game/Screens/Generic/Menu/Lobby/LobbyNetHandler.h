#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Game/Events/NetworkEvents.h"

class CEventManager;
class CGameSystemPointers;
class CLobbyRules;
class ILobbyConnection;
class ILobbyObserverSlot;
struct RoomInfo;
struct SGameTime;
struct SLobbyData;
struct SPlayerStats;
namespace MatchmakingEvents
{
class CMatchReadyEvent;
}

// The lobby's side of the match connection. It writes what the opponent's lobby sends into the
// lobby data, sends the local choices for the lobby steps, answers the opponent's arrival with the
// whole lobby state, compares the rooms' checksums and closes the connection in order. The peer is
// not trusted: maps, loadouts, cards and host data are checked against the lobby's rules, maps and
// roles before they are taken. Main thread; events arrive during the frame's network pass.
class CLobbyNetHandler
{
public:
    enum eDisconnectType
    {
        DISCONNECT_NOW = 0,
        DISCONNECT_AFTER_FINISHED = 1 // "FIN" first, the connection closed a second later
    };

    // The room is the lobby's own copy (a custom room's guest writes the host's rules into it).
    // Subscribes and announces the lobby at once. The connection and rules stay the caller's.
    CLobbyNetHandler(CGameSystemPointers* pointers, SLobbyData* lobby, RoomInfo* room, const CLobbyRules* rules,
                     ILobbyConnection* connection, bool trackConnection);
    ~CLobbyNetHandler();
    CLobbyNetHandler(const CLobbyNetHandler&) = delete;
    CLobbyNetHandler& operator=(const CLobbyNetHandler&) = delete;

    // The maps a peer may name; empty means those of the track list.
    void SetAllowedMaps(std::vector<std::string> maps) { m_AllowedMaps = std::move(maps); }

    // Subscribes and announces the lobby.
    void Reset();
    // Counts down a disconnect under way, else asks matchmaking each frame whether a private host's
    // guest has joined, and notices a lost link.
    void Process(const SGameTime& time);
    // The match begins: both players count as running.
    void StartGame();
    // Ends the connection; nothing while not connected or while a disconnect is under way.
    void PerformDisconnect(eDisconnectType type, bool won);
    // Sends one lobby event; with no payload the handler builds it for the kinds that have one.
    void SendNetEvent(eNetworkEventType type, const SNetworkEventData* payload = nullptr);

    // Applies one received network event; the observers call it.
    void HandleNetworkEvent(uint32_t kind, const SNetworkEventData* payload);
    // The local player chose a canned phrase.
    void HandleLocalCannedChat(uint32_t pack, uint32_t message);
    // Matchmaking says the match is ready: for a private host, the guest has joined.
    void HandleMatchReady(const MatchmakingEvents::CMatchReadyEvent& event);
    // The opponent's public statistics arrived.
    void HandlePlayerStats(bool success, const SPlayerStats& stats, const std::string& source);
    // The invited player turned the invitation down.
    void HandleInviteDeclined();

    bool IsDisconnecting() const { return m_bDisconnecting; }
    float GetDisconnectDelay() const { return m_fDisconnectDelay; }

private:
    void OnOpponentLobbyLoaded(const SNetworkEventData* payload);
    void OnOpponentDisconnected(bool gone);
    void OnPrivateMatchHostData(const SNetworkEventData* payload);
    void OnRoomCRC(const SNetworkEventData* payload);
    // Whether a map named by the peer may be taken: only from the host, only one of the lobby's.
    bool IsMapAcceptable(const std::string& map) const;
    bool IsTowerAcceptable(int32_t slot, uint64_t tower) const;
    bool IsPowerAcceptable(int32_t slot, uint64_t power) const;
    bool AreCardsAcceptable(const std::vector<std::string>& cards) const;
    void SendMatchMade();
    CEventManager* Events() const;

    CGameSystemPointers* m_pPointers;
    SLobbyData* m_pLobbyData;
    RoomInfo* m_pRoom;           // the lobby's own copy
    const CLobbyRules* m_pRules; // null takes the defaults
    ILobbyConnection* m_pConnection;
    bool m_bTrackConnection;
    bool m_bDisconnecting = false;
    float m_fDisconnectDelay = 1.0f;
    bool m_bRoomMismatchReported = false;
    std::vector<std::string> m_AllowedMaps;
    std::vector<std::unique_ptr<ILobbyObserverSlot>> m_Observers;
};
