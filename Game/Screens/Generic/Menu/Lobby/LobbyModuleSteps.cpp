#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleSteps.h"

#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Events/LobbyNetworkEvents.h"
#include "Game/Factories/LobbyRuleFactory.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/GameSystemPointers.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyNetHandler.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyRules.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"

namespace
{
constexpr int kTickSeconds = 5; // the countdown ticks its last five whole seconds

CTextObject* AddText(const SLobbyModuleData& data, CBasePositionableObject* panel, CVec2 position, const char* font,
                     const std::string& text)
{
    if (!panel)
        return nullptr;
    std::shared_ptr<CFont> face =
        data.pPointers && data.pPointers->m_pFontManager ? data.pPointers->m_pFontManager->GetFont(font) : nullptr;
    auto* object = new CTextObject(position, face, text);
    object->SetParent(panel);
    return object;
}

void SetMessage(const SLobbyModuleData& data, const std::string& text)
{
    if (data.pMessageText)
        data.pMessageText->SetText(text);
}
} // namespace

// --- Setup ---

void CLobbyModule_Setup::Enter()
{
    const SLobbyData& lobby = *m_sData.pLobbyData;
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    const float height = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());

    // The title and the message line, the two names by player index (side 0 on the left).
    const std::string title = m_sData.pRoom ? m_sData.pRoom->name : std::string("LOBBY");
    m_sData.pTitleText = AddText(m_sData, m_sData.pTopPanel, CVec2(0.0f, -height * 0.38f), "vudadure_36", title);
    m_sData.pMessageText =
        AddText(m_sData, m_sData.pBottomPanel, CVec2(0.0f, height * 0.38f), "vudadure_24_black_stroke", "");
    for (size_t player = 0; player < 2; ++player)
    {
        const float x = (player == 0 ? -1.0f : 1.0f) * width * 0.25f;
        CBasePositionableObject* panel = player == 0 ? m_sData.pLeftPanel : m_sData.pRightPanel;
        m_sData.pNameTexts[player] = AddText(m_sData, panel, CVec2(x, -height * 0.1f), "vudadure_30_grey_stroke",
                                             lobby.players[player].stats.Name);
    }
    m_sData.pCountdownText =
        AddText(m_sData, m_sData.pTopPanel, CVec2(0.0f, -height * 0.28f), "vudadure_30_yellow_grey_stroke", "");
    m_sData.pMapNameText = AddText(m_sData, m_sData.pTopPanel, CVec2(0.0f, -height * 0.2f), "vudadure_24", "");

    // The panels come in.
    for (CBasePositionableObject* panel :
         {m_sData.pTopPanel, m_sData.pBottomPanel, m_sData.pLeftPanel, m_sData.pRightPanel})
    {
        if (panel)
            panel->SetXY(0.0f, 0.0f);
    }
    m_iStatus = STATUS_INTERACTIVE;
}

void CLobbyModule_Setup::Process(const SGameTime& /*time*/)
{
    m_iStatus = STATUS_FINISHED;
}

// --- Waiting for the opponent ---

void CLobbyModule_WaitForOpponent::Enter()
{
    m_iStatus = STATUS_INTERACTIVE;
    SetMessage(m_sData, "WAITING FOR OPPONENT...");
}

void CLobbyModule_WaitForOpponent::Exit()
{
    m_iStatus = STATUS_FINISHED;
}

void CLobbyModule_WaitForOpponent::Process(const SGameTime& time)
{
    if (m_iStatus != STATUS_INTERACTIVE)
        return;
    const SLobbyData& lobby = *m_sData.pLobbyData;
    const bool live = m_sData.pLobbyRules && m_sData.pLobbyRules->HasLiveOpponent && !lobby.postGame;
    if (!live || lobby.opponentLobbyLoaded)
    {
        SetMessage(m_sData, "");
        Exit();
        return;
    }

    // An opponent that came and went, or one that never comes, ends the lobby.
    m_fWaited += time.fDeltaTime;
    CLobbyScreen* screen = m_sData.pLobbyScreen;
    const bool gone = lobby.hadOpponent && !lobby.opponentPresent;
    if ((gone || m_fWaited >= kWaitSeconds) && screen && !screen->IsLeaving())
    {
        PlayerDisconnected(false);
        screen->ShowQuitMessage("OPPONENT FAILED TO CONNECT!", "Your opponent failed to connect", true);
    }
}

bool CLobbyModule_WaitForOpponent::HandleBackButton()
{
    Quit();
    return true;
}

// --- The loadout ---

void CLobbyModule_Loadout::Enter()
{
    const CLobbyRules* rules = m_sData.pLobbyRules;
    m_fTimeLeft = rules ? static_cast<float>(std::max(0, rules->Countdown)) : 30.0f;
    m_iLastTick = static_cast<int>(std::ceil(m_fTimeLeft));
    m_iStatus = STATUS_INTERACTIVE;
}

void CLobbyModule_Loadout::SetReady()
{
    SLobbyData& lobby = *m_sData.pLobbyData;
    const int local = lobby.LocalPlayerIndex();
    if (lobby.GetPlayerReady(local))
        return;
    lobby.SetPlayerReady(local, true);
    if (m_sData.pNetHandler)
        m_sData.pNetHandler->SendNetEvent(eNET_OpponentReadyStatus);
}

void CLobbyModule_Loadout::Process(const SGameTime& time)
{
    HandleNetworkLeaveConditions();
    if (m_iStatus != STATUS_INTERACTIVE)
        return;
    SLobbyData& lobby = *m_sData.pLobbyData;
    const CLobbyRules* rules = m_sData.pLobbyRules;

    // The countdown: a tick as each of the last five whole seconds is reached, ready at zero.
    if (!rules || rules->UseTimer)
    {
        m_fTimeLeft = std::max(0.0f, m_fTimeLeft - time.fDeltaTime);
        const int whole = static_cast<int>(std::ceil(m_fTimeLeft));
        while (m_iLastTick > whole)
        {
            --m_iLastTick;
            if (m_iLastTick >= 1 && m_iLastTick <= kTickSeconds)
            {
                m_Ticks.push_back(m_iLastTick);
                C_GameSFXManager::PlayFromEnum(SFX_TICK);
            }
        }
        if (m_sData.pCountdownText)
            m_sData.pCountdownText->SetText(std::to_string(whole));
        if (m_fTimeLeft <= 0.0f)
            SetReady();
    }

    // Both ready (or no one to wait for): on to the match.
    const bool live = rules && rules->HasLiveOpponent;
    if (lobby.GetPlayerReady(lobby.LocalPlayerIndex()) && (!live || lobby.GetPlayerReady(lobby.opponentIndex)))
        Exit();
}

bool CLobbyModule_Loadout::HandleBackButton()
{
    Quit();
    return true;
}

// --- The rematch ---

void CLobbyModule_Rematch::Enter()
{
    m_iStatus = STATUS_INTERACTIVE;
    SetMessage(m_sData, "REMATCH?");
}

void CLobbyModule_Rematch::Answer(bool accept)
{
    SLobbyData& lobby = *m_sData.pLobbyData;
    const int local = lobby.LocalPlayerIndex();
    if (lobby.GetPlayerDidRespondToRematch(local))
        return;
    lobby.SetPlayerRematchResponse(local, accept);
    if (m_sData.pNetHandler)
        m_sData.pNetHandler->SendNetEvent(accept ? eNET_OpponentRematchAccepted : eNET_OpponentRematchDeclined);
}

void CLobbyModule_Rematch::Process(const SGameTime& /*time*/)
{
    if (m_iStatus != STATUS_INTERACTIVE)
        return;
    SLobbyData& lobby = *m_sData.pLobbyData;
    const int local = lobby.LocalPlayerIndex();
    const int opponent = lobby.opponentIndex;
    const bool declined = (lobby.GetPlayerDidRespondToRematch(local) && !lobby.GetPlayerRematchResponse(local)) ||
                          (lobby.GetPlayerDidRespondToRematch(opponent) && !lobby.GetPlayerRematchResponse(opponent)) ||
                          (lobby.hadOpponent && !lobby.opponentPresent);
    if (declined)
    {
        m_eNextLobbyState = LOBBY_STATE_LEAVE;
        if (m_sData.pNetHandler)
            m_sData.pNetHandler->PerformDisconnect(CLobbyNetHandler::DISCONNECT_AFTER_FINISHED, false);
        m_iStatus = STATUS_FINISHED;
        return;
    }
    if (!lobby.GetPlayerRematchResponse(local) || !lobby.GetPlayerRematchResponse(opponent))
        return;

    // Both agreed: the same rules, a new match. The answers stay marked so neither counts twice.
    lobby.rematchInProgress = true;
    SMatchData next = lobby.matchData;
    if (!lobby.rematchMatchID.empty())
        next.matchId = lobby.rematchMatchID;
    lobby.ClearForRematch(m_sData.pPointers, m_sData.pLobbyRules, next);
    m_eNextLobbyState = LOBBY_STATE_WAIT_FOR_OPPONENT;
    m_iStatus = STATUS_FINISHED;
}

bool CLobbyModule_Rematch::HandleBackButton()
{
    Answer(false);
    return true;
}

uint32_t CLobbyModule_Rematch::GetBoostedPrize(uint32_t medallions, uint32_t multiplier)
{
    const uint64_t boosted = static_cast<uint64_t>(medallions) * std::max<uint32_t>(1, multiplier);
    return static_cast<uint32_t>(std::min<uint64_t>(boosted, UINT32_MAX));
}

// --- Reconnecting ---

void CLobbyModule_Reconnect::Process(const SGameTime& time)
{
    if (m_iStatus != STATUS_INTERACTIVE)
        return;
    SLobbyData& lobby = *m_sData.pLobbyData;

    // Both back: the interrupted step runs again.
    if (lobby.connectionExpected && lobby.opponentPresent)
    {
        Exit();
        return;
    }

    // Too many losses, a refused reconnect or too long a wait ends the lobby.
    m_fWaited += time.fDeltaTime;
    CLobbyScreen* screen = m_sData.pLobbyScreen;
    if ((lobby.disconnectCount >= lobby.disconnectLimit || lobby.reconnectFailed || m_fWaited >= kWaitSeconds ||
         (lobby.hadOpponent && !lobby.opponentPresent && !lobby.opponentDisconnected)) &&
        screen && !screen->IsLeaving())
    {
        PlayerDisconnected(false);
        screen->ShowQuitMessage("CONNECTION LOST!", "The match could not be resumed", true);
    }
}
