#include "Game/Objects/UserInterface/BattleCards/BattleCardAnimator.h"

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"

namespace
{
// The animator's tweens in the shared table.
constexpr int kAnimatorGroup = 0;

CVec2 ScaleOf(const CBasePositionableObject* card)
{
    return card != nullptr ? card->GetScale() : CVec2(1.0f, 1.0f);
}

CVec2 PositionOf(const CBasePositionableObject* card)
{
    return card != nullptr ? card->GetXY() : CVec2();
}
} // namespace

CBattleCardAnimator::CBattleCardAnimator(CTransitions* transitions) : m_transitions(transitions) {}

CBattleCardAnimator::~CBattleCardAnimator()
{
    ClearAnimations();
}

void CBattleCardAnimator::Queue(eBattleCardTransform transform, CVec2 from, CVec2 to, float seconds, int easing,
                                CBasePositionableObject* swapCard, bool isDelay)
{
    SBattleCardAnimation step;
    step.transform = transform;
    step.from = from;
    step.to = to;
    step.swapCard = swapCard;
    step.isDelay = isDelay;
    step.transitionId = m_transitions != nullptr
                            ? m_transitions->CreateTransition(0.0f, 1.0f, seconds, static_cast<TRANSITION_TYPE>(easing),
                                                              kAnimatorGroup, true)
                            : -1;
    AddCustomAnimation(step);
}

void CBattleCardAnimator::AddCustomAnimation(SBattleCardAnimation animation)
{
    // Steps wait paused until they reach the head of their queue.
    if (m_transitions != nullptr)
        m_transitions->Pause(animation.transitionId);
    m_queues[animation.transform].push_back(animation);
}

void CBattleCardAnimator::AddPresetAnimation(int type, CVec2 v, float d, CBasePositionableObject* swapCard)
{
    const CVec2 scale = ScaleOf(m_card);
    const CVec2 position = PositionOf(m_card);
    switch (type)
    {
    case eBCAT_Flip:
        AddPresetAnimation(eBCAT_FlipOut, v, d / 2.0f, swapCard);
        AddPresetAnimation(eBCAT_FlipIn, v, d / 2.0f, nullptr);
        break;
    case eBCAT_FlipOut:
    {
        const CVec2 wide = scale * 1.1f;
        Queue(eBCT_Scale, scale, wide, d / 2.0f, TRANSITION_LINEAR, nullptr);
        Queue(eBCT_Scale, wide, CVec2(0.0f, wide.y), d / 2.0f, TRANSITION_LINEAR, swapCard);
        break;
    }
    case eBCAT_FlipIn:
    {
        if (swapCard != nullptr)
            SwapCard(swapCard);
        const CVec2 narrow(0.9f * v.x, v.y);
        Queue(eBCT_Scale, CVec2(0.0f, 1.1f * v.y), narrow, d / 2.0f, TRANSITION_LINEAR, nullptr);
        Queue(eBCT_Scale, narrow, v * 1.05f, d / 4.0f, TRANSITION_LINEAR, nullptr);
        Queue(eBCT_Scale, v * 1.05f, v, d / 4.0f, TRANSITION_LINEAR, nullptr);
        break;
    }
    case eBCAT_ShrinkGrow:
        AddPresetAnimation(eBCAT_ShrinkOut, v, d / 2.0f, swapCard);
        AddPresetAnimation(eBCAT_GrowIn, v, d / 2.0f, nullptr);
        break;
    case eBCAT_ShrinkOut:
        Queue(eBCT_Scale, scale, CVec2(0.0f, 0.0f), d, TRANSITION_QUAD_OUT, swapCard);
        break;
    case eBCAT_GrowIn:
        if (swapCard != nullptr)
            SwapCard(swapCard);
        Queue(eBCT_Scale, CVec2(0.0f, 0.0f), v, d, TRANSITION_BACK_OUT, nullptr);
        break;
    case eBCAT_MoveBy:
        Queue(eBCT_Position, position, position + v, d, TRANSITION_QUAD_IN_OUT, swapCard);
        break;
    case eBCAT_MoveTo:
        Queue(eBCT_Position, position, v, d, TRANSITION_QUAD_IN_OUT, swapCard);
        break;
    case eBCAT_Shake:
    {
        // One tween of three segments: out to +v, through the start to -v, and back.
        SBattleCardAnimation step;
        step.transform = eBCT_Position;
        step.from = position;
        step.to = position + v;
        if (m_transitions != nullptr)
        {
            step.transitionId =
                m_transitions->CreateTransition(0.0f, 1.0f, d / 4.0f, TRANSITION_QUAD_IN_OUT, kAnimatorGroup, true);
            m_transitions->AddCoreToTransition(step.transitionId, 1.0f, -1.0f, d / 2.0f, TRANSITION_QUAD_IN_OUT);
            m_transitions->AddCoreToTransition(step.transitionId, -1.0f, 0.0f, d / 4.0f, TRANSITION_QUAD_IN_OUT);
        }
        AddCustomAnimation(step);
        break;
    }
    case eBCAT_Drift:
        m_drift.range = v;
        m_drift.duration = d;
        if (!m_drifting)
        {
            m_drift.origin = position;
            ApplyDrift(m_drift);
        }
        m_drifting = true;
        break;
    case eBCAT_ScaleTo:
        Queue(eBCT_Scale, scale, v, d, TRANSITION_BACK_OUT, swapCard);
        break;
    default:
        break;
    }
}

void CBattleCardAnimator::AddDelay(eBattleCardTransform transform, float seconds, CBasePositionableObject* swapCard)
{
    Queue(transform, CVec2(), CVec2(), seconds, TRANSITION_LINEAR, swapCard, true);
}

void CBattleCardAnimator::ApplyDrift(const SBattleCardDriftInfo& info)
{
    const float a = MATHS::frand() * 2.0f - 1.0f;
    const float b = MATHS::frand() * 2.0f - 1.0f;
    const CVec2 target(info.origin.x + a * info.range.x, info.origin.y + b * info.range.y);
    Queue(eBCT_Position, PositionOf(m_card), target, info.duration, TRANSITION_QUAD_IN_OUT, nullptr);
}

void CBattleCardAnimator::ClearDrift()
{
    if (!m_drifting)
        return;
    m_drifting = false;
    ClearAnimations(eBCT_Position);
    Queue(eBCT_Position, PositionOf(m_card), m_drift.origin, m_drift.duration, TRANSITION_QUAD_IN_OUT, nullptr);
}

void CBattleCardAnimator::DeleteNode(CBasePositionableObject* node) const
{
    if (node == nullptr)
        return;
    node->DeleteChildren();
    delete node;
}

void CBattleCardAnimator::ClearAnimations(eBattleCardTransform transform)
{
    for (SBattleCardAnimation& step : m_queues[transform])
    {
        if (step.swapCard != nullptr && m_deleteOnSwap)
            DeleteNode(step.swapCard);
        if (m_transitions != nullptr && step.transitionId >= 0)
            m_transitions->DeleteTransition(step.transitionId);
    }
    m_queues[transform].clear();
}

void CBattleCardAnimator::ClearAnimations()
{
    for (int transform = 0; transform < eBCT_Count; ++transform)
        ClearAnimations(static_cast<eBattleCardTransform>(transform));
}

void CBattleCardAnimator::SwapCard(CBasePositionableObject* newCard)
{
    if (newCard == m_card)
        return;
    if (newCard != nullptr)
    {
        newCard->m_bVisible = true;
        if (m_card != nullptr)
        {
            newCard->SetParent(m_card->GetParent());
            newCard->SetScale(ScaleOf(m_card));
            newCard->SetXY(m_card->GetXY());
            newCard->SetAngle(m_card->GetAngle());
        }
    }
    if (m_card != nullptr)
    {
        m_card->m_bVisible = false;
        if (m_deleteOnSwap)
            DeleteNode(m_card);
    }
    m_card = newCard;
}

void CBattleCardAnimator::SwapSwapCard(CBasePositionableObject* newCard)
{
    for (auto& queue : m_queues)
    {
        for (SBattleCardAnimation& step : queue)
        {
            if (step.swapCard == nullptr)
                continue;
            if (m_deleteOnSwap && step.swapCard != newCard)
                DeleteNode(step.swapCard);
            step.swapCard = newCard;
        }
    }
}

bool CBattleCardAnimator::IsAnimating() const
{
    for (const auto& queue : m_queues)
    {
        if (!queue.empty())
            return true;
    }
    return false;
}

bool CBattleCardAnimator::IsSwapping() const
{
    for (const auto& queue : m_queues)
    {
        for (const SBattleCardAnimation& step : queue)
        {
            if (step.swapCard != nullptr)
                return true;
        }
    }
    return false;
}

void CBattleCardAnimator::Process()
{
    if (m_card == nullptr || m_transitions == nullptr)
        return;
    for (int index = 0; index < eBCT_Count; ++index)
    {
        auto& queue = m_queues[index];
        if (!queue.empty())
        {
            const SBattleCardAnimation step = queue.front();
            const float value = m_transitions->GetCurrentValue(step.transitionId);
            // A step starts in the frame it reaches the head of its queue.
            if (m_transitions->IsPaused(step.transitionId))
                m_transitions->UnPause(step.transitionId);
            if (!step.isDelay && m_card != nullptr)
            {
                const CVec2 now = step.from + (step.to - step.from) * value;
                if (step.transform == eBCT_Scale)
                    m_card->SetScale(now);
                else if (step.transform == eBCT_Position)
                    m_card->SetXY(now);
                else
                    m_card->SetAngle(now.x);
            }
            if (m_transitions->IsEnded(step.transitionId))
            {
                queue.pop_front();
                m_transitions->DeleteTransition(step.transitionId);
                if (step.swapCard != nullptr)
                    SwapCard(step.swapCard);
            }
        }
        if (index == eBCT_Position && m_drifting && queue.empty())
            ApplyDrift(m_drift);
    }
}
