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

        // The quibs in range by that filter, with their strength keys; the manager's own filter is
        // back straight after.
        CQuibManager* manager = bag->m_pQuibManager;
        CQuibManager::CLentKeyedList lent(*manager);
        std::vector<SStrengthKeyedQuib>& keyed = lent.Get();
        const CQuibTargetingFilter* own = manager->m_pCurrentFilter;
        manager->m_pCurrentFilter = &filter;
        const bool keysUsable = manager->GetStrengthKeyedInRange(keyed, position, m_Range);
        manager->m_pCurrentFilter = own;

        SpreadOver(*manager, keyed, keysUsable);
    }
    Terminate();
}

void CDamageSpreadTask::OrderInto(std::vector<SStrengthKeyedQuib>& keyed, bool keysUsable, size_t count,
                                  std::vector<CQuib*>& quibs)
{
    if (keysUsable)
    {
        // The keys decide; only the places asked for are handed out.
        SelectKeyedStrongestThenFurthest(keyed, count);
        const size_t places = std::min(count, keyed.size());
        quibs.resize(places);
        for (size_t i = 0; i < places; ++i)
            quibs[i] = keyed[i].quib;
        return;
    }
    // A distance that is not a number: the quibs themselves decide, as for any list.
    quibs.resize(keyed.size());
    for (size_t i = 0; i < keyed.size(); ++i)
        quibs[i] = keyed[i].quib;
    SelectStrongestThenFurthest(quibs, count);
}

void CDamageSpreadTask::SpreadOver(CQuibManager& manager, std::vector<SStrengthKeyedQuib>& keyed, bool keysUsable)
{
    // Strongest first, at equal strength the furthest along. A sweep mostly spends the budget in
    // its first place or two, so only the first places are put in order; the whole order is made
    // only when the first sweep gets past them. The hits change neither quib's strength nor its
    // distance, so that order still starts with these places: unless a pop counted on the way
    // may fire a tower's farewell, which could move quibs. Without a budget nothing is hit.
    if (m_Amount == 0)
        return;
    CQuibManager::CLentList lentOrder(manager);
    std::vector<CQuib*>& order = lentOrder.Get();
    const CBaseTower* tower = GetUserTower();
    if (keyed.size() <= kSettledPlaces || (tower != nullptr && tower->MayFireOnPop()))
    {
        OrderInto(keyed, keysUsable, keyed.size(), order);
        ApplyDamageWave(order);
        return;
    }
    // The first places from a copy, so that the whole order is made from the list as the query
    // gave it.
    CQuibManager::CLentKeyedList lentFirst(manager);
    std::vector<SStrengthKeyedQuib>& first = lentFirst.Get();
    first.assign(keyed.begin(), keyed.end());
    OrderInto(first, keysUsable, kSettledPlaces, order);

    size_t place = 0;
    bool hit = Sweep({order.data(), kSettledPlaces}, place);
    if (m_Amount == 0)
        return;
    OrderInto(keyed, keysUsable, keyed.size(), order);
    hit = Sweep(order, place) || hit;
    if (hit)
        ApplyDamageWave(order);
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
