#pragma once

#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"

class CTextureManager;

// Burning: one point of damage per tick for a fixed time, each tick credited to the tower, with an
// animated flame drawn beneath the quib. It survives pops. The effect is its own flame sprite.
class CNapalmStatusEffect : public CStatusEffect, public CCompoundSprite
{
public:
    static constexpr const char* kFlameFolder = "Assets/JSON/QuibSprites/";
    static constexpr const char* kFlameFile = "napalm_status.json";

    CNapalmStatusEffect(CTextureManager* textures, float duration, float tickInterval);
    // Both bases recycle their memory alike: the effect's pair is the one taken.
    using CStatusEffect::operator new;
    using CStatusEffect::operator delete;

    CStatusEffect* GetCopy() override;
    uint64_t GetType() override { return QSE_Napalm; }
    // Loads the flame and starts it looping; no texture manager, no flame.
    void Apply() override;
    void Remove() override;
    // Runs for both bases: the flame as a scene node, then the clock and the tick.
    void Process(const SGameTime& time) override;
    void Draw() override;
    using CCompoundSprite::Draw;

    CTextureManager* m_pTextures; // null means no flame
    float m_TickInterval;         // below zero, no ticks
    float m_Elapsed = 0.0f;
};
