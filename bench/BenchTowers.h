#pragma once

#include <cmath>
#include <string>

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Maps/Paths/Path.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"

// The towers of the simulation benchmarks: where the i-th of a count stands, and how it is upgraded
// and buffed, alike in every benchmark that builds a side.
namespace BenchTowers
{
// Over the map in a fixed scatter, or beside the path at even spacing, alternately left and right
// of it.
inline CVec2 Place(int i, int count, bool alongPath, const CPath* path)
{
    if (!alongPath || path == nullptr || !(path->GetPathLength() > 0.0f))
        return CVec2(30.0f + static_cast<float>((i * 37) % 400), 30.0f + static_cast<float>((i * 53) % 320));
    const float distance = path->GetPathLength() * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
    const SMoveResult at = path->Move(distance);
    const float length = std::hypot(at.direction.x, at.direction.y);
    if (!(length > 0.0f))
        return at.position;
    const float offset = (i % 2 == 0 ? 18.0f : -18.0f) / length;
    return CVec2(at.position.x - at.direction.y * offset, at.position.y + at.direction.x * offset);
}

// Every other trio of towers takes the other path to the top; the second path stops at the usual
// cross-path limit. Then every weapon (the upgrades may add some) may spot from other towers, and
// fires boost times as often over boost times the range.
inline void UpgradeAndBuff(CGameSystemPointers& bag, CBaseTower* tower, int i, bool upgraded, bool spotting,
                           float boost)
{
    constexpr int kTopTier = 4;
    constexpr int kCrossPathTier = 2;
    const unsigned int topPath = static_cast<unsigned int>(i / 3) % 2;
    for (unsigned int upgradePath = 0; upgraded && upgradePath < 2; ++upgradePath)
    {
        const int tiers = upgradePath == topPath ? kTopTier : kCrossPathTier;
        for (int tier = 0; tier < tiers; ++tier)
            bag.m_pTowerManager->UpgradeTower(tower, upgradePath, false, false, false);
    }
    for (const auto& slot : tower->m_WeaponSlots)
    {
        CWeapon* weapon = slot ? slot->GetWeapon() : nullptr;
        if (weapon == nullptr)
            continue;
        weapon->m_bCanSpotFromOtherTowers = spotting;
        weapon->m_CooldownTime /= boost;
        weapon->m_TargetRange *= boost;
    }
}
} // namespace BenchTowers
