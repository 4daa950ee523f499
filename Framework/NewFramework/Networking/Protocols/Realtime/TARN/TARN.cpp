#include "Framework/NewFramework/Networking/Protocols/Realtime/TARN/TARN.h"

#include <algorithm>
#include <cstring>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"

namespace TARN
{
const std::string magicNumber = "TARN";
const std::string finishCode = "FN";
const size_t magicNumberSize = magicNumber.size();
const size_t finishCodeSize = finishCode.size();

bool EncodeMessage(std::vector<unsigned char>& out, const CNetworkMessage& message)
{
    out.clear();
    const std::vector<unsigned char>& body = message.GetBuffer();
    if (body.size() > maxBodySize)
    {
        LOG_ERROR("Refusing to frame a message of %zu bytes (maximum: %zu)", body.size(), maxBodySize);
        return false;
    }
    auto found = std::search(body.begin(), body.end(), finishCode.begin(), finishCode.end());
    if (!BR_ASSERT(found == body.end(), "Message body contains the TARN finish code and cannot be framed"))
        return false;

    out.resize(magicNumberSize + body.size() + finishCodeSize);
    std::memcpy(out.data(), magicNumber.data(), magicNumberSize);
    if (!body.empty())
        std::memcpy(out.data() + magicNumberSize, body.data(), body.size());
    std::memcpy(out.data() + magicNumberSize + body.size(), finishCode.data(), finishCodeSize);
    return true;
}

bool FindInRing(tPacketReceiveBuffer& ring, const std::string& code, size_t& position)
{
    size_t start = ring.GetReadOffset();
    size_t length = ring.GetLength();
    bool found = false;
    for (size_t p = start; p < length && !found; ++p)
    {
        ring.SetReadOffset(p);
        bool match = true;
        for (char expected : code)
        {
            unsigned char byte = 0;
            if (ring.Read(byte).iStatus != tPacketReceiveBuffer::STATUS_DONE ||
                byte != static_cast<unsigned char>(expected))
            {
                match = false;
                break;
            }
        }
        if (match)
        {
            found = true;
            position = p;
        }
    }
    ring.SetReadOffset(start);
    return found;
}

bool DecodeNextMessage(tPacketReceiveBuffer& ring, CNetworkMessage& out)
{
    if (ring.GetLength() <= magicNumberSize + finishCodeSize)
        return false;

    size_t start = 0;
    if (!FindInRing(ring, magicNumber, start))
        return false;

    size_t bodyStart = start + magicNumberSize;
    size_t remembered = ring.GetReadOffset();
    ring.SetReadOffset(bodyStart);
    size_t finish = 0;
    bool hasFinish = FindInRing(ring, finishCode, finish);
    if (!hasFinish)
    {
        ring.SetReadOffset(remembered);
        return false;
    }

    std::vector<unsigned char>& body = out.GetBuffer();
    body.assign(finish - bodyStart, 0);
    for (unsigned char& byte : body)
        ring.Read(byte);

    size_t frameEnd = finish + finishCodeSize;
    if (ring.Discard(frameEnd) < frameEnd)
    {
        BR_ASSERT(false, "Unable to discard bytes from ring buffer after parsing message");
        return false;
    }
    if (body.empty())
    {
        LOG_ERROR("Target message is invalid (no bytes in internal buffer)");
        return false;
    }
    return true;
}
} // namespace TARN
