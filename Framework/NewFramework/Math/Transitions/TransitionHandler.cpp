#include "Framework/NewFramework/Math/Transitions/TransitionHandler.h"

#include <algorithm>
#include <vector>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Maths.h"

CTransitionHandler::CTransitionHandler(CTransitions* table) : m_pTransitions(table) {}

CTransitionHandler::~CTransitionHandler()
{
    ClearAnimations();
}

bool CTransitionHandler::CanQueue(Transform::Enum transform) const
{
    if (m_pTransitions && IsValidTransform(transform))
        return true;
    LOG_ERROR("Transition handler: cannot queue an animation of transform %d%s", static_cast<int>(transform),
              m_pTransitions ? "" : " without a tween table");
    return false;
}

void CTransitionHandler::AddAnimation(Transform::Enum transform, CVec2 target, float duration, TRANSITION_TYPE easing,
                                      CBasePositionableObject* swapNode, bool repeat)
{
    if (!CanQueue(transform))
        return;
    SAnimation animation;
    animation.transform = transform;
    animation.transition = m_pTransitions->CreateTransition(0.0f, 1.0f, duration, easing, 0, true);
    animation.target = target;
    animation.swapNode = swapNode;
    animation.repeat = repeat;
    AddAnimation(animation);
}

void CTransitionHandler::AddAnimation(SAnimation animation)
{
    if (!CanQueue(animation.transform))
        return;
    m_pTransitions->Pause(animation.transition);
    m_animations[animation.transform].push_back(animation);
}

void CTransitionHandler::AddDelay(Transform::Enum transform, float seconds, CBasePositionableObject* swapNode,
                                  bool repeat)
{
    if (!CanQueue(transform))
        return;
    SAnimation animation;
    animation.transform = transform;
    animation.transition = m_pTransitions->CreateTransition(0.0f, 1.0f, seconds, TRANSITION_LINEAR, 0, true);
    animation.swapNode = swapNode;
    animation.noValue = true;
    animation.repeat = repeat;
    AddAnimation(animation);
}

void CTransitionHandler::AddSwap(Transform::Enum transform, CBasePositionableObject* swapNode)
{
    AddDelay(transform, 0.0f, swapNode, false);
}

void CTransitionHandler::ProcessAnimations()
{
    for (std::deque<SAnimation>& queue : m_animations)
    {
        // A swap in an earlier queue may have left the handler without an item.
        if (!m_pItem)
            return;
        ProcessQueue(queue);
    }
}

void CTransitionHandler::ProcessQueue(std::deque<SAnimation>& queue)
{
    if (queue.empty())
        return;
    SAnimation& animation = queue.front();

    // It begins now, from wherever an earlier animation left the item.
    if (m_pTransitions->IsPaused(animation.transition))
    {
        m_pTransitions->Resume(animation.transition);
        animation.from = GetTransformValue(animation.transform);
    }

    // Apply the eased value between start and target.
    if (!animation.noValue)
    {
        const CVec2 to = animation.relative ? animation.from + animation.target : animation.target;
        const float v = m_pTransitions->GetCurrentValue(animation.transition);
        ApplyTransformValue(animation.transform, MATHS::lerp(animation.from, to, v));
    }

    // When it ends, swap the item if asked and queue a repeat.
    if (!m_pTransitions->IsEnded(animation.transition))
        return;
    if (animation.swapNode)
        SwapItem(animation.swapNode);
    SAnimation finished = queue.front();
    queue.pop_front();
    if (finished.repeat)
    {
        m_pTransitions->Reset(finished.transition);
        m_pTransitions->Pause(finished.transition);
        queue.push_back(finished);
    }
    else
    {
        m_pTransitions->DeleteTransition(finished.transition);
    }
}

void CTransitionHandler::SwapItem(CBasePositionableObject* node)
{
    if (node == m_pItem)
        return;
    // Show the new node in the old one's place.
    if (node)
    {
        node->m_bVisible = true;
        if (m_pItem)
        {
            node->SetParent(m_pItem->GetParent());
            node->SetScale(m_pItem->GetScale());
            node->SetXY(m_pItem->GetXY());
            node->SetAngle(m_pItem->GetAngle());
        }
    }
    // Hide the old node, or delete it when asked.
    if (m_pItem)
    {
        m_pItem->m_bVisible = false;
        if (m_bDeleteOnSwap)
        {
            // A later swap back to the deleted node would otherwise bring back a dangling pointer.
            ForgetSwapNode(m_pItem);
            m_pItem->DeleteChildren();
            delete m_pItem;
        }
    }
    // The new node is the item.
    m_pItem = node;
}

void CTransitionHandler::SwapSwapItem(CBasePositionableObject* node)
{
    std::vector<CBasePositionableObject*> replaced;
    for (std::deque<SAnimation>& queue : m_animations)
    {
        for (SAnimation& animation : queue)
        {
            if (!animation.swapNode)
                continue;
            // One node may be queued by several animations: it is deleted once.
            if (animation.swapNode != node &&
                std::find(replaced.begin(), replaced.end(), animation.swapNode) == replaced.end())
                replaced.push_back(animation.swapNode);
            animation.swapNode = node;
        }
    }
    if (!m_bDeleteOnSwap)
        return;
    for (CBasePositionableObject* old : replaced)
        DeleteSwapNode(old);
}

void CTransitionHandler::ClearAnimations(Transform::Enum transform)
{
    if (!IsValidTransform(transform))
        return;
    std::deque<SAnimation>& queue = m_animations[transform];
    while (!queue.empty())
    {
        const SAnimation animation = queue.front();
        queue.pop_front();
        if (m_bDeleteOnSwap && animation.swapNode)
            DeleteSwapNode(animation.swapNode);
        if (m_pTransitions)
            m_pTransitions->DeleteTransition(animation.transition);
    }
}

void CTransitionHandler::ClearAnimations()
{
    ClearAnimations(Transform::Scale);
    ClearAnimations(Transform::Position);
    ClearAnimations(Transform::Angle);
}

void CTransitionHandler::DeleteSwapNode(CBasePositionableObject* node)
{
    ForgetSwapNode(node);
    if (node == m_pItem)
        return;
    node->DeleteChildren();
    delete node;
}

void CTransitionHandler::ForgetSwapNode(const CBasePositionableObject* node)
{
    for (std::deque<SAnimation>& queue : m_animations)
    {
        for (SAnimation& animation : queue)
        {
            if (animation.swapNode == node)
                animation.swapNode = nullptr;
        }
    }
}

CVec2 CTransitionHandler::GetTransformValue(Transform::Enum transform) const
{
    if (!m_pItem)
        return CVec2(0.0f, 0.0f);
    switch (transform)
    {
    case Transform::Scale:
        return m_pItem->GetScale();
    case Transform::Position:
        return m_pItem->GetXY();
    case Transform::Angle:
        return CVec2(m_pItem->GetAngle(), m_pItem->GetAngle());
    }
    return CVec2(0.0f, 0.0f);
}

void CTransitionHandler::ApplyTransformValue(Transform::Enum transform, const CVec2& value)
{
    switch (transform)
    {
    case Transform::Scale:
        m_pItem->SetScale(value);
        break;
    case Transform::Position:
        m_pItem->SetXY(value);
        break;
    case Transform::Angle:
        m_pItem->SetAngle(value.x);
        break;
    }
}

bool CTransitionHandler::IsAnimating(Transform::Enum transform) const
{
    return IsValidTransform(transform) && !m_animations[transform].empty();
}

bool CTransitionHandler::IsAnimating() const
{
    return IsAnimating(Transform::Scale) || IsAnimating(Transform::Position) || IsAnimating(Transform::Angle);
}

bool CTransitionHandler::IsSwapping() const
{
    for (const std::deque<SAnimation>& queue : m_animations)
    {
        for (const SAnimation& animation : queue)
        {
            if (animation.swapNode)
                return true;
        }
    }
    return false;
}

const std::deque<CTransitionHandler::SAnimation>& CTransitionHandler::GetAnimations(Transform::Enum transform) const
{
    static const std::deque<SAnimation> none;
    return IsValidTransform(transform) ? m_animations[transform] : none;
}

bool CTransitionHandler::IsValidTransform(Transform::Enum transform)
{
    return transform >= Transform::Scale && transform <= Transform::Angle;
}
