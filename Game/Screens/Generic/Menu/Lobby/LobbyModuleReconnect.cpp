#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleReconnect.h"

#include <algorithm>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"

namespace
{
constexpr const char* kReconnectTitle = "DISCONNECTED";
constexpr const char* kReconnectMessage =
    "Your connection to the game has been lost. Please ensure you have a strong internet connection.";
} // namespace

CLobbyModule_Reconnect::CLobbyModule_Reconnect(eLobbyState state, eLobbyState next, const SLobbyModuleData& data)
    : CLobbyModule(state, next, data)
{
    // 2. The Quit button, on the left panel, one screen width out.
    CGameSystemPointers* pointers = m_sData.pPointers;
    if (m_sData.pLeftPanel != nullptr && pointers != nullptr && m_sData.pLobbyScreen != nullptr)
    {
        SCompoundSprite* compound = pointers->m_pTextureManager != nullptr
                                        ? pointers->m_pTextureManager->LoadCompound(
                                              "Assets/JSON/UILayout/Lobby Screen/", "quit_button_active.json", false)
                                        : nullptr;
        m_pQuitButton = new CFlashingButton(pointers->m_pInput, "Quit", CVec2(0.0f, 0.0f), compound, true, "TAP");
        m_pQuitButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, m_sData.pLobbyScreen});
        m_pQuitButton->SetButtonAreaMargin({0.0f, 0.0f, 10.0f, 15.0f});
        const float halfW = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load()) / 2.0f;
        const float halfH = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load()) / 2.0f;
        m_fQuitX = -halfW + m_pQuitButton->GetW() + 5.0f;
        m_pQuitButton->SetXY(m_fQuitX - 2.0f * halfW, halfH + 2.0f - m_pQuitButton->GetH());
        m_pQuitButton->SetParent(m_sData.pLeftPanel);
        std::shared_ptr<CFont> font = pointers->m_pFontManager != nullptr
                                          ? pointers->m_pFontManager->GetFont("vudadure_30_yellow_grey_stroke")
                                          : nullptr;
        PopupLayouts::MakeText(font, "QUIT", CVec2(20.0f, 5.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM,
                               m_pQuitButton);
    }

    // 5. The message line is cleared.
    if (m_sData.pMessageText != nullptr)
        m_sData.pMessageText->SetText("");
    if (m_sData.pCountdownText != nullptr)
        m_sData.pCountdownText->SetText("");
}

void CLobbyModule_Reconnect::Enter()
{
    if (m_iStatus == STATUS_FINISHED)
        m_iStatus = STATUS_ENTERING;
}

void CLobbyModule_Reconnect::Exit()
{
    if (m_iStatus != STATUS_INTERACTIVE)
        return;
    if (m_sData.pLobbyScreen != nullptr)
        m_sData.pLobbyScreen->CloseSubScreens();
    m_iStatus = STATUS_LEAVING;
    m_bSliding = true;
    if (m_sData.pMessageText != nullptr)
        m_sData.pMessageText->SetText("");
}

void CLobbyModule_Reconnect::Process(const SGameTime& time)
{
    HandleNetworkLeaveConditions();
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    const float step = time.fDeltaTime / kSlideSeconds;
    auto place = [this, width]()
    {
        if (m_pQuitButton != nullptr)
            m_pQuitButton->SetXY(m_fQuitX - width * m_fSlide, m_pQuitButton->GetXY().y);
    };
    if (m_iStatus == STATUS_ENTERING)
        m_iStatus = STATUS_INTERACTIVE;
    if (m_iStatus == STATUS_INTERACTIVE)
    {
        m_fAway += time.fDeltaTime;
        CLobbyScreen* screen = m_sData.pLobbyScreen;
        if (screen != nullptr && screen->IsLeaving())
            return;
        // The slide gives the connections their half second.
        if (m_bSliding)
        {
            m_fSlide = std::max(0.0f, m_fSlide - step);
            place();
            if (m_fSlide > 0.0f)
                return;
            m_bSliding = false;
        }
        ProcessReconnect();
        return;
    }
    if (m_iStatus == STATUS_LEAVING)
    {
        m_fSlide = std::min(1.0f, m_fSlide + step);
        place();
        if (m_fSlide >= 1.0f)
            m_iStatus = STATUS_FINISHED;
    }
}

void CLobbyModule_Reconnect::ProcessReconnect()
{
    const SLobbyData& lobby = *m_sData.pLobbyData;

    // 1.-2. The disconnect limit comes first, then a refused reconnection.
    if (lobby.disconnectCount >= lobby.disconnectLimit || lobby.reconnectFailed)
    {
        if (m_sData.pMessageText != nullptr)
            m_sData.pMessageText->SetText("Disconnected");
        Disconnect(kReconnectTitle, kReconnectMessage,
                   lobby.disconnectCount >= lobby.disconnectLimit ? "ReachedDisconnectLimit" : "ForceDisconnected");
        return;
    }

    // 3. Who is connected now.
    const bool localConnected = g_bSkipGameConnection || lobby.connectionExpected;
    const bool opponentConnected = g_bSkipGameConnection || lobby.opponentPresent;
    if (!localConnected)
    {
        Disconnect(kReconnectTitle, kReconnectMessage, "DisconnectedFromRelay");
        return;
    }
    if (opponentConnected)
    {
        // Both back: the interrupted step is built again from its start.
        LOG_WARNING("Lobby Reconnect: both players are connected. Backing out of lobby.");
        m_eLobbyState = LOBBY_STATE_LEAVE;
        Exit();
        return;
    }
    if (m_bAlertOpen || (m_sData.pLobbyScreen != nullptr && m_sData.pLobbyScreen->IsLeaving()))
        return;
    PlayerDisconnected(false);
    Disconnect("OPPONENT DISCONNECTED!", "Your opponent has disconnected", "OpponentDisconnected");
}

void CLobbyModule_Reconnect::Disconnect(const std::string& title, const std::string& message, const std::string& reason)
{
    // 1. The alert, once until its OK: a private host whose guest stays away is not asked again
    // on every frame.
    m_sReason = reason;
    if (!m_bAlertOpen)
    {
        m_bAlertOpen = true;
        ++m_iAlertsShown;
        if (m_sData.pLobbyScreen != nullptr)
            m_sData.pLobbyScreen->DisplayDisconnectedMessage(title, message);
    }

    // 2. The report, once per step.
    if (!m_bReported && !reason.empty())
    {
        REZodedudadData event("lobbyDisconnect");
        event.AddPair("avg_latency", 0);
        event.AddPair("disconnect_reason", reason);
        if (REZodedudad* analytics = REZodedudad::Instance())
            analytics->SendDataEvent(event, true, static_cast<AnalyticsEventGroups::Group>(0), 2);
        m_bReported = true;
    }
}

void CLobbyModule_Reconnect::Input(const SGameTime& time)
{
    if (m_sData.pLobbyScreen != nullptr)
        m_sData.pLobbyScreen->InputAll(time);
}

void CLobbyModule_Reconnect::HandleButton(CBaseButton* button)
{
    if (button == nullptr)
        return;
    const std::string& name = button->GetName();
    if (name == "Quit" && m_sData.pLobbyScreen != nullptr)
        m_sData.pLobbyScreen->ShowQuitConfirm();
    else if (name == "ConfirmYes_Quit")
        Quit();
    else if (name == "AlertOk_DC")
    {
        m_bAlertOpen = false;
        PlayerDisconnected(true);
    }
}

bool CLobbyModule_Reconnect::HandleBackButton()
{
    if (m_fAway < kQuitAllowedSeconds || m_sData.pLobbyScreen == nullptr)
        return false;
    m_sData.pLobbyScreen->ShowQuitConfirm();
    return true;
}
