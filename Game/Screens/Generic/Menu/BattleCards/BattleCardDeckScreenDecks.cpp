// The deck editor's decks: showing and switching them, the click rules that select, place, replace
// or refuse a card, clearing and resetting, the deck statistics, and the analytics at closing.
#include <algorithm>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Scroller.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Cards/CardBattleAnalyticsHelper.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardCollectionDisplay.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardDisplayItem.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardListItem.h"
#include "Game/Screens/Generic/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/BattleCardDeckScreenParts.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"

using namespace CardPopupParts;
using namespace BattleCardDeckScreenParts;

namespace
{
// A selected card grows to this; its hint keeps this far inside the screen's sides.
constexpr float kSelectedScale = 1.1f;
constexpr float kHintMargin = 4.0f;

int CountNames(const tBattleCardDeck& cards)
{
    return static_cast<int>(
        std::count_if(cards.begin(), cards.end(), [](const std::string& name) { return !name.empty(); }));
}
} // namespace

// --- Showing decks ---

void CBattleCardDeckScreen::ChangeToDeck(int deckIndex)
{
    CPlayerProfileV1* profile = Profile();
    if (profile == nullptr)
        return;
    // 1. The deck and its empty names.
    const tBattleCardDeck deck = profile->GetDeck(deckIndex);
    const bool complete = CountNames(deck) == static_cast<int>(deck.size()) &&
                          static_cast<int>(deck.size()) == CPlayerProfileV1::c_iDeckSize;
    // 2. Show it; 3. it is the shown deck.
    ChangeToDeck(deck);
    m_shownDeck = deckIndex;
    CTextureManager* textures = m_pGamePointers ? m_pGamePointers->m_pTextureManager : nullptr;
    if (deckIndex >= 0 && deckIndex < static_cast<int>(m_deckSlotButtons.size()) && textures != nullptr)
        m_deckSlotButtons[static_cast<size_t>(deckIndex)]->SetTexture(
            textures->GetSpriteInfoPtr("battle_cards", "deck_no_box_on"), true);
    // 4. A complete deck goes into the match at once when the record says so.
    if (complete && m_data.m_setCurrentDeck)
    {
        profile->SetCurrentDeck(deckIndex);
        SaveProfile();
    }
}

void CBattleCardDeckScreen::ChangeToDeck(const tBattleCardDeck& cards)
{
    // 1. The old deck's button goes off.
    CTextureManager* textures = m_pGamePointers ? m_pGamePointers->m_pTextureManager : nullptr;
    if (m_shownDeck >= 0 && m_shownDeck < static_cast<int>(m_deckSlotButtons.size()) && textures != nullptr)
        m_deckSlotButtons[static_cast<size_t>(m_shownDeck)]->SetTexture(
            textures->GetSpriteInfoPtr("battle_cards", "deck_no_box_off"), true);

    // 2. The counts that space the flips.
    int oldCount = 0;
    for (int slot = 0; slot < CPlayerProfileV1::c_iDeckSize; ++slot)
    {
        const CBattleCardListItem* item = GetDeckSlot(slot);
        if (item != nullptr && item->GetCard() != nullptr)
            ++oldCount;
    }
    const int newCount = CountNames(cards);

    // 3. Every slot flips to its back, then to the new face, left to right.
    CBattleCardDataList* list = CardList();
    int swapped = 0;
    int placed = 0;
    for (int slot = 0; slot < CPlayerProfileV1::c_iDeckSize; ++slot)
    {
        CBattleCardListItem* item = GetDeckSlot(slot);
        if (item == nullptr)
            continue;
        CBattleCardAnimator& animator = item->GetAnimator();
        animator.ClearAnimations();
        const std::string name = slot < static_cast<int>(cards.size()) ? cards[static_cast<size_t>(slot)] : "";
        const SBattleCardInfo* newCard = list != nullptr && !name.empty() ? list->GetInfo(name, true) : nullptr;
        const CBattleCardDisplayItem* oldItem = item->GetCardItem();
        const SBattleCardInfo* oldCard =
            oldItem != nullptr && !oldItem->GetLayer(eBCDL_Frame).empty() ? oldItem->GetCard() : nullptr;

        animator.AddDelay(eBCT_Scale, static_cast<float>(swapped) * 0.02f, nullptr);
        if (oldCard != nullptr && newCard != nullptr)
        {
            animator.AddPresetAnimation(eBCAT_Flip, CVec2(1.0f, 1.0f), 0.1f, MakeMiniCard(oldCard, true));
            ++swapped;
        }
        else if (oldCard != nullptr)
        {
            animator.AddPresetAnimation(eBCAT_FlipOut, CVec2(1.0f, 1.0f), 0.05f, nullptr);
            ++swapped;
        }
        else
        {
            animator.AddDelay(eBCT_Scale, 0.05f, nullptr);
        }
        animator.AddDelay(eBCT_Scale, static_cast<float>(oldCount - swapped) * 0.02f, nullptr);

        if (newCard != nullptr)
        {
            CBattleCardDisplayItem* card = MakeMiniCard(newCard, false);
            if (animator.GetCard() == nullptr)
            {
                // An empty slot has nothing to flip away: the card is the slot's at once and turns
                // in from edge-on (a queued swap card is no child, so the tree never owns it twice).
                animator.ClearAnimations();
                card->SetScale(0.0f, 1.0f);
                item->SetCard(card);
                animator.AddDelay(eBCT_Scale, static_cast<float>(newCount - placed) * 0.02f, nullptr);
                animator.AddPresetAnimation(eBCAT_FlipIn, CVec2(1.0f, 1.0f), 0.1f, nullptr);
            }
            else
            {
                animator.AddDelay(eBCT_Scale, static_cast<float>(newCount - placed) * 0.02f, nullptr);
                animator.AddPresetAnimation(eBCAT_Flip, CVec2(1.0f, 1.0f), 0.1f, card);
            }
            animator.AddDelay(eBCT_Scale, static_cast<float>(placed) * 0.02f, nullptr);
            ++placed;
            m_lastAnimatedSlot = &animator;
        }
        else
        {
            // The slot empties once its card has flipped away.
            animator.ClearAnimations();
            item->SetCard(nullptr);
        }
    }

    // 4. Input waits for the flips; 5. the statistics and the collection's marks.
    m_inputBlock = static_cast<float>(newCount + oldCount) * 0.02f + 0.2f;
    UpdateAverageTowerCost(cards);
    m_collection->ChangeCurrentDeck(cards);
}

void CBattleCardDeckScreen::ChangeToCustomDeck(const tBattleCardDeck& cards)
{
    ChangeToDeck(cards);
    m_shownDeck = -1;
    if (CPlayerProfileV1* profile = Profile())
        profile->SelectedBattleCards = cards;
}

int CBattleCardDeckScreen::AverageTowerCost(const tBattleCardDeck& cards, CBattleCardDataList* list)
{
    int sum = 0;
    int count = 0;
    for (const std::string& name : cards)
    {
        if (name.empty() || list == nullptr)
            continue;
        const SBattleCardInfo* card = list->GetInfo(name, true);
        const SBattleCardSection* tower = card != nullptr ? card->GetTowerSection() : nullptr;
        if (tower == nullptr)
            continue;
        sum += tower->m_iCost;
        ++count;
    }
    return sum > 0 && count > 0 ? sum / count : 0;
}

void CBattleCardDeckScreen::UpdateAverageTowerCost(const tBattleCardDeck& cards)
{
    if (m_averageCostText != nullptr)
        m_averageCostText->SetText(
            StringHelper::Format("AVERAGE TOWER COST: $%i", AverageTowerCost(cards, CardList())));
}

void CBattleCardDeckScreen::UpdateCollectionText()
{
    CPlayerProfileV1* profile = Profile();
    CBattleCardDataList* list = CardList();
    if (m_collectionText == nullptr || profile == nullptr || list == nullptr)
        return;
    const int unlocked = static_cast<int>(profile->GetNumUnlockedCards());
    if (unlocked == m_shownUnlockedCount)
        return;
    m_shownUnlockedCount = unlocked;
    int total = 0;
    for (size_t i = 0; i < list->GetCount(); ++i)
    {
        const SBattleCardInfo* card = list->GetInfo(static_cast<unsigned>(i));
        if (card != nullptr && (list->IsCardVisible(card) || profile->IsCardUnlocked(*card)))
            ++total;
    }
    m_collectionText->SetText(StringHelper::Format("COLLECTION: %i/%i", unlocked, total));
    FitCollectionText();
}

// --- The click rules ---

CBattleCardListItem* CBattleCardDeckScreen::FindDeckItemFor(const std::string& name) const
{
    for (int slot = 0; slot < CPlayerProfileV1::c_iDeckSize; ++slot)
    {
        CBattleCardListItem* item = GetDeckSlot(slot);
        const CBattleCardDisplayItem* card = item != nullptr ? item->GetCardItem() : nullptr;
        if (card != nullptr && card->GetCard() != nullptr && card->GetCard()->m_sName == name)
            return item;
    }
    return nullptr;
}

void CBattleCardDeckScreen::UIListClick(CUIList* list, int index)
{
    CPlayerProfileV1* profile = Profile();
    if (list == nullptr || profile == nullptr)
        return;
    // 1. The item under the pointer, away from the top of the screen for the collection.
    CUIListItem* hit = list->GetItem(index);
    const CVec2 pointer = m_pInput ? m_pInput->GetPosition(0, TOUCHTYPE_CURRENT) : CVec2();
    if (hit == nullptr || !hit->HitTest(pointer) || (list == m_collection && pointer.y < 100.0f))
        return;
    auto* item = dynamic_cast<CBattleCardListItem*>(hit);
    if (item == nullptr || item->GetAnimator().IsSwapping())
        return;

    // 2. Only while editing.
    const bool mouse = m_pInput != nullptr && m_pInput->PrimaryInputIsMouse();
    const bool editing = m_subState == eSS_Editing || m_subState == eSS_CardSelected ||
                         (mouse && (m_subState == eSS_FocusCard || m_subState == eSS_CloseFocus));
    if (!editing || m_restState != eSS_Editing)
        return;

    // 3. Where the click landed.
    CBattleCardDisplayItem* clicked = item->GetCardItem();
    if (list == m_collection && clicked == nullptr)
    {
        BR_ASSERT(false, "CBattleCardDeckScreen::UIListClick - list item has no CBattleCardDisplayItem descendant");
        return;
    }
    const SBattleCardInfo* clickedCard = clicked != nullptr ? clicked->GetCard() : nullptr;
    const bool onDeck = list == m_deckList;
    const bool clickedInDeck = onDeck || (clickedCard != nullptr && m_shownDeck >= 0 &&
                                          profile->IsCardInDeck(m_shownDeck, clickedCard->m_sName));
    const bool clickedLocked = !onDeck && clickedCard != nullptr && !profile->IsCardUnlocked(*clickedCard);

    if (m_selectedCard == nullptr)
    {
        // 4. The first click; an empty slot ends it.
        if (clicked == nullptr)
            return;
        if (clickedLocked)
        {
            if (m_data.m_inLobby)
                Shake(item);
            else
                ShowCardInfo(*clickedCard);
        }
        else
        {
            Select(list, item, clickedInDeck);
        }
    }
    else
    {
        // 5. The second click: a placement, or a deselection.
        m_inputBlock = 0.0f;
        const SBattleCardInfo* selectedCard = m_selectedCard->GetCard();
        const bool selectedInDeck =
            m_selectedList == m_deckList ||
            (selectedCard != nullptr && m_shownDeck >= 0 && profile->IsCardInDeck(m_shownDeck, selectedCard->m_sName));
        const bool replace = selectedInDeck && !clickedInDeck;
        const bool put = !selectedInDeck && clickedInDeck && onDeck;
        if (!clickedLocked && list != m_selectedList && (replace || put))
        {
            // 6. The deck side and the collection side.
            CBattleCardDisplayItem* deckSide = replace ? m_selectedCard : clicked;
            CBattleCardDisplayItem* collectionSide = replace ? clicked : m_selectedCard;
            CBattleCardListItem* slot = put ? item
                                            : (deckSide != nullptr && deckSide->GetCard() != nullptr
                                                   ? FindDeckItemFor(deckSide->GetCard()->m_sName)
                                                   : nullptr);
            if (slot != nullptr)
                Place(deckSide, collectionSide, slot);
            ChangeState(eSS_Deselect);
        }
        else
        {
            // 7. Refused: deselect; a deck card meeting a locked or present card shakes it.
            if (m_selectedList == m_deckList && !onDeck && (clickedLocked || clickedInDeck))
                Shake(item);
            ChangeState(eSS_Deselect);
        }
    }

    // 9. Every counted click.
    if (m_pInput)
        m_pInput->ResetInput();
    PlayTap();
}

void CBattleCardDeckScreen::Select(CUIList* list, CBattleCardListItem* item, bool clickedInDeck)
{
    CPlayerProfileV1* profile = Profile();
    CBattleCardDisplayItem* clicked = item->GetCardItem();
    const SBattleCardInfo* card = clicked->GetCard();
    const bool onDeck = list == m_deckList;

    // 4.2 The card to enlarge: a collection card in the deck rises from its slot.
    CBattleCardDisplayItem* source = clicked;
    if (!onDeck && clickedInDeck && card != nullptr)
    {
        if (CBattleCardListItem* slot = FindDeckItemFor(card->m_sName))
            source = slot->GetCardItem();
    }
    // 4.3 From the deck, the collection's cards of the deck dim.
    if (onDeck && m_collection != nullptr && profile != nullptr)
    {
        for (CUIListItem* cell : m_collection->GetItems())
        {
            auto* collectionItem = dynamic_cast<CBattleCardListItem*>(cell);
            CBattleCardDisplayItem* shown = collectionItem != nullptr ? collectionItem->GetCardItem() : nullptr;
            if (shown != nullptr && shown->GetCard() != nullptr &&
                profile->IsCardInDeck(m_shownDeck, shown->GetCard()->m_sName))
                shown->Dim(true);
        }
    }
    // 4.4 The selection.
    m_selectedCard = clicked;
    m_selectedList = list;
    if (!onDeck && !clickedInDeck)
        clicked->SetNew(false);

    // The enlarged copy, highlighted, where the card stands.
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const float w = static_cast<float>(display->screenWidth.load());
    const float h = static_cast<float>(display->screenHeight.load());
    const bool mini = onDeck || clickedInDeck;
    source->UpdateTransform_r();
    const CVec2 at = source->GetXYConcat();
    CBattleCardDisplayItem* copy = Card(m_pGamePointers, card, mini ? eBCDS_Mini : eBCDS_Full, &m_root, at);
    copy->SetHighlight(true);
    if (card != nullptr && !card->m_sDescription.empty())
    {
        m_infoButton = std::unique_ptr<CSpriteButton>(
            SpriteButton(m_pGamePointers, this, "ShowCardInfoScreen", "lobby_screen", "white_info_icon", nullptr,
                         onDeck ? CVec2(0.0f, 35.0f) : CVec2(at.x > 0.55f * w ? -57.0f : 57.0f, -50.0f)));
        m_infoButton->SetParent(copy);
    }
    if (!onDeck && !clickedInDeck && m_hintText != nullptr)
    {
        const float offset = copy->GetH() * copy->GetScale().y + 20.0f;
        m_hintText->SetParent(copy);
        // Centred under the card, but never past the screen's side: a card of the outer columns
        // would push half of it out.
        m_hintText->RefreshVertices();
        const float half = m_hintText->GetW() * 0.5f * kSelectedScale;
        float x = 0.0f;
        if (at.x + half > w - kHintMargin)
            x = (w - kHintMargin - half - at.x) / kSelectedScale;
        else if (at.x - half < kHintMargin)
            x = (kHintMargin + half - at.x) / kSelectedScale;
        m_hintText->SetXY(x, at.y < (h - 100.0f) * 0.5f + 100.0f ? offset : -offset);
        m_hintText->m_bVisible = true;
    }
    if (onDeck)
    {
        m_deckDim->m_bVisible = true;
        m_collectionDim->m_bVisible = false;
    }
    else
    {
        m_collectionDim->m_bVisible = true;
        m_deckDim->m_bVisible = false;
        m_collectionScroller->SetEnabled(false);
    }
    StartDimFade(0.0f, 200.0f, false);
    m_selectedAnimator->SwapCard(copy);
    m_selectedAnimator->AddPresetAnimation(eBCAT_ScaleTo, CVec2(kSelectedScale, kSelectedScale), 0.1f, nullptr);
    m_inputBlock = 0.1f;
    m_rightAnimator->AddPresetAnimation(eBCAT_MoveTo, CVec2(w, 0.0f), 0.2f, nullptr);
    m_leftAnimator->AddPresetAnimation(eBCAT_MoveTo, CVec2(-w, 0.0f), 0.2f, nullptr);
    ChangeState(eSS_CardSelected);
}

void CBattleCardDeckScreen::Place(CBattleCardDisplayItem* deckSide, CBattleCardDisplayItem* collectionSide,
                                  CBattleCardListItem* slot)
{
    CPlayerProfileV1* profile = Profile();
    CBattleCardDataList* list = CardList();
    const SBattleCardInfo* placed = collectionSide != nullptr ? collectionSide->GetCard() : nullptr;
    if (profile == nullptr || placed == nullptr || m_shownDeck < 0)
        return;
    // The card is looked up again by name: definitions may have been reloaded since the click.
    const SBattleCardInfo* card = list != nullptr ? list->GetInfo(placed->m_sName, true) : nullptr;
    if (card == nullptr)
        return;

    // 6.1 to 6.4 The profile.
    profile->AddCardToDeck(m_shownDeck, card->m_sName, slot->GetIndex());
    if (m_data.m_setCurrentDeck && profile->GetNumCardsInDeck(m_shownDeck) == CPlayerProfileV1::c_iDeckSize)
        profile->SetCurrentDeck(m_shownDeck);
    SaveProfile();
    UpdateAverageTowerCost(profile->GetDeck(m_shownDeck));

    // 6.5 The slot shrinks away its card and grows the new one.
    CBattleCardDisplayItem* mini = MakeMiniCard(card, false);
    CBattleCardAnimator& animator = slot->GetAnimator();
    animator.ClearAnimations();
    if (animator.GetCard() == nullptr)
    {
        mini->SetParent(slot);
        mini->SetScale(0.0f, 0.0f);
        animator.SetCard(mini);
        animator.AddDelay(eBCT_Scale, 0.3f, nullptr);
        animator.AddPresetAnimation(eBCAT_GrowIn, CVec2(1.0f, 1.0f), 0.1f, nullptr);
    }
    else
    {
        animator.AddDelay(eBCT_Scale, 0.3f, nullptr);
        animator.AddPresetAnimation(eBCAT_ShrinkOut, CVec2(1.0f, 1.0f), 0.1f, nullptr);
        animator.AddPresetAnimation(eBCAT_GrowIn, CVec2(1.0f, 1.0f), 0.1f, mini);
    }
    m_lastAnimatedSlot = &animator;
    (void)deckSide;

    // The copy flies from the collection card to the slot, and the burst lands with it.
    collectionSide->UpdateTransform_r();
    slot->UpdateTransform_r();
    const CVec2 from = collectionSide->GetXYConcat();
    const CVec2 to = slot->GetXYConcat();
    CBattleCardDisplayItem* flying = Card(m_pGamePointers, card, eBCDS_Full, &m_root, from);
    m_flyAnimator->SwapCard(flying);
    m_flyAnimator->AddPresetAnimation(eBCAT_MoveTo, to, 0.4f, nullptr);
    SBattleCardAnimation shrink;
    shrink.transform = eBCT_Scale;
    shrink.from = CVec2(1.0f, 1.0f);
    shrink.to = CVec2(0.4f, 0.4f);
    shrink.transitionId =
        m_pTransitions ? m_pTransitions->CreateTransition(0.0f, 1.0f, 0.4f, TRANSITION_QUAD_IN, 0, true) : -1;
    m_flyAnimator->AddCustomAnimation(shrink);
    shrink.from = CVec2(0.4f, 0.4f);
    shrink.to = CVec2(0.0f, 0.0f);
    shrink.transitionId =
        m_pTransitions ? m_pTransitions->CreateTransition(0.0f, 1.0f, 0.1f, TRANSITION_QUAD_OUT, 0, true) : -1;
    m_flyAnimator->AddCustomAnimation(shrink);
    if (m_placeBurst != nullptr)
    {
        m_placeBurst->SetXY(to);
        m_placeBurst->m_bVisible = false;
        m_placeBurst->SetTime(0.0f);
        m_placeBurst->SetParent(&m_root);
    }
    m_burstDelay = 0.4f;
}

void CBattleCardDeckScreen::Shake(CBattleCardListItem* item)
{
    CBattleCardAnimator& animator = item->GetAnimator();
    animator.ClearAnimations(eBCT_Position);
    if (CBasePositionableObject* card = item->GetCard())
        card->SetXY(0.0f, 0.0f);
    animator.AddDelay(eBCT_Position, 0.1f, nullptr);
    animator.AddPresetAnimation(eBCAT_Shake, CVec2(-3.0f, 0.0f), 0.25f, nullptr);
}

// --- Switching, clearing and resetting ---

void CBattleCardDeckScreen::HandleChangeDeck(const std::string& name)
{
    PlayTap();
    SetTouchedCard(nullptr);
    CPlayerProfileV1* profile = Profile();
    const int decks = profile != nullptr ? static_cast<int>(profile->BattleCardDecksNew.size()) : 0;
    for (int i = 0; i < decks; ++i)
    {
        if (name == StringHelper::Format("ChangeDeck %i", i))
        {
            if (i != m_shownDeck)
                ChangeToDeck(i);
            return;
        }
    }
}

void CBattleCardDeckScreen::ConfirmBin()
{
    const bool reset = m_shownDeck == 0;
    m_confirmation = std::make_unique<SConfirmationScreenData>(
        this, nullptr, StringHelper::Format("%s DECK?", reset ? "RESET" : "CLEAR"),
        reset ? "Deck 1 will reset to the default starter deck.\n\nAre you sure?"
              : "Are you sure you want to clear your deck?");
    m_confirmation->buttonNameSuffix = "_Bin";
    OpenScreen(m_pGamePointers, this, "ConfirmationScreen", m_confirmation.get(), -10.0f);
}

void CBattleCardDeckScreen::ClearOrResetDeck()
{
    CPlayerProfileV1* profile = Profile();
    CBattleCardDataList* list = CardList();
    if (profile == nullptr || m_shownDeck < 0)
        return;
    const int deck = m_shownDeck;
    if (deck != 0)
    {
        profile->ClearDeck(deck);
        if (profile->GetCurrentDeck() == deck)
            profile->SetCurrentDeck(0);
    }
    else if (list != nullptr)
    {
        profile->ReplaceDeck(0, list->GetDefaultDeck());
    }
    SaveProfile();
    ChangeToDeck(deck);
}

// --- Analytics at closing ---

void CBattleCardDeckScreen::SendDeckAnalytics()
{
    const CPlayerProfileV1* profile = Profile();
    if (profile == nullptr)
        return;
    // Only a change of cards counts: a deck merely reordered sends nothing.
    const auto sorted = [](tBattleCardDeck deck)
    {
        std::sort(deck.begin(), deck.end());
        return deck;
    };
    const std::vector<tBattleCardDeck>& now = profile->BattleCardDecksNew;
    for (size_t i = 0; i < now.size(); ++i)
    {
        const bool changed = i >= m_decksAtOpen.size() || sorted(now[i]) != sorted(m_decksAtOpen[i]);
        if (changed)
            CardBattleAnalyticsHelper::DeckChanged(now[i], static_cast<int>(i));
    }
}

// --- A card list built anew ---

void CBattleCardDeckScreen::HandleEvent(CSKUFieldUpdatedEvent* event, bool& /*handled*/)
{
    if (event != nullptr && event->m_sField == "BattleCards")
        ReloadCards();
}

void CBattleCardDeckScreen::ReloadCards()
{
    CPlayerProfileV1* profile = Profile();
    CBattleCardDataList* list = CardList();
    if (m_collection == nullptr || m_deckList == nullptr || profile == nullptr || list == nullptr)
        return;

    // 1. Every copy of a card in hand goes at once: the pick, the card flying to its slot, the
    // focus card; the screen is at rest again.
    for (CBattleCardAnimator* animator : {m_selectedAnimator.get(), m_flyAnimator.get()})
    {
        animator->ClearAnimations();
        animator->SwapCard(nullptr);
    }
    m_focus->Reset();
    m_infoButton.reset();
    if (m_hintText != nullptr)
    {
        m_hintText->m_bVisible = false;
        m_hintText->SetParent(&m_root);
    }
    m_selectedCard = nullptr;
    m_selectedList = nullptr;
    m_focus->ForgetTouched();
    m_hoverCard = nullptr;
    m_hoverTime = 0.0f;
    m_lastAnimatedSlot = nullptr;
    if (m_subState >= eSS_FocusCard && m_subState <= eSS_Deselect)
    {
        if (m_dimTransition != -1 && m_pTransitions != nullptr)
            m_pTransitions->DeleteTransition(m_dimTransition);
        m_dimTransition = -1;
        m_collectionDim->m_bVisible = m_restState == eSS_LobbyStrip;
        m_collectionDim->SetAlpha(200, COLOURED_CORNER_ALL);
        m_deckDim->m_bVisible = false;
        m_focusDim->SetAlpha(0, COLOURED_CORNER_ALL);
        m_rightAnimator->AddPresetAnimation(eBCAT_MoveTo, CVec2(), 0.2f, nullptr);
        m_leftAnimator->AddPresetAnimation(eBCAT_MoveTo, CVec2(), 0.2f, nullptr);
        m_subState = m_restState;
    }

    // 2. The deck's slots, from the names the profile keeps.
    const tBattleCardDeck names = m_shownDeck >= 0 ? profile->GetDeck(m_shownDeck) : profile->SelectedBattleCards;
    for (int slot = 0; slot < CPlayerProfileV1::c_iDeckSize; ++slot)
    {
        CBattleCardListItem* item = GetDeckSlot(slot);
        if (item == nullptr)
            continue;
        item->GetAnimator().ClearAnimations();
        const std::string name = slot < static_cast<int>(names.size()) ? names[static_cast<size_t>(slot)] : "";
        const SBattleCardInfo* card = name.empty() ? nullptr : list->GetInfo(name, true);
        item->SetCard(card != nullptr ? MakeMiniCard(card, m_data.m_hideDeckCards) : nullptr);
    }

    // 3. The collection, as it was first filled.
    std::vector<const SBattleCardInfo*> cards;
    for (size_t i = 0; i < list->GetCount(); ++i)
    {
        const SBattleCardInfo* card = list->GetInfo(static_cast<unsigned>(i));
        if (card != nullptr && (list->IsCardVisible(card) || profile->IsCardUnlocked(*card)))
            cards.push_back(card);
    }
    m_collection->ReplaceAllCards(cards);
    m_collection->ChangeCurrentDeck(names);
    UpdateAverageTowerCost(names);
    m_shownUnlockedCount = -1;
    UpdateCollectionText();
    UpdateScrollerEnabled();
}
