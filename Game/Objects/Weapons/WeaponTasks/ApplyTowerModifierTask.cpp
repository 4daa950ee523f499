#include "Game/Objects/Weapons/WeaponTasks/ApplyTowerModifierTask.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Towers/Aircraft.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

namespace
{
// The point a tower is tested at: an aircraft stands where its launching tower does.
CVec2 AuraTestPoint(const CBaseTower* tower)
{
    if (tower->m_bIsAircraft)
    {
        if (const auto* aircraft = dynamic_cast<const CAircraft*>(tower))
        {
            if (aircraft->GetUserTower() != nullptr)
                return aircraft->GetUserTower()->GetXY();
        }
    }
    return tower->GetXY();
}
} // namespace

CApplyTowerModifierTask::CApplyTowerModifierTask(const CApplyTowerModifierTask& other)
    : CWeaponTask(other),
      STowerModifierTaskKeys(other), CObserver<CTowerUpgradedEvent>(), CObserver<CTowerSpawnedEvent>(),
      CObserver<CTowerRemovedEvent>(), CObserver<CTowerMovedEvent>(), CObserver<CTowerModifierApplied>(),
      m_Elapsed(other.m_Elapsed), m_RecordedTargetMode(other.m_RecordedTargetMode), m_Modifier(other.m_Modifier),
      m_TowerFilter(other.m_TowerFilter), m_CurrentRadius(other.m_CurrentRadius), m_FirePosition(other.m_FirePosition),
      m_bWasFunctionallyEnabled(other.m_bWasFunctionallyEnabled), m_FiredSubtasks(other.m_FiredSubtasks),
      m_AffectedTowers(other.m_AffectedTowers)
{
    // Rounds count from the round of the firing.
    if (m_RoundDuration > 0)
        m_EndRound = GetCurrentRound() + m_RoundDuration;
}

tWeaponTaskPtr CApplyTowerModifierTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CApplyTowerModifierTask>(pool, *this);
}

int32_t CApplyTowerModifierTask::GetCurrentRound() const
{
    const CRoundManager* rounds = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pRoundManager : nullptr;
    return rounds != nullptr ? rounds->GetCurrentRound() : 0;
}

void CApplyTowerModifierTask::ReadJSON(JSON_PropertyReader& reader, const JSONObject& object,
                                       WeaponTaskHierarchy::SNode* /*node*/, bool /*reuse*/, uint32_t operation)
{
    CWeaponFactory::ReadTowerModifierKeys(reader, *this, GetCurrentRound());
    if (operation == CWeaponFactory::kOperationReplace)
        m_Modifier = CTowerStatModifier();
    CTowerFactory* towers = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pTowerFactory : nullptr;
    if (towers != nullptr)
        towers->ReadTowerModifier(object, &m_Modifier, &m_TowerFilter);
}

bool CApplyTowerModifierTask::IsUserTowerFunctional() const
{
    const CBaseTower* own = GetUserTower();
    return own == nullptr || own->m_ModifierStack.CalculateIsFunctionallyEnabled(own->m_bIsFunctionallyEnabled);
}

bool CApplyTowerModifierTask::PassesFilter(CBaseTower* tower) const
{
    return m_TowerFilter.Filter(tower);
}

bool CApplyTowerModifierTask::IsAffected(const CBaseTower* tower) const
{
    return std::any_of(m_AffectedTowers.begin(), m_AffectedTowers.end(),
                       [tower](const auto& entry) { return entry.first == tower; });
}

void CApplyTowerModifierTask::SendModifierApplied(CBaseTower* tower)
{
    CEventManager::SendEvent(m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pEventManager : nullptr,
                             std::make_unique<CTowerModifierApplied>(tower));
}

bool CApplyTowerModifierTask::IsInRange(const CBaseTower* tower) const
{
    if (tower == nullptr)
        return false;
    // The own tower, when the task is meant for it too.
    if (tower == GetUserTower() && m_bApplyToUserTower)
        return true;
    const CVec2 point = AuraTestPoint(tower);
    // The rectangle, in double precision.
    if (m_bHasArea)
    {
        const double dx = std::fabs(static_cast<double>(point.x) - static_cast<double>(GetX()));
        const double dy = std::fabs(static_cast<double>(point.y) - static_cast<double>(GetY()));
        return dx <= m_Area.x * 0.5 && dy <= m_Area.y * 0.5;
    }
    // The circle, boundary included.
    const float radius = m_ModifierStack.CalculateTargetRange(m_Range);
    const float dx = point.x - GetX();
    const float dy = point.y - GetY();
    return dx * dx + dy * dy <= radius * radius;
}

void CApplyTowerModifierTask::Recombine(CBaseTower* tower)
{
    if (tower == nullptr)
        return;
    tower->m_bModifiersDirty = true;
    for (CAircraft* aircraft : tower->m_Aircraft)
    {
        if (aircraft != nullptr)
            aircraft->m_bModifiersDirty = true;
    }
}

void CApplyTowerModifierTask::AddModifier(CBaseTower* tower, bool notify)
{
    // No applications left.
    if (tower == nullptr || m_NumPersists == 0)
        return;
    auto found = std::find_if(m_AffectedTowers.begin(), m_AffectedTowers.end(),
                              [tower](const auto& entry) { return entry.first == tower; });
    if (found == m_AffectedTowers.end())
    {
        m_AffectedTowers.emplace_back(tower, std::vector<tEntry>());
        found = std::prev(m_AffectedTowers.end());
    }

    // An entry of its own in the tower's stack.
    if (m_PriorityLevel != 0)
    {
        if (m_bReplacesPriorityLevel || !m_bStackable)
            tower->m_ModifierStack.RemoveModifiersAtPriority(m_PriorityLevel);
        const uint32_t id = tower->m_ModifierStack.AddModifier(m_Modifier, m_PriorityLevel);
        found->second.emplace_back(m_PriorityLevel, id);
    }
    // Or a share of the recombined priority-0 modifier.
    else
    {
        Recombine(tower);
        found->second.emplace_back(0u, 0u);
    }

    if (!notify)
        return;
    // The children fire at the tower; the task keeps them, to end them with it.
    const CVec2 position = tower->GetXY();
    FireSubTasks(
        [&](CWeaponTask& child)
        {
            child.FireAt(nullptr, position, CVec2(1.0f, 0.0f));
            m_FiredSubtasks.push_back(&child);
        });
    if (m_PriorityLevel != 0)
        SendModifierApplied(tower);
    if (m_NumPersists > 0)
        --m_NumPersists;
}

void CApplyTowerModifierTask::RemoveModifiers(CBaseTower* tower)
{
    const auto found = std::find_if(m_AffectedTowers.begin(), m_AffectedTowers.end(),
                                    [tower](const auto& entry) { return entry.first == tower; });
    if (found == m_AffectedTowers.end())
        return;
    if (m_PriorityLevel != 0)
    {
        for (const tEntry& entry : found->second)
            tower->m_ModifierStack.RemoveModifier(entry.first, entry.second);
        SendModifierApplied(tower);
    }
    else
        Recombine(tower);
    m_AffectedTowers.erase(found);
}

void CApplyTowerModifierTask::RemoveAllModifiers()
{
    // The list is taken first: the events sent here may reach this task again.
    const tAffected affected = std::move(m_AffectedTowers);
    m_AffectedTowers.clear();
    for (const auto& [tower, entries] : affected)
    {
        if (m_PriorityLevel == 0)
        {
            Recombine(tower);
            continue;
        }
        for (const tEntry& entry : entries)
        {
            tower->m_ModifierStack.RemoveModifier(entry.first, entry.second);
            SendModifierApplied(tower);
        }
    }
}

void CApplyTowerModifierTask::End()
{
    RemoveAllModifiers();
    Terminate();
}

void CApplyTowerModifierTask::FireAt(CQuib* /*target*/, CVec2 position, CVec2 /*direction*/)
{
    CGameSystemPointers* pointers = m_pGameSystemPointers;
    CEventManager* events = pointers != nullptr ? pointers->m_pEventManager : nullptr;

    CObserver<CTowerModifierApplied>::Subscribe(events);

    // The weapon's tower; a newer non-stackable firing ends the older ones of its weapon type.
    if (CWeapon* weapon = GetWeapon())
    {
        SetUserTower(weapon->GetUserTower());
        if (!m_bStackable && pointers != nullptr && pointers->m_pWeaponTaskManager != nullptr)
        {
            std::vector<CWeaponTask*> others;
            pointers->m_pWeaponTaskManager->FindTasksOfType(m_TaskType, others);
            for (CWeaponTask* other : others)
            {
                auto* aura = dynamic_cast<CApplyTowerModifierTask*>(other);
                if (aura == nullptr || aura == this || aura->IsTerminated() || aura->m_WeaponType != m_WeaponType)
                    continue;
                aura->Terminate();
            }
        }
    }
    CBaseTower* own = GetUserTower();

    if (m_bTerminateOnUserTargetChange && own != nullptr)
        m_RecordedTargetMode = own->m_TargetMode;

    SetXY(m_bTargetIsWeaponTaskOrigin || own == nullptr ? position : own->GetXY());

    if (m_bTerminateOnUserUpgrade)
        CObserver<CTowerUpgradedEvent>::Subscribe(events);
    if (m_bModifyNewlySpawnedTowers)
        CObserver<CTowerSpawnedEvent>::Subscribe(events);
    if (m_bModifyMovingTowers)
        CObserver<CTowerMovedEvent>::Subscribe(events);
    CObserver<CTowerRemovedEvent>::Subscribe(events);
    CObserver<CWeaponTasksTerminatedEvent>::Subscribe(events);

    if (m_bApplyToUserTower && own != nullptr)
        AddModifier(own, true);

    // The towers in the area that the filter lets through.
    CTowerManager* towers = pointers != nullptr ? pointers->m_pTowerManager : nullptr;
    if (towers == nullptr)
        return;
    std::vector<CBaseTower*> found;
    CTowerTargetingFilter& filter = towers->GetTowerFilter();
    filter = m_TowerFilter;
    // A rectangle keeps the point too, so firing again after its tower was switched off and on
    // centres it where it was first fired.
    m_FirePosition = position;
    if (m_bHasArea)
        towers->GetTowersInRange(GetXY(), m_Area, found);
    else
    {
        m_CurrentRadius = m_ModifierStack.CalculateTargetRange(m_Range);
        towers->GetTowersInRange(GetXY(), m_CurrentRadius, found);
    }
    filter.Reset();

    for (CBaseTower* tower : found)
    {
        if (tower == own)
            continue;
        AddModifier(tower, true);
        for (CAircraft* aircraft : tower->m_Aircraft)
            AddModifier(aircraft, true);
        if (m_NumPersists == 0)
            break;
    }
}

void CApplyTowerModifierTask::Process(const SGameTime& time)
{
    // A duration in seconds.
    if (m_Duration > 0.0f)
    {
        m_Elapsed += time.fDeltaTime;
        if (m_Elapsed >= m_Duration)
            End();
    }
    // A duration in rounds: "or later", so a skipped round still ends it.
    if (m_EndRound > 0 && GetCurrentRound() >= m_EndRound)
        End();
    CBaseTower* own = GetUserTower();
    if (m_bTerminateOnUserTargetChange && own != nullptr && own->m_TargetMode != m_RecordedTargetMode)
        End();
    // Off with the own tower, and back on with it.
    if (own == nullptr || IsTerminated())
        return;
    const bool enabled = own->m_ModifierStack.CalculateIsFunctionallyEnabled(own->m_bIsFunctionallyEnabled);
    if (enabled && !m_bWasFunctionallyEnabled)
        FireAt(nullptr, m_FirePosition, CVec2(0.0f, 0.0f));
    else if (!enabled && m_bWasFunctionallyEnabled)
        RemoveAllModifiers();
    m_bWasFunctionallyEnabled = enabled;
}

void CApplyTowerModifierTask::Terminate()
{
    if (!m_bStackable)
    {
        for (CWeaponTask* task : m_FiredSubtasks)
            task->Terminate();
    }
    CWeaponTask::Terminate();
}

void CApplyTowerModifierTask::HandleEvent(CWeaponTasksTerminatedEvent* event, bool& handled)
{
    CWeaponTask::HandleEvent(event, handled);
    if (event == nullptr || event->m_pTasks == nullptr)
        return;
    const std::vector<CWeaponTask*>& ended = *event->m_pTasks;
    std::erase_if(m_FiredSubtasks,
                  [&ended](CWeaponTask* task) { return std::find(ended.begin(), ended.end(), task) != ended.end(); });
}

void CApplyTowerModifierTask::HandleEvent(CTowerUpgradedEvent* event, bool& /*handled*/)
{
    if (event != nullptr && event->m_pTower == GetUserTower() && m_bTerminateOnUserUpgrade)
        End();
}

void CApplyTowerModifierTask::HandleEvent(CTowerSpawnedEvent* event, bool& /*handled*/)
{
    CBaseTower* tower = event != nullptr ? event->m_pTower : nullptr;
    if (tower == nullptr || tower == GetUserTower() || IsTerminated() || !IsUserTowerFunctional())
        return;
    if (IsInRange(tower) && PassesFilter(tower))
    {
        RemoveModifiers(tower);
        AddModifier(tower, true);
    }
}

void CApplyTowerModifierTask::HandleEvent(CTowerRemovedEvent* event, bool& /*handled*/)
{
    CBaseTower* removed = event != nullptr ? event->m_pTower : nullptr;
    const bool persists = m_bTaskPersistsWithDuration && (m_Duration > 0.0f || m_RoundDuration > 0);
    CBaseTower* own = GetUserTower();
    if (own != nullptr && own == removed && !persists)
        End();
    // The removed tower's stack goes with it.
    std::erase_if(m_AffectedTowers, [removed](const auto& entry) { return entry.first == removed; });
    if (m_AffectedTowers.empty() && m_bTargetIsWeaponTaskOrigin)
        End();
}

void CApplyTowerModifierTask::HandleEvent(CTowerMovedEvent* event, bool& /*handled*/)
{
    CBaseTower* tower = event != nullptr ? event->m_pTower : nullptr;
    if (IsTerminated() || !m_bModifyMovingTowers || !IsUserTowerFunctional() || tower == nullptr ||
        tower == GetUserTower())
        return;
    const bool inRange = IsInRange(tower) && PassesFilter(tower);
    if (inRange && !IsAffected(tower))
        AddModifier(tower, event->m_bMovePaths);
    else if (!inRange)
        RemoveModifiers(tower);
}

void CApplyTowerModifierTask::HandleEvent(CTowerModifierApplied* event, bool& /*handled*/)
{
    CBaseTower* own = GetUserTower();
    if (IsTerminated() || m_bHasArea || !IsUserTowerFunctional() || event == nullptr || own == nullptr ||
        event->m_pTower != own)
        return;

    // The own tower's range may have changed: the task's stack follows the tower's.
    const float oldRadius = m_ModifierStack.CalculateTargetRange(m_Range);
    m_ModifierStack.CopyFrom(own->m_ModifierStack);
    m_ModifierStack.Condense(m_ModifierStack);
    m_bCanHitCamo = m_ModifierStack.CalculateCanTargetCamo(m_bCanHitCamo);
    const float newRadius = m_ModifierStack.CalculateTargetRange(m_Range);
    m_CurrentRadius = newRadius;

    if (newRadius < oldRadius)
    {
        std::vector<CBaseTower*> outside;
        for (const auto& [tower, entries] : m_AffectedTowers)
        {
            if (!IsInRange(tower))
                outside.push_back(tower);
        }
        for (CBaseTower* tower : outside)
            RemoveModifiers(tower);
        return;
    }
    if (newRadius > oldRadius)
    {
        CTowerManager* towers = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pTowerManager : nullptr;
        if (towers == nullptr)
            return;
        std::vector<CBaseTower*> found;
        CTowerTargetingFilter& filter = towers->GetTowerFilter();
        filter = m_TowerFilter;
        towers->GetTowersInRange(m_FirePosition, newRadius, found);
        filter.Reset();
        for (CBaseTower* tower : found)
        {
            if (tower != own && !IsAffected(tower))
                AddModifier(tower, true);
        }
    }
}
