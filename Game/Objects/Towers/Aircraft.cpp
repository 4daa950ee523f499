#include "Game/Objects/Towers/Aircraft.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/DebugOutlineCircle.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Events/TowerMovedEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Maps/Masks/AreaMapMaskModifier.h"
#include "Game/Objects/Maps/Masks/CircleMapMaskModifier.h"
#include "Game/Objects/Maps/Paths/Graph/SparseGraph.h"
#include "Game/Objects/Maps/Paths/Path.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Weapons/QuibTargetingFilter.h"

namespace
{
constexpr float kAircraftTwoPi = 2.0f * MATHS::kPi;
// Modes chosen by the launching tower's target mode.
constexpr uint32_t kAircraftModeFirst = 1;
constexpr uint32_t kAircraftModeLast = 2;
constexpr uint32_t kAircraftModeClose = 4;
constexpr uint32_t kAircraftModeStrong = 8;
constexpr uint32_t kAircraftModePursuit = 32;

float AircraftLength(const CVec2& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

float AircraftLengthSquared(const CVec2& v)
{
    return v.x * v.x + v.y * v.y;
}

// An angle moved by whole turns into (centre - pi, centre + pi].
float AircraftWrapAround(float angle, float centre)
{
    while (angle > centre + MATHS::kPi)
        angle -= kAircraftTwoPi;
    while (angle <= centre - MATHS::kPi)
        angle += kAircraftTwoPi;
    return angle;
}

// An angle wrapped into [-pi, pi].
float AircraftWrapPi(float angle)
{
    while (angle > MATHS::kPi)
        angle -= kAircraftTwoPi;
    while (angle < -MATHS::kPi)
        angle += kAircraftTwoPi;
    return angle;
}

// atan2, raised into [0, 2pi).
float AircraftHeading(const CVec2& v)
{
    float angle = std::atan2(v.y, v.x);
    if (angle < 0.0f)
        angle += kAircraftTwoPi;
    return angle;
}

bool AircraftQuibGone(const CQuib* quib)
{
    return quib != nullptr && (quib->IsPopped() || quib->m_bDeleted);
}
} // namespace

CAircraft::CAircraft()
{
    m_bIsAircraft = true;
}

CAircraft::~CAircraft()
{
    if (m_pUserTower != nullptr)
    {
        CBaseTower* tower = m_pUserTower;
        m_pUserTower = nullptr;
        tower->DecRef();
        tower->RemoveAircraft(this);
    }
    // The path goes before the graph it runs over.
    m_pFlightPath.reset();
    m_pCustomGraph.reset();
    if (m_pRedeployMask && GetGameSystemPointers() != nullptr)
        GetGameSystemPointers()->m_pMap->RemoveMaskModifier(m_pRedeployMask.get());
    m_pRedeployMask.reset();
}

void CAircraft::SetUserTower(CBaseTower* tower)
{
    if (m_pUserTower != nullptr)
        m_pUserTower->DecRef();
    m_pUserTower = tower;
    if (m_pUserTower != nullptr)
        m_pUserTower->AddRef();
}

CSparseGraph* CAircraft::GetFlightGraph() const
{
    const CGameSystemPointers* pointers = GetGameSystemPointers();
    if (pointers == nullptr || pointers->m_pAircraftManager == nullptr)
        return nullptr;
    return &pointers->m_pAircraftManager->GetFlightGraph();
}

// --- Life ---

void CAircraft::Init()
{
    CBaseTower::Init();
    SetFlightMode(m_FlightMode, true);
    if (!m_pOutlineUpper)
        m_pOutlineUpper = std::make_unique<CDebugOutlineCircle>(GetXY(), m_AircraftRadius * 0.5f, 0xFFFFFFFFu);
    if (!m_pOutlineLower)
        m_pOutlineLower = std::make_unique<CDebugOutlineCircle>(GetXY(), m_AircraftRadius * 0.5f, 0xFFFFFFFFu);
    if (m_bUsesTargetPath)
    {
        if (CQuib* target = FindTargetFromParentMode())
        {
            m_pAttackTarget = target;
            GenerateCurveToTarget();
        }
    }
}

void CAircraft::SetFlightMode(unsigned int mode, bool apply)
{
    m_FlightMode = mode;
    if (!apply)
        return;
    CGameSystemPointers* pointers = GetGameSystemPointers();
    CEventManager* events = pointers != nullptr ? pointers->m_pEventManager : nullptr;
    if (mode != eFlightMode_RedeployTower)
    {
        if (mode == eFlightMode_Pursuit)
            m_PursuitInfo.Init(events, this);
        else
            m_PursuitInfo.Uninit(m_PursuitInfo.CObserver<CQuibEscapedEvent>::GetSubscribedManager());
        return;
    }
    CTowerManager* towers = pointers != nullptr ? pointers->m_pTowerManager : nullptr;
    if (CBaseTower* tower = towers != nullptr ? towers->GetTowerByID(m_RedeployTowerId) : nullptr)
    {
        m_bSavedCanUpgradeInMenu = tower->m_bCanUpgradeInMenu;
        tower->m_bCanUpgradeInMenu = false;
    }
}

CQuib* CAircraft::FindTargetFromParentMode() const
{
    const CGameSystemPointers* pointers = GetGameSystemPointers();
    CQuibManager* quibs = pointers != nullptr ? pointers->m_pQuibManager : nullptr;
    if (quibs == nullptr || m_pUserTower == nullptr)
        return nullptr;
    switch (m_pUserTower->m_TargetMode)
    {
    case kAircraftModeFirst:
        return quibs->GetFirstQuib();
    case kAircraftModeLast:
        return quibs->GetLastQuib(m_pUserTower->GetXY(), 1000.0f);
    case kAircraftModeClose:
        return quibs->GetClosestQuib(m_pUserTower->GetXY(), 1000.0f);
    case kAircraftModeStrong:
        return quibs->GetStrongestQuib();
    default:
        return nullptr;
    }
}

void CAircraft::Process(const SGameTime& time)
{
    CBaseTower::Process(time);
    // A quib on its way out is dropped before any motion.
    if (AircraftQuibGone(m_pAttackTarget))
        m_pAttackTarget = nullptr;
    if (AircraftQuibGone(m_PursuitInfo.target))
        m_PursuitInfo.target = nullptr;
    UpdateMotion(time.fDeltaTime);
}

void CAircraft::UpdateMotion(float dt)
{
    CVec2 goal;
    const CVec2 at = GetXY();
    switch (m_FlightMode)
    {
    case eFlightMode_FollowPath:
        if (m_bUsesTargetPath)
            UpdateAttackRun(dt);
        else if (m_pFlightPath)
        {
            if (m_bOnPath)
                UpdateMotionOnPath(dt);
            else
                UpdateMotionOffPath(dt);
        }
        else if (m_pUserTower != nullptr)
        {
            // Parked on the launching tower, the figure eight shown around it.
            SetXY(m_pUserTower->GetXY());
            SetAngle(90.0f);
            const float half = m_AircraftRadius * 0.5f;
            if (m_pOutlineUpper)
                m_pOutlineUpper->SetXY(CVec2(GetX(), GetY() - half));
            if (m_pOutlineLower)
                m_pOutlineLower->SetXY(CVec2(GetX(), GetY() + half));
        }
        return;
    case eFlightMode_Patrol:
        if (m_PatrolIndex == 0)
            goal = CVec2(m_PatrolPointA.x - at.x, m_PatrolPointA.y - at.y);
        else if (m_PatrolIndex == 1)
            goal = CVec2(m_PatrolPointB.x - at.x, m_PatrolPointB.y - at.y);
        if (AircraftLengthSquared(goal) < 400.0f)
            m_PatrolIndex = (m_PatrolIndex + 1) % 2;
        break;
    case eFlightMode_FollowPlayer:
    case eFlightMode_LockInPlace:
        goal = CVec2(m_MovementTarget.x - at.x, m_MovementTarget.y - at.y);
        AvoidOtherAircraft(dt);
        break;
    case eFlightMode_RedeployTower:
        goal = UpdateRedeploy(dt);
        AvoidOtherAircraft(dt);
        break;
    case eFlightMode_Pursuit:
        if (CQuib* target = m_PursuitInfo.target)
        {
            const CVec2 towards(target->GetX() - at.x, target->GetY() - at.y);
            const float c = std::clamp(40.0f - AircraftLength(towards), 0.1f, 0.5f);
            const float f = (1.0f / c) * 4.8f;
            goal = CVec2(towards.x + f, towards.y + f);
        }
        else
        {
            // The strongest quib the aircraft may see, found through a filter of its own.
            CGameSystemPointers* pointers = GetGameSystemPointers();
            CQuibManager* quibs = pointers != nullptr ? pointers->m_pQuibManager : nullptr;
            if (quibs != nullptr)
            {
                CQuibTargetingFilter filter;
                filter.AddFilterTerm(CTargetingFilter::eList_Terms,
                                     {.attribute = CQuibTargetingFilter::eAttribute_Underground, .mask = 1, .mode = 1});
                if (!m_ModifierStack.CalculateCanTargetCamo(m_bCanTargetCamo))
                    filter.AddFilterTerm(
                        CTargetingFilter::eList_Terms,
                        {.attribute = CQuibTargetingFilter::eAttribute_StatusEffects, .mask = 1024, .mode = 1});
                const CQuibTargetingFilter* previous = quibs->m_pCurrentFilter;
                quibs->m_pCurrentFilter = &filter;
                m_PursuitInfo.target = quibs->GetStrongestQuib();
                quibs->m_pCurrentFilter = previous;
            }
        }
        AvoidOtherAircraft(dt);
        break;
    default:
        return;
    }
    MoveTowards(goal, dt);
}

void CAircraft::MoveTowards(const CVec2& goal, float dt)
{
    // The step is the smaller of the squared distance and the speed: a soft arrival.
    float speed = m_AircraftSpeed;
    if (m_FlightMode == eFlightMode_Pursuit)
        speed = m_ModifierStack.CalculateAircraftSpeed(speed);
    const float step = std::min(AircraftLengthSquared(goal), speed);
    const float length = AircraftLength(goal);
    const CVec2 direction = length != 0.0f ? CVec2(goal.x / length, goal.y / length) : CVec2();
    CVec2 next(GetX() + step * (dt * direction.x), GetY() + step * (dt * direction.y));
    const CGameSystemPointers* pointers = GetGameSystemPointers();
    if (pointers != nullptr)
        next = pointers->m_pMap->ClampPointToBounds(next);
    SetXY(next);
    UpdateRotationToTarget(dt);
}

void CAircraft::AvoidOtherAircraft(float dt)
{
    const CGameSystemPointers* pointers = GetGameSystemPointers();
    const CAircraftManager* manager = pointers != nullptr ? pointers->m_pAircraftManager : nullptr;
    if (manager == nullptr || manager->GetTowers().size() < 2)
        return;
    CVec2 push;
    int contributors = 0;
    for (const CBaseTower* other : manager->GetTowers())
    {
        if (other == this)
            continue;
        const CVec2 away(GetX() - other->GetX(), GetY() - other->GetY());
        const float squared = AircraftLengthSquared(away);
        if (squared >= 7000.0f || squared == 0.0f)
            continue;
        const float distance = std::sqrt(squared);
        push.x += away.x / distance * 100.0f / distance;
        push.y += away.y / distance * 100.0f / distance;
        ++contributors;
    }
    if (contributors == 0)
        return;
    const float scale = 35.0f * dt / static_cast<float>(contributors);
    SetXY(CVec2(GetX() + push.x * scale, GetY() + push.y * scale));
}

void CAircraft::UpdateRotationToTarget(float dt)
{
    if (!m_bRotatesToTarget)
        return;
    // The goal of the mode.
    const CVec2 at = GetXY();
    CVec2 goal;
    if (m_FlightMode == eFlightMode_Patrol)
    {
        const CVec2& point = m_PatrolIndex == 0 ? m_PatrolPointA : m_PatrolPointB;
        goal = CVec2(point.x - at.x, point.y - at.y);
    }
    else if (m_FlightMode == eFlightMode_FollowPlayer || m_FlightMode == eFlightMode_LockInPlace)
        goal = CVec2(m_MovementTarget.x - at.x, m_MovementTarget.y - at.y);
    else if (m_FlightMode == eFlightMode_Pursuit && m_PursuitInfo.target != nullptr)
        goal = CVec2(m_PursuitInfo.target->GetX() - at.x, m_PursuitInfo.target->GetY() - at.y);
    // Close to its goal the aircraft holds its heading.
    const float limit = AircraftLengthSquared(goal) < 7000.0f ? 0.0f : 4.25f * dt;
    const float wanted = AircraftHeading(goal);
    const float heading = (GetAngle() - 90.0f) * MATHS::kPi / 180.0f;
    const float turn = std::clamp(AircraftWrapPi(wanted - heading), -limit, limit);
    SetAngle(AircraftWrapPi(heading + turn) * 180.0f / MATHS::kPi + 90.0f);
}

void CAircraft::Draw(bool drawChildren)
{
    if (!m_pFlightPath && !m_bUsesTargetPath)
    {
        if (m_pOutlineUpper)
            m_pOutlineUpper->Draw(true);
        if (m_pOutlineLower)
            m_pOutlineLower->Draw(true);
    }
    CBaseTower::Draw(drawChildren);
}

void CAircraft::OnRemove()
{
    CBaseTower::OnRemove();
    if (m_pUserTower != nullptr)
        m_pUserTower->RemoveAircraft(this);
    if (m_FlightMode == eFlightMode_RedeployTower && m_bCarryingTower)
        DropCarriedTower(false);
}

void CAircraft::SetMovementTarget(const CVec2& point, bool silent)
{
    if (!silent && (point.x != m_MovementTarget.x || point.y != m_MovementTarget.y))
        m_bMovementTargetChanged = true;
    m_MovementTarget = point;
}

bool CAircraft::SetPursuitTargetToNull(const CQuib* quib)
{
    if (m_TargetMode != kAircraftModePursuit || m_PursuitInfo.target != quib)
        return false;
    m_PursuitInfo.target = nullptr;
    return true;
}

void CAircraft::NetworkTick()
{
    CBaseTower::NetworkTick();
    if (!m_bMovementTargetChanged)
        return;
    const CGameSystemPointers* pointers = GetGameSystemPointers();
    CAircraftManager* manager = pointers != nullptr ? pointers->m_pAircraftManager : nullptr;
    if (manager != nullptr && manager->m_SendMovementChange)
    {
        SOpponentMovementPositionChanged change;
        change.towerId = m_Id;
        const CVec2 base = m_pUserTower != nullptr ? m_pUserTower->GetXY() : CVec2();
        change.position = CVec2(m_MovementTarget.x - base.x, m_MovementTarget.y - base.y);
        manager->m_SendMovementChange(change);
    }
    m_bMovementTargetChanged = false;
}

unsigned int CAircraft::GetPopCount() const
{
    return m_pUserTower != nullptr ? m_pUserTower->GetPopCount() : CBaseTower::GetPopCount();
}

void CAircraft::IncPopCount(unsigned int count)
{
    CBaseTower::IncPopCount(count);
    if (m_pUserTower != nullptr)
        m_pUserTower->IncPopCount(count);
}

// --- Redeployment ---

void CAircraft::StartRedeploy(uint32_t towerId, const CVec2& point)
{
    m_PreviousFlightMode = m_FlightMode;
    m_RedeployTowerId = towerId;
    m_RedeployPoint = point;
    m_bCarryingTower = false;
    m_bPickUpPause = false;
    m_PickUpTimer = 0.0f;
    if (m_pRedeployMask && GetGameSystemPointers() != nullptr)
        GetGameSystemPointers()->m_pMap->RemoveMaskModifier(m_pRedeployMask.get());
    m_pRedeployMask.reset();
    m_bSavedCanUpgradeInMenu = true;
    SetFlightMode(eFlightMode_RedeployTower, true);
}

void CAircraft::DropCarriedTower(bool announce)
{
    CGameSystemPointers* pointers = GetGameSystemPointers();
    CTowerManager* towers = pointers != nullptr ? pointers->m_pTowerManager : nullptr;
    CBaseTower* tower = towers != nullptr ? towers->GetTowerByID(m_RedeployTowerId) : nullptr;
    m_bCarryingTower = false;
    m_FlightMode = m_PreviousFlightMode;
    if (m_pRedeployMask && pointers != nullptr)
        pointers->m_pMap->RemoveMaskModifier(m_pRedeployMask.get());
    m_pRedeployMask.reset();
    if (tower != nullptr)
    {
        tower->SetXY(m_RedeployPoint);
        tower->m_bIsEnabled = true;
        tower->SetSelected(false);
        tower->m_bCanUpgradeInMenu = m_bSavedCanUpgradeInMenu;
    }
    if (announce)
        CEventManager::SendEvent(pointers != nullptr ? pointers->m_pEventManager : nullptr,
                                 std::make_unique<CTowerMovedEvent>(tower, true));
}

CVec2 CAircraft::UpdateRedeploy(float dt)
{
    const CVec2 at = GetXY();
    // Hovering after the pick-up.
    if (m_bPickUpPause)
    {
        m_PickUpTimer -= dt;
        if (m_PickUpTimer <= 0.0f)
            m_bPickUpPause = false;
        return CVec2();
    }
    // Carrying: to the drop point.
    if (m_bCarryingTower)
    {
        const CVec2 goal(m_RedeployPoint.x - at.x, m_RedeployPoint.y - at.y);
        if (AircraftLengthSquared(goal) < 400.0f)
            DropCarriedTower(true);
        return goal;
    }
    // To the tower, and the pick-up when the drop point will take it.
    CGameSystemPointers* pointers = GetGameSystemPointers();
    CTowerManager* towers = pointers != nullptr ? pointers->m_pTowerManager : nullptr;
    CBaseTower* tower = towers != nullptr ? towers->GetTowerByID(m_RedeployTowerId) : nullptr;
    if (tower == nullptr)
        return CVec2();
    const CVec2 goal(tower->GetX() - at.x, tower->GetY() - at.y);
    if (AircraftLengthSquared(goal) >= 400.0f)
        return goal;
    CMap* map = pointers->m_pMap;
    const CVec2 from = tower->GetXY();
    tower->SetXY(m_RedeployPoint);
    const bool placeable = map->CanPlaceTower(tower);
    tower->SetXY(from);
    if (placeable)
    {
        m_bCarryingTower = true;
        m_bPickUpPause = true;
        m_PickUpTimer = 0.3f;
        if (tower->m_bUseRadiusPlacement)
            m_pRedeployMask = std::make_unique<CCircleMapMaskModifier>(m_RedeployPoint, tower->m_PlacementRadius, 1u);
        else
        {
            const SRect rect = tower->GetPlacementRect();
            m_pRedeployMask =
                std::make_unique<CAreaMapMaskModifier>(m_RedeployPoint, CVec2(rect.width, rect.height), 1u);
        }
        map->AddMaskModifier(m_pRedeployMask.get());
        tower->m_bIsEnabled = false;
    }
    else
    {
        m_FlightMode = m_PreviousFlightMode;
        tower->SetSelected(false);
        tower->m_bCanUpgradeInMenu = m_bSavedCanUpgradeInMenu;
    }
    return goal;
}

// --- Flight paths ---

CVec2 CAircraft::PathToWorld(const CVec2& point) const
{
    return CVec2(m_PathCentre.x + m_AircraftRadius * point.x, m_PathCentre.y + m_AircraftRadius * point.y);
}

float CAircraft::GetPathLength() const
{
    return m_pFlightPath ? m_pFlightPath->GetPathLength() : 0.0f;
}

void CAircraft::DeleteCustomGraph()
{
    if (!m_pCustomGraph)
        return;
    // A path over the aircraft's own graph goes with it.
    m_pFlightPath.reset();
    m_pCustomGraph.reset();
}

void CAircraft::UseCustomPath(const SGraphNode& node)
{
    m_pFlightPath.reset();
    m_pCustomGraph = std::make_unique<CSparseGraph>();
    m_pCustomGraph->AddNode(node);
    m_pFlightPath = std::make_unique<CPath>(*m_pCustomGraph);
    m_pFlightPath->Setup({0});
}

void CAircraft::GeneratePath(const CVec2& centre)
{
    DeleteCustomGraph();
    m_PathCentre = centre;
    m_pFlightPath.reset();
    CSparseGraph* graph = GetFlightGraph();
    if (graph == nullptr)
        return;
    m_pFlightPath = std::make_unique<CPath>(*graph);
    m_pFlightPath->Setup({m_FlightPathIndex});
}

void CAircraft::SwitchToPath(int index, bool onPath)
{
    DeleteCustomGraph();
    m_FlightPathIndex = index;
    if (!m_pFlightPath)
    {
        if (CSparseGraph* graph = GetFlightGraph())
            m_pFlightPath = std::make_unique<CPath>(*graph);
    }
    if (m_pFlightPath)
        m_pFlightPath->Setup({index});
    m_bOnPath = onPath;
    m_RejoinPoint = CVec2();
    m_RejoinDirection = CVec2();
}

void CAircraft::FindNearestTargetPoint(CVec2& point, CVec2& direction, float heading) const
{
    const float inverse = m_AircraftRadius != 0.0f ? 1.0f / m_AircraftRadius : 0.0f;
    FindNearestTargetPoint(CVec2((GetX() - m_PathCentre.x) * inverse, (GetY() - m_PathCentre.y) * inverse), point,
                           direction, heading);
}

void CAircraft::FindNearestTargetPoint(CVec2 pathPoint, CVec2& point, CVec2& direction, float heading) const
{
    if (!m_pFlightPath)
        return;
    CVec2 nearest;
    m_pFlightPath->GetNearestPointOnPath(pathPoint, nearest, direction, heading, 45.0f);
    point = PathToWorld(nearest);
}

void CAircraft::UpdateMotionOnPath(float dt)
{
    // The world speed is the aircraft's own; the modifiers play no part here.
    if (m_AircraftRadius != 0.0f)
        m_PathDistance += m_AircraftSpeed / m_AircraftRadius * dt;
    SMoveResult result = m_pFlightPath->Move(m_PathDistance);
    const float length = m_pFlightPath->GetPathLength();
    if (m_PathDistance > length)
    {
        if (m_bTerminateAtEndOfPath)
            m_bMarkedForRemoval = true;
        else
        {
            m_PathDistance -= length;
            result = m_pFlightPath->Move(m_PathDistance);
        }
    }
    const float directionLength = AircraftLength(result.direction);
    m_Direction = directionLength != 0.0f
                      ? CVec2(result.direction.x / directionLength, result.direction.y / directionLength)
                      : result.direction;
    SetXY(PathToWorld(result.position));
    SetAngle(AircraftWrapPi(AircraftHeading(result.direction)) * 180.0f / MATHS::kPi + 90.0f);
}

void CAircraft::UpdateMotionOffPath(float dt)
{
    const CVec2 at = GetXY();
    float heading = AircraftHeading(m_Direction);
    CVec2 candidate;
    CVec2 candidateDirection;
    FindNearestTargetPoint(candidate, candidateDirection, heading * 180.0f / MATHS::kPi);

    // A clearly nearer point replaces the one steered to, so the aim does not flicker.
    const float newSquared = AircraftLengthSquared(CVec2(candidate.x - at.x, candidate.y - at.y));
    const float oldSquared = AircraftLengthSquared(CVec2(m_RejoinPoint.x - at.x, m_RejoinPoint.y - at.y));
    const bool unset = m_RejoinPoint.x == 0.0f && m_RejoinPoint.y == 0.0f && m_RejoinDirection.x == 0.0f &&
                       m_RejoinDirection.y == 0.0f;
    if (0.02f * oldSquared + newSquared - oldSquared <= 0.0f || unset)
    {
        m_RejoinPoint = candidate;
        m_RejoinDirection = candidateDirection;
    }

    // The path's heading there, and the heading straight at the point.
    const float rejoinLength = AircraftLength(m_RejoinDirection);
    if (rejoinLength != 0.0f)
        m_RejoinDirection = CVec2(m_RejoinDirection.x / rejoinLength, m_RejoinDirection.y / rejoinLength);
    float theta = AircraftWrapAround(AircraftHeading(m_RejoinDirection), heading);
    const CVec2 towards(m_RejoinPoint.x - at.x, m_RejoinPoint.y - at.y);
    const float phi = AircraftWrapAround(std::atan2(towards.y, towards.x), heading);
    theta = AircraftWrapAround(theta, phi);

    // Far off, 60 % of the way from straight at the point to the path's heading.
    const float distance = AircraftLength(towards);
    const float k = std::max(1.0f - std::min(distance / 75.0f, 1.0f), 0.6f);
    const float desired = phi + (theta - phi) * k;

    // A fixed turn per step.
    constexpr float kTurnPerStep = 0.0533333f;
    heading += std::clamp(desired - heading, -kTurnPerStep, kTurnPerStep);

    const float speedLength = AircraftLength(m_Direction);
    m_Direction = CVec2(std::cos(heading) * speedLength, std::sin(heading) * speedLength);
    SetXY(CVec2(at.x + m_Direction.x * m_AircraftSpeed * dt, at.y + m_Direction.y * m_AircraftSpeed * dt));
    SetAngle(heading * 180.0f / MATHS::kPi + 90.0f);

    // Close and aligned: on the path again.
    if (distance * distance < 1.5f && std::fabs(heading - desired) < 0.05f && m_pFlightPath)
    {
        m_bOnPath = true;
        const float inverse = m_AircraftRadius != 0.0f ? 1.0f / m_AircraftRadius : 0.0f;
        const CVec2 pathPoint((m_RejoinPoint.x - m_PathCentre.x) * inverse,
                              (m_RejoinPoint.y - m_PathCentre.y) * inverse);
        float toPath = 0.0f;
        CVec2 ignored;
        m_pFlightPath->GetNearestPointOnPath(pathPoint, toPath, m_PathDistance, ignored, false);
    }
}

// --- Attack runs ---

void CAircraft::GenerateCurveToTarget()
{
    ClearCurves();
    if (m_pAttackTarget == nullptr || m_pUserTower == nullptr)
        return;
    const CVec2 l = m_pUserTower->GetLaunchPosition();
    const CVec2 t = m_pAttackTarget->GetXY();
    // Out wide to one side, back wide to the other.
    AddMotionCurve(CCubicBezier(l, CVec2(l.x + 200.0f, l.y - 50.0f), CVec2(t.x + 200.0f, t.y), t));
    AddMotionCurve(CCubicBezier(t, CVec2(t.x - 200.0f, t.y), CVec2(l.x - 200.0f, l.y), l));
}

void CAircraft::UpdateAttackRun(float dt)
{
    m_PathDistance += m_AircraftSpeed * dt;
    if (m_CurveIndex < m_AttackCurves.size())
    {
        CCubicBezier& curve = m_AttackCurves[m_CurveIndex];
        const float length = curve.GetLength();
        const float t = length > 0.0f ? m_PathDistance / length : 1.0f;
        if (t < 1.0f)
        {
            const CVec2 from = GetXY();
            const CVec2 to = curve.GetValue(t);
            SetXY(to);
            SetAngle(AircraftHeading(CVec2(to.x - from.x, to.y - from.y)) * 180.0f / MATHS::kPi + 90.0f);
            return;
        }
        m_PathDistance -= length;
        ++m_CurveIndex;
        return;
    }
    // The run is over: another target, or home for good.
    if (CQuib* target = FindTargetFromParentMode())
    {
        m_pAttackTarget = target;
        m_PathDistance = 0.0f;
        m_CurveIndex = 0;
        GenerateCurveToTarget();
    }
    else
        m_bMarkedForRemoval = true;
}
