#pragma once

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"

// Slides its quib in a straight line back to a point of its own path, a drawn fraction of the
// distance it had travelled, and lets it go on from there. It has no time limit.
class CMoveToPathStatusEffect : public CStatusEffect
{
public:
    CMoveToPathStatusEffect(unsigned int removeMask, CVec2 distanceRange, unsigned int layer, float speed);

    // A copy goes to the same target without drawing again.
    CStatusEffect* GetCopy() override;
    uint64_t GetType() override { return QSE_MoveToPath; }
    void Apply() override;
    void Remove() override;
    void Process(const SGameTime& time) override;
    void Draw() override {}

    // Draws the fraction from the user tower's sequence and aims at that point of the path.
    void SelectTargetLocation();

    CVec2 m_Position;
    CVec2 m_Target;
    CVec2 m_Direction; // unit, unless the start and the target coincide
    bool m_bTargetChosen = false;
    unsigned int m_Layer;
    unsigned int m_SavedLayer = 0;
    unsigned int m_RemoveMask; // effects taken off the quib when the move starts
    CVec2 m_DistanceRange;     // the fraction of the travelled distance is drawn in it
    float m_Speed;             // map units a second; 0: the quib's own speed
};
