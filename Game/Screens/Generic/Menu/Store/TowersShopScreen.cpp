#include "Game/Screens/Generic/Menu/Store/TowersShopScreen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>

#include <memory>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/ExplodedTextObject.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Data/Kesh5ProductList.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Events/HideEarnEnergyEvent.h"
#include "Game/Events/HideEarnMedallionsEvent.h"
#include "Game/Events/HideTitleEvent.h"
#include "Game/Events/MedallionsUpdated.h"
#include "Game/Events/NewItemsNotificationUpdated.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/ProjectileSkinDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Towers/TowerUpgradeCosts.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/FlipCard.h"
#include "Game/Objects/UserInterface/ShopCardParts.h"
#include "Game/Screens/Generic/Menu/Store/ShopMedallions.h"
#include "Game/Objects/UserInterface/PremiumButton.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Objects/UserInterface/TowerShopItem.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Framework/NewFramework/Math/Types/AnchoredPosition.h"
#include "Game/Screens/ScreenAnchors.h"
#include "Game/Objects/UserInterface/TowerShopUpgradeItem.h"
#include "Game/Objects/UserInterface/UpgradeScrollSorter.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Store/DecalShopScreen.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/Generic/Menu/Store/ShopMoneyPurchase.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr int kTowerShopTierCount = 4;
constexpr unsigned int kTowerShopAnalyticsDestination = 2;
// Shop towers: bits 1 to 22, and 33 and 34 (the one-use towers). The test tower (bit 0), the
// track items and the powers are never sold here.
constexpr unsigned long long kFirstShopTower = 2, kLastLowShopTower = (1ull << 23) - 1;
constexpr unsigned long long kFirstHighShopTower = (1ull << 32) + 1, kLastHighShopTower = 1ull << 34;
constexpr int kTowerShopNewItemCategories = 5;
constexpr const char* kTowerShopTitleFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kTowerShopMenuFolder = "Assets/JSON/UILayout/Main Menu/";
constexpr const char* kTowerShopLayouts = "Assets/JSON/UILayout/Towers and Quibs/";
constexpr float kTowerShopCardStep = 200.0f;
constexpr float kTowerShopRowHeight = 280.0f;
constexpr float kTowerShopSlideSeconds = 0.3f;
constexpr float kTowerShopLeaveDelay = 0.15f;
constexpr float kTowerShopPremiumRefreshSeconds = 0.5f;
// The one tower whose premium unlock can be on sale.
constexpr unsigned long long kTowerShopSaleTower = 0x400000;
constexpr const char* kTowerShopSaleProduct = "CobraSale";

// Owned skin icons of one tower taking turns: each fades in, stays and fades out in its own
// three seconds, over and over. Kept on the face so it goes when the face is rebuilt.
class CSkinIconTurns : public CBasePositionableObject
{
public:
    explicit CSkinIconTurns(std::vector<CBasePositionableObject*> icons) : m_Icons(std::move(icons)) { Apply(); }
    void Process(const SGameTime& time) override
    {
        m_fElapsed += static_cast<float>(time.fDeltaTime);
        Apply();
    }

private:
    void Apply()
    {
        for (size_t k = 0; k < m_Icons.size(); ++k)
            if (auto* sprite = dynamic_cast<CSprite*>(m_Icons[k]))
                sprite->SetAlphaf(CTowersShopScreen::SkinIconAlpha(k, m_Icons.size(), m_fElapsed), SPRITE_CORNER_ALL);
    }
    std::vector<CBasePositionableObject*> m_Icons; // siblings on the same face
    float m_fElapsed = 0.0f;
};

float TowerShopScreenWidth()
{
    return static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
}

float TowerShopScreenHeight()
{
    return static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
}

// The flip card an item holds; null when it has none.
CFlipCard* TowerShopCardOf(CBasePositionableObject* item)
{
    if (item == nullptr)
        return nullptr;
    for (const CBasePositionableObject& child : item->GetChildren())
    {
        if (auto* card = dynamic_cast<CFlipCard*>(const_cast<CBasePositionableObject*>(&child)))
            return card;
    }
    return nullptr;
}

bool IsTowerShopTower(unsigned long long type)
{
    return (type >= kFirstShopTower && type <= kLastLowShopTower) ||
           (type >= kFirstHighShopTower && type <= kLastHighShopTower);
}

bool IsEmptyTowerShopCostEntry(const STowerInfo* tower, size_t index)
{
    const auto& costs = tower->upgradeGateways[0];
    return index >= costs.size() || (costs[index].first == 0 && costs[index].second == 0);
}

const STowerUnlock* FindTowerShopUnlockRow(unsigned long long type)
{
    for (const STowerUnlock& row : tower_unlocks)
    {
        if (row.towerType == type)
            return &row;
    }
    return nullptr;
}
// The glow behind a card's face, with the flare a refresh plays (hidden until then) and the
// tower's avatar on it.
CCompoundSprite* AddGlowWithFlare(CBasePositionableObject* face, CTowerShopItem* item, CTextureManager* textures,
                                  CEventManager* events, const std::string& typeName, float avatarScale)
{
    auto* glow = face->AddChild(std::make_unique<CCompoundSprite>(
        CVec2(0.0f, -55.0f),
        textures != nullptr ? textures->LoadCompound(kTowerShopLayouts, "towers_bg_glow_complete.json", true) : nullptr,
        events));
    auto* flare = glow->AddChild(std::make_unique<CCompoundSprite>(
        CVec2(),
        textures != nullptr ? textures->LoadCompound(kTowerShopLayouts, "purchase_item_flare.json", true) : nullptr,
        events));
    flare->SetScale(0.0f, 0.0f);
    item->m_pFlare = flare;
    auto* avatar = glow->AddChild(std::make_unique<CSprite>(
        CVec2(), textures != nullptr ? textures->GetSpriteInfoPtr("basic_avatars", typeName + "_avatar") : nullptr,
        false));
    avatar->SetScale(avatarScale, avatarScale);
    return glow;
}
} // namespace

CTowersShopScreen::CTowersShopScreen(CGameSystemPointers* pointers) : CQuibsBaseScreen("TowersShopScreen", pointers) {}

CTowersShopScreen::~CTowersShopScreen()
{
    if (CTransitions* transitions = m_pGamePointers != nullptr ? m_pGamePointers->m_pTransitions : nullptr)
    {
        for (int id : {m_iEntryTransition, m_iCardsTransition, m_iFanTransition})
        {
            if (id >= 0)
                transitions->DeleteTransition(id);
        }
    }
    // The nodes are the scene tree's: a root that was never uninitialised still frees them.
    if (m_pRoot)
        m_pRoot->DeleteChildren();
}

void CTowersShopScreen::Init(IScreenData* data)
{
    // 1. The screen data.
    CQuibsBaseScreen::Init(data);
    if (const auto* shop = ReceivedData(data))
        m_Data = *shop;

    // 2. The focus, with a product resolved to its tower.
    const std::string focus =
        ResolveFocus(m_Data.m_sTower, m_pGamePointers ? m_pGamePointers->m_pPremiumItemsManager : nullptr);

    // 3. The row in the server's order.
    m_Towers.clear();
    if (CTowerFactory* towers = Towers())
    {
        nlohmann::json settings = nlohmann::json::object();
        if (const BRSKUSettings* sku = BRSKUSettings::GetInstance())
            settings = sku->GetData();
        // Until settings are downloaded the game runs on its fallback settings, which carry the
        // shop's order as well.
        const auto* game = m_pGamePointers ? dynamic_cast<const CKesh5Game*>(m_pGamePointers->m_pApp) : nullptr;
        if ((!settings.is_object() || settings.empty()) && game != nullptr)
            settings = game->GetServerSettingsDocument();
        m_Towers = ListedTowers(ReadTowerShopOrder(settings, *towers), *towers);
    }
    const int focusIndex = FindFocusIndex(m_Towers, focus);
    CentreOn(m_Towers.empty() ? -1 : std::max(focusIndex, 0));

    // 4. What it draws with, the root at the screen's centre and the row of cards.
    for (const char* font : {"vudadure_20", "vudadure_24", "vudadure_22_black_stroke", "vudadure_30_grey_stroke",
                             kTowerShopTitleFont, "vudadure_22_grey_stroke"})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    for (const char* sheet : {"shared_sheet", "shared_screen", "lobby_screen", "basic_avatars",
                              "towers_almanac_upgrades", "shop_towers", "shop_currency"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    const auto* globals = CGlobalVariables::Instance();
    const float width = static_cast<float>(globals->screenWidth.load());
    const float height = static_cast<float>(globals->screenHeight.load());
    m_pRoot = std::make_unique<CBasePositionableObject>();
    m_pRoot->SetXY(width * 0.5f, height * 0.5f);
    m_pCardsRoot = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    m_pCardsRoot->SetXY(0.0f, -15.0f);
    CreateTowerScroller(focusIndex);

    // 5. The slide in and out, waiting for Show.
    if (CTransitions* transitions = m_pGamePointers != nullptr ? m_pGamePointers->m_pTransitions : nullptr)
    {
        m_iEntryTransition = transitions->CreateTransition(0.0f, 1.0f, TRANSITION_STEP_TIME, kTowerShopSlideSeconds,
                                                           TRANSITION_QUAD_IN_OUT, 0, true);
        transitions->Pause(m_iEntryTransition);
    }
    // 6. The holders that bring the buttons in from off screen.
    m_pLeftAnchor = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    m_pLeftAnchor->SetX(-width);
    m_pRightAnchor = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    m_pRightAnchor->SetX(width);
    m_pBottomAnchor = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    m_pBottomAnchor->SetY(height);

    // 7. Home, or back to where the shop was opened from, at the bottom-left corner.
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    SCompoundSprite* homeLayout =
        textures != nullptr
            ? textures->LoadCompound(kTowerShopMenuFolder,
                                     GetHomeLabel() == "HOME" ? "home_button.json" : "back_button.json", true)
            : nullptr;
    m_pHomeButton =
        m_pLeftAnchor->AddChild(std::make_unique<CFlashingButton>(m_pInput, "Home", CVec2(), homeLayout, true, "TAP"));
    // Anchored from the bottom-left corner, in the root's frame at the screen's centre.
    ScreenAnchors::Home =
        AnchoredPosition(AnchoredPosition::Bottom | AnchoredPosition::Left,
                         CVec2(std::round(m_pHomeButton->GetW() * m_pHomeButton->GetScale().x - width * 0.5f + 5.0f),
                               std::round(2.0f - height * 0.5f - m_pHomeButton->GetH() * m_pHomeButton->GetScale().y)));
    m_pHomeButton->SetXY(ScreenAnchors::Home.m_x, ScreenAnchors::Home.m_y);
    m_pHomeButton->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
    auto* homeLabel = m_pHomeButton->AddChild(
        std::make_unique<CTextObject>(CVec2(22.0f, 5.0f), FontNamed(kTowerShopTitleFont), GetHomeLabel()));
    homeLabel->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    UIHelpers::FitLabelInButton(homeLabel);

    // 8. The way to the decal shop, at the bottom-right corner; usable only when the opener says so.
    m_pQuibsButton = m_pRightAnchor->AddChild(std::make_unique<CFlashingButton>(
        m_pInput, "Quibs", CVec2(),
        textures != nullptr
            ? textures->LoadCompound("Assets/JSON/UILayout/Towers and Quibs/", "quibs_button.json", true)
            : nullptr,
        true, "TAP"));
    ScreenAnchors::Quibs = AnchoredPosition(
        AnchoredPosition::Bottom | AnchoredPosition::Right,
        CVec2(std::round(-width * 0.5f - m_pQuibsButton->GetW() * m_pQuibsButton->GetScale().x - 5.0f),
              std::round(2.0f - height * 0.5f - m_pQuibsButton->GetH() * m_pQuibsButton->GetScale().y)));
    m_pQuibsButton->SetXY(ScreenAnchors::Quibs.m_x, ScreenAnchors::Quibs.m_y);
    m_pQuibsButton->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
    auto* quibsLabel = m_pQuibsButton->AddChild(
        std::make_unique<CTextObject>(CVec2(-25.0f, 5.0f), FontNamed(kTowerShopTitleFont), "QUIBS"));
    quibsLabel->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    UIHelpers::FitLabelInButton(quibsLabel);
    m_pQuibsButton->SetDisabled(!m_Data.m_bFlag);
    // New decals wait in the decal shop: a mark in the button's top-right corner.
    if (const CPlayerProfileV1* profile = Profile(); profile != nullptr && profile->NewDecals)
    {
        auto* mark = m_pQuibsButton->AddChild(std::make_unique<CCompoundSprite>(
            CVec2(),
            textures != nullptr ? textures->LoadCompound("Assets/JSON/UILayout/", "notification_animation.json", true)
                                : nullptr,
            m_pEventManager));
        CAnimationSystem::AnimateLooping_r(mark);
        mark->SetXY(m_pQuibsButton->GetW() * m_pQuibsButton->GetScale().x - mark->GetW() * mark->GetScale().x - 6.0f,
                    -2.0f);
        m_pNewDecalsMark = mark;
    }

    // 9. The premium button under the cards, filled for the centred tower.
    m_pPremiumButton = m_pBottomAnchor->AddChild(std::make_unique<CPremiumButton>(
        m_pInput, "PremiumUnlock", FontNamed("vudadure_20"), FontNamed(kTowerShopTitleFont),
        textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", "unlock_button_purple") : nullptr, this));
    m_pPremiumButton->SetXY(0.0f, m_pCardsRoot->GetY() + 142.0f);
    if (m_iCentreIndex >= 0)
        RefreshPremiumButtonState(m_pPremiumButton, m_Towers[static_cast<size_t>(m_iCentreIndex)], Profile(),
                                  m_pStoreInterface);
    else
        LOG_WARNING("Couldn't get scroller center item");

    // 10. The dark layer with a spinner while a store purchase is under way.
    m_pLoadingOverlay = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    const float wide = std::max(height * globals->layoutAspectRatio, static_cast<float>(globals->fullWidth.load()));
    auto* shade = m_pLoadingOverlay->AddChild(std::make_unique<CColouredQuad>(CVec2(), CVec2(wide, height)));
    shade->SetColour(0, 0, 0, 150, COLOURED_CORNER_ALL);
    m_pLoadingOverlay->AddChild(std::make_unique<CSpinner>(
        textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", "loading_wheel") : nullptr));
    m_pLoadingOverlay->m_bVisible = false;

    // 11. Purchases delivered by the store.
    CObserver<CTowerFullUnlockedEvent>::Subscribe(m_pEventManager);
    CObserver<SUpgradeCardPressedEvent>::Subscribe(m_pEventManager);
    CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);
    if (m_pStoreInterface != nullptr)
        m_pStoreInterface->AddDelegate(this);

    // 12. Everything at its off-screen start.
    Process(SGameTime());
}

void CTowersShopScreen::Show()
{
    CQuibsBaseScreen::Show();
    if (CTransitions* transitions = m_pGamePointers != nullptr ? m_pGamePointers->m_pTransitions : nullptr;
        transitions != nullptr && transitions->IsPaused(m_iEntryTransition))
    {
        transitions->Reset(m_iEntryTransition);
        transitions->Resume(m_iEntryTransition);
    }
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CHideTitleEvent>());
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CHideEarnMedallionsEvent>());
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CHideEarnEnergyEvent>());
    if (m_Data.m_bStartPremiumPurchase)
    {
        m_Data.m_bStartPremiumPurchase = false;
        if (m_pPremiumButton != nullptr && !m_pPremiumButton->m_sProductId.empty())
        {
            m_sExitTarget = "PremiumUnlock";
            StartPremiumPurchase();
        }
    }
}

void CTowersShopScreen::Uninit()
{
    if (m_pStoreInterface != nullptr)
        m_pStoreInterface->RemoveDelegate(this);
    CObserver<CTowerFullUnlockedEvent>::Unsubscribe(m_pEventManager);
    CObserver<SUpgradeCardPressedEvent>::Unsubscribe(m_pEventManager);
    CObserver<ScreenResizedEvent>::Unsubscribe(m_pEventManager);
    if (CTransitions* transitions = m_pGamePointers != nullptr ? m_pGamePointers->m_pTransitions : nullptr)
    {
        for (int* id : {&m_iEntryTransition, &m_iCardsTransition, &m_iFanTransition})
        {
            if (*id >= 0)
                transitions->DeleteTransition(*id);
            *id = -1;
        }
    }
    m_pUpgradeScroller = nullptr; // under the root, deleted with it
    m_pUpgradeSorter = nullptr;   // deleted with the upgrade row
    m_pActiveCard = nullptr;
    m_pPendingButton = nullptr;
    m_pHomeButton = nullptr;
    m_pPremiumButton = nullptr;
    m_pLoadingOverlay = nullptr;
    m_pLeftAnchor = nullptr;
    m_pRightAnchor = nullptr;
    m_pBottomAnchor = nullptr;
    m_pQuibsButton = nullptr;
    m_pNewDecalsMark = nullptr;
    m_pTowerScroller = nullptr;
    m_pCardsRoot = nullptr;
    if (m_pRoot)
        m_pRoot->DeleteChildren();
    m_pRoot.reset();
    CQuibsBaseScreen::Uninit();
}

void CTowersShopScreen::Process(const SGameTime& time)
{
    // 1. The nodes.
    if (m_pRoot)
        m_pRoot->Process_r(time);
    // 2. The slide in or out.
    CTransitions* transitions = m_pGamePointers != nullptr ? m_pGamePointers->m_pTransitions : nullptr;
    if (m_iState == STATE_ENTERING || m_iState == STATE_LEAVING)
        PlaceForEntry(transitions != nullptr ? transitions->GetCurrentValue(m_iEntryTransition)
                                             : (m_iState == STATE_ENTERING ? 1.0f : 0.0f));
    else
        PlaceUpgradeRows();
    // 3. A card rebuilt after the store handed back.
    if (m_bRefreshCards)
    {
        m_bRefreshCards = false;
        if (CTowerShopItem* item = GetTowerItem(m_iCentreIndex))
        {
            item->DeleteChildren();
            BuildTowerFace(item);
        }
    }
    // A card that reached the centre shows what is new on it; the premium button leaves and comes
    // back for the new tower once the row has stood still.
    if (m_pTowerScroller != nullptr && !m_pTowerScroller->IsDragging())
    {
        const int centred = m_pTowerScroller->GetCurrentItem();
        if (centred >= 0 && centred != m_iCentreIndex)
        {
            CentreOn(centred);
            if (m_pPremiumButton != nullptr)
                m_pPremiumButton->m_fSlideVelocity = 1.0f;
            m_fPremiumRefreshTimer = 0.0f;
        }
    }
    // 4. A button whose flash has ended.
    if (CBaseButton* button = TakeButtonAfterFlash(m_pPendingButton))
        HandleButton(button);
    // 5. The premium button follows the centred tower.
    if (m_pPremiumButton != nullptr && m_pTowerScroller != nullptr && !m_pPremiumButton->IsSliding() &&
        !m_pTowerScroller->IsDragging())
    {
        m_fPremiumRefreshTimer += time.fDeltaTime;
        if (m_fPremiumRefreshTimer >= kTowerShopPremiumRefreshSeconds)
        {
            if (m_iCentreIndex >= 0)
                RefreshPremiumButtonState(m_pPremiumButton, m_Towers[static_cast<size_t>(m_iCentreIndex)], Profile(),
                                          m_pStoreInterface);
            m_fPremiumRefreshTimer = 0.0f;
        }
    }
    // 7.-8. The ends of the upgrade view's moves.
    StepUpgradeView();
    // 6. The end of the slide: idle after entering, away after leaving.
    const bool slideEnded = transitions == nullptr ||
                            (!transitions->IsPaused(m_iEntryTransition) && transitions->IsEnded(m_iEntryTransition));
    if (slideEnded && m_iState == STATE_ENTERING)
        m_iState = STATE_IDLE;
    else if (slideEnded && m_iState == STATE_LEAVING)
    {
        m_iState = STATE_COVERED; // acted on once
        Leave();
    }
}

void CTowersShopScreen::PlaceUpgradeRows()
{
    CTransitions* transitions = m_pGamePointers != nullptr ? m_pGamePointers->m_pTransitions : nullptr;
    if (transitions == nullptr || m_pTowerScroller == nullptr)
        return;
    const float height = TowerShopScreenHeight();
    const float cards = m_iCardsTransition >= 0 ? transitions->GetCurrentValue(m_iCardsTransition) : 0.0f;
    const float fan = m_iFanTransition >= 0 ? transitions->GetCurrentValue(m_iFanTransition) : 0.0f;
    m_pTowerScroller->SetY(MATHS::lerp(0.0f, height, cards));
    if (m_pUpgradeScroller == nullptr)
        return;
    m_pUpgradeScroller->SetY(MATHS::lerp(-height, 0.0f, cards));
    const float step = MATHS::lerp(0.0f, kTowerShopCardStep, fan);
    m_pUpgradeScroller->m_vStep = CVec2(step, 0.0f);
    // The scroll stays counted in cards while they are stacked.
    m_pUpgradeScroller->m_fStepLength = std::max(step, 1.0f);
    m_pUpgradeScroller->UpdateItemPositions();
}

void CTowersShopScreen::StepUpgradeView()
{
    CTransitions* transitions = m_pGamePointers != nullptr ? m_pGamePointers->m_pTransitions : nullptr;
    if (transitions == nullptr)
        return;
    // The fan has ended.
    if (m_bFanRunning && transitions->IsEnded(m_iFanTransition))
    {
        m_bFanRunning = false;
        if (m_iState == STATE_CLOSING_UPGRADES && m_pUpgradeScroller != nullptr)
        {
            m_pUpgradeScroller->m_bVisible = false;
            RunTransition(m_iCardsTransition, 1.0f, 0.0f, TRANSITION_LINEAR);
            m_bCardsRunning = true;
        }
        else if (m_iState == STATE_OPENING_UPGRADES && m_pUpgradeScroller != nullptr)
        {
            // The turned card drops into its slot in the upgrade row.
            if (CBaseScrollerItem* slot = GetChildlessScrollerItem(m_pUpgradeScroller); slot != nullptr)
            {
                m_pActiveCard->SetParent(slot);
                m_pActiveCard->SetXY(0.0f, 0.0f);
            }
            m_pUpgradeScroller->SetEnableInput(true);
            m_pUpgradeScroller->SetIncrementalScroll(static_cast<float>(m_iUpgradeScrollTarget));
            m_iState = STATE_IDLE;
        }
    }
    // The rows have traded places.
    if (m_bCardsRunning && transitions->IsEnded(m_iCardsTransition))
    {
        m_bCardsRunning = false;
        if (m_iState == STATE_CLOSING_UPGRADES)
        {
            // The card drops into the tower's slot and the upgrade row goes.
            auto* slot = dynamic_cast<CTowerShopItem*>(GetChildlessScrollerItem(m_pTowerScroller));
            if (slot != nullptr && m_pActiveCard != nullptr)
            {
                m_pActiveCard->SetParent(slot);
                m_pActiveCard->SetXY(0.0f, 0.0f);
                m_pActiveCard->SetScale(1.0f, 1.0f);
            }
            m_pActiveCard = nullptr;
            DeleteUpgradeScroller();
            m_pTowerScroller->SetEnableDragging(true);
            m_iState = STATE_IDLE;
            if (m_bRefreshItemAfterClose && slot != nullptr)
            {
                m_bRefreshItemAfterClose = false;
                slot->RefreshOut();
            }
        }
        else if (m_iState == STATE_OPENING_UPGRADES && m_pUpgradeScroller != nullptr)
        {
            m_pUpgradeScroller->m_bVisible = true;
            RunTransition(m_iFanTransition, 0.0f, 1.0f, TRANSITION_QUAD_IN_OUT);
            m_bFanRunning = true;
        }
    }
}

void CTowersShopScreen::PlaceForEntry(float value)
{
    const float width = TowerShopScreenWidth();
    const float height = TowerShopScreenHeight();
    ShopCardParts::PlaceSlidingCorners(m_pLeftAnchor, m_pRightAnchor, width, value);
    if (m_pBottomAnchor != nullptr)
        m_pBottomAnchor->SetY(MATHS::lerp(height, 0.0f, value));
    if (m_pCardsRoot != nullptr)
        m_pCardsRoot->SetX(MATHS::lerp(2.0f * width, 0.0f, value));
}

void CTowersShopScreen::Input(const SGameTime& time)
{
    if (m_iState != STATE_IDLE || m_pPendingButton != nullptr)
        return;
    // A store purchase under way swallows the input.
    if (IsLoadingShown())
    {
        m_pInput->ResetInput();
        return;
    }
    InputAll(time);
    if (CDynamicScroller* row = m_pUpgradeScroller != nullptr ? m_pUpgradeScroller : m_pTowerScroller)
        row->Input(time);
}

void CTowersShopScreen::Draw()
{
    if (m_pRoot)
        m_pRoot->Draw(true);
}

void CTowersShopScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    // Nothing while a row moves.
    if (button == nullptr || m_pPendingButton != nullptr || m_bCardsRunning || m_bFanRunning)
        return;
    if (dynamic_cast<CFlashingButton*>(button) != nullptr)
        m_pPendingButton = button;
    else
        HandleButton(button);
}

void CTowersShopScreen::HandleButton(CBaseButton* button)
{
    if (button == nullptr)
        return;
    const std::string& name = button->GetName();
    if (name == "Home")
    {
        CloseToMenu();
        return;
    }
    if (name == "Quibs")
    {
        m_sExitTarget = name;
        StartTransOut();
        return;
    }
    if (name == "PremiumUnlock")
    {
        StartPremiumPurchase();
        return;
    }
    if (name == "UpgradeCard")
    {
        // Closed once the button has finished with this frame.
        if (m_iState == STATE_IDLE && m_pUpgradeScroller != nullptr && m_pEventManager != nullptr)
        {
            C_GameSFXManager::PlayFromEnum(SFX_TAP);
            m_pEventManager->QueueEvent(
                std::make_unique<SUpgradeCardPressedEvent>(dynamic_cast<CCompoundSpriteButton*>(button)));
        }
        return;
    }
    if (name == "BuySmall")
    {
        const auto* centred = m_pUpgradeScroller != nullptr
                                  ? dynamic_cast<CTowerShopUpgradeItem*>(
                                        m_pUpgradeScroller->GetItem(std::max(m_pUpgradeScroller->GetCurrentItem(), 0)))
                                  : nullptr;
        if (centred == nullptr || centred->m_pTowerItem == nullptr)
            return;
        m_pActiveCard = centred->m_pCard;
        BuyUpgradeTier(centred->m_pTowerItem);
        return;
    }
    if (name == "ConfirmYes")
    {
        OpenStoreForMedallions();
        return;
    }
    // A card still playing its refresh takes no second purchase.
    CTowerShopItem* item = ItemAbove(dynamic_cast<CBasePositionableObject*>(button));
    if (item == nullptr || item->m_eRefreshState != CTowerShopItem::REFRESH_IDLE)
        return;
    if (name == "TowerCard")
        OpenUpgradeView(item);
    else if (name == "BuyLarge" && item->m_TowerType == 0)
        GetFreeMedallions();
    else if (name == "BuyLarge")
        BuyUpgradeTier(item);
    else if (name == "BuyOneUse")
        BuyOneUseTower(item);
    else if (name == "GoToShopForOneUse")
        GoToShopForItem(item);
}

void CTowersShopScreen::HandleEvent(ScreenResizedEvent* /*event*/, bool& /*handled*/)
{
    if (m_pHomeButton != nullptr)
        m_pHomeButton->SetXY(ScreenAnchors::Home.m_x, ScreenAnchors::Home.m_y);
    if (m_pQuibsButton != nullptr)
        m_pQuibsButton->SetXY(ScreenAnchors::Quibs.m_x, ScreenAnchors::Quibs.m_y);
}

// --- Free medallions ---

CTowerShopItem* CTowersShopScreen::AttachFreeMedallionsCard(CDynamicScroller* scroller)
{
    if (scroller == nullptr)
        return nullptr;
    C_AdHandler* ads = m_pGamePointers != nullptr ? m_pGamePointers->m_pAdHandler : nullptr;
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    const ShopCardParts::SFreeMedallionsCard card =
        ShopCardParts::CreateFreeMedallionsCard({.pInput = m_pInput,
                                                 .pDelegate = this,
                                                 .pTextures = textures,
                                                 .pFonts = m_pFontManager,
                                                 .pEvents = m_pEventManager,
                                                 .sButtonName = "BuyLarge",
                                                 .bCanShowAds = ads != nullptr && ads->CanShowAds("medallions")});
    auto* item =
        new CTowerShopItem(0, nullptr, nullptr, textures,
                           m_pGamePointers != nullptr ? m_pGamePointers->m_pTransitions : nullptr, m_pGamePointers);
    item->m_pFreeMedallionsButton = card.pButton;
    item->AddChild(card.pCard);
    scroller->AddItem(item);
    return item;
}

void CTowersShopScreen::GetFreeMedallions()
{
    // The reward itself comes from the advert's side.
    C_AdHandler* ads = m_pGamePointers != nullptr ? m_pGamePointers->m_pAdHandler : nullptr;
    if (ads != nullptr && ads->CanShowAds("medallions"))
        ads->ShowRewardedAd("medallions", "TowerShop");
}

// --- On screen ---

CTowerShopItem* CTowersShopScreen::ItemAbove(CBasePositionableObject* node)
{
    for (CBasePositionableObject* at = node; at != nullptr; at = at->GetParent())
    {
        if (auto* item = dynamic_cast<CTowerShopItem*>(at))
            return item;
    }
    return nullptr;
}

std::shared_ptr<CFont> CTowersShopScreen::FontNamed(const std::string& name) const
{
    return m_pFontManager != nullptr ? m_pFontManager->GetFont(name) : nullptr;
}

CTowerShopItem* CTowersShopScreen::GetTowerItem(int index) const
{
    if (m_pTowerScroller == nullptr || index < 0 || index >= m_pTowerScroller->GetItemCount())
        return nullptr;
    return dynamic_cast<CTowerShopItem*>(m_pTowerScroller->GetItem(index));
}

void CTowersShopScreen::CreateTowerScroller(int focusIndex)
{
    // 1. A row a card apart, settling on whole cards.
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    m_pTowerScroller =
        m_pCardsRoot->AddChild(std::make_unique<CDynamicScroller>(this, CVec2(), CVec2(width, kTowerShopRowHeight)));
    m_pTowerScroller->m_vStep = CVec2(kTowerShopCardStep, 0.0f);
    m_pTowerScroller->m_fStepLength = kTowerShopCardStep;
    m_pTowerScroller->SetRestrictScrollMode(RESTRICT_SCROLL_ITEM_AT_CENTRE, 0.0f, 0.5f);
    m_pTowerScroller->m_bSnapToItems = true;
    m_pTowerScroller->m_bMomentumEnabled = true;
    // 3. A card per listed tower.
    CTowerFactory* towers = Towers();
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    CTransitions* transitions = m_pGamePointers != nullptr ? m_pGamePointers->m_pTransitions : nullptr;
    for (const unsigned long long type : m_Towers)
    {
        STowerInfo* info = towers != nullptr ? towers->GetTowerInfo(type) : nullptr;
        auto* item = new CTowerShopItem(type, info, nullptr, textures, transitions, m_pGamePointers);
        item->m_OnRefresh = [this](CTowerShopItem* refreshed) { OnCardRefresh(refreshed); };
        BuildTowerFace(item);
        m_pTowerScroller->AddItem(item);
    }
    // 4. The focused card at the centre.
    m_pTowerScroller->SetIncrementalScroll(focusIndex >= 1 ? -static_cast<float>(focusIndex) : 0.0f);
}

float CTowersShopScreen::SkinIconAlpha(size_t index, size_t count, float seconds)
{
    if (count == 0 || index >= count || seconds < 0.0f)
        return 0.0f;
    const float period = 3.0f * static_cast<float>(count);
    const float t = std::fmod(seconds, period) - 3.0f * static_cast<float>(index);
    if (t < 0.0f || t >= 3.0f)
        return 0.0f;
    if (t < 0.5f)
        return t / 0.5f;
    if (t < 2.5f)
        return 1.0f;
    return (3.0f - t) / 0.5f;
}

bool CTowersShopScreen::HasNewItemMark(unsigned long long towerType) const
{
    const CPlayerProfileV1* profile = Profile();
    if (profile == nullptr || towerType == 0)
        return false;
    const std::string name = TypeName(towerType);
    for (int category = 0; category < kTowerShopNewItemCategories; ++category)
        if (profile->HasNewItemToView(name, category))
            return true;
    return false;
}

CBasePositionableObject* CTowersShopScreen::CreateTowerSide(CTowerShopItem* item, int shownTier)
{
    if (item != nullptr && item->m_pTowerInfo != nullptr && item->m_pTowerInfo->upgradeNames[0].empty())
        return CreateOneUseSide(item);
    auto* face = new CBasePositionableObject();
    if (item == nullptr)
        return face;
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    auto frame = [textures](const char* sheet, const std::string& name)
    { return textures != nullptr ? textures->GetSpriteInfoPtr(sheet, name) : nullptr; };
    auto text = [this](CBasePositionableObject* parent, CVec2 at, const char* font, const std::string& value)
    {
        auto* object = parent->AddChild(std::make_unique<CTextObject>(at, FontNamed(font), value));
        return object;
    };
    const STowerInfo* tower = item->m_pTowerInfo;
    const std::string typeName = TypeName(item->m_TowerType);
    CTowerFactory* towers = Towers();
    const std::string displayName =
        towers != nullptr ? towers->FlagToString(CTowerFactory::eCategory_DisplayName, item->m_TowerType) : typeName;
    item->m_Panels.clear();
    item->m_TitleLetters.clear();
    item->m_LitCells.clear();
    item->m_pCellRecess = nullptr;
    item->m_pFlare = nullptr;

    // 2. The glow with the flare the refresh plays, the tower's avatar, the info mark and the name.
    CCompoundSprite* glow = AddGlowWithFlare(face, item, textures, m_pEventManager, typeName, 1.0f);
    glow->AddChild(std::make_unique<CSprite>(CVec2(57.0f, -27.0f), frame("lobby_screen", "white_info_icon"), false));
    CTextObject* name = text(face, CVec2(0.0f, -30.0f), "vudadure_30_grey_stroke", displayName);
    name->SetWrap(150.0f, true);
    name->SetColour(g_MenuTextBlue, 0);
    name->SetScale(0.85f, 0.85f);

    // 3. What the face tells and offers.
    const SFaceTexts texts = DescribeTowerFace(tower, shownTier);
    const int unlocked = shownTier < 0 ? GetHighestUnlockedTier(tower) : std::min(shownTier, kTowerShopTierCount);
    auto exploded = [&](const std::string& title, float y)
    {
        auto* object = face->AddChild(std::make_unique<CExplodedTextObject>(FontNamed(kTowerShopTitleFont), title));
        object->SetXY(0.0f, y);
        for (CTextObject* letter : object->GetLetters())
            item->m_TitleLetters.push_back(letter);
    };
    auto holder = [&](float y)
    {
        auto* node = face->AddChild(std::make_unique<CBasePositionableObject>());
        node->SetXY(0.0f, y);
        item->m_Panels.push_back(node);
        return node;
    };
    auto buyOffer = [&](const std::string& offer, uint32_t price)
    {
        CBasePositionableObject* lower = holder(75.0f);
        auto* buy = lower->AddChild(std::make_unique<CSpriteChangeButton>(
            m_pInput, "BuyLarge", CVec2(), frame("lobby_screen", "unlock_button_large"),
            frame("lobby_screen", "unlock_button_large_pressed"), nullptr, "TAP", true));
        buy->SetScale(0.9f, 0.9f);
        buy->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
        text(buy, CVec2(0.0f, -30.0f), "vudadure_20", offer);
        ShopCardParts::AddMedalPrice(buy, FontNamed(kTowerShopTitleFont), frame("shared_sheet", "medal_icon_small"),
                                     CVec2(10.0f, -4.0f), 20.0f,
                                     StringHelper::Format("%u", static_cast<unsigned>(price)));
    };
    auto requirementPair = [&](CBasePositionableObject* parent, CVec2 icon, CVec2 number, uint32_t value)
    {
        parent->AddChild(std::make_unique<CSprite>(icon, frame("lobby_screen", "points_icon"), false));
        CTextObject* amount =
            text(parent, number, "vudadure_30_grey_stroke", StringHelper::Format("%u", static_cast<unsigned>(value)));
        amount->SetColour(g_MoneyTextGreen, 0);
    };

    if (unlocked != 0)
    {
        // 4. An unlocked tower: its tier, the tier cells and the next step.
        exploded(texts.m_sTitle, 0.0f);
        auto* cells = face->AddChild(std::make_unique<CBasePositionableObject>());
        cells->SetXY(0.0f, 30.0f);
        cells->SetScale(0.95f, 1.0f);
        auto* recess =
            cells->AddChild(std::make_unique<CSprite>(CVec2(), frame("lobby_screen", "tower_card_cell_recess"), false));
        if (unlocked <= 2)
            item->m_pCellRecess = recess;
        const float quarter = recess->GetW() * 0.25f;
        for (int i = 0; i < kTowerShopTierCount; ++i)
        {
            auto* greyed =
                cells->AddChild(std::make_unique<CSprite>(CVec2((static_cast<float>(i) - 1.5f) * quarter, 0.0f),
                                                          frame("lobby_screen", "tower_card_cell_greyed"), false));
            if (i >= unlocked)
                continue;
            auto* lit =
                greyed->AddChild(std::make_unique<CSprite>(CVec2(), frame("lobby_screen", "tower_card_cell"), false));
            if (unlocked < 3 || i == unlocked - 1)
                item->m_LitCells.push_back(lit);
        }
        if (unlocked == kTowerShopTierCount)
        {
            CTextObject* done = text(holder(80.0f), CVec2(), kTowerShopTitleFont, texts.m_sWait);
            done->SetScale(0.9f, 0.9f);
        }
        else if (!texts.m_sOffer.empty())
            buyOffer(texts.m_sOffer, texts.m_uPrice);
        else
        {
            CTextObject* wait = text(holder(50.0f), CVec2(), "vudadure_20", texts.m_sWait);
            wait->SetWrap(300.0f, true);
            requirementPair(holder(80.0f), CVec2(-20.0f, 0.0f), CVec2(10.0f, -8.0f), texts.m_uRequirement);
        }
    }
    else if (texts.m_sOffer.empty())
    {
        // 5. Locked until the battle score is reached.
        text(face, CVec2(0.0f, 15.0f), kTowerShopTitleFont, texts.m_sTitle);
        text(face, CVec2(0.0f, 49.0f), "vudadure_20", texts.m_sWait)->SetWrap(300.0f, true);
        requirementPair(face, CVec2(-20.0f, 80.0f), CVec2(10.0f, 72.0f), texts.m_uRequirement);
    }
    else
    {
        exploded(texts.m_sTitle, 15.0f);
        buyOffer(texts.m_sOffer, texts.m_uPrice);
    }

    // 6. The skins the player owns for this tower, taking turns when there are several.
    std::vector<CBasePositionableObject*> skinIcons;
    if (CProjectileSkinDataList* skins = m_pGamePointers != nullptr ? m_pGamePointers->m_pProjectileSkins : nullptr)
    {
        const CPlayerProfileV1* profile = Profile();
        for (unsigned int i = 0; profile != nullptr && i < skins->GetCount(); ++i)
        {
            const SProjectileSkinInfo* skin = skins->GetInfo(i);
            if (skin == nullptr || skin->requiresTower != typeName || !profile->IsTowerSkinUnlocked(skin->id))
                continue;
            SSpriteInfo* small = skin->smallIcon.empty() ? nullptr : frame("shop_currency", skin->smallIcon);
            if (small == nullptr)
                continue;
            auto* icon = face->AddChild(std::make_unique<CSprite>(CVec2(-52.0f, -77.0f), small, false));
            skinIcons.push_back(icon);
        }
    }
    if (skinIcons.size() >= 2)
        face->AddChild(std::make_unique<CSkinIconTurns>(std::move(skinIcons)));

    // 7. Something new to see on this tower.
    if (HasNewItemMark(item->m_TowerType))
        face->AddChild(std::make_unique<CSprite>(CVec2(-60.0f, -90.0f), frame("lobby_screen", "new_banner"), false));
    return face;
}

CBasePositionableObject* CTowersShopScreen::CreateOneUseSide(CTowerShopItem* item)
{
    auto* face = new CBasePositionableObject();
    if (item == nullptr)
        return face;
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    auto frame = [textures](const char* sheet, const std::string& name)
    { return textures != nullptr ? textures->GetSpriteInfoPtr(sheet, name) : nullptr; };
    const STowerInfo* tower = item->m_pTowerInfo;
    const std::string typeName = TypeName(item->m_TowerType);
    CTowerFactory* towers = Towers();
    const std::string displayName =
        towers != nullptr ? towers->FlagToString(CTowerFactory::eCategory_DisplayName, item->m_TowerType) : typeName;
    item->m_Panels.clear();
    item->m_TitleLetters.clear();
    item->m_LitCells.clear();
    item->m_pCellRecess = nullptr;

    // 1. The catalogue item that sells this tower (the last one listed), if any.
    std::string productId, costType;
    if (const CPremiumItemsManager* catalogue = m_pGamePointers ? m_pGamePointers->m_pPremiumItemsManager : nullptr)
    {
        for (const SItemCostData& entry : catalogue->m_Items)
        {
            if (!typeName.empty() && entry.m_TowerType == typeName)
            {
                productId = entry.m_ProductID;
                costType = entry.m_CostType;
            }
        }
    }
    item->m_ProductID = productId;

    // 2. Glow, hidden flare, avatar, name, description and the copies owned.
    AddGlowWithFlare(face, item, textures, m_pEventManager, typeName, 0.9f);
    auto* name =
        face->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, -15.0f), FontNamed(kTowerShopTitleFont), displayName));
    name->SetWrap(150.0f, true);
    auto* description = face->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, 15.0f), FontNamed("vudadure_20"),
                                                                     tower != nullptr ? tower->description : ""));
    description->SetWrap(145.0f, true);
    const CPlayerProfileV1* profile = Profile();
    auto* owned = face->AddChild(std::make_unique<CTextObject>(
        CVec2(60.0f, -19.0f), FontNamed("vudadure_22_grey_stroke"),
        StringHelper::Format(
            "owned: %u",
            profile != nullptr ? static_cast<unsigned>(profile->GetInventoryTowerCount(item->m_TowerType)) : 0u)));
    owned->SetColour(g_UIYellowText, 0);

    // 3. One more copy: through the store for a money item, else for medallions.
    auto* lower = face->AddChild(std::make_unique<CBasePositionableObject>());
    lower->SetXY(0.0f, 88.0f);
    item->m_Panels = {lower};
    const bool forMoney = !productId.empty() && costType != "Medallions";
    auto* buy = lower->AddChild(std::make_unique<CSpriteChangeButton>(
        m_pInput, forMoney ? "GoToShopForOneUse" : "BuyOneUse", CVec2(), frame("lobby_screen", "unlock_button_small"),
        frame("lobby_screen", "unlock_button_small_pressed"), nullptr, "TAP", true));
    buy->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
    if (forMoney)
        buy->AddChild(std::make_unique<CTextObject>(CVec2(), FontNamed(kTowerShopTitleFont), "Buy"));
    else
        ShopCardParts::AddMedalPrice(buy, FontNamed(kTowerShopTitleFont), frame("shared_sheet", "medal_icon_small"),
                                     CVec2(10.0f, -3.0f), 12.0f,
                                     StringHelper::Format("%d", static_cast<int>(GetUpgradeMedallionCost(tower, 1))));
    return face;
}

void CTowersShopScreen::BuildTowerFace(CTowerShopItem* item)
{
    if (item == nullptr)
        return;
    CBasePositionableObject* face = CreateTowerSide(item);
    // One-use towers have no tiers to turn over to.
    const bool canFlip = item->m_pTowerInfo != nullptr && !item->m_pTowerInfo->upgradeNames[0].empty();
    CFlipCard* card = CreateCard(face, new CBasePositionableObject(), canFlip);
    card->ForceFlip(0);
    item->AddChild(card);
}

CFlipCard* CTowersShopScreen::CreateCard(CBasePositionableObject* front, CBasePositionableObject* back, bool canFlip)
{
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    auto button = [&](const char* file, const std::string& name)
    {
        auto* sprite = new CCompoundSpriteButton(
            m_pInput, canFlip ? name : name + "_CANTFLIP", CVec2(),
            textures != nullptr ? textures->LoadCompound(kTowerShopLayouts, file, true) : nullptr, false);
        sprite->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
        return sprite;
    };
    std::vector<CCompoundSprite*> animations = {button("blue_card_back_to_front.json", "TowerCard"),
                                                button("blue_card_front_to_back.json", "UpgradeCard")};
    return new CFlipCard(animations, {front, back}, {{0, {{1, 1}}}, {1, {{0, 0}}}});
}

CBasePositionableObject* CTowersShopScreen::CreateUpgradeSide(const STowerInfo* tower, int tier)
{
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    auto frame = [textures](const char* sheet, const std::string& name)
    { return textures != nullptr ? textures->GetSpriteInfoPtr(sheet, name) : nullptr; };
    auto* face = new CBasePositionableObject();
    // 1. The close mark and the tier.
    face->AddChild(std::make_unique<CSprite>(CVec2(62.0f, -87.0f), frame("lobby_screen", "white_close_icon"), false));
    face->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, -87.0f), FontNamed(kTowerShopTitleFont),
                                                 StringHelper::Format("TIER %d", tier)));
    if (tower == nullptr)
        return face;
    // 2. The tier's upgrade on each path.
    for (int path = 0; path < 2; ++path)
    {
        auto* holder = face->AddChild(std::make_unique<CBasePositionableObject>());
        holder->SetXY(0.0f, path == 0 ? -38.0f : 37.0f);
        const auto& names = tower->upgradeNames[path];
        const auto& descriptions = tower->upgradeDescriptions[path];
        const size_t entry = static_cast<size_t>(tier - 1);
        auto* name = holder->AddChild(std::make_unique<CTextObject>(
            CVec2(25.0f, -22.0f), FontNamed(kTowerShopTitleFont), entry < names.size() ? names[entry] : std::string()));
        name->SetWrap(120.0f, true);
        name->SetScale(0.7f, 0.7f);
        auto* description = holder->AddChild(
            std::make_unique<CTextObject>(CVec2(0.0f, 15.0f), FontNamed("vudadure_20"),
                                          entry < descriptions.size() ? descriptions[entry] : std::string()));
        description->SetWrap(163.0f, true);
        description->SetScale(0.85f, 0.85f);
    }
    // 3. The tier's state: unlocked, offered, or what it waits for.
    const unsigned long long type = TypeOf(tower);
    const bool cobra = type == kTowerShopSaleTower;
    const int unlocked = GetHighestUnlockedTier(tower);
    const int required = tier <= 2 ? 0 : tier - 1;
    const CPlayerProfileV1* profile = Profile();
    const bool tierLocked = profile == nullptr || profile->IsTowerUpgradeLocked(type, static_cast<uint32_t>(tier));
    if (!tierLocked)
    {
        face->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, 90.0f), FontNamed(kTowerShopTitleFont), "UNLOCKED!"));
        return face;
    }
    if (HasRequiredBattleScore(tower, static_cast<unsigned>(tier)) && unlocked == required && !cobra)
    {
        auto* buy = face->AddChild(std::make_unique<CSpriteChangeButton>(
            m_pInput, "BuySmall", CVec2(0.0f, 89.0f), frame("lobby_screen", "unlock_button_small"),
            frame("lobby_screen", "unlock_button_small_pressed"), nullptr, "TAP", true));
        buy->SetScale(0.9f, 0.9f);
        buy->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
        // The label, the medal and the price in one row, shrunk to fit the small button.
        auto* row = buy->AddChild(std::make_unique<CBasePositionableObject>());
        auto* activate =
            row->AddChild(std::make_unique<CTextObject>(CVec2(), FontNamed(kTowerShopTitleFont), "ACTIVATE?"));
        activate->SetScale(0.8f, 0.8f);
        activate->RefreshVertices();
        const ShopCardParts::SMedalPrice price = ShopCardParts::AddMedalPrice(
            row, FontNamed(kTowerShopTitleFont), frame("shared_sheet", "medal_icon_small"), CVec2(), 0.0f,
            StringHelper::Format("%d", static_cast<int>(GetUpgradeMedallionCost(tower, static_cast<unsigned>(tier)))));
        const float labelWidth = activate->GetW() * activate->GetScale().x;
        const float priceWidth = price.pAmount->GetW() * price.pAmount->GetScale().x;
        const float priceToMedal = -price.pMedal->GetX() + price.pMedal->GetW() * price.pMedal->GetScale().x * 0.5f;
        const float total = labelWidth + 8.0f + priceToMedal + priceWidth * 0.5f;
        activate->SetX(-total * 0.5f + labelWidth * 0.5f);
        const float priceX = total * 0.5f - priceWidth * 0.5f;
        price.pAmount->SetX(priceX);
        price.pMedal->SetX(priceX + price.pMedal->GetX());
        const float room = buy->GetW() - 20.0f;
        if (total > room && room > 0.0f)
            row->SetScale(room / total, room / total);
        return face;
    }
    // The sale tower's locked tiers are sold only through the premium button.
    if (cobra)
        return face;
    auto* waiting = face->AddChild(std::make_unique<CBasePositionableObject>());
    waiting->SetXY(0.0f, 87.0f);
    if (unlocked < required)
    {
        waiting->AddChild(std::make_unique<CTextObject>(CVec2(), FontNamed("vudadure_20"),
                                                        StringHelper::Format("Unlocks at: Tier %d", required)));
        return face;
    }
    waiting->AddChild(std::make_unique<CTextObject>(CVec2(-25.0f, 0.0f), FontNamed("vudadure_20"), "Unlocks at:"));
    waiting->AddChild(std::make_unique<CSprite>(CVec2(20.0f, 0.0f), frame("lobby_screen", "points_icon"), false));
    auto* score = waiting->AddChild(std::make_unique<CTextObject>(
        CVec2(45.0f, -8.0f), FontNamed("vudadure_30_grey_stroke"),
        StringHelper::Format("%d", static_cast<int>(GetUpgradeBattleScoreCost(tower, static_cast<unsigned>(tier))))));
    score->SetColour(g_MoneyTextGreen, 0);
    return face;
}

// --- The upgrade view ---

void CTowersShopScreen::RunTransition(int& id, float from, float to, int easing)
{
    ShopCardParts::RunSlide(
        m_pGamePointers != nullptr ? m_pGamePointers->m_pTransitions : nullptr, id,
        {.from = from, .to = to, .seconds = kTowerShopSlideSeconds, .easing = static_cast<TRANSITION_TYPE>(easing)});
}

CBaseScrollerItem* CTowersShopScreen::GetChildlessScrollerItem(CDynamicScroller* scroller)
{
    for (int i = 0; scroller != nullptr && i < scroller->GetItemCount(); ++i)
    {
        CBaseScrollerItem* item = scroller->GetItem(i);
        if (item != nullptr && item->GetChildren().empty())
            return item;
    }
    return nullptr;
}

void CTowersShopScreen::LiftCard(CFlipCard* card)
{
    // Where it stands now, relative to the cards root.
    const CVec2 at = card->GetXYConcat();
    const CVec2 root = m_pCardsRoot->GetXYConcat();
    card->SetParent(m_pCardsRoot);
    card->SetXY(at.x - root.x, at.y - root.y);
}

bool CTowersShopScreen::OpenUpgradeView(CTowerShopItem* item)
{
    // 1. Only the centred card, at rest.
    CFlipCard* card = TowerShopCardOf(item);
    if (card == nullptr || card->m_bFlipping || m_pUpgradeScroller != nullptr || item != GetTowerItem(m_iCentreIndex) ||
        item->m_eRefreshState != CTowerShopItem::REFRESH_IDLE || item->m_pTowerInfo == nullptr)
        return false;
    // 2. The rows trade places.
    RunTransition(m_iCardsTransition, 0.0f, 1.0f, TRANSITION_LINEAR);
    m_bCardsRunning = true;
    // 3. The tier to show first: the next one to buy.
    const int tier = std::clamp(GetHighestUnlockedTier(item->m_pTowerInfo) + 1, 1, kTowerShopTierCount);
    // 4. The upgrade row, its cards stacked until they fan out.
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    m_pUpgradeScroller =
        m_pCardsRoot->AddChild(std::make_unique<CDynamicScroller>(this, CVec2(), CVec2(width, kTowerShopRowHeight)));
    m_pUpgradeScroller->m_vStep = CVec2(0.0f, 0.0f);
    m_pUpgradeScroller->m_fStepLength = kTowerShopCardStep;
    m_pUpgradeScroller->SetRestrictScrollMode(RESTRICT_SCROLL_ITEM_AT_CENTRE, 0.0f, 0.5f);
    m_pUpgradeScroller->m_bSnapToItems = true;
    m_pUpgradeScroller->m_bMomentumEnabled = true;
    for (int t = 1; t <= kTowerShopTierCount; ++t)
    {
        CFlipCard* tierCard = card;
        if (t == tier)
        {
            CBasePositionableObject* back = CreateUpgradeSide(item->m_pTowerInfo, t);
            card->ReplaceSide(1, back);
            back->m_bVisible = false; // parked until the card turns
            m_iUpgradeScrollTarget = -(t - 1);
        }
        else
        {
            tierCard = CreateCard(new CBasePositionableObject(), CreateUpgradeSide(item->m_pTowerInfo, t), true);
            tierCard->ForceFlip(1);
        }
        tierCard->SetScale(1.1f, 1.1f);
        auto* upgradeItem = new CTowerShopUpgradeItem(static_cast<uint32_t>(t - 1), tierCard, item);
        if (tierCard != card)
            upgradeItem->AddChild(tierCard);
        m_pUpgradeScroller->AddItem(upgradeItem);
    }
    m_pUpgradeScroller->SetIncrementalScroll(static_cast<float>(m_iUpgradeScrollTarget));
    m_pUpgradeScroller->m_bVisible = false;
    m_pUpgradeScroller->SetEnableInput(false);
    m_pTowerScroller->SetEnableDragging(false);
    // The centred card drawn last, over its neighbours; the row deletes the sorter with itself.
    if (m_pUpgradeSorter == nullptr)
        m_pUpgradeSorter = new CUpgradeScrollSorter();
    m_pUpgradeScroller->SetScrollSorter(m_pUpgradeSorter);
    m_pUpgradeSorter->SetScroller(m_pUpgradeScroller);
    // 5. The turned card stays where it is while the rows move.
    m_pActiveCard = card;
    LiftCard(card);
    card->Flip(1);
    m_iState = STATE_OPENING_UPGRADES;
    C_GameSFXManager::PlayFromEnum(SFX_TAP);
    return true;
}

bool CTowersShopScreen::CloseUpgradeView(bool refreshAfterClose, int shownTier)
{
    if (m_pUpgradeScroller == nullptr)
        return false;
    // 1. The centred upgrade card goes back as the tower's card.
    const auto* centred = dynamic_cast<CTowerShopUpgradeItem*>(
        m_pUpgradeScroller->GetItem(std::max(m_pUpgradeScroller->GetCurrentItem(), 0)));
    if (centred == nullptr || centred->m_pCard == nullptr || centred->m_pCard->m_bFlipping)
        return false;
    // 2. Into the slot it was taken from.
    auto* slot = dynamic_cast<CTowerShopItem*>(GetChildlessScrollerItem(m_pTowerScroller));
    if (slot == nullptr)
        return false;
    m_pActiveCard = centred->m_pCard;
    // 3. The upgrade cards gather.
    RunTransition(m_iFanTransition, 1.0f, 0.0f, TRANSITION_QUAD_IN_OUT);
    m_bFanRunning = true;
    // 4. A fresh tower face on its front.
    CBasePositionableObject* front = CreateTowerSide(slot, shownTier);
    m_pActiveCard->ReplaceSide(0, front);
    front->m_bVisible = false; // parked until the card turns
    m_bRefreshItemAfterClose = refreshAfterClose;
    // 5. It turns back over the cards root.
    LiftCard(m_pActiveCard);
    m_pActiveCard->Flip(0);
    m_pUpgradeScroller->SetEnableInput(false);
    m_iState = STATE_CLOSING_UPGRADES;
    return true;
}

void CTowersShopScreen::HandleEvent(SUpgradeCardPressedEvent* /*event*/, bool& /*handled*/)
{
    CloseUpgradeView(false, -1);
}

void CTowersShopScreen::DeleteUpgradeScroller()
{
    if (m_pUpgradeScroller == nullptr)
        return;
    m_pUpgradeScroller->DeleteChildren();
    delete m_pUpgradeScroller;
    m_pUpgradeScroller = nullptr;
    m_pUpgradeSorter = nullptr; // deleted with its row
}

void CTowersShopScreen::OnCardRefresh(CTowerShopItem* item)
{
    if (item == nullptr)
        return;
    // The new face goes on the card's front; a card-less item gets a whole card.
    CFlipCard* card = TowerShopCardOf(item);
    if (card != nullptr && card->m_Sides.size() == 2)
        card->ReplaceSide(0, CreateTowerSide(item));
    else
    {
        item->DeleteChildren();
        BuildTowerFace(item);
    }
    C_GameSFXManager::PlayFromEnum(SFX_TOWER_LEVEL_UP);
}

bool CTowersShopScreen::HandleBackButton()
{
    if (m_iState != STATE_IDLE || m_pPendingButton != nullptr || IsLoadingShown())
        return false;
    CloseToMenu();
    return true;
}

// --- Leaving ---

void CTowersShopScreen::CloseToMenu()
{
    m_sExitTarget = "Home";
    Close();
}

bool CTowersShopScreen::CloseToScreen(const std::string& name, IScreenData* data)
{
    if (name != "StoreScreen" || m_iState != STATE_IDLE)
        return false;
    m_sPendingScreenName = name;
    m_pPendingScreenData.reset(data);
    m_sExitTarget = "Store";
    Close();
    return true;
}

void CTowersShopScreen::Close()
{
    StartTransOut();
}

void CTowersShopScreen::StartTransOut()
{
    m_iState = STATE_LEAVING;
    // The entering slide played backwards.
    if (m_iEntryTransition >= 0)
        ShopCardParts::RunSlide(
            m_pGamePointers != nullptr ? m_pGamePointers->m_pTransitions : nullptr, m_iEntryTransition,
            {.from = 1.0f, .to = 0.0f, .seconds = kTowerShopSlideSeconds, .delay = kTowerShopLeaveDelay});
}

bool CTowersShopScreen::ReShow()
{
    m_iState = STATE_ENTERING;
    m_bRefreshCards = true;
    if (m_iEntryTransition >= 0)
        ShopCardParts::RunSlide(m_pGamePointers != nullptr ? m_pGamePointers->m_pTransitions : nullptr,
                                m_iEntryTransition, {.from = 0.0f, .to = 1.0f, .seconds = kTowerShopSlideSeconds});
    return true;
}

void CTowersShopScreen::ReturnMainMenu(CMainMenuScreen& menu, const std::string& returnMenu)
{
    if (returnMenu.empty())
    {
        menu.ChangeState(CMainMenuScreen::eMM_ReturnToMenu);
        return;
    }
    menu.m_sPendingHitButton = returnMenu;
    menu.ChangeState(returnMenu == "PowersTowersQuibsMenu" ? CMainMenuScreen::eMM_ReturnToPendingSubMenu
                                                           : CMainMenuScreen::eMM_OpenPendingScreen);
}

void CTowersShopScreen::Leave()
{
    CBaseScreen* parent = GetParent();
    // The store opens over the shop, which stays loaded underneath.
    if (m_sExitTarget == "Store")
    {
        CQuibsBaseScreen* store =
            GetScreenForParadigm(m_sPendingScreenName, CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
        if (store != nullptr && parent != nullptr)
            parent->Load(store, m_pPendingScreenData.get(), -1.0f, 0);
        m_pPendingScreenData.reset();
        return;
    }
    // The decal shop, with the way back passed on.
    if (m_sExitTarget == "Quibs")
    {
        SDecalShopScreenData decals;
        decals.m_sReturnSubMenu = m_Data.m_sReturnSubMenu;
        decals.m_sReturnScreen = m_Data.m_sReturnScreen;
        if (CQuibsBaseScreen* shop =
                GetScreenForParadigm("DecalShopScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
            shop != nullptr && parent != nullptr)
            parent->LoadWithData(shop, decals, -1.0f, 0);
        Unload(this);
        return;
    }
    if (m_sExitTarget == "Home" && parent != nullptr)
    {
        // Opened from a screen that waits hidden for the shop to close (the deck editor, the rooms).
        if (m_Data.m_sReturnScreen == "BattleCardDeckScreen" || m_Data.m_sReturnScreen == "RoomSelectScreen")
        {
            if (auto* opener = dynamic_cast<CMainMenuSubScreen*>(parent->GetScreenRecursive(m_Data.m_sReturnScreen)))
                opener->ReShow();
        }
        else if (auto* menu = dynamic_cast<CMainMenuScreen*>(parent))
        {
            ReturnMainMenu(*menu, m_Data.m_sReturnSubMenu);
        }
    }
    Unload(this);
}

// --- The row ---

std::vector<unsigned long long> CTowersShopScreen::ReadTowerShopOrder(const nlohmann::json& settings,
                                                                      CTowerFactory& towers)
{
    std::vector<unsigned long long> order;
    try
    {
        if (!settings.is_object() || !settings.contains("settings"))
            return order;
        const nlohmann::json& block = settings.at("settings");
        if (!block.is_object() || !block.contains("shop_settings"))
            return order;
        const nlohmann::json& shop = block.at("shop_settings");
        if (!shop.is_object() || !shop.contains("towerShopOrder"))
            return order;
        for (const nlohmann::json& name : shop.at("towerShopOrder"))
        {
            const unsigned long long type =
                towers.StringToFlag(CTowerFactory::eCategory_TowerType, name.get<std::string>());
            if (IsTowerShopTower(type))
                order.push_back(type);
        }
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("TowerShopScreen::ERROR parsing SKU : %s ", error.what());
    }
    return order;
}

std::vector<unsigned long long> CTowersShopScreen::ListedTowers(const std::vector<unsigned long long>& order,
                                                                CTowerFactory& towers)
{
    std::vector<unsigned long long> listed;
    for (const unsigned long long type : order)
    {
        // A shop tower the game ships no definition of has no card to show.
        if (towers.GetTowerInfo(type) == nullptr)
        {
            LOG_ERROR("TowerShopScreen: no definition of %s, left out of the shop",
                      towers.FlagToString(CTowerFactory::eCategory_TowerType, type).c_str());
            continue;
        }
        listed.push_back(type);
    }
    return listed;
}

std::string CTowersShopScreen::ResolveFocus(const std::string& focus, const CPremiumItemsManager* catalogue)
{
    static const std::string kAuto = "AUTO:";
    if (focus.rfind(kAuto, 0) != 0)
        return focus;
    const std::string product = focus.substr(kAuto.size());
    if (catalogue == nullptr || !catalogue->HasItemCostDataByProductId(product))
        return product;
    const SItemCostData item = catalogue->GetItemCostDataByProductId(product, false);
    return item.m_TowerType.empty() ? product : item.m_TowerType;
}

int CTowersShopScreen::FindFocusIndex(const std::vector<unsigned long long>& towers, const std::string& focus) const
{
    const CPlayerProfileV1* profile = Profile();
    int index = -1;
    for (size_t k = 0; k < towers.size(); ++k)
    {
        const std::string name = TypeName(towers[k]);
        if (focus.empty())
        {
            if (index != -1 || profile == nullptr)
                continue;
            for (int category = 0; category < kTowerShopNewItemCategories; ++category)
            {
                if (profile->HasNewItemToView(name, category))
                {
                    index = static_cast<int>(k);
                    break;
                }
            }
        }
        else if (name == focus)
        {
            index = static_cast<int>(k);
        }
    }
    return index;
}

bool CTowersShopScreen::ClearNewItemMarks(unsigned long long towerType)
{
    CPlayerProfileV1* profile = Profile();
    if (profile == nullptr || towerType == 0)
        return false;
    const std::string name = TypeName(towerType);
    bool cleared = false;
    for (int category = 0; category < kTowerShopNewItemCategories; ++category)
    {
        if (!profile->HasNewItemToView(name, category))
            continue;
        profile->SeenNewItem(name, category);
        cleared = true;
    }
    if (!cleared)
        return false;
    profile->Save(m_pFileIO, {});
    if (m_pEventManager)
        m_pEventManager->SendEvent(std::make_unique<CNewItemsNotificationUpdated>());
    return true;
}

void CTowersShopScreen::CentreOn(int index)
{
    if (index < 0 || index >= static_cast<int>(m_Towers.size()))
    {
        m_iCentreIndex = -1;
        return;
    }
    m_iCentreIndex = index;
    ClearNewItemMarks(m_Towers[static_cast<size_t>(index)]);
}

std::string CTowersShopScreen::GetHomeLabel() const
{
    return m_Data.m_sReturnSubMenu.empty() && m_Data.m_sReturnScreen.empty() ? "HOME" : "BACK";
}

// --- Tiers ---

int CTowersShopScreen::GetHighestUnlockedTier(const STowerInfo* tower) const
{
    const CPlayerProfileV1* profile = Profile();
    const unsigned long long type = TypeOf(tower);
    if (profile == nullptr || type == 0 || profile->IsTowerLocked(type))
        return 0;
    if (profile->IsTowerUpgradeLocked(type, 3))
        return 2;
    return profile->IsTowerUpgradeLocked(type, 4) ? 3 : 4;
}

int CTowersShopScreen::GetHighestAvailableTier(const STowerInfo* tower) const
{
    const CPlayerProfileV1* profile = Profile();
    const unsigned long long type = TypeOf(tower);
    if (profile == nullptr || type == 0 || profile->IsTowerLocked(type))
        return 0;
    if (!HasRequiredBattleScore(tower, 3))
        return 2;
    return HasRequiredBattleScore(tower, 4) ? 4 : 3;
}

bool CTowersShopScreen::HasRequiredBattleScore(const STowerInfo* tower, unsigned int tier) const
{
    const CPlayerProfileV1* profile = Profile();
    if (tower == nullptr || profile == nullptr)
        return false;
    return profile->BattleScore >= GetUpgradeBattleScoreCost(tower, tier);
}

uint32_t CTowersShopScreen::GetUpgradeBattleScoreCost(const STowerInfo* tower, unsigned int tier)
{
    return TowerUpgradeCosts::BattleScore(tower, tier);
}

uint32_t CTowersShopScreen::GetUpgradeMedallionCost(const STowerInfo* tower, unsigned int tier)
{
    return TowerUpgradeCosts::Medallions(tower, tier);
}

// --- Card texts ---

CTowersShopScreen::SFaceTexts CTowersShopScreen::DescribeTowerFace(const STowerInfo* tower, int unlockedTier) const
{
    SFaceTexts face;
    const CPlayerProfileV1* profile = Profile();
    if (tower == nullptr || profile == nullptr)
        return face;
    const int u = unlockedTier < 0 ? GetHighestUnlockedTier(tower) : std::min(unlockedTier, kTowerShopTierCount);
    if (u != 0)
    {
        face.m_sTitle = StringHelper::Format("TIER %d", u);
        if (u == kTowerShopTierCount)
            face.m_sOffer.clear(), face.m_sWait = "FULLY UPGRADED!";
        else if (u < GetHighestAvailableTier(tower))
        {
            face.m_sOffer = StringHelper::Format("Get Tier %d upgrades?", u + 1);
            face.m_uPrice = GetUpgradeMedallionCost(tower, static_cast<unsigned>(u + 1));
        }
        else
        {
            face.m_sWait = "Next tier unlocks at:";
            face.m_uRequirement = GetUpgradeBattleScoreCost(tower, static_cast<unsigned>(u + 1));
        }
        return face;
    }
    if (profile->BattleScore < GetUpgradeBattleScoreCost(tower, 1))
    {
        face.m_sTitle = "Tower\nLocked!";
        face.m_sWait = "Tower unlocks at:";
        face.m_uRequirement = GetUpgradeBattleScoreCost(tower, 1);
        return face;
    }
    const auto& costs = tower->upgradeGateways[0];
    const size_t filled = static_cast<size_t>(std::count_if(
        costs.begin(), costs.end(), [](const auto& entry) { return entry.first != 0 || entry.second != 0; }));
    face.m_sTitle = "Tower\nAvailable!";
    face.m_sOffer = filled == 1 ? "Get all Tiers?" : "Get Tier 1 & 2 upgrades?";
    face.m_uPrice = GetUpgradeMedallionCost(tower, 1);
    return face;
}

SPremiumButtonOffer CTowersShopScreen::DescribePremiumOffer(unsigned long long towerType, int storeAvailability) const
{
    SPremiumButtonOffer offer;
    const CPlayerProfileV1* profile = Profile();
    if (profile == nullptr)
        return offer;
    // 1. The first locked tier; only asked while the store is online.
    int n = kTowerShopTierCount + 1;
    if (towerType != 0 && storeAvailability == 4)
    {
        for (int tier = 0; tier <= kTowerShopTierCount; ++tier)
        {
            if (profile->IsTowerUpgradeLocked(towerType, static_cast<uint32_t>(tier)))
            {
                n = tier;
                offer.m_bSlideIn = true;
                break;
            }
        }
    }
    // 2. A tower the store does not sell has nothing to offer.
    const STowerUnlock* row = FindTowerShopUnlockRow(towerType);
    if (row == nullptr)
    {
        offer.m_bSlideIn = false;
        return offer;
    }
    // 3. What is sold.
    if (n > 2)
    {
        offer.m_sProductId = row->productIds[1];
        offer.m_sLabel = n == 3 ? "Unlock Tiers 3 & 4 Now" : "Unlock Tier 4 Now";
    }
    else
    {
        offer.m_sProductId = row->productIds[0];
        offer.m_sLabel = "Unlock All Tiers Now";
    }
    return offer;
}

void CTowersShopScreen::RefreshPremiumButtonState(CPremiumButton* button, const unsigned long long& towerType,
                                                  CPlayerProfileV1* profile, CStoreInterface* store)
{
    // 1. Nothing to fill.
    if (button == nullptr || profile == nullptr)
        return;
    // 2.-3. What is sold, and whether the button shows.
    const int availability = store != nullptr ? store->IAPAvailability() : 0;
    const SPremiumButtonOffer offer = DescribePremiumOffer(towerType, availability);
    // 4. Slide; an offer coming into view can be pressed.
    button->m_fSlideVelocity = offer.m_bSlideIn ? -1.0f : 1.0f;
    if (offer.m_bSlideIn && button->m_pButton->IsDisabled())
        button->m_pButton->SetDisabled(false);
    if (FindTowerShopUnlockRow(towerType) == nullptr)
        return;
    // 5. The product and its label.
    std::string product = offer.m_sProductId;
    std::string price;
    bool saleMarks = false;
    auto storePrice = [store](const std::string& id)
    {
        const SProductInfo* info = store != nullptr && !id.empty() ? store->GetProductInfo(id) : nullptr;
        return info != nullptr ? info->m_sPrice : std::string();
    };
    const CPremiumItemsManager* catalogue = m_pGamePointers ? m_pGamePointers->m_pPremiumItemsManager : nullptr;
    // 6. The one tower whose unlock can be on sale: the sale price beside the struck-out normal one.
    if (towerType == kTowerShopSaleTower && catalogue != nullptr && catalogue->IsItemOnSale(kTowerShopSaleProduct))
    {
        if (catalogue->HasItemCostDataByProductId(kTowerShopSaleProduct))
        {
            const SItemCostData sale = catalogue->GetItemCostDataByProductId(kTowerShopSaleProduct, false);
            product = sale.m_StoreProductID;
            std::string normal;
            if (catalogue->HasItemCostDataByProductId(sale.m_SaleForOriginalItem))
                normal = storePrice(
                    catalogue->GetItemCostDataByProductId(sale.m_SaleForOriginalItem, false).m_StoreProductID);
            const std::string salePrice = storePrice(product);
            saleMarks = !normal.empty();
            price = normal.empty() ? salePrice : StringHelper::Format("%s  %s", normal.c_str(), salePrice.c_str());
        }
    }
    else
    {
        // 7. The store's own price text.
        price = storePrice(product);
    }
    // 8. Rebuilt only for another product.
    if (product == button->m_sProductId)
        return;
    button->UpdateText(offer.m_sLabel, price);
    button->m_sProductId = product;
    button->m_iTowerType = towerType;
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    if (saleMarks && textures != nullptr)
        button->AddSaleBanner(textures->GetSpriteInfoPtr("shop_currency", "sale_banner"),
                              textures->GetSpriteInfoPtr("lobby_screen", "crossed_out"));
    else
        button->RemoveSaleBanner();
}

// --- Purchases ---

bool CTowersShopScreen::BuyUpgradeTier(CTowerShopItem* item)
{
    CPlayerProfileV1* live = Profile();
    if (item == nullptr || item->m_pTowerInfo == nullptr || live == nullptr)
        return false;
    // 1. The tier to buy.
    const STowerInfo* tower = item->m_pTowerInfo;
    const unsigned long long type = item->m_TowerType;
    const int current = GetHighestUnlockedTier(tower);
    int t = current + 1;
    // 2. Nothing above the last tier.
    if (t > kTowerShopTierCount)
    {
        LOG_ERROR("Trying to upgrade a tower above max level!");
        item->RefreshOut();
        return false;
    }
    // 3. Every check comes before the first change, so the purchase takes effect as a whole on the
    // live record (no working copy written back over it).
    CPlayerProfileV1& profile = *live;
    const bool wasLocked = profile.IsTowerLocked(type);
    // 4. The battle score first.
    if (!HasRequiredBattleScore(tower, static_cast<unsigned>(t)))
    {
        CommitPurchase(false);
        return false;
    }
    // 5. The price.
    const uint32_t cost = GetUpgradeMedallionCost(tower, static_cast<unsigned>(t));
    if (profile.Medallions < cost)
    {
        ShopMedallions::OpenNotEnough(*this, m_pGamePointers, m_pConfirmation, ShopMedallions::kNotEnoughToUnlock);
        CommitPurchase(false);
        return false;
    }
    // 6. Spend.
    const std::string name = TypeName(type);
    ShopMedallions::Spend(profile, m_pGamePointers, cost, StringHelper::Format("Unlock %s Tier %d", name.c_str(), t));
    // 7. Analytics.
    REZodedudadData event("medallionPurchase");
    event.AddPair("item_name", StringHelper::Format("%sTier%d", name.c_str(), t))
        .AddPair("medallions", static_cast<int>(cost))
        .AddPair("current_energy", static_cast<int>(profile.m_uEnergy))
        .AddPair("max_energy", 0);
    REZodedudad::Instance()->SendDataEvent(event, true, AnalyticsEventGroups::Global, kTowerShopAnalyticsDestination);
    // 8. The battle cards the tier brings, and the tower itself.
    if (CBattleCardDataList* cards = m_pGamePointers ? m_pGamePointers->m_pBattleCardDataList : nullptr)
    {
        for (const std::string& card : cards->GetCardsUnlockedByTower(type, static_cast<unsigned>(std::max(t, 2))))
        {
            profile.SetNewCard(card, true);
            profile.SetCardUnlockedPopupSeen(card);
        }
    }
    if (wasLocked)
        profile.UnlockTower(type, true);
    // 9. The tier, and every following tier that costs nothing.
    profile.UnlockTowerUpgrade(type, static_cast<uint32_t>(t));
    while (t + 1 <= kTowerShopTierCount && IsEmptyTowerShopCostEntry(tower, static_cast<size_t>(t)))
    {
        ++t;
        profile.UnlockTowerUpgrade(type, static_cast<uint32_t>(t));
    }
    // 10. The card plays its refresh, which rebuilds its face; from the upgrade view, once the view
    // has closed.
    if (m_pUpgradeScroller != nullptr)
        CloseUpgradeView(true, current);
    else
        item->RefreshOut();
    // 11. Commit.
    CommitPurchase(true);
    return true;
}

bool CTowersShopScreen::BuyOneUseTower(CTowerShopItem* item)
{
    CPlayerProfileV1* live = Profile();
    if (item == nullptr || item->m_pTowerInfo == nullptr || live == nullptr)
        return false;
    // 1. The price of one copy; checked before anything changes.
    CPlayerProfileV1& profile = *live;
    const uint32_t cost = GetUpgradeMedallionCost(item->m_pTowerInfo, 1);
    // 2. Too few medallions.
    if (profile.Medallions < cost)
    {
        ShopMedallions::OpenNotEnough(*this, m_pGamePointers, m_pConfirmation, ShopMedallions::kNotEnoughToUnlock);
        CommitPurchase(false);
        return false;
    }
    // 3. Spend and add the copy.
    const std::string name = TypeName(item->m_TowerType);
    ShopMedallions::Spend(profile, m_pGamePointers, cost,
                          StringHelper::Format("Unlock One Use Tower %s", name.c_str()));
    REZodedudadData event("medallionPurchase");
    event.AddPair("item_name", name)
        .AddPair("medallions", static_cast<int>(cost))
        .AddPair("current_energy", static_cast<int>(profile.m_uEnergy))
        .AddPair("max_energy", 0);
    REZodedudad::Instance()->SendDataEvent(event, true, AnalyticsEventGroups::Global, kTowerShopAnalyticsDestination);
    profile.AddInventoryTower(item->m_TowerType);
    item->RefreshOut();
    // 4. Commit.
    CommitPurchase(true);
    return true;
}

void CTowersShopScreen::GoToShopForItem(CTowerShopItem* item)
{
    if (item == nullptr || item->m_ProductID.empty())
        return;
    auto* data = new SStoreScreenData();
    data->m_sReturnScreen = GetName();
    data->m_TagFilter[0] = 128;
    data->m_TagFilter[1] = 0;
    data->m_TagFilter[2] = 0;
    data->m_Items = {item->m_ProductID};
    if (!CloseToScreen("StoreScreen", data))
        delete data;
}

void CTowersShopScreen::OpenStoreForMedallions()
{
    auto* data = new SStoreScreenData();
    data->m_sReturnScreen = GetName();
    data->m_TagFilter[0] = 8;
    data->m_TagFilter[1] = 2048;
    data->m_TagFilter[2] = 0;
    if (const CPremiumItemsManager* catalogue = m_pGamePointers ? m_pGamePointers->m_pPremiumItemsManager : nullptr)
        data->m_Items = catalogue->GetLandingItems("BuyMoreMedallions");
    if (!CloseToScreen("StoreScreen", data))
        delete data;
}

bool CTowersShopScreen::StartPremiumPurchase()
{
    // 1. Only one purchase at a time, with something to sell.
    CPlayerProfileV1* profile = Profile();
    if (m_pPremiumButton == nullptr || profile == nullptr || IsLoadingShown() || m_pPremiumButton->m_sProductId.empty())
        return false;
    // 2. The overlay, and the tier the card shows until the purchase is delivered; the store may
    // answer within the call, so both come first.
    ShowLoading(true);
    CTowerFactory* towers = Towers();
    m_iTierBeforePremium =
        GetHighestUnlockedTier(towers != nullptr ? towers->GetTowerInfo(m_pPremiumButton->m_iTowerType) : nullptr);
    // 3. The store, only while it is online; otherwise the player is told so.
    const std::string product = m_pPremiumButton->m_sProductId;
    if (!ShopMoneyPurchase::Start(m_pStoreInterface, profile, product, "TowerShopScreen"))
    {
        ShowLoading(false);
        return false;
    }
    profile->Save(m_pFileIO, {});
    return true;
}

bool CTowersShopScreen::IsLoadingShown() const
{
    return m_pLoadingOverlay != nullptr && m_pLoadingOverlay->m_bVisible;
}

void CTowersShopScreen::ShowLoading(bool shown)
{
    if (m_pLoadingOverlay != nullptr)
        m_pLoadingOverlay->m_bVisible = shown;
}

// --- Store ---

void CTowersShopScreen::TransactionStarted(std::string /*productId*/)
{
    if (m_iState == STATE_IDLE)
        ShowLoading(true);
}

void CTowersShopScreen::TransactionCanceled(std::string /*productId*/)
{
    ShowLoading(false);
}

void CTowersShopScreen::TransactionFailed(const STransactionFailure& /*failure*/)
{
    ShowLoading(false);
}

void CTowersShopScreen::RestoreFailed()
{
    ShowLoading(false);
}

void CTowersShopScreen::RestoreCompleted()
{
    ShowLoading(false);
}

void CTowersShopScreen::HandleEvent(CTowerFullUnlockedEvent* /*event*/, bool& /*handled*/)
{
    // 1. The purchase is over.
    ShowLoading(false);
    // 2. The centred card plays its refresh, which rebuilds its face with the new tiers; from the
    // upgrade view, once the view has closed, starting from the tier held before.
    CTowerShopItem* item = GetTowerItem(m_iCentreIndex);
    if (item == nullptr)
        return;
    if (m_pUpgradeScroller != nullptr)
        CloseUpgradeView(true, m_iTierBeforePremium);
    else
        item->RefreshOut();
    RefreshPremiumButtonState(m_pPremiumButton, item->m_TowerType, Profile(), m_pStoreInterface);
    m_fPremiumRefreshTimer = 0.0f;
}

// --- Helpers ---

CPlayerProfileV1* CTowersShopScreen::Profile() const
{
    return m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
}

CTowerFactory* CTowersShopScreen::Towers() const
{
    return m_pGamePointers ? m_pGamePointers->m_pTowerFactory : nullptr;
}

std::string CTowersShopScreen::TypeName(unsigned long long type) const
{
    CTowerFactory* towers = Towers();
    return towers != nullptr ? towers->FlagToString(CTowerFactory::eCategory_TowerType, type) : std::string();
}

unsigned long long CTowersShopScreen::TypeOf(const STowerInfo* tower) const
{
    return tower != nullptr && tower->prototype != nullptr ? tower->prototype->m_TowerType : 0;
}

void CTowersShopScreen::CommitPurchase(bool spent)
{
    CPlayerProfileV1* live = Profile();
    live->Save(m_pFileIO, {});
    live->TestAchievementProgress(m_pGamePointers->m_pAchievementInterface, nullptr);
    // Raised once the purchase is in the live profile, so the display reads the new balance.
    if (spent && m_pEventManager)
        m_pEventManager->SendEvent(std::make_unique<CMedallionsUpdated>(live->Medallions));
}

namespace
{
const CScreenRegistration kTowersShopScreenRegistration("TowersShopScreen", MakeScreen<CTowersShopScreen>);
} // namespace
