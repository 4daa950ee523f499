#include "Game/Objects/UserInterface/PoppingObject.h"

#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Game/Application/GameSystemPointers.h"

CPoppingObject::CPoppingObject(CGameSystemPointers* pointers, ePoppingState initial, TRANSITION_TYPE in,
                               TRANSITION_TYPE out, float duration)
    : m_pGamePointers(pointers), m_pTween(pointers ? pointers->m_pTransitions : nullptr), m_fDuration(duration),
      m_eInEasing(in), m_eOutEasing(out)
{
    Construct(initial);
}

CPoppingObject::CPoppingObject(CTransitions* transitions, ePoppingState initial, TRANSITION_TYPE in,
                               TRANSITION_TYPE out, float duration)
    : m_pTween(transitions), m_fDuration(duration), m_eInEasing(in), m_eOutEasing(out)
{
    Construct(initial);
}

void CPoppingObject::Construct(ePoppingState initial)
{
    // An empty tween with one segment towards full size, paused.
    if (m_pTween)
    {
        m_iTween = m_pTween->CreateTransition(0, true);
        m_pTween->AddCoreToTransition(m_iTween, 0.0f, 1.0f, TRANSITION_STEP_TIME, m_fDuration, m_eInEasing);
        m_pTween->Pause(m_iTween);
    }
    // This class's own state handling, then ready.
    ApplyState(initial);
    m_bReady = true;
}

CPoppingObject::~CPoppingObject()
{
    DeleteChildren();
    if (m_pTween && m_iTween != -1)
        m_pTween->DeleteTransition(m_iTween);
}

void CPoppingObject::ScaleTrans(CPoppingObject* object, float value)
{
    object->SetScale(value, value);
}

void CPoppingObject::Rearm(float from, float to, TRANSITION_TYPE easing)
{
    if (m_pTween)
        m_pTween->ChangeTransition(m_iTween, from, to, m_fDuration, easing, 0, true);
}

void CPoppingObject::SetPoppingState(ePoppingState state)
{
    ApplyState(state);
}

void CPoppingObject::ApplyState(ePoppingState state)
{
    m_eState = state;
    switch (state)
    {
    case POPPED_OUT:
        m_pValueCallback(this, 0.0f);
        Rearm(0.0f, 1.0f, m_eInEasing);
        if (m_pTween)
            m_pTween->Pause(m_iTween);
        break;
    case POPPING_IN:
        // A pop always starts from nothing.
        ApplyState(POPPED_OUT);
        PopIn();
        break;
    case POPPED_IN:
        m_pValueCallback(this, 1.0f);
        Rearm(1.0f, 0.0f, m_eOutEasing);
        if (m_pTween)
            m_pTween->Pause(m_iTween);
        break;
    case POPPING_OUT:
        ApplyState(POPPED_IN);
        PopOut();
        break;
    }
}

void CPoppingObject::PopIn(float delay)
{
    if (m_eState == POPPING_IN || m_eState == POPPED_IN)
        return;
    const float v = m_pTween ? m_pTween->GetCurrentValue(m_iTween) : 0.0f;
    Rearm(v, 1.0f, m_eInEasing);
    if (m_pTween)
    {
        m_pTween->UnPause(m_iTween);
        m_pTween->DelayTransition(m_iTween, TRANSITION_DELAY_TIME, delay);
    }
    m_eState = POPPING_IN;
}

void CPoppingObject::PopIn()
{
    PopIn(m_fDefaultDelay);
}

void CPoppingObject::PopOut(float delay)
{
    if (m_eState == POPPED_OUT || m_eState == POPPING_OUT)
        return;
    const float v = m_pTween ? m_pTween->GetCurrentValue(m_iTween) : 1.0f;
    Rearm(v, 0.0f, m_eOutEasing);
    if (m_pTween)
    {
        m_pTween->UnPause(m_iTween);
        m_pTween->DelayTransition(m_iTween, TRANSITION_DELAY_TIME, delay);
    }
    m_eState = POPPING_OUT;
}

void CPoppingObject::PopOut()
{
    PopOut(m_fDefaultDelay);
}

void CPoppingObject::AddPopInCore(float start, float end, float duration, TRANSITION_TYPE easing)
{
    if (m_pTween)
        m_pTween->AddCoreToTransition(m_iTween, start, end, TRANSITION_STEP_TIME, duration, easing);
}

void CPoppingObject::Process(const SGameTime& /*time*/)
{
    if (!m_bReady || !m_pTween)
        return;
    const bool moving = m_eState == POPPING_IN || m_eState == POPPING_OUT;
    // Follow the running tween.
    if (moving && m_pTween->IsActive(m_iTween))
        m_pValueCallback(this, m_pTween->GetCurrentValue(m_iTween));
    // At its end snap to the state and arm the way back.
    if (moving && m_pTween->IsEnded(m_iTween))
    {
        m_pTween->Pause(m_iTween);
        SetPoppingState(m_eState == POPPING_IN ? POPPED_IN : POPPED_OUT);
    }
}
