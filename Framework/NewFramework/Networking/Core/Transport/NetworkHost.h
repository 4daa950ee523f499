#pragma once

#include <cstdint>
#include <string>

// The handle of a real-time connection; 0 means none and none is reused.
using tConnectionHandle = uint64_t;
using tPortNumber = uint16_t;

// The framing of a real-time connection.
enum eRealtimeProtocol : int
{
    REALTIME_PROTOCOL_TARN = 0,
    REALTIME_PROTOCOL_RAVODUZ_V1 = 1,
    REALTIME_PROTOCOL_RAVODUZ_V2 = 2
};

// A network endpoint. When `lookup` is not empty it is resolved instead of `host`.
struct SNetworkHost
{
    std::string host;
    std::string lookup;
    tPortNumber port = 0;
};
