#pragma once

#include <memory>
#include <vector>

#include "Framework/NewFramework/Math/Transitions/Transition.h"

// The id of a transition in its table: its slot index, from 1. Freed ids are handed out again at
// once, so an id kept after its transition ended may name a newer one.
using TRANS_ID = int;

// A table of tweens that hands out ids and advances them once a frame. Main thread only.
// An id that is negative, beyond the slots or names an empty slot is ignored: queries answer 0
// or false and commands do nothing.
class CTransitions
{
public:
    CTransitions();
    CTransitions(const CTransitions&) = delete;
    CTransitions& operator=(const CTransitions&) = delete;

    // --- Creation and deletion; creation answers the new id, or -1 when no slot could be had ---
    // A transition without segments; they are added later.
    TRANS_ID CreateTransition(int group, bool keepAfterEnd);
    TRANS_ID CreateTransition(float start, float end, float duration, TRANSITION_TYPE easing, int group,
                              bool keepAfterEnd);
    TRANS_ID CreateTransition(float start, float end, TRANSITION_STEP_TYPE step, float duration, TRANSITION_TYPE easing,
                              int group, bool keepAfterEnd);
    // Appends a segment.
    void AddCoreToTransition(int id, float start, float end, TRANSITION_STEP_TYPE step, float duration,
                             TRANSITION_TYPE easing);
    void AddCoreToTransition(int id, float start, float end, float duration, TRANSITION_TYPE easing);
    // Replaces every segment by one and restarts; speed, repeat and the at-end flag are kept.
    void ChangeTransition(int id, float start, float end, float duration, TRANSITION_TYPE easing, int group,
                          bool keepAfterEnd);
    void ChangeTransition(int id, float start, float end, TRANSITION_STEP_TYPE step, float duration,
                          TRANSITION_TYPE easing, int group, bool keepAfterEnd);
    // Frees the slot; an empty slot is logged.
    void DeleteTransition(int id);
    void DeleteTransitionGroup(int group);

    // --- Per frame ---
    // Advances every running transition by its speed times dt; ends the just-ended ones.
    void ProcessTransitions(float dt);
    // The same for one transition, with dt as given (its speed is not applied).
    void ProcessTransition(float dt, int id);

    // --- Running state (of the running segment) ---
    void Pause(int id);
    // Runs a paused transition again and drops its delay; other states are left alone.
    void UnPause(int id);
    // Runs the transition whatever its state and drops its delay.
    void Resume(int id);
    // Restarts from the first segment.
    void Reset(int id);
    void SetTransitionEnded(int id);
    void SetTransitionJustEnded(int id);
    void SetRepeat(int id, bool repeat);
    void ChangeTransitionSpeed(int id, float speed);
    // Exchanges the first segment's start with the last one's end; the value is not recomputed.
    void SwapStartEndValues(int id);

    // --- Delays ---
    void DelayTransition(int id, TRANSITION_DELAY kind, float seconds);
    void RemoveDelay(int id);
    void DelayGroup(int group, TRANSITION_DELAY kind, float seconds);
    void RemoveDelayGroup(int group);

    // --- Groups ---
    void PauseGroup(int group);
    void UnPauseGroup(int group);
    void ResetGroup(int group);
    // Whether some member is running.
    bool IsGroupActive(int group) const;
    // Whether no member is running or paused; true for an empty group.
    bool IsGroupEnded(int group) const;

    // --- Queries ---
    // Whether the id lies inside the table; the slot itself is not looked at.
    bool TransitionIsValid(const int& id, bool unused = false) const;
    // The transition of an id, or null; callers may change it and step it with Process(0).
    STransition* GetTransition(int id) const;
    float GetCurrentValue(int id) const;
    bool IsActive(int id) const;
    bool IsPaused(int id) const;
    bool IsJustEnded(int id) const;
    // Ended or just ended, or without a running segment.
    bool IsEnded(int id) const;
    // Whether a delay still holds the transition.
    bool IsDelayed(int id) const;
    // The number of occupied slots.
    int GetNumTransitions() const;

private:
    // The first free slot from 1, growing the table when none is free; -1 when it cannot grow.
    int TakeFreeSlot();
    // The running segment of an id, or null.
    STransitionCore* GetCurrentCore(int id) const;
    // The running segment's state of an id, or -1.
    int32_t GetState(int id) const;

    int m_iNumSlots = 0;
    std::vector<std::unique_ptr<STransition>> m_slots; // null for a free slot; slot 0 is never used
};
