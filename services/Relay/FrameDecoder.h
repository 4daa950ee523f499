#pragma once

#include <cstddef>
#include <string>

#include "services/Relay/RelayCodec.h"

namespace kesh5::relay
{
// Cuts a client's byte stream into bodies. The framing is taken from the first frame's start
// code. The relay is strict: bytes between frames, a wrong version, a bad length or a missing
// finish code are errors, after which the decoder stays failed.
class CFrameDecoder
{
public:
    enum class EResult
    {
        NeedMore,
        Body,
        Error
    };

    void Feed(const char* data, size_t length) { m_buffer.append(data, length); }
    // Takes the framing from the first bytes: Body once it is known.
    EResult DetectFraming();
    EResult Next(std::string& body);
    // For a stream of session packets (GetFraming() is RavoduzV2).
    EResult NextPacket(SPacketV2& packet);
    EFraming GetFraming() const { return m_framing; }
    const std::string& GetError() const { return m_error; }

private:
    EResult Fail(const std::string& error);
    EResult NextTarn(std::string& body);
    EResult NextRavoduz(std::string& body);

    std::string m_buffer;
    EFraming m_framing = EFraming::Unknown;
    std::string m_error;
};
} // namespace kesh5::relay
