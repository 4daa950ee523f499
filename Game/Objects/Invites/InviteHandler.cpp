#include "Game/Objects/Invites/InviteHandler.h"

#include <memory>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUser.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Events/ProfileUploadCompleted.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Matchmaking/RelayMatchEvents.h"
#include "Game/Objects/Invites/PrivateGameInviteReceivedData.h"
#include "Game/Objects/UserInterface/AlertScreenData.h"
#include "Game/Objects/UserInterface/LinkAccountPopupData.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Objects/UserInterface/ScreenOpener.h"
#include "Game/Objects/UserInterface/SignInPopupData.h"

namespace
{
constexpr const char* kNotConnectedMessage =
    "Unable to detect an internet connection, please connect to a network and try again.";

CBaseScreen* RootOf(CGameSystemPointers* pointers)
{
    return pointers != nullptr ? pointers->m_pScreenManager : nullptr;
}
} // namespace

CInviteHandler::CInviteHandler(CGameSystemPointers* pointers) : m_pGamePointers(pointers)
{
    CEventManager* events = pointers != nullptr ? pointers->m_pEventManager : nullptr;
    CObserver<LoginCompleted>::Subscribe(events);
    CObserver<ProfileUploadCompleted>::Subscribe(events);
}

CInviteHandler::~CInviteHandler()
{
    CObserver<LoginCompleted>::Unsubscribe(CObserver<LoginCompleted>::GetSubscribedManager());
    CObserver<ProfileUploadCompleted>::Unsubscribe(CObserver<ProfileUploadCompleted>::GetSubscribedManager());
}

std::string CInviteHandler::FindSteamProviderKey(const std::set<std::string>& providerIDs)
{
    for (const std::string& id : providerIDs)
    {
        if (id.find("steam_") != std::string::npos)
            return id;
    }
    return std::string();
}

std::string CInviteHandler::ProviderNameOfKey(const std::string& key)
{
    return key.substr(0, key.find('_'));
}

void CInviteHandler::HandleInvite(const CPrivateMatchInvite& invite, bool showAsNotification)
{
    // 1. Busy with this one until it is shown or dropped.
    m_bBlocking = true;
    m_Invite = invite;
    m_bShowAsNotification = showAsNotification;

    // 2. An invitation must say who it was sent to.
    if (m_Invite.providerIDs.empty())
    {
        BR_ASSERT(false, "Received a private game invite with an empty provider Id list");
        DeclineInviteRequest();
        return;
    }

    // 3. The Steam identity it reached: the first id naming one, in the set's order. The id is
    // searched as it stands; it already carries its "steam_" prefix.
    const std::string key = FindSteamProviderKey(m_Invite.providerIDs);
    if (key.empty())
    {
        BR_ASSERT(false, "Received a steam invite with no steam provider ID");
        DeclineInviteRequest();
        return;
    }

    // 4. Does that identity belong to an account?
    m_sSteamProviderKey = key;
    BRMessageUserSearch message;
    message.method = "provider";
    message.keys = {key};
    message.includeOnlineStatus = false;
    std::weak_ptr<int> alive = m_pAlive;
    SearchUsers(message,
                [this, alive](const BRError* error, BRResponseUserSearch response)
                {
                    if (!alive.expired())
                        UserSearchResponse(error, response);
                });
}

void CInviteHandler::UserSearchResponse(const BRError* error, const BRResponseUserSearch& response)
{
    // 1. No answer: the invitation cannot be checked, so it goes, with a word to the player.
    if (error != nullptr)
    {
        DeclineInviteRequest();
        SAlertScreenData alert(nullptr, "Failed Private Match Invite!",
                               StringHelper::Format("%s invited you to a private match, but there was an error "
                                                    "retrieving the match details. The invite has been declined.",
                                                    InviterName().c_str()));
        alert.messageAlignment = SPRITE_ALIGNMENT_LEFT;
        alert.wrapFactor = 0.9f;
        ScreenOpener::Open(m_pGamePointers, RootOf(m_pGamePointers), "AlertScreen", &alert, -10);
        return;
    }

    // 2. Signed in: the Steam identity must be this account's, or the player is asked to link it.
    if (GetSessionState() == BRSessionStateOpen)
    {
        if (response.users.count(m_sSteamProviderKey) != 0)
        {
            AcceptInviteRequest(m_bShowAsNotification);
            return;
        }
        m_eServiceToLink = FindLoginServiceEnumInString(m_sSteamProviderKey);
        if (m_eServiceToLink == BRLOGIN_INVALID)
        {
            BR_ASSERT(false, StringHelper::Format("Unable to determine Login service using the string: %s",
                                                  m_sSteamProviderKey.c_str())
                                 .c_str());
            DeclineInviteRequest();
            return;
        }
        // Nothing is linked until the player says yes on this popup.
        const std::string service = GetLoginServiceStringFromEnum(m_eServiceToLink);
        SLinkAccountPopup_Data link;
        link.handler = this;
        link.title = StringHelper::Format("Link your %s account", service.c_str());
        link.message = StringHelper::Format(
            "%s has invited you to a match! If you want to join, you'll need to link your %s account to your "
            "existing Brannock account.\n\nWould you like to do this now? If not, we'll decline the match",
            InviterName().c_str(), service.c_str());
        link.acceptLabel = "OK";
        link.declineLabel = "No";
        link.source = "InviteHandler";
        ScreenOpener::Open(m_pGamePointers, RootOf(m_pGamePointers), "LinkAccountPopup", &link, -10);
        return;
    }

    // 3. Not signed in: one sign-in prompt at a time, which stays open while the login runs.
    CBaseScreen* root = RootOf(m_pGamePointers);
    if (root != nullptr && root->GetScreenRecursive("SignInPopup") != nullptr)
        return;
    SSignInPopupData signIn;
    signIn.delegate = this;
    signIn.message = StringHelper::Format(
        "%s has invited you to a match! If you want to join, you'll need to sign in to Brannock.\n\nIt only takes a "
        "moment and also backs up your data and unlocks weekly leaderboards!",
        InviterName().c_str());
    signIn.title = "SIGN IN";
    signIn.buttonText = "SIGN IN";
    signIn.showBadgeWins = false;
    signIn.closeOnPress = false;
    signIn.origin = "InviteHandler";
    ScreenOpener::Open(m_pGamePointers, root, "SignInPopup", &signIn, -10);
}

void CInviteHandler::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button != nullptr)
        HandleButtonName(button->GetName());
}

void CInviteHandler::HandleButtonName(const std::string& name)
{
    if (name == "CloudConnect")
    {
        if (!IsNetworkReachable())
        {
            OpenAlert("NOT CONNECTED!", kNotConnectedMessage);
            return;
        }
        ScreenOpener::Open(m_pGamePointers, RootOf(m_pGamePointers), "BRLoginInputBlockingScreen", nullptr, -20);
        OpenSession();
    }
    // The sign-in prompt's LATER and its back key.
    else if (name == "SignIn_Back")
    {
        DeclineInviteRequest();
    }
    else if (name == "LinkAccount_Accept")
    {
        LinkService(m_eServiceToLink);
    }
    else if (name == "LinkAccount_Decline")
    {
        DeclineInviteRequest();
    }
}

void CInviteHandler::HandleEvent(LoginCompleted* event, bool& /*handled*/)
{
    if (!m_bBlocking || event == nullptr)
        return;
    if (event->m_eState == BRSessionStateOpen || event->m_eState == BRSessionStateOpenNewUser)
    {
        // The invitation is taken up again once the profile has been uploaded.
        CBaseScreen* root = RootOf(m_pGamePointers);
        CBaseScreen* signIn = root != nullptr ? root->GetScreenRecursive("SignInPopup") : nullptr;
        if (signIn != nullptr && signIn->GetParent() != nullptr)
            signIn->GetParent()->Unload(signIn);
        return;
    }
    if (event->m_eState == BRSessionStateNoChange && m_eServiceToLink != BRLOGIN_INVALID)
    {
        // The link finished: accepted only when the account now lists the invited provider.
        m_eServiceToLink = BRLOGIN_INVALID;
        const std::string provider = ProviderNameOfKey(m_sSteamProviderKey);
        for (const std::string& available : GetAvailableProviders())
        {
            if (available == provider)
            {
                AcceptInviteRequest(m_bShowAsNotification);
                return;
            }
        }
        DeclineInviteRequest();
    }
}

void CInviteHandler::HandleEvent(ProfileUploadCompleted* /*event*/, bool& /*handled*/)
{
    // Matchmaking still holds the invitation; the next announcement brings it back signed in.
    m_bBlocking = false;
}

void CInviteHandler::AcceptInviteRequest(bool showAsNotification)
{
    // 1. Done with it, whichever way it goes.
    m_bBlocking = false;

    // 2. The room must be one we know.
    CRoomDataList* rooms = m_pGamePointers != nullptr ? m_pGamePointers->m_pRoomDataList : nullptr;
    if (rooms != nullptr)
        rooms->ProcessLimitedTimeRooms(m_pGamePointers);
    const RoomInfo* room = rooms != nullptr ? rooms->GetRoomByCRC(m_Invite.roomCRC, m_pGamePointers) : nullptr;
    if (room == nullptr)
    {
        BR_ASSERT(false, StringHelper::Format("No room info for CRC %u", m_Invite.roomCRC).c_str());
        DeclineInviteRequest();
        return;
    }

    // 3. Another version: shown (the screen explains on Accept) unless one was shown moments ago.
    if (m_Invite.matchmakingVersion != LegacyNet::GetMatchmakingVersionString())
    {
        const double now = CCore::getCurrentTime();
        if (now - m_dLastVersionMismatchTime <= kVersionMismatchQuietSeconds)
        {
            DeclineInviteRequest();
            return;
        }
        m_dLastVersionMismatchTime = now;
    }

    // 4. The room's place in the list.
    const uint32_t roomIndex = room->index;

    // 5. The bar over whatever shows now.
    if (showAsNotification)
    {
        SPrivateGameInviteReceivedData bar;
        bar.invite = m_Invite;
        bar.matchID = m_Invite.matchID;
        bar.roomIndex = roomIndex;
        bar.notificationBar = true;
        ScreenOpener::Open(m_pGamePointers, RootOf(m_pGamePointers), "PrivateGameInviteReceivedScreen", &bar, -20);
    }

    // 6. The card waits its turn in the menu's popups in any case.
    auto* card = new SPrivateGameInviteReceivedData();
    card->invite = m_Invite;
    card->matchID = m_Invite.matchID;
    card->roomIndex = roomIndex;
    card->notificationBar = false;
    CEventManager::SendEvent(
        m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : nullptr,
        std::make_unique<COpenMenuPopupEvent>("PrivateGameInviteReceivedScreen", -10, card, false, true));
}

void CInviteHandler::DeclineInviteRequest()
{
    m_bBlocking = false;
    CEventManager::SendEvent(m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : nullptr,
                             std::make_unique<MatchmakingEvents::CPrivateInviteDeclinedEvent>(m_Invite));
}

void CInviteHandler::OpenAlert(const std::string& title, const std::string& message)
{
    SAlertScreenData alert(nullptr, title, message);
    alert.messageAlignment = SPRITE_ALIGNMENT_LEFT;
    alert.wrapFactor = 0.9f;
    ScreenOpener::Open(m_pGamePointers, RootOf(m_pGamePointers), "AlertScreen", &alert, -10);
}

// --- The outside world ---

void CInviteHandler::SearchUsers(BRMessageUserSearch& message, SearchCallback callback)
{
    BRModuleUser::SearchThroughManager(message, std::move(callback));
}

BRSessionState CInviteHandler::GetSessionState() const
{
    const BRSession* session = BRSession::GetActiveSession();
    return session != nullptr ? session->GetState() : BRSessionStateClosed;
}

std::vector<std::string> CInviteHandler::GetAvailableProviders() const
{
    const BRSession* session = BRSession::GetActiveSession();
    return session != nullptr ? session->GetUserDetails().providersAvailable : std::vector<std::string>();
}

bool CInviteHandler::IsNetworkReachable() const
{
    CApp* app = m_pGamePointers != nullptr ? m_pGamePointers->m_pApp : nullptr;
    return app != nullptr && app->GetGoogleReachable() != 0;
}

void CInviteHandler::OpenSession()
{
    BRSession* session = BRSession::GetActiveSession();
    if (session == nullptr)
        return;
    const CGlobalVariables* display = CGlobalVariables::Instance();
    session->SetScreenFocalPoint(static_cast<uint16_t>(display->screenWidth.load() / 2),
                                 static_cast<uint16_t>(display->screenHeight.load() / 2));
    session->Open(true, true, false);
}

void CInviteHandler::LinkService(eBRLoginService service)
{
    if (BRSession* session = BRSession::GetActiveSession())
        session->ZelkService(service, true);
}
