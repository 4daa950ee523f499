#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardLockedPopupScreen.h"

#include <algorithm>
#include <array>
#include <memory>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Click.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/StateObject.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Data/Kesh5ProductList.h"
#include "Game/Events/ShowPlayerStatsOverlay.h"
#include "Game/Events/TowerCardUnlockedEvent.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Towers/TowerUpgradeCosts.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardCollectionDisplay.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardDisplayItem.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardListItem.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/ProgressBar.h"
#include "Game/Screens/Generic/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardInformationPopupScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPopupData.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/Generic/Menu/Store/TowersShopScreen.h"
#include "Game/Screens/Screens.h"

using namespace CardPopupParts;

namespace
{
constexpr const char* kLockedTitleFont = "vudadure_44";
constexpr const char* kLockedBodyFont = "vudadure_24";
constexpr const char* kButtonFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kWinsFont = "vudadure_36";
// Where the medallion events go.
constexpr unsigned int kAnalyticsDestination = 2;
} // namespace

CardLockedPopupScreen::CardLockedPopupScreen(CGameSystemPointers* pointers)
    : CPopupScreenBase("CardLockedPopupScreen", pointers),
      m_focus(pointers, pointers ? pointers->m_pTransitions : nullptr)
{
    m_fBackdropAlpha = 220.0f;
}

CardLockedPopupScreen::~CardLockedPopupScreen()
{
    // The mini copy leaves the dim layer before the scene goes; a large card still waiting to
    // swap in has no parent to free it.
    m_focus.DropMini();
    CBattleCardAnimator& animator = m_focus.GetAnimator();
    animator.ClearAnimations();
    if (animator.GetCard() != nullptr && animator.GetCard()->GetParent() == nullptr)
    {
        animator.GetCard()->DeleteChildren();
        delete animator.GetCard();
    }
    animator.SetCard(nullptr);
}

CPlayerProfileV1* CardLockedPopupScreen::Profile() const
{
    return m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
}

const SBattleCardInfo* CardLockedPopupScreen::FindCard() const
{
    return FindCardByName(m_pGamePointers, m_cardName);
}

CBaseButton* CardLockedPopupScreen::GetClubButton() const
{
    return m_clubButton;
}

CBaseButton* CardLockedPopupScreen::GetUnlockButton() const
{
    return m_unlockButton;
}

// --- Set-up ---

void CardLockedPopupScreen::Init(IScreenData* data)
{
    // 1. The base, sheets and fonts.
    CPopupScreenBase::Init(data);
    for (const char* sheet : {"battle_cards", "power_cards", "in_game_hud", "card_vornix_quibs", "lobby_screen"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    for (const char* font :
         {"vudadure_44", "vudadure_20", "vudadure_24", "vudadure_30_yellow_grey_stroke", "vudadure_36"})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);

    // 2. The data.
    const auto* popupData = ReceivedData(data);
    if (popupData != nullptr)
    {
        m_collection = popupData->collection;
        if (popupData->card != nullptr)
            m_cardName = popupData->card->m_sName;
    }
    // The card list may be built anew while the popup shows: the card is found by its name.
    const SBattleCardInfo* card = FindCard();
    if (!BR_ASSERT(card != nullptr, "CardLockedPopupScreen::Init() - no card to show"))
        return;

    // 3. The panel and the title.
    m_panel = Layout(m_pGamePointers, kCardsFolder, "unlock_popup.json", m_pRoot.get(), CVec2(0.0f, -10.0f));
    if (const SBattleCardSection* tower = card->GetTowerSection())
        m_title = tower->m_sText;
    else if (const SBattleCardSection* power = card->GetPowerSection())
        m_title = power->m_sText;

    // 5. The layout of the unlock method.
    if (card->m_eUnlockMethod == BattleCardUnlockMethod::Win)
        SetUpWinUnlockLayout(*m_panel, *card);
    else
        SetUpTowerUnlockLayout(*m_panel, *card);

    // 6. "Close", and 7. the information button.
    const CVec2 panelHalf = m_panel->GetHalfSize() * m_panel->GetScale();
    CFlashingButton* close =
        FlashingButton(m_pGamePointers, this, "Close", kMainMenuFolder, "back_button.json", m_panel, CVec2());
    const CVec2 closeHalf = close->GetHalfSize() * close->GetScale();
    close->SetXY(std::round(closeHalf.x - panelHalf.x - 60.0f), std::round(panelHalf.y + 25.0f));
    UIHelpers::FitLabelInButton(Text(m_pGamePointers, kButtonFont, "BACK", close, CVec2(25.0f, 5.0f),
                                     SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM));
    m_closeButton = close;
    if (!card->m_sDescription.empty())
        SpriteButton(m_pGamePointers, this, "ShowCardInfoScreen", "lobby_screen", "white_info_icon", m_panel,
                     CVec2(panelHalf.x + 20.0f, 15.0f - panelHalf.y));

    // 8. The dim behind a list card shown large.
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const CVec2 screen(static_cast<float>(display->fullWidth.load()), static_cast<float>(display->screenHeight.load()));
    m_dimRoot = new CBasePositionableObject();
    m_dimRoot->SetXY(-screen.x * 0.5f, -screen.y * 0.5f);
    m_dimRoot->SetParent(m_pRoot.get());
    m_dimQuad = Quad(m_dimRoot, CVec2(), screen, CRGBA(50, 0, 50, 0));
    m_dimQuad->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);

    // 9. The purchase wait overlay.
    SetUpPurchaseWaitSpinner();

    // 10. Events, the store and the currency bar.
    CObserver<CQueuedPurchasesUpdated>::Subscribe(m_pEventManager);
    CObserver<CCardUnlocked>::Subscribe(m_pEventManager);
    CObserver<CClubPurchased>::Subscribe(m_pEventManager);
    if (m_pStoreInterface)
        m_pStoreInterface->AddDelegate(this);
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CShowPlayerStatsOverlay>(true, 0, 0));
}

CBasePositionableObject* CardLockedPopupScreen::CardGroup(CBasePositionableObject& panel, CVec2 position,
                                                          const SBattleCardInfo& shown)
{
    auto* group = new CBasePositionableObject();
    group->SetXY(position);
    group->SetParent(&panel);
    GlowGroup(m_pGamePointers, "unlock_card_glow.json", group);
    CBattleCardDisplayItem* card = Card(m_pGamePointers, &shown, eBCDS_Full, group);
    card->SetScale(1.07f, 1.07f);
    m_flare = Layout(m_pGamePointers, kTowersFolder, "purchase_item_flare.json", card);
    m_flare->SetScale(0.5f, 0.5f);
    m_flare->m_bVisible = false;
    return group;
}

void CardLockedPopupScreen::SetUpWinUnlockLayout(CBasePositionableObject& panel, const SBattleCardInfo& card)
{
    // 1. The room; 2. the card.
    const std::string room = CBattleCardDataList::GetCardUnlockRoomDisplayName(card);
    CardGroup(panel, CVec2(-85.0f, -26.0f), card);

    // 3. The set label.
    std::string setText = "Basic Set Card";
    std::string iconSheet;
    std::string iconName;
    float iconScale = 1.0f;
    if (card.m_iCardSet == eBattleCardSet_Veteran)
    {
        setText = "Veteran Set Card";
        iconSheet = "lobby_screen";
        iconName = "icon_veteran";
        iconScale = 1.1111f;
    }
    else if (card.m_iCardSet == eBattleCardSet_Power)
    {
        setText = "Power Set Card";
        const SBattleCardSection* power = card.GetPowerSection();
        CPowerFactory* powers = m_pGamePointers ? m_pGamePointers->m_pPowerFactory : nullptr;
        const SPowerInfo* info = power != nullptr && powers != nullptr ? powers->GetPowerInfo(power->m_uType) : nullptr;
        BR_ASSERT(info != nullptr, "Power set without power info");
        iconSheet = "battle_cards";
        iconName =
            info != nullptr && info->TargetingSide == 1 ? "large_power_card_attack_defence" : "large_power_card_attack";
    }
    CTextObject* setLabel = Text(m_pGamePointers, kLockedBodyFont, Upper(setText), &panel, CVec2(45.0f, -70.0f));
    setLabel->SetScale(0.9f, 0.9f);
    if (!iconName.empty())
    {
        CSprite* icon = Sprite(m_pGamePointers, iconSheet, iconName, nullptr);
        icon->SetScale(iconScale, iconScale);
        const float textHalf = setLabel->GetW() * 0.5f;
        const float iconHalf = icon->GetW() * 0.5f * iconScale;
        setLabel->SetAlignmentX(SPRITE_ALIGNMENT_LEFT);
        setLabel->MoveX(-(textHalf + iconHalf));
        icon->SetXY(setLabel->GetW() + iconHalf + 20.0f, 0.0f);
        icon->SetParent(setLabel);
    }

    // 4. The wins.
    CPlayerProfileV1* profile = Profile();
    const bool club = profile != nullptr && profile->HasCurrentClubRoomMembership();
    const int required = CBattleCardDataList::GetCardRequiredWins(card, false);
    const int bonus = CBattleCardDataList::GetCardBonusWins(card, false, club);
    const int64_t progress = profile != nullptr ? profile->GetCardUnlockProgress(card) : 0;
    const int shown = static_cast<int>(std::min<int64_t>(required, progress + bonus));
    m_winsText = Text(m_pGamePointers, kWinsFont, StringHelper::Format("%s Wins\n%d/%d", room.c_str(), shown, required),
                      &panel, CVec2(43.0f, -38.0f));
    m_winsText->SetWrap(200.0f, true);
    m_winsText->SetScale(0.85f, 0.85f);

    // 5. The bar, its glow and the mini card at its end.
    auto* barGroup = new CBasePositionableObject();
    barGroup->SetXY(45.0f, -6.0f);
    barGroup->SetParent(&panel);
    CCompoundSprite* background = Layout(m_pGamePointers, kCardsFolder, "large_progress_bar_empty.json", nullptr);
    CCompoundSprite* fill = Layout(m_pGamePointers, kCardsFolder, "large_progress_bar_full.json", nullptr);
    m_progressBar =
        new CProgressBar(background->GetWH(), background, PROGRESS_BAR_CLIPPED, fill, PROGRESS_BAR_HORIZONTAL);
    m_progressBar->SetScale(1.0f, 1.1f);
    m_progressBar->SetParent(barGroup);
    if (required > 0)
        m_progressBar->SetProgress(std::clamp(static_cast<float>(shown) / static_cast<float>(required), 0.0f, 1.0f));
    CStateObject* glow = GlowGroup(m_pGamePointers, "large_progress_bar_glow.json", nullptr);
    glow->SetAlignmentX(SPRITE_ALIGNMENT_LEFT);
    m_progressBar->AddForeground(PROGRESS_BAR_CLIPPED, glow);
    CBattleCardDisplayItem* mini = Card(m_pGamePointers, &card, eBCDS_Mini, m_progressBar);
    mini->SetX(m_progressBar->GetHalfSize().x * m_progressBar->GetScale().x -
               mini->GetHalfSize().x * mini->GetScale().x + 5.0f);

    // 6. The club head start.
    m_clubButton = FlashingButton(m_pGamePointers, this, "Club", kCardsFolder, "club_head_start_button.json", &panel,
                                  CVec2(40.0f, 18.0f));
    Text(m_pGamePointers, kButtonFont, "Club: 50% Head Start!", m_clubButton, CVec2(0.0f, -3.0f))
        ->SetScale(0.55f, 0.55f);
    m_clubBanner = Sprite(m_pGamePointers, "battle_cards", "club_head_start_banner", &panel, CVec2(40.0f, 18.0f));
    m_clubBanner->SetScale(0.6f, 0.6f);
    SetClubStatus(club);

    // 7. A card the store sells.
    if (card.m_sProductID.empty())
        return;
    const SKesh5Product* row = FindProductByName(card.m_sProductID);
    if (row == nullptr)
        return;
    m_product = m_pStoreInterface ? m_pStoreInterface->GetProductInfo(row->platformId) : nullptr;
    BR_ASSERT(m_product != nullptr,
              StringHelper::Format("No product info for veteran card %s, card ID: %s", m_title.c_str(), row->platformId)
                  .c_str());
    if (m_product == nullptr || m_product->m_sPrice.empty())
    {
        BR_ASSERT(false, StringHelper::Format("No localised price for veteran card %s, card ID: %s", m_title.c_str(),
                                              row->platformId)
                             .c_str());
        m_product = nullptr;
        return;
    }
    Text(m_pGamePointers, kLockedBodyFont, "Get it now!", &panel, CVec2(0.0f, 48.0f));
    CSpriteButton* buy =
        SpriteButton(m_pGamePointers, this, "Buy", "lobby_screen", "unlock_button_small", &panel, CVec2(0.0f, 72.0f));
    m_priceText = Text(m_pGamePointers, kButtonFont, m_product->m_sPrice, buy, CVec2(0.0f, -5.0f));
}

void CardLockedPopupScreen::SetUpTowerUnlockLayout(CBasePositionableObject& panel, const SBattleCardInfo& card)
{
    const SBattleCardTowerSection* section = card.GetTowerSection();
    if (!BR_ASSERT(section != nullptr, "CardLockedPopupScreen - a tower-tier card without a tower section"))
        return;
    // 1. The tower and the tier shown.
    CTowerFactory* towers = m_pGamePointers ? m_pGamePointers->m_pTowerFactory : nullptr;
    const STowerInfo* tower = towers != nullptr ? towers->GetTowerInfo(section->m_uType) : nullptr;
    const std::string displayName =
        towers != nullptr ? towers->FlagToString(CTowerFactory::eCategory_DisplayName, section->m_uType) : "";
    const int shownTier = std::max({section->m_iUpgrades[0], section->m_iUpgrades[1], 1});
    CPlayerProfileV1* profile = Profile();

    // 2. The first locked tier.
    m_firstLockedTier = 5;
    for (uint32_t t = 0; t <= 4 && profile != nullptr; ++t)
    {
        if (profile->IsTowerUpgradeLocked(section->m_uType, t))
        {
            m_firstLockedTier = t;
            break;
        }
    }

    // 3. The title; 4. the tier needed.
    CTextObject* title = Text(m_pGamePointers, kLockedTitleFont, Upper(m_title), &panel, CVec2(0.0f, -115.0f));
    if (title->GetW() > 290.0f)
        title->SetScale(290.0f / title->GetW(), 290.0f / title->GetW());
    CTextObject* need =
        Text(m_pGamePointers, kLockedBodyFont,
             StringHelper::Format("You need to unlock Tier %d %s to get this card", shownTier, displayName.c_str()),
             &panel, CVec2(-20.0f, -80.0f), SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    need->SetWrap(180.0f, true);
    need->SetScale(0.85f, 0.85f);

    // 5. The other cards the tier unlocks.
    CBattleCardDataList* cards = m_pGamePointers ? m_pGamePointers->m_pBattleCardDataList : nullptr;
    std::vector<std::string> names;
    if (cards != nullptr)
        names = cards->GetCardsUnlockedByTower(section->m_uType, static_cast<unsigned>(std::max(2, shownTier)));
    std::erase(names, card.m_sName);
    if (!names.empty())
    {
        m_extraCardsText = Text(m_pGamePointers, kLockedBodyFont,
                                StringHelper::Format("+ Unlocks %u extra card%s", static_cast<unsigned>(names.size()),
                                                     names.size() == 1 ? "" : "s"),
                                &panel, CVec2(-20.0f, -30.0f), SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
        m_extraCardsText->SetScale(0.85f, 0.85f);
        auto* group = new CBasePositionableObject();
        group->SetParent(&panel);
        m_extraCardList = new CUIList(m_pGamePointers, CVec2(50.0f, 8.0f), CVec2(150.0f, 58.0f));
        m_extraCardList->m_vCellSize = CVec2(32.0f, 50.0f);
        m_extraCardList->SetParent(group);
        for (const std::string& name : names)
        {
            const SBattleCardInfo* extra = cards->GetInfo(name, false);
            CBattleCardDisplayItem* mini =
                extra != nullptr ? Card(m_pGamePointers, extra, eBCDS_Mini, nullptr) : nullptr;
            m_extraCardList->AddItem(std::make_unique<CBattleCardListItem>(CVec2(32.0f, 50.0f), nullptr, mini,
                                                                           m_pGamePointers->m_pTransitions));
        }
        m_extraCardNames = names;
        auto click = std::make_shared<CUIListController_Click>(m_pGamePointers, true, 10.0f);
        click->AddListener(this);
        m_extraCardList->AddController(click);
    }

    // 6. The card.
    CardGroup(panel, CVec2(-68.0f, -26.0f), card);
    Sprite(m_pGamePointers, "battle_cards", "basic_set_icon", &panel, CVec2(-129.0f, -85.0f));

    // 7. The battle score gate, or the medallion price.
    const uint32_t bsCost = CTowersShopScreen::GetUpgradeBattleScoreCost(tower, static_cast<unsigned>(shownTier));
    if (profile != nullptr && profile->BattleScore < bsCost)
    {
        Text(m_pGamePointers, kLockedBodyFont, "Unlocks At:", &panel, CVec2(-69.0f, 46.0f));
        CSprite* icon = Sprite(m_pGamePointers, "shared_sheet", "battlescore_icon", nullptr);
        const float iconHalf = icon->GetHalfSize().x * icon->GetScale().x;
        m_priceText = Text(m_pGamePointers, "vudadure_30_grey_stroke", StringHelper::Format("%u", bsCost), &panel,
                           CVec2(iconHalf - 69.0f, 67.0f));
        icon->SetXY(m_priceText->GetX() - m_priceText->GetHalfSize().x * m_priceText->GetScale().x - iconHalf - 3.0f,
                    m_priceText->GetY() + 5.0f);
        icon->SetParent(&panel);
    }
    else
    {
        m_unlockButton = SpriteButton(m_pGamePointers, this, "Unlock", "lobby_screen", "unlock_button_lobby", &panel,
                                      CVec2(-69.0f, 72.0f));
        Text(m_pGamePointers, kLockedBodyFont,
             shownTier > 2 ? StringHelper::Format("Get Tier %d", shownTier) : std::string("Get Tier 1 & 2"), &panel,
             CVec2(-69.0f, 46.0f));
        const int price = tower != nullptr && profile != nullptr
                              ? GetTotalMedallionCostToUnlockTowerTier(*tower, section->m_uType, shownTier, *profile)
                              : 0;
        m_priceText =
            Text(m_pGamePointers, kButtonFont, StringHelper::Format("%d", price), m_unlockButton, CVec2(7.0f, -5.0f));
        CSprite* icon = Sprite(m_pGamePointers, "lobby_screen", "medallion_icon_small", nullptr);
        icon->SetXY(m_priceText->GetX() - m_priceText->GetHalfSize().x * m_priceText->GetScale().x -
                        icon->GetHalfSize().x * icon->GetScale().x,
                    m_priceText->GetY() + 5.0f);
        icon->SetParent(m_unlockButton);
    }

    // 8. The store product of the tower's tiers.
    const STowerUnlock* unlock = nullptr;
    for (const STowerUnlock& entry : tower_unlocks)
    {
        if (entry.towerType == section->m_uType)
            unlock = &entry;
    }
    const char* productId = unlock != nullptr ? unlock->productIds[m_firstLockedTier < 3 ? 0 : 1] : nullptr;
    m_product = productId != nullptr && *productId != '\0' && m_pStoreInterface
                    ? m_pStoreInterface->GetProductInfo(productId)
                    : nullptr;
    if (m_product == nullptr)
        return;
    CSpriteButton* buy =
        SpriteButton(m_pGamePointers, this, "Buy", "lobby_screen", "unlock_button_lobby", &panel, CVec2(69.0f, 72.0f));
    Text(m_pGamePointers, kLockedBodyFont, m_firstLockedTier < 3 ? "Buy All Tiers For" : "Buy Tier 3 & 4 For", &panel,
         CVec2(69.0f, 46.0f));
    Text(m_pGamePointers, kButtonFont, m_product->m_sPrice, buy, CVec2(0.0f, -5.0f));
}

void CardLockedPopupScreen::SetUpPurchaseWaitSpinner()
{
    m_waitRoot = WaitOverlay(m_pGamePointers, m_pRoot.get(), CVec2());
}

void CardLockedPopupScreen::Uninit()
{
    CObserver<CQueuedPurchasesUpdated>::Unsubscribe(m_pEventManager);
    CObserver<CCardUnlocked>::Unsubscribe(m_pEventManager);
    CObserver<CClubPurchased>::Unsubscribe(m_pEventManager);
    if (m_pTransitions && m_dimTransition != -1)
        m_pTransitions->DeleteTransition(m_dimTransition);
    m_dimTransition = -1;
    if (m_pStoreInterface)
        m_pStoreInterface->RemoveDelegate(this);
    if (m_pTransitions && m_progressTransition != -1)
        m_pTransitions->DeleteTransition(m_progressTransition);
    m_progressTransition = -1;
    m_pendingButton = nullptr;
    m_focus.DropMini();
    CPopupScreenBase::Uninit();
}

// --- The tier purchase ---

int CardLockedPopupScreen::GetTotalMedallionCostToUnlockTowerTier(const STowerInfo& tower, uint64_t towerType, int tier,
                                                                  const CPlayerProfileV1& profile)
{
    return TowerUpgradeCosts::MedallionsToUnlockUpTo(tower, towerType, tier, profile);
}

void CardLockedPopupScreen::UnlockUpgradeTier()
{
    // One purchase per popup: the press that bought the tiers started the animation that closes it.
    if (m_tierBought || IsUnlockAnimationRunning())
        return;
    CPlayerProfileV1* profile = Profile();
    const SBattleCardInfo* card = FindCard();
    const SBattleCardTowerSection* section = card != nullptr ? card->GetTowerSection() : nullptr;
    CTowerFactory* towers = m_pGamePointers ? m_pGamePointers->m_pTowerFactory : nullptr;
    const STowerInfo* tower =
        section != nullptr && towers != nullptr ? towers->GetTowerInfo(section->m_uType) : nullptr;
    if (profile == nullptr || tower == nullptr)
    {
        BR_ASSERT(false, "CardLockedPopupScreen::UnlockUpgradeTier() - no tower to unlock");
        return;
    }

    // 1. The tier bought (tiers 1 and 2 go together) and its price.
    const uint64_t towerType = section->m_uType;
    const int tier = std::max({section->m_iUpgrades[0], section->m_iUpgrades[1], 2});
    const int cost = GetTotalMedallionCostToUnlockTowerTier(*tower, towerType, tier, *profile);

    // 2. Too few medallions: ask whether to get more; nothing changes.
    if (profile->Medallions < static_cast<uint64_t>(cost))
    {
        auto* confirm = new SConfirmationScreenData(
            this, nullptr, "NOT ENOUGH MEDALLIONS!",
            "You do not have enough medallions to unlock this item...\n\nGet more Medallions?");
        m_pendingConfirmation.reset(confirm);
        OpenScreen(m_pGamePointers, GetParent() ? GetParent() : this, "ConfirmationScreen", confirm, -10.0f);
        return;
    }

    // 3. Buy.
    m_tierBought = true;
    const std::string name = towers->FlagToString(CTowerFactory::eCategory_TowerType, towerType);
    profile->SpendMedallions(static_cast<uint64_t>(cost),
                             StringHelper::Format("Card Unlock %s straight to Tier %d", name.c_str(), tier));
    REZodedudadData event("medallionPurchase");
    event.AddPair("item_name", StringHelper::Format("CardUnlock%sTier%d", name.c_str(), tier))
        .AddPair("medallions", cost)
        .AddPair("current_energy", static_cast<int>(profile->m_uEnergy))
        .AddPair("max_energy", 0);
    REZodedudad::Instance()->SendDataEvent(event, true, AnalyticsEventGroups::Global, kAnalyticsDestination);

    // 3.4 The cards the tiers bring are new, and need no popup of their own.
    CBattleCardDataList* cards = m_pGamePointers->m_pBattleCardDataList;
    std::vector<std::string> unlocked;
    if (cards != nullptr)
        unlocked = cards->GetCardsUnlockedByTower(towerType, static_cast<unsigned>(tier));
    unlocked.push_back(m_cardName);
    for (const std::string& card : unlocked)
    {
        profile->SetNewCard(card, true);
        profile->SetCardUnlockedPopupSeen(card);
    }

    // 3.5 The tiers still locked.
    for (int t = 2; t <= tier; ++t)
    {
        if (!profile->IsTowerUpgradeLocked(towerType, static_cast<uint32_t>(t)))
            continue;
        profile->UnlockTower(towerType, true);
        profile->UnlockTowerUpgrade(towerType, static_cast<uint32_t>(t));
        profile->AddNewItemToSee(name, t);
    }

    // 3.6 to 3.8
    profile->Save(m_pFileIO, {});
    StartTowerUnlockAnimation();
    if (m_pEventManager)
        m_pEventManager->QueueEvent(std::make_unique<CTowerCardUnlockedEvent>(towerType));
}

// --- Per frame ---

bool CardLockedPopupScreen::IsUnlockAnimationRunning() const
{
    return (m_flare != nullptr && m_flare->m_bVisible) || m_progressTransition != -1;
}

bool CardLockedPopupScreen::IsBusy(bool ignoreWaitOverlay) const
{
    return (!ignoreWaitOverlay && m_waitRoot != nullptr && m_waitRoot->m_bVisible) || m_eSubState != SUBSTATE_SHOWN ||
           m_pendingButton != nullptr || IsUnlockAnimationRunning();
}

void CardLockedPopupScreen::Process(const SGameTime& time)
{
    // 1. The base, the scene and the large card.
    CPopupScreenBase::Process(time);
    if (m_pRoot)
        m_pRoot->Process_r(time);
    m_focus.GetAnimator().Process();

    // 2. A flashing button acts once its flash is over.
    if (CBaseButton* button = TakeButtonAfterFlash(m_pendingButton))
        HandleButton(*button);

    // 3. The unlock animation.
    if (m_flare != nullptr && m_flare->m_bVisible)
    {
        if (m_progressTransition != -1 && m_pTransitions)
        {
            if (m_progressBar != nullptr)
                m_progressBar->SetProgress(
                    std::clamp(m_pTransitions->GetCurrentValue(m_progressTransition), 0.0f, 1.0f));
            if (m_pTransitions->IsEnded(m_progressTransition))
            {
                m_pTransitions->DeleteTransition(m_progressTransition);
                m_progressTransition = -1;
            }
        }
        const CAnimationSystem* animation = m_flare->GetAnimationSystem();
        const bool flareEnded = animation == nullptr || animation->GetTime() >= animation->GetLength();
        if (flareEnded && m_progressTransition == -1)
        {
            m_flare->m_bVisible = false;
            if (m_collection != nullptr)
                m_collection->RefreshCardLocks();
            ChangeState(SUBSTATE_HIDING);
            OpenInformation(GetParent(), true);
        }
    }

    // 4. The dim of the large view.
    if ((m_subState == eSS_Showing || m_subState == eSS_Closing) && m_dimTransition != -1 && m_pTransitions)
    {
        m_dimQuad->SetAlpha(
            static_cast<unsigned char>(std::clamp(m_pTransitions->GetCurrentValue(m_dimTransition), 0.0f, 255.0f)),
            COLOURED_CORNER_ALL);
        if (m_pTransitions->IsEnded(m_dimTransition))
        {
            m_pTransitions->DeleteTransition(m_dimTransition);
            m_dimTransition = -1;
        }
    }
    if (m_subState == eSS_Closing && !m_focus.GetAnimator().IsAnimating() && m_dimTransition == -1)
    {
        m_focus.Drop();
        m_subState = eSS_Idle;
    }

    // 5. The currency bar goes while the popup hides.
    if (m_eSubState == SUBSTATE_HIDING)
        CEventManager::SendEvent(m_pEventManager, std::make_unique<CShowPlayerStatsOverlay>(false, 0, 0));
}

void CardLockedPopupScreen::Input(const SGameTime& time)
{
    if (IsBusy(false))
        return;
    if (m_extraCardList != nullptr)
        m_extraCardList->Input(time, true);
    if (m_subState == eSS_Idle)
        InputAll(time);
}

bool CardLockedPopupScreen::HandleBackButton()
{
    if (IsBusy(true))
        return false;
    ChangeState(SUBSTATE_HIDING);
    return true;
}

// --- Buttons ---

void CardLockedPopupScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    const auto* flashing = dynamic_cast<CFlashingButton*>(button);
    if (flashing != nullptr && flashing->IsFlashing())
        m_pendingButton = button;
    else
        HandleButton(*button);
    if (m_pInput)
        m_pInput->ResetInput();
}

void CardLockedPopupScreen::OpenInformation(CBaseScreen* parent, bool powerUnlocked)
{
    const SBattleCardInfo* card = FindCard();
    if (card == nullptr || card->m_sDescription.empty())
        return;
    m_infoData = std::make_unique<CardInformationPopupScreenData>();
    m_infoData->m_card = card;
    m_infoData->m_powerUnlocked = powerUnlocked;
    OpenScreen(m_pGamePointers, parent != nullptr ? parent : this, "CardInformationPopupScreen", m_infoData.get(),
               -1.0f);
}

void CardLockedPopupScreen::HandleButton(CBaseButton& button)
{
    const std::string& name = button.GetName();
    CPlayerProfileV1* profile = Profile();
    if (name == "Close")
    {
        ChangeState(SUBSTATE_HIDING);
    }
    else if (name == "Buy")
    {
        const bool waiting = m_waitRoot != nullptr && m_waitRoot->m_bVisible;
        if (waiting || m_pStoreInterface == nullptr ||
            m_pStoreInterface->IAPAvailability() != CStoreInterface::kAvailabilityReadyOnline || m_product == nullptr ||
            m_product->m_sProductId.empty() || profile == nullptr)
            return;
        profile->AddAttemptedPurchase(m_product->m_sProductId);
        m_pStoreInterface->BuyProduct(m_product->m_sProductId, "CardLockedPopupScreen", m_title);
        profile->Save(m_pFileIO, {});
    }
    else if (name == "Unlock")
    {
        UnlockUpgradeTier();
    }
    else if (name == "ConfirmYes")
    {
        auto* deckScreen = dynamic_cast<CBattleCardDeckScreen*>(GetParent());
        if (deckScreen == nullptr)
            return;
        // The store opens on its medallion offers.
        auto data = std::make_unique<SStoreScreenData>();
        data->m_sReturnScreen = deckScreen->GetName();
        data->m_TagFilter[0] = StoreTags::MEDALLIONS;
        data->m_TagFilter[1] = 0;
        data->m_TagFilter[2] = StoreTags::PACK;
        if (m_pGamePointers != nullptr && m_pGamePointers->m_pPremiumItemsManager != nullptr)
            data->m_Items = m_pGamePointers->m_pPremiumItemsManager->GetLandingItems("BuyMoreMedallions");
        ChangeState(SUBSTATE_HIDING);
        // The editor takes the record only when it agrees to close.
        if (deckScreen->CloseToScreen("StoreScreen", data.get()))
            data.release();
    }
    else if (name == "Club")
    {
        m_clubData = std::make_unique<SClubJoinPopupData>();
        m_clubData->delegate = this;
        m_clubData->headline = kClubHeadline;
        OpenScreen(m_pGamePointers, this, "ClubJoinPopup", m_clubData.get(), -1.0f);
    }
    else if (name == "ShowCardInfoScreen")
    {
        OpenInformation(this, false);
    }
}

// --- Pieces ---

void CardLockedPopupScreen::SetClubStatus(bool isClubMember)
{
    const SBattleCardInfo* card = FindCard();
    if (m_clubButton == nullptr || card == nullptr)
        return;
    // 1. The offer or the banner.
    if (isClubMember)
        m_clubButton->SetInvisibleAndDisabled();
    else
        m_clubButton->SetVisibleAndEnabled();
    if (m_clubBanner != nullptr)
        m_clubBanner->m_bVisible = isClubMember;

    // 2. The figures; a card already unlocked shows required of required.
    CPlayerProfileV1* profile = Profile();
    const int required = CBattleCardDataList::GetCardRequiredWins(*card, false);
    const int bonus = CBattleCardDataList::GetCardBonusWins(*card, false, isClubMember);
    const int64_t progress = profile != nullptr ? profile->GetCardUnlockProgress(*card) : 0;
    int shown = static_cast<int>(std::min<int64_t>(required, progress + bonus));
    if (profile != nullptr && profile->IsCardUnlocked(*card))
        shown = required;
    if (m_progressBar != nullptr && required > 0)
        m_progressBar->SetProgress(std::clamp(static_cast<float>(shown) / static_cast<float>(required), 0.0f, 1.0f));
    if (m_winsText != nullptr)
        m_winsText->SetText(StringHelper::Format(
            "%s Wins\n%d/%d", CBattleCardDataList::GetCardUnlockRoomDisplayName(*card).c_str(), shown, required));

    // 3. The head start marker at the bar's left end.
    if (isClubMember && m_progressBar != nullptr)
    {
        if (m_clubMarker != nullptr)
        {
            m_clubMarker->DeleteChildren();
            delete m_clubMarker;
        }
        m_clubMarker = Layout(m_pGamePointers, kCardsFolder, "card_50perc_marker_large.json", m_progressBar,
                              CVec2(-m_progressBar->GetHalfSize().x * m_progressBar->GetScale().x, 0.0f));
        m_clubMarker->SetAlignmentX(SPRITE_ALIGNMENT_LEFT);
    }
}

void CardLockedPopupScreen::StartTowerUnlockAnimation()
{
    if (m_progressTransition != -1 || m_flare == nullptr)
        return;
    m_flare->m_bVisible = true;
    m_flare->SetTime(0.0f);
    if (CAnimationSystem* animation = m_flare->GetAnimationSystem())
        animation->PlayOnce(true);
    if (m_progressBar != nullptr && m_pTransitions)
        m_progressTransition =
            m_pTransitions->CreateTransition(m_progressBar->GetProgress(), 1.0f, 1.0f, TRANSITION_QUAD_IN_OUT, 0, true);
}

void CardLockedPopupScreen::ChangeScreenState(eSubState state)
{
    if (state == m_subState)
        return;
    m_subState = state;
    if (m_pTransitions == nullptr)
        return;
    if (m_dimTransition != -1)
        m_pTransitions->DeleteTransition(m_dimTransition);
    if (state == eSS_Showing)
    {
        SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
        m_dimTransition = m_pTransitions->CreateTransition(0.0f, 200.0f, 0.1f, TRANSITION_QUAD_IN_OUT, 0, true);
    }
    else if (state == eSS_Closing)
    {
        m_dimTransition = m_pTransitions->CreateTransition(200.0f, 0.0f, 0.1f, TRANSITION_QUAD_IN_OUT, 0, true);
    }
    else
    {
        m_dimTransition = -1;
    }
}

void CardLockedPopupScreen::SetTouchedCard(CUIListItem* item)
{
    auto* touched = dynamic_cast<CBattleCardListItem*>(item);
    if (touched != nullptr && (touched->GetAnimator().IsSwapping() || touched->GetCard() == nullptr))
        touched = nullptr;
    m_focus.SetTouched(touched);
}

std::string CardLockedPopupScreen::ExtraCardName(const CBattleCardListItem& item) const
{
    const int index = item.GetIndex();
    return index >= 0 && static_cast<size_t>(index) < m_extraCardNames.size()
               ? m_extraCardNames[static_cast<size_t>(index)]
               : std::string();
}

void CardLockedPopupScreen::SetFocusCard(CBattleCardListItem* item)
{
    const CBattleCardDisplayItem* listCard = item != nullptr ? item->GetCardItem() : nullptr;
    const SBattleCardInfo* card = item != nullptr ? FindCardByName(m_pGamePointers, ExtraCardName(*item)) : nullptr;
    if (listCard == nullptr || card == nullptr || m_dimRoot == nullptr)
        return;
    // The card's place on the screen, relative to the dim's corner.
    CBasePositionableObject* node = item->GetCard();
    node->UpdateTransform_r();
    m_dimRoot->UpdateTransform_r();
    const CVec2 p = node->GetXYConcat() - m_dimRoot->GetXYConcat();
    const auto largeY = [listCard](const CBattleCardDisplayItem& large) {
        return -(listCard->GetHalfSize().y * listCard->GetScale().y + large.GetHalfSize().y * large.GetScale().y +
                 5.0f);
    };
    if (m_focus.Show(*card, p, p, *m_dimRoot, largeY))
        ChangeScreenState(eSS_Showing);
}

// --- Events and the store ---

void CardLockedPopupScreen::HandleEvent(CQueuedPurchasesUpdated* /*event*/, bool& /*handled*/)
{
    if (m_eSubState != SUBSTATE_SHOWN)
        return;
    CPlayerProfileV1* profile = Profile();
    const SBattleCardInfo* card = FindCard();
    if (BR_ASSERT(card != nullptr, "Card info has gone during purchase") && profile != nullptr &&
        profile->IsCardUnlocked(*card))
        StartTowerUnlockAnimation();
    if (m_waitRoot != nullptr)
        m_waitRoot->m_bVisible = false;
}

void CardLockedPopupScreen::HandleEvent(CCardUnlocked* event, bool& /*handled*/)
{
    // The event names the card by its list key: compared with this popup's card, never with a title
    // (two empty titles would match any card).
    if (m_eSubState != SUBSTATE_SHOWN || event == nullptr || m_cardName.empty() || event->m_sCard != m_cardName)
        return;
    StartTowerUnlockAnimation();
}

void CardLockedPopupScreen::HandleEvent(CClubPurchased* /*event*/, bool& /*handled*/)
{
    SetClubStatus(true);
}

void CardLockedPopupScreen::TransactionStarted(std::string /*productId*/)
{
    if (m_waitRoot != nullptr)
        m_waitRoot->m_bVisible = true;
}

void CardLockedPopupScreen::TransactionCanceled(std::string /*productId*/)
{
    if (m_waitRoot != nullptr)
        m_waitRoot->m_bVisible = false;
}

void CardLockedPopupScreen::TransactionFailed(const STransactionFailure& /*failure*/)
{
    if (m_waitRoot != nullptr)
        m_waitRoot->m_bVisible = false;
}

void CardLockedPopupScreen::ProductPurchased(std::string /*productId*/) {}

void CardLockedPopupScreen::RestoreFailed()
{
    if (m_waitRoot != nullptr)
        m_waitRoot->m_bVisible = false;
}

void CardLockedPopupScreen::RestoreCompleted()
{
    if (m_waitRoot != nullptr)
        m_waitRoot->m_bVisible = false;
}

void CardLockedPopupScreen::VerificationFailed()
{
    if (m_waitRoot != nullptr)
        m_waitRoot->m_bVisible = false;
}

// --- The extra cards' list ---

void CardLockedPopupScreen::UIListClick(CUIList* /*list*/, int /*index*/) {}

void CardLockedPopupScreen::UIListHover(CUIList* /*list*/, int /*index*/) {}

void CardLockedPopupScreen::UIListTouchDown(CUIList* list, int index)
{
    CUIListItem* item = list != nullptr ? list->GetItem(index) : nullptr;
    const CVec2 point = m_pInput ? m_pInput->GetPosition(0, TOUCHTYPE_CURRENT) : CVec2();
    if (item != nullptr && item->HitTest(point))
        SetTouchedCard(item);
    else
        SetTouchedCard(nullptr);
}

void CardLockedPopupScreen::UIListTouch(CUIList* list, int index)
{
    CUIListItem* item = list != nullptr ? list->GetItem(index) : nullptr;
    if (item == nullptr)
        return;
    SetTouchedCard(item);
    if (m_subState != eSS_Showing && m_focus.GetHold() <= 0.5f)
    {
        m_focus.AddHold(static_cast<float>(CApp::m_gameTime.fDeltaTime));
        return;
    }
    CBattleCardListItem* touched = m_focus.GetTouched();
    if (touched == nullptr || m_focus.ShowsCard(ExtraCardName(*touched)))
        return;
    SetFocusCard(touched);
}

void CardLockedPopupScreen::UIListTouchUp(CUIList* /*list*/, int /*index*/)
{
    UIListLostFocus(nullptr);
}

void CardLockedPopupScreen::UIListLostFocus(CUIList* /*list*/)
{
    SetTouchedCard(nullptr);
    if (m_subState != eSS_Showing)
        return;
    m_focus.ShrinkOut(0.2f);
    ChangeScreenState(eSS_Closing);
}

namespace
{
const CScreenRegistration kCardLockedPopupScreenRegistration("CardLockedPopupScreen",
                                                             MakeScreen<CardLockedPopupScreen>);
} // namespace
