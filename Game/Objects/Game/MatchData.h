#pragma once

#include <cstdint>
#include <string>

// The live match the packet belongs to, as matchmaking handed it over.
struct SMatchData
{
    std::string matchId;
    std::string relayAddress;
    int32_t relayPort = 0;
};
