#pragma once

#include "Game/Objects/StatusEffects/StatusEffect.h"

class CTextureManager;

// Carried by quibs that round waves spawn past the rules' freeplay round. So far it only marks
// the quib.
class CFreeplayStatusEffect : public CStatusEffect
{
public:
    explicit CFreeplayStatusEffect(CTextureManager* textures);

    CStatusEffect* GetCopy() override;
    uint64_t GetType() override { return QSE_Freeplay; }
    void Apply() override {}
    void Remove() override {}
    void Process(const SGameTime& /*time*/) override {}
    void Draw() override {}

private:
    CTextureManager* m_pTextures; // not owned
};
