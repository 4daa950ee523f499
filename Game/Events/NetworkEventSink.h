#pragma once

#include <cstdint>
#include <vector>

// Test seam beside the event recorder, for a listener that keeps nothing (a benchmark counting
// what a step sends): while set, the sink sees every event that would be sent, its bytes valid
// during the call only, and a side without a queue is not reported. Null stops it.
using tNetworkEventSink = void (*)(void* context, uint32_t type, const std::vector<uint8_t>& bytes);
void SetNetworkEventSink(tNetworkEventSink sink, void* context);
