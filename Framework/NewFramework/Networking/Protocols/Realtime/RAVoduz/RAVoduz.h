#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"
#include "Framework/NewFramework/Networking/Core/Message/RingBuffer.h"

// The second framing of match messages: V1 frames ("BRMlt", version, 16-bit length, body, "Fn")
// and V2 packets (handshake, hang-up, acknowledgement, message). Numbers are little-endian.
namespace RAVoduz
{
extern const std::string startCode;
extern const size_t startCodeSize;
constexpr size_t maxDataLength = 32768;
constexpr size_t maxSessionIdLength = 512;
// Hex dumps of traffic in the log stop after this many bytes.
constexpr size_t maxHexDumpBytes = 256;

std::string DataToHexString(const char* data, size_t length);
// Every byte held, from the oldest; leaves the ring's read offset at 0.
std::string BufferToHexString(tPacketReceiveBuffer& ring);

namespace V1
{
extern const std::string finishCode;
extern const size_t finishCodeSize;
constexpr unsigned char supportedVersionCode = 0x01;

// Sets `out` to one frame; an empty body or one above maxDataLength is refused (logged, `out`
// left empty, false).
bool EncodeMessage(std::vector<unsigned char>& out, const CNetworkMessage& message);
// From a flat buffer of `capacity` bytes holding `length`; on success the bytes after the frame
// move to the start. A framing error logs and sets `length` to 0.
bool DecodeNextMessage(unsigned char* buffer, unsigned int capacity, size_t& length, CNetworkMessage& out);
// From a receive ring; a framing error logs and clears the ring.
bool DecodeNextMessage(tPacketReceiveBuffer& ring, CNetworkMessage& out);
} // namespace V1

namespace V2
{
constexpr unsigned char supportedVersionCode = 0x02;

enum ePacketType : uint32_t
{
    PACKET_HANDSHAKE = 0,
    PACKET_HANGUP = 1,
    PACKET_MESSAGE = 2,
    PACKET_ACK = 3
};

enum eHandshakeType : int
{
    HANDSHAKE_FULL = 0,
    HANDSHAKE_SHORT = 1
};

struct SPacket
{
    uint32_t type = PACKET_HANDSHAKE;
    std::string sessionId;
    uint32_t shortForm = 0;
    bool guaranteed = true;
    uint32_t sequence = 0;
    uint32_t ack = 0;
    CNetworkMessage message;
};

// Encoders set `out` to one packet. Oversized session ids or bodies, and empty bodies, are
// refused: logged, `out` left empty, false.
bool EncodeHandshake(std::vector<unsigned char>& out, std::string sessionId, eHandshakeType type, unsigned int sequence,
                     unsigned int ack);
void EncodeHangup(std::vector<unsigned char>& out, unsigned int sequence, unsigned int ack);
void EncodeAck(std::vector<unsigned char>& out, unsigned int ack);

namespace Guaranteed
{
bool EncodeMessage(std::vector<unsigned char>& out, unsigned int sequence, unsigned int ack,
                   const CNetworkMessage& message);
}
namespace NotGuaranteed
{
bool EncodeMessage(std::vector<unsigned char>& out, const CNetworkMessage& message);
}

bool DecodeNextPacket(SPacket& packet, tPacketReceiveBuffer& ring);

using tResult = tPacketReceiveBuffer::SResult;
tResult Parse8(uint8_t& out, tPacketReceiveBuffer& ring);
tResult Parse16(uint16_t& out, tPacketReceiveBuffer& ring);
tResult Parse32(uint32_t& out, tPacketReceiveBuffer& ring);
tResult Parse64(uint64_t& out, tPacketReceiveBuffer& ring);
tResult ParseString(std::string& out, unsigned int length, tPacketReceiveBuffer& ring);
} // namespace V2
} // namespace RAVoduz
