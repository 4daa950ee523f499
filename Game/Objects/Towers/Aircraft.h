#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Game/Objects/Geometry/CubicBezier.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Towers/PursuitInfo.h"

class CDebugOutlineCircle;
class CMapMaskModifier;
class CPath;
class CSparseGraph;
struct SGraphNode;

// A tower that flies. It belongs to the tower that launched it, lives in the side's aircraft
// manager and flies in one of six modes: along a looping flight path (or attack runs out to a
// target and back), between two patrol points, after the player's pointer, to a fixed point,
// carrying another tower to a new place, or chasing the strongest quib.
class CAircraft : public CBaseTower
{
public:
    enum eFlightMode : uint32_t
    {
        eFlightMode_FollowPath = 1,
        eFlightMode_Patrol = 2,
        eFlightMode_FollowPlayer = 4,
        eFlightMode_LockInPlace = 8,
        eFlightMode_RedeployTower = 16,
        eFlightMode_Pursuit = 32,
    };

    CAircraft();
    // Lets go of the launching tower, and of its path, graph and reserved drop point.
    ~CAircraft() override;

    // --- The launching tower (a counted reference) ---
    void SetUserTower(CBaseTower* tower);
    CBaseTower* GetUserTower() const { return m_pUserTower; }
    // The launching tower is being destroyed: forget it without touching it.
    void DetachUserTower() { m_pUserTower = nullptr; }

    // --- Life ---
    // The tower's set-up, the flight mode applied, and the first attack run when it flies them.
    void Init();
    // Stores the mode; apply: its effects (pursuit tracking starts or stops, a carry begins).
    void SetFlightMode(unsigned int mode, bool apply);
    // The quib the launching tower's target mode picks over the whole side; null for other modes.
    CQuib* FindTargetFromParentMode() const;
    void Process(const SGameTime& time) override;
    void UpdateMotion(float dt);
    using CBaseTower::Draw;
    void Draw(bool drawChildren) override;
    void OnRemove() override;
    // Unless silent, a new point marks the target as changed so it is sent to the opponent.
    void SetMovementTarget(const CVec2& point, bool silent);
    // In pursuit of that quib: forget it and answer true.
    bool SetPursuitTargetToNull(const CQuib* quib);
    void NetworkTick() override;
    // Pops count for the launching tower.
    unsigned int GetPopCount() const override;
    void IncPopCount(unsigned int count) override;
    // Starts carrying the tower of that id to the point (the player's choice or the opponent's).
    void StartRedeploy(uint32_t towerId, const CVec2& point);
    CQuib* GetPursuitTarget() const { return m_PursuitInfo.target; }
    void SetPursuitTarget(CQuib* quib) { m_PursuitInfo.target = quib; }

    // --- Flight paths and attack runs ---
    float GetPathLength() const;
    // A path of the aircraft's own: the one node, in world points.
    void UseCustomPath(const SGraphNode& node);
    // The shared shape of flightPathIndex, laid around the centre.
    void GeneratePath(const CVec2& centre);
    void SwitchToPath(int index, bool onPath);
    // The nearest path point heading within 45 degrees of the heading (degrees): the point in
    // world space, the path's direction there in path space.
    void FindNearestTargetPoint(CVec2& point, CVec2& direction, float heading) const;
    void FindNearestTargetPoint(CVec2 pathPoint, CVec2& point, CVec2& direction, float heading) const;
    void GenerateCurveToTarget();
    void AddMotionCurve(const CCubicBezier& curve) { m_AttackCurves.push_back(curve); }
    void ClearCurves() { m_AttackCurves.clear(); }
    void UpdateMotionOnPath(float dt);
    void UpdateMotionOffPath(float dt);
    CPath* GetFlightPath() const { return m_pFlightPath.get(); }

    bool m_bMovementTargetChanged = false;
    uint32_t m_FlightMode = eFlightMode_FollowPath; // "InitialFlightMode"
    uint32_t m_PreviousFlightMode = 0;
    int32_t m_FlightPathIndex = 0; // the shared shape flown; starts as "DefaultFlightPath"
    bool m_bOnPath = true;
    float m_PathDistance = 0.0f; // path units on a path, world units on an attack curve
    CVec2 m_Direction;
    CVec2 m_PathCentre;
    bool m_bTerminateAtEndOfPath = false; // "TerminateAtEndOfPath"
    CVec2 m_MovementTarget;
    uint32_t m_RedeployTowerId = 0;
    CVec2 m_RedeployPoint;
    bool m_bCarryingTower = false;
    bool m_bPickUpPause = false;
    float m_PickUpTimer = 0.0f;
    bool m_bSavedCanUpgradeInMenu = true;
    CVec2 m_PatrolPointA;
    CVec2 m_PatrolPointB;
    int32_t m_PatrolIndex = 0;
    float m_AircraftRadius = 0.0f; // "AircraftRadius": the size of the flight pattern
    float m_AircraftSpeed = 0.0f;  // "AircraftSpeed": units per second
    bool m_bUsesTargetPath = false;
    uint32_t m_CurveIndex = 0;
    std::vector<CCubicBezier> m_AttackCurves;
    CQuib* m_pAttackTarget = nullptr;
    std::vector<uint32_t> m_AvailableFlightModes; // "AvailableFlightModes"
    int32_t m_DefaultFlightPath = 0;              // "DefaultFlightPath"
    CVec2 m_RejoinPoint;
    CVec2 m_RejoinDirection;

private:
    // The shared move of every mode but following a path: towards the goal, slowing near it.
    void MoveTowards(const CVec2& goal, float dt);
    void AvoidOtherAircraft(float dt);
    void UpdateRotationToTarget(float dt);
    // The goal of a carry this step.
    CVec2 UpdateRedeploy(float dt);
    // Puts the carried tower down at the drop point; announce: with the moved-tower event.
    void DropCarriedTower(bool announce);
    void UpdateAttackRun(float dt);
    void DeleteCustomGraph();
    CVec2 PathToWorld(const CVec2& point) const;

    CSparseGraph* GetFlightGraph() const;

    SPursuitInfo m_PursuitInfo;
    std::unique_ptr<CPath> m_pFlightPath;
    std::unique_ptr<CSparseGraph> m_pCustomGraph;
    std::unique_ptr<CMapMaskModifier> m_pRedeployMask;
    std::unique_ptr<CDebugOutlineCircle> m_pOutlineUpper;
    std::unique_ptr<CDebugOutlineCircle> m_pOutlineLower;
    CBaseTower* m_pUserTower = nullptr; // the launching tower, a counted reference
};
