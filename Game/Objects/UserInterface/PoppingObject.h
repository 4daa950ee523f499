#pragma once

#include <cstdint>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Transitions/TransitionFunctions.h"

class CGameSystemPointers;
class CTransitions;

enum ePoppingState : int32_t
{
    POPPED_OUT = 0, // scale 0; the tween armed from 0 to 1 and paused
    POPPING_IN = 1, // the tween towards 1 runs (maybe still in its delay)
    POPPED_IN = 2,  // scale 1; the tween armed from 1 to 0 and paused
    POPPING_OUT = 3 // the tween towards 0 runs
};

// A node that pops in (grows from nothing) and out along an eased scale tween; anything under
// it pops with it. It owns its subtree and its tween. The tween's table is advanced by its owner.
class CPoppingObject : public CBasePositionableObject
{
public:
    CPoppingObject(CGameSystemPointers* pointers, ePoppingState initial, TRANSITION_TYPE in, TRANSITION_TYPE out,
                   float duration);
    CPoppingObject(CTransitions* transitions, ePoppingState initial, TRANSITION_TYPE in, TRANSITION_TYPE out,
                   float duration);
    ~CPoppingObject() override;

    void Process(const SGameTime& time) override;
    // From the current scale to 1 over the whole duration, after the delay; nothing when in.
    virtual void PopIn(float delay);
    virtual void PopIn();
    // Appends a segment to the tween; the next re-arm replaces it.
    virtual void AddPopInCore(float start, float end, float duration, TRANSITION_TYPE easing);
    virtual void PopOut(float delay);
    virtual void PopOut();
    virtual void SetPoppingState(ePoppingState state);

    static void ScaleTrans(CPoppingObject* object, float value);

    ePoppingState GetPoppingState() const { return m_eState; }
    int GetTweenId() const { return m_iTween; }
    float m_fDefaultDelay = 0.0f;

protected:
    // Replaces the tween by one segment from a to b with the easing.
    void Rearm(float from, float to, TRANSITION_TYPE easing);
    void ApplyState(ePoppingState state);

    CGameSystemPointers* m_pGamePointers = nullptr;
    CTransitions* m_pTween = nullptr; // the table of the tween
    int m_iTween = -1;
    ePoppingState m_eState = POPPED_OUT;
    float m_fDuration = 0.0f;
    bool m_bReady = false;
    TRANSITION_TYPE m_eInEasing = TRANSITION_LINEAR;
    TRANSITION_TYPE m_eOutEasing = TRANSITION_LINEAR;
    void (*m_pValueCallback)(CPoppingObject*, float) = &CPoppingObject::ScaleTrans;

private:
    void Construct(ePoppingState initial);
};
