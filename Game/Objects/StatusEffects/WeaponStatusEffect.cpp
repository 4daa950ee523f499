#include "Game/Objects/StatusEffects/WeaponStatusEffect.h"

#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"

CWeaponStatusEffect::CWeaponStatusEffect(unsigned int type, CWeaponFactory* factory, unsigned int fireMode,
                                         CWeapon* weapon, const int& depth, const unsigned int& applyDelay)
    : CStatusEffect(depth), m_Type(type), m_pWeaponFactory(factory), m_FireMode(fireMode), m_ApplyDelay(applyDelay),
      m_pWeapon(weapon)
{
    if (!m_pWeapon)
        return;
    // The weapon's tower stays alive while the quib carries its weapon, also off the map.
    if (CBaseTower* tower = m_pWeapon->GetUserTower())
        tower->AddRef();
    m_pWeapon->m_bFiresFromTarget = true;
    m_pWeapon->m_pTarget = m_pQuib;
}

CWeaponStatusEffect::~CWeaponStatusEffect()
{
    if (!m_pWeapon)
        return;
    if (CBaseTower* tower = m_pWeapon->GetUserTower())
        tower->DecRef();
    m_pWeapon.reset();
}

CStatusEffect* CWeaponStatusEffect::GetCopy()
{
    CWeapon* weapon = m_pWeapon ? m_pWeapon->Clone() : nullptr;
    auto* copy = new CWeaponStatusEffect(m_Type, m_pWeaponFactory, m_FireMode, weapon, -1, 0);
    copy->m_Depth = m_Depth;
    copy->m_RemainingDepth = m_RemainingDepth;
    copy->m_Duration = m_Duration;
    copy->m_TimeLeft = m_TimeLeft;
    copy->m_ApplyDelay = m_ApplyDelay;
    return copy;
}

void CWeaponStatusEffect::Apply()
{
    if (m_bFinished || m_pQuib == nullptr)
        return;

    // Whether the quib was already popped.
    m_bPoppedAtApply = m_pQuib->IsPopped();

    // The delay runs out first; a copy on a child layer carries what is left of it.
    if (m_ApplyDelay > 0)
        --m_ApplyDelay;
    else if (!m_pQuib->IsPopped() && (m_FireMode & eFireMode_OnApply) != 0)
        FireWeapon();

    // The last layer that may carry it.
    if ((m_FireMode & eFireMode_RemoveOnLastApply) != 0 && m_RemainingDepth == 1)
        m_bFinished = true;
}

void CWeaponStatusEffect::Remove()
{
    if (m_pQuib == nullptr)
        return;
    const bool poppedSinceApply = m_pQuib->IsPopped() && !m_bPoppedAtApply;
    if ((m_FireMode & eFireMode_OnPop) != 0 && poppedSinceApply)
        FireWeapon();
    if ((m_FireMode & eFireMode_OnLastPop) != 0 && poppedSinceApply && m_RemainingDepth == 0)
        FireWeapon();
    if ((m_FireMode & eFireMode_OnRemove) != 0)
        FireWeapon();
}

void CWeaponStatusEffect::Process(const SGameTime& time)
{
    if (m_pWeapon)
        m_pWeapon->Process(time);
    if ((m_FireMode & eFireMode_Normal) != 0)
        FireWeapon();
}

void CWeaponStatusEffect::FireWeapon()
{
    if (!m_pWeapon)
        return;
    m_pWeapon->m_bFiresFromTarget = true;
    m_pWeapon->m_pTarget = m_pQuib;
    m_pWeapon->Fire();
}
