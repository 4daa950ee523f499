#include "Game/Objects/Weapons/WeaponTasks/RandomFireTask.h"

#include <cmath>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PathManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Maps/Paths/Path.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskList.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"
#include "Game/Utilities/LehmerRandom.h"

namespace
{
constexpr uint64_t kRandomFireModulus = 2147483647u; // 2^31 − 1
constexpr int kPathTries = 102;
constexpr int kPlacementRetries = 30;
constexpr float kPathSearchDistance = 15.0f;
} // namespace

CRandomFireTask::CRandomFireTask(const CRandomFireTask& other)
    : CWeaponTask(other), m_pTarget(other.m_pTarget), m_bOnlyTargetPathLocations(other.m_bOnlyTargetPathLocations),
      m_bOnlyTargetPlacementLocations(other.m_bOnlyTargetPlacementLocations),
      m_bUseRangeModifier(other.m_bUseRangeModifier), m_bFireFullRange(other.m_bFireFullRange),
      m_PlacementTowerType(other.m_PlacementTowerType), m_bTargetIsWeaponTaskOrigin(other.m_bTargetIsWeaponTaskOrigin),
      m_Range(other.m_Range), m_MinimumRange(other.m_MinimumRange), m_WaitTimeRange(other.m_WaitTimeRange),
      m_WaitTime(other.m_WaitTime), m_FirePoint(other.m_FirePoint), m_RandomState(other.m_RandomState)
{
    SetXY(other.GetXY());
}

tWeaponTaskPtr CRandomFireTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CRandomFireTask>(pool, *this);
}

bool CRandomFireTask::HasDrawableRange() const
{
    if (m_bFireFullRange && !m_bOnlyTargetPathLocations)
        return true;
    return std::trunc(m_Range - kRangeMargin) >= 1.0f;
}

uint32_t CRandomFireTask::NextRandom()
{
    m_RandomState = static_cast<uint32_t>((uint64_t{m_RandomState} * 16807u) % kRandomFireModulus);
    return m_RandomState;
}

float CRandomFireTask::NextUniform()
{
    return static_cast<float>(NextRandom()) * 4.656612873077393e-10f;
}

void CRandomFireTask::FireAt(CQuib* target, CVec2 position, CVec2 /*direction*/)
{
    // Seed from the tower's own sequence, which both sides' copies share.
    CBaseTower* tower = GetUserTower();
    if (tower != nullptr)
    {
        tower->m_RandomSeed = LehmerRandom::Next(tower->m_RandomSeed);
        m_RandomState = static_cast<uint32_t>(tower->m_RandomSeed % kRandomFireModulus);
        if (m_RandomState == 0)
            m_RandomState = 1;
    }

    // A wait of an earlier firing still running fires that one now.
    if (m_WaitTime > 0.0f)
    {
        m_FirePoint = position;
        FireAtRandomPoint();
    }

    m_WaitTime = MATHS::lerp(m_WaitTimeRange.x, m_WaitTimeRange.y, NextUniform());
    m_pTarget = target;
    // Path targeting always draws its distance.
    if (m_bFireFullRange && m_bOnlyTargetPathLocations)
        m_bFireFullRange = false;
    if (m_WaitTime <= 0.0f)
    {
        m_FirePoint = position;
        FireAtRandomPoint();
    }
}

void CRandomFireTask::Process(const SGameTime& time)
{
    if (IsTerminated())
        return;
    // The wait ends in this step; the children leave in the next, from where the tower stands.
    if (m_WaitTime > 0.0f)
    {
        m_WaitTime -= time.fDeltaTime;
        if (m_WaitTime <= 0.0f && GetWeapon() != nullptr && GetWeapon()->GetUserTower() != nullptr)
            m_FirePoint = GetWeapon()->GetUserTower()->GetXY();
        return;
    }
    FireAtRandomPoint();
}

CVec2 CRandomFireTask::GenerateRandomPoint(float radius)
{
    const float degrees = MATHS::lerp(0.0f, 359.0f, NextUniform());
    // A radius with no whole unit to draw from gives no random part (never a remainder by 0).
    float distance = radius;
    if (!m_bFireFullRange)
    {
        const float whole = std::trunc(radius);
        const uint32_t draw = NextRandom();
        distance = whole >= 1.0f ? static_cast<float>(draw % static_cast<uint32_t>(whole)) : 0.0f;
    }
    distance = std::fabs(distance + m_MinimumRange);
    const float radians = MATHS::DegToRad(degrees);
    return CVec2(distance * std::cos(radians), distance * std::sin(radians));
}

void CRandomFireTask::FireAtRandomPoint()
{
    CGameSystemPointers* pointers = m_pGameSystemPointers;
    const float radius = (m_bUseRangeModifier ? m_ModifierStack.CalculateTargetRange(m_Range) : m_Range) - kRangeMargin;
    CVec2 offset = GenerateRandomPoint(radius);

    CBaseTower* tower = GetUserTower();
    if (m_bOnlyTargetPathLocations)
    {
        // Look for a path near the point, drawing again while none is near.
        CPath* path = nullptr;
        float along = 0.0f;
        bool found = false;
        CPathManager* paths = pointers != nullptr ? pointers->m_pPathManager : nullptr;
        for (int tries = 0; paths != nullptr && tries < kPathTries; ++tries)
        {
            if (tries > 0)
                offset = GenerateRandomPoint(radius);
            const CVec2 point(m_FirePoint.x + offset.x, m_FirePoint.y + offset.y);
            if (paths->FindNearestPath(point, path, along, kPathSearchDistance, true) && path != nullptr)
            {
                found = true;
                break;
            }
        }
        if (found)
        {
            const CVec2 onPath = path->Move(along).position;
            offset = CVec2(onPath.x - m_FirePoint.x, onPath.y - m_FirePoint.y);
            if (tower != nullptr && (GetWeapon() == nullptr || !GetWeapon()->m_bManuallyFired))
                tower->SetPreviousTargetPosition(offset);
        }
        else if (tower != nullptr && tower->m_PreviousTargetPosition.x != -1.0f)
        {
            // Near the last point, jittered from the task's own generator so both sides agree.
            const float jitterX = static_cast<float>(static_cast<int>(NextRandom() % 10u) - 5);
            const float jitterY = static_cast<float>(static_cast<int>(NextRandom() % 10u) - 5);
            offset = CVec2(tower->m_PreviousTargetPosition.x + jitterX, tower->m_PreviousTargetPosition.y + jitterY);
        }
    }
    else if (m_bOnlyTargetPlacementLocations && pointers != nullptr && pointers->m_pTowerFactory != nullptr)
    {
        // The last offset stands even when no try could be placed.
        CTowerFactory& towers = *pointers->m_pTowerFactory;
        const std::string name = towers.FlagToString(CTowerFactory::eCategory_TowerType, m_PlacementTowerType);
        std::unique_ptr<CBaseTower> probe(towers.Construct(name + ".tower"));
        for (int retry = 0; probe && retry <= kPlacementRetries; ++retry)
        {
            if (retry > 0)
                offset = GenerateRandomPoint(radius);
            probe->SetXY(CVec2(m_FirePoint.x + offset.x, m_FirePoint.y + offset.y));
            if (pointers->m_pMap->CanPlaceTower(probe.get(), nullptr))
                break;
        }
    }

    // The children themselves are fired, not clones of them, on a side with a task manager.
    if (GetSideTaskManager() != nullptr)
    {
        if (m_bTargetIsWeaponTaskOrigin)
            FireSubTasks(m_pTarget, CVec2(m_FirePoint.x + offset.x, m_FirePoint.y + offset.y), CVec2());
        else
            FireSubTasks(m_pTarget, m_FirePoint, offset);
    }

    Terminate();
}
