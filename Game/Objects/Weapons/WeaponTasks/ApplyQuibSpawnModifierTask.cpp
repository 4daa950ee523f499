#include "Game/Objects/Weapons/WeaponTasks/ApplyQuibSpawnModifierTask.h"

#include <limits>

#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Quibs/QuibSpawnModifier.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

namespace
{
int32_t g_NextQuibSpawnModifierId = 0;
} // namespace

tWeaponTaskPtr CApplyQuibSpawnModifierTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CApplyQuibSpawnModifierTask>(pool, *this);
}

void CApplyQuibSpawnModifierTask::FireAt(CQuib* /*target*/, CVec2 /*position*/, CVec2 /*direction*/)
{
    Apply();
    Terminate();
}

SQuibSpawnModifier CApplyQuibSpawnModifierTask::MakeModifier() const
{
    SQuibSpawnModifier modifier;
    modifier.duration = m_Duration;
    modifier.remainingTime = m_Duration;
    modifier.persists = m_Persists;
    modifier.affects = m_Affects;
    modifier.affectsChildren = m_bAffectsChildren;
    modifier.quibFilter = m_QuibFilter;
    modifier.waveFilter = m_WaveFilter;
    modifier.quibCostMultiplier = m_QuibCostMultiplier;
    modifier.camoCostMultiplier = m_CamoCostMultiplier;
    modifier.regrowCostMultiplier = m_RegrowCostMultiplier;
    modifier.intervalMultiplier = m_IntervalMultiplier;
    modifier.incomeNegativeMultiplier = m_IncomeNegativeMultiplier;
    modifier.incomePositiveMultiplier = m_IncomePositiveMultiplier;
    modifier.speedMultiplier = m_SpeedMultiplier;
    modifier.healthMultiplier = m_HealthMultiplier;
    modifier.upgradeCount = m_UpgradeQuib;
    modifier.upgradeMaximum = m_UpgradeQuibMax;
    modifier.particleEffect = m_ParticleEffect;
    modifier.compoundEffect = m_CompoundEffect;
    modifier.bonusHealthEffect = m_BonusHealthEffect;
    return modifier;
}

void CApplyQuibSpawnModifierTask::Apply()
{
    SQuibSpawnModifier modifier = MakeModifier();
    modifier.id = NextModifierId();

    if (m_pGameSystemPointers == nullptr)
        return;
    if (m_pGameSystemPointers->m_pQuibManager != nullptr)
        m_pGameSystemPointers->m_pQuibManager->AddQuibSpawnModifier(modifier);
    if (m_pGameSystemPointers->m_pRoundManager != nullptr)
        m_pGameSystemPointers->m_pRoundManager->ApplyModifierToWaves(modifier);
}

int32_t CApplyQuibSpawnModifierTask::NextModifierId()
{
    const int32_t id = g_NextQuibSpawnModifierId;
    g_NextQuibSpawnModifierId = id + 1 >= std::numeric_limits<int32_t>::max() ? 0 : id + 1;
    return id;
}

void CApplyQuibSpawnModifierTask::ResetModifierIds()
{
    g_NextQuibSpawnModifierId = 0;
}
