#include "Game/Screens/Generic/Menu/Tournaments/TournamentContainer.h"

#include <memory>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Events/HideBuyInGameCurrencyButtonsEvent.h"
#include "Game/Events/HideEarnEnergyEvent.h"
#include "Game/Events/HideEarnMedallionsEvent.h"
#include "Game/Events/ShowBuyInGameCurrencyButtonsEvent.h"
#include "Game/Events/ShowOverlayBattlescore.h"
#include "Game/Events/ShowOverlayOpenTokens.h"
#include "Game/Events/ShowPlayerStatsOverlay.h"
#include "Game/Objects/Matchmaking/MatchmakingEvents.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenData.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentSelectScreenData.h"
#include "Game/Screens/Screens.h"
#include "Game/Settings/TournamentSession.h"

namespace TournamentContainer
{
void ShowSlidingButton(CFlashingButton* button, CTransitionHelper& transitions, int showGroup, bool instant, bool force)
{
    if (button == nullptr)
        return;
    const bool shown = button->m_bVisible;
    if (instant)
    {
        if (!shown || force)
        {
            button->SetXY(0.0f, 0.0f);
            button->SetVisibleAndEnabled();
        }
        return;
    }
    if ((!shown && !transitions.GetGroupIsActive(showGroup)) || force)
        transitions.Start(showGroup, 1.0f, false);
}

void HideSlidingButton(CFlashingButton* button, CTransitionHelper& transitions, int hideGroup, bool instant, bool force)
{
    if (button == nullptr)
        return;
    const bool shown = button->m_bVisible;
    if (instant)
    {
        if (shown || force)
            button->SetInvisibleAndDisabled();
        return;
    }
    if ((shown && !transitions.GetGroupIsActive(hideGroup)) || force)
        transitions.Start(hideGroup, 1.0f, false);
}

IScreenData* NewSelectScreenData(bool fromReplays)
{
    auto* select = new STournamentSelectScreenData();
    select->returnScreen = fromReplays ? "ReplaySelectScreen" : "";
    select->viewOnly = fromReplays;
    select->search = Tournament::Session::LastSearchParameters;
    return select;
}

void ForgetReplayUnlessReturningTo(const std::string& returnScreen)
{
    if (returnScreen.empty() || returnScreen == "ReplaySelectScreen")
        return;
    Tournament::Session::ReplayTournamentPublicData = Tournament::STournamentPublicData();
    Tournament::Session::ReturnToLMOTournament = false;
}

void OpenReturnScreen(CBaseScreen* from, CBaseScreen* menuScreen, CMainMenuScreen* menu, const std::string& name,
                      std::unique_ptr<IScreenData>& data, CGameSystemPointers* pointers)
{
    CBaseScreen* root = from;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    auto* existing = dynamic_cast<CMainMenuSubScreen*>(root->GetScreenRecursive(name));
    if (existing != nullptr && existing->ReShow())
        return;
    if (name == "TournamentSelectScreen" && !data)
    {
        auto select = std::make_unique<STournamentSelectScreenData>();
        select->search = Tournament::Session::LastSearchParameters;
        data = std::move(select);
    }
    else if (name == "TournamentsMenuScreen")
    {
        data = std::make_unique<SNoRecordScreenData>();
        if (menu != nullptr)
            menu->ChangeState(CMainMenuScreen::eMM_ReturnToPendingSubMenu);
    }
    if (menuScreen == nullptr)
        return;
    if (CQuibsBaseScreen* next = GetScreenForParadigm(name, CGlobalVariables::Instance()->uiParadigm, pointers))
        menuScreen->Load(next, data.get(), -1.0f, 0);
}

void HideMenuOverlays(CEventManager* events)
{
    if (events == nullptr)
        return;
    events->SendEvent(std::make_unique<CShowPlayerStatsOverlay>(false, 0, 0));
    events->SendEvent(std::make_unique<CHideBuyInGameCurrencyButtonsEvent>());
    events->SendEvent(std::make_unique<CShowOverlayVornixcore>(false));
    events->SendEvent(std::make_unique<CShowOverlayOpenTokens>(false));
    events->SendEvent(std::make_unique<CHideEarnMedallionsEvent>());
    events->SendEvent(std::make_unique<CHideEarnEnergyEvent>());
}

void RestoreMenuOverlays(CEventManager* events)
{
    if (events == nullptr)
        return;
    events->SendEvent(std::make_unique<CShowBuyInGameCurrencyButtonsEvent>());
    events->SendEvent(std::make_unique<CShowOverlayVornixcore>(true));
    events->SendEvent(std::make_unique<CShowOverlayOpenTokens>(true));
    events->SendEvent(std::make_unique<CShowBuyInGameCurrencyButtonsEvent>());
}

void EndMatchmakingRoad(CEventManager* events, CGameSystemPointers* pointers)
{
    if (events != nullptr)
        events->SendEvent(std::make_unique<MatchmakingEvents::CFinishedMatchEvent>());
    if (pointers != nullptr && pointers->m_pNetworkQueue != nullptr)
        pointers->m_pNetworkQueue->Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);
}
} // namespace TournamentContainer
