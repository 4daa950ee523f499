#include "Game/Objects/Weapons/WeaponTasks/Harpoon.h"

#include <cmath>

#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

namespace
{
// The angle of a vector in degrees, in [0, 360).
float HarpoonHeadingDegrees(const CVec2& v)
{
    float degrees = std::atan2(v.y, v.x) * 180.0f / MATHS::kPi;
    if (degrees < 0.0f)
        degrees += 360.0f;
    return degrees;
}
} // namespace

CHarpoon::CHarpoon(const CHarpoon& other) : CProjectile(other.GetXY(), other.GetSpriteInfo())
{
    if (other.GetCompoundDefinition() != nullptr)
        SetTexture(other.GetCompoundDefinition());
    m_TaskType = other.m_TaskType;
    m_NumPersists = other.m_NumPersists;
    m_CollisionType = other.m_CollisionType;
    m_bTerminateOnZeroPersists = other.m_bTerminateOnZeroPersists;
    m_bRemoveOnRoundEnd = other.m_bRemoveOnRoundEnd;
    m_Radius = other.m_Radius;
    m_bHasSpreadAngle = other.m_bHasSpreadAngle;
    m_SpreadAngle = other.m_SpreadAngle;
    m_SpinRate = other.m_SpinRate;
    m_bHasLimitedDuration = other.m_bHasLimitedDuration;
    m_LimitedDuration = other.m_LimitedDuration;
    m_LastPosition = other.m_LastPosition;
    m_Direction = other.m_Direction;
    m_pGameSystemPointers = other.m_pGameSystemPointers;
    m_Location = other.m_Location;
    m_CacheLocation = other.m_CacheLocation;
    if (other.m_pMovement)
        m_pMovement.reset(other.m_pMovement->Clone());
    m_LaunchPoint = other.m_LaunchPoint;
    m_pHarpoonTarget = other.m_pHarpoonTarget;
}

tWeaponTaskPtr CHarpoon::CloneInto(CWeaponTaskPool* pool) const
{
    tWeaponTaskPtr clone = CWeaponTaskPool::Make<CHarpoon>(pool, *this);
    static_cast<CProjectile&>(*clone).m_ProjectileId = GenerateProjID(pool);
    return clone;
}

void CHarpoon::FireAt(CQuib* target, CVec2 position, CVec2 direction)
{
    CProjectile::FireAt(target, position, direction);
    m_LaunchPoint = GetXY();
    m_pHarpoonTarget = target;
    // The head points along the throw.
    if (GetSpriteInfo() != nullptr || GetCompoundDefinition() != nullptr)
        SetAngle(HarpoonHeadingDegrees(direction) + 135.0f);
    if (target == nullptr)
        Terminate();
    CTextureManager* textures = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pTextureManager : nullptr;
    if (textures != nullptr)
        m_Rope.m_pSpriteFrame = textures->GetSpriteInfoPtr("InGame", "quibsday_laser_flare_01");
}

void CHarpoon::Process(const SGameTime& time)
{
    CProjectile::Process(time);
    // The rope from the launch point to the head.
    m_Rope.Clear();
    m_Rope.AddPoint(m_LaunchPoint, 1.0f);
    m_Rope.AddPoint(GetXY(), 1.0f);
    m_Rope.GenerateVertices();
    // The head points back along the rope.
    SetAngle(HarpoonHeadingDegrees(CVec2(GetXY().x - m_LaunchPoint.x, GetXY().y - m_LaunchPoint.y)) + 180.0f);
}

void CHarpoon::OnCollision(CQuib* quib)
{
    // Hits only use up pierce.
    if (quib == nullptr || m_NumPersists == 0)
        return;
    if (m_NumPersists > 0)
    {
        --m_NumPersists;
        if (m_NumPersists < 1 && m_bTerminateOnZeroPersists)
        {
            Terminate();
            return;
        }
    }
    if ((m_CollisionType & Collision_Once) != 0 && quib->GetType() >= 4096)
        AddHit(quib->GetId());
    if (m_pMovement)
        m_pMovement->OnCollision(quib);
}

void CHarpoon::OnCutOffEnd()
{
    // The quib went while the harpoon flew.
    if (m_pHarpoonTarget == nullptr)
    {
        Terminate();
        return;
    }
    // Every enabled child at the quib; the movement decides whether the harpoon ends.
    if (m_pGameSystemPointers == nullptr || m_pGameSystemPointers->m_pWeaponFactory == nullptr)
        return;
    tWeaponTaskList children;
    m_pGameSystemPointers->m_pWeaponFactory->ConstructSubTasks(this, children, nullptr);
    CQuib* quib = m_pHarpoonTarget;
    for (const tWeaponTaskPtr& child : children)
        FirePreparedSubtask(CloneSubtask(*child), quib, quib->GetXY(), m_Direction);
}

void CHarpoon::Draw()
{
    m_Rope.Draw(true);
    CProjectile::Draw();
}
