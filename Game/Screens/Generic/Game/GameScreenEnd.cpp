// The end of a match on the in-game screen: the won and lost events with the relay's "PD" and the
// tournament's "FIN", the finishing analytics, the popup queue that shows the result, and the
// ways out of the match.
#include <algorithm>
#include <cstdio>
#include <string>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudad_Redshift.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameFinishedMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/PlayerDefeatedMessage.h"
#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"
#include <nlohmann/json.hpp>
#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Audio/GameMusicManager.h"
#include "Game/Events/DisconnectGameEvent.h"
#include "Game/Objects/Matchmaking/MatchData.h"
#include "Game/Objects/Matchmaking/MatchmakingEvents.h"
#include "Game/Objects/Multiplayer/ConnectionInfoTracker.h"
#include "Game/Objects/Tournaments/TournamentHelpers.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/WonGameEvent.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Tournaments/BracketPosition.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenData.h"
#include "Game/Screens/Generic/Menu/Lumo/ReplaySession.h"
#include "Game/Screens/Generic/Menu/Lumo/ReplaySelectScreenData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreenData.h"
#include "Game/Settings/TournamentSession.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Objects/Tournaments/TournamentSeasonData.h"
#include "Game/Objects/Tournaments/TournamentOpenManager.h"
#include "Game/Factories/GameRulesInfo.h"
#include "Game/GlobalGameValues.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Multiplayer/DisconnectHelper.h"
#include "Game/Screens/Generic/Game/DisconnectScreen.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Screens/Generic/EndGame/EndGameScreen.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/MatchStatistics.h"
#include "Game/Screens/Generic/Game/MatchOutcome.h"
#include "Game/Screens/Generic/Game/MatchExit.h"
#include "Game/Screens/Generic/Game/MatchPurse.h"
#include "Game/Screens/Generic/Game/MatchRewards.h"
#include "Game/Screens/Generic/Game/MatchSuddenDeath.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPurse.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "Game/Screens/Generic/Menu/RuleSetPopup.h"
#include "Game/Screens/Generic/Menu/TipsScreen.h"
#include "Game/Screens/Generic/Menu/TransitionScreen.h"
#include "Game/Screens/Screens.h"

namespace
{
// The main menu's plain state, where the quit button leaves for.
constexpr int kMainMenuPlain = 3;
// The analytics destinations of the end of a match.
constexpr unsigned kEndGameDestinations = 2;
constexpr unsigned kTutorialDestinations = 18;

const CGameRules* RulesOf(const CGameScreen& screen)
{
    return screen.GetGameRules();
}

const char* NetworkTypeName(int type)
{
    switch (type)
    {
    case 1:
        return "EthernetOrWifi";
    case 2:
        return "Cellular";
    default:
        return "Unknown";
    }
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Names

const char* CGameScreen::GetLostReasonName(int reason)
{
    switch (reason)
    {
    case CLostGameEvent::OutOfLives:
        return "OutOfLives";
    case CLostGameEvent::OutOfTowers:
        return "OutOfTowers";
    case CLostGameEvent::Quit:
        return "Surrendered";
    case CLostGameEvent::Disconnected:
        return "Disconnected";
    case CLostGameEvent::RoundLimit:
        return "RoundLimit";
    default:
        return "Unknown";
    }
}

const char* CGameScreen::GetWonReasonName(int reason)
{
    switch (reason)
    {
    case CWonGameEvent::OpponentLost:
        return "OpponentOutOfLives";
    case CWonGameEvent::OpponentDisconnected:
        return "OpponentDisconnected";
    case CWonGameEvent::OpponentSurrendered:
        return "OpponentSurrendered";
    default:
        return "Unknown";
    }
}

int CGameScreen::GetDefeatMessageReason(int lostReason)
{
    switch (lostReason)
    {
    case CLostGameEvent::OutOfLives:
    case CLostGameEvent::OutOfTowers:
    case CLostGameEvent::RoundLimit:
        return LegacyNet::CPlayerDefeatedMessage::eDefeated;
    case CLostGameEvent::Quit:
        return LegacyNet::CPlayerDefeatedMessage::eSurrendered;
    default:
        return -1;
    }
}

// ---------------------------------------------------------------------------------------------
// The result

bool CGameScreen::EndGame()
{
    bool ended = false;
    for (CGame* game : m_SideGames)
    {
        if (game != nullptr)
            ended = game->EndGame();
    }
    return ended;
}

void CGameScreen::SendMatchMessage(const CNetworkMessage& message)
{
    CLegacyNetworkQueue* queue = GetNetworkQueue();
    if (queue == nullptr)
    {
        LOG_ERROR("GameScreen: no match network queue to tell the relay");
        return;
    }
    queue->Send(message);
}

void CGameScreen::HandleEvent(CLostGameEvent* event, bool& handled)
{
    // 1. A spectator loses nothing.
    if (IsSpectating())
        return;
    const bool confirmed = event->m_bFromNetwork;

    // The first result holds: after a settled match, and after the one "PD" of a defeat that
    // waits for its answer, only the relay's confirmation still counts.
    if (m_pOutcome->IsFinalised() || (IsDefeatPending() && !confirmed) ||
        (m_pOutcome->IsSettled() && m_pOutcome->HasWon()))
    {
        LOG_WARNING("GameScreen: the match was already %s; a later loss (%s) is ignored",
                    m_pOutcome->HasWon() ? "won" : "lost", GetLostReasonName(event->m_Reason));
        handled = true;
        return;
    }

    // 2. Both games end.
    EndGame();

    // 3. A live defeat is announced and waits for the relay.
    const int defeatReason = GetDefeatMessageReason(event->m_Reason);
    if (m_Packet.networked && !g_bSkipGameConnection && !confirmed && defeatReason >= 0)
    {
        SettleOutcome(false);
        m_pOutcome->SetReturnScreen(event->m_Text);
        m_pOutcome->StartDefeatWait(event->m_Reason);
        SendMatchMessage(LegacyNet::CPlayerDefeatedMessage(
            static_cast<LegacyNet::CPlayerDefeatedMessage::eReason>(defeatReason), true));
        return;
    }

    // 4. Otherwise the defeat is final. A confirmation without a return screen keeps the one the
    // announcement stored.
    if (!event->m_Text.empty() || !confirmed)
        m_pOutcome->SetReturnScreen(event->m_Text);
    FinishDefeat(event->m_Reason);
}

void CGameScreen::ProcessDefeatDeadline(float delta)
{
    if (!m_pOutcome->ProcessDefeatWait(delta))
        return;
    // The relay never answered: the match ends with the result this client knows.
    LOG_ERROR("GameScreen: the relay did not confirm the defeat within %g s; the match ends as lost (%s)",
              static_cast<double>(kDefeatConfirmDeadline), GetLostReasonName(m_pOutcome->GetPendingDefeatReason()));
    FinishDefeat(m_pOutcome->GetPendingDefeatReason());
}

void CGameScreen::FinishDefeat(int reason)
{
    m_pOutcome->Finalise();
    m_pOutcome->EndDefeatWait();
    if (!m_pOutcome->IsSettled())
        SettleOutcome(false);

    // 1.-3. The common end, the rewards and the pairing's count.
    FinaliseGame();
    uint64_t medallions = 0;
    uint64_t battlePoints = 0;
    GiveGameCompletedReward(false, medallions, battlePoints, reason);
    m_pRewards->ReportPurse(false);
    ++m_Packet.rematchLosses;

    // 4. The lost popup, except in tutorials and the sandbox.
    const CGameRules* rules = RulesOf(*this);
    const bool tutorial = rules != nullptr && rules->GetInfo().LoadTutorialScreens;
    const bool sandbox = rules != nullptr && rules->GetInfo().SandboxGame == 1;
    if (!tutorial && !sandbox)
    {
        auto* popup = new CLostGameEvent(reason, m_pOutcome->GetReturnScreen());
        popup->m_uMedallions = static_cast<uint32_t>(medallions);
        popup->m_uBattlePoints = battlePoints;
        QueuePopup(popup);
    }

    // 5.-6. The tournament's map and the advertising scheduler hear the result.
    Tournament::NotifyMapResult(GetScreenEvents(), GetReachability(), m_Packet.tournament, m_Packet.matchData.matchId,
                                Tournament::kMapResultLost);
    if (C_AdHandler* ads = m_pGamePointers != nullptr ? m_pGamePointers->m_pAdHandler : nullptr)
        ads->GameEnded(false, tutorial);

    // 7. Analytics.
    SendEndGameAnalytics(false, reason);
    LOG_WARNING("GameScreen: match lost (%s)", GetLostReasonName(reason));
}

void CGameScreen::HandleEvent(CWonGameEvent* event, bool& handled)
{
    // 1. Once, and never for a spectator.
    if (IsSpectating())
        return;
    // Both sides can fall within one message's trip: the relay keeps the defeat that reached it
    // first, and its word on the opponent's defeat comes before its answer to ours.
    if (event->m_bFromRelay && m_pOutcome->OverturnPendingDefeat())
        LOG_WARNING("GameScreen: the relay had the opponent's defeat first; our own defeat is withdrawn");
    if (m_pOutcome->IsFinalised() || !SettleOutcome(true))
    {
        handled = true;
        return;
    }
    m_pOutcome->Finalise();
    const int reason = event->m_Reason;

    // 2.-5. Both games end; the common end, the rewards and the pairing's count.
    EndGame();
    FinaliseGame();
    uint64_t medallions = 0;
    uint64_t battlePoints = 0;
    GiveGameCompletedReward(true, medallions, battlePoints, reason);
    m_pRewards->ReportPurse(true);
    ++m_Packet.rematchWins;

    // 6. The won popup, except in tutorials.
    const CGameRules* rules = RulesOf(*this);
    const bool tutorial = rules != nullptr && rules->GetInfo().LoadTutorialScreens;
    if (!tutorial)
        QueuePopup(new CWonGameEvent(medallions, battlePoints, reason));

    // 7. A win by lives or surrender is outright.
    m_pOutcome->SetWonOutright(reason == CWonGameEvent::OpponentLost || reason == CWonGameEvent::OpponentSurrendered);

    // 8.-9. The tournament's map and the advertising scheduler hear the result.
    Tournament::NotifyMapResult(GetScreenEvents(), GetReachability(), m_Packet.tournament, m_Packet.matchData.matchId,
                                Tournament::kMapResultWon);
    if (C_AdHandler* ads = m_pGamePointers != nullptr ? m_pGamePointers->m_pAdHandler : nullptr)
        ads->GameEnded(true, tutorial);

    // 10. Analytics.
    SendEndGameAnalytics(true, reason);
    LOG_WARNING("GameScreen: match won (%s)", GetWonReasonName(reason));
}

void CGameScreen::FinaliseGame()
{
    if (IsSpectating())
        return;

    // 2. Matchmaking lets go of the match.
    CMatchData match;
    match.m_MatchID = m_Packet.matchData.matchId;
    match.m_RelayAddress = m_Packet.matchData.relayAddress;
    match.m_RelayPort = static_cast<uint32_t>(std::max(m_Packet.matchData.relayPort, 0));
    CEventManager::SendEvent(GetScreenEvents(), new MatchmakingEvents::CFinishedMatchEvent(match, true));

    // 3. How long the match ran.
    REZodedudadData check("gameTimeCheck");
    check.AddPair("duration", std::to_string(BRManager::GetLocalTimeMS() - m_StartLocalTimeMs));
    check.AddPair("start", std::to_string(m_StartLocalTimeMs));
    REZodedudad::Instance()->SendDataEvent(check, true, AnalyticsEventGroups::Global, kEndGameDestinations);

    // 4. A tournament match tells the relay it is finished.
    if (m_Packet.tournament.HasId())
    {
        SendMatchMessage(LegacyNet::CGameFinishedMessage(false));
        Tournament::NotifyMapState(GetScreenEvents(), GetReachability(), m_Packet.tournament,
                                   m_Packet.matchData.matchId, Tournament::kMapStateFinished);
    }

    // 5. The match's length, from the host or when the opponent is gone.
    const CDisconnectHelper* helper = GetDisconnectHelper();
    if (m_LocalSide == 0 || (helper != nullptr && !helper->IsConnected(1)))
        UpdateMatchDuration();
}

void CGameScreen::SendEndGameAnalytics(bool won, int reason)
{
    const CGameRules* rules = RulesOf(*this);
    const CGameProfile* local = GetLocalProfile();
    const double gameTime = local != nullptr ? local->m_TimePlayed : 0.0;

    // A tutorial reports only that it was played.
    if (rules != nullptr && rules->GetInfo().LoadTutorialScreens)
    {
        REZodedudadData data("playedTutorial");
        data.AddPair("completed", won ? 1 : 0);
        data.AddPair("ruleset", local != nullptr ? local->m_RuleSetName : std::string());
        data.AddPair("game_time", static_cast<long long>(gameTime));
        data.AddPair("connection", NetworkTypeName(m_pApp != nullptr ? static_cast<int>(m_pApp->GetNetworkType()) : 0));
        REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, kTutorialDestinations);
        return;
    }

    // Otherwise the bank's play counters go first.
    SendBankData();
    std::string endReason = won ? GetWonReasonName(reason) : GetLostReasonName(reason);
    if (!won && reason == CLostGameEvent::Disconnected)
    {
        const CLegacyNetworkQueue* queue = GetNetworkQueue();
        endReason = "Disconnected:" + (queue != nullptr ? queue->GetDisconnectReason() : std::string());
    }
    const int opponent = OtherSide(m_LocalSide);
    const CGame* opponentGame = GetSideGame(opponent);
    const CGameProfile* opponentProfile = opponentGame != nullptr ? opponentGame->GetGameProfile() : nullptr;

    REZodedudadData data("endGame");
    data.AddPair("game_id", static_cast<unsigned long long>(m_GameId));
    data.AddPair("start_game_timestamp", local != nullptr ? local->m_GameStartTime : std::string());
    data.AddPair("won_game", won ? 1 : 0);
    data.AddPair("lives_left", local != nullptr ? local->m_Health : 0);
    data.AddPair("num_disconnects", local != nullptr ? local->m_DisconnectCount : 0u);
    data.AddPair("avg_latency", static_cast<long long>(GetPlayerPing() * 1000.0));
    data.AddPair("end_reason", endReason);
    data.AddPair("round", local != nullptr ? local->m_CurrentRound : 0);
    // A defeat's match id carries the staging cluster's prefix.
    const BRSession* session = BRSession::GetActiveSession();
    const bool staging = !won && session != nullptr && session->GetServerCluster() == BRCLUSTER_STAGING;
    data.AddPair("match_id", (staging ? "s_" : "") + m_Packet.matchData.matchId);
    data.AddPair("income", static_cast<long long>(local != nullptr ? local->CalculateIncome() : 0.0));
    data.AddPair("game_time", static_cast<long long>(gameTime));
    data.AddPair("opponent", opponent >= 0 ? m_Packet.players[static_cast<size_t>(opponent)].stats.BRID : "");
    data.AddPair("opponent_lives_leaked", static_cast<long long>(m_pStatistics->GetLeakedRBE()));
    data.AddPair("opponent_self_reported_remaining_lives", opponentProfile != nullptr ? opponentProfile->m_Health : 0);
    data.AddPair("side", m_LocalSide);
    const CConnectionInfoTracker* tracker =
        m_pGamePointers != nullptr ? m_pGamePointers->m_pConnectionInfoTracker : nullptr;
    data.AddPair("connection_state", tracker != nullptr ? static_cast<int>(tracker->GetConnectionState()) : 0);
    data.AddPair("opponent_state", tracker != nullptr ? static_cast<int>(tracker->GetOpponentConnectionState()) : 0);
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, kEndGameDestinations);
}

// ---------------------------------------------------------------------------------------------
// Popups

CBaseScreen* CGameScreen::GetScreenRoot()
{
    CBaseScreen* root = this;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    return root;
}

void CGameScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    const std::string& name = button->GetName();
    if (name == "AlertOk")
        m_pExit->TransitionToMainMenu(kMainMenuPlain, "", nullptr);
    else if (name == "AlertOk_SpectatorConnectionLost")
        ReturnToFrontEnd(false, false);
    else if (name == "ConfirmYes_TowerBoostConfirm")
        AnswerTowerBoostConfirmation(true);
    else if (name == "ConfirmNo_TowerBoostConfirm")
        AnswerTowerBoostConfirmation(false);
}

// ---------------------------------------------------------------------------------------------
// Leaving

eREACH_Availability CGameScreen::GetReachability() const
{
    return m_pApp != nullptr ? m_pApp->GetGoogleReachable() : REACH_NOT_REACHABLE;
}
