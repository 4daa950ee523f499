#include "Game/Managers/AircraftManager.h"

#include <cmath>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Maps/Paths/Path.h"
#include "Game/Objects/Towers/Aircraft.h"

namespace
{
// Loops of 201 points each; every angle is the previous one moved by 1.8 degrees in floats.
void AppendFlightLoop(std::vector<CVec2>& points, float start, float step, float radius, CVec2 centre)
{
    float degrees = start;
    for (int i = 0; i < 201; ++i)
    {
        const float radians = degrees / 180.0f * MATHS::kPi;
        points.emplace_back(radius * std::cos(radians) + centre.x, radius * std::sin(radians) + centre.y);
        degrees += step;
    }
}
} // namespace

CAircraftManager::CAircraftManager()
{
    GeneratePathPoints();
}

CAircraftManager::~CAircraftManager()
{
    Clear();
}

void CAircraftManager::GeneratePathPoints()
{
    SGraphNode vertical;
    AppendFlightLoop(vertical.Points, 90.0f, -1.8f, 0.5f, CVec2(0.0f, -0.5f));
    AppendFlightLoop(vertical.Points, 270.0f, 1.8f, 0.5f, CVec2(0.0f, 0.5f));
    SGraphNode horizontal;
    AppendFlightLoop(horizontal.Points, 180.0f, -1.8f, 0.5f, CVec2(0.5f, 0.0f));
    AppendFlightLoop(horizontal.Points, 0.0f, 1.8f, 0.5f, CVec2(-0.5f, 0.0f));
    SGraphNode circle;
    AppendFlightLoop(circle.Points, 0.0f, 1.8f, 0.75f, CVec2());
    m_FlightGraph.AddNode(vertical);
    m_FlightGraph.AddNode(horizontal);
    // The vertical eight flies round and round; the others end.
    m_FlightGraph.AddLink(0, 0, 0, 1);
    m_FlightGraph.AddNode(circle);
}

CPath* CAircraftManager::CreateFlightPaths()
{
    return new CPath(m_FlightGraph);
}

void CAircraftManager::Add(CBaseTower* aircraft)
{
    CTowerManager::Add(aircraft);
    if (auto* flying = dynamic_cast<CAircraft*>(aircraft))
        flying->SetMovementTarget(CVec2(flying->GetX(), flying->GetY() - 15.0f), false);
}

void CAircraftManager::AddTowerBeingPlaced(CBaseTower* aircraft)
{
    CTowerManager::AddTowerBeingPlaced(aircraft);
    if (auto* flying = dynamic_cast<CAircraft*>(aircraft))
        flying->SetMovementTarget(CVec2(flying->GetX(), flying->GetY() - 15.0f), false);
}

void CAircraftManager::AddAllAircraftBeingPlaced()
{
    // A copy: adding may not change the list, but the list is the base's to handle.
    const std::vector<CBaseTower*> placing = GetTowersBeingPlaced();
    for (CBaseTower* aircraft : placing)
        Add(aircraft);
}

void CAircraftManager::Clear()
{
    for (CBaseTower* tower : GetTowers())
    {
        auto* aircraft = static_cast<CAircraft*>(tower);
        if (CBaseTower* launcher = aircraft->GetUserTower())
            launcher->RemoveAircraft(aircraft);
    }
    CTowerManager::Clear();
}

void CAircraftManager::Input(const SGameTime& /*time*/)
{
    if (IsRemote() || m_pGamePointers == nullptr || m_pGamePointers->m_pInput == nullptr)
        return;
    const CInput& input = *m_pGamePointers->m_pInput;
    // The pressed point, or where the mouse hovers.
    const CVec2 point = input.IsTouch(0, TOUCHSTATE_HOVER) ? input.GetPosition(0, TOUCHTYPE_HOVER)
                                                           : input.GetPosition(0, TOUCHTYPE_CURRENT);
    if (m_pGamePointers->m_pMap->IsOutOfBounds(point, 1.0f))
        return;
    // Not over the aircraft's own tower, nor, for a touch player, while that tower is selected.
    const bool mouse = input.PrimaryInputIsMouse();
    for (CBaseTower* tower : GetTowers())
    {
        auto* aircraft = static_cast<CAircraft*>(tower);
        CBaseTower* launcher = aircraft->GetUserTower();
        if (aircraft->m_FlightMode != CAircraft::eFlightMode_FollowPlayer || launcher == nullptr)
            continue;
        if (!mouse && launcher->m_bSelected)
            continue;
        const SRect rect = launcher->GetPlacementRect();
        if (point.x > rect.x && point.x < rect.x + rect.width && point.y > rect.y && point.y < rect.y + rect.height)
            continue;
        aircraft->SetMovementTarget(point, false);
    }
}

void CAircraftManager::ApplyOpponentMovementTarget(const SOpponentMovementPositionChanged& change)
{
    for (CBaseTower* tower : GetTowers())
    {
        if (tower->m_Id != change.towerId)
            continue;
        auto* aircraft = static_cast<CAircraft*>(tower);
        const CVec2 base = aircraft->GetUserTower() != nullptr ? aircraft->GetUserTower()->GetXY() : CVec2();
        aircraft->SetMovementTarget(CVec2(base.x + change.position.x, base.y + change.position.y), true);
        return;
    }
}

void CAircraftManager::FindDanglingPointer(const CQuib* quib)
{
    for (CBaseTower* tower : GetTowers())
    {
        auto* aircraft = static_cast<CAircraft*>(tower);
        if (aircraft->m_FlightMode != CAircraft::eFlightMode_Pursuit)
            continue;
        if (aircraft->SetPursuitTargetToNull(quib) && !aircraft->m_bMarkedForRemoval)
            BR_ASSERT(false, "Live Aircraft with invalid quib target");
    }
}
