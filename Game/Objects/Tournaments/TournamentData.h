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

    // Whether the record belongs to a stage of an open tournament.
    bool IsOpenValid() const { return !openID.empty(); }

    std::string id;
    STournamentRules rules;
    // The open-tournament part; empty outside open tournaments.
    std::string seasonID;
    std::string openID;
    int32_t openStage = 0;
    int32_t stageTournamentIndex = 0;
    int32_t stageGroupSize = 0;
};
} // namespace Tournament
