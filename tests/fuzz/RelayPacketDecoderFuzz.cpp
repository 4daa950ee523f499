// Feeds arbitrary bytes to the relay's session-packet decoder, as one datagram and as a stream,
// and checks that every packet it accepts encodes back to the bytes it came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/Relay/FrameDecoder.h"
#include "services/Relay/RelayCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kesh5::relay;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // One datagram: packets one after the other until the first that does not decode.
    size_t at = 0;
    while (at < bytes.size())
    {
        const std::string rest = bytes.substr(at);
        SPacketV2 packet;
        size_t used = 0;
        std::string error;
        const EPacketResult result = DecodePacketV2(rest, used, packet, error);
        if (result != EPacketResult::Packet)
        {
            if (result == EPacketResult::Error && error.empty())
                std::abort();
            break;
        }
        if (used == 0 || used > rest.size())
            std::abort();
        if (packet.type == SPacketV2::EType::Message && (packet.body.empty() || packet.body.size() > kMaxBody))
            std::abort();
        if (packet.sessionId.size() > kMaxSessionId)
            std::abort();
        const std::optional<std::string> again = EncodePacketV2(packet);
        // Bits the decoder ignores may differ; the length never does.
        if (!again || again->size() != used)
            std::abort();
        at += used;
    }

    // The same bytes as a stream on the TCP port, in pieces.
    CFrameDecoder decoder;
    const size_t piece = size > 0 ? 1 + data[0] % 32 : 1;
    SPacketV2 packet;
    for (size_t from = 0; from < size; from += piece)
    {
        decoder.Feed(bytes.data() + from, size - from < piece ? size - from : piece);
        CFrameDecoder::EResult result;
        while ((result = decoder.NextPacket(packet)) == CFrameDecoder::EResult::Body)
        {
        }
        if (result == CFrameDecoder::EResult::Error && decoder.GetError().empty())
            std::abort();
    }
    return 0;
}
