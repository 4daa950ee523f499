#pragma once

#include <cstdint>
#include <string>

namespace Tournament
{
// The rules of a tournament that its matches play by.
struct STournamentRules
{
    int32_t initialLives = 150;
    int32_t roundLimit = -1;
    bool arePowersEnabled = true;
    bool powerGlobalCooldown = true;
};

// A tournament's record; so far the part a match reads: whether the match belongs to one, and
// its rules.
struct STournamentData
{
    // Whether the record names a tournament.
    bool IsValid() const { return !id.empty(); }

    std::string id;
    STournamentRules rules;
};
} // namespace Tournament
