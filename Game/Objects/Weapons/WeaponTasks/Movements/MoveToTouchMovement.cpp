#include "Game/Objects/Weapons/WeaponTasks/Movements/MoveToTouchMovement.h"

#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/WeaponTasks/PlayerPickHost.h"
#include "Game/Objects/Weapons/WeaponTasks/PlayerPickScreens.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

CMoveToTouchMovement::CMoveToTouchMovement() : CWeaponTaskMovement(eMovement_MoveToTouch)
{
    // The screen's centre, halved as whole points.
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    m_TargetPoint = CVec2(static_cast<float>(globals->screenWidth / 2), static_cast<float>(globals->screenHeight / 2));
}

CMoveToTouchMovement::CMoveToTouchMovement(const CMoveToTouchMovement& other)
    : CWeaponTaskMovement(other), m_Speed(other.m_Speed), m_TargetPoint(other.m_TargetPoint),
      m_pHudScreen(other.m_pHudScreen)
{
    // A copy holds a block of its own, released by its own destructor.
    if (m_pHudScreen != nullptr)
        m_pHudScreen->ChangeBlockTowerSelectionCount(1);
}

CMoveToTouchMovement::~CMoveToTouchMovement()
{
    if (m_pHudScreen != nullptr)
        m_pHudScreen->ChangeBlockTowerSelectionCount(-1);
}

CWeaponTaskMovement* CMoveToTouchMovement::Clone() const
{
    return new CMoveToTouchMovement(*this);
}

void CMoveToTouchMovement::OnWeaponFired(CWeaponTask* owner, CQuib* target, const CVec2& position,
                                         const CVec2& direction)
{
    CWeaponTaskMovement::OnWeaponFired(owner, target, position, direction);
    if (m_pOwner == nullptr || m_pOwner->IsTerminated())
        return;
    // Only the local player's HUD is blocked; the opponent's steering is not ours to wait for.
    const CGameSystemPointers* pointers = m_pOwner->m_pGameSystemPointers;
    const bool remote =
        pointers != nullptr && pointers->m_pTowerManager != nullptr && pointers->m_pTowerManager->IsRemote();
    IPlayerPickHost* hud = remote ? nullptr : FindPlayerPickHost(pointers);
    // A block this movement already holds (through a copy) is not taken twice.
    if (hud == m_pHudScreen)
        return;
    if (m_pHudScreen != nullptr)
        m_pHudScreen->ChangeBlockTowerSelectionCount(-1);
    m_pHudScreen = hud;
    if (m_pHudScreen != nullptr)
        m_pHudScreen->ChangeBlockTowerSelectionCount(1);
}

void CMoveToTouchMovement::RefreshTargetPosition()
{
    const CGameSystemPointers* pointers = m_pOwner != nullptr ? m_pOwner->m_pGameSystemPointers : nullptr;
    const CTowerManager* towers = pointers != nullptr ? pointers->m_pTowerManager : nullptr;
    if (towers == nullptr)
        return;
    const SStepPointer& pointer = towers->GetStepPointer();
    if (!pointer.held)
        return;
    m_TargetPoint = CVec2(std::min(pointer.point.x, kMaxTouchX), pointer.point.y);
    if (!towers->IsRemote())
        ReportTargetPoint();
}

void CMoveToTouchMovement::ReportTargetPoint()
{
    if (m_bReported && m_ReportedPoint == m_TargetPoint)
        return;
    const CBaseTower* tower = m_pOwner->GetUserTower();
    const CTowerManager* towers = m_pOwner->m_pGameSystemPointers->m_pTowerManager;
    if (tower == nullptr || !towers->m_SendTargetChange)
        return;
    SOpponentTargetPositionChanged change;
    change.towerId = tower->m_Id;
    change.position = m_TargetPoint - tower->GetXY();
    towers->m_SendTargetChange(change);
    m_ReportedPoint = m_TargetPoint;
    m_bReported = true;
}

void CMoveToTouchMovement::Process(const SGameTime& time)
{
    if (m_pOwner == nullptr || m_pOwner->IsTerminated())
        return;
    RefreshTargetPosition();
    // A zero delta is not divided.
    const CVec2 from = m_pOwner->GetXY();
    CVec2 delta = m_TargetPoint - from;
    const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    if (length != 0.0f)
        delta = CVec2(delta.x / length, delta.y / length);
    // Never past the point.
    CVec2 to(from.x + delta.x * m_Speed * time.fDeltaTime, from.y + delta.y * m_Speed * time.fDeltaTime);
    const CVec2 left = m_TargetPoint - to;
    if (left.x * delta.x + left.y * delta.y < 0.0f)
        to = m_TargetPoint;
    m_pOwner->SetXY(to);
}
