#include "Game/Objects/Weapons/WeaponTasks/DamageSpreadTask.h"

#include <algorithm>

#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/QuibStrengthOrder.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/StatusEffects/MultiLayerDamageEffect.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/QuibTargetingFilter.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

tWeaponTaskPtr CDamageSpreadTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CDamageSpreadTask>(pool, *this);
}

void CDamageSpreadTask::FireAt(CQuib* /*target*/, CVec2 position, CVec2 /*direction*/)
{
    SetXY(position);
    CGameSystemPointers* bag = m_pGameSystemPointers;
    if (bag != nullptr && bag->m_pQuibManager != nullptr)
    {
        // The weapon definition's filter, and no camo quibs for a task that cannot see them.
        CQuibTargetingFilter filter;
        if (bag->m_pWeaponFactory != nullptr)
        {
            if (const SWeaponInfo* info =
                    bag->m_pWeaponFactory->GetWeaponInfo(m_CacheLocation.towerType, m_CacheLocation.weaponType))
                filter = info->targetingFilter;
        }
        if (!CanHitCamo())
            filter.AddFilterTerm(
                CTargetingFilter::eList_Terms,
                {.attribute = CQuibTargetingFilter::eAttribute_StatusEffects, .mask = QSE_Camo, .mode = 1});

        // The quibs in range by that filter; the manager's own filter is back straight after.
        CQuibManager* manager = bag->m_pQuibManager;
        CQuibManager::CLentList lent(*manager);
        std::vector<CQuib*>& quibs = lent.Get();
        const CQuibTargetingFilter* own = manager->m_pCurrentFilter;
        manager->m_pCurrentFilter = &filter;
        manager->GetQuibsInRange(quibs, position, m_Range);
        manager->m_pCurrentFilter = own;

        SpreadOver(quibs);
    }
    Terminate();
}

void CDamageSpreadTask::SpreadOver(std::vector<CQuib*>& quibs)
{
    // Strongest first, at equal strength the furthest along. A sweep mostly spends the budget in
    // its first place or two, so only the first places are put in order; the whole order is made
    // only when the first sweep gets past them. The hits change neither quib's strength nor its
    // distance, so that order still starts with these places: unless a pop counted on the way
    // may fire a tower's farewell, which could move quibs.
    const CBaseTower* tower = GetUserTower();
    if (quibs.size() <= kSettledPlaces || m_Amount == 0 || m_pGameSystemPointers == nullptr ||
        m_pGameSystemPointers->m_pQuibManager == nullptr || (tower != nullptr && tower->MayFireOnPop()))
    {
        SortByStrengthThenDistance(quibs);
        ApplyDamageWave(quibs);
        return;
    }
    // The list as the query gave it, which the whole order is made from.
    CQuibManager::CLentList lent(*m_pGameSystemPointers->m_pQuibManager);
    std::vector<CQuib*>& all = lent.Get();
    all.assign(quibs.begin(), quibs.end());
    SelectStrongestThenFurthest(quibs, kSettledPlaces);

    size_t place = 0;
    bool hit = Sweep({quibs.data(), kSettledPlaces}, place);
    if (m_Amount == 0)
        return;
    SortByStrengthThenDistance(all);
    hit = Sweep(all, place) || hit;
    if (hit)
        ApplyDamageWave(all);
}

bool CDamageSpreadTask::Sweep(std::span<CQuib* const> order, size_t& place)
{
    bool hit = false;
    for (; place < order.size(); ++place)
    {
        if (m_Amount == 0)
            break;
        hit = HitPlace(order[place]) || hit;
    }
    return hit;
}

bool CDamageSpreadTask::HitPlace(CQuib* quib)
{
    if (quib == nullptr)
        return false;
    const float budget = static_cast<float>(m_Amount);
    if (quib->IsPopped())
    {
        // The layer beneath a popped quib: no pop is counted here.
        // A layer of no health would be "hit" for nothing in every sweep, for ever.
        const float damage = GetLayerDamage(*quib, budget);
        if (!(damage > 0.0f))
            return false;
        quib->ApplyDamage(damage, m_DamageType, false);
        quib->AddStatusEffect(new CMultiLayerDamageEffect(true, 0.0f, true), false);
        // Any fraction costs a whole unit of the budget.
        m_Amount = static_cast<uint32_t>(budget - damage);
        return true;
    }
    if (!quib->IsTargetable())
        return false;
    const float damage = std::min(quib->m_Health, budget);
    quib->ApplyDamage(damage, m_DamageType, false);
    m_Amount = static_cast<uint32_t>(budget - damage);
    if (quib->IsPopped() && GetUserTower() != nullptr)
        GetUserTower()->IncPopCount(1);
    return true;
}

float CDamageSpreadTask::GetLayerDamage(const CQuib& quib, float budget) const
{
    // Red quibs never take more once popped; nor quibs without children or out of reach.
    if (quib.GetType() == QT_Red || quib.m_pInfo == nullptr || quib.m_pInfo->childQuibNames.empty() ||
        quib.IsCaptured() || !quib.IsMarkedTargetable())
        return -1.0f;
    CGameSystemPointers* bag = m_pGameSystemPointers;
    SQuibInfo* child = bag != nullptr && bag->m_pQuibFactory != nullptr
                           ? bag->m_pQuibFactory->GetInfo(quib.m_pInfo->childQuibNames.front())
                           : nullptr;
    if (child == nullptr)
        return -1.0f;
    const int round = bag->m_pRoundManager != nullptr ? bag->m_pRoundManager->GetCurrentRound() : 0;
    const float scale =
        bag->m_pGameRules != nullptr ? bag->m_pGameRules->GetQuibInitialHealthModifier(child->type, round) : 1.0f;
    return std::min(child->initialHealth * scale, budget);
}

void CDamageSpreadTask::ApplyDamageWave(const std::vector<CQuib*>& quibs)
{
    bool hit = true;
    while (hit)
    {
        if (quibs.empty() || m_Amount == 0)
            return;
        // One sweep from the strongest, while budget is left; another only after one that hit.
        size_t place = 0;
        hit = Sweep(quibs, place);
    }
}
