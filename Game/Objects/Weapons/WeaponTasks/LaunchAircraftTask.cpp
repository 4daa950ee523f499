#include "Game/Objects/Weapons/WeaponTasks/LaunchAircraftTask.h"

#include <algorithm>

#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Maps/Paths/Graph/SparseGraph.h"
#include "Game/Objects/Towers/Aircraft.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"
#include "Game/Utilities/LehmerRandom.h"

namespace
{
// The next value of a tower's own sequence, as a float in [0, 1).
float LaunchNextRandom(CBaseTower& tower)
{
    tower.m_RandomSeed = LehmerRandom::Next(tower.m_RandomSeed);
    return static_cast<float>(tower.m_RandomSeed) * 4.656612873077393e-10f;
}

float LaunchLerp(float a, float b, float t)
{
    return a + (b - a) * t;
}
} // namespace

tWeaponTaskPtr CLaunchAircraftTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CLaunchAircraftTask>(pool, *this);
}

void CLaunchAircraftTask::FireAt(CQuib* target, CVec2 position, CVec2 direction)
{
    CGameSystemPointers* pointers = m_pGameSystemPointers;
    // A fixed point of the map, or the firing point.
    if (m_bHasPathOrigin && pointers != nullptr)
    {
        const RectStruct& bounds = pointers->m_pMap->GetBounds();
        position = CVec2(LaunchLerp(bounds.minX, bounds.maxX, m_PathOrigin.x),
                         LaunchLerp(bounds.minY, bounds.maxY, m_PathOrigin.y));
    }
    SetXY(position);

    // A launch when the tower has room for one more.
    CWeapon* weapon = GetWeapon();
    CBaseTower* tower = weapon != nullptr ? weapon->GetUserTower() : nullptr;
    if (tower != nullptr &&
        (m_MaxAircraft == -1 || tower->m_Aircraft.size() < static_cast<size_t>(std::max(m_MaxAircraft, 0))))
    {
        CTowerFactory* factory = pointers != nullptr ? pointers->m_pTowerFactory : nullptr;
        CBaseTower* built = factory != nullptr ? factory->Construct(m_Aircraft) : nullptr;
        auto* aircraft = dynamic_cast<CAircraft*>(built);
        if (aircraft == nullptr)
        {
            // Not an aircraft: nothing flies, and nothing else holds it.
            if (built != nullptr && !built->m_Aircraft.empty())
                built->ClearAircraft();
            delete built;
        }
        else
        {
            if (tower->m_ModifierStack.CalculateCanTargetCamo(tower->m_bCanTargetCamo))
                aircraft->m_bCanTargetCamo = true;
            InitialiseAircraft(aircraft);
            FireSubTasks(target, position, direction);
        }
    }

    if (m_bResetToIdle && weapon != nullptr)
        weapon->BecomeIdle();
    Terminate();
}

void CLaunchAircraftTask::InitialiseAircraft(CAircraft* aircraft) const
{
    CWeapon* weapon = GetWeapon();
    CBaseTower* tower = weapon != nullptr ? weapon->GetUserTower() : nullptr;
    if (aircraft == nullptr || tower == nullptr)
        return;
    tower->AddAircraft(aircraft);
    aircraft->SetUserTower(tower);
    aircraft->SetGameSystemPointers(m_pGameSystemPointers);
    aircraft->SetXY(GetXY());
    if (m_pGameSystemPointers != nullptr && m_pGameSystemPointers->m_pAircraftManager != nullptr)
        m_pGameSystemPointers->m_pAircraftManager->Add(aircraft);

    // Its own sequence, from the launching tower's.
    tower->m_RandomSeed = LehmerRandom::Next(tower->m_RandomSeed);
    aircraft->m_RandomSeed = tower->m_RandomSeed != 0 ? tower->m_RandomSeed : 1u;

    // The path.
    if (m_bHasPath)
    {
        SGraphNode node;
        GeneratePathNode(node);
        aircraft->UseCustomPath(node);
    }
    else if (m_bUseTargetPath)
        aircraft->m_bUsesTargetPath = true;
    else
        aircraft->GeneratePath(GetXY());

    aircraft->Init();
    if (!m_bHasPath && !m_bUseTargetPath)
        aircraft->SwitchToPath(m_PathIndex, true);

    // Even spacing: into the first wide gap among the tower's other aircraft, else after the
    // furthest one.
    if (m_MaxAircraft > 0 && m_bEvenlySpace && tower->m_Aircraft.size() >= 2)
    {
        const float spacing = aircraft->GetPathLength() / static_cast<float>(m_MaxAircraft);
        std::vector<float> distances;
        for (size_t i = 0; i + 1 < tower->m_Aircraft.size(); ++i)
            distances.push_back(tower->m_Aircraft[i]->m_PathDistance);
        std::sort(distances.begin(), distances.end());
        float base = distances.back();
        for (size_t i = 1; i < distances.size(); ++i)
        {
            if (distances[i] - distances[i - 1] > 1.2f * spacing)
            {
                base = distances[i - 1];
                break;
            }
        }
        aircraft->m_PathDistance = base + spacing;
    }
}

void CLaunchAircraftTask::GeneratePathNode(SGraphNode& node) const
{
    CWeapon* weapon = GetWeapon();
    CBaseTower* tower = weapon != nullptr ? weapon->GetUserTower() : nullptr;
    if (tower == nullptr || m_pGameSystemPointers == nullptr)
        return;
    const RectStruct& bounds = m_pGameSystemPointers->m_pMap->GetBounds();
    for (const auto& [xRange, yRange] : m_Path)
    {
        const float r1 = LaunchNextRandom(*tower);
        const float r2 = LaunchNextRandom(*tower);
        node.Points.emplace_back(bounds.minX + LaunchLerp(xRange.x, xRange.y, r1) * (bounds.maxX - bounds.minX),
                                 bounds.minY + LaunchLerp(yRange.x, yRange.y, r2) * (bounds.maxY - bounds.minY));
    }
}
