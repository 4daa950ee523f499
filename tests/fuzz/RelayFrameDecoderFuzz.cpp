// Feeds arbitrary bytes to the relay's own frame decoder and match-ticket reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/Relay/FrameDecoder.h"
#include "services/Relay/RelayCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kesh5::relay;
    CFrameDecoder decoder;
    size_t piece = size > 0 ? 1 + data[0] % 64 : 1;
    std::string body;
    for (size_t at = size > 0 ? 1 : 0; at < size; at += piece)
    {
        size_t length = size - at < piece ? size - at : piece;
        decoder.Feed(reinterpret_cast<const char*>(data) + at, length);
        CFrameDecoder::EResult result;
        while ((result = decoder.Next(body)) == CFrameDecoder::EResult::Body)
        {
            if (body.empty() || body.size() > kMaxBody)
                std::abort();
            ReadMatchTicket(body);
            ReadTag(body);
        }
        if (result == CFrameDecoder::EResult::Error && decoder.GetError().empty())
            std::abort();
    }
    return 0;
}
