#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/QuibSpawnedEvent.h"
#include "Game/Objects/Weapons/QuibTargetingFilter.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

class CStatusEffect;

// Builds one status effect of the kind its definition names, with its duration and speed factor
// passed through the task's stat modifiers, and hands it to a quib: the one it is fired at, every
// quib within the weapon's range, or quibs that spawn while it lives. Chance, quib filter,
// immunity and diminishing returns decide whether the effect is attached.
class CApplyStatusEffectTask : public CWeaponTask, public CObserver<CQuibSpawnedEvent>
{
public:
    // The fire-mode flags of carried-weapon effects ("FireMode").
    static constexpr uint32_t kFireOnPop = 2;

    CApplyStatusEffectTask() = default;
    CApplyStatusEffectTask(const CApplyStatusEffectTask& other);

    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    void Process(const SGameTime& time) override;
    // Only with "AllowTimeRemainingOverride".
    void TimeRemaining(float seconds) override;
    // Applies to a spawning quib that passes the filter and the natural or player-sent switch.
    void HandleEvent(CQuibSpawnedEvent* event, bool& handled) override;
    using CWeaponTask::HandleEvent;

    // Builds and attaches one effect; nothing for a null quib or one the filter refuses.
    void Apply(CQuib* quib);

    // --- Definition keys, in the order they are read ---
    uint64_t m_Status = 0;
    float m_Duration = 0.0f;
    bool m_bAllowTimeRemainingOverride = false;
    float m_DamageRate = -1.0f;
    int m_NumPersists = 0;
    float m_InitialTimer = 0.0f;
    float m_SpeedScale = 0.0f;
    float m_PercentageChance = 1.0f;
    unsigned int m_ViralDepth = 0;
    bool m_bKill = false;
    unsigned int m_Amount = 0;
    bool m_bShredsMultipleLayers = false;
    float m_QuibLifetime = -1.0f;
    unsigned int m_ApplyDelay = 0;
    uint32_t m_FireMode = kFireOnPop;
    bool m_bIgnoreImmunity = false;
    float m_DiminishingReturnsDur = 0.0f;
    float m_DiminishingReturnsMult = 1.0f;
    int m_DiminishingReturnsMax = 0;
    std::string m_Visual;
    bool m_bApplyOnSpawn = false;
    bool m_bApplyForDuration = false;
    bool m_bApplyToNatural = false;
    bool m_bApplyToPlayerSent = true;
    bool m_bTargetAll = false;
    bool m_bRemoveOnPop = true;
    float m_RangeFromTower = 0.0f;
    bool m_bUseTowerRangeModifier = false;
    CQuibTargetingFilter m_QuibFilter;

    float m_TimeLeft = 0.0f; // the task's own lifetime, and the base of its effects' duration

private:
    // Whether this task's effect is a burn without diminishing returns, which a quib that burns
    // already refuses whatever else holds.
    bool IsPlainBurn() const;
    // Whether the quib burns already; most quibs need no look-up to say.
    static bool Burns(const CQuib& quib);
    // What the task's stack makes of its effects: nothing an effect does changes the stack or the
    // task's time, so a firing over many quibs asks once.
    struct SEffectTerms
    {
        float duration = 0.0f;
        float speedScale = 0.0f;
        bool popsAll = false; // the tower pops everything
    };
    SEffectTerms GetEffectTerms() const;
    // Apply's building and attaching, for a quib the filter and the burn test let through.
    void Attach(CQuib* quib, const SEffectTerms& terms);
    // Attach for a plain burn, built straight and handed over without virtual calls.
    void AttachBurn(CQuib* quib, bool popsAll);
    // The effect the "Status" value names, with duration d and speed factor s; null when the
    // value names no kind built here, or when a chance fails.
    CStatusEffect* BuildEffect(CQuib* quib, float d, float s);
    // An effect that carries a copy of the tower's weapon in the slot its kind names; null when
    // that slot holds none.
    CStatusEffect* BuildWeaponEffect();
    // Shortens or refuses repeats within the window; false when the effect was deleted.
    bool ApplyDiminishingReturns(CQuib* quib, CStatusEffect* effect);
};
