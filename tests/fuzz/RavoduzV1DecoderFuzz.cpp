// Feeds arbitrary bytes to both RAVoduz V1 decoders (ring and flat buffer) in arbitrary pieces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"
#include "Framework/NewFramework/Networking/Protocols/Realtime/RAVoduz/RAVoduz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static auto ring = std::make_unique<tPacketReceiveBuffer>();
    static std::vector<unsigned char> flat(40960);
    ring->Clear();
    size_t flatLength = 0;
    CNetworkMessage out;
    size_t piece = size > 0 ? 1 + data[0] % 64 : 1;
    for (size_t at = size > 0 ? 1 : 0; at < size; at += piece)
    {
        size_t length = size - at < piece ? size - at : piece;
        ring->PutMulti(data + at, length);
        while (RAVoduz::V1::DecodeNextMessage(*ring, out))
        {
            if (out.GetBuffer().empty() || out.GetBuffer().size() > RAVoduz::maxDataLength)
                std::abort();
        }
        if (ring->GetReadOffset() != 0)
            std::abort();

        if (flatLength + length > flat.size())
            flatLength = 0;
        std::memcpy(flat.data() + flatLength, data + at, length);
        flatLength += length;
        while (RAVoduz::V1::DecodeNextMessage(flat.data(), static_cast<unsigned int>(flat.size()), flatLength, out))
        {
            if (out.GetBuffer().empty() || flatLength > flat.size())
                std::abort();
        }
    }
    return 0;
}
