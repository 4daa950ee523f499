#pragma once

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Events/QuibPoppedEvent.h"
#include "Game/Events/TowerRemovedEvent.h"
#include "Game/Objects/StatusEffects/StatusEffect.h"

// Pulls its quib through the air to a point beside the tower that applied it, holds it there
// shaking, and then hands it to a move-to-path effect that returns it to its path. Blimps are
// held for a shorter part of the duration.
class CVacStatusEffect : public CStatusEffect, public CObserver<CQuibPoppedEvent>, public CObserver<CTowerRemovedEvent>
{
public:
    // Map units a second of the pull, and the squared distance that counts as arrived.
    static constexpr float kPullSpeed = 50.0f;
    static constexpr float kArrivedDistanceSquared = 5.0f;

    CVacStatusEffect(float duration, int depth);

    // A copy plans the pull again for its own quib.
    CStatusEffect* GetCopy() override;
    uint64_t GetType() override { return QSE_VacStatus; }
    void Apply() override;
    void Remove() override;
    void Process(const SGameTime& time) override;
    void Draw() override {}

    // Gives the quib to a move-to-path effect drawing in the range; the effect forgets the quib.
    void ReleaseQuib(const CVec2& distanceRange);
    void HandleEvent(CQuibPoppedEvent* event, bool& handled) override;
    void HandleEvent(CTowerRemovedEvent* event, bool& handled) override;

    CVec2 m_PullOffset; // from the tower to where the quib is held
    bool m_bArrived = false;
    unsigned int m_SavedLayer = 0;
    float m_HoldTime = 0.0f;
    bool m_bReleased = false;
};
