#pragma once

#include <cstdint>

#include "Game/Objects/Weapons/QuibTargetingFilter.h"
#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"

// A projectile whose pierce is a budget of RBE instead of a count of hits: each quib it hits
// spends the RBE left in that quib, and once the budget is spent the projectile ends. Its damage
// children may be told how much of the budget a hit may use, and a collectable it leaves pays
// what was spent. It passes by quibs early on their path and quibs its own filter rejects.
class CRBELimitedProjectile : public CProjectile
{
public:
    explicit CRBELimitedProjectile(const CVec2& position = CVec2(), const SSpriteInfo* sprite = nullptr)
        : CProjectile(position, sprite)
    {
    }
    CRBELimitedProjectile(const CVec2& position, SCompoundSprite* compound) : CProjectile(position, compound) {}
    // What a clone copies: the projectile's clone without the status effects it ignores and
    // without firing its terminate children only at zero pierce.
    CRBELimitedProjectile(const CRBELimitedProjectile& other);

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    void Terminate() override;
    void OnCollision(CQuib* quib) override;
    // Its damage children are told the budget a hit may use, on copies.
    bool ChangesCollisionChildren() const override { return true; }
    void UpdateGraphicAtKeyFrame() override;

    uint32_t m_MaxRBE = 0; // "MaxRBE"
    uint32_t m_RBESpent = 0;
    float m_MinRequiredPathTraversal = 0.0f; // "MinRequiredPathTraversal": a fraction of the path
    uint64_t m_CollectableId = 0;
    CQuibTargetingFilter m_TargetingFilter; // "TargetingFilter"

private:
    bool m_bRBETerminateHandled = false;
};
