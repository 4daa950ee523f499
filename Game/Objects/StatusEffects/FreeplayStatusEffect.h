#pragma once

#include <memory>

#include "Game/Objects/StatusEffects/StatusEffect.h"

class CCompoundSprite;
class CTextureManager;

// Carried by quibs that round waves spawn past the rules' last planned round: ceramics become
// tougher and richer. Nothing is restored when it goes.
class CFreeplayStatusEffect : public CStatusEffect
{
public:
    static constexpr float kCeramicHealth = 38.0f;
    static constexpr uint32_t kCeramicPopReward = 80;

    explicit CFreeplayStatusEffect(CTextureManager* textures);
    ~CFreeplayStatusEffect() override;

    CStatusEffect* GetCopy() override;
    uint64_t GetType() override { return QSE_Freeplay; }
    void Apply() override;
    void Remove() override;
    void Process(const SGameTime& time) override;
    void Draw() override;

private:
    CTextureManager* m_pTextures; // copies share it
    // Nothing builds an overlay yet; the effect draws it when one is there.
    std::unique_ptr<CCompoundSprite> m_pOverlay;
};
