#include "Game/Screens/Generic/Menu/BattleCards/BattleCardFocus.h"

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardDisplayItem.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardListItem.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"

CBattleCardFocus::CBattleCardFocus(CGameSystemPointers* pointers, CTransitions* transitions)
    : m_pointers(pointers), m_animator(transitions)
{
    m_animator.SetDeleteOnSwap(true);
}

CBattleCardFocus::~CBattleCardFocus()
{
    DropMini();
}

void CBattleCardFocus::DropMini()
{
    if (m_mini == nullptr)
        return;
    m_mini->DeleteChildren();
    delete m_mini; // leaves its layer
    m_mini = nullptr;
}

void CBattleCardFocus::SetTouched(CBattleCardListItem* candidate)
{
    if (candidate == m_touched)
        return;
    if (m_touched != nullptr)
    {
        m_touched->GetAnimator().ClearAnimations(eBCT_Scale);
        m_touched->GetAnimator().AddPresetAnimation(eBCAT_ScaleTo, CVec2(1.0f, 1.0f), 0.1f, nullptr);
    }
    if (candidate != nullptr)
    {
        candidate->GetAnimator().ClearAnimations(eBCT_Scale);
        candidate->GetAnimator().AddPresetAnimation(eBCAT_ScaleTo, CVec2(0.9f, 0.9f), 0.1f, nullptr);
    }
    m_touched = candidate;
    m_hold = 0.0f;
}

void CBattleCardFocus::ForgetTouched()
{
    m_touched = nullptr;
    m_hold = 0.0f;
}

bool CBattleCardFocus::Show(const SBattleCardInfo& card, CVec2 target, CVec2 miniAt, CBasePositionableObject& layer,
                            const std::function<float(const CBattleCardDisplayItem& large)>& largeY)
{
    auto* holder = new CBasePositionableObject();
    holder->SetXY(target);
    holder->m_bVisible = false;
    CBattleCardDisplayItem* large = CardPopupParts::Card(m_pointers, &card, eBCDS_Full, holder);
    large->SetHighlight(true);
    large->SetY(largeY(*large));

    const bool first = !m_animator.IsSwapping() && !IsShown();
    if (m_animator.IsSwapping())
    {
        m_animator.SwapSwapCard(holder);
        m_animator.ClearAnimations(eBCT_Position);
        m_animator.AddPresetAnimation(eBCAT_MoveTo, target, 0.05f, nullptr);
    }
    else if (IsShown())
    {
        m_animator.ClearAnimations(eBCT_Position);
        m_animator.AddPresetAnimation(eBCAT_Flip, CVec2(1.0f, 1.0f), 0.2f, holder);
        m_animator.AddPresetAnimation(eBCAT_MoveTo, target, 0.05f, nullptr);
    }
    else
    {
        holder->m_bVisible = true;
        holder->SetParent(&layer);
        m_animator.SwapCard(holder);
        m_animator.AddPresetAnimation(eBCAT_GrowIn, CVec2(1.0f, 1.0f), 0.1f, nullptr);
    }

    DropMini();
    m_mini = CardPopupParts::Card(m_pointers, &card, eBCDS_Mini, &layer, miniAt);
    m_mini->SetHighlight(true);
    m_cardName = card.m_sName;
    return first;
}

void CBattleCardFocus::ShrinkOut(float seconds)
{
    m_animator.AddPresetAnimation(eBCAT_ShrinkOut, CVec2(1.0f, 1.0f), seconds, nullptr);
}

void CBattleCardFocus::Drop()
{
    m_animator.SwapCard(nullptr);
    DropMini();
    m_cardName.clear();
}

void CBattleCardFocus::Reset()
{
    m_animator.ClearAnimations();
    Drop();
}
