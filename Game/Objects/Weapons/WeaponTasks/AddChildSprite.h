#pragma once

#include <memory>

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

class CBaseTower;
class CCompoundSprite;
struct SCompoundSprite;

// Attaches a compound sprite (a decoration, a badge, the look an upgrade brings) to the tower
// that fired it, and ends at once. The tower keeps the sprite from then on.
class CAddChildSprite : public CWeaponTask
{
public:
    CAddChildSprite() = default;
    ~CAddChildSprite() override;

    // What a clone copies of its prototype.
    CAddChildSprite(const CAddChildSprite& other);
    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    // Builds the sprite from the layout unless there is one already.
    void Load(SCompoundSprite* layout);
    // The target, position and aim are not used.
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;

    CCompoundSprite* GetChildSprite() const { return m_pChildSprite.get(); }
    CBaseTower* GetParentTower() const { return m_pParentTower; }

private:
    // Owned until a tower takes it.
    std::unique_ptr<CCompoundSprite> m_pChildSprite;
    CBaseTower* m_pParentTower = nullptr; // not owned
};
