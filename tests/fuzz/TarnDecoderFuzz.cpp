// Feeds arbitrary bytes to the TARN ring decoder in arbitrary pieces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"
#include "Framework/NewFramework/Networking/Protocols/Realtime/TARN/TARN.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static auto ring = std::make_unique<tPacketReceiveBuffer>();
    ring->Clear();
    CNetworkMessage out;
    // The first byte picks the piece size, so frames are split at every place.
    size_t piece = size > 0 ? 1 + data[0] % 64 : 1;
    for (size_t at = size > 0 ? 1 : 0; at < size; at += piece)
    {
        size_t length = size - at < piece ? size - at : piece;
        ring->PutMulti(data + at, length);
        while (TARN::DecodeNextMessage(*ring, out))
        {
            if (out.GetBuffer().empty())
                std::abort();
        }
        if (ring->GetReadOffset() != 0)
            std::abort();
    }
    return 0;
}
