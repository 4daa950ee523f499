#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"

// The live match this client plays, as matchmaking found, created or joined it: enough to reach
// the match's relay, to tell the relay which match and side this is, and to leave or clean up the
// match afterwards. A plain value, copied into every state and event that carries it.
class CMatchData
{
public:
    CMatchData() = default;
    CMatchData(std::string matchId, std::string matchName, std::string playerGlobalId, bool host,
               std::string relayAddress, uint32_t relayPort, std::string relayProtocol, int32_t gameMode,
               int32_t roomIndex, std::string map);

    std::string m_MatchID;
    std::string m_MatchName;
    std::string m_PlayerGlobalID; // "SPECTATOR" for a spectator
    bool m_bHost = false;         // the record's "playerLocalID" is 1
    std::string m_RelayAddress;
    uint32_t m_RelayPort = 0;
    std::string m_RelayProtocol; // "UDP" selects UDP, anything else TCP
    int32_t m_GameMode = -1;
    int32_t m_RoomIndex = -1;
    std::string m_Map;
    // The checksum the matchmaking service gave this player for its relay tickets; without one
    // the tickets carry the match id's CRC-32.
    std::optional<uint32_t> m_TicketChecksum;
};

// The CRC-32 of the match id's bytes (the zip and PNG checksum); 0 for an empty id. It names the
// match to the relay.
uint32_t CalculateMatchCRC(const std::string& matchId);
uint32_t CalculateMatchCRC(const CMatchData& match);
// What the player's relay tickets carry as the match checksum.
uint32_t MatchTicketChecksum(const CMatchData& match);

// The relay fields of a match record's metadata, as create and join answers carry them.
struct SRelayFields
{
    bool hasAddress = false; // "relay_server_ip" was present (as text)
    std::string address;
    uint32_t port = 0; // 0 when absent
    std::string protocol;
    // The service's mark of a match it could not place on a relay: exactly "ERROR".
    bool IsErrorMark() const { return address == "ERROR"; }
};

// Reads "relay_server_ip" and, only when it is present, "relay_server_port" and
// "relay_server_protocol"; a value of the wrong kind counts as missing.
SRelayFields ReadRelayFields(const JSONObject& metadata);

// Whether relay fields can be dialled: an IPv4 or IPv6 literal or a host name, and a port that
// fits 16 bits. Logs why not.
bool AreRelayFieldsUsable(const SRelayFields& fields);

// "playerLocalID" 1 is the match's host.
inline bool IsHostLocalID(uint64_t playerLocalID)
{
    return playerLocalID == 1;
}
