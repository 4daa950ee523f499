#pragma once

#include "Game/Objects/Geometry/CubicBezier.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"

// Throws its quib from beside the tower back onto its path along a cubic curve. The flight takes
// kFlightTime whatever the duration; the quib then waits at the end of the curve until the effect
// runs out.
class CMoveOnCurveStatusEffect : public CStatusEffect
{
public:
    static constexpr float kFlightTime = 0.8f;

    CMoveOnCurveStatusEffect(float duration, float pathOffset);

    // A copy plans its curve again for its own quib.
    CStatusEffect* GetCopy() override;
    uint64_t GetType() override { return QSE_MoveOnCurve; }
    void Apply() override;
    void Remove() override;
    void Process(const SGameTime& time) override;
    void Draw() override {}

    CCubicBezier m_Curve;
    unsigned int m_SavedLayer = 0;
    float m_Elapsed = 0.0f;
    float m_PathOffset; // map units added to the quib's path distance
};
