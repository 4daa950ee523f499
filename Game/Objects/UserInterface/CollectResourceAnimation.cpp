#include "Game/Objects/UserInterface/CollectResourceAnimation.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"

namespace
{
// 2^-31: a rand() value as a fraction of its range.
constexpr float kRandScale = 1.0f / 2147483648.0f;
} // namespace

CCollectResourceAnimation::CCollectResourceAnimation(CTransitions* transitions, CSprite* sprite, CVec2 start,
                                                     const CVec2* flightPoints, bool hop, bool popIn)
    : m_pTransitions(transitions), m_pSprite(sprite), m_Start(start)
{
    BR_ASSERT(transitions != nullptr, "CCollectResourceAnimation requires Transitions");
    // 1. The sprite and the flight.
    if (m_pSprite != nullptr)
        AddChild(m_pSprite);
    for (size_t i = 0; i < m_Flight.size(); ++i)
        m_Flight[i] = flightPoints != nullptr ? flightPoints[i] : start;
    const CVec2 hopEnd = m_Flight[0];
    if (!hop)
        m_Flight[0] = start;

    // 2. The tweens, kept after they end.
    if (m_pTransitions != nullptr)
    {
        m_AppearTween = m_pTransitions->CreateTransition(0, true);
        m_pTransitions->AddCoreToTransition(m_AppearTween, 0.0f, 0.0f, TRANSITION_STEP_TIME, 0.3f, TRANSITION_LINEAR);
        m_pTransitions->AddCoreToTransition(m_AppearTween, 0.0f, 1.0f, TRANSITION_STEP_TIME, 0.3f, TRANSITION_BACK_OUT);
        m_HopTween = m_pTransitions->CreateTransition(0, true);
        m_pTransitions->AddCoreToTransition(m_HopTween, 0.0f, 0.0f, TRANSITION_STEP_TIME, 0.35f, TRANSITION_LINEAR);
        m_pTransitions->AddCoreToTransition(m_HopTween, 0.0f, 1.0f, TRANSITION_STEP_TIME, 0.3f, TRANSITION_QUAD_IN);
        m_pTransitions->AddCoreToTransition(m_HopTween, 1.0f, 2.0f, TRANSITION_STEP_TIME, 0.15f, TRANSITION_QUAD_IN);
        m_pTransitions->AddCoreToTransition(m_HopTween, 2.0f, 3.0f, TRANSITION_STEP_TIME, 0.075f, TRANSITION_QUAD_IN);
        m_pTransitions->AddCoreToTransition(m_HopTween, 3.0f, 3.0f, TRANSITION_STEP_TIME, 0.5f, TRANSITION_QUAD_IN);
        float delay = static_cast<float>(CGlobalRandom::Rand()) * kRandScale * 0.5f;
        if (delay < 0.0f)
            delay = 0.0f;
        m_FlightTween = m_pTransitions->CreateTransition(0, true);
        m_pTransitions->AddCoreToTransition(m_FlightTween, 0.0f, 0.0f, TRANSITION_STEP_TIME, delay, TRANSITION_LINEAR);
        m_pTransitions->AddCoreToTransition(m_FlightTween, 0.0f, 1.0f, TRANSITION_STEP_TIME, 0.5f, TRANSITION_QUAD_IN);
        m_FinishTween = m_pTransitions->CreateTransition(0, true);
        m_pTransitions->AddCoreToTransition(m_FinishTween, 1.0f, 1.0f, TRANSITION_STEP_TIME, 0.1f, TRANSITION_LINEAR);
        m_pTransitions->AddCoreToTransition(m_FinishTween, 1.0f, 0.0f, TRANSITION_STEP_TIME, 0.4f, TRANSITION_QUAD_IN);
    }

    // 3. Three bounces of shrinking length from the start to the hop's end, cut at 0.5 and 0.8.
    const CVec2 way(hopEnd.x - start.x, hopEnd.y - start.y);
    const CVec2 cuts[4] = {start, CVec2(start.x + 0.5f * way.x, start.y + 0.5f * way.y),
                           CVec2(start.x + 0.8f * way.x, start.y + 0.8f * way.y), hopEnd};
    for (size_t segment = 0; segment < m_Hops.size(); ++segment)
    {
        const CVec2 p0 = cuts[segment];
        const CVec2 p3 = cuts[segment + 1];
        const float dx = p3.x - p0.x;
        const float dy = p3.y - p0.y;
        m_Hops[segment] = {p0, CVec2(p0.x + 0.3f * dx, p0.y - dy), CVec2(p0.x + 0.6f * dx, p0.y), p3};
    }

    // 4. The phases.
    m_Phases.push_back(PHASE_REST);
    if (popIn)
        m_Phases.push_back(PHASE_APPEAR);
    if (hop)
        m_Phases.push_back(PHASE_HOP);
    m_Phases.push_back(PHASE_FLIGHT);
    m_Phases.push_back(PHASE_FINISH);
    Reset();
}

CCollectResourceAnimation::~CCollectResourceAnimation() = default;

int CCollectResourceAnimation::TweenOf(int phase) const
{
    switch (phase)
    {
    case PHASE_APPEAR:
        return m_AppearTween;
    case PHASE_HOP:
        return m_HopTween;
    case PHASE_FLIGHT:
        return m_FlightTween;
    case PHASE_FINISH:
        return m_FinishTween;
    default:
        return -1;
    }
}

void CCollectResourceAnimation::Reset()
{
    if (m_pTransitions != nullptr)
    {
        for (int tween : {m_AppearTween, m_HopTween, m_FlightTween, m_FinishTween})
        {
            m_pTransitions->Reset(tween);
            m_pTransitions->Pause(tween);
        }
    }
    // The queue turns until the rest phase has gone to the back.
    for (size_t turns = 0; turns < m_Phases.size(); ++turns)
    {
        const int front = m_Phases.front();
        m_Phases.pop_front();
        m_Phases.push_back(front);
        if (front == PHASE_REST)
            break;
    }
    SetXY(m_Start);
    if (GetPhase() == PHASE_HOP)
        m_bVisible = false;
    else if (GetPhase() == PHASE_APPEAR)
        SetScale(0.0f, 0.0f);
}

void CCollectResourceAnimation::AdvanceState()
{
    if (m_Phases.empty())
        return;
    const int front = m_Phases.front();
    m_Phases.pop_front();
    m_Phases.push_back(front);
}

void CCollectResourceAnimation::Pause()
{
    m_bPlaying = false;
    if (m_pTransitions == nullptr)
        return;
    for (int tween : {m_AppearTween, m_HopTween, m_FlightTween, m_FinishTween})
        m_pTransitions->Pause(tween);
}

CVec2 CCollectResourceAnimation::CubicPoint(const std::array<CVec2, 4>& p, float t)
{
    const CVec2 a = MATHS::lerp(p[0], p[1], t);
    const CVec2 b = MATHS::lerp(p[1], p[2], t);
    const CVec2 c = MATHS::lerp(p[2], p[3], t);
    return MATHS::lerp(MATHS::lerp(a, b, t), MATHS::lerp(b, c, t), t);
}

void CCollectResourceAnimation::Process(const SGameTime& /*time*/)
{
    if (!m_bPlaying || m_pTransitions == nullptr)
        return;
    const int phase = GetPhase();
    const int tween = TweenOf(phase);
    if (tween >= 0 && m_pTransitions->IsPaused(tween))
        m_pTransitions->UnPause(tween);
    const float value = tween >= 0 ? m_pTransitions->GetCurrentValue(tween) : 0.0f;
    const bool ended = tween >= 0 && m_pTransitions->IsEnded(tween);
    switch (phase)
    {
    case PHASE_APPEAR:
        SetXY(m_Flight[0]);
        SetScale(value, value);
        break;
    case PHASE_HOP:
    {
        m_bVisible = value != 0.0f;
        const int segment = value < 1.0f ? 0 : value < 2.0f ? 1 : 2;
        const float t = value - static_cast<float>(segment);
        SetXY(CubicPoint(m_Hops[static_cast<size_t>(segment)], t));
        const float scale = MATHS::lerp(1.0f, m_fScaleFactor, t);
        SetScale(scale, scale);
        break;
    }
    case PHASE_FLIGHT:
    {
        SetXY(CubicPoint(m_Flight, value));
        const float scale = MATHS::lerp(1.0f, m_fScaleFactor, value);
        SetScale(scale, scale);
        break;
    }
    case PHASE_FINISH:
    {
        SetXY(m_Flight[3]);
        if (m_pSprite != nullptr)
            m_pSprite->SetAlphaf(value, SPRITE_CORNER_ALL);
        const float scale = MATHS::lerp(2.0f, m_fScaleFactor, value);
        SetScale(scale, scale);
        break;
    }
    default:
        return;
    }
    if (!ended)
        return;
    AdvanceState();
    if (phase == PHASE_FINISH)
        m_bPlaying = false;
}
