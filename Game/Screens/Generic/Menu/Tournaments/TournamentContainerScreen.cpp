#include "Game/Screens/Generic/Menu/Tournaments/TournamentContainerScreen.h"

#include <cmath>
#include <memory>
#include <utility>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Events/HideTitleEvent.h"
#include "Game/Events/ShowPlayerStatsOverlay.h"
#include "Game/Objects/UserInterface/AnchoredObject.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentContainer.h"
#include "Game/Screens/Screens.h"
#include "Game/Settings/TournamentSession.h"

namespace
{
constexpr float kContainerSlideSeconds = 0.2f;
constexpr float kContainerSlideDelay = 0.3f;
constexpr TRANSITION_TYPE kContainerLinear = static_cast<TRANSITION_TYPE>(0);
constexpr TRANSITION_TYPE kContainerElasticInOut = static_cast<TRANSITION_TYPE>(15);
} // namespace

CTournamentContainerScreen::CTournamentContainerScreen(const std::string& name, CGameSystemPointers* pointers,
                                                       float sizeShare)
    : CQuibsBaseScreen(name, pointers), m_pRoot(std::make_unique<CBasePositionableObject>()),
      m_pTweens(std::make_unique<CTransitions>()), m_fSizeShare(sizeShare)
{
    CEventManager* events = pointers != nullptr ? pointers->m_pEventManager : nullptr;
    m_pSequencer = std::make_unique<CTransitionHelper>(m_pTweens.get(), name, events);
    TakeGroupIds(*m_pSequencer, {&m_iIntroGroup, &m_iOutroGroup, &m_iForwardShowGroup, &m_iForwardHideGroup,
                                 &m_iBackShowGroup, &m_iBackHideGroup});
}

CTournamentContainerScreen::~CTournamentContainerScreen() = default;

CBaseScreen* CTournamentContainerScreen::MenuScreen() const
{
    return GetParent() != nullptr ? GetParent() : const_cast<CTournamentContainerScreen*>(this);
}

bool CTournamentContainerScreen::HandleBackButton()
{
    ITournamentPage* page = ShownPage();
    // Not while a page slides, a rule popup is up, the back button is disabled or a request runs.
    if ((page != nullptr && !page->ReadyForInput()) || IsRulePopupOpen() ||
        (m_pBackButton != nullptr && m_pBackButton->IsDisabled()) || IsRequestRunning())
        return false;
    if (page != nullptr && page->HandleBack())
        return true;
    HandleLeaveScreen();
    return true;
}

bool CTournamentContainerScreen::HandleLeaveScreen()
{
    if (m_sReturnScreen == "MainMenuScreen")
        CloseToMenu();
    else if (m_sReturnScreen == "TournamentSelectScreen" || m_sReturnScreen == "ReplaySelectScreen")
    {
        m_sReturnScreen = "TournamentSelectScreen";
        CloseToScreen("TournamentSelectScreen", TournamentContainer::NewSelectScreenData(CameFromReplays()));
    }
    else if (!LeaveToOwnReturnScreen())
    {
        if (auto* menu = dynamic_cast<CMainMenuScreen*>(GetParent()))
            menu->ChangeState(CMainMenuScreen::eMM_ReturnToPendingSubMenu);
        CloseToScreen(m_sReturnScreen, NewSubMenuReturnData());
    }
    return true;
}

bool CTournamentContainerScreen::CloseToScreen(const std::string& name, IScreenData* data)
{
    m_sReturnScreen = name;
    m_pPendingScreenData.reset(data);
    m_sPendingScreenName = name;
    Close();
    return true;
}

void CTournamentContainerScreen::CloseToMenu()
{
    if (dynamic_cast<CMainMenuScreen*>(GetParent()) != nullptr)
        m_sReturnScreen = "MainMenuScreen";
    Close();
}

void CTournamentContainerScreen::Close()
{
    if (ITournamentPage* page = ShownPage())
        page->HideSubScreen(true);
    TournamentContainer::ForgetReplayUnlessReturningTo(m_sReturnScreen);
    StartSlideOut();
}

void CTournamentContainerScreen::OnTransitionOut()
{
    // Once only: the screen is on its way out.
    if (GetState() == SCREEN_UNLOAD_REQUESTED)
        return;
    auto* menu = dynamic_cast<CMainMenuScreen*>(GetParent());
    // 1. The main menu itself.
    if (m_sReturnScreen == "MainMenuScreen")
    {
        Tournament::Session::LastSearchParameters = Tournament::STournamentSearch();
        if (menu != nullptr)
            menu->ChangeState(CMainMenuScreen::eMM_ReturnToMenu);
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(std::make_unique<CShowPlayerStatsOverlay>(true, 0, 0));
    }
    // 2. Another screen: one already open takes over, else it is opened under the main menu.
    else if (!m_sReturnScreen.empty())
    {
        TournamentContainer::OpenReturnScreen(this, MenuScreen(), menu, m_sReturnScreen, m_pPendingScreenData,
                                              m_pGamePointers);
        ReturnScreenOpened();
    }
    // 3. Only the browsers keep the last search.
    if (m_sReturnScreen != "TournamentSelectScreen" && m_sReturnScreen != "ReplaySelectScreen")
        Tournament::Session::LastSearchParameters = Tournament::STournamentSearch();
    // 4. The hub shows the currency overlay again.
    if (m_sReturnScreen == "TournamentsMenuScreen" && m_pEventManager != nullptr)
        m_pEventManager->SendEvent(std::make_unique<CShowPlayerStatsOverlay>(true, 0, 0));
    // 5. Gone.
    if (GetParent() != nullptr)
        GetParent()->Unload(this);
}

CQuibsBaseScreen* CTournamentContainerScreen::MakeScreen(const std::string& name)
{
    return GetScreenForParadigm(name, CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
}

void CTournamentContainerScreen::DropNonPage(CQuibsBaseScreen* created, const std::string& name, const char* kind)
{
    delete created;
    LOG_ERROR("No %s by name %s", kind, name.c_str());
}

void CTournamentContainerScreen::AddButtonSlides(CTransitionHelper& tweens, int showGroup, int hideGroup,
                                                 CFlashingButton* button, float offX)
{
    constexpr float kSeconds = 0.2f;
    constexpr TRANSITION_TYPE kLinear = static_cast<TRANSITION_TYPE>(0);
    tweens.AddPositionChange(showGroup, button, kSeconds, 0.0f, CVec2(offX, 0.0f), CVec2(0.0f, 0.0f), kLinear, false);
    tweens.AddPositionableSetVisible(showGroup, button, 0.0f);
    tweens.AddButtonEnable(showGroup, button, kSeconds);
    tweens.AddPositionChange(hideGroup, button, kSeconds, 0.0f, CVec2(0.0f, 0.0f), CVec2(offX, 0.0f), kLinear, false);
    tweens.AddButtonDisable(hideGroup, button, 0.0f);
    tweens.AddPositionableSetInvisible(hideGroup, button, kSeconds);
}

void CTournamentContainerScreen::Show()
{
    CQuibsBaseScreen::Show();
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(std::make_unique<CHideTitleEvent>());
    SGameTime now;
    now.dTotalTime = CApp::m_gameTime.dTotalTime;
    Process(now);
    StartIntro();
}

void CTournamentContainerScreen::TakeGroupIds(CTransitionHelper& tweens, std::initializer_list<int*> groups)
{
    int& counter = tweens.m_iGroupCounter;
    if (counter < 0)
        return;
    for (int* group : groups)
        *group = ++counter;
}

// ---------------------------------------------------------------------------------------------
// Building

SCompoundSprite* CTournamentContainerScreen::LoadLayout(const std::string& folder, const std::string& file) const
{
    return m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(folder, file, true) : nullptr;
}

void CTournamentContainerScreen::AddSideButtons(const std::shared_ptr<CFont>& font, float forwardLabelX)
{
    // Back button, bottom left.
    auto madeBack = std::make_unique<CFlashingButton>(m_pInput, "Back", CVec2(0.0f, 0.0f),
                                                      LoadLayout("Assets/JSON/UILayout/Main Menu/", "back_button.json"),
                                                      true, "TAP");
    madeBack->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    m_pBackAnchor = m_pRoot->AddChild(std::make_unique<CAnchoredObject>(
        6, CVec2(std::round(madeBack->GetW() * madeBack->GetScale().x * m_fSizeShare + 5.0f),
                 std::round(2.0f - madeBack->GetH() * madeBack->GetScale().y * m_fSizeShare))));
    m_pBackButton = m_pBackAnchor->AddChild(std::move(madeBack));
    auto* backLabel = m_pBackButton->AddChild(std::make_unique<CTextObject>(CVec2(28.0f, 0.0f), font, "BACK"));
    backLabel->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    UIHelpers::FitLabelInButton(backLabel);

    // Forward button, bottom right.
    auto madeForward =
        std::make_unique<CFlashingButton>(m_pInput, "Forward", CVec2(0.0f, 0.0f),
                                          LoadLayout("Assets/JSON/UILayout/", "ok_button_right.json"), true, "TAP");
    madeForward->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    m_pForwardAnchor = m_pRoot->AddChild(std::make_unique<CAnchoredObject>(
        10, CVec2(std::round(-madeForward->GetW() * madeForward->GetScale().x * m_fSizeShare),
                  std::round(2.0f - madeForward->GetH() * madeForward->GetScale().y * m_fSizeShare))));
    m_pForwardButton = m_pForwardAnchor->AddChild(std::move(madeForward));
    m_pForwardLabel =
        m_pForwardButton->AddChild(std::make_unique<CTextObject>(CVec2(forwardLabelX, 0.0f), font, "FORWARD"));
    m_pForwardLabel->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
}

void CTournamentContainerScreen::AddTagline(const std::shared_ptr<CFont>& font)
{
    const auto H = static_cast<float>(CGlobalVariables::Instance()->screenHeight);
    auto* taglineAnchor = m_pRoot->AddChild(std::make_unique<CAnchoredObject>(13, CVec2(0.0f, 0.0f)));
    m_pTaglineSlider = taglineAnchor->AddChild(std::make_unique<CBasePositionableObject>());
    m_pTaglineSlider->SetXY(0.0f, -H / 2.0f);
    m_pTagline = m_pTaglineSlider->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, 12.0f), font, ""));
    SSpriteInfo* stopwatch =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "lobby_stopwatch") : nullptr;
    m_pTaglineIcon = m_pTaglineSlider->AddChild(std::make_unique<CSprite>(CVec2(0.0f, 12.0f), stopwatch, false));
    m_pTaglineIcon->SetScale(0.6f, 0.6f);
    m_pTaglineIcon->m_bVisible = false;
}

void CTournamentContainerScreen::AddIntroTweens()
{
    const auto H = static_cast<float>(CGlobalVariables::Instance()->screenHeight);
    m_pSequencer->AddPositionChange(m_iIntroGroup, m_pTaglineSlider, kContainerSlideSeconds, kContainerSlideDelay,
                                    CVec2(0.0f, -H / 2.0f), CVec2(0.0f, 0.0f), kContainerElasticInOut, false);
}

void CTournamentContainerScreen::AddOutroTweens()
{
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const auto W = static_cast<float>(display->screenWidth);
    const auto H = static_cast<float>(display->screenHeight);
    CTransitionHelper& tweens = *m_pSequencer;
    tweens.AddPositionChange(m_iOutroGroup, m_pBackButton, kContainerSlideSeconds, kContainerSlideDelay,
                             CVec2(0.0f, 0.0f), CVec2(-W, 0.0f), kContainerLinear, false);
    tweens.AddPositionChange(m_iOutroGroup, m_pForwardButton, kContainerSlideSeconds, kContainerSlideDelay,
                             CVec2(0.0f, 0.0f), CVec2(W, 0.0f), kContainerLinear, false);
    tweens.AddButtonDisable(m_iOutroGroup, m_pForwardButton, 0.0f);
    tweens.AddPositionChange(m_iOutroGroup, m_pTaglineSlider, kContainerSlideSeconds, kContainerSlideDelay,
                             CVec2(0.0f, 0.0f), CVec2(0.0f, -H / 2.0f), kContainerElasticInOut, false);
}

void CTournamentContainerScreen::AddButtonTweens()
{
    const auto W = static_cast<float>(CGlobalVariables::Instance()->screenWidth);
    AddButtonSlides(*m_pSequencer, m_iForwardShowGroup, m_iForwardHideGroup, m_pForwardButton, W);
    AddButtonSlides(*m_pSequencer, m_iBackShowGroup, m_iBackHideGroup, m_pBackButton, -W);
}

void CTournamentContainerScreen::StartIntro()
{
    m_pSequencer->Start(m_iIntroGroup, 1.0f, false);
}

void CTournamentContainerScreen::StartSlideOut()
{
    m_eState = STATE_CLOSING;
    m_bOutroStarted = true;
    m_pSequencer->Start(m_iOutroGroup, 1.0f, false);
}

// ---------------------------------------------------------------------------------------------
// Per frame

void CTournamentContainerScreen::Process(const SGameTime& time)
{
    const float dt = time.fDeltaTime;
    // 1. The base, the nodes and the tweens.
    CQuibsBaseScreen::Process(time);
    m_pRoot->Process_r(time);
    m_pTweens->ProcessTransitions(dt);
    m_pSequencer->Process(time);
    // 2. By state.
    switch (m_eState)
    {
    case STATE_OPENING:
        if (!m_pSequencer->GetGroupIsActive(m_iIntroGroup))
        {
            ResetPlayerInput();
            m_eState = STATE_SHOWN;
            IntroEnded();
        }
        break;
    case STATE_CLOSING:
        if (!m_bOutroStarted || !m_pSequencer->GetGroupIsActive(m_iOutroGroup))
        {
            ResetPlayerInput();
            OnTransitionOut();
            return;
        }
        break;
    case STATE_SHOWN:
        if (!ProcessShown(dt))
            return;
        break;
    }
    // 3. The back button's delay.
    if (m_fBackCountdown > 0.0f)
    {
        m_fBackCountdown -= dt;
        if (m_fBackCountdown <= 0.0f)
            ShowBackButton(false, false);
    }
    // 4. A flashing button acts once its flash is over.
    if (m_pDeferredButton != nullptr)
    {
        if (CBaseButton* button = TakeButtonAfterFlash(m_pDeferredButton))
            ActOnButton(button);
    }
}

void CTournamentContainerScreen::Input(const SGameTime& time)
{
    InputAll(time);
}

void CTournamentContainerScreen::Draw()
{
    m_pRoot->Draw(true);
}

void CTournamentContainerScreen::ResetPlayerInput()
{
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
}

void CTournamentContainerScreen::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    if (button == nullptr || cb.eMode != BUTTON_MODE_CLICK)
        return;
    ResetPlayerInput();
    if (dynamic_cast<CFlashingButton*>(button) != nullptr)
    {
        if (m_pDeferredButton == nullptr)
            m_pDeferredButton = button;
        return;
    }
    ActOnButton(button);
}

void CTournamentContainerScreen::ActOnButton(CBaseButton* button)
{
    const std::string& name = button->GetName();
    if (name == "Back")
        HandleBackButton();
    else if (name == "Forward")
    {
        ITournamentPage* page = ShownPage();
        if (page != nullptr && page->ReadyForInput() && !IsRequestRunning())
            page->HandleNext();
    }
    else
        HandleButton(button);
}

void CTournamentContainerScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    m_pRoot->DeleteChildren();
    m_pBackAnchor = nullptr;
    m_pBackButton = nullptr;
    m_pForwardAnchor = nullptr;
    m_pForwardButton = nullptr;
    m_pForwardLabel = nullptr;
    m_pTaglineSlider = nullptr;
    m_pTagline = nullptr;
    m_pTaglineIcon = nullptr;
    m_pDeferredButton = nullptr;
    m_pSequencer->ClearAll();
    TournamentContainer::RestoreMenuOverlays(m_pEventManager);
}

// ---------------------------------------------------------------------------------------------
// The side buttons and the tagline

void CTournamentContainerScreen::ShowForwardButton(bool instant, bool force)
{
    TournamentContainer::ShowSlidingButton(m_pForwardButton, *m_pSequencer, m_iForwardShowGroup, instant, force);
}

void CTournamentContainerScreen::HideForwardButton(bool instant, bool force)
{
    TournamentContainer::HideSlidingButton(m_pForwardButton, *m_pSequencer, m_iForwardHideGroup, instant, force);
}

void CTournamentContainerScreen::ShowBackButton(bool instant, bool force)
{
    m_fBackCountdown = 0.0f;
    TournamentContainer::ShowSlidingButton(m_pBackButton, *m_pSequencer, m_iBackShowGroup, instant, force);
}

void CTournamentContainerScreen::HideBackButton(bool instant, bool /*unused*/, float delay)
{
    if (delay >= 0.0f)
    {
        m_fBackDelay = delay;
        m_fBackCountdown = delay;
    }
    TournamentContainer::HideSlidingButton(m_pBackButton, *m_pSequencer, m_iBackHideGroup, instant, false);
}

void CTournamentContainerScreen::SetTaglineText(const std::string& text)
{
    if (m_pTagline == nullptr)
        return;
    m_pTagline->SetText(text);
    m_pTagline->RefreshVertices();
}

void CTournamentContainerScreen::SetTaglineIcon(const SSpriteInfo* icon)
{
    if (m_pTagline == nullptr || m_pTaglineIcon == nullptr)
        return;
    if (icon == nullptr)
    {
        m_pTaglineIcon->m_bVisible = false;
        m_pTagline->SetX(0.0f);
        return;
    }
    m_pTaglineIcon->SetTexture(const_cast<SSpriteInfo*>(icon), true);
    m_pTaglineIcon->m_bVisible = true;
    const float iconOffset = m_pTaglineIcon->GetW() * m_fSizeShare * m_pTaglineIcon->GetScale().x;
    const float textOffset = m_pTagline->GetW() * m_fSizeShare * m_pTagline->GetScale().x;
    m_pTaglineIcon->SetX(-(iconOffset + textOffset));
    m_pTagline->SetX(iconOffset);
}
