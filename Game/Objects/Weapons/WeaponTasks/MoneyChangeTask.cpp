#include "Game/Objects/Weapons/WeaponTasks/MoneyChangeTask.h"

#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Weapons/WeaponTasks/EconomyTaskSupport.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

tWeaponTaskPtr CMoneyChangeTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CMoneyChangeTask>(pool, *this);
}

void CMoneyChangeTask::ReadJSON(JSON_PropertyReader& reader, const JSONObject& /*object*/,
                                WeaponTaskHierarchy::SNode* /*node*/, bool /*reuse*/, uint32_t /*operation*/)
{
    CWeaponFactory::ReadMoneyChangeKeys(reader, *this);
}

void CMoneyChangeTask::FireAt(CQuib* /*target*/, CVec2 /*position*/, CVec2 /*direction*/)
{
    // A task ended before it fired pays nothing.
    if (m_bTerminated)
        return;
    CGameProfile* profile = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pGameProfile : nullptr;

    // The draw, always taken so the tower's sequence advances on both clients.
    float amount = EconomyTasks::DrawFromRange(GetUserTower(), m_MoneyRange) * m_MoneyMultiplier;

    // Before the first round, the per-round term counts one round.
    if (m_MoneyPerRound != 0.0f)
    {
        const int32_t round = EconomyTasks::CurrentRound(m_pGameSystemPointers);
        amount += m_MoneyPerRound * static_cast<float>(round > 0 ? round : 1);
    }

    // A share of the side's base income.
    if (m_MoneyEcoMult != 0.0f && profile != nullptr)
        amount = static_cast<float>(static_cast<double>(amount) +
                                    profile->GetBaseIncome() * static_cast<double>(m_MoneyEcoMult));

    // A cap of 0 or below is no cap.
    if (m_MaxMoney > 0.0f && amount >= m_MaxMoney)
        amount = m_MaxMoney;

    // Nothing keeps a negative amount from taking the money below 0.
    if (profile != nullptr)
        profile->AddMoney(static_cast<double>(amount), MS_Task);

    Terminate();
}
