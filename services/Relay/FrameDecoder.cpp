#include "services/Relay/FrameDecoder.h"

namespace kesh5::relay
{
CFrameDecoder::EResult CFrameDecoder::Fail(const std::string& error)
{
    m_error = error;
    m_buffer.clear();
    return EResult::Error;
}

CFrameDecoder::EResult CFrameDecoder::DetectFraming()
{
    if (!m_error.empty())
        return EResult::Error;
    if (m_framing != EFraming::Unknown)
        return EResult::Body;
    if (m_buffer.empty())
        return EResult::NeedMore;
    if (m_buffer.compare(0, kTarnStart.size(), kTarnStart) == 0)
        m_framing = EFraming::Tarn;
    else if (m_buffer.compare(0, kRavoduzStart.size(), kRavoduzStart) == 0)
    {
        // The byte after the start code: version 1 for frames, a handshake's flags for packets.
        if (m_buffer.size() <= kRavoduzStart.size())
            return EResult::NeedMore;
        const unsigned char next = static_cast<unsigned char>(m_buffer[kRavoduzStart.size()]);
        m_framing = (next == 0x00 || next == kShortFlag) ? EFraming::RavoduzV2 : EFraming::RavoduzV1;
    }
    else if (StartsWithPrefixOf(m_buffer, kTarnStart) || StartsWithPrefixOf(m_buffer, kRavoduzStart))
        return EResult::NeedMore;
    else
        return Fail("stream does not begin with a known start code");
    return EResult::Body;
}

CFrameDecoder::EResult CFrameDecoder::Next(std::string& body)
{
    EResult detected = DetectFraming();
    if (detected != EResult::Body)
        return detected;
    if (m_buffer.empty())
        return EResult::NeedMore;
    if (m_framing == EFraming::RavoduzV2)
        return Fail("session packets read as frames");
    return m_framing == EFraming::Tarn ? NextTarn(body) : NextRavoduz(body);
}

CFrameDecoder::EResult CFrameDecoder::NextPacket(SPacketV2& packet)
{
    EResult detected = DetectFraming();
    if (detected != EResult::Body)
        return detected;
    if (m_framing != EFraming::RavoduzV2)
        return Fail("frames read as session packets");
    if (m_buffer.empty())
        return EResult::NeedMore;
    size_t used = 0;
    std::string error;
    switch (DecodePacketV2(m_buffer, used, packet, error))
    {
    case EPacketResult::NeedMore:
        return EResult::NeedMore;
    case EPacketResult::Error:
        return Fail(error);
    case EPacketResult::Packet:
        break;
    }
    m_buffer.erase(0, used);
    return EResult::Body;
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
} // namespace kesh5::relay
