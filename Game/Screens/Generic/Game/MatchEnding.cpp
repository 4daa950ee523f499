#include "Game/Screens/Generic/Game/MatchEnding.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameFinishedMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/PlayerDefeatedMessage.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/WonGameEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Matchmaking/MatchData.h"
#include "Game/Objects/Matchmaking/MatchmakingEvents.h"
#include "Game/Objects/Multiplayer/ConnectionInfoTracker.h"
#include "Game/Objects/Multiplayer/DisconnectHelper.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Tournaments/TournamentHelpers.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/MatchClock.h"
#include "Game/Match/MatchOutcome.h"
#include "Game/Match/MatchRewards.h"
#include "Game/Screens/Generic/Game/MatchSideSet.h"
#include "Game/Match/MatchStatistics.h"
#include "Game/Screens/Generic/Game/MatchContext.h"
#include "Game/Screens/Generic/Game/MatchPopups.h"

namespace
{
// The analytics destinations of the end of a match.
constexpr unsigned kEndGameDestinations = 2;
constexpr unsigned kTutorialDestinations = 18;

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

const char* CMatchEnding::GetLostReasonName(int reason)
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

const char* CMatchEnding::GetWonReasonName(int reason)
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

int CMatchEnding::GetDefeatMessageReason(int lostReason)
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

bool CMatchEnding::EndGames() const
{
    bool ended = false;
    for (CGame* game : m_Match.parts.sides->Games())
    {
        if (game != nullptr)
            ended = game->EndGame();
    }
    return ended;
}

void CMatchEnding::HandleLost(const CLostGameEvent& event, bool& handled)
{
    // A spectator loses nothing.
    if (m_Match.IsSpectating())
        return;
    const bool confirmed = event.m_bFromNetwork;

    // The first result holds: after a settled match, and after the one "PD" of a defeat that
    // waits for its answer, only the relay's confirmation still counts.
    if (m_Match.parts.outcome->IsFinalised() || (m_Match.parts.outcome->IsDefeatPending() && !confirmed) ||
        (m_Match.parts.outcome->IsSettled() && m_Match.parts.outcome->HasWon()))
    {
        LOG_WARNING("GameScreen: the match was already %s; a later loss (%s) is ignored",
                    m_Match.parts.outcome->HasWon() ? "won" : "lost", GetLostReasonName(event.m_Reason));
        handled = true;
        return;
    }

    // Both games end.
    EndGames();

    // A live defeat is announced and waits for the relay.
    const int defeatReason = GetDefeatMessageReason(event.m_Reason);
    if (m_Match.packet.networked && !g_bSkipGameConnection && !confirmed && defeatReason >= 0)
    {
        m_Match.parts.outcome->Settle(false);
        m_Match.parts.outcome->SetReturnScreen(event.m_Text);
        m_Match.parts.outcome->StartDefeatWait(event.m_Reason);
        m_Match.screen.SendMatchMessage(LegacyNet::CPlayerDefeatedMessage(
            static_cast<LegacyNet::CPlayerDefeatedMessage::eReason>(defeatReason), true));
        return;
    }

    // Otherwise the defeat is final. A confirmation without a return screen keeps the one the
    // announcement stored.
    if (!event.m_Text.empty() || !confirmed)
        m_Match.parts.outcome->SetReturnScreen(event.m_Text);
    FinishDefeat(event.m_Reason);
}

void CMatchEnding::ProcessDefeatDeadline(float delta)
{
    if (!m_Match.parts.outcome->ProcessDefeatWait(delta))
        return;
    // The relay never answered: the match ends with the result this client knows.
    LOG_ERROR("GameScreen: the relay did not confirm the defeat within %g s; the match ends as lost (%s)",
              static_cast<double>(CMatchOutcome::kDefeatConfirmDeadline),
              GetLostReasonName(m_Match.parts.outcome->GetPendingDefeatReason()));
    FinishDefeat(m_Match.parts.outcome->GetPendingDefeatReason());
}

void CMatchEnding::ProcessWinClaim(float delta)
{
    if (!m_Match.packet.networked || g_bSkipGameConnection || m_Match.IsSpectating())
        return;
    // The opponent's lives are its own word: its copy here takes them from its reports.
    const CGame* opponent = m_Match.GetSideGame(IMatchSides::OtherSide(m_Match.localSide));
    const CGameProfile* profile = opponent != nullptr ? opponent->GetGameProfile() : nullptr;
    const bool outOfLives = profile != nullptr && profile->m_Health <= 0;
    if (!m_Match.parts.outcome->ProcessWinClaimWait(outOfLives, delta))
        return;
    // Without it a loser that never concedes keeps the match open until the winner leaves.
    LOG_WARNING("GameScreen: the opponent's lives ran out %g s ago and it has not conceded; the win is claimed from "
                "the relay",
                static_cast<double>(CMatchOutcome::kWinClaimGrace));
    m_Match.screen.SendMatchMessage(
        LegacyNet::CPlayerDefeatedMessage(LegacyNet::CPlayerDefeatedMessage::eDefeated, false));
}

void CMatchEnding::FinishDefeat(int reason)
{
    m_Match.parts.outcome->Finalise();
    m_Match.parts.outcome->EndDefeatWait();
    if (!m_Match.parts.outcome->IsSettled())
        m_Match.parts.outcome->Settle(false);

    // The common end, the rewards and the pairing's count.
    m_Match.parts.ending->Finalise();
    uint64_t medallions = 0;
    uint64_t battlePoints = 0;
    m_Match.screen.GiveGameCompletedReward(false, medallions, battlePoints, reason);
    m_Match.parts.rewards->ReportPurse(false);
    ++m_Match.packet.rematchLosses;

    // The lost popup, except in tutorials and the sandbox.
    const CGameRules* rules = m_Match.GetGameRules();
    const bool tutorial = rules != nullptr && rules->GetInfo().LoadTutorialScreens;
    const bool sandbox = rules != nullptr && rules->GetInfo().SandboxGame == 1;
    if (!tutorial && !sandbox)
    {
        auto popup = std::make_unique<CLostGameEvent>(reason, m_Match.parts.outcome->GetReturnScreen());
        popup->m_uMedallions = static_cast<uint32_t>(medallions);
        popup->m_uBattlePoints = battlePoints;
        m_Match.parts.popups->QueuePopup(std::move(popup));
    }

    // The tournament's map and the advertising scheduler hear the result.
    Tournament::NotifyMapResult(m_Match.GetScreenEvents(), m_Match.GetReachability(), m_Match.packet.tournament,
                                m_Match.packet.matchData.matchId, Tournament::kMapResultLost);
    if (C_AdHandler* ads = m_Match.pointers != nullptr ? m_Match.pointers->m_pAdHandler : nullptr)
        ads->GameEnded(false, tutorial);

    // Analytics.
    SendEndGameAnalytics(false, reason);
    LOG_WARNING("GameScreen: match lost (%s)", GetLostReasonName(reason));
}

void CMatchEnding::HandleWon(const CWonGameEvent& event, bool& handled)
{
    // Once, and never for a spectator.
    if (m_Match.IsSpectating())
        return;
    // Both sides can fall within one message's trip: the relay keeps the defeat that reached it
    // first, and its word on the opponent's defeat comes before its answer to ours.
    if (event.m_bFromRelay && m_Match.parts.outcome->OverturnPendingDefeat())
        LOG_WARNING("GameScreen: the relay had the opponent's defeat first; our own defeat is withdrawn");
    if (m_Match.parts.outcome->IsFinalised() || !m_Match.parts.outcome->Settle(true))
    {
        handled = true;
        return;
    }
    m_Match.parts.outcome->Finalise();
    const int reason = event.m_Reason;

    // Both games end; the common end, the rewards and the pairing's count.
    EndGames();
    m_Match.parts.ending->Finalise();
    uint64_t medallions = 0;
    uint64_t battlePoints = 0;
    m_Match.screen.GiveGameCompletedReward(true, medallions, battlePoints, reason);
    m_Match.parts.rewards->ReportPurse(true);
    ++m_Match.packet.rematchWins;

    // The won popup, except in tutorials.
    const CGameRules* rules = m_Match.GetGameRules();
    const bool tutorial = rules != nullptr && rules->GetInfo().LoadTutorialScreens;
    if (!tutorial)
        m_Match.parts.popups->QueuePopup(std::make_unique<CWonGameEvent>(medallions, battlePoints, reason));

    // A win by lives or surrender is outright.
    m_Match.parts.outcome->SetWonOutright(reason == CWonGameEvent::OpponentLost ||
                                          reason == CWonGameEvent::OpponentSurrendered);

    // The tournament's map and the advertising scheduler hear the result.
    Tournament::NotifyMapResult(m_Match.GetScreenEvents(), m_Match.GetReachability(), m_Match.packet.tournament,
                                m_Match.packet.matchData.matchId, Tournament::kMapResultWon);
    if (C_AdHandler* ads = m_Match.pointers != nullptr ? m_Match.pointers->m_pAdHandler : nullptr)
        ads->GameEnded(true, tutorial);

    // Analytics.
    SendEndGameAnalytics(true, reason);
    LOG_WARNING("GameScreen: match won (%s)", GetWonReasonName(reason));
}

void CMatchEnding::Finalise()
{
    if (m_Match.IsSpectating())
        return;

    // Matchmaking lets go of the match.
    CMatchData match;
    match.m_MatchID = m_Match.packet.matchData.matchId;
    match.m_RelayAddress = m_Match.packet.matchData.relayAddress;
    match.m_RelayPort = static_cast<uint32_t>(std::max(m_Match.packet.matchData.relayPort, 0));
    CEventManager::SendEvent(m_Match.GetScreenEvents(),
                             std::make_unique<MatchmakingEvents::CFinishedMatchEvent>(match, true));

    // How long the match ran.
    REZodedudadData check("gameTimeCheck");
    check.AddPair("duration", std::to_string(BRManager::GetLocalTimeMS() - m_Match.parts.clock->GetStartLocalTimeMs()));
    check.AddPair("start", std::to_string(m_Match.parts.clock->GetStartLocalTimeMs()));
    REZodedudad::Instance()->SendDataEvent(check, true, AnalyticsEventGroups::Global, kEndGameDestinations);

    // A tournament match tells the relay it is finished.
    if (m_Match.packet.tournament.HasId())
    {
        m_Match.screen.SendMatchMessage(LegacyNet::CGameFinishedMessage(false));
        Tournament::NotifyMapState(m_Match.GetScreenEvents(), m_Match.GetReachability(), m_Match.packet.tournament,
                                   m_Match.packet.matchData.matchId, Tournament::kMapStateFinished);
    }

    // The match's length, from the host or when the opponent is gone.
    const CDisconnectHelper* helper = m_Match.GetDisconnectHelper();
    if (m_Match.localSide == 0 || (helper != nullptr && !helper->IsConnected(1)))
        m_Match.parts.clock->ReportDuration();
}

void CMatchEnding::SendEndGameAnalytics(bool won, int reason)
{
    const CGameRules* rules = m_Match.GetGameRules();
    const CGameProfile* local = m_Match.GetLocalProfile();
    const double gameTime = local != nullptr ? local->m_TimePlayed : 0.0;

    // A tutorial reports only that it was played.
    if (rules != nullptr && rules->GetInfo().LoadTutorialScreens)
    {
        REZodedudadData data("playedTutorial");
        data.AddPair("completed", won ? 1 : 0);
        data.AddPair("ruleset", local != nullptr ? local->m_RuleSetName : std::string());
        data.AddPair("game_time", static_cast<long long>(gameTime));
        data.AddPair(
            "connection",
            NetworkTypeName(m_Match.GetApp() != nullptr ? static_cast<int>(m_Match.GetApp()->GetNetworkType()) : 0));
        REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, kTutorialDestinations);
        return;
    }

    // Otherwise the bank's play counters go first.
    m_Match.parts.rewards->SendBankData();
    std::string endReason = won ? GetWonReasonName(reason) : GetLostReasonName(reason);
    if (!won && reason == CLostGameEvent::Disconnected)
    {
        const CLegacyNetworkQueue* queue = m_Match.GetNetworkQueue();
        endReason = "Disconnected:" + (queue != nullptr ? queue->GetDisconnectReason() : std::string());
    }
    const int opponent = IMatchSides::OtherSide(m_Match.localSide);
    const CGame* opponentGame = m_Match.GetSideGame(opponent);
    const CGameProfile* opponentProfile = opponentGame != nullptr ? opponentGame->GetGameProfile() : nullptr;

    REZodedudadData data("endGame");
    data.AddPair("game_id", static_cast<unsigned long long>(m_Match.gameId));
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
    data.AddPair("match_id", (staging ? "s_" : "") + m_Match.packet.matchData.matchId);
    data.AddPair("income", static_cast<long long>(local != nullptr ? local->CalculateIncome() : 0.0));
    data.AddPair("game_time", static_cast<long long>(gameTime));
    data.AddPair("opponent", opponent >= 0 ? m_Match.packet.players[static_cast<size_t>(opponent)].stats.BRID : "");
    data.AddPair("opponent_lives_leaked", static_cast<long long>(m_Match.parts.statistics->GetLeakedRBE()));
    data.AddPair("opponent_self_reported_remaining_lives", opponentProfile != nullptr ? opponentProfile->m_Health : 0);
    data.AddPair("side", m_Match.localSide);
    const CConnectionInfoTracker* tracker =
        m_Match.pointers != nullptr ? m_Match.pointers->m_pConnectionInfoTracker : nullptr;
    data.AddPair("connection_state", tracker != nullptr ? static_cast<int>(tracker->GetConnectionState()) : 0);
    data.AddPair("opponent_state", tracker != nullptr ? static_cast<int>(tracker->GetOpponentConnectionState()) : 0);
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, kEndGameDestinations);
}
