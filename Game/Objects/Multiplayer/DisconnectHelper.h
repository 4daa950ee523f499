#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

class CGameSystemPointers;
struct SGameTime;

// The reconnect policy of a live match: whether each player (0 the local one, 1 the opponent) is
// connected, how often each has dropped, the deadlines that follow a drop and the timers and
// limit that the server settings' "reconnect" block tunes. While the local player is away it
// drives the match network queue to reconnect and presents the match ticket again. One per
// application; main thread only.
class CDisconnectHelper
{
public:
    enum ePlayer
    {
        eLocal = 0,
        eRemote = 1,
    };
    // A time that is not set.
    static constexpr double kNever = std::numeric_limits<double>::max();

    CDisconnectHelper();
    virtual ~CDisconnectHelper();
    CDisconnectHelper(const CDisconnectHelper&) = delete;
    CDisconnectHelper& operator=(const CDisconnectHelper&) = delete;

    // --- Set-up ---
    void SetGameSystemPointers(CGameSystemPointers* pointers);
    // Back to the defaults, both players connected, then the settings again; a new match starts.
    void Reset();
    // Reads the "reconnect" block of the downloaded server settings.
    void ReloadSettings();
    // Reads the "reconnect" block of the given "settings" block; null changes nothing. A value of
    // the wrong kind is logged and stops the reading, keeping what was read before it.
    void ApplySettings(const nlohmann::json& settings);
    // The match whose ticket is presented after a reconnection.
    // The match the reconnect tickets name, and the checksum they carry (the match id's CRC-32
    // unless the matchmaking service gave another).
    void SetCurrentMatch(const std::string& matchId, bool host, std::optional<uint32_t> ticketChecksum = {});

    // --- Per frame ---
    // One step of reconnection while the local player is away.
    void Process(const SGameTime& time);

    // --- Drops and returns ---
    void OnDisconnect(int player);
    void OnReconnect(int player);

    // --- Queries ---
    bool IsPlayerConnected(int player) const;
    // An index other than 0 or 1 is never connected.
    bool IsConnected(int player) const { return IsPlayerConnected(player); }
    bool AllPlayersConnected() const { return m_bLocalConnected && m_bRemoteConnected; }
    // More drops than the limit allows.
    bool IsPastDisconnectLimit(int player) const;
    uint32_t GetPlayerDisconnectCount(int player) const;
    // The local player is connected and the opponent has been away long enough.
    bool IsQuitAvailable() const;
    // Now on the running clock; never without game-system pointers.
    double GetTotalRunningTime() const;
    bool HasTicketBeenSent() const { return m_bTicketSent; }

    void ResetTimeUntilReconnect();
    void ResetTimeUntilDefeat();
    void ResetPredictedTimeUntilVictory();
    void ResetTimeUntilQuitAvailable();

    CGameSystemPointers* m_pGamePointers = nullptr;
    bool m_bLocalConnected = true;
    bool m_bRemoteConnected = true;
    bool m_bTicketSent = false;
    std::array<uint32_t, 2> m_DisconnectCounts{0, 0};
    bool m_bNeverConnected = false;
    double m_NextReconnectTime = kNever;
    double m_QuitTime = kNever;
    double m_VictoryTime = kNever;
    double m_DefeatTime = kNever;
    uint32_t m_DisconnectLimit = 3;
    uint32_t m_ReconnectTimer = 2;
    uint32_t m_DisconnectTimer = 30;
    uint32_t m_ResumeTimer = 6;
    uint32_t m_QuitTimer = 45;
    // The in-game screen's own marks about the current match.
    bool m_bForceLoss = false;
    int m_ResumeSeconds = 0;

private:
    std::string m_MatchID;
    bool m_bHost = false;
    std::optional<uint32_t> m_TicketChecksum;
};
