#pragma once

#include "Framework/NewFramework/Graphics/Objects/ThickLines.h"
#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"

// A projectile tied to its launch point by a rope. Its hits only use up its pierce; its work is
// done where its flight ends: at the cut-off it fires its children at the quib it was launched
// at. With the grab movement that is out to the quib, back pulling it, and the children at the
// launch point.
class CHarpoon : public CProjectile
{
public:
    explicit CHarpoon(const CVec2& position = CVec2(), const SSpriteInfo* sprite = nullptr)
        : CProjectile(position, sprite)
    {
    }
    CHarpoon(const CVec2& position, SCompoundSprite* compound) : CProjectile(position, compound) {}
    // A clone keeps only part of the projectile's settings; the rest start at their defaults.
    CHarpoon(const CHarpoon& other);

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    void Process(const SGameTime& time) override;
    void OnCollision(CQuib* quib) override;
    void OnCutOffEnd() override;
    using CProjectile::Draw;
    void Draw() override;
    CQuib** GetTargetPointer() override { return &m_pHarpoonTarget; }

    const CThickLines& GetRope() const { return m_Rope; }

    CVec2 m_LaunchPoint;
    CQuib* m_pHarpoonTarget = nullptr; // the side clears it when the quib goes

private:
    static constexpr unsigned kRopeColour = 0xFF000000u; // opaque black
    CThickLines m_Rope{CVec2(), kRopeColour};
};
