#include "Game/Objects/Towers/BaseTower.h"

#include <cmath>

#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Towers/Aircraft.h"

std::atomic<uint32_t> CBaseTower::s_NextId{1};

CBaseTower::CBaseTower() : m_Id(s_NextId.fetch_add(1)) {}

// The aircraft are not touched here: their manager may have deleted them already.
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

void CBaseTower::ClearAircraft()
{
    for (CAircraft* aircraft : m_Aircraft)
        aircraft->m_bMarkedForRemoval = true;
    m_Aircraft.clear();
}

void CBaseTower::Init()
{
    if (m_pGameSystemPointers == nullptr)
        return;
    FirePlacementSequence(false);
    RegisterSpecialAbilities();
}

void CBaseTower::OnRemove()
{
    ClearAircraft();
}

void CBaseTower::FirePlacementSequence(bool /*replay*/) {}

void CBaseTower::SetManualTargetPosition(const CVec2& point, bool silent)
{
    if (!silent && !(point == m_ManualTargetPosition))
        m_bTargetPositionDirty = true;
    m_ManualTargetPosition = point;

    // Face the point: the sprite's zero angle points up the screen.
    constexpr float kPi = 3.14159265358979323846f;
    float angle = std::atan2(point.y - GetY(), point.x - GetX());
    if (angle < 0.0f)
        angle += 2.0f * kPi;
    SetAngle(angle * 180.0f / kPi + 90.0f);
}

SRect CBaseTower::GetPlacementRect() const
{
    SRect rect;
    rect.width = m_PlacementW;
    rect.height = m_PlacementH;
    rect.x = GetX() - rect.width / 2.0f;
    rect.y = GetY() - rect.height / 2.0f;
    return rect;
}
