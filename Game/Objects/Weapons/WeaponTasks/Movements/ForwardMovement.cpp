#include "Game/Objects/Weapons/WeaponTasks/Movements/ForwardMovement.h"

#include <cmath>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

CWeaponTaskMovement* CForwardMovement::Clone() const
{
    return new CForwardMovement(*this);
}

void CForwardMovement::OnWeaponFired(CWeaponTask* owner, CQuib* target, const CVec2& position, const CVec2& direction)
{
    // The owner.
    CWeaponTaskMovement::OnWeaponFired(owner, target, position, direction);
    if (m_pOwner == nullptr)
        return;
    // A fixed direction wins over the aim; a zero direction never moves.
    if (!m_bHasDirection)
        m_Direction = direction;
    const float length = std::sqrt(m_Direction.x * m_Direction.x + m_Direction.y * m_Direction.y);
    if (length != 0.0f)
        m_Direction = CVec2(m_Direction.x / length, m_Direction.y / length);
    m_pOwner->SetXY(position);
    m_pOwner->SetDirection(m_Direction);
    m_CutOffDistance = m_pOwner->m_ModifierStack.CalculateProjectileCutOff(m_CutOffDistance);
}

void CForwardMovement::Process(const SGameTime& time)
{
    Step(time.fDeltaTime);
}

void CForwardMovement::KeepOnScreen(CVec2& to)
{
    // Bounce off the side's map area; the outer edge of each side keeps a margin.
    const CGameSystemPointers* pointers = m_pOwner->m_pGameSystemPointers;
    if (pointers == nullptr)
        return;
    RectStruct area = pointers->m_pMap->GetBounds();
    const int side = pointers->m_pGameProfile != nullptr ? pointers->m_pGameProfile->m_PlayerIndex : 0;
    if (side == 0)
        area.maxX -= 10.0f;
    else
        area.minX += 10.0f;
    area.minY += 30.0f;
    if (to.x < area.minX || to.x > area.maxX)
    {
        to.x = std::fmin(std::fmax(to.x, area.minX), area.maxX);
        m_Direction.x = -m_Direction.x;
    }
    if (to.y < area.minY || to.y > area.maxY)
    {
        to.y = std::fmin(std::fmax(to.y, area.minY), area.maxY);
        m_Direction.y = -m_Direction.y;
    }
}

void CForwardMovement::ReachCutOff()
{
    CWeaponTask* owner = m_pOwner;
    owner->OnCutOffEnd();
    if (m_bTerminateOnCutOffEnd)
        owner->Terminate();
}
