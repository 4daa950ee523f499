#pragma once

#include "Game/Objects/StatusEffects/StatusEffect.h"

// Parks its quib: it neither travels nor can be targeted until the hold is removed. It has no
// clock of its own.
class CHoldQuibStatusEffect : public CStatusEffect
{
public:
    CHoldQuibStatusEffect(uint64_t type, float duration, int depth);

    CStatusEffect* GetCopy() override;
    uint64_t GetType() override { return m_Type; }
    void Apply() override;
    void Remove() override;
    void Process(const SGameTime& /*time*/) override {}
    void Draw() override {}
    // Gives another hold this one's depth and remaining depth; null, nothing.
    void CopyTo(CHoldQuibStatusEffect* other) const;

    uint64_t m_Type;
};
