#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Game/Factories/EconomyTaskKeys.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

class CBaseTower;
class CCompoundSprite;
struct SCompoundSprite;

// Consumes the towers around its own tower: each one's spending counts towards one of five
// categories by tower type, and when the animation has played the sacrificing tower's weapon slots
// are switched on by those totals. Only the local player's side takes the towers off the map; the
// opponent's copy of the side counts them and leaves them standing until it is told.
class CSacrificeTask : public CWeaponTask, public SSacrificeTaskKeys
{
public:
    static constexpr size_t kCategoryCount = 5;

    CSacrificeTask();
    // Copies the fields and gives the copy a sprite of its own.
    CSacrificeTask(const CSacrificeTask& other);
    ~CSacrificeTask() override;

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    void Process(const SGameTime& time) override;
    using CWeaponTask::Draw;
    void Draw() override;

    // Replaces the sprite with a new one of the definition (null: none).
    void SetSprite(SCompoundSprite* definition);
    CCompoundSprite* GetSprite() const { return m_pSprite.get(); }
    void DisableWeapons();
    void StartAnimation();
    void EnableWeapons();
    bool IsAnimationFinished() const;

    // The category of a tower type's name.
    static size_t CategoryOf(const std::string& towerTypeName);
    // How many of the thresholds the total exceeds: 0 to 5.
    static uint32_t LevelOf(uint32_t total);

    CBaseTower* m_pSacrificingTower = nullptr; // the user tower holds the reference
    std::array<uint32_t, kCategoryCount> m_SacrificedValue{};

private:
    // Whether this side is the local player's (a side playing alone is).
    bool IsLocalSide() const;

    std::unique_ptr<CCompoundSprite> m_pSprite;
};
