#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

class CAircraft;
struct SGraphNode;

// Puts an aircraft into the air for the firing tower: builds it from a named tower definition,
// attaches it, lays its flight path (a shared shape around the firing point or a fixed point of
// the map, a random path of its own, or attack runs), optionally spaces it evenly among the
// tower's other aircraft, fires its own children and ends, all in its firing.
class CLaunchAircraftTask : public CWeaponTask
{
public:
    // Per point of a custom path: the x range and the y range it falls in, as fractions of the map.
    using tPathEntry = std::pair<CVec2, CVec2>;

    CLaunchAircraftTask() = default;
    CLaunchAircraftTask(const CLaunchAircraftTask& other) = default;
    ~CLaunchAircraftTask() override = default;

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;

    // Attaches the new aircraft to the weapon's tower and places it on its path.
    void InitialiseAircraft(CAircraft* aircraft) const;
    // One world point per entry of Path, two draws of the launching tower's sequence each.
    void GeneratePathNode(SGraphNode& node) const;

    std::string m_Aircraft; // "Aircraft": the aircraft's tower definition
    CVec2 m_PathOrigin;     // "PathOrigin": fractions of the map's bounds
    bool m_bHasPathOrigin = false;
    int32_t m_PathIndex = 0;        // "PathIndex": the shared shape
    bool m_bEvenlySpace = false;    // "EvenlySpace"
    bool m_bResetToIdle = false;    // "ResetToIdle"
    std::vector<tPathEntry> m_Path; // "Path"
    bool m_bHasPath = false;
    int32_t m_MaxAircraft = -1;    // "MaxAircraft": per launching tower; -1 no limit
    bool m_bUseTargetPath = false; // "UseTargetPath"
};
