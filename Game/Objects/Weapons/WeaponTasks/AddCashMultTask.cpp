#include "Game/Objects/Weapons/WeaponTasks/AddCashMultTask.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Weapons/WeaponTasks/EconomyTaskSupport.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

tWeaponTaskPtr CAddCashMultTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CAddCashMultTask>(pool, *this);
}

void CAddCashMultTask::ReadJSON(JSON_PropertyReader& reader, const JSONObject& /*object*/,
                                WeaponTaskHierarchy::SNode* /*node*/, bool /*reuse*/, uint32_t /*operation*/)
{
    CWeaponFactory::ReadAddCashMultKeys(reader, *this, EconomyTasks::CurrentRound(m_pGameSystemPointers));
}

void CAddCashMultTask::FireAt(CQuib* /*target*/, CVec2 /*position*/, CVec2 /*direction*/)
{
    if (m_bTerminated || m_pGameSystemPointers == nullptr)
        return;
    // The task's own side.
    m_pTargetSide = m_pGameSystemPointers;
    if (CGameProfile* profile = m_pTargetSide->m_pGameProfile)
        profile->AddMoneyMult(m_MoneySources, m_Multiplier);
}

void CAddCashMultTask::Process(const SGameTime& time)
{
    if (m_bTerminated)
        return;
    m_Elapsed += time.fDeltaTime;
    if (m_DurationTime > 0.0f && m_Elapsed >= m_DurationTime)
        Terminate();
    // "Or later": a round that was skipped must not keep the multiplier for good.
    if (m_EndRound >= 1 && EconomyTasks::CurrentRound(m_pGameSystemPointers) >= m_EndRound)
        Terminate();
}

void CAddCashMultTask::Terminate()
{
    if (!m_bTerminated && m_pTargetSide != nullptr)
        RestoreIncome();
    CWeaponTask::Terminate();
}

void CAddCashMultTask::RestoreIncome()
{
    if (m_pTargetSide == nullptr)
        return;
    if (CGameProfile* profile = m_pTargetSide->m_pGameProfile)
        profile->RemoveMoneyMult(m_MoneySources, m_Multiplier);
}
