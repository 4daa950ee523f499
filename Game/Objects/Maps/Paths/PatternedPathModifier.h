#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Game/Objects/Maps/Paths/PathModifier.h"

// A cycle of rounds, each with the spawn positions its quibs take in turn. In round r the entry
// at r modulo the cycle is in force: its first position is chosen when the round before ends,
// and each spawned quib moves the choice on to the next position, wrapping to the first.
class CPatternedPathModifier : public IPathModifier
{
public:
    explicit CPatternedPathModifier(std::vector<std::vector<int32_t>> pattern) : m_Pattern(std::move(pattern)) {}

    void OnQuibSpawned(CPathManager& manager, const int32_t& round) override;
    void OnRoundEnd(CPathManager& manager, const int32_t& round) override;
    std::vector<int32_t> GetIncludedNodes() const override;

    const std::vector<std::vector<int32_t>>& GetPattern() const { return m_Pattern; }

private:
    // The entry of a round: round modulo the cycle, never negative.
    const std::vector<int32_t>& EntryFor(int32_t round) const;

    std::vector<std::vector<int32_t>> m_Pattern;
    // Position within the entry in use of the spawn node chosen last.
    int32_t m_Cursor = 0;
};
