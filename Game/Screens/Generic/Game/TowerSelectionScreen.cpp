#include "Game/Screens/Generic/Game/TowerSelectionScreen.h"

#include <cctype>
#include <cmath>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/DebugXml.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Events/TutorialEvent.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UserInterface/AbilityButton.h"
#include "Game/Objects/UserInterface/TowerSelectionButtons.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/TowerPlacementScreen.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kHudSheet = "in_game_hud";
constexpr const char* kPanelFont = "vudadure_22_black_stroke";
// A tower menu hangs in front of the HUD's own children.
constexpr float kTabletTowerMenuDepth = -3.0f;
constexpr float kPhoneTowerMenuDepth = -1.0f;
constexpr float kPlacementDepth = -2.0f;
} // namespace

CTowerSelectionScreen::CTowerSelectionScreen(CGameSystemPointers* pointers)
    : CRootedScreen("TowerSelectionScreen", pointers)
{
}

CTowerSelectionScreen::~CTowerSelectionScreen()
{
    m_Root.DeleteChildren();
}

// --- Life cycle ---

void CTowerSelectionScreen::Init(IScreenData* data)
{
    // 1. The side, +1 without data.
    CQuibsBaseScreen::Init(data);
    const auto* selection = ReceivedData(data);
    m_Side = selection != nullptr ? selection->side : 1;
    m_pGameScreen = selection != nullptr ? selection->gameScreen : nullptr;

    // 2. The three boxes and the font.
    if (m_pTextureManager != nullptr)
    {
        m_pTowerBox = m_pTextureManager->GetSpriteInfoPtr(kHudSheet, "tower_thumbs_box");
        m_pFarmerBox = m_pTextureManager->GetSpriteInfoPtr(kHudSheet, "farmer_box");
        m_pUnavailableBox = m_pTextureManager->GetSpriteInfoPtr(kHudSheet, "tower_thumbs_box_red");
    }
    StartUsingAsset(CAssetBag::ASSET_FONT, kPanelFont);

    // 3. The play area of the HUD this panel hangs in.
    if (const auto* hud = dynamic_cast<const CGameHudScreen*>(GetParent()))
        m_PlayArea = hud->GetPlayRect();

    // 4. The layout's panel and rows.
    InitLayout();
    m_pTowerScroller = CreateTowerScroller();
    m_pAbilityScroller = CreateAbilityScroller();

    // 5. The end of each placement.
    if (m_pGamePointers != nullptr)
        CObserver<CTowerPlacementDone>::Subscribe(m_pGamePointers->m_pEventManager);
}

void CTowerSelectionScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    m_Root.DeleteChildren();
    m_pTowerScroller = nullptr;
    m_pAbilityScroller = nullptr;
    if (m_pGamePointers != nullptr)
        CEventManager::SendEvent(m_pGamePointers->m_pEventManager, std::make_unique<STutorialEvent>(25, true));
}

void CTowerSelectionScreen::Show()
{
    CQuibsBaseScreen::Show();
    if (m_pGamePointers != nullptr)
        CEventManager::SendEvent(m_pGamePointers->m_pEventManager, std::make_unique<STutorialEvent>(24, true));
}

void CTowerSelectionScreen::Process(const SGameTime& time)
{
    m_Root.Process_r(time);
    UpdateTowerAvailability();
    UpdateTowerPrices();
}

void CTowerSelectionScreen::Input(const SGameTime& time)
{
    if (m_pTowerScroller != nullptr)
        m_pTowerScroller->Input(time);
    if (m_pAbilityScroller != nullptr)
        m_pAbilityScroller->Input(time);
    InputAll(time);
}

void CTowerSelectionScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    auto* ability = dynamic_cast<CAbilityButton*>(button);
    if (ability == nullptr || ability->GetName() != "Ability" || m_pGamePointers == nullptr)
        return;
    const CGameProfile* profile = m_pGamePointers->m_pGameProfile;
    if (profile != nullptr && profile->m_UIFeatureLocks[GameUIFeature_Abilities] != 0)
        return;
    // Nothing fires before the first round has started.
    const CRoundManager* rounds = m_pGamePointers->m_pRoundManager;
    if (rounds == nullptr || !rounds->IsRoundInProgress())
        return;
    if (ability->GetReadyCount() != 0)
        ability->FireWeapon();
}

// --- Placement ---

CInput* CTowerSelectionScreen::GetInput() const
{
    if (m_pGamePointers != nullptr && m_pGamePointers->m_pInput != nullptr)
        return m_pGamePointers->m_pInput;
    return m_pInput;
}

CBaseScreen* CTowerSelectionScreen::FindRunningPlacement()
{
    CBaseScreen* root = this;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    CBaseScreen* placement = root->GetScreenRecursive("TowerPlacementScreen");
    return placement != nullptr && placement->GetState() == SCREEN_RUNNING ? placement : nullptr;
}

void CTowerSelectionScreen::StartPlacement(CTowerSelectionButtons* button, eControlScheme scheme)
{
    // 1. The tutorial may allow one type only.
    if (button == nullptr || m_pGamePointers == nullptr)
        return;
    if (m_AllowedTowerType != 0 && button->m_TowerType != m_AllowedTowerType)
        return;

    // 2. A running placement ends first (its removal and done events go out).
    if (auto* running = dynamic_cast<PlacementScreen*>(FindRunningPlacement()))
        running->CancelPlacement();

    // 3. - 4. The HUD's quit prompt and an open tower menu make way.
    CBaseScreen* root = this;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    if (auto* hud = root->GetScreenRecursive<CGameHudScreen>("GameHudScreen"))
        hud->HideQuitIfVisible();
    if (CBaseScreen* menu = root->GetScreenRecursive("TowerUpgradeScreen"))
    {
        if (menu->GetParent() != nullptr)
            menu->GetParent()->Unload(menu);
    }

    // 5. What to place.
    STowerPlacementData data;
    if (m_pGamePointers->m_pTowerFactory != nullptr)
        data.towerName =
            m_pGamePointers->m_pTowerFactory->FlagToString(CTowerFactory::eCategory_TowerType, button->m_TowerType);
    data.trashSide = m_Side;
    data.side = m_Side;
    if (CInput* input = GetInput())
    {
        const bool hovering = input->IsTouch(0, TOUCHSTATE_HOVER);
        data.pointerPosition = input->GetPosition(0, hovering ? TOUCHTYPE_HOVER : TOUCHTYPE_CURRENT);
    }
    data.payWithEnergy = button->m_PaymentKind == CTowerSelectionButtons::ePayment_Energy;
    data.followMouse = scheme == eControlScheme_PointAndClick;

    // 6. The placement screen opens on the in-game screen.
    CBaseScreen* gameScreen = m_pGameScreen;
    if (gameScreen == nullptr)
        gameScreen = root->GetScreenRecursive("GameScreen");
    if (gameScreen == nullptr)
    {
        LOG_ERROR("TowerSelectionScreen: no GameScreen to place \"%s\" on", data.towerName.c_str());
        return;
    }
    CQuibsBaseScreen* placement =
        GetScreenForParadigm("TowerPlacementScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (placement == nullptr)
        return;
    gameScreen->LoadWithData(placement, data, kPlacementDepth, {});

    // 7.
    m_bPlacementInProgress = true;
}

// --- Per-frame button state ---

int CTowerSelectionScreen::GetTowerPrice(uint64_t type) const
{
    // 1. The definition.
    if (m_pGamePointers == nullptr || m_pGamePointers->m_pTowerFactory == nullptr)
        return -1;
    STowerInfo* info = m_pGamePointers->m_pTowerFactory->GetTowerInfo(type);
    if (info == nullptr || info->absent || info->prototype == nullptr)
        return -1;

    // 2. The interface's price factors.
    const CGameProfile* profile = m_pGamePointers->m_pGameProfile;
    float factor = 1.0f;
    if (profile != nullptr)
    {
        for (float multiplier : profile->m_UITowerCostMultipliers)
            factor *= multiplier;
    }

    // 3. The rules' price this round.
    const CGameRules* rules = m_pGamePointers->m_pGameRules;
    if (rules == nullptr)
        return -1;
    const int round = profile != nullptr ? profile->m_CurrentRound : 0;
    const uint32_t price = rules->CalculateTowerBuyPrice(info->prototype.get(), info->baseCost, round);
    return static_cast<int>(static_cast<float>(price) * factor);
}

bool CTowerSelectionScreen::CanAffordTower(uint64_t type) const
{
    if (m_pGamePointers == nullptr)
        return false;
    const CGameProfile* profile = m_pGamePointers->m_pGameProfile;
    const CPlayerProfileV1* player = m_pGamePointers->m_pPlayerProfile;
    const uint32_t held = (profile != nullptr ? profile->GetInventoryTowerCount(type) : 0u) +
                          (player != nullptr ? player->GetInventoryTowerCount(type) : 0u);
    if (held != 0)
        return true;
    // A type without a price is not for sale.
    const int price = GetTowerPrice(type);
    if (price < 0 || profile == nullptr)
        return false;
    return profile->GetMoney() >= static_cast<double>(price);
}

int CTowerSelectionScreen::CheckTowerAvailability(const CTowerSelectionButtons* button) const
{
    // 1.
    if (button == nullptr)
        return CTowerTileTexts::eHidden;
    // 2. The debug switch.
    if (m_pDebugXml != nullptr && m_pDebugXml->ValueExists("towersIgnoreMoney") &&
        m_pDebugXml->GetValue("towersIgnoreMoney"))
        return CTowerTileTexts::eAvailable;
    if (m_pGamePointers == nullptr)
        return CTowerTileTexts::eNotAvailable;

    // 3. A capped type with nothing left.
    const CGameProfile* profile = m_pGamePointers->m_pGameProfile;
    if (profile != nullptr && profile->GetLimitedTowersRemaining(button->m_TowerType) == 0)
        return CTowerTileTexts::eNotAvailable;

    // 4. By payment.
    const CPlayerProfileV1* player = m_pGamePointers->m_pPlayerProfile;
    switch (button->m_PaymentKind)
    {
    case CTowerSelectionButtons::ePayment_Money:
        return CanAffordTower(button->m_TowerType) ? CTowerTileTexts::eAvailable : CTowerTileTexts::eNotAvailable;
    case CTowerSelectionButtons::ePayment_Energy:
        return player != nullptr && button->m_EnergyCost <= player->m_uEnergy ? CTowerTileTexts::eAvailable
                                                                              : CTowerTileTexts::eNotAvailable;
    case CTowerSelectionButtons::ePayment_InventoryOnly:
    {
        if (!button->m_bMayPlace || player == nullptr)
            return CTowerTileTexts::eNotAvailable;
        const bool held = player->GetInventoryTowerCount(button->m_TowerType) != 0 ||
                          (button->m_AltType != 0 && player->GetInventoryTowerCount(button->m_AltType) != 0);
        return held ? CTowerTileTexts::eAvailable : CTowerTileTexts::eNotAvailable;
    }
    default:
        return CTowerTileTexts::eAvailable;
    }
}

void CTowerSelectionScreen::ApplyAvailability(CTowerSelectionButtons& button, int state,
                                              const SSpriteInfo* availableBox)
{
    button.m_Availability = state;
    CSprite* box = button.GetBoxSprite();
    CSprite* icon = button.GetIconSprite();
    if (state == CTowerTileTexts::eAvailable)
    {
        if (box != nullptr && availableBox != nullptr)
            box->SetTexture(availableBox, false);
        if (button.m_pNormalIcon == nullptr && m_pTextureManager != nullptr)
            button.m_pNormalIcon = m_pTextureManager->GetSpriteInfoPtr(kHudSheet, button.m_IconName);
        if (icon != nullptr && button.m_pNormalIcon != nullptr)
            icon->SetTexture(button.m_pNormalIcon, false);
        if (button.GetUnavailableMark() != nullptr)
            button.GetUnavailableMark()->m_bVisible = false;
        return;
    }
    if (state != CTowerTileTexts::eNotAvailable && state != CTowerTileTexts::eNotAllowed)
        return;
    if (box != nullptr && m_pUnavailableBox != nullptr)
        box->SetTexture(m_pUnavailableBox, false);
    if (button.m_pGreyedIcon == nullptr && m_pTextureManager != nullptr)
    {
        button.m_pGreyedIcon = m_pTextureManager->GetSpriteInfoPtr(kHudSheet, button.m_IconName + "_greyed");
        // The mark is set when the greyed record is looked up, and left alone while it is kept.
        if (button.GetUnavailableMark() != nullptr)
            button.GetUnavailableMark()->m_bVisible = state == CTowerTileTexts::eNotAllowed;
    }
    if (icon != nullptr && button.m_pGreyedIcon != nullptr)
        icon->SetTexture(button.m_pGreyedIcon, false);
}

void CTowerSelectionScreen::UpdateTowerAvailability()
{
    if (m_pTowerScroller == nullptr)
        return;
    const int count = m_pTowerScroller->GetItemCount();
    for (int i = 0; i < count; ++i)
    {
        // 1. The tower row.
        auto* tower = dynamic_cast<CTowerSelectionButtons*>(m_pTowerScroller->GetItems()[static_cast<size_t>(i)]);
        if (tower == nullptr)
            continue;
        ApplyAvailability(*tower, CheckTowerAvailability(tower), m_pTowerBox);

        // 2. The ability row's item in the same slot.
        if (m_pAbilityScroller == nullptr || i >= m_pAbilityScroller->GetItemCount())
            continue;
        auto* extra = dynamic_cast<CTowerSelectionButtons*>(m_pAbilityScroller->GetItems()[static_cast<size_t>(i)]);
        if (extra != nullptr)
            ApplyAvailability(*extra, CheckTowerAvailability(extra), m_pFarmerBox);
    }
}

void CTowerSelectionScreen::UpdateTowerPrices()
{
    if (m_pTowerScroller == nullptr)
        return;
    for (CBaseScrollerItem* item : m_pTowerScroller->GetItems())
    {
        auto* button = dynamic_cast<CTowerSelectionButtons*>(item);
        if (button == nullptr)
            continue;
        // A type that is not for sale keeps the price it showed.
        const int price = GetTowerPrice(button->m_TowerType);
        if (price >= 0)
            button->UpdateCost(price);
    }
}

void CTowerSelectionScreen::KeyboardInput(const SGameTime& /*time*/)
{
    // The row's shortcut keys alone, as its own input reads them: the later of two items with one
    // key wins.
    CInput* input = GetInput();
    if (m_pTowerScroller == nullptr || input == nullptr)
        return;
    const auto& items = m_pTowerScroller->GetItems();
    int pressed = -1;
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (!items[i]->m_bHasShortcut)
            continue;
        const unsigned key = static_cast<unsigned char>(items[i]->m_cShortcutKey);
        const unsigned upper = static_cast<unsigned>(std::toupper(static_cast<int>(key)));
        if (input->IsKey(key, KEYSTATE_PRESSED) || input->IsKey(upper, KEYSTATE_PRESSED))
            pressed = static_cast<int>(i);
    }
    if (pressed >= 0)
        ScrollerKeyPressItem(m_pTowerScroller, pressed);
}

// --- Scroller delegate ---

void CTowerSelectionScreen::ScrollerDraggedOffItem(CDynamicScroller* scroller, int item)
{
    if (scroller == nullptr || item < 0 || m_bPlacementInProgress || item >= scroller->GetItemCount())
        return;
    auto* button = dynamic_cast<CTowerSelectionButtons*>(scroller->GetItems()[static_cast<size_t>(item)]);
    if (button != nullptr && button->m_Availability == CTowerTileTexts::eAvailable)
        StartPlacement(button, eControlScheme_Drag);
}

void CTowerSelectionScreen::ScrollerClickedItem(CDynamicScroller* scroller, int item)
{
    // 1.
    if (scroller == nullptr || item < 0 || item >= scroller->GetItemCount())
        return;

    // 2. A click while placing ends that placement (a tutorial's placement stays).
    if (m_bPlacementInProgress)
    {
        if (m_AllowedTowerType != 0)
            return;
        CBaseScreen* root = this;
        while (root->GetParent() != nullptr)
            root = root->GetParent();
        if (CBaseScreen* placement = root->GetScreenRecursive("TowerPlacementScreen"))
        {
            if (placement->GetState() != SCREEN_RUNNING)
                return;
            if (auto* running = dynamic_cast<PlacementScreen*>(placement))
                running->CancelPlacement();
        }
        m_bPlacementInProgress = false;
    }

    // 3. Only a mouse starts a placement by a click.
    auto* button = dynamic_cast<CTowerSelectionButtons*>(scroller->GetItems()[static_cast<size_t>(item)]);
    const CInput* input = GetInput();
    if (button != nullptr && button->m_Availability == CTowerTileTexts::eAvailable && input != nullptr &&
        input->PrimaryInputIsMouse())
        StartPlacement(button, eControlScheme_PointAndClick);
}

void CTowerSelectionScreen::ScrollerKeyPressItem(CDynamicScroller* scroller, int item)
{
    ScrollerClickedItem(scroller, item);
}

void CTowerSelectionScreen::HandleEvent(CTowerPlacementDone* event, bool& /*handled*/)
{
    // 1. The run of placements goes on.
    if (!m_bPlacementInProgress || event == nullptr)
        return;
    if (event->m_bPlaced && event->m_bKeepPlacing)
        return;

    // 2.
    m_bPlacementInProgress = false;

    // 3. After a mouse drop, the tower menu on the new tower.
    CBaseTower* tower = event->m_pTower;
    CInput* input = GetInput();
    if (input == nullptr || !input->PrimaryInputIsMouse() || !event->m_bPlaced || tower == nullptr ||
        !tower_placement::is_ordinary_selectable_tower(*tower) || m_AllowedTowerType != 0)
        return;
    CBaseScreen* root = this;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    CBaseScreen* hud = root->GetScreenRecursive("GameHudScreen");
    if (hud == nullptr)
        return;
    tower->SetSelected(true);
    input->ResetInput();
    const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
    CQuibsBaseScreen* menu = GetScreenForParadigm("TowerUpgradeMenu", paradigm, m_pGamePointers);
    if (menu == nullptr)
        return;
    STowerUpgradeData data;
    data.tower = tower;
    hud->LoadWithData(menu, data, paradigm == UIParadigm_Tablet ? kTabletTowerMenuDepth : kPhoneTowerMenuDepth, {});
}
