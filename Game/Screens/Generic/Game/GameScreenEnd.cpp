// The end of a match on the in-game screen, settled by its own part; the relay's messages, the
// screen's root and the alerts' buttons.
#include <string>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/WonGameEvent.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/MatchEnding.h"
#include "Game/Screens/Generic/Game/MatchExit.h"

// ---------------------------------------------------------------------------------------------
// The result

const char* CGameScreen::GetLostReasonName(int reason)
{
    return CMatchEnding::GetLostReasonName(reason);
}

const char* CGameScreen::GetWonReasonName(int reason)
{
    return CMatchEnding::GetWonReasonName(reason);
}

int CGameScreen::GetDefeatMessageReason(int lostReason)
{
    return CMatchEnding::GetDefeatMessageReason(lostReason);
}

bool CGameScreen::EndGame()
{
    return m_pEnding->EndGames();
}

void CGameScreen::FinaliseGame()
{
    m_pEnding->Finalise();
}

void CGameScreen::SendMatchMessage(const CNetworkMessage& message)
{
    CLegacyNetworkQueue* queue = m_Match.GetNetworkQueue();
    if (queue == nullptr)
    {
        LOG_ERROR("GameScreen: no match network queue to tell the relay");
        return;
    }
    queue->Send(message);
}

void CGameScreen::HandleEvent(CLostGameEvent* event, bool& handled)
{
    m_pEnding->HandleLost(*event, handled);
}

void CGameScreen::HandleEvent(CWonGameEvent* event, bool& handled)
{
    m_pEnding->HandleWon(*event, handled);
}

// ---------------------------------------------------------------------------------------------
// Popups

void CGameScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    const std::string& name = button->GetName();
    if (name == "AlertOk")
        m_pExit->TransitionToMainMenu(CMatchExit::kMainMenuPlain, "", nullptr);
    else if (name == "AlertOk_SpectatorConnectionLost")
        ReturnToFrontEnd(false, false);
    else if (name == "ConfirmYes_TowerBoostConfirm")
        AnswerTowerBoostConfirmation(true);
    else if (name == "ConfirmNo_TowerBoostConfirm")
        AnswerTowerBoostConfirmation(false);
}
