#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace kesh5::relay
{
// A seat the match-maker gave one player of a match: who the player is (its account, or its id
// in the match), and whether anyone may watch the match (a public one).
struct SRelaySeat
{
    std::string player;
    bool openToSpectators = false;
};

// Where the relay listens. Port 0 lets the system choose; GetPort() then tells it.
struct SRelaySettings
{
    std::string address = "127.0.0.1";
    uint16_t port = 0;
    // The UDP port of the session protocol (same address); 0 tries the TCP port's number first, so
    // one port serves both transports, and lets the system choose when that is taken.
    uint16_t udpPort = 0;

    // What one client may make the relay keep; a client that goes beyond any of these is dropped.
    // Messages sent before the opponent arrives:
    size_t maxHeldMessages = 1024;
    size_t maxHeldBytes = 1u << 20;
    // Bytes waiting for a slow TCP reader:
    size_t maxWriteQueueBytes = 4u << 20;
    // Bytes sent to a UDP peer and not yet acknowledged:
    size_t maxUnacknowledgedBytes = 1u << 20;
    // All of the above over every client; the client whose message crosses it is dropped.
    size_t maxTotalBufferedBytes = 256u << 20;
    // Connections and UDP peers at once; further ones are refused.
    size_t maxClients = 1024;
    // Peers the UDP port keeps at once; a handshake from a further sender is dropped.
    size_t maxUdpPeers = 256;

    // A UDP peer silent this long is dropped.
    double udpPeerTimeoutSeconds = 60.0;
    // A TCP client that sends nothing this long is dropped (clients send latency tests every
    // few seconds, so only dead or idle connections reach it).
    double tcpIdleTimeoutSeconds = 60.0;
    // Unacknowledged packets to a UDP peer go out again after this long without progress.
    double udpResendSeconds = 0.3;
    // A client sent nothing by the relay this long gets the match's spectator counters ("SSM"),
    // well inside the game's 60 s receive timeout.
    double keepAliveSeconds = 20.0;

    // Where finished matches that asked for it ("ERPLY") are written as replay files; empty keeps
    // no files.
    std::string recordingFolder;
    // Hears each recording written, with the match id and how long the match lasted (seconds);
    // called on the relay's thread.
    std::function<void(const std::string& matchId, double seconds)> onMatchRecorded;
    // What one match's recording may hold; past it the rest of the match is not recorded (logged).
    size_t maxRecordingBytes = 4u << 20;
    // All recordings in memory at once; a match that would pass it stops recording (logged).
    size_t maxTotalRecordingBytes = 256u << 20;
    // Recording files the folder keeps; each one written past it removes the oldest (logged).
    size_t maxRecordings = 5000;
    // Spectators one match takes; a further join is answered "full".
    size_t maxSpectatorsPerMatch = 32;
    // Joins one connection may ask for in a window; further ones are dropped.
    size_t maxSpectatorJoins = 5;
    double spectatorJoinWindowSeconds = 30.0;
    // How long a match's room stays once its players are gone, unless an "SCT" names another
    // time; no "SCT" may ask for more than the cap.
    double defaultCleanupSeconds = 10.0;
    double maxCleanupSeconds = 600.0;
    // The longest wait a ticket may ask for before a dropped player counts as gone.
    double maxDisconnectSeconds = 600.0;
    // A seated player whose game sends no state ("GT" or "GE") this long in a running match while
    // its opponent's does (for at least half as long after its last) has stopped playing and
    // loses (game clients tick every few seconds until they leave the match).
    double silenceSeconds = 60.0;
    // Who may sit where. With it, a ticket's checksum must be the number the match-maker gave the
    // player of that slot (the ticket has no other room for a proof); it answers the seat's
    // player, or nothing. Without it (a relay on its own) the checksum is the match id's CRC-32.
    // Called on the relay's thread.
    std::function<std::optional<SRelaySeat>(const std::string& matchId, uint32_t slot, uint32_t checksum)> admitSeat;
    // Hears each room that closed; its match never opens again. Called on the relay's thread.
    std::function<void(const std::string& matchId)> onRoomClosed;
    // Hears the relay's view of a decided match, once: the defeated player (its own "PD"; its
    // opponent's claim of the win after it reported its own lives gone; it stopped playing; or it
    // did not come back in time while its opponent stayed) and the winner, as `admitSeat` named
    // them. Called on the relay's thread.
    std::function<void(const std::string& matchId, const std::string& defeated, const std::string& winner)>
        onMatchDecided;
    // Closed rooms remembered, so that a ticket replayed after the close opens nothing.
    size_t maxClosedMatches = 65536;

    // A connection or UDP peer that has not earned a place (a seat by a valid ticket, or a
    // spectator's) this long after it opened is closed.
    double placeDeadlineSeconds = 5.0;
    // Connections and peers without a place at once, in all and from one address; past either
    // limit the oldest of them is closed for the newcomer, so idle ones never keep a pair out.
    size_t maxPlacelessClients = 256;
    size_t maxPlacelessPerAddress = 128;

    // Seeds the starting sequence numbers of the relay's sessions.
    uint32_t sequenceSeed = 0x5eed;
};

// The relay of the local services double: clients name their match and side with a "TKT" ticket
// (whose checksum must be the match-maker's for that player, or without one fit its match id; a
// seat held by a live connection goes to no other, a closed room never opens again),
// answered by "TKR"; the relay pairs the two sides, forwards every other message to the
// opponent, reflects "ECHO" latency tests to their sender, keeps what it consumes ("TKT", "ECHR",
// "SCT", "ERPLY") to itself and tells a client "DC" when its opponent's connection ends, "DCD"
// when the opponent did not come back within its ticket's time, and "DHR" when it did. Each match
// is recorded (bounded); spectators join with "SJR" and get the recording so far, then the match
// live, as "RPLYD"; a match that asked with "ERPLY" is written as a replay file when it ends. Over TCP it speaks the
// stream framings and the session protocol; over UDP the session protocol with its own acknowledgements and resends. It
// answers handshakes, adopts a reconnecting session by its id (only from the address that opened
// it) and acknowledges hang-ups. What it keeps for a client is capped (see SRelaySettings). It
// runs on a thread of its own.
class CRelayServer
{
public:
    explicit CRelayServer(SRelaySettings settings = {});
    ~CRelayServer();
    CRelayServer(const CRelayServer&) = delete;
    CRelayServer& operator=(const CRelayServer&) = delete;

    // Binds and starts serving; false (with the reason in `error`) when the address is unusable.
    bool Start(std::string* error = nullptr);
    // Closes every connection and joins the thread; safe to call twice.
    void Stop();
    uint16_t GetPort() const { return m_port; }
    uint16_t GetUdpPort() const { return m_udpPort; }
    // Connections taken so far. A client counts as connected as soon as the system queues it,
    // before the relay takes it; one stopped in between is reset rather than closed.
    size_t GetAcceptedCount() const;

    // Where the relay's own lines go; standard error unless set before Start.
    void SetLog(std::function<void(const std::string&)> log);

    // The relay's state, which lives on its thread; defined in the source.
    struct SState;

private:
    std::shared_ptr<SState> m_pState;
    std::thread m_thread;
    uint16_t m_port = 0;
    uint16_t m_udpPort = 0;
};

// The line the services double prints so that whoever started it learns the relay's port.
void PrintRelayPortLine(std::ostream& out, uint16_t port);
// The same for the UDP port: "relay-udp <port>".
void PrintRelayUdpPortLine(std::ostream& out, uint16_t port);
} // namespace kesh5::relay
