#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Framework/NewFramework/Networking/Core/Message/RingBuffer.h"

class CNetworkMessage;

// The default framing on a TCP stream to the relay: "TARN", the body, "FN". There is no length,
// so a body may not contain "FN": the receiver would end it there.
namespace TARN
{
extern const std::string magicNumber;
extern const std::string finishCode;
extern const size_t magicNumberSize;
extern const size_t finishCodeSize;
// Largest body the encoder frames; the receivers' buffers hold no more.
constexpr size_t maxBodySize = 32768;

// Sets `out` to one frame. A body that holds the finish code or is larger than maxBodySize is
// refused: an error is logged, `out` is left empty and the result is false.
bool EncodeMessage(std::vector<unsigned char>& out, const CNetworkMessage& message);

// Takes the next complete frame out of the ring into `out`'s bytes. False when no complete frame
// is there yet or when the frame was unusable (an empty body).
bool DecodeNextMessage(tPacketReceiveBuffer& ring, CNetworkMessage& out);

// Where `code` first starts at or after the ring's read offset, compared through Read; the read
// offset is put back. Returns false when it is not there.
bool FindInRing(tPacketReceiveBuffer& ring, const std::string& code, size_t& position);
} // namespace TARN
