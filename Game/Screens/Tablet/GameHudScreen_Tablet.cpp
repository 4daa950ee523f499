#include "Game/Screens/Tablet/GameHudScreen_Tablet.h"

#include <cmath>

#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/GameRulesInfo.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/UserInterface/CashDisplay.h"
#include "Game/Objects/UserInterface/HudSprites.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Objects/UserInterface/PowerButton.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/TowerSelectionScreen.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Screens.h"

namespace
{
float TabletRound(float value)
{
    return std::floor(value + 0.5f);
}

// The panel's rows, down from its top edge. The layout had the quit button on the cash display's
// income line (20 under the cash); our HUD font's lines are 15.5 points high, so the four rows
// spread over the 64 points under the maps: the clock and the cash rise and the quit button sinks
// to just above the window's edge.
constexpr float kClockRow = 23.0f;
constexpr float kCashRow = 38.0f;
// Points the money's figure keeps from the bottom panel's right edge, its frame's line inside.
constexpr float kCashMargin = 5.0f;
constexpr float kQuitRow = 74.0f;
constexpr float kTopBarPowerScale = 0.75f;
} // namespace

CGameHudScreen_Tablet::CGameHudScreen_Tablet(CGameSystemPointers* pointers) : CGameHudScreen("GameHudScreen", pointers)
{
}

CGameHudScreen_Tablet::~CGameHudScreen_Tablet() = default;

void CGameHudScreen_Tablet::Init(IScreenData* data)
{
    CGameHudScreen::Init(data);
    StartUsingAsset(CAssetBag::ASSET_FONT, "vudadure_22_black_stroke");
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "in_game_hud");
    // Matches without cards keep the tower list and the send screen open beside the map.
    if (UsesCards() || IsSandbox())
        return;
    STowerSelectionData selection;
    selection.gameScreen = dynamic_cast<CGameScreen*>(GetParent());
    selection.side = GetLocalSide() == 1 ? 1 : -1;
    OpenChildScreen("TowerSelectionScreen", &selection, -2.0f);
    const CGameRules* rules = GetRules();
    if (rules == nullptr || rules->GetInfo().CanSendQuibs)
        OpenChildScreen("QuibSpawningScreen", nullptr, -2.0f);
    else
        OpenIncomeBoostScreen();
}

void CGameHudScreen_Tablet::InitLayout(const std::vector<std::string>& powers)
{
    const float height = static_cast<float>(CGlobalVariables::Instance()->screenHeight);
    CBasePositionableObject* root = GetRoot();
    const RectStruct& play = GetPlayRect();

    // 1. Lower art along the bottom, with a mirrored copy beside it.
    if (const SSpriteInfo* lower = NHud::GetHUDLowerBG(m_pTextureManager, GetRoomImageIndex(), IsCustomHud()))
    {
        m_pMirroredLowerArt = std::make_unique<SSpriteInfo>(
            RotateHUDLowerBG() ? SpriteInformation::GetFlippedSpriteInfo_AroundHorizontalAxis(*lower)
                               : SpriteInformation::GetFlippedSpriteInfo_AroundVerticalAxis(*lower));
        auto* plain = new CSprite(CVec2(0.0f, height), const_cast<SSpriteInfo*>(lower), false);
        auto* copy = new CSprite(CVec2(), m_pMirroredLowerArt.get(), false);
        if (RotateHUDLowerBG())
        {
            plain->SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM);
            plain->SetAngle(90.0f);
            copy->SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM);
            copy->SetAngle(90.0f);
            copy->SetXY(plain->GetH(), height);
        }
        else
        {
            plain->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
            copy->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
            copy->SetXY(plain->GetW(), height);
        }
        plain->SetParent(root);
        copy->SetParent(root);
    }

    // 2. The top node over the middle of the play rectangle.
    m_pTopNode = new CBasePositionableObject();
    m_pTopNode->SetXY(TabletRound((play.minX + play.maxX) * 0.5f), 0.0f);
    m_pTopNode->SetParent(root);

    // 3. The top bar: the plain piece when there are no powers.
    const CGameRules* rules = GetRules();
    const bool powersOff = rules == nullptr || rules->GetInfo().DisablePowers || IsSandbox();
    m_pTopBar = new CSprite(CVec2(0.0f, powersOff ? 39.0f : 0.0f),
                            HudFrame(powersOff ? "blue_hud_bg" : "blue_tablet_hud"), false);
    m_pTopBar->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, powersOff ? SPRITE_ALIGNMENT_BOTTOM : SPRITE_ALIGNMENT_TOP);
    m_pTopBar->SetParent(m_pTopNode);
    const float topBarHalf = m_pTopBar->GetW() * 0.5f;
    FitNamesBeside(m_pTopNode->GetX() - topBarHalf, m_pTopNode->GetX() + topBarHalf);

    // 4. The round text.
    m_pRoundText = PopupLayouts::MakeText(HudFont(), StringHelper::Format(m_sRoundFormat.c_str(), GetFirstShownRound()),
                                          CVec2(), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP, m_pTopNode);
    m_pRoundText->SetColour(g_TokenTextOrange, 0);

    // 5. Three power buttons under the bar, on the keys 5, 6 and 7. Our buttons are 40 points
    // across, too wide for slots 37 points apart under a title 12 high: drawn at three quarters
    // they keep clear of the title and of one another.
    if (!powersOff)
        CreatePowerButtons(powers, m_pTopNode, {CVec2(-32.0f, 31.0f), CVec2(0.0f, 49.5f), CVec2(32.0f, 31.0f)},
                           {'5', '6', '7'}, kTopBarPowerScale);

    // 6. The bottom panel rising from the bottom edge.
    m_pBottomPanel = new CBasePositionableObject();
    m_pBottomPanel->SetXY(m_pTopNode->GetX(), height);
    m_pBottomPanel->SetParent(root);
    auto* panel = new CSprite(CVec2(), HudFrame("blue_hud_bg"), false);
    panel->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    panel->SetAngle(180.0f);
    panel->SetParent(m_pBottomPanel);
    m_pBottomPanelSprite = panel;
    const float panelHeight = panel->GetH();

    const float clockY = kClockRow - panelHeight;
    m_pTimerText = PopupLayouts::MakeText(HudFont(), "01:14", CVec2(-8.0f, clockY), SPRITE_ALIGNMENT_LEFT,
                                          SPRITE_ALIGNMENT_CENTRE, m_pBottomPanel);
    auto* hourglass = new CSprite(CVec2(-8.0f - 3.0f, clockY), HudFrame("hourglass_icon"), false);
    hourglass->SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    hourglass->SetParent(m_pBottomPanel);

    CCashDisplay* cash = CreateCashDisplay(m_pBottomPanel, CVec2(5.0f, kCashRow - panelHeight), false);
    // Five and six figures ran past the panel's right edge: the figure keeps inside its frame.
    if (cash != nullptr && cash->GetCashText() != nullptr)
        cash->SetCashRoom(panel->GetW() * 0.5f - kCashMargin - (cash->GetX() + cash->GetCashText()->GetX()));

    const std::string icon = GetRulesIconName();
    if (!icon.empty())
    {
        m_pRulesButtonHolder =
            new CPoppingObject(m_pGamePointers, POPPED_IN, TRANSITION_BACK_OUT, TRANSITION_QUAD_OUT, 0.2f);
        m_pRulesButtonHolder->SetXY(0.0f, -105.0f);
        m_pRulesButtonHolder->SetParent(m_pBottomPanel);
        auto* rules_button = new CSpriteButton(m_pInput, "Rules", CVec2(),
                                               m_pTextureManager->GetSpriteInfoPtr("rule_icons", "round_button"), true);
        rules_button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        (new CSprite(CVec2(), m_pTextureManager->GetSpriteInfoPtr("rule_icons", icon), false))->SetParent(rules_button);
        rules_button->SetParent(m_pRulesButtonHolder);
        m_pRulesButton = rules_button;
    }

    auto* label =
        PopupLayouts::MakeText(HudFont(), "Quit?", CVec2(), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, nullptr);
    label->SetColour(g_GameHudBlue, 0);
    m_pQuitButton =
        new CColouredButton(m_pInput, "Quit", CVec2(5.0f, kQuitRow - panelHeight), CVec2(panel->GetW(), 0.0f), false);
    m_pQuitButton->SetColour(255, 255, 255, 0, COLOURED_CORNER_ALL);
    m_pQuitButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    m_pQuitButton->SetParent(m_pBottomPanel);
    label->SetParent(m_pQuitButton);
    m_pQuitLabel = label;
    // The flag stands 18 points left of the label's first letter, not of the panel-wide button:
    // that far left it fell under the tower row.
    m_pQuitFlag = new CSprite(CVec2(), HudFrame("quit_flag"), false);
    m_pQuitFlag->SetParent(label);
    FitQuitButtonToLabel();

    // 7. The sandbox shows neither clock nor cash; the panel sits lower.
    if (IsSandbox())
    {
        m_pTimerText->m_bVisible = false;
        hourglass->m_bVisible = false;
        if (cash != nullptr)
            cash->m_bVisible = false;
        panel->SetY(50.0f);
        m_pQuitButton->SetXY(10.0f, -18.0f);
    }
}

void CGameHudScreen_Tablet::FitQuitButtonToLabel()
{
    // The button is 1.25 times as high as its label, which has a height only once its font has
    // laid the text out: until then the button is measured again before it takes input.
    if (m_pQuitButton == nullptr || m_pQuitLabel == nullptr || m_pQuitButton->GetH() > 0.0f)
        return;
    m_pQuitLabel->RefreshVertices();
    if (m_pQuitFlag != nullptr)
        m_pQuitFlag->SetX(MATHS::roundf(-m_pQuitLabel->GetW() * 0.5f - 18.0f));
    const float height = m_pQuitLabel->GetH() * 1.25f;
    if (height > 0.0f)
        m_pQuitButton->Resize(m_pQuitButton->GetXY(), CVec2(m_pQuitButton->GetW(), height));
}

void CGameHudScreen_Tablet::Input(const SGameTime& time)
{
    FitQuitButtonToLabel();
    if (!m_bPowersDisabled)
    {
        for (CPowerButton* button : m_PowerButtons)
        {
            if (m_sAllowedButton.empty() || m_sAllowedButton == button->GetName())
                button->Input(time);
        }
    }
    CGameHudScreen::Input(time);
}

void CGameHudScreen_Tablet::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    CGameHudScreen::ButtonPressed(button, cb);
    if (button == nullptr)
        return;
    const std::string& name = button->GetName();
    if (!m_sAllowedButton.empty() && name != "Quit" && name != m_sAllowedButton)
        return;
    if (name == "Quit")
        ShowSurrenderConfirmation();
    else if (name == "ConfirmYes")
        Quit("");
    else if (name == "Rules")
        ShowRules();
}

void CGameHudScreen_Tablet::DisableQuitButton()
{
    if (m_pQuitButton != nullptr)
        m_pQuitButton->SetDisabled(true);
}

namespace
{
const CScreenRegistration kGameHudScreenTabletRegistration("GameHudScreen", MakeScreen<CGameHudScreen_Tablet>,
                                                           eScreenTable::Tablet);
} // namespace
