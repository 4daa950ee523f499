#include "services/Relay/RelayCodec.h"

#include <cstring>

#include "services/Relay/BodyReader.h"

namespace kesh5::relay
{
namespace
{
void PutU32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutU16(std::string& out, size_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

uint32_t GetU32At(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

size_t GetU16At(const std::string& bytes, size_t at)
{
    return static_cast<unsigned char>(bytes[at]) |
           (static_cast<size_t>(static_cast<unsigned char>(bytes[at + 1])) << 8);
}

constexpr unsigned char kTypeMask = 0x03;
constexpr unsigned char kV2Version = 0x02;
} // namespace

bool StartsWithPrefixOf(const std::string& buffer, const std::string& code)
{
    size_t n = buffer.size() < code.size() ? buffer.size() : code.size();
    return buffer.compare(0, n, code, 0, n) == 0;
}

std::optional<std::string> EncodePacketV2(const SPacketV2& packet)
{
    std::string out = kRavoduzStart;
    switch (packet.type)
    {
    case SPacketV2::EType::Handshake:
        if (packet.sessionId.size() > kMaxSessionId)
            return std::nullopt;
        out.push_back(static_cast<char>(packet.shortForm ? kShortFlag : 0x00));
        out.push_back(static_cast<char>(kV2Version));
        PutU16(out, packet.sessionId.size());
        out += packet.sessionId;
        if (!packet.shortForm)
        {
            PutU32(out, packet.sequence);
            PutU32(out, packet.ack);
        }
        return out;
    case SPacketV2::EType::Hangup:
        out.push_back('\x01');
        PutU32(out, packet.sequence);
        PutU32(out, packet.ack);
        return out;
    case SPacketV2::EType::Ack:
        out.push_back('\x03');
        PutU32(out, packet.ack);
        return out;
    case SPacketV2::EType::Message:
        if (packet.body.empty() || packet.body.size() > kMaxBody)
            return std::nullopt;
        out.push_back(static_cast<char>(packet.guaranteed ? 0x02 : 0x12));
        if (packet.guaranteed)
        {
            PutU32(out, packet.sequence);
            PutU32(out, packet.ack);
        }
        PutU16(out, packet.body.size());
        out += packet.body;
        return out;
    }
    return std::nullopt;
}

EPacketResult DecodePacketV2(const std::string& bytes, size_t& used, SPacketV2& packet, std::string& error)
{
    if (!StartsWithPrefixOf(bytes, kRavoduzStart))
    {
        error = "bytes before a packet's start code";
        return EPacketResult::Error;
    }
    size_t at = kRavoduzStart.size();
    if (bytes.size() < at + 1)
        return EPacketResult::NeedMore;
    const unsigned char flags = static_cast<unsigned char>(bytes[at++]);
    packet = SPacketV2();
    const auto need = [&](size_t count) { return bytes.size() >= at + count; };
    switch (flags & kTypeMask)
    {
    case 0:
        packet.type = SPacketV2::EType::Handshake;
        packet.shortForm = (flags & kShortFlag) != 0;
        if (!need(3))
            return EPacketResult::NeedMore;
        if (static_cast<unsigned char>(bytes[at]) != kV2Version)
        {
            error = "wrong version";
            return EPacketResult::Error;
        }
        {
            const size_t idLength = GetU16At(bytes, at + 1);
            at += 3;
            if (idLength > kMaxSessionId)
            {
                error = "session id too long";
                return EPacketResult::Error;
            }
            if (!need(idLength))
                return EPacketResult::NeedMore;
            packet.sessionId = bytes.substr(at, idLength);
            at += idLength;
        }
        if (!packet.shortForm)
        {
            if (!need(8))
                return EPacketResult::NeedMore;
            packet.sequence = GetU32At(bytes, at);
            packet.ack = GetU32At(bytes, at + 4);
            at += 8;
        }
        break;
    case 1:
        packet.type = SPacketV2::EType::Hangup;
        if (!need(8))
            return EPacketResult::NeedMore;
        packet.sequence = GetU32At(bytes, at);
        packet.ack = GetU32At(bytes, at + 4);
        at += 8;
        break;
    case 3:
        packet.type = SPacketV2::EType::Ack;
        if (!need(4))
            return EPacketResult::NeedMore;
        packet.ack = GetU32At(bytes, at);
        at += 4;
        break;
    default:
        packet.type = SPacketV2::EType::Message;
        packet.guaranteed = (flags & kShortFlag) == 0;
        if (packet.guaranteed)
        {
            if (!need(8))
                return EPacketResult::NeedMore;
            packet.sequence = GetU32At(bytes, at);
            packet.ack = GetU32At(bytes, at + 4);
            at += 8;
        }
        if (!need(2))
            return EPacketResult::NeedMore;
        {
            const size_t length = GetU16At(bytes, at);
            at += 2;
            if (length == 0 || length > kMaxBody)
            {
                error = "bad length";
                return EPacketResult::Error;
            }
            if (!need(length))
                return EPacketResult::NeedMore;
            packet.body = bytes.substr(at, length);
            at += length;
        }
        break;
    }
    used = at;
    return EPacketResult::Packet;
}

std::optional<std::string> EncodeFrame(EFraming framing, const std::string& body)
{
    if (body.empty() || body.size() > kMaxBody)
        return std::nullopt;
    std::string frame;
    if (framing == EFraming::Tarn)
    {
        if (body.find(kTarnEnd) != std::string::npos)
            return std::nullopt;
        frame = kTarnStart + body + kTarnEnd;
        return frame;
    }
    if (framing == EFraming::RavoduzV1)
    {
        frame = kRavoduzStart;
        frame.push_back('\x01');
        frame.push_back(static_cast<char>(body.size() & 0xFF));
        frame.push_back(static_cast<char>((body.size() >> 8) & 0xFF));
        frame += body;
        frame += kRavoduzEnd;
        return frame;
    }
    return std::nullopt;
}

std::string ReadTag(const std::string& body)
{
    CBodyReader reader(body);
    std::string tag;
    return reader.ReadString(tag) ? tag : std::string();
}

uint32_t MatchChecksum(const std::string& matchId)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : matchId)
    {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::optional<SMatchTicket> ReadMatchTicket(const std::string& body)
{
    CBodyReader reader(body);
    std::string tag;
    SMatchTicket ticket;
    if (!reader.ReadString(tag) || tag != "TKT")
        return std::nullopt;
    if (!reader.ReadU32(ticket.checksum) || !reader.ReadU32(ticket.slot) || !reader.ReadF64(ticket.disconnectTime) ||
        !reader.ReadF64(ticket.resumeTime) || !reader.ReadI32(ticket.reconnect) || !reader.ReadString(ticket.matchId))
        return std::nullopt;
    return ticket;
}

std::string MakeTagOnlyBody(const std::string& tag)
{
    std::string body;
    PutU32(body, static_cast<uint32_t>(tag.size()));
    body += tag;
    return body;
}

bool IsRelayOnlyTag(const std::string& tag)
{
    static const char* const kTags[] = {"PD", "DC", "DCD", "DHR", "SJRR", "RPLYD", "SSM", "TKR"};
    for (const char* relayTag : kTags)
    {
        if (tag == relayTag)
            return true;
    }
    return false;
}

std::optional<uint8_t> ReadPlayerDefeatedReason(const std::string& body)
{
    CBodyReader reader(body);
    std::string tag;
    if (!reader.ReadString(tag) || tag != "PD")
        return std::nullopt;
    // The tag's length word and bytes, then the reason and the flag.
    const size_t at = 4 + tag.size();
    if (body.size() < at + 2)
        return std::nullopt;
    return static_cast<uint8_t>(body[at]);
}

std::optional<SPlayerDefeated> ReadPlayerDefeated(const std::string& body)
{
    std::optional<uint8_t> reason = ReadPlayerDefeatedReason(body);
    if (!reason)
        return std::nullopt;
    // The flag follows the tag ("PD" after its length word) and the reason; any byte but 0 reads
    // as set, as the game reads it.
    constexpr size_t kFlagAt = 4 + 2 + 1;
    return SPlayerDefeated{*reason, body[kFlagAt] != 0};
}

std::optional<int32_t> ReadReportedLives(const std::string& body)
{
    constexpr uint32_t kLivesKind = 9;
    CBodyReader reader(body);
    std::string tag;
    std::string payload;
    if (!reader.ReadString(tag) || tag != "GE" || !reader.ReadString(payload))
        return std::nullopt;
    CBodyReader fields(payload);
    uint32_t kind = 0;
    int32_t lives = 0;
    if (!fields.ReadU32(kind) || kind != kLivesKind || !fields.ReadI32(lives))
        return std::nullopt;
    return lives;
}

std::string MakePlayerDefeatedBody(uint8_t reason, bool own)
{
    std::string body = MakeTagOnlyBody("PD");
    body.push_back(static_cast<char>(reason));
    body.push_back(static_cast<char>(own ? 1 : 0));
    return body;
}

std::string MakeTicketReplyBody(bool accepted, bool opponentPresent)
{
    std::string body = MakeTagOnlyBody("TKR");
    body.push_back(static_cast<char>(accepted ? 1 : 0));
    body.push_back(static_cast<char>(opponentPresent ? 1 : 0));
    return body;
}

std::string MakeResumeBody(double seconds)
{
    std::string body = MakeTagOnlyBody("DHR");
    body.append(reinterpret_cast<const char*>(&seconds), sizeof(seconds));
    return body;
}

std::string MakeSpectatorJoinReplyBody(uint32_t value, bool joined, bool matchFinished, bool matchFull)
{
    std::string body = MakeTagOnlyBody("SJRR");
    PutU32(body, value);
    body.push_back(static_cast<char>(joined ? 1 : 0));
    body.push_back(static_cast<char>(matchFinished ? 1 : 0));
    body.push_back(static_cast<char>(matchFull ? 1 : 0));
    return body;
}

std::string MakeSpectatorStatsBody(uint32_t views, uint32_t likes)
{
    std::string body = MakeTagOnlyBody("SSM");
    PutU32(body, views);
    PutU32(body, likes);
    return body;
}

std::string MakeReplayedBody(float time, uint32_t playerIndex, const std::string& inner)
{
    std::string body = MakeTagOnlyBody("RPLYD");
    body.append(reinterpret_cast<const char*>(&time), sizeof(time));
    PutU32(body, playerIndex);
    PutU32(body, static_cast<uint32_t>(inner.size()));
    body += inner;
    return body;
}

std::optional<float> ReadCleanupTimer(const std::string& body)
{
    CBodyReader reader(body);
    std::string tag;
    float seconds = 0.0f;
    if (!reader.ReadString(tag) || tag != "SCT" || !reader.ReadF32(seconds))
        return std::nullopt;
    return seconds;
}

std::optional<uint32_t> ReadSpectatorJoin(const std::string& body)
{
    CBodyReader reader(body);
    std::string tag;
    uint32_t checksum = 0;
    if (!reader.ReadString(tag) || tag != "SJR" || !reader.ReadU32(checksum))
        return std::nullopt;
    return checksum;
}
} // namespace kesh5::relay
