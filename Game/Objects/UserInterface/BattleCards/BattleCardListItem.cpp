#include "Game/Objects/UserInterface/BattleCards/BattleCardListItem.h"

CBattleCardListItem::CBattleCardListItem(CVec2 size, CBasePositionableObject* extra, CBattleCardDisplayItem* card,
                                         CTransitions* transitions)
    : CUIListItem(size), m_animator(transitions)
{
    if (extra != nullptr)
        extra->SetParent(this);
    m_animator.SetDeleteOnSwap(true);
    if (card != nullptr)
        card->SetParent(this);
    m_animator.SetCard(card);
}

CBattleCardListItem::~CBattleCardListItem()
{
    // Queued swap cards are not in the node tree: they go with the animator. The card shown is a
    // child, which the node tree deletes.
    m_animator.ClearAnimations();
    m_animator.SetCard(nullptr);
}

void CBattleCardListItem::Process(const SGameTime& /*time*/)
{
    m_animator.Process();
}

void CBattleCardListItem::DrawAnimator()
{
    // A card flipping in is drawn by its list layer only once it is the item's child and shown;
    // nothing else to draw here while it waits.
    CBasePositionableObject* shown = m_animator.GetCard();
    if (m_animator.IsAnimating() && shown != nullptr && shown->GetParent() != this && shown->m_bVisible)
        shown->Draw(true);
}

CBasePositionableObject* CBattleCardListItem::GetCard() const
{
    CBasePositionableObject* card = m_animator.GetCard();
    for (int transform = 0; transform < eBCT_Count; ++transform)
    {
        for (const SBattleCardAnimation& step : m_animator.GetQueue(static_cast<eBattleCardTransform>(transform)))
        {
            if (step.swapCard != nullptr)
                card = step.swapCard;
        }
    }
    return card;
}

CBattleCardDisplayItem* CBattleCardListItem::GetCardItem() const
{
    return dynamic_cast<CBattleCardDisplayItem*>(GetCard());
}

void CBattleCardListItem::SetCard(CBasePositionableObject* card)
{
    if (m_animator.IsSwapping())
    {
        m_animator.SwapSwapCard(card);
        return;
    }
    CBasePositionableObject* old = m_animator.GetCard();
    if (card == old)
        return;
    if (old == nullptr)
    {
        if (card != nullptr)
        {
            card->SetParent(this);
            card->m_bVisible = true;
        }
        m_animator.SetCard(card);
        return;
    }
    if (card == nullptr)
    {
        m_animator.SetCard(nullptr);
        old->DeleteChildren();
        delete old;
        return;
    }
    m_animator.SwapCard(card);
}

void CBattleCardListItem::FlipTo(CBasePositionableObject* card, int animationType, float seconds)
{
    if (card != nullptr)
        card->m_bVisible = false;
    if (m_animator.GetCard() == nullptr)
    {
        // Nothing to flip from: the card simply appears.
        SetCard(card);
        return;
    }
    m_animator.AddPresetAnimation(animationType, CVec2(1.0f, 1.0f), seconds, card);
}
