// The main menu's navigation requests from elsewhere in the game: a match to watch, a
// tournament's matchup or page, and accepted or joined private-match invitations.
#include <algorithm>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Social/BREventsPanelManager.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Objects/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/Matchmaking/PrivateMatchInvite.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySelectScreenData.h"
#include "Game/Screens/Generic/Menu/MainMenuInviteGate.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuNavigation.h"
#include "Game/Screens/Generic/Menu/MainMenuContext.h"
#include "Game/Screens/Generic/Menu/MainMenuPopupQueue.h"
#include "Game/Objects/Tournaments/TournamentEvents.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"

namespace
{
// Screens over which an invitation is not handled.
constexpr const char* kInviteBlockingScreens[] = {"SaveDataScreen", "ZelkMatchmakingScreen", "LobbyScreen",
                                                  "LoadingScreen", "CustomClubScreen"};
} // namespace

bool CMainMenuNavigation::IsScreenOpen(const char* name) const
{
    CBaseScreen* root = m_Context.Systems().m_pScreenManager
                            ? static_cast<CBaseScreen*>(m_Context.Systems().m_pScreenManager)
                            : &m_Context.m_Screen;
    return root->GetScreenRecursive(name) != nullptr;
}

void CMainMenuNavigation::CloseOpenSubScreens()
{
    CBaseScreen* parent = m_Context.m_Screen.GetParent() ? m_Context.m_Screen.GetParent() : &m_Context.m_Screen;
    std::list<CBaseScreen*> screens;
    parent->GetScreenListRecursive(screens);
    for (CBaseScreen* screen : screens)
    {
        if (screen == &m_Context.m_Screen)
            continue;
        if (auto* sub = dynamic_cast<CMainMenuSubScreen*>(screen))
            sub->Close();
    }
}

void CMainMenuNavigation::GoToArea(const std::string& area, std::unique_ptr<IScreenData> data)
{
    m_Context.m_Screen.m_sHitButton = area;
    m_Context.m_Screen.m_sHitButtonArg.clear();
    m_Context.m_Screen.m_pPendingScreenData = std::move(data);
}

void CMainMenuNavigation::HandleEvent(CWatchMatchEvent* event, bool& handled)
{
    const auto later = [this, event, &handled]
    {
        handled = true;
        if (m_Context.Systems().m_pEventManager)
            m_Context.Systems().m_pEventManager->QueueEvent(
                std::make_unique<CWatchMatchEvent>(event->m_sMatchId, event->m_sSource));
    };
    // 1. Not from here.
    if (m_Context.m_eState != eMM_SubMenu && m_Context.m_eState != eMM_Idle && m_Context.m_eState != eMM_InScreen &&
        m_Context.m_eState != eMM_OpenPendingScreen)
        return later();
    // 2. The clan screens make way.
    CBaseScreen* root = m_Context.Systems().m_pScreenManager
                            ? static_cast<CBaseScreen*>(m_Context.Systems().m_pScreenManager)
                            : &m_Context.m_Screen;
    for (const char* name : {"GuildInfoScreen", "GuildListScreen"})
    {
        if (CBaseScreen* screen = root->GetScreenRecursive(name))
            screen->GetParent()->Unload(screen);
    }
    // 3. The replay browser takes it itself.
    if (IsScreenOpen("ReplaySelectScreen") || IsScreenOpen("SpectateWaitScreen"))
        return;
    // 4. Something in the way: again on a later frame.
    if (IsScreenOpen("LobbyScreen") || m_Context.m_Screen.GetPopupsQueued() || m_Context.m_Screen.GetPopupsOpen())
        return later();
    // 5. The replay browser, opened on the match.
    CloseOpenSubScreens();
    auto data = std::make_unique<Replays::CReplaySelectScreenData>("", nullptr, 1, 1);
    data->sMatchID = event->m_sMatchId;
    data->sWatchSource = event->m_sSource;
    GoToArea("Lumo", std::move(data));
    if (m_Context.m_eState == eMM_InScreen)
        m_Context.m_Screen.ActOnHitButton(eMM_InScreen);
    else
        m_Context.m_Screen.ChangeState(eMM_LeaveMenu);
    handled = true;
}

void CMainMenuNavigation::HandleEvent(Tournament::PendingMatchupEvent* event, bool& /*handled*/)
{
    if (IsScreenOpen("TournamentScreen"))
        return;
    std::string title;
    std::string message;
    std::string action;
    if (event->waiting)
    {
        title = Tournament::AnnouncementText(m_Context.Systems().m_pLoc, 235u);
        message = Tournament::AnnouncementText(m_Context.Systems().m_pLoc, 236u);
        action = "_PendingTournamentMatch";
    }
    else
    {
        // The name is an argument of the text, never its format.
        title = Tournament::AnnouncementText(m_Context.Systems().m_pLoc, 233u);
        message = Tournament::FormatWithName(Tournament::AnnouncementText(m_Context.Systems().m_pLoc, 234u),
                                             event->opponentName);
        action = "_ActiveTournamentMatch";
    }
    auto* data = new SConfirmationScreenData(&m_Context.m_Screen, nullptr, title, message);
    data->buttonNameSuffix = action;
    data->yesText = "GO";
    data->noText = event->waiting ? "NOT YET" : "FORFEIT";
    m_Context.m_pPopups->Push(COpenMenuPopupEvent("ConfirmationScreen", -10, data, true, false));
}

void CMainMenuNavigation::HandleEvent(Tournament::GoToTournamentEvent* event, bool& /*handled*/)
{
    if (IsScreenOpen("TournamentScreen"))
        return;
    auto data = std::make_unique<Tournament::STournamentScreenData>();
    data->returnScreen = m_Context.m_Screen.GetName();
    data->tournament = event->tournament;
    GoToArea("Tournaments", std::move(data));
    if (m_Context.m_eState == eMM_SubMenu)
        CloseOpenSubScreens();
    m_Context.m_Screen.ChangeState(eMM_LeaveSubMenu);
}

bool CMainMenuNavigation::ShouldHandlePrivateMatchInvite()
{
    if (m_Context.m_eState != eMM_SubMenu && m_Context.m_eState != eMM_Idle && m_Context.m_eState != eMM_InScreen)
        return false;
    for (const char* name : kInviteBlockingScreens)
    {
        if (IsScreenOpen(name))
            return false;
    }
    return true;
}

bool CMainMenuNavigation::ShouldShowToastNotification()
{
    if (m_Context.m_Screen.GetPopupsOpen())
        return false;
    return m_Context.m_eState != eMM_SubMenu && m_Context.m_eState != eMM_Idle;
}

void CMainMenuNavigation::HandlePrivateMatchAccepted(const CPrivateMatchInvite& invite,
                                                     const CMatchmakingBlueprint& /*blueprint*/, const RoomInfo& room)
{
    auto data = std::make_unique<SMatchMakingScreenData>();
    data->eGameMode = static_cast<eGameModes>(room.gameMode);
    data->uRoomIndex = room.index;
    data->sRoomName = room.name;
    data->bPrivateMatch = true;
    data->bJoinPrivateMatch = true;
    data->sPrivateMatchID = invite.matchID;
    data->opponentStats = invite.inviterStats;
    GoToArea("ZelkMatchmakingScreen", std::move(data));
    if (m_Context.m_eState == eMM_SubMenu)
        CloseOpenSubScreens();
    m_Context.m_Screen.ChangeState(eMM_LeaveSubMenu);
}

void CMainMenuNavigation::HandlePrivateMatchJoined(const std::string& matchID,
                                                   const CMatchmakingBlueprint& /*blueprint*/)
{
    auto data = std::make_unique<SMatchMakingScreenData>();
    data->bPrivateMatch = true;
    data->bJoinPrivateMatch = true;
    data->sPrivateMatchID = matchID;
    data->sJoinMatchID = matchID;
    data->sReturnScreen = "PlayWithFriendsScreen";
    GoToArea("ZelkMatchmakingScreen", std::move(data));
    if (m_Context.m_eState == eMM_SubMenu)
        CloseOpenSubScreens();
    m_Context.m_Screen.ChangeState(eMM_LeaveSubMenu);
}
