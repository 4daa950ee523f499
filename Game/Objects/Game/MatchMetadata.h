#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The match record's details as matchmaking and the relay keep them.
struct SMatchMetadata
{
    std::string modeName;
    std::vector<std::string> extraModes;
    std::string ruleSet;
    std::string tournamentId;
    std::array<std::vector<std::string>, 2> playerTowers; // each side's tower loadout, by name
    std::array<std::vector<std::string>, 2> playerPowers; // each side's power loadout, by name
    std::string rulesIcon;                                // the record's rules icon, "" for none
    std::vector<std::string> rules;                       // the record's rule names
    uint64_t durationMS = 0;                              // a recording's length; 0 while unknown
};
