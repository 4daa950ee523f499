#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameNetTickMessage.h"
#include "Game/Events/LobbyNetworkEvents.h"
#include "Game/Events/NetworkEvents.h"

class CEventManager;

namespace Replays
{
class CReplay;
class CSpectateClient;
using tSharedSpectateClients = std::shared_ptr<std::array<CSpectateClient, 2>>;
using tSharedReplay = std::shared_ptr<CReplay>;

// One watched player of a match, live through the relay or from a recording. Until the player is
// ready (its information, lobby, loaded and farmers events all seen) its messages are translated
// at once onto the input bus, where the client learns who the player is; after that they queue
// with their time stamps and come out as network events on the output bus (GetEventManager, where
// that side's controller listens) as the caller's spectator clock reaches them. Main thread only.
class CSpectateClient : public CObserver<CGameNetworkEvent<eNET_SendingPlayerInfo>>,
                        public CObserver<CGameNetworkEvent<eNET_OpponentLobbyLoaded>>,
                        public CObserver<CGameNetworkEvent<eNET_OpponentLoaded>>,
                        public CObserver<CGameNetworkEvent<eNET_OpponentDeclaredRazeviFarmers>>,
                        public CObserver<CGameNetworkEvent<eNET_ChangeMap>>,
                        public CObserver<CGameNetworkEvent<eNET_SkipMapComplete>>,
                        public CObserver<CGameNetworkEvent<eNET_GameNetTick>>
{
public:
    enum eSpectateMode : int
    {
        eSpectateMode_Live = 0,
        eSpectateMode_Replay = 1,
    };

    // One queued message and its time stamp on the recording's or the relay's clock.
    struct SMessageAtTime
    {
        CNetworkMessage message;
        float time = 0.0f;
    };

    // A player's game end still plays for this long before the grace period has elapsed.
    static constexpr float kGracePeriod = 3.0f;
    // Bounds of a recording: a whole file, one record's body (far above any relay message), and
    // the messages one client keeps queued and played (hours of a match at the relay's rate).
    static constexpr size_t kMaxReplayBytes = 64u * 1024 * 1024;
    static constexpr size_t kMaxRecordBytes = 1024u * 1024;
    static constexpr size_t kMaxQueuedMessages = 1u << 20;

    CSpectateClient();
    explicit CSpectateClient(uint32_t playerID);
    ~CSpectateClient() override;
    CSpectateClient(const CSpectateClient&) = delete;
    CSpectateClient& operator=(const CSpectateClient&) = delete;

    // --- Recordings ---
    // A pair for playing a recording back: players 0 and 1, both in replay mode.
    static tSharedSpectateClients MakeReplayPair();
    // Reads a whole recorded match into the pair in one pass (header text, header value, record
    // count, then per record its time, player index and message), sets both clients' game start
    // to the later of their ready times, and answers whether every record was read and both
    // clients are ready. A record for a player other than 0 or 1 is skipped. Failures are
    // asserted with their reason; the records before one have already been handed over.
    static bool DigestReplay(const tSharedSpectateClients& clients, const tSharedReplay& replay);

    // --- Feeding ---
    // One relay message of this client's player with its time stamp in seconds.
    void ReceiveMessage(const CNetworkMessage& message, float timeStamp);
    // Releases every queued message due by the spectator clock (seconds since the game start),
    // in arrival order, and runs the grace timer with the frame time.
    void Process(float frameTime, float spectatorClock);
    // Rewinds to the start of the game for a restart of the same recording: every played message
    // waits again, in arrival order.
    void ResetGame();

    // --- Set-up ---
    void SetPlayerID(uint32_t playerID) { m_PlayerID = playerID; }
    uint32_t GetPlayerID() const { return m_PlayerID; }
    int GetSpectateMode() const { return m_Mode; }
    void SetSpectateMode(int mode) { m_Mode = mode; }
    void SetGameStartTimeOffset(float offset) { m_GameStartTimeOffset = offset; }
    float GetGameStartTimeOffset() const { return m_GameStartTimeOffset; }

    // --- Queries ---
    // The bus the released events come out on; the side's controller listens there.
    CEventManager* GetEventManager() const { return m_pOutputEvents.get(); }
    CEventManager* GetOutputEventManager() const { return m_pOutputEvents.get(); }
    CEventManager* GetInputEventManager() const { return m_pInputEvents.get(); }
    // Whether the player's information, lobby, loaded and farmers events have all been seen.
    bool GetIsReadyForGame() const;
    // The time stamp of the message that made the client ready.
    float GetReadyTime() const { return m_ReadyTime; }
    float GetMostRecentMessageTime() const { return m_MostRecentMessageTime - m_GameStartTimeOffset; }
    float GetGameEndTime() const { return m_GameEndTime - m_GameStartTimeOffset; }
    void NotifyGameEndMessageReceived() { m_bGameEnd = true; }
    bool GetHasReceivedGameEndMessage() const { return m_bGameEnd; }
    bool HasGameEndGracePeriodElapsed() const { return m_TimeSinceGameEnd >= kGracePeriod; }
    const SSendingPlayerInfo& GetPlayerInfo() const { return m_PlayerInfo; }
    uint32_t GetRoomID() const { return m_RoomID; }
    std::string GetRoomName() const { return m_RoomName; }
    size_t GetPendingCount() const { return m_Pending.size(); }
    // The game time of the first pending message of the kind; false when none waits.
    bool GetPendingMessageTime(float& time, eNetworkEventType kind) const;
    // The highest round the pending ticks carry, each read on its own; 0 without any.
    uint32_t GetHighestRound() const;
    size_t GetPlayedCount() const { return m_Played.size(); }

    // --- Pre-game events (input bus) and the tick (output bus) ---
    void HandleEvent(CGameNetworkEvent<eNET_SendingPlayerInfo>* event) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentLobbyLoaded>* event) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentLoaded>* event) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentDeclaredRazeviFarmers>* event) override;
    void HandleEvent(CGameNetworkEvent<eNET_ChangeMap>* event) override;
    void HandleEvent(CGameNetworkEvent<eNET_SkipMapComplete>* event) override;
    void HandleEvent(CGameNetworkEvent<eNET_GameNetTick>* event) override;

private:
    std::unique_ptr<CEventManager> m_pInputEvents;
    std::unique_ptr<CEventManager> m_pOutputEvents;
    bool m_bPlayerInfo = false;
    bool m_bLobbyLoaded = false;
    bool m_bLoaded = false;
    bool m_bFarmers = false;
    bool m_bGameEnd = false;
    int m_Mode = eSpectateMode_Live;
    float m_GameStartTimeOffset = 0.0f;
    float m_ReadyTime = 0.0f;
    float m_MostRecentMessageTime = 0.0f;
    float m_GameEndTime = 0.0f;
    float m_TimeSinceGameEnd = 0.0f;
    uint32_t m_PlayerID = 0;
    SSendingPlayerInfo m_PlayerInfo;
    uint32_t m_RoomID = 0;
    std::string m_RoomName;
    LegacyNet::CGameNetTickMessage m_LastTick;
    std::deque<SMessageAtTime> m_Pending;
    std::deque<SMessageAtTime> m_Played;
    bool m_bQueueFullLogged = false;
};
} // namespace Replays
