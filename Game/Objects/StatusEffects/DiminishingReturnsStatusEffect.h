#pragma once

#include <map>

#include "Game/Objects/StatusEffects/StatusEffect.h"

// Counts, per effect kind, the applications a quib has taken within a time window, so that the
// status-effect task can shorten and then refuse repeats. Invisible; it leaves at the quib's first
// pop, so children start with no counts.
class CDiminishingReturnsStatusEffect : public CStatusEffect
{
public:
    explicit CDiminishingReturnsStatusEffect(float window);

    // The key of an effect kind: its type as a 32-bit int. Types above bit 31 all share key 0.
    static int KindOf(uint64_t type) { return static_cast<int>(static_cast<uint32_t>(type)); }

    CStatusEffect* GetCopy() override;
    uint64_t GetType() override { return QSE_DiminishingReturns; }
    void Apply() override {}
    void Remove() override {}
    void Process(const SGameTime& time) override;
    void Draw() override {}

    // Counts one application of the kind and keeps its window open for at least window seconds.
    void AddType(int kind, float window);
    // The applications of the kind counted within its window.
    int GetNumApplications(int kind) const;

    std::map<int, float> m_Windows; // seconds left, per kind
    std::map<int, int> m_Counts;
};
