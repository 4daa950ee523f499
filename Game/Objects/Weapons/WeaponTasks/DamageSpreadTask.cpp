#include "Game/Objects/Weapons/WeaponTasks/DamageSpreadTask.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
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

#include <emmintrin.h>

static_assert(std::is_trivially_copyable_v<SStrengthKeyedQuib> && sizeof(SStrengthKeyedQuib) == sizeof(__m128i),
              "a keyed quib is copied as one 16-byte lane");

namespace
{
// A copy of a keyed list, four quibs a round. The library copies one at a time (the keyed quib's
// empty constructor keeps it from copying the block whole), and a copy of the block as a whole
// goes by the string instructions, which count as one instruction a byte or so.
void CopyKeyed(const std::vector<SStrengthKeyedQuib>& from, std::vector<SStrengthKeyedQuib>& to)
{
    const size_t count = from.size();
    to.resize(count);
    const auto* source = reinterpret_cast<const __m128i*>(from.data());
    auto* target = reinterpret_cast<__m128i*>(to.data());
    size_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128i a = _mm_loadu_si128(source + i);
        const __m128i b = _mm_loadu_si128(source + i + 1);
        const __m128i c = _mm_loadu_si128(source + i + 2);
        const __m128i d = _mm_loadu_si128(source + i + 3);
        _mm_storeu_si128(target + i, a);
        _mm_storeu_si128(target + i + 1, b);
        _mm_storeu_si128(target + i + 2, c);
        _mm_storeu_si128(target + i + 3, d);
    }
    for (; i < count; ++i)
        _mm_storeu_si128(target + i, _mm_loadu_si128(source + i));
}
} // namespace

tWeaponTaskPtr CDamageSpreadTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CDamageSpreadTask>(pool, *this);
}

void CDamageSpreadTask::FireAt(CQuib* /*target*/, CVec2 position, CVec2 /*direction*/)
{
    SetXY(position);
    SSpend spend{.amount = m_Amount, .tower = GetUserTower()};
    Spread(position, m_CacheLocation, CanHitCamo(), m_pGameSystemPointers, spend);
    m_Amount = spend.amount;
    Terminate();
}

void CDamageSpreadTask::FireInPlace(const CWeaponTask& parent, CQuib* /*target*/, CVec2 position,
                                    CVec2 /*direction*/) const
{
    // A copy the parent built would take the parent's place in the tree, pointers and tower, and
    // its camo ability through the parent's stack.
    SSpend spend{.amount = m_Amount, .tower = parent.GetUserTower()};
    const bool canHitCamo = parent.m_ModifierStack.CalculateCanTargetCamo(parent.CanHitCamo());
    Spread(position, parent.m_CacheLocation, canHitCamo, parent.m_pGameSystemPointers, spend);
}

void CDamageSpreadTask::Spread(CVec2 position, const SWeaponTaskCacheLocation& location, bool canHitCamo,
                               CGameSystemPointers* bag, SSpend& spend) const
{
    if (bag == nullptr || bag->m_pQuibManager == nullptr)
        return;
    // The weapon definition's filter, and no camo quibs for a task that cannot see them.
    CQuibTargetingFilter filter;
    if (bag->m_pWeaponFactory != nullptr)
    {
        if (const SWeaponInfo* info = bag->m_pWeaponFactory->GetWeaponInfo(location.towerType, location.weaponType))
            filter = info->targetingFilter;
    }
    if (!canHitCamo)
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

    SpreadOver(*manager, keyed, keysUsable, bag, spend);
}

void CDamageSpreadTask::SpreadOver(CQuibManager& manager, std::vector<SStrengthKeyedQuib>& keyed, bool keysUsable,
                                   CGameSystemPointers* bag, SSpend& spend) const
{
    // Strongest first, at equal strength the furthest along. A sweep mostly spends the budget in
    // its first place or two, so only the first places are put in order; the whole order is made
    // only when the first sweep gets past them. The hits change neither quib's strength nor its
    // distance, so that order still starts with these places: unless a pop counted on the way
    // may fire a tower's farewell, which could move quibs. Without a budget nothing is hit.
    if (spend.amount == 0)
        return;
    CQuibManager::CLentList lentOrder(manager);
    std::vector<CQuib*>& order = lentOrder.Get();
    const CBaseTower* tower = spend.tower;
    if (keyed.size() <= kSettledPlaces || (tower != nullptr && tower->MayFireOnPop()))
    {
        OrderKeyedInto(keyed, keysUsable, keyed.size(), order);
        SweepWhileHitting(order, bag, spend);
        return;
    }
    // The first places from a copy, so that the whole order is made from the list as the query
    // gave it.
    CQuibManager::CLentKeyedList lentFirst(manager);
    std::vector<SStrengthKeyedQuib>& first = lentFirst.Get();
    CopyKeyed(keyed, first);
    OrderKeyedInto(first, keysUsable, kSettledPlaces, order);

    size_t place = 0;
    bool hit = Sweep({order.data(), kSettledPlaces}, place, bag, spend);
    if (spend.amount == 0)
        return;
    OrderKeyedInto(keyed, keysUsable, keyed.size(), order);
    hit = Sweep(order, place, bag, spend) || hit;
    if (hit)
        SweepWhileHitting(order, bag, spend);
}

bool CDamageSpreadTask::Sweep(std::span<CQuib* const> order, size_t& place, CGameSystemPointers* bag,
                              SSpend& spend) const
{
    bool hit = false;
    for (; place < order.size(); ++place)
    {
        if (spend.amount == 0)
            break;
        hit = HitPlace(order[place], bag, spend) || hit;
    }
    return hit;
}

bool CDamageSpreadTask::HitPlace(CQuib* quib, CGameSystemPointers* bag, SSpend& spend) const
{
    if (quib == nullptr)
        return false;
    const float budget = static_cast<float>(spend.amount);
    if (quib->IsPopped())
    {
        // The layer beneath a popped quib: no pop is counted here.
        // A layer of no health would be "hit" for nothing in every sweep, for ever.
        const float damage = GetLayerDamage(*quib, budget, bag);
        if (!(damage > 0.0f))
            return false;
        quib->ApplyDamage(damage, m_DamageType, false);
        quib->AddStatusEffect(new CMultiLayerDamageEffect(true, 0.0f, true), false);
        // Any fraction costs a whole unit of the budget.
        spend.amount = static_cast<uint32_t>(budget - damage);
        return true;
    }
    if (!quib->IsTargetable())
        return false;
    const float damage = std::min(quib->m_Health, budget);
    quib->ApplyDamage(damage, m_DamageType, false);
    spend.amount = static_cast<uint32_t>(budget - damage);
    if (quib->IsPopped() && spend.tower != nullptr)
        spend.tower->IncPopCount(1);
    return true;
}

float CDamageSpreadTask::GetLayerDamage(const CQuib& quib, float budget, CGameSystemPointers* bag)
{
    // Red quibs never take more once popped; nor quibs without children or out of reach.
    if (quib.GetType() == QT_Red || quib.m_pInfo == nullptr || quib.m_pInfo->childQuibNames.empty() ||
        quib.IsCaptured() || !quib.IsMarkedTargetable())
        return -1.0f;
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
    SSpend spend{.amount = m_Amount, .tower = GetUserTower()};
    SweepWhileHitting(quibs, m_pGameSystemPointers, spend);
    m_Amount = spend.amount;
}

void CDamageSpreadTask::SweepWhileHitting(const std::vector<CQuib*>& quibs, CGameSystemPointers* bag,
                                          SSpend& spend) const
{
    bool hit = true;
    while (hit)
    {
        if (quibs.empty() || spend.amount == 0)
            return;
        // One sweep from the strongest, while budget is left; another only after one that hit.
        size_t place = 0;
        hit = Sweep(quibs, place, bag, spend);
    }
}
