#include "Framework/NewFramework/Math/Transitions/Transitions.h"

#include <climits>

#include "Framework/NewFramework/Debug/Logging.h"

namespace
{
constexpr int kInitialSlots = 10;
constexpr int kSlotGrowth = 100;
} // namespace

CTransitions::CTransitions() : m_iNumSlots(kInitialSlots), m_slots(kInitialSlots) {}

TRANS_ID CTransitions::CreateTransition(int group, bool keepAfterEnd)
{
    const int id = TakeFreeSlot();
    if (id < 0)
        return -1;
    auto transition = std::make_unique<STransition>();
    transition->group = group;
    transition->keepAfterEnd = keepAfterEnd;
    m_slots[id] = std::move(transition);
    return id;
}

TRANS_ID CTransitions::CreateTransition(float start, float end, float duration, TRANSITION_TYPE easing, int group,
                                        bool keepAfterEnd)
{
    return CreateTransition(start, end, TRANSITION_STEP_TIME, duration, easing, group, keepAfterEnd);
}

TRANS_ID CTransitions::CreateTransition(float start, float end, TRANSITION_STEP_TYPE step, float duration,
                                        TRANSITION_TYPE easing, int group, bool keepAfterEnd)
{
    const int id = CreateTransition(group, keepAfterEnd);
    if (id < 0)
        return -1;
    STransition& transition = *m_slots[id];
    transition.AddCore(start, end, step, duration, easing);
    transition.value = start;
    return id;
}

void CTransitions::AddCoreToTransition(int id, float start, float end, TRANSITION_STEP_TYPE step, float duration,
                                       TRANSITION_TYPE easing)
{
    if (STransition* transition = GetTransition(id))
        transition->AddCore(start, end, step, duration, easing);
}

void CTransitions::AddCoreToTransition(int id, float start, float end, float duration, TRANSITION_TYPE easing)
{
    AddCoreToTransition(id, start, end, TRANSITION_STEP_TIME, duration, easing);
}

void CTransitions::ChangeTransition(int id, float start, float end, float duration, TRANSITION_TYPE easing, int group,
                                    bool keepAfterEnd)
{
    ChangeTransition(id, start, end, TRANSITION_STEP_TIME, duration, easing, group, keepAfterEnd);
}

void CTransitions::ChangeTransition(int id, float start, float end, TRANSITION_STEP_TYPE step, float duration,
                                    TRANSITION_TYPE easing, int group, bool keepAfterEnd)
{
    STransition* transition = GetTransition(id);
    if (!transition)
        return;
    transition->ClearCores();
    transition->AddCore(start, end, step, duration, easing);
    transition->value = start;
    transition->elapsed = 0.0f;
    transition->keepAfterEnd = keepAfterEnd;
    transition->group = group;
    transition->delayKind = TRANSITION_DELAY_NONE;
    transition->delay = 0.0f;
}

void CTransitions::DeleteTransition(int id)
{
    if (!TransitionIsValid(id))
        return;
    if (!m_slots[id])
    {
        LOG_ERROR("WARNING: tried to delete a non existant transition.");
        return;
    }
    m_slots[id].reset();
}

void CTransitions::DeleteTransitionGroup(int group)
{
    for (std::unique_ptr<STransition>& transition : m_slots)
    {
        if (transition && transition->group == group)
            transition.reset();
    }
}

void CTransitions::ProcessTransitions(float dt)
{
    for (int id = 0; id < m_iNumSlots; ++id)
    {
        const STransition* transition = m_slots[id].get();
        if (transition)
            ProcessTransition(transition->speed * dt, id);
    }
}

void CTransitions::ProcessTransition(float dt, int id)
{
    STransition* transition = GetTransition(id);
    STransitionCore* core = GetCurrentCore(id);
    if (!core)
        return;
    switch (core->state)
    {
    case TRANSITION_STATE_RUNNING:
        transition->Process(dt);
        break;
    case TRANSITION_STATE_JUST_ENDED:
        if (transition->keepAfterEnd)
            core->state = TRANSITION_STATE_ENDED;
        else
            m_slots[id].reset();
        break;
    default:
        break;
    }
}

void CTransitions::Pause(int id)
{
    if (STransitionCore* core = GetCurrentCore(id))
        core->state = TRANSITION_STATE_PAUSED;
}

void CTransitions::UnPause(int id)
{
    STransitionCore* core = GetCurrentCore(id);
    if (!core || core->state != TRANSITION_STATE_PAUSED)
        return;
    core->state = TRANSITION_STATE_RUNNING;
    m_slots[id]->delay = 0.0f;
}

void CTransitions::Resume(int id)
{
    STransitionCore* core = GetCurrentCore(id);
    if (!core)
        return;
    core->state = TRANSITION_STATE_RUNNING;
    m_slots[id]->delay = 0.0f;
}

void CTransitions::Reset(int id)
{
    if (STransition* transition = GetTransition(id))
        transition->Reset();
}

void CTransitions::SetTransitionEnded(int id)
{
    if (STransition* transition = GetTransition(id))
        transition->SetEnded();
}

void CTransitions::SetTransitionJustEnded(int id)
{
    if (STransition* transition = GetTransition(id))
        transition->SetJustEnded();
}

void CTransitions::SetRepeat(int id, bool repeat)
{
    if (STransition* transition = GetTransition(id))
        transition->repeat = repeat;
}

void CTransitions::ChangeTransitionSpeed(int id, float speed)
{
    if (STransition* transition = GetTransition(id))
        transition->speed = speed;
}

void CTransitions::SwapStartEndValues(int id)
{
    STransition* transition = GetTransition(id);
    if (!transition || transition->cores.empty())
        return;
    std::swap(transition->cores.front()->start, transition->cores.back()->end);
}

void CTransitions::DelayTransition(int id, TRANSITION_DELAY kind, float seconds)
{
    if (STransition* transition = GetTransition(id))
    {
        transition->delayKind = kind;
        transition->delay = seconds;
    }
}

void CTransitions::RemoveDelay(int id)
{
    DelayTransition(id, TRANSITION_DELAY_NONE, 0.0f);
}

void CTransitions::DelayGroup(int group, TRANSITION_DELAY kind, float seconds)
{
    for (int id = 0; id < m_iNumSlots; ++id)
    {
        if (m_slots[id] && m_slots[id]->group == group)
            DelayTransition(id, kind, seconds);
    }
}

void CTransitions::RemoveDelayGroup(int group)
{
    DelayGroup(group, TRANSITION_DELAY_NONE, 0.0f);
}

void CTransitions::PauseGroup(int group)
{
    for (int id = 0; id < m_iNumSlots; ++id)
    {
        if (m_slots[id] && m_slots[id]->group == group)
            Pause(id);
    }
}

void CTransitions::UnPauseGroup(int group)
{
    for (int id = 0; id < m_iNumSlots; ++id)
    {
        if (m_slots[id] && m_slots[id]->group == group)
            UnPause(id);
    }
}

void CTransitions::ResetGroup(int group)
{
    for (const std::unique_ptr<STransition>& transition : m_slots)
    {
        if (transition && transition->group == group)
            transition->Reset();
    }
}

bool CTransitions::IsGroupActive(int group) const
{
    for (int id = 0; id < m_iNumSlots; ++id)
    {
        if (m_slots[id] && m_slots[id]->group == group && GetState(id) == TRANSITION_STATE_RUNNING)
            return true;
    }
    return false;
}

bool CTransitions::IsGroupEnded(int group) const
{
    for (int id = 0; id < m_iNumSlots; ++id)
    {
        if (!m_slots[id] || m_slots[id]->group != group)
            continue;
        const int32_t state = GetState(id);
        if (state != -1 && state != TRANSITION_STATE_JUST_ENDED && state != TRANSITION_STATE_ENDED)
            return false;
    }
    return true;
}

bool CTransitions::TransitionIsValid(const int& id, bool) const
{
    return id >= 0 && id < m_iNumSlots;
}

STransition* CTransitions::GetTransition(int id) const
{
    if (!TransitionIsValid(id))
        return nullptr;
    return m_slots[id].get();
}

float CTransitions::GetCurrentValue(int id) const
{
    const STransition* transition = GetTransition(id);
    return transition ? transition->value : 0.0f;
}

bool CTransitions::IsActive(int id) const
{
    return GetState(id) == TRANSITION_STATE_RUNNING;
}

bool CTransitions::IsPaused(int id) const
{
    return GetState(id) == TRANSITION_STATE_PAUSED;
}

bool CTransitions::IsJustEnded(int id) const
{
    return GetState(id) == TRANSITION_STATE_JUST_ENDED;
}

bool CTransitions::IsEnded(int id) const
{
    if (!GetTransition(id))
        return false;
    const int32_t state = GetState(id);
    return state == -1 || state == TRANSITION_STATE_JUST_ENDED || state == TRANSITION_STATE_ENDED;
}

bool CTransitions::IsDelayed(int id) const
{
    const STransition* transition = GetTransition(id);
    if (!transition)
        return false;
    switch (transition->delayKind)
    {
    case TRANSITION_DELAY_NONE:
        return false;
    case TRANSITION_DELAY_TIME:
        return transition->delay > 0.0f;
    default:
        LOG_ERROR("ERROR: Unhandled case in CTransitions::IsDelayed().");
        return false;
    }
}

int CTransitions::GetNumTransitions() const
{
    int count = 0;
    for (const std::unique_ptr<STransition>& transition : m_slots)
    {
        if (transition)
            ++count;
    }
    return count;
}

int CTransitions::TakeFreeSlot()
{
    for (;;)
    {
        for (int id = 1; id < m_iNumSlots; ++id)
        {
            if (!m_slots[id])
                return id;
        }
        if (m_iNumSlots > INT_MAX - kSlotGrowth)
            return -1;
        m_iNumSlots += kSlotGrowth;
        m_slots.resize(m_iNumSlots);
    }
}

STransitionCore* CTransitions::GetCurrentCore(int id) const
{
    const STransition* transition = GetTransition(id);
    return transition ? transition->GetCurrentCore() : nullptr;
}

int32_t CTransitions::GetState(int id) const
{
    const STransitionCore* core = GetCurrentCore(id);
    return core ? core->state : -1;
}
