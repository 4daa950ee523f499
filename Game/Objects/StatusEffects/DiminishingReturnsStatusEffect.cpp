#include "Game/Objects/StatusEffects/DiminishingReturnsStatusEffect.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"

CDiminishingReturnsStatusEffect::CDiminishingReturnsStatusEffect(float window) : CStatusEffect(1)
{
    m_Duration = window;
    m_TimeLeft = window;
}

CStatusEffect* CDiminishingReturnsStatusEffect::GetCopy()
{
    auto* copy = new CDiminishingReturnsStatusEffect(m_Duration);
    copy->m_Depth = m_Depth;
    copy->m_RemainingDepth = m_RemainingDepth;
    copy->m_TimeLeft = m_TimeLeft;
    copy->m_Windows = m_Windows;
    copy->m_Counts = m_Counts;
    return copy;
}

void CDiminishingReturnsStatusEffect::AddType(int kind, float window)
{
    auto open = m_Windows.find(kind);
    if (open == m_Windows.end() || window > open->second)
        m_Windows[kind] = window;
    ++m_Counts[kind];
    if (window > m_Duration)
        m_Duration = window;
    if (window > m_TimeLeft)
        m_TimeLeft = window;
}

int CDiminishingReturnsStatusEffect::GetNumApplications(int kind) const
{
    auto count = m_Counts.find(kind);
    return count != m_Counts.end() ? count->second : 0;
}

void CDiminishingReturnsStatusEffect::Process(const SGameTime& time)
{
    for (auto it = m_Windows.begin(); it != m_Windows.end();)
    {
        it->second -= time.fDeltaTime;
        if (it->second < 0.0f)
        {
            m_Counts.erase(it->first);
            it = m_Windows.erase(it);
        }
        else
            ++it;
    }
    m_TimeLeft -= time.fDeltaTime;
    if (m_TimeLeft <= 0.0f)
        m_bFinished = true;
}
