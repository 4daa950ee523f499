#include "Game/Objects/Weapons/WeaponTasks/IncomeOverTimeTask.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Weapons/WeaponTasks/EconomyTaskSupport.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

CIncomeOverTimeTask::CIncomeOverTimeTask(const CIncomeOverTimeTask& other)
    : CWeaponTask(other), CObserver<CCashBonusGiven>(), SIncomeOverTimeTaskKeys(other), m_Elapsed(other.m_Elapsed),
      m_pTargetSide(other.m_pTargetSide)
{
}

tWeaponTaskPtr CIncomeOverTimeTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CIncomeOverTimeTask>(pool, *this);
}

void CIncomeOverTimeTask::ReadJSON(JSON_PropertyReader& reader, const JSONObject& /*object*/,
                                   WeaponTaskHierarchy::SNode* /*node*/, bool /*reuse*/, uint32_t /*operation*/)
{
    CWeaponFactory::ReadIncomeOverTimeKeys(reader, *this, EconomyTasks::CurrentRound(m_pGameSystemPointers));
}

void CIncomeOverTimeTask::FireAt(CQuib* /*target*/, CVec2 /*position*/, CVec2 /*direction*/)
{
    if (m_bTerminated || m_pGameSystemPointers == nullptr)
        return;
    // The task's own side.
    m_pTargetSide = m_pGameSystemPointers;
    // A multiplier of 0 or below is refused by the profile.
    if (CGameProfile* profile = m_pTargetSide->m_pGameProfile)
        profile->SetIncomeMultiplier(profile->GetIncomeMultiplier() * m_IncomeMultiplier);
    CObserver<CCashBonusGiven>::Subscribe(m_pTargetSide->m_pEventManager);
}

void CIncomeOverTimeTask::Process(const SGameTime& time)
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

void CIncomeOverTimeTask::HandleEvent(CCashBonusGiven* /*event*/, bool& /*handled*/)
{
    if (m_bTerminated || m_NumPersists <= 0)
        return;
    --m_NumPersists;
    if (m_NumPersists == 0)
        Terminate();
}

void CIncomeOverTimeTask::Terminate()
{
    if (!m_bTerminated)
        RestoreIncome();
    CWeaponTask::Terminate();
}

void CIncomeOverTimeTask::RestoreIncome()
{
    // Never fired, or a factor the profile refused: nothing was multiplied in.
    if (m_pTargetSide == nullptr || !(m_IncomeMultiplier > 0.0f))
        return;
    if (CGameProfile* profile = m_pTargetSide->m_pGameProfile)
        profile->SetIncomeMultiplier(profile->GetIncomeMultiplier() / m_IncomeMultiplier);
}
