#include "Game/Objects/Weapons/WeaponTasks/AddChildSprite.h"

#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"

CAddChildSprite::CAddChildSprite(const CAddChildSprite& other)
    : CWeaponTask(other), m_pParentTower(other.m_pParentTower)
{
    if (other.m_pChildSprite)
        Load(other.m_pChildSprite->GetDefinition());
}

CAddChildSprite::~CAddChildSprite() = default;

tWeaponTaskPtr CAddChildSprite::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CAddChildSprite>(pool, *this);
}

void CAddChildSprite::Load(SCompoundSprite* layout)
{
    if (!m_pChildSprite && layout != nullptr)
        m_pChildSprite = std::make_unique<CCompoundSprite>(CVec2(), layout, nullptr);
}

void CAddChildSprite::FireAt(CQuib* /*target*/, CVec2 /*position*/, CVec2 /*direction*/)
{
    // The tower takes the sprite: drawn, moved and deleted with it.
    if (CWeapon* weapon = GetWeapon())
    {
        m_pParentTower = weapon->GetUserTower();
        if (m_pParentTower != nullptr && m_pChildSprite)
            m_pParentTower->AttachChildSprite(std::move(m_pChildSprite));
    }
    Terminate();
}
