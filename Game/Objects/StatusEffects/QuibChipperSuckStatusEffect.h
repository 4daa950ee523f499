#pragma once

#include "Game/Objects/StatusEffects/StatusEffect.h"

// Marks a quib that a tower is taking in; filters and other effects read its bit. No behaviour.
class CQuibChipperSuckStatusEffect : public CStatusEffect
{
public:
    explicit CQuibChipperSuckStatusEffect(int depth) : CStatusEffect(depth) {}

    CStatusEffect* GetCopy() override
    {
        auto* copy = new CQuibChipperSuckStatusEffect(m_RemainingDepth);
        copy->SetUserTower(GetUserTower());
        return copy;
    }
    uint64_t GetType() override { return QSE_QuibChipperSuck; }
    void Apply() override {}
    void Remove() override {}
    void Process(const SGameTime& /*time*/) override {}
    void Draw() override {}
};
