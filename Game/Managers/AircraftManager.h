#pragma once

#include <functional>

#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Maps/Paths/Graph/SparseGraph.h"

class CPath;
class CQuib;

// The side's live aircraft, as a tower manager of their own, and the shared flight-path shapes
// every aircraft following a path flies: a vertical figure eight (0), a horizontal one (1) and a
// circle (2), about 1 across, laid around a centre and scaled by each aircraft.
class CAircraftManager : public CTowerManager
{
public:
    enum eFlightPath : int32_t
    {
        eFlightPath_VerticalEight = 0,
        eFlightPath_HorizontalEight = 1,
        eFlightPath_Circle = 2,
    };

    CAircraftManager();
    // Detaches the aircraft from their launching towers first.
    ~CAircraftManager() override;

    // A new path over the shared shapes, not yet set up; the caller owns it.
    CPath* CreateFlightPaths();
    CSparseGraph& GetFlightGraph() { return m_FlightGraph; }

    // Also aims the aircraft 15 units above where it is.
    void Add(CBaseTower* aircraft) override;
    void AddTowerBeingPlaced(CBaseTower* aircraft) override;
    // Adds every aircraft being placed, in order.
    void AddAllAircraftBeingPlaced();
    // Unhooks every live aircraft from its launching tower, then empties the list.
    void Clear() override;
    // Moves the goals of the aircraft following the pointer to the local player's pointer; the
    // HUD calls it within the step, on the local side only.
    void Input(const SGameTime& time);
    using CTowerManager::Input;
    // The opponent's aircraft heads for a point relative to its launching tower.
    void ApplyOpponentMovementTarget(const SOpponentMovementPositionChanged& change);
    // Clears a pursuit target that points at the quib; reports a live aircraft still holding one.
    void FindDanglingPointer(const CQuib* quib);

    // Sends a movement target to the opponent; the side connects it to its match network queue.
    std::function<void(const SOpponentMovementPositionChanged&)> m_SendMovementChange;

private:
    void GeneratePathPoints();

    CSparseGraph m_FlightGraph;
};
