// The deck editor's deck-slot offer and purchase, and the grants it follows while open: deck
// slots, unlocked cards, tower tiers and club membership.
#include <memory>

#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Data/Kesh5ProductList.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardCollectionDisplay.h"
#include "Game/Screens/Generic/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"

using namespace CardPopupParts;

namespace
{
// The store id of the product of the game's own name, or null when the table has none.
const char* DeckSlotProductId(const std::string& name)
{
    const SKesh5Product* row = FindProductByName(name);
    return row != nullptr ? row->platformId : nullptr;
}

std::string NextDeckSlotName(const CPlayerProfileV1* profile)
{
    const size_t decks = profile != nullptr ? profile->BattleCardDecksNew.size() : 0;
    return StringHelper::Format("DeckSlot%i", static_cast<int>(decks) + 1);
}
} // namespace

void CBattleCardDeckScreen::OfferDeckSlot()
{
    // 1. The tap; 2. the question.
    PlayTap();
    SetTouchedCard(nullptr);
    m_confirmation = std::make_unique<SConfirmationScreenData>(this, nullptr, "ADD DECK SLOT",
                                                               "Would you like to buy an additional deck slot?");
    m_confirmation->buttonNameSuffix = "_AddDeck";
    m_confirmation->noText = "LATER";
    m_confirmation->headerSprite = Sprite(m_pGamePointers, "battle_cards", "add_deck_image", nullptr);
    // 3. The price, when the store knows the product.
    const char* productId = DeckSlotProductId(NextDeckSlotName(Profile()));
    const SProductInfo* product =
        productId != nullptr && m_pStoreInterface != nullptr ? m_pStoreInterface->GetProductInfo(productId) : nullptr;
    m_confirmation->yesText = product != nullptr && !product->m_sPrice.empty() ? product->m_sPrice : "BUY";
    // 4. Open it over the editor.
    if (!OpenScreen(m_pGamePointers, this, "ConfirmationScreen", m_confirmation.get(), -10.0f))
    {
        delete m_confirmation->headerSprite;
        m_confirmation->headerSprite = nullptr;
    }
}

void CBattleCardDeckScreen::BuyDeckSlot()
{
    // 1. Only online; 2. only a product the table has.
    CPlayerProfileV1* profile = Profile();
    if (m_pStoreInterface == nullptr || profile == nullptr ||
        m_pStoreInterface->IAPAvailability() != CStoreInterface::kAvailabilityReadyOnline)
        return;
    const char* productId = DeckSlotProductId(NextDeckSlotName(profile));
    if (productId == nullptr)
        return;
    // 3. to 5.
    profile->AddAttemptedPurchase(productId);
    m_pStoreInterface->BuyProduct(productId, "BattleCardDeckScreen", productId);
    if (m_purchaseOverlay != nullptr)
        m_purchaseOverlay->m_bVisible = true;
}

// --- Grants while open ---

void CBattleCardDeckScreen::HandleEvent(CDeckPurchased* /*event*/, bool& /*handled*/)
{
    CPlayerProfileV1* profile = Profile();
    if (profile == nullptr)
        return;
    const int decks = static_cast<int>(profile->BattleCardDecksNew.size());
    // 1. The new deck's button.
    if (decks >= 1 && decks <= static_cast<int>(m_deckSlotButtons.size()))
        m_deckSlotButtons[static_cast<size_t>(decks - 1)]->SetVisibleAndEnabled();
    // 2. The offer moves along, or goes with the last slot.
    if (m_addDeckButton != nullptr)
    {
        if (decks < CPlayerProfileV1::c_iMaxDecks)
            m_addDeckButton->MoveX(22.0f);
        else
            m_addDeckButton->SetInvisibleAndDisabled();
    }
    // 3. The new, empty deck.
    ChangeToDeck(decks - 1);
}

void CBattleCardDeckScreen::HandleEvent(CCardUnlocked* event, bool& /*handled*/)
{
    CBattleCardDataList* list = CardList();
    if (event == nullptr || m_collection == nullptr)
        return;
    if (!m_collection->HasCard(event->m_sCard) && list != nullptr)
    {
        if (const SBattleCardInfo* card = list->GetInfo(event->m_sCard, true))
            m_collection->AddCard(card, true);
    }
    m_collection->RefreshCardLocks();
    m_collection->ApplyFilter(true);
    UpdateCollectionText();
}

void CBattleCardDeckScreen::HandleEvent(CTowerCardUnlockedEvent* /*event*/, bool& /*handled*/)
{
    UpdateCollectionText();
}

void CBattleCardDeckScreen::HandleEvent(CClubPurchased* /*event*/, bool& /*handled*/)
{
    if (m_collection != nullptr)
        m_collection->UpdateCards(false, true);
}

// --- The store's answers only end the wait ---

void CBattleCardDeckScreen::TransactionStarted(std::string /*productId*/)
{
    if (m_purchaseOverlay != nullptr)
        m_purchaseOverlay->m_bVisible = false;
}

void CBattleCardDeckScreen::TransactionCanceled(std::string /*productId*/)
{
    if (m_purchaseOverlay != nullptr)
        m_purchaseOverlay->m_bVisible = false;
}

void CBattleCardDeckScreen::TransactionFailed(const STransactionFailure& /*failure*/)
{
    if (m_purchaseOverlay != nullptr)
        m_purchaseOverlay->m_bVisible = false;
}

void CBattleCardDeckScreen::ProductPurchased(std::string /*productId*/)
{
    if (m_purchaseOverlay != nullptr)
        m_purchaseOverlay->m_bVisible = false;
}

void CBattleCardDeckScreen::RestoreFailed()
{
    if (m_purchaseOverlay != nullptr)
        m_purchaseOverlay->m_bVisible = false;
}

void CBattleCardDeckScreen::RestoreCompleted()
{
    if (m_purchaseOverlay != nullptr)
        m_purchaseOverlay->m_bVisible = false;
}

void CBattleCardDeckScreen::VerificationFailed()
{
    if (m_purchaseOverlay != nullptr)
        m_purchaseOverlay->m_bVisible = false;
}
