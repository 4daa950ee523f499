#include "Game/Objects/Matchmaking/MatchData.h"

#include <array>
#include <cctype>

#include <arpa/inet.h>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Objects/Matchmaking/MatchmakingJSON.h"

CMatchData::CMatchData(std::string matchId, std::string matchName, std::string playerGlobalId, bool host,
                       std::string relayAddress, uint32_t relayPort, std::string relayProtocol, int32_t gameMode,
                       int32_t roomIndex, std::string map)
    : m_MatchID(std::move(matchId)), m_MatchName(std::move(matchName)), m_PlayerGlobalID(std::move(playerGlobalId)),
      m_bHost(host), m_RelayAddress(std::move(relayAddress)), m_RelayPort(relayPort),
      m_RelayProtocol(std::move(relayProtocol)), m_GameMode(gameMode), m_RoomIndex(roomIndex), m_Map(std::move(map))
{
}

namespace
{
constexpr std::array<uint32_t, 256> MakeCrcTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1u) != 0 ? 0xEDB88320u ^ (value >> 1) : value >> 1;
        table[i] = value;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// A DNS name: dot-separated labels of letters, digits and hyphens, none empty or starting or
// ending with a hyphen.
bool IsHostName(const std::string& text)
{
    if (text.empty() || text.size() > 253)
        return false;
    size_t labelStart = 0;
    for (size_t i = 0; i <= text.size(); ++i)
    {
        if (i < text.size() && text[i] != '.')
        {
            const auto c = static_cast<unsigned char>(text[i]);
            if (!std::isalnum(c) && c != '-')
                return false;
            continue;
        }
        const size_t length = i - labelStart;
        if (length == 0 || length > 63 || text[labelStart] == '-' || text[i - 1] == '-')
            return false;
        labelStart = i + 1;
    }
    return true;
}
} // namespace

uint32_t CalculateMatchCRC(const std::string& matchId)
{
    if (matchId.empty())
        return 0;
    uint32_t crc = 0xFFFFFFFFu;
    for (const char c : matchId)
        crc = kCrcTable[(crc ^ static_cast<unsigned char>(c)) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

uint32_t CalculateMatchCRC(const CMatchData& match)
{
    return CalculateMatchCRC(match.m_MatchID);
}

uint32_t MatchTicketChecksum(const CMatchData& match)
{
    return match.m_TicketChecksum.value_or(CalculateMatchCRC(match));
}

SRelayFields ReadRelayFields(const JSONObject& metadata)
{
    SRelayFields fields;
    auto address = metadata.find("relay_server_ip");
    if (address == metadata.end() || !address->second.is_string())
        return fields;
    fields.hasAddress = true;
    fields.address = address->second.get<std::string>();
    auto port = metadata.find("relay_server_port");
    if (port != metadata.end() && port->second.is_number_integer())
    {
        // Anything outside 0 … 4294967295 cannot be the port and is marked unusable below.
        const nlohmann::json& value = port->second;
        if (IsNonNegativeInteger(value) && value.get<uint64_t>() <= 0xFFFFFFFFull)
            fields.port = static_cast<uint32_t>(value.get<uint64_t>());
        else
            fields.port = 0xFFFFFFFFu;
    }
    auto protocol = metadata.find("relay_server_protocol");
    if (protocol != metadata.end() && protocol->second.is_string())
        fields.protocol = protocol->second.get<std::string>();
    return fields;
}

bool AreRelayFieldsUsable(const SRelayFields& fields)
{
    if (fields.port > 0xFFFFu)
    {
        // Keeping only the low 16 bits would dial some other service's port.
        LOG_ERROR("Relay port %u from the match record is not a port", fields.port);
        return false;
    }
    in_addr v4{};
    in6_addr v6{};
    const char* text = fields.address.c_str();
    if (inet_pton(AF_INET, text, &v4) == 1 || inet_pton(AF_INET6, text, &v6) == 1 || IsHostName(fields.address))
        return true;
    LOG_ERROR("Relay address from the match record is neither an IP address nor a host name");
    return false;
}
