#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kesh5::relay
{
// The framings a client may speak on the relay's TCP port.
enum class EFraming
{
    Unknown,
    Tarn,      // "TARN" body "FN"
    RavoduzV1, // "BRMlt" 0x01 length(2, little-endian) body "Fn"
    RavoduzV2  // "BRMlt" flags, then the packet's fields: the session protocol
};

// The frames' start and finish codes.
inline const std::string kTarnStart = "TARN";
inline const std::string kTarnEnd = "FN";
inline const std::string kRavoduzStart = "BRMlt";
inline const std::string kRavoduzEnd = "Fn";

// Whether the buffer begins with the code, or with as much of it as has arrived.
bool StartsWithPrefixOf(const std::string& buffer, const std::string& code);

// One packet of the session protocol. Numbers count message bytes (see the relay's README).
struct SPacketV2
{
    enum class EType
    {
        Handshake,
        Hangup,
        Message,
        Ack
    };

    EType type = EType::Message;
    bool shortForm = false;  // a handshake without numbers: a reconnect
    bool guaranteed = false; // a message with sequence and acknowledgement numbers
    uint32_t sequence = 0;
    uint32_t ack = 0;
    std::string sessionId;
    std::string body;
};

constexpr size_t kMaxSessionId = 512;
// The flags bit of a packet without numbers (a reconnecting handshake, a message sent without
// guarantee); a stream that starts with a handshake's flags speaks the session protocol.
constexpr unsigned char kShortFlag = 0x10;

// The bytes of one packet; nullopt when a field is out of range (empty or oversize body, long id).
std::optional<std::string> EncodePacketV2(const SPacketV2& packet);

enum class EPacketResult
{
    NeedMore,
    Packet,
    Error
};

// Decodes the packet at the start of `bytes` (no bytes may come before its start code). On a packet,
// `used` is its length; on an error, `error` says what was wrong.
EPacketResult DecodePacketV2(const std::string& bytes, size_t& used, SPacketV2& packet, std::string& error);

constexpr size_t kMaxBody = 32768;

// Frames one body in the given framing; nullopt when the framing cannot carry it.
std::optional<std::string> EncodeFrame(EFraming framing, const std::string& body);

// The tag of a body, or empty when it has none.
std::string ReadTag(const std::string& body);

struct SMatchTicket
{
    uint32_t checksum = 0;
    uint32_t slot = 0;
    double disconnectTime = 0.0;
    double resumeTime = 0.0;
    int32_t reconnect = 0;
    std::string matchId;
};

// The checksum a ticket carries for its match id: the CRC-32 of zip and PNG over the id's bytes.
uint32_t MatchChecksum(const std::string& matchId);
// The "TKT" ticket that names a client's match and side.
std::optional<SMatchTicket> ReadMatchTicket(const std::string& body);
// A body that is only a tag, as the relay's notices are.
std::string MakeTagOnlyBody(const std::string& tag);
// Whether a tag is one that only the relay sends ("DC", "DCD", "DHR", "SJRR", "RPLYD", "SSM",
// "TKR", and "PD", which the relay rewrites): a client's message with it is not forwarded.
bool IsRelayOnlyTag(const std::string& tag);
// The reason byte of a "PD" body (tag, reason byte, flag byte); none when the body is not one.
std::optional<uint8_t> ReadPlayerDefeatedReason(const std::string& body);
// A "PD" body with the reason and the flag byte (1 for the receiver's own defeat).
std::string MakePlayerDefeatedBody(uint8_t reason, bool own);
// A "PD" a client sends: the reason, and whether it speaks of the sender's own defeat (a
// concession) or of its opponent's (a claim of the win).
struct SPlayerDefeated
{
    uint8_t reason = 0;
    bool own = false;
};
std::optional<SPlayerDefeated> ReadPlayerDefeated(const std::string& body);
// The lives a "GE" reports of its sender's own side (the network event of kind 9, whose payload
// is the kind and the lives after a change); none for any other body.
std::optional<int32_t> ReadReportedLives(const std::string& body);

// "TKR", the answer to every ticket: whether the seat was given, and whether the opponent's
// connection is up at that moment.
std::string MakeTicketReplyBody(bool accepted, bool opponentPresent);
// "DHR": the match resumes after a player came back, in this many seconds.
std::string MakeResumeBody(double seconds);
// "SJRR", the answer to a spectator's join: the relay's number (the spectators watching) and
// the three flags.
std::string MakeSpectatorJoinReplyBody(uint32_t value, bool joined, bool matchFinished, bool matchFull);
// "SSM": the watched match's viewers and likes.
std::string MakeSpectatorStatsBody(uint32_t views, uint32_t likes);
// "RPLYD": one player's message, as the player sent it, with its match time and the player's index.
std::string MakeReplayedBody(float time, uint32_t playerIndex, const std::string& body);
// The seconds of an "SCT" (keep the match's room this long once the players are gone); none
// when the body is not one.
std::optional<float> ReadCleanupTimer(const std::string& body);
// The match checksum of an "SJR" (a spectator asks to watch); none when the body is not one.
std::optional<uint32_t> ReadSpectatorJoin(const std::string& body);
} // namespace kesh5::relay
