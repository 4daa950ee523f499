// Feeds arbitrary bytes to the RAVoduz V2 packet decoder in arbitrary pieces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "Framework/NewFramework/Networking/Protocols/Realtime/RAVoduz/RAVoduz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static auto ring = std::make_unique<tPacketReceiveBuffer>();
    ring->Clear();
    RAVoduz::V2::SPacket packet;
    size_t piece = size > 0 ? 1 + data[0] % 64 : 1;
    for (size_t at = size > 0 ? 1 : 0; at < size; at += piece)
    {
        size_t length = size - at < piece ? size - at : piece;
        ring->PutMulti(data + at, length);
        while (RAVoduz::V2::DecodeNextPacket(packet, *ring))
        {
            if (packet.type > 3 || packet.sessionId.size() > RAVoduz::maxSessionIdLength)
                std::abort();
        }
        if (ring->GetReadOffset() != 0)
            std::abort();
    }
    return 0;
}
