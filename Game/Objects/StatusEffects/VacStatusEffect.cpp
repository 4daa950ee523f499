#include "Game/Objects/StatusEffects/VacStatusEffect.h"

#include <algorithm>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/StatusEffects/MoveToPathStatusEffect.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"

CVacStatusEffect::CVacStatusEffect(float duration, int depth) : CStatusEffect(depth)
{
    m_Duration = duration;
    m_TimeLeft = duration;
    m_DrawLayer = 1;
    m_bStopsMotion = true;
}

CStatusEffect* CVacStatusEffect::GetCopy()
{
    auto* copy = new CVacStatusEffect(m_Duration, m_Depth);
    copy->m_RemainingDepth = m_RemainingDepth;
    copy->m_TimeLeft = m_TimeLeft;
    copy->SetUserTower(GetUserTower());
    return copy;
}

void CVacStatusEffect::Apply()
{
    CBaseTower* tower = GetUserTower();
    if (tower == nullptr || m_pQuib == nullptr)
        return;
    if (tower->m_bMarkedForRemoval)
    {
        m_bFinished = true;
        return;
    }

    // Beside the tower, on the quib's side of it.
    CVec2 offset = m_pQuib->GetXY() - tower->GetXY();
    const float length = offset.Length();
    if (length != 0.0f)
        offset = offset / length;
    m_PullOffset = offset * (2.0f * tower->m_PlacementRadius);

    CGameSystemPointers* pointers = tower->GetGameSystemPointers();
    if (pointers != nullptr && pointers->m_pEventManager != nullptr)
    {
        CObserver<CQuibPoppedEvent>::Subscribe(pointers->m_pEventManager);
        CObserver<CTowerRemovedEvent>::Subscribe(pointers->m_pEventManager);
    }

    m_SavedLayer = m_pQuib->m_DrawLayer;
    m_pQuib->m_DrawLayer = 4;
    m_pQuib->RemoveStatusEffect(QSE_MoveOnCurve);

    // The pull lasts what is left of the tower's current firing phase.
    const CWeapon* weapon = tower->m_WeaponSlots.empty() ? nullptr : tower->m_WeaponSlots.back()->GetWeapon();
    if (weapon == nullptr)
        return;

    m_TimeLeft = std::max(0.0f, m_Duration - weapon->m_Timer);
    const uint32_t type = m_pQuib->GetType();
    if (type == QT_ZUD)
        m_HoldTime = std::min(m_Duration * 0.5f, m_TimeLeft);
    else if (type == QT_ZEZU)
        m_HoldTime = std::min(m_Duration * 0.25f, m_TimeLeft);
    else
        m_HoldTime = m_TimeLeft;

    if (m_HoldTime == 0.0f)
    {
        m_TimeLeft = 0.0f;
        m_bFinished = true;
        ReleaseQuib(CVec2(1.0f, 1.0f));
        m_bStopsMotion = false;
    }
    else
        m_TimeLeft += 1.0f;
}

void CVacStatusEffect::Process(const SGameTime& time)
{
    if (m_bFinished)
        return;
    const float dt = time.fDeltaTime;
    m_TimeLeft -= dt;
    m_HoldTime -= dt;
    if (m_TimeLeft < 0.0f)
        m_bFinished = true;
    if (m_bReleased)
    {
        m_bStopsMotion = false;
        return;
    }
    if (m_HoldTime < 0.0f)
    {
        ReleaseQuib(CVec2(0.95f, 1.0f));
        return;
    }
    CBaseTower* tower = GetUserTower();
    if (tower == nullptr || m_pQuib == nullptr)
        return;
    const CVec2 target = tower->GetXY() + m_PullOffset;
    // Shaking in place.
    if (m_bArrived)
    {
        const float draw = tower->NextRandom();
        const float jitter = (-1.0f + 2.0f * draw) * 50.0f * dt;
        m_pQuib->SetXY(target + CVec2(jitter, jitter));
        return;
    }
    const CVec2 d = target - m_pQuib->GetXY();
    if (d.LengthSquared() > kArrivedDistanceSquared)
        m_pQuib->SetXY(m_pQuib->GetXY() + d / d.Length() * kPullSpeed * dt);
    else
        m_bArrived = true;
}

void CVacStatusEffect::ReleaseQuib(const CVec2& distanceRange)
{
    if (m_pQuib == nullptr || m_bReleased)
        return;
    m_pQuib->m_DrawLayer = m_SavedLayer;
    auto* move = new CMoveToPathStatusEffect(0x23, distanceRange, 4, kPullSpeed);
    move->SetUserTower(GetUserTower());
    CQuib* quib = m_pQuib;
    m_pQuib = nullptr;
    m_bReleased = true;
    quib->AddStatusEffect(move, true);
}

void CVacStatusEffect::HandleEvent(CQuibPoppedEvent* event, bool& /*handled*/)
{
    if (event != nullptr && m_pQuib != nullptr && event->m_pQuib == m_pQuib)
        ReleaseQuib(CVec2(1.0f, 1.0f));
}

void CVacStatusEffect::HandleEvent(CTowerRemovedEvent* event, bool& /*handled*/)
{
    if (event == nullptr || GetUserTower() == nullptr || event->m_pTower != GetUserTower())
        return;
    m_bFinished = true;
    if (m_pQuib != nullptr)
        ReleaseQuib(CVec2(1.0f, 1.0f));
}

void CVacStatusEffect::Remove()
{
    if (m_pQuib != nullptr && !m_pQuib->IsPopped() && m_bFinished && !m_bReleased)
        m_pQuib->m_DrawLayer = m_SavedLayer;
}
