#pragma once

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/QuibPoppedEvent.h"
#include "Game/Factories/EconomyTaskKeys.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// "GrantCashPerPop": pays its side a fixed amount for every quib popped on that side, up to a cap
// per firing, for a number of seconds; it raises the pop display's bounty and highlights the cash
// display while it lives, and fires its children at every paid pop.
class CGrantCashPerPopTask : public CWeaponTask, public CObserver<CQuibPoppedEvent>, public SGrantCashPerPopTaskKeys
{
public:
    static constexpr float kCap = 50000.0f;

    CGrantCashPerPopTask() = default;
    CGrantCashPerPopTask(const CGrantCashPerPopTask& other);

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    // Keeps the target and position for the children and starts the bonus.
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    // Pays for one pop; the handled flag is left alone.
    void HandleEvent(CQuibPoppedEvent* event, bool& handled) override;
    // Ends once the duration has passed or the cap is reached.
    void Process(const SGameTime& time) override;
    // The first call of a fired task takes the bounty back and ends the highlight.
    void Terminate() override;
    // The kept target, cleared by the task manager when that quib goes.
    CQuib** GetTargetPointer() override { return &m_pTarget; }

    float m_TotalGranted = 0.0f;
    float m_Cap = kCap;
    float m_Elapsed = 0.0f;
    float m_LastGrant = 0.0f;
    bool m_bCapped = false;
    bool m_bFired = false;
    CVec2 m_FirePosition;
    CQuib* m_pTarget = nullptr;

private:
    void ChangeBounty(int delta) const;
};
