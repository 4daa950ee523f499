#include "Game/Objects/UserInterface/CyclingPopper.h"

#include <algorithm>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Game/Objects/UserInterface/PoppingObject.h"

namespace
{
constexpr float kCyclePopSeconds = 0.2f;
// The next item starts growing this long after the previous one starts shrinking.
constexpr float kCycleNextDelay = 0.2f;
} // namespace

CCyclingPopper::CCyclingPopper(CTransitions* transitions, float cycleTime)
    : m_pTransitions(transitions), m_fCycleTime(cycleTime)
{
}

void CCyclingPopper::AddItem(CBasePositionableObject* node)
{
    if (!node || !m_pTransitions)
        return;
    auto* wrapper =
        new CPoppingObject(m_pTransitions, POPPED_OUT, TRANSITION_BACK_OUT, TRANSITION_QUAD_OUT, kCyclePopSeconds);
    wrapper->SetXY(node->GetXY());
    wrapper->SetParent(node->GetParent());
    node->SetXY(0.0f, 0.0f);
    node->SetParent(wrapper);
    AddPoppingItem(wrapper);
}

void CCyclingPopper::AddPoppingItem(CPoppingObject* item)
{
    if (!item)
        return;
    if (m_Items.empty())
    {
        item->SetPoppingState(POPPED_IN);
        m_pCurrent = item;
    }
    else
    {
        item->SetPoppingState(POPPED_OUT);
    }
    m_Items.push_back(item);
}

void CCyclingPopper::Process(const SGameTime& time)
{
    // Nothing to cycle.
    if (m_Items.size() < 2)
        return;
    const auto current = std::find(m_Items.begin(), m_Items.end(), m_pCurrent);
    if (current == m_Items.end())
        return;

    // The swap, once the cycle has passed; the overshoot is dropped.
    m_fElapsed += time.fDeltaTime;
    if (m_fElapsed <= m_fCycleTime)
        return;
    m_fElapsed = 0.0f;
    m_pCurrent->PopOut();
    const auto next = std::next(current) == m_Items.end() ? m_Items.begin() : std::next(current);
    m_pCurrent = *next;
    m_pCurrent->PopIn(kCycleNextDelay);
}
