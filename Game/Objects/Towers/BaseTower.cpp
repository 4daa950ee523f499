#include "Game/Objects/Towers/BaseTower.h"

#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Towers/Aircraft.h"

std::atomic<uint32_t> CBaseTower::s_NextId{1};

CBaseTower::CBaseTower() : m_Id(s_NextId.fetch_add(1)) {}

CBaseTower::~CBaseTower() = default;

void CBaseTower::ResetIdCounter()
{
    s_NextId.store(1);
}

void CBaseTower::SetGameSystemPointers(CGameSystemPointers* pointers)
{
    m_pGameSystemPointers = pointers;
    for (const auto& slot : m_WeaponSlots)
    {
        if (CWeapon* weapon = slot->GetWeapon())
            weapon->m_pGameSystemPointers = pointers;
    }
}

void CBaseTower::SetTargetMode(unsigned int mode, bool /*replay*/)
{
    m_TargetMode = mode;
}

void CBaseTower::IncrementUpgradeLevel(unsigned int path)
{
    if (path > 1)
        return;
    ++m_UpgradeLevels[path];
    for (CAircraft* aircraft : m_Aircraft)
    {
        ++aircraft->m_UpgradeLevels[path];
        if (m_pGameSystemPointers != nullptr && m_pGameSystemPointers->m_pTowerFactory != nullptr)
            m_pGameSystemPointers->m_pTowerFactory->UpdateSpriteGraphic(aircraft, nullptr);
    }
}

void CBaseTower::SetSprite(CCompoundSprite* sprite)
{
    m_pSprite.reset(sprite);
}
