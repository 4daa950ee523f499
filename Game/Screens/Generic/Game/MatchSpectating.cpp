// How recorded and watched streams are played in a match: the playback clock a ghost's
// recording follows, and the pace at which a watched match stays close behind its live streams,
// with the view it counts once watched long enough.
#include "Game/Screens/Generic/Game/MatchSpectating.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Game/Data/BankData.h"
#include "Game/Events/ChangeSimulationSpeedEvent.h"
#include "Game/Events/SpectatorCatchUpEvents.h"
#include "Game/Events/StopSpectatingEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Game/GameController.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Replays/SpectateClient.h"
#include "Game/Objects/Tournaments/TournamentHelpers.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/MatchClock.h"
#include "Game/Screens/Generic/Game/MatchSideSet.h"
#include "Game/Match/MatchNetwork.h"
#include "Game/Screens/Generic/Game/MatchLoop.h"
#include "Game/Screens/Generic/Game/MatchContext.h"
#include "Game/Screens/Generic/Game/MatchEnding.h"
#include "Game/Screens/Generic/Game/MatchExit.h"
#include "Game/Screens/Generic/Game/MatchPopups.h"
#include "Game/Match/MatchRounds.h"
#include "Game/Match/MatchSuddenDeath.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySession.h"
#include "Game/Settings/ReplaySettings.h"

namespace
{
// No frame moves a recording on by more than this (seconds), however long it was.
constexpr float kMaxPlaybackAdvance = 1.0f;

bool StreamSideFinished(const CGame* game)
{
    return game != nullptr && game->m_bGameEnded;
}
} // namespace

CMatchSpectating::CMatchSpectating(CMatchContext& match) : m_Match(match) {}

// ---------------------------------------------------------------------------------------------
// The ghost's recording

void CMatchSpectating::ProcessGhost(const SGameTime& time)
{
    // 1. The match is over.
    if (StreamSideFinished(m_Match.GetSideGame(0)) || StreamSideFinished(m_Match.GetSideGame(1)))
        return;
    // 2. The recording and the match start together.
    if (!m_Match.parts.clock->HasStarted())
    {
        m_Match.parts.clock->Start();
        if (CGameProfile* local = m_Match.GetLocalProfile())
            local->RecordGameStartTime();
        return;
    }
    // 3.-4. The recording moves on with the match.
    const float advance = std::min(kMaxPlaybackAdvance, time.fDeltaTime * m_PlaybackSpeed * m_SpectateSpeed);
    AdvancePlayback(advance);
    // 5. The ghost's recorded actions come out on its stream's bus, where its controller listens.
    if (m_Match.packet.spectateClients != nullptr)
        (*m_Match.packet.spectateClients)[1].Process(time.fDeltaTime, m_PlaybackTime);
}

// ---------------------------------------------------------------------------------------------
// Watching

CMatchSpectating::SSpectateStep CMatchSpectating::PaceSpectating(const SSpectatePace& in)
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

void CMatchSpectating::Process(const SGameTime& time)
{
    Replays::tSharedSpectateClients clients = m_Match.packet.spectateClients;
    const bool live =
        clients == nullptr || (*clients)[0].GetSpectateMode() == Replays::CSpectateClient::eSpectateMode_Live;

    // 1. The first frame starts the match.
    if (!m_Match.parts.clock->HasStarted())
    {
        m_Match.parts.clock->Start();
        if (m_Match.pointers != nullptr && m_Match.pointers->m_pGameProfile != nullptr)
            m_Match.pointers->m_pGameProfile->RecordGameStartTime();
    }
    else
    {
        CEventManager* events = m_Match.GetScreenEvents();
        // 2. What this frame would play at the pace last chosen.
        float advance = std::min(kMaxPlaybackAdvance, time.fDeltaTime * m_PlaybackSpeed * m_SpectateSpeed);

        if (StreamSideFinished(m_Match.GetSideGame(0)))
        {
            // 3. The watched match is over: real time, and any catching up has ended.
            m_PlaybackSpeed = 1.0f;
            if (m_bCatchingUp)
            {
                CEventManager::SendEvent(events, std::make_unique<CSpectatorCaughtUpEvent>());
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
            pace.bothConnected =
                m_Match.parts.network->IsPlayerConnected(0) && m_Match.parts.network->IsPlayerConnected(1);
            pace.catchingUp = m_bCatchingUp;

            // 7.-8. The catch-up rule.
            const SSpectateStep step = PaceSpectating(pace);
            if (step.jumpToGameEnd)
            {
                m_PlaybackTime = m_GameEndTime;
                m_Match.parts.clock->Resume();
            }
            if (step.sendCatchingUp)
                CEventManager::SendEvent(events, std::make_unique<CSpectatorCatchingUpEvent>(true));
            if (step.sendCaughtUp)
                CEventManager::SendEvent(events, std::make_unique<CSpectatorCaughtUpEvent>());
            m_bCatchingUp = step.catchingUp;
            m_PlaybackSpeed = step.speed;
            advance = step.advance;
        }
        // 4. A recording plays at the chosen speed without catching up.

        // 10. The streams release what the playback has reached.
        AdvancePlayback(advance);
        if (clients != nullptr)
        {
            (*clients)[0].Process(time.fDeltaTime, m_PlaybackTime);
            (*clients)[1].Process(time.fDeltaTime, m_PlaybackTime);
        }

        // 11. Each side steps through the advance, slowed as its stream asks.
        float slowest = 1.0f;
        for (const CGame* game : m_Match.parts.sides->Games())
        {
            if (game != nullptr && game->GetGameProfile() != nullptr)
                slowest = std::min(slowest, game->GetGameProfile()->m_SimulationSpeedFactor);
        }
        const float scaled = advance * std::max(0.0f, slowest);
        for (int side = 0; side < CGameScreen::kSideCount; ++side)
        {
            CGame* game = m_Match.GetSideGame(side);
            m_SideAccumulators[side] += scaled;
            while (m_SideAccumulators[side] >= CMatchLoop::kStepLength)
            {
                SGameTime step = time;
                step.fDeltaTime = CMatchLoop::kStepLength;
                if (side == 0)
                    m_Match.parts.rounds->UpdateRoundStartTimer(step);
                if (game != nullptr)
                    game->Process(step);
                if (m_Match.GetController(side) != nullptr && game != nullptr && !game->m_bGameEnded)
                    m_Match.GetController(side)->FixedProcess(step);
                m_SideAccumulators[side] -= CMatchLoop::kStepLength;
            }
            m_Match.parts.suddenDeath->Process();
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
        m_Match.parts.popups->ProcessPopUps();
    }

    // 12. A live watch whose connection went away.
    const CLegacyNetworkQueue* queue = m_Match.GetNetworkQueue();
    if (live && queue != nullptr && !queue->GetHasConnected())
        m_Match.parts.network->OnDisconnect(0);
}

// ---------------------------------------------------------------------------------------------
// The end of watching

void CMatchSpectating::AddView()
{
    const std::string& matchId = m_Match.packet.matchData.matchId;
    LOG_WARNING("GameScreen: match %s watched for %.0f s; a view is counted", matchId.c_str(),
                static_cast<double>(m_WatchTime));
    if (m_Match.pointers == nullptr)
        return;
    if (CMatchmakingManager* matchmaking = m_Match.pointers->m_pMatchmakingManager)
        matchmaking->ViewMatch(matchId);
    if (CBankData* bank = m_Match.pointers->m_pBankData)
    {
        for (const SPlayerPacket& player : m_Match.packet.players)
        {
            if (!player.stats.BRID.empty())
                bank->AddValue(player.stats.BRID, "replay_stats", "views", 1, true);
        }
    }
    if (!m_Match.packet.tournament.id.empty())
        Tournament::ModifyTournamentViews(m_Match.packet.tournament.id, 1);
}

void CMatchSpectating::ChangeSpeed(const CChangeSimulationSpeedEvent& event)
{
    if (!m_Match.IsSpectating() || !std::isfinite(event.m_fSpeed))
        return;
    const float speed = std::max(0.0f, event.m_fSpeed);
    if (speed != m_SpectateSpeed)
        LOG_WARNING("GameScreen: watching match %s at speed %g", m_Match.packet.matchData.matchId.c_str(),
                    static_cast<double>(speed));
    m_SpectateSpeed = speed;
}

void CMatchSpectating::Stop(const CStopSpectatingEvent& event)
{
    if (!m_Match.IsSpectating())
        return;

    // 1. A match watched to its end counts a view, however short the watch.
    const bool left = event.m_Reason == CStopSpectatingEvent::eEnd_SpectatorLeft;
    if (!m_bViewCounted && !left)
    {
        m_bViewCounted = true;
        AddView();
    }

    // 2. Both games end.
    m_Match.parts.ending->EndGames();

    // 3. A side's end is shown by the spectator's own HUD.
    if (!left)
    {
        static const char* const kEnds[] = {"left", "died", "surrendered", "gone"};
        const uint32_t end = static_cast<uint32_t>(event.m_Reason);
        LOG_WARNING("GameScreen: watched match %s over: side %d won, the other %s",
                    m_Match.packet.matchData.matchId.c_str(), event.m_iWinningSide, end < 4 ? kEnds[end] : "ended");
        return;
    }

    // 4. The spectator leaves.
    const CGame* first = m_Match.GetSideGame(0);
    const bool finished = first != nullptr && first->m_bGameEnded;
    const CGameProfile* firstProfile = first != nullptr ? first->GetGameProfile() : nullptr;
    const std::string startTimestamp = firstProfile != nullptr ? firstProfile->m_GameStartTime : std::string();
    const long long gameTime = firstProfile != nullptr ? static_cast<long long>(firstProfile->m_TimePlayed) : 0;
    const int round = firstProfile != nullptr ? firstProfile->m_CurrentRound : 0;
    m_Match.parts.exit->ReturnToFrontEnd(event.m_sReturnScreen == "MainMenuScreen",
                                         event.m_sReturnScreen == "TournamentScreen");
    const Replays::tSharedSpectateClients& clients = m_Match.packet.spectateClients;
    const bool replay =
        clients != nullptr && (*clients)[0].GetSpectateMode() != Replays::CSpectateClient::eSpectateMode_Live;
    const CPlayerProfileV1* profile = m_Match.pointers != nullptr ? m_Match.pointers->m_pPlayerProfile : nullptr;
    const bool liked = profile != nullptr && profile->IsReplayLiked(m_Match.packet.matchData.matchId);

    // 5. Analytics.
    REZodedudadData data("LMOQuitMatch");
    data.AddPair("start_game_timestamp", startTimestamp);
    data.AddPair("matchID", m_Match.packet.matchData.matchId);
    data.AddPair("gameTime", gameTime);
    data.AddPair("currentRound", round);
    data.AddPair("finished", finished ? 1 : 0);
    data.AddPair("likedMatch", liked ? 1 : 0);
    data.AddPair("viewedMatch", m_bViewCounted ? 1 : 0);
    data.AddPair("type", replay ? "replay" : "live");
    data.AddPair("sessionMatches", static_cast<unsigned long long>(Replays::Session::uMatchesViewed));
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);
}

void CMatchSpectating::AdvancePlayback(float advance)
{
    m_PlaybackTime += advance;
    // A paused match's resume countdown runs on the recording's time, not the wall clock's.
    m_Match.parts.clock->ProcessResumeCountdown(advance);
}
