#include "Game/Screens/Generic/Game/TowerUpgradeScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/DebugXml.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/StateObject.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Events/TutorialEvent.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/Aircraft.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UserInterface/TowerUpgradePathWidget.h"
#include "Game/Objects/UserInterface/TowerUpgradeInfoBox.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Screens/Generic/Game/AircraftPathScreen.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/ManualTargetScreen.h"
#include "Game/Screens/Generic/Game/TowerSelectionScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Screens.h"

namespace
{
const char* const kMenuHud = "in_game_hud";
const char* const kMenuMenuFont = "vudadure_22_grey_stroke";
const CRGBA kMenuWhite{255, 255, 255, 255};
const CRGBA kMenuGrey{128, 128, 128, 255};
const CRGBA kMenuModeLabelColour{212, 159, 96, 255};
// Room kept free at each end of the mode box's label.
constexpr float kMenuModeLabelMargin = 1.0f;
const CRGBA kMenuPopsColour{137, 233, 12, 255};
constexpr float kPopCountGap = 10.0f;
constexpr unsigned int kMenuAnalyticsDestination = 2;
constexpr uint32_t kMenuBankWeaponType = 154; // "RazeviBank"
constexpr uint64_t kMenuRazeviAce = 1024;
constexpr uint64_t kMenuDazeZiraz = 262144;
constexpr float kMenuAircraftPathDepth = -20.0f;
constexpr float kMenuManualTargetDepth = -2.0f;
constexpr float kMenuConfirmationDepth = -20.0f;

// Target modes of the definitions' table.
constexpr uint32_t kMenuModeAnyInRange = 16;
constexpr uint32_t kMenuModeAny = 32;
constexpr uint32_t kMenuModeManualActive = 64;
constexpr uint32_t kMenuModeManualPassive = 128;
constexpr uint32_t kMenuModeNone = 512;
constexpr uint32_t kMenuModeSubmerged = 1024;

// The saturation parameter of the sell button's shader.
const uint64_t kMenuSaturationParameter = StringHelper::CalculateFNV("saturation", 2166136261ull, 16777619ull);

const char* const kMenuTempleTitle = "Temple Sacrifice";
const char* const kMenuTempleMessage =
    "The Temple demands a heavy price. All nearby towers will be sacrificed, enhancing the Temple's already awesome "
    "power in different ways. Proceed at your own risk.";

// A tower type's portrait: the HUD sheet's cell, else the tower sheet's.
const SSpriteInfo* MenuPortraitFrame(CTextureManager* textures, const std::string& icon)
{
    if (textures == nullptr)
        return nullptr;
    if (!textures->GetSpriteInfoExists(kMenuHud, icon) && textures->GetSpriteInfoExists("towers", icon))
        return textures->GetSpriteInfoPtr("towers", icon);
    return textures->GetSpriteInfoPtr(kMenuHud, icon);
}

// A sprite button whose hit area is scaled by the given factors.
class CMenuScaledSpriteButton : public CSpriteButton
{
public:
    CMenuScaledSpriteButton(CInput* input, const std::string& name, const CVec2& position, const SSpriteInfo* frame,
                            const CVec2& hitScale)
        : CSpriteButton(input, name, position, frame, false)
    {
        m_vHitScale = hitScale;
    }
};

// The index wrapped into 0 ... count - 1, negative sums included.
size_t MenuWrapIndex(int index, size_t count)
{
    const int n = static_cast<int>(count);
    return static_cast<size_t>(((index % n) + n) % n);
}
} // namespace

CTowerUpgradeScreen::CTowerUpgradeScreen(CGameSystemPointers* pointers)
    : CQuibsBaseScreen("TowerUpgradeScreen", pointers)
{
    // The screens beneath get no input while the menu is open.
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

CTowerUpgradeScreen::~CTowerUpgradeScreen()
{
    // Uninit frees everything; this covers a menu deleted without it.
    DeleteNodes();
}

void CTowerUpgradeScreen::DeleteNodes()
{
    for (CTowerUpgradeInfoBox*& box : m_pInfoBoxes)
    {
        delete box;
        box = nullptr;
    }
    // The info block is the menu's own member: its children go, then it leaves the panel.
    m_InfoBlock.DeleteChildren();
    m_InfoBlock.SetParent(nullptr);
    m_Panel.DeleteChildren();
    m_pBackingQuad = nullptr;
    m_pProfileBox = nullptr;
    m_pAvatar = nullptr;
    m_pModeBox = nullptr;
    m_pPrevArrow = nullptr;
    m_pNextArrow = nullptr;
    m_pHandIcon = nullptr;
    m_pSwitchHandButton = nullptr;
    m_pPathShape = nullptr;
    m_pSellGroup = nullptr;
    m_pSellButton = nullptr;
    m_pCardLevels = nullptr;
    m_pPaths = {};
    m_pInfoButton = nullptr;
    m_pTowerName = nullptr;
    m_pPopsLabel = nullptr;
    m_pPopCount = nullptr;
    m_pModeLabel = nullptr;
    m_pSellText = nullptr;
    m_pBankText = nullptr;
}

// --- Look-ups ---

CBaseScreen* CTowerUpgradeScreen::RootScreen()
{
    CBaseScreen* root = this;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    return root;
}

const CBaseScreen* CTowerUpgradeScreen::RootScreen() const
{
    const CBaseScreen* root = this;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    return root;
}

CGameScreen* CTowerUpgradeScreen::FindGameScreen() const
{
    return m_pGameScreen;
}

const CGameRules* CTowerUpgradeScreen::Rules() const
{
    if (m_pGamePointers != nullptr && m_pGamePointers->m_pGameRules != nullptr)
        return m_pGamePointers->m_pGameRules;
    return m_pGameScreen != nullptr ? m_pGameScreen->GetGameRules() : nullptr;
}

bool CTowerUpgradeScreen::IsSandbox() const
{
    const CGameRules* rules = m_pGameScreen != nullptr ? m_pGameScreen->GetGameRules() : Rules();
    return rules != nullptr && rules->GetInfo().SandboxGame == 1;
}

bool CTowerUpgradeScreen::UpgradesAllowed(const CBaseTower* tower) const
{
    const CGameRules* rules = Rules();
    const bool rulesAllow = rules == nullptr || rules->GetInfo().CanUpgradeTowers;
    return rulesAllow && tower != nullptr && tower->m_bCanUpgradeInMenu;
}

bool CTowerUpgradeScreen::IsSellingDisabled() const
{
    const CGameProfile* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameProfile : nullptr;
    return profile != nullptr && profile->m_UIFeatureLocks[GameUIFeature_SellingTowers] > 0;
}

CBaseTower* CTowerUpgradeScreen::GetTower() const
{
    const CTowerManager* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerManager : nullptr;
    if (towers == nullptr || m_TowerId == 0)
        return nullptr;
    return towers->GetTowerByID(m_TowerId);
}

CAircraft* CTowerUpgradeScreen::FirstAircraft() const
{
    const CBaseTower* tower = GetTower();
    if (tower == nullptr || tower->m_Aircraft.empty())
        return nullptr;
    return dynamic_cast<CAircraft*>(tower->m_Aircraft.front());
}

void CTowerUpgradeScreen::SetTower(CBaseTower* tower)
{
    m_TowerId = tower != nullptr ? tower->m_Id : 0;
    CTowerFactory* factory = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    m_pInfo = factory != nullptr && tower != nullptr ? factory->GetTowerInfo(tower->m_TowerType) : nullptr;
}

void CTowerUpgradeScreen::Close()
{
    if (m_bClosing)
        return;
    m_bClosing = true;
    if (CBaseScreen* parent = GetParent())
        parent->Unload(this);
}

void CTowerUpgradeScreen::UnloadNamed(const char* name)
{
    CBaseScreen* screen = RootScreen()->GetScreenRecursive(name);
    if (screen != nullptr && screen->GetParent() != nullptr)
        screen->GetParent()->Unload(screen);
}

// --- Life cycle ---

void CTowerUpgradeScreen::Init(IScreenData* data)
{
    // 1. The screen, and the side's input where the side has one.
    CQuibsBaseScreen::Init(data);
    if (m_pGamePointers != nullptr && m_pGamePointers->m_pInput != nullptr)
        m_pInput = m_pGamePointers->m_pInput;

    // 2. What it draws with.
    for (const char* font : {"vudadure_20", "vudadure_22_black_stroke", kMenuMenuFont})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, kMenuHud);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "upgrade_icons");
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "towers");

    // 3.
    CEventManager* events = m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : m_pEventManager;
    CObserver<CTowerRemovedEvent>::Subscribe(events);
    CObserver<CChangedMoneyMultEvent>::Subscribe(events);

    // 4. The tower and the in-game screen.
    const auto* upgrade = ReceivedData(data);
    CBaseTower* tower = upgrade != nullptr ? upgrade->tower : nullptr;
    m_pGameScreen = RootScreen()->GetScreenRecursive<CGameScreen>("GameScreen");

    // 5. The definition. A tower without one (or none at all) cannot be shown.
    SetTower(tower);
    if (tower == nullptr || m_pInfo == nullptr || m_pGamePointers == nullptr)
    {
        LOG_ERROR("The tower menu opened without a tower or its definition; closing");
        Close();
        return;
    }
    if (GetTower() == nullptr)
    {
        LOG_WARNING("The tower menu's tower %u is not on the side; closing", tower->m_Id);
        Close();
        return;
    }

    // 6. The layout's panel.
    if (!BuildLayout())
    {
        Close();
        return;
    }

    // 7.
    RefreshScreen();
}

CSpriteButton* CTowerUpgradeScreen::MakeMenuButton(const std::string& name, const CVec2& at, const std::string& image,
                                                   const CVec2& hitScale)
{
    auto* button = new CMenuScaledSpriteButton(m_pInput, name, at, MenuFrame(image), hitScale);
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    return button;
}

const SSpriteInfo* CTowerUpgradeScreen::MenuFrame(const std::string& name) const
{
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    return textures != nullptr ? textures->GetSpriteInfoPtr(kMenuHud, name) : nullptr;
}

std::shared_ptr<CFont> CTowerUpgradeScreen::MenuFont() const
{
    return m_pFontManager != nullptr ? m_pFontManager->GetFont(kMenuMenuFont) : nullptr;
}

void CTowerUpgradeScreen::BuildCommonElements(const CVec2& profileBoxAt, const CVec2& sellAt)
{
    CTextureManager* textures = m_pGamePointers->m_pTextureManager;
    auto frame = [textures](const std::string& name) -> const SSpriteInfo*
    { return textures != nullptr ? textures->GetSpriteInfoPtr(kMenuHud, name) : nullptr; };
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kMenuMenuFont) : nullptr;

    SetupSprite(&m_pProfileBox, &m_Panel, profileBoxAt, kMenuHud, "tower_profile_pic_box", SPRITE_ALIGNMENT_LEFT,
                SPRITE_ALIGNMENT_TOP);
    const CVec2 box = m_pProfileBox->GetWH();
    SetupSprite(&m_pAvatar, m_pProfileBox,
                CVec2(box.x * 0.5f * m_pProfileBox->GetScale().x, box.y * 0.5f * m_pProfileBox->GetScale().y), kMenuHud,
                m_pInfo->icon, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_InfoBlock.SetXY(box.x + 5.0f, 5.0f);
    m_InfoBlock.SetParent(&m_Panel);

    m_pSwitchHandButton = new CMenuScaledSpriteButton(m_pInput, "SwitchHand", CVec2(12.0f, 12.0f),
                                                      frame("tower_thumbs_box"), CVec2(2.0f, 2.0f));
    m_pSwitchHandButton->SetScale(0.75f, 0.75f);
    m_pSwitchHandButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    m_pSwitchHandButton->SetParent(&m_Panel);
    SetupSprite(&m_pHandIcon, m_pSwitchHandButton, CVec2(), kMenuHud, "boomerang_hand_switch_icon",
                SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    RefreshSwitchHandButton(0.0f);

    SetupTextObject(&m_pTowerName, &m_InfoBlock, font, CVec2(), SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP, "",
                    g_UIBlueText);

    m_pSellGroup = new CStateObject();
    m_pSaturation =
        m_pSellGroup->AddStateShaderParamaterBefore<float>(SATURATION_SHADER_ID, kMenuSaturationParameter, 1.0f, 0);
    m_pSellGroup->SetParent(&m_Panel);
    m_pSellButton = new CSpriteButton(m_pInput, "Sell", sellAt, frame("sell_box"), false);
    m_pSellButton->SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_TOP);
    m_pSellButton->SetShader(static_cast<unsigned long>(SATURATION_SHADER_ID));
    m_pSellButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    m_pSellButton->SetParent(m_pSellGroup);
}

void CTowerUpgradeScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    CObserver<CTowerRemovedEvent>::Subscribe(nullptr);
    CObserver<CChangedMoneyMultEvent>::Subscribe(nullptr);

    // Everything the menu built hangs below the panel, except the boxes.
    DeleteNodes();

    if (m_pGamePointers != nullptr && m_pGamePointers->m_pTowerManager != nullptr)
        m_pGamePointers->m_pTowerManager->ClearSelected();
    CEventManager* events = m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : m_pEventManager;
    CEventManager::SendEvent(events, std::make_unique<STutorialEvent>(29, true));
    m_TowerId = 0;
}

void CTowerUpgradeScreen::Show()
{
    CQuibsBaseScreen::Show();
    if (!IsSandbox())
        SetScreenProperty(SCREEN_BLOCKS_DRAW, true);
    CEventManager* events = m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : m_pEventManager;
    CEventManager::SendEvent(events, std::make_unique<STutorialEvent>(28, true));
}

bool CTowerUpgradeScreen::HandleBackButton()
{
    Close();
    return true;
}

void CTowerUpgradeScreen::HandleEvent(CTowerRemovedEvent* event, bool& /*handled*/)
{
    if (event != nullptr && event->m_pTower != nullptr && m_TowerId != 0 && event->m_pTower->m_Id == m_TowerId &&
        (m_pGamePointers == nullptr || event->m_pTower->GetGameSystemPointers() == nullptr ||
         event->m_pTower->GetGameSystemPointers() == m_pGamePointers))
    {
        // The tower is going: forget it now, so nothing reaches it before the menu is gone.
        m_TowerId = 0;
        Close();
    }
}

void CTowerUpgradeScreen::HandleEvent(CChangedMoneyMultEvent* /*event*/, bool& /*handled*/)
{
    RefreshSellPrice();
}

// --- Per frame ---

void CTowerUpgradeScreen::Process(const SGameTime& time)
{
    CBaseTower* tower = GetTower();
    if (tower == nullptr)
    {
        Close();
        return;
    }

    // 1. The sell button loses its colour while the opponent disables selling.
    if (m_pSaturation != nullptr)
        *m_pSaturation = m_pSellButton != nullptr && IsSellingDisabled() ? 0.0f : 1.0f;

    // 2. A disabled tower closes its menu.
    if (!tower->m_ModifierStack.CalculateIsEnabled(tower->m_bIsEnabled))
    {
        Close();
        return;
    }

    // 3. - 6.
    for (CTowerUpgradeInfoBox* box : m_pInfoBoxes)
    {
        if (box != nullptr)
            box->Process(time);
    }
    RefreshPopCount(false);
    RefreshMoneyInBank();
    if (UpgradesAllowed(tower))
        RefreshUpgradeButtons();
    RefreshSwitchHandButton(time.fDeltaTime);
}

void CTowerUpgradeScreen::Input(const SGameTime& time)
{
    CBaseTower* tower = GetTower();
    if (tower == nullptr || m_pInput == nullptr)
        return;

    // 1.
    m_bPassThrough = true;

    // 2. The control box and its arrows; Tab acts on the box and the next arrow.
    const bool keys = HasKeyBindings();
    if (m_pModeBox != nullptr && !(keys && m_pModeBox->ActOnKeyPress(SPECIAL_KEY_TAB)))
        m_pModeBox->Input(time);
    if (m_pPrevArrow != nullptr)
        m_pPrevArrow->Input(time);
    if (m_pNextArrow != nullptr && !(keys && m_pNextArrow->ActOnKeyPress(SPECIAL_KEY_TAB)))
        m_pNextArrow->Input(time);

    // A key may have closed the menu or swapped its contents.
    tower = GetTower();
    if (tower == nullptr)
        return;

    // 3. The upgrade paths: Page Up or comma buys path 0, Page Down or full stop path 1.
    if (UpgradesAllowed(tower))
    {
        if (m_pPaths[0] != nullptr &&
            !(keys && (m_pPaths[0]->ActOnKeyPress(SPECIAL_KEY_PAGE_UP) || m_pPaths[0]->ActOnKeyPress(','))))
            m_pPaths[0]->Input(time);
        if (m_pPaths[1] != nullptr &&
            !(keys && (m_pPaths[1]->ActOnKeyPress(SPECIAL_KEY_PAGE_DOWN) || m_pPaths[1]->ActOnKeyPress('.'))))
            m_pPaths[1]->Input(time);
    }
    tower = GetTower();
    if (tower == nullptr)
        return;

    // 4. - 6.
    if (m_pInfoButton != nullptr)
        m_pInfoButton->Input(time);
    if (m_pSwitchHandButton != nullptr && tower->m_bCanSwitchHand && !(keys && m_pSwitchHandButton->ActOnKeyPress('q')))
        m_pSwitchHandButton->Input(time);
    if (m_pSellButton != nullptr && !(keys && m_pSellButton->ActOnKeyPress(SPECIAL_KEY_BACKSPACE)))
        m_pSellButton->Input(time);
    if (m_bClosing)
        return;

    // 7. A touch that ends outside the panel picks another tower or closes the menu.
    CGameHudScreen* hud = RootScreen()->GetScreenRecursive<CGameHudScreen>("GameHudScreen");
    if (m_pInput->IsTouch(0, TOUCHSTATE_ENDED))
    {
        const CVec2 point = m_pInput->GetPosition(0, TOUCHTYPE_END);
        if (!IsTouchOnPanel(m_pInput->GetPosition(0, TOUCHTYPE_START), point))
        {
            CTowerManager* towers = m_pGamePointers->m_pTowerManager;
            CBaseTower* hit = towers != nullptr ? towers->HitTestTouch(point, false) : nullptr;
            if (towers != nullptr)
                towers->ClearSelected();
            if (hit != nullptr &&
                (hud == nullptr || hud->m_AllowedTower == 0 || hud->m_AllowedTower == hit->m_TowerType))
            {
                SetTower(hit);
                if (m_pInfo == nullptr)
                {
                    LOG_ERROR("The tower menu's new tower has no definition; closing");
                    Close();
                    return;
                }
                hit->SetSelected(true);
                RefreshScreen();
                m_bPassThrough = false;
            }
            else if (hud == nullptr || !hud->AbilityListInput())
            {
                Close();
            }
        }
    }

    // 8. - 9.
    PassInputOn(time);
}

bool CTowerUpgradeScreen::IsTouchOnPanel(const CVec2& /*start*/, const CVec2& end) const
{
    const CVec2 size = GetPanelSize();
    const float left = m_Panel.GetX();
    const float top = m_Panel.GetY();
    return end.x > left && end.x < left + size.x && end.y > top && end.y < top + size.y;
}

void CTowerUpgradeScreen::PassInputOn(const SGameTime& time)
{
    // 8. The HUD under the menu gets the frame while the menu did not take it.
    if (auto* parent = dynamic_cast<CGameHudScreen*>(GetParent()))
    {
        if (m_bPassThrough)
            parent->Input(time);
    }

    // 9. The tower panel's number keys still work.
    if (CBaseScreen* parent = GetParent())
    {
        if (auto* panel = dynamic_cast<CTowerSelectionScreen*>(parent->GetScreenRecursive("TowerSelectionScreen")))
            panel->KeyboardInput(time);
    }
}

void CTowerUpgradeScreen::Draw()
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    CRenderSystem::BeginScissor(0.0f, 0.0f, static_cast<float>(globals->screenWidth.load()), m_Panel.GetY());
    for (CTowerUpgradeInfoBox* box : m_pInfoBoxes)
    {
        if (box != nullptr)
            box->Draw(true);
    }
    CRenderSystem::EndScissor();
    m_Panel.UpdateTransform(false);
    m_Panel.Draw(true);
}

void CTowerUpgradeScreen::TouchPassedFromScreen(CBaseScreen* from, const SGameTime& time)
{
    if (from == nullptr || from->GetName() != "AircraftPathScreen")
        return;
    for (CSpriteButton* arrow : {m_pPrevArrow, m_pNextArrow})
    {
        if (arrow == nullptr)
            continue;
        arrow->CSprite::Process(time);
        arrow->Input(time);
    }
}

void CTowerUpgradeScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    const std::string& name = button->GetName();
    if (!m_sAllowedButton.empty() && name != m_sAllowedButton)
        return;
    m_bPassThrough = false;
    if (GetTower() == nullptr)
        return;

    if (name == "Sell")
        Sell();
    else if (name == "Info")
    {
        if (m_pInfoBoxes[0] == nullptr || m_pInfoBoxes[1] == nullptr || !InfoShowsBoxes(*GetTower()))
            return;
        if (m_pInfoBoxes[0]->GetState() == CTowerUpgradeInfoBox::STATE_SHOWN)
        {
            m_pInfoBoxes[0]->Hide();
            m_pInfoBoxes[1]->Hide();
        }
        else if (m_pInfoBoxes[0]->GetState() == CTowerUpgradeInfoBox::STATE_HIDDEN)
        {
            m_pInfoBoxes[0]->Show();
            m_pInfoBoxes[1]->Show();
        }
    }
    else if (name == "PrevTargetMode")
        ChangeTargetMode(-1);
    else if (name == "NextTargetMode")
        ChangeTargetMode(1);
    else if (name == "PrevFlightMode")
        ChangeFlightMode(-1);
    else if (name == "NextFlightMode")
        ChangeFlightMode(1);
    else if (name == "SetManualTarget")
    {
        OpenManualTargetScreen();
        if (m_pInput != nullptr)
            m_pInput->ResetInput();
    }
    else if (name == "CollectBalance")
        CollectBalance();
    else if (name == "SwitchHand")
        SwitchHand();
    else if (name == "FirstUpgrade")
    {
        CBaseTower* tower = GetTower();
        if (m_pInfo != nullptr && m_pInfo->confirmLevel4FirstUpgrade && tower->m_UpgradeLevels[0] == 3)
        {
            SConfirmationScreenData confirm(this, nullptr, kMenuTempleTitle, kMenuTempleMessage);
            confirm.yesText = "DO IT!";
            confirm.noText = "CANCEL";
            confirm.look = CONFIRMATION_LOOK_IN_GAME;
            const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
            if (CQuibsBaseScreen* popup = GetScreenForParadigm("ConfirmationScreen", paradigm, m_pGamePointers))
                RootScreen()->LoadWithData(popup, confirm, kMenuConfirmationDepth, {});
            return;
        }
        BuyPath(0);
    }
    else if (name == "SecondUpgrade")
        BuyPath(1);
    else if (name == "ConfirmYes")
        BuyPath(0);
}

// --- Refreshes ---

void CTowerUpgradeScreen::RefreshScreen()
{
    CBaseTower* tower = GetTower();
    if (tower == nullptr || m_pInfo == nullptr)
        return;
    CTextureManager* textures = m_pGamePointers->m_pTextureManager;
    // 1.
    if (m_pAvatar != nullptr)
        m_pAvatar->SetTexture(MenuPortraitFrame(textures, m_pInfo->icon), false);
    // 2.
    if (m_pTowerName != nullptr)
    {
        m_pTowerName->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
        CTowerFactory* factory = m_pGamePointers->m_pTowerFactory;
        m_pTowerName->SetText(factory != nullptr
                                  ? factory->FlagToString(CTowerFactory::eCategory_DisplayName, tower->m_TowerType)
                                  : std::string());
        m_pTowerName->SetXY(0.0f, 0.0f);
    }
    // 3.
    if (m_pCardLevels != nullptr)
        m_pCardLevels->SetText(std::to_string(tower->m_UpgradeLevels[0]) + "-" +
                               std::to_string(tower->m_UpgradeLevels[1]));
    // 4.
    RefreshAvatar();
    RefreshMoneyInBank();
    RefreshSellPrice();
    RefreshUpgradeButtons();
    RefreshTargetMode();
    RefreshPopCount(false);
    RefreshLayout(*tower);
}

void CTowerUpgradeScreen::RefreshAvatar()
{
    CBaseTower* tower = GetTower();
    if (tower == nullptr || m_pAvatar == nullptr || m_pInfo == nullptr)
        return;
    const SSpriteInfo* portrait = nullptr;
    const uint32_t first = tower->m_UpgradeLevels[0];
    const uint32_t second = tower->m_UpgradeLevels[1];
    CTowerFactory* factory = m_pGamePointers->m_pTowerFactory;
    if ((first > 0 || second > 0) && factory != nullptr)
    {
        const uint32_t path = second > first ? 1 : 0;
        portrait = factory->GetUpgradeAvatar(tower->m_TowerType, {path, tower->m_UpgradeLevels[path] - 1});
    }
    else
    {
        portrait = MenuPortraitFrame(m_pGamePointers->m_pTextureManager, m_pInfo->icon);
    }
    if (portrait != nullptr)
        m_pAvatar->SetTexture(portrait, false);
}

void CTowerUpgradeScreen::SetupPopCountText()
{
    for (CTextObject** text : {&m_pPopCount, &m_pPopsLabel, &m_pBankText})
    {
        delete *text;
        *text = nullptr;
    }
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kMenuMenuFont) : nullptr;
    const SPopsLook look = GetPopsLook();
    SetupTextObject(&m_pPopsLabel, &m_InfoBlock, font, look.at, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP,
                    "Pops:", kMenuPopsColour);
    m_pPopsLabel->SetScale(look.scale, look.scale);
    // Its width is known only once it is laid out; the count starts after it, a little further
    // than the glyph boxes say, since our font's stroke reaches past the colon's box.
    m_pPopsLabel->RefreshVertices();
    SetupTextObject(&m_pPopCount, m_pPopsLabel, font, CVec2(m_pPopsLabel->GetW() + kPopCountGap, 0.0f),
                    SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP, "0",
                    look.countInLabelColour ? kMenuPopsColour : kMenuWhite);
    RefreshPopCount(true);
}

void CTowerUpgradeScreen::RefreshPopCount(bool force)
{
    CBaseTower* tower = GetTower();
    if (tower == nullptr || m_pPopCount == nullptr)
        return;
    const uint32_t pops = tower->GetPopCount();
    if (pops == m_LastPopCount && !force)
        return;
    m_pPopCount->SetText(std::to_string(pops));
    m_LastPopCount = pops;
}

// --- Upgrading and selling ---

unsigned int CTowerUpgradeScreen::CalculateUpgradeCost(CBaseTower* tower, STowerInfo* info, unsigned int path) const
{
    // 1.
    if (tower == nullptr || info == nullptr || path > 1 || m_pGamePointers == nullptr)
        return 0;
    // 2.
    const uint32_t level = tower->m_UpgradeLevels[path];
    if (level >= info->upgradePrices[path].size())
        return 0;
    // 3.
    const CGameRules* rules = Rules();
    const CGameProfile* profile = m_pGamePointers->m_pGameProfile;
    if (rules == nullptr)
        return 0;
    const auto base = static_cast<unsigned int>(std::max(0, info->upgradePrices[path][level]));
    return rules->CalculateUpgradePrice(tower, base, profile != nullptr ? profile->m_CurrentRound : 0);
}

unsigned int CTowerUpgradeScreen::CheckUpgradeAvailability(CBaseTower* tower, STowerInfo* info, unsigned int path) const
{
    // 1. Nothing to buy.
    if (tower == nullptr || info == nullptr || path > 1 || m_pGamePointers == nullptr)
        return UPGRADE_LOCKED;
    // 2. Agents never upgrade.
    if (tower->m_bIsAgent)
        return UPGRADE_MAX;
    // 3. The path is complete.
    const uint32_t level = tower->m_UpgradeLevels[path];
    if (level >= info->upgradeGateways[path].size())
        return UPGRADE_MAX;
    // 4. Only one path may go past tier 2.
    if (level == 2 && tower->m_UpgradeLevels[1 - path] > 2)
        return UPGRADE_PATH_CLOSED;
    // 5. The rules' limit for the type and path.
    const CGameRules* rules = Rules();
    CTowerFactory* factory = m_pGamePointers->m_pTowerFactory;
    if (rules != nullptr && factory != nullptr)
    {
        const int limit = rules->GetMaxTowerPathUpgrade(
            factory->FlagToString(CTowerFactory::eCategory_TowerType, tower->m_TowerType), path);
        if (limit != -1 && static_cast<int>(level) >= limit)
            return UPGRADE_PATH_CLOSED;
    }
    // 6. The tier must be unlocked for the match or the player.
    const CDebugXml* debug = m_pGamePointers->m_pDebugXml;
    const CGameProfile* profile = m_pGamePointers->m_pGameProfile;
    const CPlayerProfileV1* player = m_pGamePointers->m_pPlayerProfile;
    if (debug == nullptr || !debug->GetValue("towerUpgradesIgnoreLevel"))
    {
        const bool matchUnlocks =
            profile != nullptr && profile->IsTowerUpgradeUnlocked(tower->m_TowerType, static_cast<int32_t>(level + 1));
        const bool playerLocks = player != nullptr && player->IsTowerUpgradeLocked(tower->m_TowerType, level + 1);
        if (!matchUnlocks && playerLocks)
            return UPGRADE_LOCKED;
    }
    // 7. - 8. Money does not count.
    if (debug != nullptr && debug->GetValue("towerUpgradesIgnoreMoney"))
        return UPGRADE_AVAILABLE;
    if (IsSandbox())
        return UPGRADE_AVAILABLE;
    // 9.
    const double cash = profile != nullptr ? profile->GetMoney() : 0.0;
    return static_cast<double>(CalculateUpgradeCost(tower, info, path)) > cash ? UPGRADE_CANT_AFFORD
                                                                               : UPGRADE_AVAILABLE;
}

void CTowerUpgradeScreen::RefreshUpgradeButtons()
{
    // 1.
    CBaseTower* tower = GetTower();
    if (tower == nullptr)
        return;
    // 2.
    const unsigned first = CheckUpgradeAvailability(tower, m_pInfo, 0);
    const unsigned second = CheckUpgradeAvailability(tower, m_pInfo, 1);
    RefreshUpgradeButton(first, m_pInfo, 0);
    RefreshUpgradeButton(second, m_pInfo, 1);
    // 3. Both boxes slide out to the same height.
    if (m_pInfoBoxes[0] != nullptr && m_pInfoBoxes[1] != nullptr)
    {
        const float a = m_pInfoBoxes[0]->GetSlideDistance();
        const float b = m_pInfoBoxes[1]->GetSlideDistance();
        if (a < b)
            m_pInfoBoxes[0]->OverrideOffset(b);
        else if (b < a)
            m_pInfoBoxes[1]->OverrideOffset(a);
    }
    // 4. A bank shows up once its weapon does.
    if (m_pBankText == nullptr && SelectedTowerHasBankingWeapon())
        SetupBankButton();
}

void CTowerUpgradeScreen::RefreshUpgradeButton(unsigned int availability, STowerInfo* /*info*/, unsigned int path)
{
    CBaseTower* tower = GetTower();
    if (tower == nullptr || path > 1 || m_pPaths[path] == nullptr)
        return;
    CTowerUpgradeInfoBox* box = m_pInfoBoxes[path];
    // 1. Agents show no paths.
    if (tower->m_bIsAgent)
    {
        m_pPaths[0]->m_bVisible = false;
        if (m_pPaths[1] != nullptr)
            m_pPaths[1]->m_bVisible = false;
        if (box != nullptr)
            box->m_bVisible = false;
        return;
    }
    // 2.
    const bool allowed = UpgradesAllowed(tower);
    for (CTowerUpgradePathWidget* widget : m_pPaths)
    {
        if (widget != nullptr)
            widget->m_bVisible = allowed;
    }
    if (box != nullptr && BoxesFollowPaths())
        box->m_bVisible = allowed;
    if (!allowed)
        return;
    // 3.
    m_pPaths[path]->Refresh(tower);
    m_pPaths[path]->SetAvailability(availability);
    // 4.
    if (box == nullptr)
        return;
    CTowerFactory* factory = m_pGamePointers->m_pTowerFactory;
    std::string text = factory != nullptr ? factory->GetShortUpgradeDescription(tower->m_TowerType,
                                                                                {path, tower->m_UpgradeLevels[path]})
                                          : std::string();
    if (availability == UPGRADE_PATH_CLOSED)
        text = "No further upgrades can be bought.";
    else if (availability == UPGRADE_MAX)
        text = "All upgrades for this path have been purchased.";
    box->SetDescriptionText(text);
}

unsigned int CTowerUpgradeScreen::CalculateTowerSellCost(CBaseTower* tower) const
{
    const CGameRules* rules = Rules();
    if (tower == nullptr || rules == nullptr || m_pGamePointers == nullptr)
        return 0;
    CTowerFactory* factory = m_pGamePointers->m_pTowerFactory;
    const CGameProfile* profile = m_pGamePointers->m_pGameProfile;
    return rules->CalculateTowerSellPrice(tower,
                                          factory != nullptr ? factory->GetTowerInfo(tower->m_TowerType) : nullptr,
                                          profile != nullptr ? profile->m_CurrentRound : 0);
}

void CTowerUpgradeScreen::RefreshSellPrice()
{
    CBaseTower* tower = GetTower();
    // 1.
    if (tower == nullptr || m_pSellText == nullptr || m_pSellButton == nullptr)
        return;
    // 2.
    const CGameRules* rules = Rules();
    const bool sellable = (rules == nullptr || rules->GetInfo().CanSellAnyTowers) && tower->m_bSellable;
    m_pSellButton->SetDisabled(!sellable);
    // 3.
    if (sellable)
    {
        const CGameProfile* profile = m_pGamePointers->m_pGameProfile;
        const double mult = profile != nullptr ? profile->GetMoneyMult(MS_SellTower) : 1.0;
        m_pSellText->SetText(SellText(static_cast<double>(CalculateTowerSellCost(tower)) * mult));
        m_pSellText->SetColour(kMenuWhite, 0);
    }
    else
    {
        m_pSellText->SetText(CantSellText());
        m_pSellText->SetColour(kMenuGrey, 0);
    }
}

void CTowerUpgradeScreen::BuyPath(unsigned int path)
{
    CBaseTower* tower = GetTower();
    if (tower == nullptr || path > 1 || m_pGamePointers == nullptr)
        return;
    // The state on screen may be a frame old: the purchase looks again.
    const unsigned availability = CheckUpgradeAvailability(tower, m_pInfo, path);
    if (availability != UPGRADE_AVAILABLE)
    {
        LOG_WARNING("Upgrade of path %u refused: it is not available now (%u)", path, availability);
        return;
    }
    CTowerManager* towers = m_pGamePointers->m_pTowerManager;
    CGameProfile* profile = m_pGamePointers->m_pGameProfile;
    if (towers == nullptr || profile == nullptr)
        return;
    // 1. - 2. The tier is applied first, so a refused one costs nothing.
    const unsigned price = CalculateUpgradeCost(tower, m_pInfo, path);
    if (!towers->UpgradeTower(tower, path, true, true, true))
    {
        LOG_WARNING("Upgrade of path %u refused by the tower manager", path);
        return;
    }
    profile->RemoveMoney(static_cast<double>(price));
    // 3.
    SendUpgradeAnalytics(*tower, path);
    // 4.
    RefreshUpgradeButtons();
    RefreshSellPrice();
    RefreshAvatar();
    RefreshTargetMode();
    if (m_pCardLevels != nullptr)
        m_pCardLevels->SetText(std::to_string(tower->m_UpgradeLevels[0]) + "-" +
                               std::to_string(tower->m_UpgradeLevels[1]));
}

void CTowerUpgradeScreen::Sell()
{
    CBaseTower* tower = GetTower();
    if (tower == nullptr || IsSellingDisabled() || !tower->m_bSellable || tower->m_bMarkedForRemoval)
        return;
    CGameProfile* profile = m_pGamePointers->m_pGameProfile;
    // 1. - 3.
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
    if (m_pGameScreen != nullptr)
    {
        if (CGame* game = m_pGameScreen->GetSideGame(m_pGameScreen->GetLocalSideIndex()))
            game->AddTowerDeathSparkles(tower);
    }
    UnloadNamed("AircraftPathScreen");
    UnloadNamed("ManualTargetScreen");
    // 4.
    if (SelectedTowerHasBankingWeapon())
        CollectBalance();
    // 5.
    Close();
    // 6. The manager removes it next step and reports the sale to the opponent.
    tower->m_bSendRemovalToOpponent = true;
    tower->m_bMarkedForRemoval = true;
    // 7.
    const unsigned value = CalculateTowerSellCost(tower);
    SendSellAnalytics(*tower, value);
    // 8.
    if (profile != nullptr)
        profile->AddMoney(static_cast<double>(value), MS_SellTower);
    if (m_pGamePointers->m_pTowerManager != nullptr)
        m_pGamePointers->m_pTowerManager->SoldTower();
    tower->m_bSellable = false;
}

void CTowerUpgradeScreen::SendUpgradeAnalytics(CBaseTower& tower, unsigned int path) const
{
    const CGameProfile* profile = m_pGamePointers->m_pGameProfile;
    REZodedudadData data("towerUpgraded");
    data.AddPair("start_game_timestamp", profile != nullptr ? profile->m_GameStartTime : "");
    data.AddPair("towerID", std::to_string(static_cast<int32_t>(tower.m_TowerType)));
    data.AddPair("pathIndex", std::to_string(path));
    data.AddPair("firstUpgradePath", std::to_string(tower.m_UpgradeLevels[0]));
    data.AddPair("secondUpgradePath", std::to_string(tower.m_UpgradeLevels[1]));
    data.AddPair("round", std::to_string(profile != nullptr ? profile->m_CurrentRound : 0));
    data.AddPair("lives", std::to_string(profile != nullptr ? profile->m_Health : 0));
    data.AddPair("money", std::to_string(static_cast<int64_t>(profile != nullptr ? profile->GetMoney() : 0.0)));
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Gameplay, kMenuAnalyticsDestination);
}

void CTowerUpgradeScreen::SendSellAnalytics(CBaseTower& tower, unsigned int value) const
{
    const CGameProfile* profile = m_pGamePointers->m_pGameProfile;
    REZodedudadData data("towerSold");
    data.AddPair("start_game_timestamp", profile != nullptr ? profile->m_GameStartTime : "");
    data.AddPair("towerID", std::to_string(static_cast<int32_t>(tower.m_TowerType)));
    data.AddPair("sellPrice", std::to_string(value));
    data.AddPair("firstUpgradePath", std::to_string(tower.m_UpgradeLevels[0]));
    data.AddPair("secondUpgradePath", std::to_string(tower.m_UpgradeLevels[1]));
    data.AddPair("round", std::to_string(profile != nullptr ? profile->m_CurrentRound : 0));
    data.AddPair("lives", std::to_string(profile != nullptr ? profile->m_Health : 0));
    data.AddPair("money", std::to_string(static_cast<int64_t>(profile != nullptr ? profile->GetMoney() : 0.0)));
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Gameplay, kMenuAnalyticsDestination);
}

// --- Controls ---

std::string CTowerUpgradeScreen::FollowString() const
{
    return m_pInput != nullptr && m_pInput->PrimaryInputIsMouse() ? "Follow Mouse" : "Follow Touch";
}

std::string CTowerUpgradeScreen::SellText(double price) const
{
    char text[64];
    std::snprintf(text, sizeof(text), "Sell: $%.0f", price);
    return text;
}

bool CTowerUpgradeScreen::InfoShowsBoxes(const CBaseTower& /*tower*/) const
{
    return true;
}

bool CTowerUpgradeScreen::OpensAircraftPath(uint32_t mode, int& firstStep) const
{
    if (mode != CAircraft::eFlightMode_Patrol && mode != CAircraft::eFlightMode_LockInPlace)
        return false;
    firstStep = mode == CAircraft::eFlightMode_Patrol ? 0 : 2;
    return true;
}

std::string CTowerUpgradeScreen::TargetModeLabel(uint32_t mode) const
{
    CTowerFactory* factory = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    const std::string name = factory != nullptr ? factory->FlagToString(CTowerFactory::eCategory_TargetMode, mode) : "";
    if (mode == kMenuModeManualActive)
        return "Set Target";
    if (mode == kMenuModeSubmerged)
        return name;
    if (mode == kMenuModeManualPassive)
        return FollowString();
    return "Target: " + name;
}

std::string CTowerUpgradeScreen::FlightModeLabel(uint32_t mode) const
{
    switch (mode)
    {
    case CAircraft::eFlightMode_Patrol:
        return "Patrol";
    case CAircraft::eFlightMode_FollowPlayer:
        return FollowString();
    case CAircraft::eFlightMode_LockInPlace:
        return "Lock In Place";
    case CAircraft::eFlightMode_Pursuit:
        return "Pursuit";
    default:
        return "";
    }
}

bool CTowerUpgradeScreen::SelectedTowerHasBankingWeapon() const
{
    const CBaseTower* tower = GetTower();
    if (tower == nullptr)
        return false;
    for (const auto& slot : tower->m_WeaponSlots)
    {
        if (slot != nullptr && slot->GetWeapon() != nullptr && slot->GetWeapon()->m_Type == kMenuBankWeaponType)
            return true;
    }
    return false;
}

void CTowerUpgradeScreen::RefreshTargetMode()
{
    CBaseTower* tower = GetTower();
    if (tower == nullptr)
        return;
    // 1.
    if (SelectedTowerHasBankingWeapon())
    {
        SetupBankButton();
        return;
    }
    // 2.
    if (tower->m_TargetMode == kMenuModeManualActive)
    {
        SetupPopCountText();
        SetupManualTargetButton();
        return;
    }
    // 3.
    if (tower->m_TowerType == kMenuRazeviAce || tower->m_TowerType == kMenuDazeZiraz)
        SetupFlightModeButton();
    else
        SetupTargetModeButton();
    // 4.
    SetupPopCountText();
}

void CTowerUpgradeScreen::DeleteModeBox()
{
    // The label, the arrows and the shape are children of the box.
    if (m_pModeBox != nullptr)
        m_pModeBox->DeleteChildren();
    delete m_pModeBox;
    m_pModeBox = nullptr;
    m_pModeLabel = nullptr;
    m_pPrevArrow = nullptr;
    m_pNextArrow = nullptr;
    m_pPathShape = nullptr;
}

void CTowerUpgradeScreen::BuildModeBox(const std::string& name, bool listen, const std::string& label)
{
    CTextureManager* textures = m_pGamePointers->m_pTextureManager;
    // Looked up on each build: a frame kept past its texture manager would dangle.
    const SSpriteInfo* boxFrame = textures != nullptr ? textures->GetSpriteInfoPtr(kMenuHud, "target_box") : nullptr;
    m_pModeBox = new CSpriteButton(m_pInput, name, GetModeBoxPosition(), boxFrame, false);
    m_pModeBox->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    m_pModeBox->SetParent(&m_Panel);
    if (listen)
        m_pModeBox->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kMenuMenuFont) : nullptr;
    const CVec2 half = m_pModeBox->GetHalfSize();
    SetupTextObject(&m_pModeLabel, m_pModeBox, font, CVec2(0.0f, half.y * m_pModeBox->GetScale().y),
                    SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, label, kMenuModeLabelColour);
    SetModeLabel(label);
}

void CTowerUpgradeScreen::SetModeLabel(const std::string& text)
{
    if (m_pModeLabel == nullptr || m_pModeBox == nullptr)
        return;
    m_pModeLabel->SetText(text);
    // Our font is wider than the box was drawn for: a label that would run under an arrow is
    // shrunk to the room between them (each arrow stands 4 points in from the box's edge).
    float room = m_pModeBox->GetSize().x - 2.0f * kMenuModeLabelMargin;
    for (const CSpriteButton* arrow : {m_pPrevArrow, m_pNextArrow})
    {
        if (arrow != nullptr)
            room -= 4.0f + arrow->GetSize().x * std::abs(arrow->GetScale().x);
    }
    m_pModeLabel->SetScale(1.0f, 1.0f);
    m_pModeLabel->ScaleToFit(std::max(room, 1.0f), 0.0f);
}

void CTowerUpgradeScreen::BuildArrows(const char* previous, const char* next)
{
    if (m_pModeBox == nullptr)
        return;
    CTextureManager* textures = m_pGamePointers->m_pTextureManager;
    const SSpriteInfo* arrowFrame = textures != nullptr ? textures->GetSpriteInfoPtr(kMenuHud, "arrow") : nullptr;
    const CVec2 half = m_pModeBox->GetHalfSize();
    const CVec2 scale = m_pModeBox->GetScale();
    const float boxWidth = m_pModeBox->GetW();
    const float arrowWidth = arrowFrame != nullptr && arrowFrame->fW > 0.0f ? arrowFrame->fW : 1.0f;
    const float y = std::round(half.y * scale.y);

    m_pPrevArrow = new CMenuScaledSpriteButton(m_pInput, previous, CVec2(std::round(4.0f - half.x * scale.x), y),
                                               arrowFrame, CVec2(-0.25f * boxWidth / arrowWidth, 2.0f));
    m_pPrevArrow->SetAlignmentX(SPRITE_ALIGNMENT_RIGHT);
    m_pPrevArrow->SetScaleX(-1.0f);
    m_pPrevArrow->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    m_pPrevArrow->SetParent(m_pModeBox);

    m_pNextArrow = new CMenuScaledSpriteButton(m_pInput, next, CVec2(std::round(half.x * scale.x - 4.0f), y),
                                               arrowFrame, CVec2(0.75f * boxWidth / arrowWidth, 2.0f));
    m_pNextArrow->SetAlignmentX(SPRITE_ALIGNMENT_RIGHT);
    m_pNextArrow->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    m_pNextArrow->SetParent(m_pModeBox);
    if (m_pModeLabel != nullptr)
        SetModeLabel(m_pModeLabel->GetText());
}

void CTowerUpgradeScreen::SetupTargetModeButton()
{
    // 1.
    DeleteModeBox();
    CBaseTower* tower = GetTower();
    if (tower == nullptr || m_pInfo == nullptr)
        return;
    // 2. Towers with nothing to choose get no box.
    const uint32_t mode = tower->m_TargetMode;
    const bool passive =
        mode == kMenuModeAnyInRange || mode == kMenuModeAny || mode == kMenuModeManualPassive || mode == kMenuModeNone;
    if (passive && m_pInfo->targetModes.size() < 2)
        return;
    // 3. - 4.
    BuildModeBox("", true, TargetModeLabel(mode));
    // 5.
    const auto& own = tower->m_AvailableTargetModes;
    if (own.size() >= 2 || (own.empty() && !m_pInfo->targetModes.empty()))
        BuildArrows("PrevTargetMode", "NextTargetMode");
}

void CTowerUpgradeScreen::ChangeTargetMode(int delta)
{
    CBaseTower* tower = GetTower();
    CTowerFactory* factory = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    if (tower == nullptr || factory == nullptr)
        return;
    // 1. The tower's own list, else its type's.
    const STowerInfo* info = factory->GetTowerInfo(tower->m_TowerType);
    const std::vector<uint32_t>& list = !tower->m_AvailableTargetModes.empty() ? tower->m_AvailableTargetModes
                                        : info != nullptr                      ? info->targetModes
                                                                               : tower->m_AvailableTargetModes;
    if (list.empty())
        return;
    // 2.
    const auto found = std::find(list.begin(), list.end(), tower->m_TargetMode);
    if (found == list.end())
        return;
    // 3. Signed arithmetic, so that stepping back from the first wraps to the last.
    const int index = static_cast<int>(found - list.begin()) + delta;
    const uint32_t mode = list[MenuWrapIndex(index, list.size())];
    // 4.
    tower->SetTargetMode(mode, true);
    // 5.
    SetModeLabel(TargetModeLabel(mode));
    if (mode == kMenuModeManualActive)
        OpenManualTargetScreen();
    // 6.
    SOpponentTowerTargetModeChanged event;
    event.towerId = tower->m_Id;
    event.targetMode = mode;
    SendNetworkEvent(event, m_pGamePointers->m_pNetworkQueue);
}

void CTowerUpgradeScreen::ShowPathShape(int index)
{
    if (m_pPathShape == nullptr || index < 0 || index > 2)
        return;
    m_pPathShape->SetTexture(m_PathShapeImages[static_cast<size_t>(index)], false);
}

void CTowerUpgradeScreen::SetupFlightModeButton()
{
    // 1.
    DeleteModeBox();
    // 2.
    BuildModeBox("NextFlightMode", false, "");
    // 3. A tower without its aircraft has no flight to show.
    CAircraft* aircraft = FirstAircraft();
    if (aircraft == nullptr)
    {
        LOG_ERROR("The tower menu's flight box has no aircraft to show; the box stays empty");
        return;
    }
    const CVec2 half = m_pModeBox->GetHalfSize();
    const CVec2 scale = m_pModeBox->GetScale();
    if (aircraft->m_FlightMode == CAircraft::eFlightMode_FollowPath)
    {
        CTextureManager* textures = m_pGamePointers->m_pTextureManager;
        const char* const names[] = {"razevi_ace_path_shape_eight", "razevi_ace_path_shape_infinity",
                                     "razevi_ace_path_shape_circular"};
        for (size_t i = 0; i < m_PathShapeImages.size(); ++i)
        {
            if (m_PathShapeImages[i] == nullptr && textures != nullptr)
                m_PathShapeImages[i] = textures->GetSpriteInfoPtr(kMenuHud, names[i]);
        }
        SetModeLabel("Path");
        m_pModeLabel->SetXY(10.0f, half.y * scale.y);
        m_pPathShape =
            new CSprite(CVec2(10.0f - 0.5f * half.x * scale.x, half.y * scale.y),
                        m_PathShapeImages[static_cast<size_t>(std::clamp(aircraft->m_FlightPathIndex, 0, 2))], false);
        m_pPathShape->SetParent(m_pModeBox);
    }
    else
    {
        // 4.
        SetModeLabel(FlightModeLabel(aircraft->m_FlightMode));
    }
    // 5.
    BuildArrows("PrevFlightMode", "NextFlightMode");
}

void CTowerUpgradeScreen::ChangeFlightMode(int delta)
{
    // 1.
    CAircraft* aircraft = FirstAircraft();
    if (aircraft == nullptr)
    {
        LOG_ERROR("The tower menu changed a flight mode without an aircraft");
        return;
    }
    // 2. A path-flying aircraft only changes its shape.
    if (aircraft->m_FlightMode == CAircraft::eFlightMode_FollowPath)
    {
        const int index = static_cast<int>(MenuWrapIndex(aircraft->m_FlightPathIndex + delta, 3));
        aircraft->SwitchToPath(index, false);
        aircraft->m_FlightPathIndex = index;
        ShowPathShape(index);
        SOpponentFlightPathChanged event;
        event.towerId = aircraft->m_Id;
        event.flightMode = static_cast<uint32_t>(index);
        SendNetworkEvent(event, m_pGamePointers->m_pNetworkQueue);
        return;
    }
    // 3. The last entry of the current mode.
    const std::vector<uint32_t>& modes = aircraft->m_AvailableFlightModes;
    if (modes.empty())
        return;
    const auto found = std::find(modes.rbegin(), modes.rend(), aircraft->m_FlightMode);
    if (found == modes.rend())
        return;
    const int current = static_cast<int>(modes.size()) - 1 - static_cast<int>(found - modes.rbegin());
    const uint32_t mode = modes[MenuWrapIndex(current + delta, modes.size())];
    // 4. Points on the map for a patrol or a held spot.
    int firstStep = 0;
    const bool opens = OpensAircraftPath(mode, firstStep);
    if (!opens || ReplacesOpenAircraftPath())
        UnloadNamed("AircraftPathScreen");
    if (opens)
    {
        const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
        CQuibsBaseScreen* screen = GetScreenForParadigm("AircraftPathScreen", paradigm, m_pGamePointers);
        if (screen != nullptr && m_pGameScreen != nullptr)
        {
            SAircraftPathData data;
            data.aircraft = aircraft;
            data.coverBelow = false;
            data.playerIndex = m_pGameScreen->GetLocalSideIndex();
            data.firstStep = firstStep;
            m_pGameScreen->LoadWithData(screen, data, kMenuAircraftPathDepth, {});
        }
        else
        {
            delete screen;
        }
    }
    // 5.
    aircraft->m_PatrolPointA = aircraft->GetXY();
    aircraft->m_PatrolPointB = aircraft->GetXY();
    aircraft->m_PatrolIndex = 0;
    aircraft->SetFlightMode(mode, true);
    // 6.
    SetModeLabel(FlightModeLabel(mode));
    // 7.
    SOpponentFlightPathChanged event;
    event.towerId = aircraft->m_Id;
    event.flightMode = mode;
    SendNetworkEvent(event, m_pGamePointers->m_pNetworkQueue);
}

void CTowerUpgradeScreen::SetupManualTargetButton()
{
    DeleteModeBox();
    BuildModeBox("SetManualTarget", true, "Set Target");
}

void CTowerUpgradeScreen::OpenManualTargetScreen()
{
    CBaseTower* tower = GetTower();
    if (tower == nullptr || m_pGameScreen == nullptr)
        return;
    const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
    CQuibsBaseScreen* screen = GetScreenForParadigm("ManualTargetScreen", paradigm, m_pGamePointers);
    if (screen == nullptr)
        return;
    SManualTargetData data;
    data.tower = tower;
    data.coverBelow = false;
    m_pGameScreen->LoadWithData(screen, data, kMenuManualTargetDepth, {});
}

void CTowerUpgradeScreen::SetupBankButton()
{
    // 1. A bank shows no pop count.
    DeleteModeBox();
    for (CTextObject** text : {&m_pBankText, &m_pPopCount, &m_pPopsLabel})
    {
        delete *text;
        *text = nullptr;
    }
    // 2.
    BuildModeBox("CollectBalance", true, "Collect Balance");
    // 3.
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kMenuMenuFont) : nullptr;
    SetupTextObject(&m_pBankText, &m_Panel, font, CVec2(68.0f, 22.0f), SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP,
                    "$0", kMenuWhite);
    // 4.
    RefreshMoneyInBank();
}

void CTowerUpgradeScreen::RefreshMoneyInBank()
{
    CBaseTower* tower = GetTower();
    if (tower == nullptr || m_pBankText == nullptr)
        return;
    uint64_t total = 0;
    for (const auto& slot : tower->m_WeaponSlots)
    {
        if (slot != nullptr && slot->GetWeapon() != nullptr)
            total += slot->GetWeapon()->m_BankedMoney;
    }
    m_pBankText->SetText("$" + std::to_string(total));
}

void CTowerUpgradeScreen::CollectBalance()
{
    CBaseTower* tower = GetTower();
    if (tower == nullptr)
        return;
    for (const auto& slot : tower->m_WeaponSlots)
    {
        if (slot != nullptr && slot->GetWeapon() != nullptr)
            slot->GetWeapon()->GivePlayerBankedMoney();
    }
}

void CTowerUpgradeScreen::SwitchHand()
{
    CBaseTower* tower = GetTower();
    // 1.
    if (tower == nullptr || !tower->m_bCanSwitchHand || m_TimeSinceHandSwitch < kHandCooldown)
        return;
    // 2. - 3.
    tower->SwitchHand();
    if (m_pHandIcon != nullptr)
        m_pHandIcon->SetScaleX(-m_pHandIcon->GetScale().x);
    // 4.
    SOpponentTowerSwitchedHand event;
    event.towerId = tower->m_Id;
    event.hand = tower->m_bHandSwitched;
    SendNetworkEvent(event, m_pGamePointers->m_pNetworkQueue);
    // 5.
    m_TimeSinceHandSwitch = 0.0f;
}

void CTowerUpgradeScreen::RefreshSwitchHandButton(float frameDelta)
{
    // 1.
    CBaseTower* tower = GetTower();
    if (m_pSwitchHandButton == nullptr || tower == nullptr)
        return;
    // 2.
    if (!tower->m_bCanSwitchHand)
    {
        m_pSwitchHandButton->SetInvisibleAndDisabled();
        return;
    }
    // 3.
    m_pSwitchHandButton->SetVisibleAndEnabled();
    if (m_pHandIcon != nullptr)
    {
        const float x = std::fabs(m_pHandIcon->GetScale().x);
        m_pHandIcon->SetScaleX(tower->m_bHandSwitched ? x : -x);
    }
    // 4. Inert for a moment after each switch.
    if (m_TimeSinceHandSwitch < kHandCooldown)
    {
        m_pSwitchHandButton->SetDisabled(true);
        m_TimeSinceHandSwitch += frameDelta;
    }
}
