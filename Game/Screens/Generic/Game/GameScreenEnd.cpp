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
#include "Game/Screens/Generic/Game/MatchPurseReport.h"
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
// The main menu's states a match leaves for.
constexpr int kMainMenuPlain = 3;
constexpr int kMainMenuShop = 10;
constexpr int kMainMenuOpenScreen = 11;
// The room the card-battle tutorial leads new players to when the room list names none.
constexpr const char* kDefaultCardBattleRoom = "CardBattle_Yellow";
constexpr const char* kDefaultNewPlayerRoom = "NewPlayerRoom";
// The analytics destinations of the end of a match.
constexpr unsigned kEndGameDestinations = 2;
constexpr unsigned kTutorialDestinations = 18;
constexpr const char* kMenuMusic = "musicMain.mp3";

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

void CGameScreen::GiveGameCompletedReward(bool won, uint64_t& medallions, uint64_t& battlePoints, int reason)
{
    // Counted for the settle-once rule: the finalising handlers call this once a match.
    ++m_RewardsPaid;
    medallions = 0;
    battlePoints = 0;
    m_PotCredited = 0;
    if (IsSpectating() || m_pGamePointers == nullptr)
        return;
    CPlayerProfileV1* profile = m_pGamePointers->m_pPlayerProfile;
    const CGameRules* rules = GetGameRules();
    if (profile == nullptr || rules == nullptr)
        return;
    const SGameRulesInfo& info = rules->GetInfo();

    // 1. The result and the room.
    m_bWon = won;
    CRoomDataList* rooms = m_pGamePointers->m_pRoomDataList;
    RoomInfo* room = rooms != nullptr && !m_Packet.roomName.empty() ? rooms->GetRoomByName(m_Packet.roomName) : nullptr;
    const std::string roomName = room != nullptr ? room->name : m_Packet.roomName;
    const bool tournament = m_Packet.tournament.HasId();
    const auto mode = static_cast<uint32_t>(m_Packet.gameMode);
    // An unknown room pays no payout and counts as no new-player room.
    const uint32_t payout = room != nullptr ? room->payout : 0;

    // 2. A ghost match pays its challenge reward on a win and nothing on a defeat.
    if (m_bGhostMatch && (room == nullptr || !room->IsNewPlayerGame()))
    {
        if (!won)
            return;
        medallions = m_Packet.challengeReward;
        const std::string& matchId = m_Packet.matchData.matchId;
        if (!profile->GetChallengeRewaardReceived(matchId))
            profile->ChallengeRewardsReceived.push_back(matchId);
        profile->AddMedallions(medallions, "GiveChallengeGameCompletedReward", false);
        m_MedallionsEarned = medallions;
        SaveProfileAfterMatch(*profile);
        return;
    }

    // 3. Private matches, training and the sandbox pay nothing; only a private match is counted.
    const bool training = m_Packet.gameMode == GM_Training;
    const bool sandbox = info.SandboxGame == 1;
    if (m_Packet.privateMatch || training || sandbox)
    {
        if (m_Packet.privateMatch && !training && !sandbox)
        {
            ++profile->PrivatePlayed;
            const BRSession* session = BRSession::GetActiveSession();
            if (session != nullptr && session->GetState() == BRSessionStateOpen)
                ++profile->PrivatePlayedZelk;
        }
        return;
    }

    // 4. The battle score before the match, and the room's streak.
    const uint64_t battleScoreBefore = profile->BattleScore;
    if (won)
        profile->IncrementCurrentWinStreakForID(roomName);
    else
        profile->ResetCurrentWinStreakForID(roomName);

    // 5. A rematch pays the match but none of the first match's extras.
    const bool rematch = m_Packet.rematchWins + m_Packet.rematchLosses != 0;
    SPlayerStats& opponent = m_Packet.players[static_cast<size_t>(OtherSide(m_LocalSide))].stats;

    if (won)
    {
        // 6.1-6.4 A win: the rules' amounts and the room's payout, the multipliers, the bonus for
        // keeping every life.
        battlePoints = info.WinBattleScore;
        auto winMedallions = static_cast<uint64_t>(info.WinMedallions) + payout;
        winMedallions = static_cast<uint64_t>(info.WinMedallionsMod * static_cast<float>(winMedallions));
        const uint64_t streak = profile->GetCurrentWinStreakForID(roomName);
        if (info.WinStreakMedallionsMax == -1 || streak < static_cast<uint64_t>(info.WinStreakMedallionsMax))
            winMedallions = static_cast<uint64_t>(info.WinStreakMedallionsMod * static_cast<float>(winMedallions));
        const CGame* local = GetSideGame(m_LocalSide);
        if (reason == CWonGameEvent::OpponentLost && local != nullptr && !local->m_bLivesLost)
            winMedallions += info.WinMedallionsNoLivesLost;
        medallions = winMedallions;
        // The pot is the bank's to pay: its settlement replaces this part of the win.
        m_PotCredited = payout;

        // 6.5 The cards won by wins.
        BR_ASSERT(room != nullptr, "we're expecting to have room info for this");
        if (room != nullptr && !rematch)
            UpdateLockedCardProgress(*room);

        // 6.6 The achievement counters.
        if (info.ApplyAchievementProgress)
        {
            profile->AddQuickplayBattlesWon(1, mode);
            ++profile->QuickPlayBattlesWonInRow;
            profile->QuickplayMaxBattlesWonInRow =
                std::max(profile->QuickplayMaxBattlesWonInRow, profile->QuickPlayBattlesWonInRow);
            profile->BattlesLostInRow = 0;
            if (m_Packet.randomLoadout)
                ++profile->BattlesWonWithRandomLoadout;
            if (!profile->QuibDecal.empty())
                ++profile->BattlesWonUsingDecals;
            if (opponent.Battlescore < battleScoreBefore)
                ++profile->BattlesWonAgainstLowerScore;
            else if (opponent.Battlescore > battleScoreBefore)
                ++profile->BattlesWonAgainstHigherScore;
        }

        // 6.7 The opponent's totals for the lobby's rematch.
        opponent.Losses += 1;
        opponent.Battlescore += info.LossBattleScore;
        opponent.MedallionsCurrent += info.LossMedallions;
    }
    else
    {
        // 7. A defeat: battle score only when the lives ran out.
        battlePoints =
            reason == CLostGameEvent::OutOfLives || reason == CLostGameEvent::RoundLimit ? info.LossBattleScore : 0;
        medallions = info.LossMedallions;
        opponent.Wins += 1;
        opponent.Battlescore += info.WinBattleScore;
        opponent.MedallionsCurrent += info.WinMedallions + payout;
        if (info.ApplyAchievementProgress)
        {
            profile->QuickPlayBattlesWonInRow = 0;
            profile->AddQuickplayBattlesLost(1, mode);
            ++profile->BattlesLostInRow;
        }
    }

    // 8. The profile's results; the loss booked at the start is taken back first.
    profile->RemovePregameLoss(mode, tournament);
    profile->AddWins(won ? 1 : 0, "GiveGameCompletedReward", mode, tournament, false);
    profile->AddLosses(won ? 0 : 1, "GiveGameCompletedReward", mode, tournament);
    profile->AddBattleScore(battlePoints, "GiveGameCompletedReward");
    profile->AddMedallions(medallions, "GiveGameCompletedReward", false);
    m_MedallionsEarned = medallions;

    // 9. The first match of a pairing: power experience, and a win's boards, keys and tokens.
    if (!rematch)
    {
        if (!tournament && !info.DisablePowers && room != nullptr)
            GivePowerXP(won, reason, *room);
        if (won && !tournament)
            GiveFirstWinExtras(medallions, room);
    }

    // 10.-12. Achievements, then what the new battle score unlocks.
    TestAchievementProgress();
    CheckForNewUnlockableItems(battleScoreBefore, profile->BattleScore);

    // 13.-14. Saved at once, and the platform's boards told.
    SaveProfileAfterMatch(*profile);
    SendBattleScore();
    SendWins();
}

void CGameScreen::ReportPurse(bool won)
{
    // Only a match whose lobby's stake the bank took has a purse to report to.
    if (m_pPurseReport || IsSpectating() || m_Packet.purseGame < 0 || m_Packet.matchData.matchId.empty())
        return;
    ILobbyPurse* purse = m_pTestPurse;
    if (purse == nullptr)
    {
        // Without a signed-in session the report fails and waits for its next attempt.
        m_pPurse = std::make_unique<CBankLobbyPurse>();
        purse = m_pPurse.get();
    }
    m_pPurseReport = std::make_unique<CMatchPurseReport>(*purse, m_Packet.matchData.matchId, m_Packet.purseGame,
                                                         [this](int64_t amount) { CorrectPurseCredit(amount); });
    m_pPurseReport->Report(won ? "won" : "lost", won ? m_PotCredited : 0);
}

void CGameScreen::CorrectPurseCredit(int64_t amount)
{
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile == nullptr || amount == 0)
        return;
    // The bank's word stands: a pot the opponent never paid into comes back as the stake alone.
    if (amount > 0)
        profile->AddMedallions(static_cast<uint64_t>(amount), "Arena Purse Settled", false);
    else
        profile->SpendMedallions(std::min<uint64_t>(static_cast<uint64_t>(-amount), profile->Medallions),
                                 "Arena Purse Settled");
    SaveProfileAfterMatch(*profile);
}

void CGameScreen::SaveProfileAfterMatch(CPlayerProfileV1& profile)
{
    if (profile.UploadMethod < eUpload_Buffered)
        profile.SetUploadMethod(eUpload_Buffered);
    // A profile that may not be written (one not loaded from its file) keeps the results in memory.
    if (!profile.CanSave)
        return;
    profile.Save(m_pGamePointers != nullptr ? m_pGamePointers->m_pFileIO : nullptr, nullptr);
}

void CGameScreen::HandleEvent(CLostGameEvent* event, bool& handled)
{
    // 1. A spectator loses nothing.
    if (IsSpectating())
        return;
    const bool confirmed = event->m_bFromNetwork;

    // The first result holds: after a settled match, and after the one "PD" of a defeat that
    // waits for its answer, only the relay's confirmation still counts.
    if (m_bFinalised || (IsDefeatPending() && !confirmed) || (m_bOutcomeSettled && m_bWon))
    {
        LOG_WARNING("GameScreen: the match was already %s; a later loss (%s) is ignored", m_bWon ? "won" : "lost",
                    GetLostReasonName(event->m_Reason));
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
        m_sReturnScreen = event->m_Text;
        m_PendingDefeatReason = event->m_Reason;
        m_DefeatDeadline = kDefeatConfirmDeadline;
        SendMatchMessage(LegacyNet::CPlayerDefeatedMessage(
            static_cast<LegacyNet::CPlayerDefeatedMessage::eReason>(defeatReason), true));
        return;
    }

    // 4. Otherwise the defeat is final. A confirmation without a return screen keeps the one the
    // announcement stored.
    if (!event->m_Text.empty() || !confirmed)
        m_sReturnScreen = event->m_Text;
    FinishDefeat(event->m_Reason);
}

void CGameScreen::ProcessDefeatDeadline(float delta)
{
    if (!IsDefeatPending())
        return;
    m_DefeatDeadline -= delta;
    if (m_DefeatDeadline > 0.0f)
        return;
    // The relay never answered: the match ends with the result this client knows.
    LOG_ERROR("GameScreen: the relay did not confirm the defeat within %g s; the match ends as lost (%s)",
              static_cast<double>(kDefeatConfirmDeadline), GetLostReasonName(m_PendingDefeatReason));
    FinishDefeat(m_PendingDefeatReason);
}

void CGameScreen::FinishDefeat(int reason)
{
    m_bFinalised = true;
    m_DefeatDeadline = -1.0f;
    if (!m_bOutcomeSettled)
        SettleOutcome(false);

    // 1.-3. The common end, the rewards and the pairing's count.
    FinaliseGame();
    uint64_t medallions = 0;
    uint64_t battlePoints = 0;
    GiveGameCompletedReward(false, medallions, battlePoints, reason);
    ReportPurse(false);
    ++m_Packet.rematchLosses;

    // 4. The lost popup, except in tutorials and the sandbox.
    const CGameRules* rules = RulesOf(*this);
    const bool tutorial = rules != nullptr && rules->GetInfo().LoadTutorialScreens;
    const bool sandbox = rules != nullptr && rules->GetInfo().SandboxGame == 1;
    if (!tutorial && !sandbox)
    {
        auto* popup = new CLostGameEvent(reason, m_sReturnScreen);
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
    if (m_bFinalised || !SettleOutcome(true))
    {
        handled = true;
        return;
    }
    m_bFinalised = true;
    const int reason = event->m_Reason;

    // 2.-5. Both games end; the common end, the rewards and the pairing's count.
    EndGame();
    FinaliseGame();
    uint64_t medallions = 0;
    uint64_t battlePoints = 0;
    GiveGameCompletedReward(true, medallions, battlePoints, reason);
    ReportPurse(true);
    ++m_Packet.rematchWins;

    // 6. The won popup, except in tutorials.
    const CGameRules* rules = RulesOf(*this);
    const bool tutorial = rules != nullptr && rules->GetInfo().LoadTutorialScreens;
    if (!tutorial)
        QueuePopup(new CWonGameEvent(medallions, battlePoints, reason));

    // 7. A win by lives or surrender is outright.
    m_bWonOutright = reason == CWonGameEvent::OpponentLost || reason == CWonGameEvent::OpponentSurrendered;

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
    data.AddPair("opponent_lives_leaked", static_cast<long long>(m_LeakedRBE));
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

void CGameScreen::QueuePopup(CPopupEvent* popup)
{
    m_Popups.Push(std::unique_ptr<CPopupEvent>(popup));
}

void CGameScreen::HandleEvent(CQueueGamePopup* event, bool& /*handled*/)
{
    QueuePopup(event->TakePopup());
}

void CGameScreen::HandleEvent(CTipPopupEvent* event, bool& /*handled*/)
{
    // A tip that will show pauses the match at once.
    CQuibsBaseScreen* probe =
        GetScreenForParadigm("TipsPopup", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    auto* tips = dynamic_cast<CTipsScreen*>(probe);
    if (tips != nullptr && tips->ShouldShowPopup(event->m_uTipID))
        PauseGame(false);
    delete probe;
    // The event belongs to the event manager: the queue keeps a copy.
    QueuePopup(new CTipPopupEvent(event->m_uTipID, event->m_Positions, event->m_Callback));
}

void CGameScreen::HandleEvent(CTipScreenClosedEvent* /*event*/, bool& /*handled*/)
{
    const CGameRules* rules = GetGameRules();
    if (rules != nullptr && rules->GetInfo().AllowPause && rules->GetInfo().AutoResume)
        ResumeGame();
}

int CGameScreen::GetAllowedChildScreenCount(CBaseScreen* hud) const
{
    if (hud == nullptr)
        return 0;
    // 1. Always allowed.
    int count = hud->GetChildCount("CannedChatScreen") + hud->GetChildCount("TutorialOverlayScreen");
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    // 2.-3. By the layout paradigm.
    if (globals->uiParadigm == UIParadigm_Tablet)
    {
        if (hud->IsChildPresent("TowerUpgradeScreen"))
            ++count;
    }
    else if (globals->uiParadigm != UIParadigm_Phone ||
             static_cast<float>(globals->screenWidth) / globals->layoutScale < 512.0f)
    {
        return count;
    }
    // 4. The panels that stay open.
    for (const char* panel : {"QuibSpawningScreen", "IncomeBoostScreen", "TowerSelectionScreen"})
    {
        if (hud->IsChildPresent(panel))
            ++count;
    }
    return count;
}

CBaseScreen* CGameScreen::GetScreenRoot()
{
    CBaseScreen* root = this;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    return root;
}

SEndGameScreenData CGameScreen::BuildEndGameScreenData(const CPopupEvent& popup) const
{
    SEndGameScreenData data;
    const auto* won = dynamic_cast<const CWonGameEvent*>(&popup);
    const auto* lost = dynamic_cast<const CLostGameEvent*>(&popup);
    const CGameRules* rules = GetGameRules();
    const int opponent = OtherSide(m_LocalSide);
    const auto lives = [this](int side)
    {
        const CGame* game = GetSideGame(side);
        const CGameProfile* profile = game != nullptr ? game->GetGameProfile() : nullptr;
        return profile != nullptr && profile->m_Health > 0 ? static_cast<uint32_t>(profile->m_Health) : 0u;
    };

    data.won = won != nullptr;
    data.liveMatch = m_Packet.networked;
    data.returnToLobbyAfterGame = rules != nullptr && rules->GetInfo().ReturnToLobbyAfterGame;
    data.returnToTournament = lost != nullptr && lost->m_Text == "TournamentScreen";
    data.normalEnd = won != nullptr || (lost != nullptr && lost->m_Reason != CLostGameEvent::Disconnected);
    data.battlePointsEarned = static_cast<uint32_t>(won != nullptr    ? won->m_Second
                                                    : lost != nullptr ? lost->m_uBattlePoints
                                                                      : 0);
    data.medallionsEarned = static_cast<uint32_t>(won != nullptr    ? won->m_First
                                                  : lost != nullptr ? lost->m_uMedallions
                                                                    : 0);
    data.matchId = m_Packet.matchData.matchId;
    if (opponent >= 0)
        data.opponent = m_Packet.players[static_cast<size_t>(opponent)];
    data.tournament = m_Packet.tournament;
    data.loserLives = lives(data.won ? opponent : m_LocalSide);
    data.winnerLives = lives(data.won ? m_LocalSide : opponent);
    data.roundLimitReached = m_RoundLimitLives[0] >= 0 && m_RoundLimitLives[1] >= 0;
    data.ghostMatch = m_bGhostMatch;
    data.medallionsInTitle = data.won && m_bGhostMatch;
    return data;
}

void CGameScreen::ProcessPopUps()
{
    // 1. Nothing waits.
    if (m_Popups.IsEmpty())
        return;

    // 2. The HUD the popups go on.
    CBaseScreen* root = GetScreenRoot();
    CBaseScreen* hud = root->GetScreenRecursive(IsSpectating() ? "SpectatorHudScreen" : "GameHudScreen");
    if (hud == nullptr)
        return;

    // 3. A closing rule-set popup takes this frame.
    if (CBaseScreen* rules = root->GetScreenRecursive("RuleSetPopup");
        rules != nullptr && rules->GetState() == SCREEN_RUNNING)
    {
        if (rules->GetParent() != nullptr)
            rules->GetParent()->Unload(rules);
        return;
    }

    // 4.-5. Only when nothing else is open on the HUD and no tower is being placed.
    if (static_cast<int>(hud->GetChildren().size()) != GetAllowedChildScreenCount(hud))
        return;
    if (IsChildPresent("TowerPlacementScreen"))
        return;

    // 6. The next popup.
    const std::unique_ptr<CPopupEvent> popup = m_Popups.Pop();
    const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
    const auto open = [&](const char* name, IScreenData* data)
    {
        CQuibsBaseScreen* screen = GetScreenForParadigm(name, paradigm, m_pGamePointers);
        if (screen == nullptr)
        {
            LOG_ERROR("GameScreen: no screen \"%s\" for a popup of type %d", name, popup->m_iPopupType);
            return;
        }
        hud->Load(screen, data, -5.0f, {});
    };
    switch (popup->m_iPopupType)
    {
    case CPopupEvent::ePopup_RuleInfo:
    {
        const auto* info = dynamic_cast<const CRuleInfoDisplayEvent*>(popup.get());
        SRuleSetPopupInfo data;
        data.roomName = info != nullptr ? info->m_sRoom : std::string();
        data.allowDontShow = info != nullptr && info->m_bFlag;
        data.tournament = m_Packet.tournament.HasId();
        data.cardBattle = m_Packet.gameMode == GM_CardBattle;
        open("RuleSetInfoScreen", &data);
        break;
    }
    case CPopupEvent::ePopup_Disconnect:
    {
        // The popup is told who is away; the helper's view may already have moved on.
        const auto* disconnect = dynamic_cast<const CDisconnectGameEvent*>(popup.get());
        SDisconnectScreenData data(disconnect != nullptr ? disconnect->m_iPlayer : CDisconnectHelper::eRemote);
        open("DisconnectScreen", &data);
        break;
    }
    case CPopupEvent::ePopup_OpponentSurrendered:
    {
        SAlertScreenData data(nullptr, "OPPONENT SURRENDERED!", "Your opponent has surrendered");
        open("AlertScreen", &data);
        break;
    }
    case CPopupEvent::ePopup_Won:
    case CPopupEvent::ePopup_Lost:
    {
        SEndGameScreenData data = BuildEndGameScreenData(*popup);
        open("EndGameScreen", &data);
        break;
    }
    case CPopupEvent::ePopup_Tip:
    {
        const auto* tip = dynamic_cast<const CTipPopupEvent*>(popup.get());
        CQuibsBaseScreen* screen = GetScreenForParadigm("TipsPopup", paradigm, m_pGamePointers);
        auto* tips = dynamic_cast<CTipsScreen*>(screen);
        if (tip == nullptr || tips == nullptr || !tips->ShouldShowPopup(tip->m_uTipID))
        {
            delete screen;
            break;
        }
        STipsInfo data;
        data.TipBits = tip->m_uTipID;
        data.Schedule = tip->m_Positions;
        data.Callback = tip->m_Callback;
        data.InGame = true;
        hud->Load(tips, &data, -5.0f, {});
        const CGameRules* rules = GetGameRules();
        if (rules != nullptr && rules->GetInfo().AllowPause)
            PauseGame(false);
        break;
    }
    case CPopupEvent::ePopup_AchievementUnlocked:
    case CPopupEvent::ePopup_StopSpectating:
    case CPopupEvent::ePopup_Unused:
        break;
    default:
        LOG_ERROR("******** unknown pop up type (%d) ******", popup->m_iPopupType);
        break;
    }
}

void CGameScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    const std::string& name = button->GetName();
    if (name == "AlertOk")
        TransitionToMainMenu(kMainMenuPlain, "", nullptr);
    else if (name == "AlertOk_SpectatorConnectionLost")
        ReturnToFrontEnd(false, false);
    else if (name == "ConfirmYes_TowerBoostConfirm")
        AnswerTowerBoostConfirmation(true);
    else if (name == "ConfirmNo_TowerBoostConfirm")
        AnswerTowerBoostConfirmation(false);
}

// ---------------------------------------------------------------------------------------------
// Leaving

void CGameScreen::TransitionTo(const std::string& screen, IScreenData* data)
{
    const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
    CQuibsBaseScreen* transition = GetScreenForParadigm("TransitionScreen", paradigm, m_pGamePointers);
    CQuibsBaseScreen* next = GetScreenForParadigm(screen, paradigm, m_pGamePointers);
    if (transition == nullptr || next == nullptr)
    {
        LOG_ERROR("GameScreen: cannot leave the match for \"%s\"", screen.c_str());
        delete transition;
        delete next;
        delete data;
        return;
    }
    // The transition takes the next screen and its data out of the record.
    STransitionScreenData record;
    record.m_pNextScreen = next;
    record.m_pNextScreenData = data;
    GetScreenRoot()->Load(transition, &record, -20.0f, {});
    LOG_WARNING("GameScreen: leaving the match for %s", screen.c_str());
}

void CGameScreen::TransitionToMainMenu(int state, const std::string& screen, IScreenData* data)
{
    auto* menu = new SMainMenuScreenData();
    menu->m_eState = state;
    menu->m_sScreenName = screen;
    menu->m_pScreenData = data;
    TransitionTo("MainMenuScreen", menu);
}

void CGameScreen::ReturnPlayersToLobby()
{
    // 3. A match long enough resets the matchmaking wait.
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (!IsSpectating() && profile != nullptr && GetLocalGameTime() >= m_Settings.waitTimerResetThreshold)
        profile->MatchmakingWaitTime = -1.0f;

    // 1., 2., 4. The battle lobby, which would keep the match connection, is not built yet: the
    // way back is the front end's, and the connection closes with the match.
    LOG_ERROR("GameScreen: the battle lobby is not available; the match returns to the main menu");
    TransitionToMainMenu(kMainMenuPlain, "", nullptr);
}

void CGameScreen::ReturnToUpgrades()
{
    TransitionToMainMenu(kMainMenuShop, "TowersShopScreen", nullptr);
}

void CGameScreen::ReturnToFrontEnd(bool plain, bool tournament)
{
    // 1.-2. The next room, for new players.
    const CGameRules* rules = GetGameRules();
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    CRoomDataList* rooms = m_pGamePointers != nullptr ? m_pGamePointers->m_pRoomDataList : nullptr;
    const RoomInfo* nextRoom = nullptr;
    if (rules != nullptr && rules->GetInfo().StartMatchAfterGame && !plain && profile != nullptr && rooms != nullptr)
    {
        std::string room;
        if (rules->GetInfo().UseCards)
        {
            if (!profile->HasSeenScreenHelp("card_battle_tutorial"))
                room = rooms->m_sNewCardPlayerRoom.empty() ? kDefaultCardBattleRoom : rooms->m_sNewCardPlayerRoom;
        }
        else if (profile->BattleScore == 0 && profile->Played == 0)
        {
            room = rooms->m_sNewPlayerRoom.empty() ? kDefaultNewPlayerRoom : rooms->m_sNewPlayerRoom;
        }
        if (!room.empty())
        {
            nextRoom = rooms->GetRoomByName(room);
            if (nextRoom == nullptr)
                LOG_ERROR("GameScreen: the next room \"%s\" is not in the room list", room.c_str());
        }
    }

    // 3. The destination.
    const bool tournamentMatch = m_Packet.tournament.HasId() && !IsSpectating() && !plain;
    if ((tournamentMatch || tournament) && !plain)
    {
        // The tournament screens are not built yet: the match connection goes as it would for
        // them, and the player lands on the main menu.
        if (CLegacyNetworkQueue* queue = GetNetworkQueue())
            queue->Disconnect(CLegacyNetworkQueue::CLEAR_QUEUES);
        LOG_ERROR("GameScreen: the tournament screens are not available; the match returns to the main menu");
        TransitionToMainMenu(kMainMenuPlain, "", nullptr);
        return;
    }
    if (IsSpectating() && !plain)
    {
        LOG_ERROR("GameScreen: the replay browser is not available; the spectator returns to the main menu");
        TransitionToMainMenu(kMainMenuPlain, "", nullptr);
        return;
    }
    if (nextRoom != nullptr && !plain)
    {
        auto* matchmaking = new SMatchMakingScreenData();
        matchmaking->eGameMode = static_cast<eGameModes>(nextRoom->gameMode);
        matchmaking->sReturnScreen = "MainMenuScreen";
        matchmaking->sRoomName = nextRoom->name;
        TransitionToMainMenu(kMainMenuOpenScreen, "ZelkMatchmakingScreen", matchmaking);
        return;
    }
    TransitionToMainMenu(kMainMenuPlain, "", nullptr);
}

eREACH_Availability CGameScreen::GetReachability() const
{
    return m_pApp != nullptr ? m_pApp->GetGoogleReachable() : REACH_NOT_REACHABLE;
}

void CGameScreen::UnloadAudio()
{
    // The menu's music again, at its own volume.
    if (C_GameMusicManager* music = C_GameMusicManager::Instance())
        music->StartNewTrack(kMenuMusic);
}

std::string CGameScreen::SanitiseAnalyticsUrl(const std::string& url)
{
    static const std::string kHttps = "https://";
    if (url.size() > kHttps.size() && url.compare(0, kHttps.size(), kHttps) == 0)
        return url;
    return std::string();
}

void CGameScreen::CheckReloadAnalytics()
{
    const CGameRules* rules = GetGameRules();
    if (rules == nullptr || rules->GetInfo().SandboxGame != 1)
        return;

    // 1. The groups the sandbox turned off.
    REZodedudad::Instance()->EnableAnalyticsGroup(true, AnalyticsEventGroups::Global);
    REZodedudad::Instance()->EnableAnalyticsGroup(true, AnalyticsEventGroups::Gameplay);

    // 2. The server's analytics settings, as at start-up.
    REZodedudad_Redshift* sender = m_pGamePointers != nullptr ? m_pGamePointers->m_pAnalytics : nullptr;
    const BRSKUSettings* sku = BRSKUSettings::GetInstance();
    if (sender == nullptr || sku == nullptr || !sku->HasCompleted())
        return;
    const nlohmann::json block = sku->GetData("analytics_settings", false);
    if (!block.is_object())
        return;
    int throttle = 100;
    if (const auto found = block.find("throttle_percentage"); found != block.end())
    {
        if (!found->is_number_integer())
        {
            BR_ASSERT(false, "analytics_settings: \"throttle_percentage\" is not an integer");
            return;
        }
        throttle = found->get<int>();
    }
    if (const auto found = block.find("url"); found != block.end())
    {
        // The collector is only ever reached over https; anything else is dropped.
        const std::string url = found->is_string() ? SanitiseAnalyticsUrl(found->get<std::string>()) : std::string();
        if (url.empty())
            LOG_ERROR("GameScreen: the server's analytics address is not https; it is not used");
        else
            sender->SetBaseUrl(url);
    }
    sender->SetAccepting(static_cast<int64_t>(CPlayerProfileV1::s_uiAnalyticsThrottle) <= throttle);
    if (const auto found = block.find("event_groups"); found != block.end() && found->is_object())
    {
        JSONObject groups;
        for (const auto& [key, value] : found->items())
            groups.emplace(key, value);
        REZodedudad::Instance()->ApplyEventGroupSettings(static_cast<int>(CPlayerProfileV1::s_uiAnalyticsThrottle),
                                                         groups);
    }
}
