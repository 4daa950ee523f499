#pragma once

#include <cstdint>
#include <vector>

class CPathManager;

// Chooses, as quibs spawn and rounds end, the spawn node a side's quibs start from.
class IPathModifier
{
public:
    virtual ~IPathModifier() = default;
    // round: the side's current round.
    virtual void OnQuibSpawned(CPathManager& manager, const int32_t& round) = 0;
    // round: the round that ended, or the round set directly.
    virtual void OnRoundEnd(CPathManager& manager, const int32_t& round) = 0;
    // The spawn positions the modifier may choose, duplicates kept.
    virtual std::vector<int32_t> GetIncludedNodes() const = 0;
};
