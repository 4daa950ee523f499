#pragma once

#include "Game/Objects/StatusEffects/StatusEffect.h"

// Marks a quib whose overkill is carried into its children when it pops.
class CMultiLayerDamageEffect : public CStatusEffect
{
public:
    // The marker outlasts the pops it carries damage through.
    static constexpr int kDepth = 1000;

    CMultiLayerDamageEffect(bool kill, float duration, bool removeOnPop);

    CStatusEffect* GetCopy() override;
    uint64_t GetType() override { return QSE_MultiLayerDamage; }
    // Finishes at once on a quib that is not below zero health and has no time to wait.
    void Apply() override;
    void Remove() override {}
    void Process(const SGameTime& time) override;
    void Draw() override {}

    bool m_bKill;        // overkill beyond the inner layers destroys the quib entirely
    bool m_bRemoveOnPop; // children lose the marker after the pop
};
