#include "Game/Screens/Generic/Menu/Tournaments/TournamentContainerScreen.h"

#include <memory>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Game/Events/HideTitleEvent.h"
#include "Game/Events/ShowPlayerStatsOverlay.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentContainer.h"
#include "Game/Screens/Screens.h"
#include "Game/Settings/TournamentSession.h"

CTournamentContainerScreen::CTournamentContainerScreen(const std::string& name, CGameSystemPointers* pointers)
    : CQuibsBaseScreen(name, pointers)
{
}

CBaseScreen* CTournamentContainerScreen::MenuScreen() const
{
    return GetParent() != nullptr ? GetParent() : const_cast<CTournamentContainerScreen*>(this);
}

bool CTournamentContainerScreen::HandleBackButton()
{
    if (!TakesBackPress())
        return false;
    if (PageHandlesBack())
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
    HideCurrentPage();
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
