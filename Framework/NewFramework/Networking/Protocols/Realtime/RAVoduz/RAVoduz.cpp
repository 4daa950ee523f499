#include "Framework/NewFramework/Networking/Protocols/Realtime/RAVoduz/RAVoduz.h"

#include <cstring>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/Protocols/Realtime/TARN/TARN.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace RAVoduz
{
const std::string startCode = "BRMlt";
const size_t startCodeSize = startCode.size();

namespace
{
constexpr int kDone = tPacketReceiveBuffer::STATUS_DONE;

void AppendHex(std::string& text, unsigned char byte)
{
    text += StringHelper::Format("%02x ", byte);
}

void AppendLE(std::vector<unsigned char>& out, uint64_t value, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void AppendStartCode(std::vector<unsigned char>& out)
{
    out.assign(startCode.begin(), startCode.end());
}

bool RefuseLength(std::vector<unsigned char>& out, size_t length)
{
    out.clear();
    if (length == 0)
    {
        LOG_ERROR("## RAVoduz - Refusing to frame a message of 0 bytes");
        return true;
    }
    if (length > maxDataLength)
    {
        LOG_ERROR("## RAVoduz - Refusing to frame a message of %zu bytes (maximum: %zu)", length, maxDataLength);
        return true;
    }
    return false;
}
} // namespace

std::string DataToHexString(const char* data, size_t length)
{
    std::string text;
    size_t shown = length < maxHexDumpBytes ? length : maxHexDumpBytes;
    for (size_t i = 0; i < shown; ++i)
        AppendHex(text, static_cast<unsigned char>(data[i]));
    if (shown < length)
        text += StringHelper::Format("... (%zu more bytes)", length - shown);
    return text;
}

std::string BufferToHexString(tPacketReceiveBuffer& ring)
{
    std::string text;
    size_t length = ring.GetLength();
    ring.SetReadOffset(0);
    size_t shown = length < maxHexDumpBytes ? length : maxHexDumpBytes;
    for (size_t i = 0; i < shown; ++i)
    {
        unsigned char byte = 0;
        ring.Read(byte);
        AppendHex(text, byte);
    }
    if (shown < length)
        text += StringHelper::Format("... (%zu more bytes)", length - shown);
    ring.SetReadOffset(0);
    return text;
}

namespace V1
{
const std::string finishCode = "Fn";
const size_t finishCodeSize = finishCode.size();

bool EncodeMessage(std::vector<unsigned char>& out, const CNetworkMessage& message)
{
    const std::vector<unsigned char>& body = message.GetBuffer();
    if (RefuseLength(out, body.size()))
        return false;
    AppendStartCode(out);
    out.push_back(supportedVersionCode);
    AppendLE(out, body.size(), 2);
    out.insert(out.end(), body.begin(), body.end());
    out.insert(out.end(), finishCode.begin(), finishCode.end());
    return true;
}

bool DecodeNextMessage(unsigned char* buffer, unsigned int capacity, size_t& length, CNetworkMessage& out)
{
    if (length <= startCodeSize + 2 + finishCodeSize)
        return false;
    if (length > capacity)
    {
        LOG_ERROR("Packet buffer index has overrun the buffer's maximum size (index: %u, size: %u)",
                  static_cast<unsigned int>(length), capacity);
        length = 0;
        return false;
    }

    size_t start = 0;
    bool found = false;
    for (size_t p = 0; p + startCodeSize <= length; ++p)
    {
        if (std::memcmp(buffer + p, startCode.data(), startCodeSize) == 0)
        {
            start = p;
            found = true;
            break;
        }
    }
    if (!found || length - start < startCodeSize + 1)
        return false;

    auto dropAll = [&]()
    {
        LOG_ERROR("Dropping buffered data: %s", DataToHexString(reinterpret_cast<char*>(buffer), length).c_str());
        length = 0;
    };

    unsigned char version = buffer[start + startCodeSize];
    if (version != supportedVersionCode)
    {
        LOG_ERROR("Received message with wrong version code (expected %d, received %d)", supportedVersionCode, version);
        dropAll();
        return false;
    }
    size_t lengthAt = start + startCodeSize + 1;
    if (length < lengthAt + 2)
        return false;
    unsigned int n = buffer[lengthAt] | (static_cast<unsigned int>(buffer[lengthAt + 1]) << 8);
    if (n == 0)
    {
        LOG_ERROR("Data length of 0 is not supported");
        length = 0;
        return false;
    }
    if (n > maxDataLength)
    {
        LOG_ERROR("Specified length is larger than maximum (length: %u, maximum: %u)", n,
                  static_cast<unsigned int>(maxDataLength));
        dropAll();
        return false;
    }
    size_t bodyAt = lengthAt + 2;
    size_t finishAt = bodyAt + n;
    if (length < finishAt + finishCodeSize)
        return false;
    if (std::memcmp(buffer + finishAt, finishCode.data(), finishCodeSize) != 0)
    {
        LOG_ERROR("Finish code not present after specified data length (%u)", n);
        dropAll();
        return false;
    }
    out.GetBuffer().assign(buffer + bodyAt, buffer + finishAt);
    size_t frameEnd = finishAt + finishCodeSize;
    std::memmove(buffer, buffer + frameEnd, length - frameEnd);
    length -= frameEnd;
    return true;
}

bool DecodeNextMessage(tPacketReceiveBuffer& ring, CNetworkMessage& out)
{
    if (ring.GetLength() <= startCodeSize + 2 + finishCodeSize)
        return false;
    size_t start = 0;
    if (!TARN::FindInRing(ring, startCode, start))
        return false;
    size_t remembered = ring.GetReadOffset();
    auto wait = [&]()
    {
        ring.SetReadOffset(remembered);
        return false;
    };
    size_t length = ring.GetLength();
    if (length - start < startCodeSize + 1)
        return wait();

    ring.SetReadOffset(start + startCodeSize);
    uint8_t version = 0;
    V2::Parse8(version, ring);
    if (version != supportedVersionCode)
    {
        LOG_ERROR("Received message with wrong version code (expected %d, received %d)", supportedVersionCode, version);
        LOG_ERROR("Dropping buffered data: %s", BufferToHexString(ring).c_str());
        ring.Clear();
        return false;
    }
    uint16_t n = 0;
    if (V2::Parse16(n, ring).iStatus != kDone)
        return wait();
    if (n == 0)
    {
        LOG_ERROR("## RAVoduz - Data length of 0 is not supported");
        ring.Clear();
        return false;
    }
    if (n > maxDataLength)
    {
        LOG_ERROR("## RAVoduz - Specified length is larger than maximum (length: %u, maximum: %u)",
                  static_cast<unsigned int>(n), static_cast<unsigned int>(maxDataLength));
        LOG_ERROR("## RAVoduz - Dropping buffered data: %s", BufferToHexString(ring).c_str());
        ring.Clear();
        return false;
    }
    size_t bodyAt = start + startCodeSize + 3;
    if (length < bodyAt + n + finishCodeSize)
        return wait();

    ring.SetReadOffset(bodyAt + n);
    std::string finish;
    V2::ParseString(finish, static_cast<unsigned int>(finishCodeSize), ring);
    if (finish != finishCode)
    {
        LOG_ERROR("Finish code not present after specified data length (%u)", static_cast<unsigned int>(n));
        LOG_ERROR("Dropping buffered data: %s", BufferToHexString(ring).c_str());
        ring.Clear();
        return false;
    }
    ring.SetReadOffset(bodyAt);
    std::vector<unsigned char>& body = out.GetBuffer();
    body.assign(n, 0);
    for (unsigned char& byte : body)
        ring.Read(byte);
    size_t frameEnd = bodyAt + n + finishCodeSize;
    if (ring.Discard(frameEnd) < frameEnd)
    {
        BR_ASSERT(false, "Unable to discard bytes from ring buffer after parsing message");
        return false;
    }
    return true;
}
} // namespace V1

namespace V2
{
namespace
{
template <typename T> tResult ParseLE(T& out, size_t width, tPacketReceiveBuffer& ring)
{
    uint64_t value = 0;
    tResult result;
    for (size_t i = 0; i < width; ++i)
    {
        unsigned char byte = 0;
        result = ring.Read(byte);
        if (result.iStatus != kDone)
            return result;
        value |= static_cast<uint64_t>(byte) << (8 * i);
    }
    out = static_cast<T>(value);
    return result;
}
} // namespace

tResult Parse8(uint8_t& out, tPacketReceiveBuffer& ring)
{
    return ParseLE(out, 1, ring);
}
tResult Parse16(uint16_t& out, tPacketReceiveBuffer& ring)
{
    return ParseLE(out, 2, ring);
}
tResult Parse32(uint32_t& out, tPacketReceiveBuffer& ring)
{
    return ParseLE(out, 4, ring);
}
tResult Parse64(uint64_t& out, tPacketReceiveBuffer& ring)
{
    return ParseLE(out, 8, ring);
}

tResult ParseString(std::string& out, unsigned int length, tPacketReceiveBuffer& ring)
{
    out.assign(length, '\0');
    tResult result;
    for (unsigned int i = 0; i < length; ++i)
    {
        unsigned char byte = 0;
        result = ring.Read(byte);
        if (result.iStatus != kDone)
            return result;
        out[i] = static_cast<char>(byte);
    }
    return result;
}

bool EncodeHandshake(std::vector<unsigned char>& out, std::string sessionId, eHandshakeType type, unsigned int sequence,
                     unsigned int ack)
{
    if (sessionId.size() > maxSessionIdLength)
    {
        out.clear();
        LOG_ERROR("## RAVoduz - Refusing a session ID of %zu bytes (maximum: %zu)", sessionId.size(),
                  maxSessionIdLength);
        return false;
    }
    AppendStartCode(out);
    out.push_back(type == HANDSHAKE_SHORT ? 0x10 : 0x00);
    out.push_back(supportedVersionCode);
    AppendLE(out, sessionId.size(), 2);
    out.insert(out.end(), sessionId.begin(), sessionId.end());
    if (type != HANDSHAKE_SHORT)
    {
        AppendLE(out, sequence, 4);
        AppendLE(out, ack, 4);
    }
    return true;
}

void EncodeHangup(std::vector<unsigned char>& out, unsigned int sequence, unsigned int ack)
{
    AppendStartCode(out);
    out.push_back(0x01);
    AppendLE(out, sequence, 4);
    AppendLE(out, ack, 4);
}

void EncodeAck(std::vector<unsigned char>& out, unsigned int ack)
{
    AppendStartCode(out);
    out.push_back(0x03);
    AppendLE(out, ack, 4);
}

namespace Guaranteed
{
bool EncodeMessage(std::vector<unsigned char>& out, unsigned int sequence, unsigned int ack,
                   const CNetworkMessage& message)
{
    const std::vector<unsigned char>& body = message.GetBuffer();
    if (RefuseLength(out, body.size()))
        return false;
    AppendStartCode(out);
    out.push_back(0x02);
    AppendLE(out, sequence, 4);
    AppendLE(out, ack, 4);
    AppendLE(out, body.size(), 2);
    out.insert(out.end(), body.begin(), body.end());
    return true;
}
} // namespace Guaranteed

namespace NotGuaranteed
{
bool EncodeMessage(std::vector<unsigned char>& out, const CNetworkMessage& message)
{
    const std::vector<unsigned char>& body = message.GetBuffer();
    if (RefuseLength(out, body.size()))
        return false;
    AppendStartCode(out);
    out.push_back(0x12);
    AppendLE(out, body.size(), 2);
    out.insert(out.end(), body.begin(), body.end());
    return true;
}
} // namespace NotGuaranteed

bool DecodeNextPacket(SPacket& packet, tPacketReceiveBuffer& ring)
{
    size_t r0 = ring.GetReadOffset();
    size_t length = ring.GetLength();
    if (length < startCodeSize)
        return false;
    size_t start = 0;
    if (!TARN::FindInRing(ring, startCode, start))
    {
        // Only a start code cut at the end can still become a packet.
        if (length > 6)
            ring.Discard(length - 6);
        return false;
    }
    auto wait = [&]()
    {
        ring.SetReadOffset(r0);
        return false;
    };
    auto refuse = [&]()
    {
        ring.Clear();
        return false;
    };

    ring.SetReadOffset(start + startCodeSize);
    uint8_t flags = 0;
    if (Parse8(flags, ring).iStatus != kDone)
        return wait();
    uint32_t type = flags & 0x03;
    bool bit4 = (flags & 0x10) != 0;

    std::string sessionId;
    uint32_t sequence = 0;
    uint32_t ack = 0;
    bool hasBody = false;
    std::vector<unsigned char> body;

    switch (type)
    {
    case PACKET_HANDSHAKE:
    {
        uint8_t version = 0;
        if (Parse8(version, ring).iStatus != kDone)
            return wait();
        if (version != supportedVersionCode)
        {
            LOG_ERROR("## RAVoduz - Received message with wrong version code (expected %d, received %d)",
                      supportedVersionCode, version);
            return refuse();
        }
        uint16_t idLength = 0;
        if (Parse16(idLength, ring).iStatus != kDone)
            return wait();
        if (idLength > maxSessionIdLength)
        {
            LOG_ERROR("## RAVoduz - Session ID length is too large: %hu (expected < %hu)", idLength,
                      static_cast<unsigned short>(maxSessionIdLength));
            return refuse();
        }
        if (idLength > 0 && ParseString(sessionId, idLength, ring).iStatus != kDone)
            return wait();
        if (!bit4)
        {
            if (Parse32(sequence, ring).iStatus != kDone || Parse32(ack, ring).iStatus != kDone)
                return wait();
        }
        break;
    }
    case PACKET_HANGUP:
        if (Parse32(sequence, ring).iStatus != kDone || Parse32(ack, ring).iStatus != kDone)
            return wait();
        break;
    case PACKET_ACK:
        if (Parse32(ack, ring).iStatus != kDone)
            return wait();
        break;
    default:
    {
        if (!bit4)
        {
            if (Parse32(sequence, ring).iStatus != kDone || Parse32(ack, ring).iStatus != kDone)
                return wait();
        }
        uint16_t n = 0;
        if (Parse16(n, ring).iStatus != kDone)
            return wait();
        if (n == 0)
        {
            LOG_ERROR("Data length of 0 is not supported");
            return refuse();
        }
        if (n > maxDataLength)
        {
            LOG_ERROR("Specified length is larger than maximum (length: %u, maximum: %u)", static_cast<unsigned int>(n),
                      static_cast<unsigned int>(maxDataLength));
            LOG_ERROR("Dropping buffered data: %s", BufferToHexString(ring).c_str());
            return refuse();
        }
        if (ring.GetLength() - ring.GetReadOffset() < n)
            return wait();
        body.assign(n, 0);
        for (unsigned char& byte : body)
            ring.Read(byte);
        hasBody = true;
        break;
    }
    }

    size_t consumed = ring.GetReadOffset();
    if (ring.Discard(consumed) < consumed)
    {
        BR_ASSERT(false, "Unable to discard bytes from ring buffer after parsing message");
        return false;
    }

    packet.type = type;
    packet.sessionId = type == PACKET_HANDSHAKE ? sessionId : std::string();
    packet.shortForm = (type == PACKET_HANDSHAKE && bit4) ? 1 : 0;
    packet.guaranteed = !(type == PACKET_MESSAGE && bit4);
    packet.sequence = sequence;
    packet.ack = ack;
    if (hasBody)
        packet.message.GetBuffer() = std::move(body);
    return true;
}
} // namespace V2
} // namespace RAVoduz
