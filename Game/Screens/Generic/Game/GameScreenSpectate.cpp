// The in-game screen and recorded or watched streams: a challenge against a recorded ghost, and
// the pace at which a watched match is played so that it stays close behind its live streams.
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <utility>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Game/Events/LobbyNetworkEvents.h"
#include "Game/Events/SpectatorCatchUpEvents.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Game/Game.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Game/Data/BankData.h"
#include "Game/Objects/Game/GameController.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/Tournaments/TournamentHelpers.h"
#include "Game/Screens/Generic/Menu/Lumo/ReplaySession.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Settings/ReplaySettings.h"
#include "Game/Objects/Spectate/SpectateClient.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Menu/TransitionScreen.h"
#include "Game/Screens/Screens.h"

namespace
{
// No frame moves a recording on by more than this (seconds), however long it was.
constexpr float kMaxPlaybackAdvance = 1.0f;

bool StreamSideFinished(const CGame* game)
{
    return game != nullptr && game->m_bGameEnded;
}

// Closes a match still open and opens the packet's match behind the loading screen; false (the
// packet dropped) when the match screens are missing.
bool OpenMatchBehindLoading(CBaseScreen* root, CGameSystemPointers* pointers, std::unique_ptr<SGameScreenPacket> packet)
{
    if (CBaseScreen* open = root->GetScreenRecursive("GameScreen"))
    {
        if (open->GetParent() != nullptr)
            open->GetParent()->Unload(open);
    }
    const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
    CQuibsBaseScreen* next = GetScreenForParadigm("GameScreen", paradigm, pointers);
    CQuibsBaseScreen* transition =
        next != nullptr ? GetScreenForParadigm("TransitionScreen", paradigm, pointers) : nullptr;
    if (transition == nullptr)
    {
        delete next;
        return false;
    }
    STransitionScreenData record;
    record.m_pNextScreen = next;
    record.m_pLoader = dynamic_cast<ITransitionLoader*>(next);
    record.m_pNextScreenData = packet.release();
    root->Load(transition, &record, -20.0f, {});
    return true;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Entering a ghost match

SPlayerPacket CGameScreen::BuildSpectatePlayerPacket(const SSendingPlayerInfo& info)
{
    SPlayerPacket packet;
    packet.decal = info.quibDecal;
    packet.profileSkin = info.profileSkin;
    packet.projectileSkin = info.projectileSkin;
    packet.skinParts = info.towerSkins;
    packet.stats.BRID = info.accountId;
    packet.stats.Name = info.name;
    packet.stats.GuildID = info.clanId;
    packet.stats.Wins = info.wins;
    packet.stats.WinsCard = info.cardWins;
    packet.stats.WinsStandard = info.standardWins;
    packet.stats.Losses = info.losses;
    packet.stats.LossesCard = info.cardLosses;
    packet.stats.LossesStandard = info.standardLosses;
    packet.stats.Battlescore = info.battleScore;
    packet.stats.MedallionsCurrent = info.medallions;
    packet.analyticsId = info.analyticsUserId;
    return packet;
}

SGameScreenPacket CGameScreen::BuildGhostPacket(const std::string& matchId,
                                                const Replays::tSharedSpectateClients& clients,
                                                const SMatchMetadata& metadata, CGameSystemPointers* pointers,
                                                int targetRound, int playerLives, int ghostLives, int reward,
                                                bool powerCooldown, bool startRoundsEarly)
{
    SGameScreenPacket packet;
    // The recorded host's stream tells the room and the map; the ghost is the recorded guest.
    if (clients != nullptr)
    {
        const Replays::CSpectateClient& host = (*clients)[0];
        const Replays::CSpectateClient& ghost = (*clients)[1];
        packet.roomIndex = host.GetRoomID();
        packet.roomName = host.GetRoomName();
        packet.mapName = host.GetPlayerInfo().map;
        packet.players[1] = BuildSpectatePlayerPacket(ghost.GetPlayerInfo());
    }
    SPlayerPacket& ghost = packet.players[1];
    ghost.stats.Name = kGhostName;
    ghost.towers = metadata.playerTowers[1];

    // The local player plays with its own name, statistics and powers, on the recorded host's
    // towers.
    SPlayerPacket& local = packet.players[0];
    const CPlayerProfileV1* profile = pointers != nullptr ? pointers->m_pPlayerProfile : nullptr;
    if (profile != nullptr)
        local.stats = profile->GetPlayerStats(false);
    local.towers = metadata.playerTowers[0];
    local.powers = metadata.playerPowers[0];

    // The rules: the recorded mode and its further modes, the ghost's own last.
    eGameModes mode = GM_Assault;
    if (!TryParse(metadata.modeName, mode))
        LOG_ERROR("Ghost match %s: unknown game mode \"%s\"; playing Assault", matchId.c_str(),
                  metadata.modeName.c_str());
    packet.gameMode = mode;
    packet.gameModeNames = {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/" + ToString(mode) + ".mode"};
    for (const std::string& extra : metadata.extraModes)
    {
        if (!extra.empty())
            packet.gameModeNames.push_back("Modes/" + extra + ".mode");
    }
    packet.gameModeNames.push_back("Modes/Ghost.mode");
    packet.ruleSetName = metadata.ruleSet;
    if (pointers != nullptr && pointers->m_pRuleSetDataList != nullptr)
    {
        const std::set<std::string> combination(metadata.extraModes.begin(), metadata.extraModes.end());
        if (const SRuleSetInfo* rules = pointers->m_pRuleSetDataList->GetRulesetFromCombo(combination))
            packet.ruleSetName = rules->name;
    }

    // No connection: the ghost is hosted here, and the match starts at once.
    packet.playerIndex = 0;
    packet.privateMatch = false;
    packet.networked = false;
    packet.forbiddenAreaOverlay = true;
    packet.matchData.matchId = matchId;
    packet.spectateClients = clients;
    packet.matchMetadata = metadata;
    packet.challengeTargetRound = static_cast<uint32_t>(std::max(0, targetRound));
    packet.playerStartingLives = static_cast<uint32_t>(std::max(1, playerLives));
    packet.opponentStartingLives = static_cast<uint32_t>(std::max(1, ghostLives));
    packet.challengeReward = static_cast<uint32_t>(std::max(0, reward));
    packet.globalPowerCooldown = powerCooldown;
    packet.mayStartRoundsEarly = startRoundsEarly;
    return packet;
}

void CGameScreen::EnterGhostGame(const std::string& matchId, const Replays::tSharedSpectateClients& clients,
                                 const SMatchMetadata& metadata, CGameSystemPointers* pointers, int targetRound,
                                 int playerLives, int ghostLives, int reward, bool powerCooldown, bool startRoundsEarly)
{
    if (clients == nullptr || !(*clients)[0].GetIsReadyForGame() || !(*clients)[1].GetIsReadyForGame())
    {
        LOG_ERROR("Ghost match %s refused: its recording was not read into both players", matchId.c_str());
        return;
    }
    CBaseScreen* root = pointers != nullptr ? pointers->m_pScreenManager : nullptr;
    if (root == nullptr)
    {
        LOG_ERROR("Ghost match %s refused: there are no screens to open it in", matchId.c_str());
        return;
    }
    auto packet = std::make_unique<SGameScreenPacket>(BuildGhostPacket(matchId, clients, metadata, pointers,
                                                                       targetRound, playerLives, ghostLives, reward,
                                                                       powerCooldown, startRoundsEarly));

    // A match still open goes; the new one opens behind the loading screen.
    if (!OpenMatchBehindLoading(root, pointers, std::move(packet)))
    {
        LOG_ERROR("Ghost match %s: the match screens are missing", matchId.c_str());
        return;
    }
    LOG_WARNING("Ghost match %s against %s, target round %d", matchId.c_str(),
                (*clients)[1].GetPlayerInfo().name.c_str(), targetRound);
}

// ---------------------------------------------------------------------------------------------
// Entering a watched match

SGameScreenPacket CGameScreen::BuildSpectatePacket(const std::string& matchId,
                                                   const Replays::tSharedSpectateClients& clients,
                                                   const SMatchMetadata& metadata)
{
    SGameScreenPacket packet;
    if (clients != nullptr)
    {
        const Replays::CSpectateClient& host = (*clients)[0];
        packet.roomIndex = host.GetRoomID();
        packet.roomName = host.GetRoomName();
        packet.mapName = host.GetPlayerInfo().map;
        for (size_t side = 0; side < packet.players.size(); ++side)
            packet.players[side] = BuildSpectatePlayerPacket((*clients)[side].GetPlayerInfo());
    }
    for (size_t side = 0; side < packet.players.size(); ++side)
    {
        packet.players[side].towers = metadata.playerTowers[side];
        packet.players[side].powers = metadata.playerPowers[side];
    }
    eGameModes mode = GM_Assault;
    if (!metadata.modeName.empty() && !TryParse(metadata.modeName, mode))
        LOG_ERROR("Watched match %s: unknown game mode \"%s\"; shown as Assault", matchId.c_str(),
                  metadata.modeName.c_str());
    packet.gameMode = mode;
    packet.gameModeNames = {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/" + ToString(mode) + ".mode"};
    for (const std::string& extra : metadata.extraModes)
    {
        if (!extra.empty())
            packet.gameModeNames.push_back("Modes/" + extra + ".mode");
    }
    packet.ruleSetName = metadata.ruleSet;
    // Nobody plays here: both sides follow their streams, and the match waits for no one.
    packet.playerIndex = kNoLocalSide;
    packet.privateMatch = false;
    packet.networked = false;
    packet.matchData.matchId = matchId;
    packet.spectateClients = clients;
    packet.matchMetadata = metadata;
    return packet;
}

void CGameScreen::EnterSpectateGame(const std::string& matchId, const Replays::tSharedSpectateClients& clients,
                                    const SMatchMetadata& metadata,
                                    const std::shared_ptr<Tournament::STournamentPublicData>& tournament,
                                    CGameSystemPointers* pointers)
{
    if (clients == nullptr || !(*clients)[0].GetIsReadyForGame() || !(*clients)[1].GetIsReadyForGame())
    {
        LOG_ERROR("Watching match %s refused: its streams are not ready", matchId.c_str());
        return;
    }
    CBaseScreen* root = pointers != nullptr ? pointers->m_pScreenManager : nullptr;
    if (root == nullptr)
    {
        LOG_ERROR("Watching match %s refused: there are no screens to open it in", matchId.c_str());
        return;
    }
    auto packet = std::make_unique<SGameScreenPacket>(BuildSpectatePacket(matchId, clients, metadata));
    if (tournament != nullptr)
        packet->tournament = Tournament::STournamentData(tournament->id);

    // A match still open goes; the watched one opens behind the loading screen.
    if (!OpenMatchBehindLoading(root, pointers, std::move(packet)))
    {
        LOG_ERROR("Watching match %s: the match screens are missing", matchId.c_str());
        return;
    }
    LOG_WARNING("Watching match %s: %s against %s", matchId.c_str(), (*clients)[0].GetPlayerInfo().name.c_str(),
                (*clients)[1].GetPlayerInfo().name.c_str());
}

// ---------------------------------------------------------------------------------------------
// The ghost's recording

void CGameScreen::ProcessGhost(const SGameTime& time)
{
    // 1. The match is over.
    if (StreamSideFinished(m_SideGames[0]) || StreamSideFinished(m_SideGames[1]))
        return;
    // 2. The recording and the match start together.
    if (!m_bStarted)
    {
        StartGame();
        if (CGameProfile* local = GetLocalProfile())
            local->RecordGameStartTime();
        return;
    }
    // 3.-4. The recording moves on with the match.
    const float advance = std::min(kMaxPlaybackAdvance, time.fDeltaTime * m_PlaybackSpeed * m_SpectateSpeed);
    m_PlaybackTime += advance;
    if (m_ResumeCountdown > 0.0f)
    {
        m_ResumeCountdown -= advance;
        if (m_ResumeCountdown <= 0.0f)
        {
            m_ResumeCountdown = -1.0f;
            ResumeGame();
        }
    }
    // 5. The ghost's recorded actions come out on its stream's bus, where its controller listens.
    if (m_Packet.spectateClients != nullptr)
        (*m_Packet.spectateClients)[1].Process(time.fDeltaTime, m_PlaybackTime);
}

// ---------------------------------------------------------------------------------------------
// Watching

CGameScreen::SSpectateStep CGameScreen::PaceSpectating(const SSpectatePace& in)
{
    using namespace Replays::Settings;
    SSpectateStep out;
    out.catchingUp = in.catchingUp;
    float playback = in.playbackTime;

    // The target the playback heads for.
    float target = 0.0f;
    if (in.gameEndKnown)
    {
        if (in.resumePending || in.bothConnected)
            target = in.latest;
        else
        {
            out.jumpToGameEnd = true;
            playback = in.gameEndTime;
            target = in.gameEndTime;
        }
    }
    else if (in.bothConnected)
        target = in.disconnectPending ? in.nextDisconnect : in.latest - fSpectateLeadTime;
    else
    {
        target = playback + in.candidateAdvance;
        if (in.resumePending)
        {
            const float resumeTarget = std::max(in.latest - fSpectateLeadTime, in.nextResume - fSpectateLeadTime);
            if (resumeTarget > playback)
                target = resumeTarget;
        }
    }
    const float lead = target - playback;

    // The pace.
    enum class ePace
    {
        Stall,
        Fast,
        Normal,
        Slow
    };
    ePace pace = ePace::Normal;
    if (lead <= 0.0f)
        pace = ePace::Stall;
    else if (in.gameEndKnown)
        pace = in.latest - fGameEndLeadTime - playback > fFastThreshold ? ePace::Fast : ePace::Normal;
    else if (in.latest - fSpectateLeadTime - playback > fFastThreshold)
        pace = ePace::Fast;
    else if (in.disconnectPending || lead > fSlowThreshold)
        pace = ePace::Normal;
    else
        pace = ePace::Slow;

    float speed = 1.0f;
    switch (pace)
    {
    case ePace::Stall:
        speed = 0.0f;
        if (!out.catchingUp && in.bothConnected)
        {
            out.catchingUp = true;
            out.sendCatchingUp = true;
        }
        break;
    case ePace::Fast:
        speed = fMaxSpeed;
        if (lead > fFastThreshold * fCatchingUpFudge && !out.catchingUp)
        {
            out.catchingUp = true;
            out.sendCatchingUp = true;
        }
        break;
    case ePace::Normal:
    case ePace::Slow:
        speed = pace == ePace::Slow ? std::min(1.0f, lead / fSlowThreshold) : 1.0f;
        if (out.catchingUp)
        {
            out.catchingUp = false;
            out.sendCaughtUp = true;
        }
        break;
    }

    // A frame never runs past what has arrived: it lands on a pending disconnect, or takes part of
    // the lead that is left.
    if (!in.gameEndKnown && in.frameDelta > 0.0f && lead > 0.0f && speed * in.frameDelta > lead)
        speed = (in.disconnectPending ? 1.0f : fStallFraction) * lead / in.frameDelta;
    out.speed = std::clamp(speed, 0.0f, fMaxSpeed);
    out.advance = std::min(fMaxDT, out.speed * in.frameDelta);
    return out;
}

void CGameScreen::ProcessSpectating(const SGameTime& time)
{
    Replays::tSharedSpectateClients clients = m_Packet.spectateClients;
    const bool live =
        clients == nullptr || (*clients)[0].GetSpectateMode() == Replays::CSpectateClient::eSpectateMode_Live;

    // 1. The first frame starts the match.
    if (!m_bStarted)
    {
        StartGame();
        if (m_pGamePointers != nullptr && m_pGamePointers->m_pGameProfile != nullptr)
            m_pGamePointers->m_pGameProfile->RecordGameStartTime();
    }
    else
    {
        CEventManager* events = GetScreenEvents();
        // 2. What this frame would play at the pace last chosen.
        float advance = std::min(kMaxPlaybackAdvance, time.fDeltaTime * m_PlaybackSpeed * m_SpectateSpeed);

        if (StreamSideFinished(m_SideGames[0]))
        {
            // 3. The watched match is over: real time, and any catching up has ended.
            m_PlaybackSpeed = 1.0f;
            if (m_bCatchingUp)
            {
                CEventManager::SendEvent(events, new CSpectatorCaughtUpEvent());
                m_bCatchingUp = false;
            }
        }
        else if (live && clients != nullptr)
        {
            Replays::CSpectateClient& first = (*clients)[0];
            Replays::CSpectateClient& second = (*clients)[1];
            // 5. The end of the match is known once both streams have passed their grace period.
            if (!m_bGameEndKnown)
            {
                if (first.GetHasReceivedGameEndMessage() != second.GetHasReceivedGameEndMessage())
                    (first.GetHasReceivedGameEndMessage() ? second : first).NotifyGameEndMessageReceived();
                if (first.HasGameEndGracePeriodElapsed() && second.HasGameEndGracePeriodElapsed())
                {
                    m_bGameEndKnown = true;
                    m_GameEndTime = std::max(first.GetGameEndTime(), second.GetGameEndTime());
                }
            }
            // 6. What the streams hold ahead.
            SSpectatePace pace;
            pace.playbackTime = m_PlaybackTime;
            pace.frameDelta = time.fDeltaTime;
            pace.candidateAdvance = advance;
            pace.gameEndKnown = m_bGameEndKnown;
            pace.gameEndTime = m_GameEndTime;
            pace.latest = std::min(first.GetMostRecentMessageTime(), second.GetMostRecentMessageTime());
            for (const Replays::CSpectateClient* client : {&first, &second})
            {
                float at = 0.0f;
                if (client->GetPendingMessageTime(at, eNET_OpponentDisconnected) &&
                    (!pace.disconnectPending || at < pace.nextDisconnect))
                {
                    pace.disconnectPending = true;
                    pace.nextDisconnect = at;
                }
            }
            for (const Replays::CSpectateClient* client : {&first, &second})
            {
                float at = 0.0f;
                if (client->GetPendingMessageTime(at, eNET_DisconnectHostResume) &&
                    (!pace.disconnectPending || at < pace.nextDisconnect) &&
                    (!pace.resumePending || at < pace.nextResume))
                {
                    pace.resumePending = true;
                    pace.nextResume = at;
                }
            }
            pace.bothConnected = m_PlayerConnected[0] && m_PlayerConnected[1];
            pace.catchingUp = m_bCatchingUp;

            // 7.-8. The catch-up rule.
            const SSpectateStep step = PaceSpectating(pace);
            if (step.jumpToGameEnd)
            {
                m_PlaybackTime = m_GameEndTime;
                ResumeGame();
            }
            if (step.sendCatchingUp)
                CEventManager::SendEvent(events, new CSpectatorCatchingUpEvent(true));
            if (step.sendCaughtUp)
                CEventManager::SendEvent(events, new CSpectatorCaughtUpEvent());
            m_bCatchingUp = step.catchingUp;
            m_PlaybackSpeed = step.speed;
            advance = step.advance;
        }
        // 4. A recording plays at the chosen speed without catching up.

        // 10. The streams release what the playback has reached.
        m_PlaybackTime += advance;
        if (m_ResumeCountdown > 0.0f)
        {
            m_ResumeCountdown -= advance;
            if (m_ResumeCountdown <= 0.0f)
            {
                m_ResumeCountdown = -1.0f;
                ResumeGame();
            }
        }
        if (clients != nullptr)
        {
            (*clients)[0].Process(time.fDeltaTime, m_PlaybackTime);
            (*clients)[1].Process(time.fDeltaTime, m_PlaybackTime);
        }

        // 11. Each side steps through the advance, slowed as its stream asks.
        float slowest = 1.0f;
        for (const CGame* game : m_SideGames)
        {
            if (game != nullptr && game->GetGameProfile() != nullptr)
                slowest = std::min(slowest, game->GetGameProfile()->m_SimulationSpeedFactor);
        }
        const float scaled = advance * std::max(0.0f, slowest);
        for (int side = 0; side < kSideCount; ++side)
        {
            CGame* game = m_SideGames[side];
            m_SideAccumulators[side] += scaled;
            while (m_SideAccumulators[side] >= CMatchLoop::kStepLength)
            {
                SGameTime step = time;
                step.fDeltaTime = CMatchLoop::kStepLength;
                if (side == 0)
                    UpdateRoundStartTimer(step);
                if (game != nullptr)
                    game->Process(step);
                if (m_Controllers[side] != nullptr && game != nullptr && !game->m_bGameEnded)
                    m_Controllers[side]->FixedProcess(step);
                m_SideAccumulators[side] -= CMatchLoop::kStepLength;
            }
            ProcessSuddenDeath();
            if (m_SideAccumulators[side] < 0.001f)
                m_SideAccumulators[side] = 0.0f;
        }
        if (m_SpectateSpeed > 0.0f)
        {
            m_WatchTime += time.fDeltaTime;
            if (!m_bViewCounted && m_WatchTime > Replays::Settings::fMinSpectateTimeForView)
            {
                m_bViewCounted = true;
                AddView();
            }
        }
        ProcessPopUps();
    }

    // 12. A live watch whose connection went away.
    const CLegacyNetworkQueue* queue = GetNetworkQueue();
    if (live && queue != nullptr && !queue->GetHasConnected())
        OnDisconnect(0);
}

// ---------------------------------------------------------------------------------------------
// The end of watching

void CGameScreen::AddView()
{
    const std::string& matchId = m_Packet.matchData.matchId;
    LOG_WARNING("GameScreen: match %s watched for %.0f s; a view is counted", matchId.c_str(),
                static_cast<double>(m_WatchTime));
    if (m_pGamePointers == nullptr)
        return;
    if (CMatchmakingManager* matchmaking = m_pGamePointers->m_pMatchmakingManager)
        matchmaking->ViewMatch(matchId);
    if (CBankData* bank = m_pGamePointers->m_pBankData)
    {
        for (const SPlayerPacket& player : m_Packet.players)
        {
            if (!player.stats.BRID.empty())
                bank->AddValue(player.stats.BRID, "replay_stats", "views", 1, true);
        }
    }
    if (!m_Packet.tournament.id.empty())
        Tournament::ModifyTournamentViews(m_Packet.tournament.id, 1);
}

void CGameScreen::HandleEvent(CChangeSimulationSpeedEvent* event, bool& /*handled*/)
{
    if (!IsSpectating() || !std::isfinite(event->m_fSpeed))
        return;
    const float speed = std::max(0.0f, event->m_fSpeed);
    if (speed != m_SpectateSpeed)
        LOG_WARNING("GameScreen: watching match %s at speed %g", m_Packet.matchData.matchId.c_str(),
                    static_cast<double>(speed));
    SetSpectateSpeed(speed);
}

void CGameScreen::HandleEvent(CStopSpectatingEvent* event, bool& /*handled*/)
{
    if (!IsSpectating())
        return;

    // 1. A match watched to its end counts a view, however short the watch.
    const bool left = event->m_Reason == CStopSpectatingEvent::eEnd_SpectatorLeft;
    if (!m_bViewCounted && !left)
    {
        m_bViewCounted = true;
        AddView();
    }

    // 2. Both games end.
    EndGame();

    // 3. A side's end is shown by the spectator's own HUD.
    if (!left)
    {
        static const char* const kEnds[] = {"left", "died", "surrendered", "gone"};
        const uint32_t end = static_cast<uint32_t>(event->m_Reason);
        LOG_WARNING("GameScreen: watched match %s over: side %d won, the other %s", m_Packet.matchData.matchId.c_str(),
                    event->m_iWinningSide, end < 4 ? kEnds[end] : "ended");
        return;
    }

    // 4. The spectator leaves.
    const CGame* first = m_SideGames[0];
    const bool finished = first != nullptr && first->m_bGameEnded;
    const CGameProfile* firstProfile = first != nullptr ? first->GetGameProfile() : nullptr;
    const std::string startTimestamp = firstProfile != nullptr ? firstProfile->m_GameStartTime : std::string();
    const long long gameTime = firstProfile != nullptr ? static_cast<long long>(firstProfile->m_TimePlayed) : 0;
    const int round = firstProfile != nullptr ? firstProfile->m_CurrentRound : 0;
    ReturnToFrontEnd(event->m_sReturnScreen == "MainMenuScreen", event->m_sReturnScreen == "TournamentScreen");
    const Replays::tSharedSpectateClients& clients = m_Packet.spectateClients;
    const bool replay =
        clients != nullptr && (*clients)[0].GetSpectateMode() != Replays::CSpectateClient::eSpectateMode_Live;
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    const bool liked = profile != nullptr && profile->IsReplayLiked(m_Packet.matchData.matchId);

    // 5. Analytics.
    REZodedudadData data("LMOQuitMatch");
    data.AddPair("start_game_timestamp", startTimestamp);
    data.AddPair("matchID", m_Packet.matchData.matchId);
    data.AddPair("gameTime", gameTime);
    data.AddPair("currentRound", round);
    data.AddPair("finished", finished ? 1 : 0);
    data.AddPair("likedMatch", liked ? 1 : 0);
    data.AddPair("viewedMatch", m_bViewCounted ? 1 : 0);
    data.AddPair("type", replay ? "replay" : "live");
    data.AddPair("sessionMatches", static_cast<unsigned long long>(Replays::Session::uMatchesViewed));
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);
}
