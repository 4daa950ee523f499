#include "Game/Screens/Phone/GameHudScreen_Phone.h"

#include <cmath>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Events/TutorialEvent.h"
#include "Game/Factories/GameRulesInfo.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/UserInterface/CashDisplay.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Objects/UserInterface/PowerButton.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/TowerSelectionScreen.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/WideLayout.h"
#include "Game/Screens/Screens.h"

namespace
{
// The tutorial's notice that the tower list was opened from the HUD.
constexpr int32_t kTutorialTowerListOpened = 23;

float PhoneRound(float value)
{
    return std::floor(value + 0.5f);
}
} // namespace

CGameHudScreen_Phone::CGameHudScreen_Phone(CGameSystemPointers* pointers) : CGameHudScreen("GameHudScreen", pointers) {}

CGameHudScreen_Phone::~CGameHudScreen_Phone()
{
    CObserver<CWonGameEvent>::Subscribe(nullptr);
    CObserver<CLostGameEvent>::Subscribe(nullptr);
    if (m_pTransitions != nullptr && m_QuitSlide >= 0)
        m_pTransitions->DeleteTransition(m_QuitSlide);
}

bool CGameHudScreen_Phone::IsWideLayout()
{
    return IsWidePhone();
}

void CGameHudScreen_Phone::InitLayout(const std::vector<std::string>& powers)
{
    const float height = static_cast<float>(CGlobalVariables::Instance()->screenHeight);
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth);
    CBasePositionableObject* root = GetRoot();
    const RectStruct& play = GetPlayRect();
    const float centre = PhoneRound((play.minX + play.maxX) * 0.5f);
    const CGameRules* rules = GetRules();

    // 1. The top bar.
    auto* bar = new CSprite(CVec2(centre, 0.0f), HudFrame("blue_hud_bg"), false);
    bar->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    bar->SetParent(root);

    // 2. Power buttons in card matches, unless spectating or the rules turn them off.
    const CGameSystemPointers* local = GetSidePointers(GetLocalSide());
    const CPlayerProfileV1* profile = local != nullptr ? local->m_pPlayerProfile : nullptr;
    const bool spectating = profile != nullptr && profile->SideIndex == 2;
    if (!spectating && UsesCards() && rules != nullptr && !rules->GetInfo().DisablePowers)
    {
        auto* node = new CBasePositionableObject();
        node->SetXY(PhoneRound(width * 0.5f), 0.0f);
        node->SetParent(root);
        const float middleX = GetLocalSide() == 1 ? -47.0f : 47.0f;
        CreatePowerButtons(powers, node, {CVec2(-56.0f, 34.0f), CVec2(middleX, 60.5f), CVec2(56.0f, 34.0f)}, {}, 0.6f);
    }

    // 3. The round text just under the bar's top edge.
    m_pRoundText = PopupLayouts::MakeText(HudFont(), StringHelper::Format(m_sRoundFormat.c_str(), GetFirstShownRound()),
                                          CVec2(0.0f, 2.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP, bar);
    m_pRoundText->SetColour(g_TokenTextOrange, 0);

    // 4. The clock with its hourglass.
    m_pTimerText = PopupLayouts::MakeText(HudFont(), "01:14", CVec2(-13.0f, 25.0f), SPRITE_ALIGNMENT_LEFT,
                                          SPRITE_ALIGNMENT_CENTRE, bar);
    auto* hourglass = new CSprite(CVec2(-13.0f - 3.0f, 25.0f), HudFrame("hourglass_icon"), false);
    hourglass->SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    hourglass->SetParent(bar);

    // 5. The cash display, its income line shifted.
    CCashDisplay* cash = CreateCashDisplay(bar, CVec2(0.0f, 42.0f), true);

    // 6. The rules button 40 points above the bottom edge.
    const std::string icon = GetRulesIconName();
    if (!icon.empty())
    {
        m_pRulesButtonHolder =
            new CPoppingObject(m_pGamePointers, POPPED_IN, TRANSITION_BACK_OUT, TRANSITION_QUAD_OUT, 0.2f);
        m_pRulesButtonHolder->SetXY(centre, height - 40.0f);
        m_pRulesButtonHolder->SetParent(root);
        auto* button = new CSpriteButton(m_pInput, "Rules", CVec2(),
                                         m_pTextureManager->GetSpriteInfoPtr("rule_icons", "round_button"), true);
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        (new CSprite(CVec2(), m_pTextureManager->GetSpriteInfoPtr("rule_icons", icon), false))->SetParent(button);
        button->SetParent(m_pRulesButtonHolder);
        m_pRulesButton = button;
    }

    // 7. The quit panel below the bottom edge.
    m_pQuitPanel = new CBasePositionableObject();
    m_pQuitPanel->SetParent(root);
    auto* inner = new CBasePositionableObject();
    inner->SetXY(centre, height);
    inner->SetParent(m_pQuitPanel);
    m_pQuitButton = new CSpriteButton(m_pInput, "Quit", CVec2(), HudFrame("blue_hud_bg"), false);
    m_pQuitButton->SetAngle(180.0f);
    m_pQuitButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    m_pQuitButton->SetParent(inner);
    auto* fake = new CSpriteButton(m_pInput, "FakeButton", CVec2(0.0f, 20.0f), HudFrame("tower_thumbs_box"), false);
    fake->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    fake->SetParent(inner);
    (new CSprite(CVec2(), HudFrame("quit_flag"), false))->SetParent(fake);
    CTextObject* quit = PopupLayouts::MakeText(HudFont(), "Quit?", CVec2(0.0f, -5.0f), SPRITE_ALIGNMENT_CENTRE,
                                               SPRITE_ALIGNMENT_BOTTOM, inner);
    quit->SetColour(g_GameHudBlue, 0);

    // 8. The sandbox has no clock; matches without cards get the towers and send buttons.
    if (IsSandbox())
    {
        m_pTimerText->m_bVisible = false;
        hourglass->m_bVisible = false;
        if (cash != nullptr)
            cash->m_bVisible = false;
        bar->SetY(-35.0f);
        m_pRoundText->SetY(PhoneRound(bar->GetH() * 0.5f) + 40.0f);
    }
    else if (!UsesCards())
    {
        const bool canSend = rules == nullptr || rules->GetInfo().CanSendQuibs;
        m_pTowersButton = new CSpriteButton(m_pInput, "Towers", CVec2(), HudFrame("tower_button"), true);
        m_pSendButton = new CSpriteButton(m_pInput, canSend ? "Quibs" : "Income", CVec2(),
                                          HudFrame(canSend ? "quib_button" : "cash_button"), true);
        const float half = m_pTowersButton->GetW() * 0.5f;
        const bool leftSide = GetLocalSide() == 0;
        m_pTowersButton->SetXY(leftSide ? play.minX + half : play.maxX - half, height);
        m_pSendButton->SetXY(leftSide ? play.maxX - half : play.minX + half, height);
        for (CSpriteButton* button : {m_pTowersButton, m_pSendButton})
        {
            button->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
            button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
            button->SetParent(root);
        }
        if (IsWideLayout())
        {
            LoadTowerSelectionScreen();
            m_pTowersButton->m_bVisible = false;
            m_pTowersButton->SetDisabled(true);
        }
    }

    // 9. The quit slide, resting hidden; the results are heard.
    if (m_pTransitions != nullptr)
    {
        m_QuitSlide = m_pTransitions->CreateTransition(0.0f, 1.0f, kQuitSlideTime, TRANSITION_QUAD_IN_OUT, -1, true);
        m_pTransitions->Pause(m_QuitSlide);
    }
    CObserver<CWonGameEvent>::Subscribe(m_pEventManager);
    CObserver<CLostGameEvent>::Subscribe(m_pEventManager);
}

void CGameHudScreen_Phone::Process(const SGameTime& time)
{
    CGameHudScreen::Process(time);
    if (m_pQuitPanel != nullptr)
        m_pQuitPanel->SetY(kQuitPanelRise * GetQuitSlideValue());

    // The towers and send buttons make way for the placement and upgrade screens.
    if (!IsWideLayout() && m_pTowersButton != nullptr && m_pSendButton != nullptr)
    {
        const bool busy = IsChildOpen("TowerPlacementScreen") || IsChildOpen("TowerUpgradeScreen") ||
                          IsChildOpen("ManualTargetScreen");
        for (CSpriteButton* button : {m_pTowersButton, m_pSendButton})
        {
            button->m_bVisible = !busy;
            button->SetDisabled(busy);
        }
    }
    for (CSpriteButton* button : {m_pTowersButton, m_pSendButton})
    {
        if (button == nullptr)
            continue;
        const bool free =
            GetBlockButtonSelectionCount() == 0 && (m_sAllowedButton.empty() || m_sAllowedButton == button->GetName());
        button->SetAlphaf(free ? 1.0f : 0.25f, SPRITE_CORNER_ALL);
    }
    if (m_pRulesButton != nullptr)
    {
        const bool up = GetQuitSlideValue() == 1.0f;
        if (m_pRulesButton->IsDisabled() != up)
            m_pRulesButton->SetDisabled(up);
    }
}

void CGameHudScreen_Phone::Input(const SGameTime& time)
{
    m_bButtonPressed = false;
    if (!m_bPowersDisabled)
    {
        for (CPowerButton* button : m_PowerButtons)
            button->Input(time);
    }
    CGameHudScreen::Input(time);
    // A tap beside the buttons closes the shown quit panel.
    const bool ended = m_pInput != nullptr && m_pInput->IsTouch(0, TOUCHSTATE_ENDED);
    if (!m_bButtonPressed && ended && IsQuitSlideAt(1.0f))
        HideQuitButton();
}

void CGameHudScreen_Phone::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    CGameHudScreen::ButtonPressed(button, cb);
    if (button == nullptr)
        return;
    m_bButtonPressed = true;
    const std::string& name = button->GetName();
    const bool allowed = m_sAllowedButton.empty() || m_sAllowedButton == name;
    if (name == "Towers" && allowed)
    {
        if (IsWideLayout())
        {
            // The wide layout shows one panel at a time: the towers take the send panel's place.
            bool sendOpen = false;
            for (const char* send : {"QuibSpawningScreen", "IncomeBoostScreen"})
            {
                if (CBaseScreen* open = GetScreen(send))
                {
                    Unload(open);
                    sendOpen = true;
                }
            }
            if (sendOpen)
                SwapPanelButtons(false);
        }
        if (CBaseScreen* open = GetScreen("TowerSelectionScreen"))
        {
            Unload(open);
        }
        else
        {
            LoadTowerSelectionScreen();
            CEventManager::SendEvent(m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : nullptr,
                                     std::make_unique<STutorialEvent>(kTutorialTowerListOpened, true));
        }
        if (CBaseScreen* upgrade = GetScreen("TowerUpgradeScreen"))
            Unload(upgrade);
    }
    else if ((name == "Quibs" || name == "Income") && allowed)
    {
        if (IsWideLayout())
        {
            if (CBaseScreen* open = GetScreen("TowerSelectionScreen"))
            {
                Unload(open);
                SwapPanelButtons(true);
            }
        }
        ToggleSendScreen(name == "Quibs" ? "QuibSpawningScreen" : "IncomeBoostScreen");
    }
    else if (name == "Quit")
    {
        if (IsQuitSlideAt(1.0f))
            ShowSurrenderConfirmation();
        else if (IsQuitSlideAt(0.0f))
            ShowQuitButton();
    }
    else if (name == "ConfirmYes")
    {
        HideQuitButton();
        Quit("");
    }
    else if (name == "ConfirmNo")
    {
        HideQuitButton();
    }
    else if (name == "Rules" && allowed)
    {
        ShowRules();
    }
}

void CGameHudScreen_Phone::ToggleSendScreen(const std::string& screen)
{
    if (CBaseScreen* open = GetScreen(screen))
        Unload(open);
    else if (screen == "IncomeBoostScreen")
        OpenIncomeBoostScreen();
    else
        OpenChildScreen(screen, nullptr, -2.0f);
}

void CGameHudScreen_Phone::SwapPanelButtons(bool towersFree)
{
    // The button of the panel that is not shown is the one to press; the other gives way.
    if (m_pTowersButton == nullptr || m_pSendButton == nullptr)
        return;
    m_pTowersButton->m_bVisible = towersFree;
    m_pTowersButton->SetDisabled(!towersFree);
    m_pSendButton->m_bVisible = !towersFree;
    m_pSendButton->SetDisabled(towersFree);
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
}

void CGameHudScreen_Phone::LoadTowerSelectionScreen()
{
    // The panel stands on the local side: +1 for the right-hand side, -1 for the left.
    STowerSelectionData data;
    data.gameScreen = dynamic_cast<CGameScreen*>(GetParent());
    data.side = GetLocalSide() == 1 ? 1 : -1;
    OpenChildScreen("TowerSelectionScreen", &data, -2.0f);
}

void CGameHudScreen_Phone::ShowQuitButton()
{
    if (m_pTransitions == nullptr || m_QuitSlide < 0)
        return;
    m_pTransitions->ChangeTransition(m_QuitSlide, 0.0f, 1.0f, kQuitSlideTime, TRANSITION_QUAD_IN_OUT, -1, true);
    m_pTransitions->Reset(m_QuitSlide);
    m_pTransitions->Resume(m_QuitSlide);
}

void CGameHudScreen_Phone::HideQuitButton()
{
    if (m_pTransitions == nullptr || m_QuitSlide < 0)
        return;
    m_pTransitions->ChangeTransition(m_QuitSlide, 1.0f, 0.0f, kQuitSlideTime, TRANSITION_QUAD_IN_OUT, -1, true);
    m_pTransitions->Reset(m_QuitSlide);
    m_pTransitions->Resume(m_QuitSlide);
}

float CGameHudScreen_Phone::GetQuitSlideValue() const
{
    return m_pTransitions != nullptr && m_QuitSlide >= 0 ? m_pTransitions->GetCurrentValue(m_QuitSlide) : 0.0f;
}

bool CGameHudScreen_Phone::IsQuitSlideAt(float value) const
{
    if (m_pTransitions == nullptr || m_QuitSlide < 0)
        return value == 0.0f;
    const bool resting = m_pTransitions->IsEnded(m_QuitSlide) || m_pTransitions->IsPaused(m_QuitSlide);
    return resting && m_pTransitions->GetCurrentValue(m_QuitSlide) == value;
}

void CGameHudScreen_Phone::HideQuitIfVisible()
{
    if (IsQuitSlideAt(1.0f))
        HideQuitButton();
}

void CGameHudScreen_Phone::ForceHideQuit()
{
    HideQuitIfVisible();
    if (m_pQuitPanel != nullptr)
        m_pQuitPanel->m_bVisible = false;
}

void CGameHudScreen_Phone::SetQuitVisible()
{
    if (m_pQuitPanel != nullptr)
        m_pQuitPanel->m_bVisible = true;
}

void CGameHudScreen_Phone::PushUpAbilityList(bool up)
{
    if (m_pAbilityListParent != nullptr)
        m_pAbilityListParent->SetY(up ? -65.0f : 0.0f);
}

void CGameHudScreen_Phone::DisableQuitButton()
{
    if (m_pQuitButton != nullptr)
        m_pQuitButton->SetDisabled(true);
}

void CGameHudScreen_Phone::HandleEvent(CWonGameEvent* /*event*/, bool& /*handled*/) {}

void CGameHudScreen_Phone::HandleEvent(CLostGameEvent* /*event*/, bool& /*handled*/) {}

namespace
{
const CScreenRegistration kGameHudScreenPhoneRegistration("GameHudScreen", MakeScreen<CGameHudScreen_Phone>,
                                                          eScreenTable::Phone);
} // namespace
