#pragma once

#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"

class CTextureManager;

// Freezes its quib in place until its time left runs out. While frozen the quib takes no
// "Piercing" damage. The sprite is a member rather than a second base, so the scene's walk of the
// quib's children never runs the effect's step a second time.
class CIceStatusEffect : public CStatusEffect
{
public:
    // The damage-type bit that ice blocks.
    static constexpr uint32_t kPiercing = 1;

    CIceStatusEffect(CTextureManager* textures, float duration, int depth);

    // A copy keeps the time left.
    CStatusEffect* GetCopy() override;
    uint64_t GetType() override { return QSE_Ice; }
    void Apply() override;
    void Remove() override;
    void Process(const SGameTime& time) override;
    void Draw() override;

    // Ends the quib's ice shards together with the ice.
    void RemoveIceShards();

    CSprite m_IceSprite{CVec2(0.0f, 0.0f), nullptr, false};
    CTextureManager* m_pTextures;
    bool m_bRegrowthLook = false;
    bool m_bHadPiercingImmunity = false; // the quib was immune before the ice came

protected:
    // The cell that fits the regrowth look, at three quarters alpha.
    void ApplyGraphic();
};

// Ice from the absolute-zero ability: the same freeze under its own type.
class CAbsoluteZeroStatusEffect : public CIceStatusEffect
{
public:
    using CIceStatusEffect::CIceStatusEffect;

    // A copy starts with the full duration.
    CStatusEffect* GetCopy() override;
    uint64_t GetType() override { return QSE_AbsoluteZero; }
};
