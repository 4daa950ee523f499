#include "Game/Objects/StatusEffects/ViralFrostStatusEffect.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"

namespace
{
CQuibTargetingFilter MakeViralFrostFilter()
{
    CQuibTargetingFilter filter;
    filter.AddFilterTerm(
        CTargetingFilter::eList_Terms,
        {.attribute = CQuibTargetingFilter::eAttribute_StatusImmunity, .mask = QSE_ViralFrost, .mode = 1});
    return filter;
}
} // namespace

CViralFrostStatusEffect::CViralFrostStatusEffect(CWeaponFactory* factory, CWeapon* weapon, float duration,
                                                 unsigned int viralDepth)
    : CWeaponStatusEffect(static_cast<unsigned int>(QSE_ViralFrost), factory, eFireMode_Normal, weapon, -1, 0),
      m_ViralDepth(viralDepth)
{
    m_Duration = duration;
    m_TimeLeft = duration;
}

const CQuibTargetingFilter& CViralFrostStatusEffect::GetViralFilter()
{
    static const CQuibTargetingFilter filter = MakeViralFrostFilter();
    return filter;
}

CStatusEffect* CViralFrostStatusEffect::GetCopy()
{
    CWeapon* weapon = m_pWeapon ? m_pWeapon->Clone() : nullptr;
    auto* copy = new CViralFrostStatusEffect(m_pWeaponFactory, weapon, m_Duration, m_ViralDepth);
    copy->m_Depth = m_Depth;
    copy->m_RemainingDepth = m_RemainingDepth;
    return copy;
}

void CViralFrostStatusEffect::Process(const SGameTime& time)
{
    // The time left is what passes on; it ends nothing by itself.
    m_TimeLeft -= time.fDeltaTime;

    // Spent frost goes; otherwise it tries to spread every step.
    if (m_ViralDepth == 0)
        m_bFinished = true;
    else if (!m_bFinished)
        CWeaponStatusEffect::Process(time);
}

CQuibManager* CViralFrostStatusEffect::GetQuibManager() const
{
    CBaseTower* tower = m_pWeapon ? m_pWeapon->GetUserTower() : nullptr;
    CGameSystemPointers* pointers = tower != nullptr ? tower->GetGameSystemPointers() : nullptr;
    return pointers != nullptr ? pointers->m_pQuibManager : nullptr;
}

void CViralFrostStatusEffect::FireWeapon()
{
    // Nothing left to pass on.
    if (m_ViralDepth == 0 || m_pQuib == nullptr || !m_pWeapon)
        return;

    // The rearmost quib within reach that frost can take.
    CQuibManager* quibs = GetQuibManager();
    if (quibs == nullptr)
        return;
    const CQuibTargetingFilter* own = quibs->m_pCurrentFilter;
    quibs->m_pCurrentFilter = &GetViralFilter();
    CQuib* behind = quibs->GetLastQuib(m_pQuib->GetXY(), kSpreadRadius);
    quibs->m_pCurrentFilter = own;

    // Only backwards along the path; otherwise try again next step.
    if (behind == nullptr || !(m_pQuib->m_Distance > behind->m_Distance))
        return;

    // Freeze it and hand on the time left and one less spread.
    if (!behind->IsStatusEffectPresent(QSE_ViralFrost))
    {
        m_pWeapon->m_bFiresFromTarget = true;
        m_pWeapon->m_pTarget = behind;
        m_pWeapon->Fire();
        if (CStatusEffect* ice = behind->GetStatusEffect(QSE_Ice))
            ice->m_TimeLeft = m_TimeLeft;
        if (auto* frost = static_cast<CViralFrostStatusEffect*>(behind->GetStatusEffect(QSE_ViralFrost)))
        {
            frost->m_ViralDepth = m_ViralDepth - 1;
            frost->m_TimeLeft = m_TimeLeft;
        }
    }

    // Passed on, or found it frozen already.
    m_ViralDepth = 0;
}
