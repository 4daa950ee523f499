#include "Game/Screens/Generic/Menu/BattleCards/BattleCardDeckScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Click.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Scroller.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/ScissorObject.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Events/HideEarnEnergyEvent.h"
#include "Game/Events/HideEarnMedallionsEvent.h"
#include "Game/Events/HideTitleEvent.h"
#include "Game/Events/ShowPlayerStatsOverlay.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Cards/CardBattleAnalyticsHelper.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardCollectionDisplay.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardDisplayItem.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardListItem.h"
#include "Game/Objects/UserInterface/ExplodedPoppingObject.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/BattleCards/BattleCardDeckScreenParts.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardInformationPopupScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Store/TowersShopScreen.h"
#include "Game/Screens/ScreenAnchors.h"
#include "Game/Screens/Screens.h"

using namespace CardPopupParts;
using namespace BattleCardDeckScreenParts;

namespace
{
// The filter toggles are small icons: each takes touches over twice its drawn size.
class CFilterToggle : public CSpriteButton
{
public:
    CFilterToggle(CInput* input, const std::string& name, const SSpriteInfo* frame)
        : CSpriteButton(input, name, CVec2(), frame, true)
    {
        m_vHitScale = CVec2(2.0f, 2.0f);
    }
};

// The strip's texts stand where the layout puts them; our font is wider than the room between
// those places, so a text shrinks to its room: the count up to "SORT BY:", "SORT BY:" up to the
// left sort arrow, the order's name between the arrows, "TARGETS:" from the right arrow on.
constexpr float kCollectionRoom = 114.0f;
constexpr float kSortByRoom = 58.0f;
constexpr float kSortNameRoom = 74.0f;
constexpr float kTargetsRoom = 64.0f;
constexpr float kSortArrowX = 45.0f;
constexpr float kFilterRowX = 225.0f;
constexpr float kFilterRowHalfWidth = 50.0f;

void FitToRoom(CTextObject* text, float room)
{
    if (text == nullptr)
        return;
    text->SetScale(1.0f, 1.0f);
    text->ScaleToFit(room, 0.0f);
}
} // namespace

CBattleCardDeckScreen::CBattleCardDeckScreen(CGameSystemPointers* pointers)
    : CQuibsBaseScreen("BattleCardDeckScreen", pointers)
{
}

CBattleCardDeckScreen::~CBattleCardDeckScreen()
{
    // A screen deleted without Uninit still frees its scene; the focus's mini copy leaves the
    // overlay layer first.
    m_infoButton.reset();
    if (m_focus != nullptr)
        m_focus->DropMini();
    m_root.DeleteChildren();
    m_overlayLayer.DeleteChildren();
}

CPlayerProfileV1* CBattleCardDeckScreen::Profile() const
{
    return m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
}

CBattleCardDataList* CBattleCardDeckScreen::CardList() const
{
    return m_pGamePointers ? m_pGamePointers->m_pBattleCardDataList : nullptr;
}

void CBattleCardDeckScreen::SaveProfile()
{
    if (CPlayerProfileV1* profile = Profile())
        profile->Save(m_pFileIO, {});
}

void CBattleCardDeckScreen::PlayTap()
{
    C_GameSFXManager::PlayFromEnum(SFX_TAP);
}

// --- Set-up ---

void CBattleCardDeckScreen::Init(IScreenData* data)
{
    // 1. The base; the deck snapshot and repair.
    CQuibsBaseScreen::Init(data);
    CPlayerProfileV1* profile = Profile();
    if (profile != nullptr)
    {
        m_decksAtOpen = profile->BattleCardDecksNew;
        profile->FixInvalidDecks();
        // 2. The veteran card update offer counts as seen.
        profile->SetOfferSeen_Initial("VeteranCardUpdate", true);
    }

    // 3. Fonts, sheets and the locked and affordable cards' shaders.
    StartUsingAsset(CAssetBag::ASSET_FONT, kLabelFont);
    for (const char* sheet : {"battle_cards", "power_cards", "in_game_hud", "card_vornix_quibs", "lobby_screen"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    CBattleCardDisplayItem::RegisterColourizeShaders();

    // 4. The record; 5. the menu's overlays go.
    if (const auto* record = ReceivedData(data))
        m_data = *record;
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CHideTitleEvent>());
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CShowPlayerStatsOverlay>(false, 0, 0));
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CHideEarnMedallionsEvent>());
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CHideEarnEnergyEvent>());

    // 6. The deck shown.
    m_shownDeck = profile != nullptr ? profile->GetCurrentDeck() : 0;
    m_restState = m_data.m_inLobby ? eSS_LobbyStrip : eSS_Editing;

    const CGlobalVariables* display = CGlobalVariables::Instance();
    const float w = static_cast<float>(display->screenWidth.load());
    const float h = static_cast<float>(display->screenHeight.load());
    CTransitions* transitions = m_pTransitions;
    for (auto* animator : {&m_editorAnimator, &m_leftAnimator, &m_rightAnimator, &m_lobbyAnimator, &m_stripAnimator,
                           &m_selectedAnimator, &m_flyAnimator})
        *animator = std::make_unique<CBattleCardAnimator>(transitions);
    for (auto* animator : {&m_selectedAnimator, &m_flyAnimator})
        (*animator)->SetDeleteOnSwap(true);
    m_focus = std::make_unique<CBattleCardFocus>(m_pGamePointers, transitions);

    // 7. to 12. The clip, the popping groups and the collection.
    BuildCollection(w, h);
    // 13. to 21. The strip and the deck window.
    m_editorLayer = new CBasePositionableObject();
    m_editorLayer->SetY(m_data.m_inLobby ? h : -h);
    m_editorLayer->SetParent(&m_root);
    m_editorAnimator->SetCard(m_editorLayer);
    Quad(m_editorLayer, CVec2(0.0f, 50.0f), CVec2(w, 75.0f), CRGBA(50, 0, 50, 200))
        ->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    BuildStrip(w);
    BuildDeckWindow(w);
    // 22. and 23. "Back" and "Towers".
    BuildSideButtons(w);
    // 24. The overlay layer with the focus dim.
    m_focusDim = Quad(&m_overlayLayer, CVec2(w * 0.5f, 0.0f), CVec2(FullWidth(), h), CRGBA(50, 0, 50, 0));
    m_focusDim->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    // 25. and 26. The lobby's panel and its objects.
    if (m_data.m_inLobby)
        BuildLobbyLayer(w, h);
    for (CBasePositionableObject* object : m_data.m_lobbyObjects)
        m_lobbyObjectsPop->AddItem(object);
    // 27. The burst of a card landing.
    m_placeBurst = Layout(m_pGamePointers, kCardsFolder, "card_place_burst.json", &m_root);
    m_placeBurst->m_bVisible = false;
    // 28. The purchase overlay.
    m_purchaseOverlay = WaitOverlay(m_pGamePointers, &m_root, CVec2(w * 0.5f, h * 0.5f));
    // 29. The hint shown with a selected collection card.
    m_hintText = Text(m_pGamePointers, kLabelFont, "Click slot in deck\n to replace card", &m_root, CVec2());
    m_hintText->m_bVisible = false;

    // Events, the store, and the intro.
    CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);
    CObserver<CTowerCardUnlockedEvent>::Subscribe(m_pEventManager);
    CObserver<CCardUnlocked>::Subscribe(m_pEventManager);
    CObserver<CDeckPurchased>::Subscribe(m_pEventManager);
    CObserver<CClubPurchased>::Subscribe(m_pEventManager);
    CObserver<CSKUFieldUpdatedEvent>::Subscribe(m_pEventManager);
    if (m_pStoreInterface)
        m_pStoreInterface->AddDelegate(this);
    ChangeState(eSS_Intro);
}

CBattleCardDisplayItem* CBattleCardDeckScreen::MakeMiniCard(const SBattleCardInfo* card, bool lockedFace)
{
    return Card(m_pGamePointers, card, eBCDS_Mini, nullptr, CVec2(), lockedFace);
}

void CBattleCardDeckScreen::BuildCollection(float w, float h)
{
    const float sw = FullWidth();
    const float sh = FullHeight();
    // 7. The clip; in the lobby nothing of the collection shows at first.
    m_clip = new CScissorObject(CVec2((w - sw) * 0.5f, m_data.m_inLobby ? sh : 0.0f), CVec2(sw, sh));
    m_clip->SetParent(&m_root);
    if (m_data.m_inLobby)
    {
        m_lobbyBackdrop = Quad(m_clip, CVec2(w * 0.5f, 0.0f), CVec2(sw, sh), CRGBA(15, 0, 39, 255));
        m_lobbyBackdrop->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    }

    // 8. The popping groups.
    const auto group = [this](ePoppingState initial)
    {
        auto* pop = new CExplodedPoppingObject(m_pGamePointers, CExplodedPoppingObject::POP_RANDOM, 0.2f, initial,
                                               static_cast<TRANSITION_TYPE>(6), TRANSITION_LINEAR, 0.2f);
        pop->SetParent(&m_root);
        return pop;
    };
    m_lobbyObjectsPop = group(POPPED_IN);
    m_editButtonsPop = group(m_data.m_inLobby ? POPPED_OUT : POPPED_IN);
    m_deckSlotsPop = group(POPPED_IN);

    // 9. The collection, with the shown deck.
    CPlayerProfileV1* profile = Profile();
    const tBattleCardDeck deck = profile != nullptr ? profile->GetDeck(m_shownDeck) : tBattleCardDeck();
    m_collection = new CBattleCardCollectionDisplay(m_pGamePointers, CVec2(w * 0.5f, 0.0f), CVec2(w, h + 100.0f), deck);
    m_collection->m_vCellSize = CVec2(95.0f, 135.0f);
    m_collection->m_iMaxColumns = std::max(1, static_cast<int>(std::floor(w / 95.0f)));
    m_collection->SetAlignmentY(SPRITE_ALIGNMENT_TOP);
    m_collection->m_showPromotion = !m_data.m_inLobby;
    m_collection->m_showUnlockInfo = !m_data.m_inLobby;
    m_collection->SetParent(m_clip);

    // 10. The spotlight cards known at the server time.
    CBattleCardDataList* cards = CardList();
    if (BRManager::IsServerTimeAvailable() && cards != nullptr)
    {
        cards->UpdateCardVisibilityFromEvents(static_cast<uint64_t>(BRManager::GetTimeMS()));
        m_collection->UpdatePriorityCard();
    }

    // 11. Every card shown or owned, in list order; the on-screen ones fly in from the left.
    if (cards != nullptr)
    {
        for (size_t i = 0; i < cards->GetCount(); ++i)
        {
            const SBattleCardInfo* card = cards->GetInfo(static_cast<unsigned>(i));
            if (card != nullptr &&
                (cards->IsCardVisible(card) || (profile != nullptr && profile->IsCardUnlocked(*card))))
                m_collection->AddCard(card, false);
        }
    }
    m_collection->ApplyFilter(false);
    for (CUIListItem* item : m_collection->GetItems())
    {
        auto* cell = dynamic_cast<CBattleCardListItem*>(item);
        if (cell == nullptr || cell->GetCard() == nullptr || !cell->IsInListArea() || m_data.m_inLobby)
            continue;
        cell->GetCard()->SetXY(CVec2(-w * 0.5f, 80.0f) - cell->GetXY());
    }

    // 12. Scrolling and clicking.
    m_collectionScroller = std::make_shared<CUIListController_Scroller>(m_pGamePointers, false, true);
    m_collectionScroller->SetRestrictScrollMode(CUIListController_Scroller::RESTRICT_SCROLL_MARGIN,
                                                CVec2(0.0f, -(h - 105.0f) * 0.5f), CVec2(0.0f, 50.0f));
    m_collectionScroller->SetScroll(CVec2(0.0f, 110.0f));
    m_collectionScroller->m_fWheelFactor = 5.0f;
    m_collectionScroller->m_bMomentumEnabled = true;
    m_collection->AddController(m_collectionScroller);
    m_collectionScroller->SetEnabled(false);
    auto click = std::make_shared<CUIListController_Click>(m_pGamePointers, true, 10.0f);
    click->AddListener(this);
    m_collection->AddController(click);

    // 13. The dim over the collection (the lobby's strip shows it).
    m_collectionDim = Quad(m_clip, CVec2(w * 0.5f, 0.0f), CVec2(sw, sh), CRGBA(50, 0, 50, 200));
    m_collectionDim->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    m_collectionDim->m_bVisible = m_data.m_inLobby;
}

void CBattleCardDeckScreen::BuildStrip(float w)
{
    // 15. The strip with the count, the sort order and the filters.
    m_collectionStrip = Layout(m_pGamePointers, kCardsFolder, "card_collection_strip.json", m_editorLayer,
                               CVec2(w * 0.5f, m_data.m_inLobby ? 10.0f : 80.0f));
    m_collectionStrip->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    m_stripAnimator->SetCard(m_collectionStrip);
    const float y = m_collectionStrip->GetH() * m_collectionStrip->GetScale().y;
    m_collectionText =
        Text(m_pGamePointers, kLabelFont, "", m_collectionStrip, CVec2(-225.0f, y), SPRITE_ALIGNMENT_LEFT);
    m_shownUnlockedCount = -1;
    UpdateCollectionText();
    FitToRoom(
        Text(m_pGamePointers, kLabelFont, "SORT BY:", m_collectionStrip, CVec2(-105.0f, y), SPRITE_ALIGNMENT_LEFT),
        kSortByRoom);
    m_sortLabel = Text(m_pGamePointers, kLabelFont, SortName(m_collection->GetCurrentSortingMethod()),
                       m_collectionStrip, CVec2(5.0f, y));
    FitToRoom(
        Text(m_pGamePointers, kLabelFont, "TARGETS:", m_collectionStrip, CVec2(125.0f, y), SPRITE_ALIGNMENT_RIGHT),
        kTargetsRoom);
    for (const char* name : {"Sort_Left", "Sort_Right"})
    {
        const bool right = std::string(name) == "Sort_Right";
        CSpriteButton* arrow = SpriteButton(m_pGamePointers, this, name, "battle_cards", "sort_arrow", m_sortLabel,
                                            CVec2(right ? kSortArrowX : -kSortArrowX, 0.0f));
        if (right)
            arrow->SetScale(-1.0f, 1.0f);
        arrow->SetButtonAreaMargin(RectStruct{-10.0f, -40.0f, -7.0f, 7.0f});
        m_buttons.push_back(arrow);
        m_sortArrows.push_back(arrow);
    }
    FitSortLabel();
    // The toggles' row stays inside the strip and the screen: at the layout's place its fifth
    // toggle would stand past the right edge of a 4:3 window.
    const float stripHalf = m_collectionStrip->GetW() * 0.5f * m_collectionStrip->GetScale().x;
    const float edge = std::min(stripHalf, FullWidth() * 0.5f);
    auto* filters = new CBasePositionableObject();
    filters->SetXY(edge > kFilterRowHalfWidth ? std::min(kFilterRowX, edge - kFilterRowHalfWidth) : kFilterRowX, y);
    filters->SetParent(m_collectionStrip);
    for (size_t i = 0; i < kFilterRows.size(); ++i)
    {
        const SFilterRow& row = kFilterRows[i];
        CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
        auto* button = new CFilterToggle(
            m_pGamePointers != nullptr ? m_pGamePointers->m_pInput : nullptr, std::string("Filter_") + row.name,
            textures != nullptr ? textures->GetSpriteInfoPtr("battle_cards", StringHelper::Format(row.sprite, "off"))
                                : nullptr);
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        button->SetXY(-40.0f + 20.0f * static_cast<float>(i), 0.0f);
        button->SetParent(filters);
        if (m_data.m_inLobby)
            button->SetDisabled(true);
        m_filterButtons.push_back(button);
        m_buttons.push_back(button);
    }
}

void CBattleCardDeckScreen::BuildDeckWindow(float w)
{
    CPlayerProfileV1* profile = Profile();
    CBattleCardDataList* cards = CardList();
    // 16. The window and its fifteen slots.
    m_deckWindow =
        Layout(m_pGamePointers, kCardsFolder, "cb_ui_deck_window.json", m_editorLayer, CVec2(w * 0.5f, 0.0f));
    m_deckWindow->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    m_deckList = new CUIList(m_pGamePointers, CVec2(0.0f, 30.0f), CVec2(w, 50.0f));
    m_deckList->m_vCellSize = CVec2(32.0f, 50.0f);
    m_deckList->SetParent(m_deckWindow);
    for (int slot = 0; slot < CPlayerProfileV1::c_iDeckSize; ++slot)
    {
        const std::string name = profile != nullptr ? profile->GetCard(m_shownDeck, slot) : std::string();
        const SBattleCardInfo* card = cards != nullptr && !name.empty() ? cards->GetInfo(name, false) : nullptr;
        m_deckList->AddItem(std::make_unique<CBattleCardListItem>(
            CVec2(32.0f, 50.0f), Layout(m_pGamePointers, kCardsFolder, "mini_empty_slot.json", nullptr),
            card != nullptr ? MakeMiniCard(card, m_data.m_hideDeckCards) : nullptr, m_pTransitions));
    }
    auto click = std::make_shared<CUIListController_Click>(m_pGamePointers, false, 10.0f);
    click->AddListener(this);
    m_deckList->AddController(click);

    // 17. The "DECK" label and the deck-slot buttons.
    CTextObject* label =
        Text(m_pGamePointers, kLabelFont, "DECK", m_deckWindow, CVec2(-230.0f, 59.0f), SPRITE_ALIGNMENT_LEFT);
    label->m_bVisible = m_data.m_showDeckSlots;
    m_deckSlotsPop->AddItem(label);
    const int decks = profile != nullptr ? static_cast<int>(profile->BattleCardDecksNew.size()) : 0;
    // The label's width is known once its glyphs are laid out.
    label->RefreshVertices();
    const float labelW = label->GetW();
    for (int i = 0; i < CPlayerProfileV1::c_iMaxDecks; ++i)
    {
        const int current = profile != nullptr ? profile->GetCurrentDeck() : 0;
        CSpriteButton* button = SpriteButton(m_pGamePointers, this, StringHelper::Format("ChangeDeck %i", i),
                                             "battle_cards", i == current ? "deck_no_box_on" : "deck_no_box_off", label,
                                             CVec2(labelW + 16.5f + 22.0f * static_cast<float>(i), 3.0f));
        Text(m_pGamePointers, kLabelFont, StringHelper::Format("%i", i + 1), button, CVec2());
        if (!m_data.m_showDeckSlots || i >= decks)
            button->SetInvisibleAndDisabled();
        m_deckSlotButtons.push_back(button);
    }

    // 18. The offer of another slot.
    if (decks < CPlayerProfileV1::c_iMaxDecks && !m_data.m_inLobby)
    {
        m_addDeckButton = SpriteButton(m_pGamePointers, this, "AddDeck", "battle_cards", "deck_no_box_off", label,
                                       CVec2(labelW + 16.5f + 22.0f * static_cast<float>(decks), 3.0f));
        Sprite(m_pGamePointers, "battle_cards", "plus_icon", m_addDeckButton);
    }

    // 19. The average tower cost; 20. "Bin" with its icon, chosen once.
    m_averageCostText =
        Text(m_pGamePointers, kLabelFont, "", m_deckWindow, CVec2(210.0f, 59.0f), SPRITE_ALIGNMENT_RIGHT);
    UpdateAverageTowerCost(profile != nullptr ? profile->GetDeck(m_shownDeck) : tBattleCardDeck());
    m_collection->ChangeCurrentDeck(profile != nullptr ? profile->GetDeck(m_shownDeck) : tBattleCardDeck());
    CSpriteButton* bin = SpriteButton(m_pGamePointers, this, "Bin", "battle_cards", "deck_no_box_off", m_deckWindow,
                                      CVec2(225.0f, 62.0f));
    m_editButtonsPop->AddItem(bin);
    m_binIconName = profile != nullptr && profile->GetCurrentDeck() == 0 ? "reset_deck_icon" : "bin_deck_icon";
    m_binIcon = Sprite(m_pGamePointers, "battle_cards", m_binIconName, bin);
    m_buttons.push_back(bin);

    // 21. The dim over the deck window.
    m_deckDim =
        Quad(m_editorLayer, CVec2(w * 0.5f, 0.0f), CVec2(FullWidth(), m_deckWindow->GetH()), CRGBA(50, 0, 50, 0));
    m_deckDim->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    m_deckDim->m_bVisible = false;
}

void CBattleCardDeckScreen::BuildSideButtons(float w)
{
    // 22. "Back" on the left.
    m_leftLayer = new CBasePositionableObject();
    m_leftLayer->SetX(-w);
    m_leftLayer->SetParent(&m_root);
    m_leftAnimator->SetCard(m_leftLayer);
    CFlashingButton* back =
        FlashingButton(m_pGamePointers, this, "Back", kMainMenuFolder, "back_button_round.json", m_leftLayer, CVec2());
    m_editButtonsPop->AddItem(back);
    ScreenAnchors::Back =
        AnchoredPosition(AnchoredPosition::Bottom | AnchoredPosition::Left,
                         CVec2(back->GetW() * back->GetScale().x + 3.0f, 2.0f - back->GetH() * back->GetScale().y));
    back->SetXY(ScreenAnchors::Back.m_x, ScreenAnchors::Back.m_y);
    m_backButton = back;
    m_buttons.push_back(back);

    // 23. "Towers" on the right, outside the lobby.
    m_rightLayer = new CBasePositionableObject();
    m_rightLayer->SetX(w);
    m_rightLayer->SetParent(&m_root);
    m_rightAnimator->SetCard(m_rightLayer);
    if (m_data.m_inLobby)
        return;
    CFlashingButton* towers = FlashingButton(m_pGamePointers, this, "Towers", "Assets/JSON/UILayout/",
                                             "tower_button_round.json", m_rightLayer, CVec2());
    TowersAnchor() = AnchoredPosition(
        AnchoredPosition::Bottom | AnchoredPosition::Right,
        CVec2(-(towers->GetW() * towers->GetScale().x + 3.0f), 2.0f - towers->GetH() * towers->GetScale().y));
    towers->SetXY(TowersAnchor().m_x, TowersAnchor().m_y);
    m_towersButton = towers;
}

void CBattleCardDeckScreen::BuildLobbyLayer(float w, float h)
{
    // 25. The lobby panel with the map preview and the countdown.
    m_lobbyLayer = new CBasePositionableObject();
    m_lobbyLayer->SetY(h);
    m_lobbyLayer->SetParent(&m_root);
    m_lobbyAnimator->SetCard(m_lobbyLayer);
    CSprite* backdrop = Sprite(m_pGamePointers, "lobby_screen", "blue_hud_bg", m_lobbyLayer, CVec2(w * 0.5f, h));
    backdrop->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    backdrop->SetScale(1.0f, -1.0f);
    CTextureManager* textures = m_pGamePointers ? m_pGamePointers->m_pTextureManager : nullptr;
    const SSpriteInfo* thumbInfo =
        textures != nullptr ? textures->GetSpriteInfoPtr("map_preview_thumbs", m_data.m_mapName + "_thumb") : nullptr;
    auto* thumb = new CSprite(CVec2(), thumbInfo, false);
    thumb->SetScale(0.45f, 0.45f);
    const CVec2 size = thumb->GetWH() * 0.45f;
    const float top = -(backdrop->GetH() * std::fabs(backdrop->GetScale().y) + 10.0f);
    CColouredQuad* frame = Quad(backdrop, CVec2(0.0f, top), size + CVec2(2.0f, 2.0f), CRGBA(33, 116, 186, 255));
    CColouredQuad* inner = Quad(frame, CVec2(1.0f, 1.0f), size + CVec2(1.0f, 1.0f), CRGBA(140, 221, 255, 255));
    thumb->SetParent(inner);
    m_countdownText = Text(m_pGamePointers, "vudadure_60_yellow", "", thumb, CVec2());
    m_countdownText->SetScale(1.0f / 0.45f, 1.0f / 0.45f);
    SetCountdownTime(static_cast<int>(std::ceil(m_data.m_countdownSeconds)));
}

void CBattleCardDeckScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    m_infoButton.reset();
    m_root.DeleteChildren();
    if (m_focus != nullptr)
    {
        m_focus->Reset();
        m_focus->ForgetTouched();
    }
    m_overlayLayer.DeleteChildren();
    if (m_pTransitions && m_dimTransition != -1)
        m_pTransitions->DeleteTransition(m_dimTransition);
    m_dimTransition = -1;
    SendDeckAnalytics();
    if (m_pStoreInterface)
        m_pStoreInterface->RemoveDelegate(this);
    CObserver<ScreenResizedEvent>::Unsubscribe(m_pEventManager);
    CObserver<CTowerCardUnlockedEvent>::Unsubscribe(m_pEventManager);
    CObserver<CCardUnlocked>::Unsubscribe(m_pEventManager);
    CObserver<CDeckPurchased>::Unsubscribe(m_pEventManager);
    CObserver<CClubPurchased>::Unsubscribe(m_pEventManager);
    CObserver<CSKUFieldUpdatedEvent>::Unsubscribe(m_pEventManager);
    m_collection = nullptr;
    m_deckList = nullptr;
    m_selectedCard = nullptr;
    m_hoverCard = nullptr;
    m_lastAnimatedSlot = nullptr;
    m_pendingButton = nullptr;
    m_deckSlotButtons.clear();
    m_buttons.clear();
    m_filterButtons.clear();
    m_sortArrows.clear();
}

// --- Controls ---

void CBattleCardDeckScreen::SetCountdownTime(int seconds)
{
    if (seconds >= 0 && m_countdownText != nullptr)
        m_countdownText->SetText(StringHelper::Format("%d", seconds));
}

void CBattleCardDeckScreen::HideEditOptions()
{
    m_deckSlotsPop->PopOut(0.0f);
}

CSpriteButton* CBattleCardDeckScreen::GetFilterButton(const std::string& feature) const
{
    for (CSpriteButton* button : m_filterButtons)
    {
        if (button->GetName() == "Filter_" + feature)
            return button;
    }
    return nullptr;
}

CBattleCardListItem* CBattleCardDeckScreen::GetDeckSlot(int slot) const
{
    return m_deckList != nullptr ? dynamic_cast<CBattleCardListItem*>(m_deckList->GetItem(slot)) : nullptr;
}

void CBattleCardDeckScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    SetTouchedCard(nullptr);
    if (dynamic_cast<CFlashingButton*>(button) != nullptr)
        m_pendingButton = button;
    else
        HandleButton(button);
    if (m_pInput)
        m_pInput->ResetInput();
}

void CBattleCardDeckScreen::HandleButton(CBaseButton* button)
{
    if (button == nullptr)
        return;
    const std::string name = button->GetName();
    if (name.find("Filter_") != std::string::npos)
        HandleFilter(button);
    else if (name == "Sort_Left" || name == "Sort_Right")
        HandleSorting(name == "Sort_Left");
    else if (name.find("ChangeDeck") != std::string::npos)
        HandleChangeDeck(name);
    else if (name == "AddDeck")
        OfferDeckSlot();
    else if (name == "ConfirmYes_AddDeck")
        BuyDeckSlot();
    else if (name == "Back")
        HandleBackButton();
    else if (name == "Bin")
        ConfirmBin();
    else if (name == "ConfirmYes_Bin")
        ClearOrResetDeck();
    else if (name == "Towers")
    {
        auto* shop = new STowersShopScreenData();
        shop->m_sReturnScreen = "BattleCardDeckScreen";
        shop->m_sTower = "RodoDiridi";
        if (!CloseToScreen("TowersShopScreen", shop))
            delete shop;
    }
    else if (name == "ShowCardInfoScreen")
    {
        const SBattleCardInfo* card = m_selectedCard != nullptr ? m_selectedCard->GetCard() : nullptr;
        if (card != nullptr && !card->m_sDescription.empty())
        {
            auto info = std::make_unique<CardInformationPopupScreenData>();
            info->m_card = card;
            info->m_powerUnlocked = false;
            OpenScreen(m_pGamePointers, this, "CardInformationPopupScreen", info.get(), -10.0f);
            m_popupData = std::move(info);
        }
    }
    UpdateScrollerEnabled();
}

void CBattleCardDeckScreen::FitCollectionText()
{
    FitToRoom(m_collectionText, kCollectionRoom);
}

void CBattleCardDeckScreen::FitSortLabel()
{
    FitToRoom(m_sortLabel, kSortNameRoom);
    if (m_sortLabel == nullptr)
        return;
    // The arrows are the label's children: they keep their own size and place whatever its scale.
    const float scale = m_sortLabel->GetScale().x;
    for (CSpriteButton* arrow : m_sortArrows)
    {
        const bool right = arrow->GetName() == "Sort_Right";
        arrow->SetScale((right ? -1.0f : 1.0f) / scale, 1.0f / scale);
        arrow->SetX((right ? kSortArrowX : -kSortArrowX) / scale);
    }
}

void CBattleCardDeckScreen::HandleSorting(bool left)
{
    const int current = static_cast<int>(m_collection->GetCurrentSortingMethod());
    const int next = ((left ? current - 1 : current + 1) % kSortCount + kSortCount) % kSortCount;
    m_collection->SetSortingMethodAndApply(static_cast<eBattleCardSortingMethod>(next));
    m_sortLabel->SetText(SortName(m_collection->GetCurrentSortingMethod()));
    FitSortLabel();
    m_inputBlock = 0.21f;
    PlayTap();
}

void CBattleCardDeckScreen::HandleFilter(CBaseButton* button)
{
    auto* sprite = dynamic_cast<CSpriteButton*>(button);
    if (!BR_ASSERT(
            sprite != nullptr,
            "CBattleCardDeckScreen::ButtonPressed() - trying to access button as a CSpriteButton when it is not"))
        return;
    std::string feature = button->GetName();
    feature.erase(feature.find("Filter_"), 7);
    const SFilterRow* row = FindFilterRow(feature);
    if (row == nullptr)
        return;
    const auto flag = static_cast<eBattleCardFeature>(row->feature);
    const bool on = (m_collection->GetCurrentFilter() & row->feature) == 0;
    if (on)
        m_collection->AddFilterAndApply(flag);
    else
        m_collection->RemoveFilterAndApply(flag);
    CTextureManager* textures = m_pGamePointers ? m_pGamePointers->m_pTextureManager : nullptr;
    if (textures != nullptr)
        sprite->SetTexture(
            textures->GetSpriteInfoPtr("battle_cards", StringHelper::Format(row->sprite, on ? "on" : "off")), true);
    m_inputBlock = 0.21f;
    PlayTap();
}

// --- Drawing and resizing ---

void CBattleCardDeckScreen::Draw()
{
    if (m_subState == eSS_Hidden)
        return;
    m_root.Draw(true);
    for (CBasePositionableObject* object : m_data.m_lobbyObjects)
    {
        if (object != nullptr && object->m_bVisible)
            object->Draw(true);
    }
    m_overlayLayer.Draw(true);
}

void CBattleCardDeckScreen::HandleEvent(ScreenResizedEvent* /*event*/, bool& /*handled*/)
{
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const float w = static_cast<float>(display->screenWidth.load());
    const float sw = FullWidth();
    const float sh = FullHeight();
    if (m_backButton != nullptr)
        m_backButton->SetXY(ScreenAnchors::Back.m_x, ScreenAnchors::Back.m_y);
    if (m_towersButton != nullptr)
        m_towersButton->SetXY(TowersAnchor().m_x, TowersAnchor().m_y);
    if (m_deckDim != nullptr)
        m_deckDim->SetW(sw);
    for (CColouredQuad* quad : {m_collectionDim, m_focusDim, m_lobbyBackdrop})
    {
        if (quad != nullptr)
            quad->SetWH(CVec2(sw, sh));
    }
    if (m_purchaseOverlay != nullptr)
    {
        for (const CBasePositionableObject& child : m_purchaseOverlay->GetChildren())
        {
            if (auto* quad = dynamic_cast<CColouredQuad*>(const_cast<CBasePositionableObject*>(&child)))
                quad->SetWH(CVec2(sw, sh));
        }
    }
    if (m_clip != nullptr)
    {
        m_clip->m_vClipSize = CVec2(sw, sh);
        m_clip->m_vClipPosition =
            CVec2((w - sw) * 0.5f, m_data.m_inLobby && m_editorLayer ? m_editorLayer->GetY() : 0.0f);
    }
}

namespace
{
const CScreenRegistration kBattleCardDeckScreenRegistration("BattleCardDeckScreen", MakeScreen<CBattleCardDeckScreen>);
} // namespace
