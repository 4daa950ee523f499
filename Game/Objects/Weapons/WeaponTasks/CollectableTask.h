#pragma once

#include <cstdint>

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

class CBaseTower;
class CWeapon;
struct SCompoundSprite;
struct SSpriteInfo;

// Money a tower leaves on the map for the player to collect. So far only what the tasks that
// fire it set before its firing is here; collecting comes with the economy tasks.
class CCollectableTask : public CWeaponTask
{
public:
    explicit CCollectableTask(const SSpriteInfo* sprite = nullptr) : m_pSpriteInfo(sprite) {}
    explicit CCollectableTask(SCompoundSprite* compound) : m_pCompoundDefinition(compound) {}
    CCollectableTask(const CCollectableTask& other) = default;

    // The id of a collectable: the tower's id in the upper 32 bits, the round in bits 16 to 31
    // and the weapon's counter, taken and then advanced, in the low 16 (0 without a weapon).
    static uint64_t CalculateUID(const CBaseTower* tower, unsigned int round, CWeapon* weapon);

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    // Nothing to collect yet: the task ends.
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    void SetTexture(const SSpriteInfo* sprite);
    void SetTexture(SCompoundSprite* compound);

    CVec2 m_MoneyRange; // "MoneyRange": the money it pays, between the two values
    uint64_t m_CollectableId = 0;

private:
    const SSpriteInfo* m_pSpriteInfo = nullptr;       // not owned
    SCompoundSprite* m_pCompoundDefinition = nullptr; // not owned
};
