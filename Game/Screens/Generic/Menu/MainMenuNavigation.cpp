// The main menu's navigation requests from elsewhere in the game: a match to watch, a
// tournament's matchup or page, and accepted or joined private-match invitations.
#include <algorithm>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Social/BREventsPanelManager.h"
#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/ScreenAnchors.h"
#include "Game/VornixSpecialEvents.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Objects/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/Matchmaking/PrivateMatchInvite.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Lumo/ReplaySelectScreenData.h"
#include "Game/Screens/Generic/Menu/MainMenuInviteGate.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuSideButtons.h"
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

bool CMainMenuScreen::IsScreenOpen(const char* name) const
{
    CBaseScreen* root =
        m_pScreenManager ? static_cast<CBaseScreen*>(m_pScreenManager) : const_cast<CMainMenuScreen*>(this);
    return root->GetScreenRecursive(name) != nullptr;
}

void CMainMenuScreen::CloseOpenSubScreens()
{
    CBaseScreen* parent = GetParent() ? GetParent() : this;
    std::list<CBaseScreen*> screens;
    parent->GetScreenListRecursive(screens);
    for (CBaseScreen* screen : screens)
    {
        if (screen == this)
            continue;
        if (auto* sub = dynamic_cast<CMainMenuSubScreen*>(screen))
            sub->Close();
    }
}

void CMainMenuScreen::GoToArea(const std::string& area, std::unique_ptr<IScreenData> data)
{
    m_sHitButton = area;
    m_sHitButtonArg.clear();
    m_pPendingScreenData = std::move(data);
}

// --- Watching a match ---

void CMainMenuScreen::HandleEvent(CWatchMatchEvent* event, bool& handled)
{
    const auto later = [this, event, &handled]
    {
        handled = true;
        if (m_pEventManager)
            m_pEventManager->QueueEvent(new CWatchMatchEvent(event->m_sMatchId, event->m_sSource));
    };
    // 1. Not from here.
    if (m_Context.m_eState != eMM_SubMenu && m_Context.m_eState != eMM_Idle && m_Context.m_eState != eMM_InScreen &&
        m_Context.m_eState != eMM_OpenPendingScreen)
        return later();
    // 2. The clan screens make way.
    CBaseScreen* root = m_pScreenManager ? static_cast<CBaseScreen*>(m_pScreenManager) : this;
    for (const char* name : {"GuildInfoScreen", "GuildListScreen"})
    {
        if (CBaseScreen* screen = root->GetScreenRecursive(name))
            screen->GetParent()->Unload(screen);
    }
    // 3. The replay browser takes it itself.
    if (IsScreenOpen("ReplaySelectScreen") || IsScreenOpen("SpectateWaitScreen"))
        return;
    // 4. Something in the way: again on a later frame.
    if (IsScreenOpen("LobbyScreen") || GetPopupsQueued() || GetPopupsOpen())
        return later();
    // 5. The replay browser, opened on the match.
    CloseOpenSubScreens();
    auto data = std::make_unique<Replays::CReplaySelectScreenData>("", nullptr, 1, 1);
    data->sMatchID = event->m_sMatchId;
    data->sWatchSource = event->m_sSource;
    GoToArea("Lumo", std::move(data));
    if (m_Context.m_eState == eMM_InScreen)
        ActOnHitButton(eMM_InScreen);
    else
        ChangeState(eMM_LeaveMenu);
    handled = true;
}

// --- Tournaments ---

void CMainMenuScreen::HandleEvent(Tournament::PendingMatchupEvent* event, bool& /*handled*/)
{
    if (IsScreenOpen("TournamentScreen"))
        return;
    std::string title;
    std::string message;
    std::string action;
    if (event->waiting)
    {
        title = Tournament::AnnouncementText(m_pLoc, 235u);
        message = Tournament::AnnouncementText(m_pLoc, 236u);
        action = "_PendingTournamentMatch";
    }
    else
    {
        // The name is an argument of the text, never its format.
        title = Tournament::AnnouncementText(m_pLoc, 233u);
        message = Tournament::FormatWithName(Tournament::AnnouncementText(m_pLoc, 234u), event->opponentName);
        action = "_ActiveTournamentMatch";
    }
    auto* data = new SConfirmationScreenData(this, nullptr, title, message);
    data->buttonNameSuffix = action;
    data->yesText = "GO";
    data->noText = event->waiting ? "NOT YET" : "FORFEIT";
    COpenMenuPopupEvent request("ConfirmationScreen", -10, data, true, false);
    bool handled = false;
    HandleEvent(&request, handled);
}

void CMainMenuScreen::HandleEvent(Tournament::GoToTournamentEvent* event, bool& /*handled*/)
{
    if (IsScreenOpen("TournamentScreen"))
        return;
    auto data = std::make_unique<Tournament::STournamentScreenData>();
    data->returnScreen = GetName();
    data->tournament = event->tournament;
    GoToArea("Tournaments", std::move(data));
    if (m_Context.m_eState == eMM_SubMenu)
        CloseOpenSubScreens();
    ChangeState(eMM_LeaveSubMenu);
}

// --- Private-match invitations ---

bool CMainMenuScreen::ShouldHandlePrivateMatchInvite()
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

void CMainMenuScreen::ProcessInvites()
{
    CBaseScreen& parent = GetParent() ? *GetParent() : *this;
    // A tournament match comes first: no invitation is looked for meanwhile.
    Tournament::CService* tournaments = m_pGamePointers ? m_pGamePointers->m_pTournamentService : nullptr;
    if (tournaments && tournaments->HasPendingOrActiveMatch())
    {
        if (CMatchmakingManager* matchmaking = m_pGamePointers->m_pMatchmakingManager)
            matchmaking->StopCheckingForInvites();
    }
    else if (CMainMenuInviteGate::MayCheckForInvites(parent))
    {
        CheckForInvites(GetName());
    }
    if (CMainMenuInviteGate::IsReadyForInvites(m_Context.m_eState, parent, GetPopupsOpen(), GetPopupsQueued()))
        ReadyForInvites();
}

bool CMainMenuScreen::ShouldShowToastNotification()
{
    if (GetPopupsOpen())
        return false;
    return m_Context.m_eState != eMM_SubMenu && m_Context.m_eState != eMM_Idle;
}

void CMainMenuScreen::HandlePrivateMatchAccepted(const CPrivateMatchInvite& invite,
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
    ChangeState(eMM_LeaveSubMenu);
}

void CMainMenuScreen::HandlePrivateMatchAcceptedError(const CPrivateMatchInvite& /*invite*/, eInviteError error)
{
    HandlePrivateMatchAcceptedError(error);
}

void CMainMenuScreen::HandlePrivateMatchJoined(const std::string& matchID, const CMatchmakingBlueprint& /*blueprint*/)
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
    ChangeState(eMM_LeaveSubMenu);
}

// --- The news button ---

void CMainMenuScreen::UpdateEventPanelButton()
{
    CSpriteChangeButton* button = m_Context.m_pSideButtons->GetNodes().pEventsPanel;
    if (!button)
        return;
    // 1. Live panels whose images are all here.
    const BREventsPanelManager* panels = m_pGamePointers ? m_pGamePointers->m_pEventsPanelManager : nullptr;
    const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    const bool active = BRManager::IsServerTimeAvailable() && panels && panels->HasActivePanels();
    const bool loaded = active && panels->GetAllActivePanelTexturesDownloaded();

    // 2. One of them this player may see: its event asks for no product the player lacks and is
    // not hidden by one the player owns.
    bool qualified = false;
    if (active && loaded)
    {
        const CSpecialEvents* events = CSpecialEvents::Get();
        for (const BREventPanelData& panel : panels->GetActivePanels(20))
        {
            const auto* event = events ? dynamic_cast<const CVornixSpecialEvents::VornixSpecialEvent*>(
                                             events->FindEventByIdTimeIndependent(panel.id))
                                       : nullptr;
            const auto owns = [profile](const std::string& product)
            { return profile && profile->IsFeaturePurchased(product); };
            if (!event || ((event->RequiredProductID.empty() || owns(event->RequiredProductID)) &&
                           (event->RestrictedProductID.empty() || !owns(event->RestrictedProductID))))
            {
                qualified = true;
                break;
            }
        }
    }

    // 3. and 4. The button, and its marker while the news is unseen.
    const bool show = active && loaded && qualified;
    button->m_bVisible = show;
    button->SetDisabled(!show);
    if (CCompoundSprite* marker = m_Context.m_pSideButtons->GetNodes().pNewsMarker)
        marker->m_bVisible =
            show && profile && static_cast<uint32_t>(profile->NewsContentHash) != panels->GetPanelChecksum();
}

void CMainMenuScreen::HandleEvent(ChoseServerSave* /*event*/, bool& /*handled*/)
{
    m_Context.m_bSawChoseServerSave = true;
}

void CMainMenuScreen::HandleEvent(COpenClanChatEvent* /*event*/, bool& /*handled*/)
{
    HandleButton("Guilds", "");
}

void CMainMenuScreen::HandleEvent(CWinsLossesUpdatedEvent* /*event*/, bool& /*handled*/)
{
    UpdateCloudConnectButton();
}

void CMainMenuScreen::HandleEvent(CSKUFieldUpdatedEvent* event, bool& /*handled*/)
{
    if (event->m_sField == "events" || event->m_sField == "eventsPanel")
        UpdateEventPanelButton();
}

void CMainMenuScreen::HandleEvent(CNewsSeen* /*event*/, bool& /*handled*/)
{
    UpdateEventPanelButton();
}

void CMainMenuScreen::HandleEvent(CDrawWebPopup* /*event*/, bool& /*handled*/)
{
    if (m_Context.m_pWebPopup)
        m_Context.m_pWebPopup->Update(m_Context.m_fFrameSeconds);
}

void CMainMenuScreen::HandleEvent(CNewItemsNotificationUpdated* /*event*/, bool& /*handled*/)
{
    UpdateTowersQuibsNewItems();
}

void CMainMenuScreen::HandleEvent(BRSKUSettingsUpdatedEvent* /*event*/, bool& /*handled*/)
{
    // The next refresh builds the button again from the new settings.
    RemoveChallengeButton();
}
