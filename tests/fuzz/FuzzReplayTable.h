#pragma once

// The harnesses the replay program can run, by area name (the table is generated at configure time).
#include <cstddef>
#include <cstdint>

struct FuzzReplayEntry
{
    const char* area;
    int (*testOneInput)(const uint8_t* data, size_t size);
};

extern const FuzzReplayEntry kFuzzReplayEntries[];
extern const size_t kFuzzReplayEntryCount;
