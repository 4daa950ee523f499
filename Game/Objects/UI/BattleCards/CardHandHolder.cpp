#include "Game/Objects/UI/BattleCards/CardHandHolder.h"

#include "Framework/NewFramework/Graphics/Objects/ButtonDelegate.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"

CardHandHolder::CardHandHolder(CGameSystemPointers& pointers, CRoundManager& opponent, CTextureManager* /*textures*/,
                               CInput& input, IButtonDelegate& hud,
                               const std::array<const SBattleCardInfo*, kSlots>& hand, const SBattleCardInfo* next,
                               bool mirrored)
    : m_pGamePointers(&pointers), m_pOpponentRounds(&opponent), m_Hand(hand), m_pNextCard(next),
      m_fDirection(mirrored ? -1.0f : 1.0f)
{
    // The holder the hand sits on; invisible, its presses go to the HUD as "CardHolder".
    m_pHolderButton = new CColouredButton(&input, "CardHolder", CVec2(), CVec2(kHolderWidth, kHolderHeight), false);
    m_pHolderButton->SetColour(255, 255, 255, 0, COLOURED_CORNER_ALL);
    m_pHolderButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, &hud});
    m_pHolderButton->SetParent(this);
    hud.AddButton(m_pHolderButton);
    m_pHud = &hud;
}

CardHandHolder::~CardHandHolder()
{
    if (m_pHud != nullptr)
        m_pHud->RemoveButton(m_pHolderButton);
    DeleteChildren();
}

const SBattleCardInfo* CardHandHolder::GetBattleCardInfo(long slot) const
{
    return slot >= 0 && static_cast<size_t>(slot) < kSlots ? m_Hand[static_cast<size_t>(slot)] : nullptr;
}

long CardHandHolder::GetCardIndex(const CBaseButton* /*button*/) const
{
    return -1;
}

CVec2 CardHandHolder::GetCardGraphicXYConcat(long /*slot*/) const
{
    return GetXYConcat();
}

CBaseButton* CardHandHolder::GetHolderButton() const
{
    return m_pHolderButton;
}

bool CardHandHolder::IsPointInside(const CVec2& point) const
{
    const CVec2 centre = m_pHolderButton->GetXYConcat();
    return point.x >= centre.x - kHolderWidth * 0.5f && point.x <= centre.x + kHolderWidth * 0.5f &&
           point.y >= centre.y - kHolderHeight * 0.5f && point.y <= centre.y + kHolderHeight * 0.5f;
}

bool CardHandHolder::IsPointInsideCards(const CVec2& /*point*/) const
{
    return false;
}

bool CardHandHolder::IsPointInsideFocusCard(const CVec2& /*point*/) const
{
    return false;
}

void CardHandHolder::FanOut()
{
    m_bFanned = true;
}

void CardHandHolder::LineOut()
{
    m_bFanned = false;
    m_pFocusedCard = nullptr;
}

void CardHandHolder::FocusOnCard(CBaseButton* button)
{
    m_pFocusedCard = button;
}

void CardHandHolder::EnableCards()
{
    m_bCardsEnabled = true;
}

void CardHandHolder::DisableCards()
{
    m_bCardsEnabled = false;
}

void CardHandHolder::ShowCards()
{
    m_bCardsShown = true;
}

void CardHandHolder::ReplaceCard(long slot, const SBattleCardInfo* card)
{
    if (slot >= 0 && static_cast<size_t>(slot) < kSlots)
        m_Hand[static_cast<size_t>(slot)] = card;
}

void CardHandHolder::ReplaceNextCard(const SBattleCardInfo* card)
{
    m_pNextCard = card;
}
