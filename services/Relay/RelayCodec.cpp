#include "services/Relay/RelayCodec.h"

#include <cstring>

namespace kesh5::relay
{
namespace
{
const std::string kTarnStart = "TARN";
const std::string kTarnEnd = "FN";
const std::string kRavoduzStart = "BRMlt";
const std::string kRavoduzEnd = "Fn";

void PutU32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool StartsWithPrefixOf(const std::string& buffer, const std::string& code)
{
    size_t n = buffer.size() < code.size() ? buffer.size() : code.size();
    return buffer.compare(0, n, code, 0, n) == 0;
}
} // namespace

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

CFrameDecoder::EResult CFrameDecoder::Fail(const std::string& error)
{
    m_error = error;
    m_buffer.clear();
    return EResult::Error;
}

CFrameDecoder::EResult CFrameDecoder::Next(std::string& body)
{
    if (!m_error.empty())
        return EResult::Error;
    if (m_buffer.empty())
        return EResult::NeedMore;
    if (m_framing == EFraming::Unknown)
    {
        if (m_buffer.compare(0, kTarnStart.size(), kTarnStart) == 0)
            m_framing = EFraming::Tarn;
        else if (m_buffer.compare(0, kRavoduzStart.size(), kRavoduzStart) == 0)
            m_framing = EFraming::RavoduzV1;
        else if (StartsWithPrefixOf(m_buffer, kTarnStart) || StartsWithPrefixOf(m_buffer, kRavoduzStart))
            return EResult::NeedMore;
        else
            return Fail("stream does not begin with a known start code");
    }
    return m_framing == EFraming::Tarn ? NextTarn(body) : NextRavoduz(body);
}

CFrameDecoder::EResult CFrameDecoder::NextTarn(std::string& body)
{
    if (!StartsWithPrefixOf(m_buffer, kTarnStart))
        return Fail("bytes between frames");
    if (m_buffer.size() < kTarnStart.size())
        return EResult::NeedMore;
    size_t end = m_buffer.find(kTarnEnd, kTarnStart.size());
    if (end == std::string::npos)
    {
        if (m_buffer.size() > kTarnStart.size() + kMaxBody + kTarnEnd.size())
            return Fail("frame longer than the largest body");
        return EResult::NeedMore;
    }
    if (end == kTarnStart.size())
        return Fail("empty frame");
    body = m_buffer.substr(kTarnStart.size(), end - kTarnStart.size());
    m_buffer.erase(0, end + kTarnEnd.size());
    return EResult::Body;
}

CFrameDecoder::EResult CFrameDecoder::NextRavoduz(std::string& body)
{
    if (!StartsWithPrefixOf(m_buffer, kRavoduzStart))
        return Fail("bytes between frames");
    const size_t header = kRavoduzStart.size() + 3;
    if (m_buffer.size() < kRavoduzStart.size() + 1)
        return EResult::NeedMore;
    if (static_cast<unsigned char>(m_buffer[kRavoduzStart.size()]) != 0x01)
        return Fail("wrong version");
    if (m_buffer.size() < header)
        return EResult::NeedMore;
    size_t length = static_cast<unsigned char>(m_buffer[kRavoduzStart.size() + 1]) |
                    (static_cast<size_t>(static_cast<unsigned char>(m_buffer[kRavoduzStart.size() + 2])) << 8);
    if (length == 0 || length > kMaxBody)
        return Fail("bad length");
    if (m_buffer.size() < header + length + kRavoduzEnd.size())
        return EResult::NeedMore;
    if (m_buffer.compare(header + length, kRavoduzEnd.size(), kRavoduzEnd) != 0)
        return Fail("missing finish code");
    body = m_buffer.substr(header, length);
    m_buffer.erase(0, header + length + kRavoduzEnd.size());
    return EResult::Body;
}

bool CBodyReader::ReadRaw(void* out, size_t width)
{
    if (m_position + width > m_body.size())
        return false;
    std::memcpy(out, m_body.data() + m_position, width);
    m_position += width;
    return true;
}

bool CBodyReader::ReadString(std::string& out)
{
    uint32_t length = 0;
    if (!ReadU32(length))
        return false;
    if (length > m_body.size() - m_position)
        return false;
    out = m_body.substr(m_position, length);
    m_position += length;
    return true;
}

bool CBodyReader::ReadU32(uint32_t& out)
{
    unsigned char bytes[4];
    if (!ReadRaw(bytes, 4))
        return false;
    out = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

bool CBodyReader::ReadI32(int32_t& out)
{
    uint32_t value = 0;
    if (!ReadU32(value))
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

bool CBodyReader::ReadF64(double& out)
{
    return ReadRaw(&out, sizeof(out));
}

std::string ReadTag(const std::string& body)
{
    CBodyReader reader(body);
    std::string tag;
    return reader.ReadString(tag) ? tag : std::string();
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
} // namespace kesh5::relay
