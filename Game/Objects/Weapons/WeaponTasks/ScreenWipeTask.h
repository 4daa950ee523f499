#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// Sweeps the whole map with a curtain of its children: columns spread evenly over the map's
// width, each with its own projectile-speed multiplier, shuffled and released straight down from
// the map's top edge, one column per step until Duration has passed and then all that remain.
// Its draws come from the firing tower's sequence, so both copies of a side lay out the same
// curtain. It ignores what it is fired with.
class CScreenWipeTask : public CWeaponTask
{
public:
    CScreenWipeTask() = default;
    CScreenWipeTask(const CScreenWipeTask& other);

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    // Lays out the columns; the arguments are not used.
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    // Releases columns; ends in the step after the last one went.
    void Process(const SGameTime& time) override;
    // Fires the children once, from the column's place, at the column's speed.
    void FireColumn(CVec2 offset, float multiplier);

    float m_Duration = 0.0f; // "Duration": seconds over which columns go one per step
    float m_ReleaseTime = 0.0f;
    uint16_t m_Count = 0; // "Count": columns
    CVec2 m_WipeOrigin;
    CVec2 m_WipeDirection{0.0f, 1.0f};
    std::pair<float, float> m_SpeedMultiplierRange{1.0f, 1.0f}; // "SpeedMultiplierRange"
    std::vector<float> m_ColumnOffsets;                         // still to release, from the origin
    std::vector<float> m_ColumnSpeeds;                          // in the order the columns were made
    size_t m_NextColumn = 0;                                    // the first column not yet released

private:
    // The next value of the tower's own sequence; without a tower, no draw (0).
    uint32_t NextTowerRandom();
};
