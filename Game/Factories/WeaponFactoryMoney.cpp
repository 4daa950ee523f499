// The money and income task kinds: made by type, and their keys read.

#include "Game/Factories/ScaledReads.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Objects/Weapons/WeaponTasks/AddCashMultTask.h"
#include "Game/Objects/Weapons/WeaponTasks/GiveCashForLeaksTask.h"
#include "Game/Objects/Weapons/WeaponTasks/GrantCashPerPopTask.h"
#include "Game/Objects/Weapons/WeaponTasks/IncomeChangeTask.h"
#include "Game/Objects/Weapons/WeaponTasks/IncomeOverTimeTask.h"
#include "Game/Objects/Weapons/WeaponTasks/IncomeTax.h"
#include "Game/Objects/Weapons/WeaponTasks/MoneyChangeTask.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

namespace
{
// The task type table's ids of the kinds made here.
constexpr uint32_t kMoneyIncomeChangeType = 38;
constexpr uint32_t kMoneyMoneyChangeType = 39;
constexpr uint32_t kMoneyGrantCashPerPopType = 41;
constexpr uint32_t kMoneyIncomeTaxType = 42;
constexpr uint32_t kMoneyGiveCashForLeaksType = 50;
constexpr uint32_t kMoneyIncomeOverTimeType = 51;
constexpr uint32_t kMoneyAddCashMultType = 53;
} // namespace

tWeaponTaskPtr CWeaponFactory::MakeMoneyTask(uint32_t type)
{
    switch (type)
    {
    case kMoneyIncomeChangeType:
        return CWeaponTaskPool::Make<CIncomeChangeTask>(nullptr);
    case kMoneyMoneyChangeType:
        return CWeaponTaskPool::Make<CMoneyChangeTask>(nullptr);
    case kMoneyGrantCashPerPopType:
        return CWeaponTaskPool::Make<CGrantCashPerPopTask>(nullptr);
    case kMoneyIncomeTaxType:
        return CWeaponTaskPool::Make<CIncomeTax>(nullptr);
    case kMoneyGiveCashForLeaksType:
        return CWeaponTaskPool::Make<CGiveCashForLeaksTask>(nullptr);
    case kMoneyIncomeOverTimeType:
        return CWeaponTaskPool::Make<CIncomeOverTimeTask>(nullptr);
    case kMoneyAddCashMultType:
        return CWeaponTaskPool::Make<CAddCashMultTask>(nullptr);
    default:
        return tWeaponTaskPtr();
    }
}

void CWeaponFactory::ReadMoneyTaskKeys(CWeaponTask& task, const JSONObject& object, WeaponTaskHierarchy::SNode* node,
                                       bool reuse, uint32_t operation)
{
    // Amounts are money, never distances: every number is the base value plus the adjustment.
    CScaledReads unscaled(m_Reader, 1.0f);
    if (auto* grant = dynamic_cast<CGrantCashPerPopTask*>(&task))
    {
        ReadGrantCashPerPopKeys(m_Reader, *grant);
        return;
    }
    // The tax has no keys of its own.
    if (dynamic_cast<CIncomeTax*>(&task) != nullptr)
        return;
    const bool ownReader =
        dynamic_cast<CMoneyChangeTask*>(&task) != nullptr || dynamic_cast<CIncomeChangeTask*>(&task) != nullptr ||
        dynamic_cast<CIncomeOverTimeTask*>(&task) != nullptr || dynamic_cast<CAddCashMultTask*>(&task) != nullptr ||
        dynamic_cast<CGiveCashForLeaksTask*>(&task) != nullptr;
    if (!ownReader)
        return;
    // The task reads its own keys, with the side's pointers for the round its durations start from.
    task.m_pGameSystemPointers = m_pGameSystemPointers;
    task.ReadJSON(m_Reader, object, node, reuse, operation);
}
