#include "services/Relay/RelayMatch.h"

#include <algorithm>

#include "services/Relay/RelayClient.h"
#include "services/Relay/RelayCodec.h"
#include "services/Relay/RelayState.h"
#include "services/Relay/ReplayRecording.h"

namespace kesh5::relay
{
namespace
{
// What a record costs besides its body: its time, index and length.
constexpr size_t kRecordOverhead = 16;
} // namespace

using SState = CRelayServer::SState;

void ShowSpectators(SRelayMatch& match, double time, uint32_t player, const std::string& body)
{
    if (match.spectators.empty())
        return;
    const std::string replayed = MakeReplayedBody(static_cast<float>(time), player, body);
    if (replayed.size() > kMaxBody)
        return;
    const std::vector<std::weak_ptr<CRelayClient>> spectators = match.spectators;
    for (const std::weak_ptr<CRelayClient>& watcher : spectators)
    {
        if (std::shared_ptr<CRelayClient> spectator = watcher.lock())
            spectator->SendBody(replayed);
    }
}

void RecordMessage(SState& state, SRelayMatch& match, uint32_t player, const std::string& body)
{
    const double time = SecondsSince(match.started, Clock::now());
    ShowSpectators(match, time, player, body);
    if (match.recordingStopped)
        return;
    const size_t cost = body.size() + kRecordOverhead;
    if (cost > state.settings.maxRecordingBytes - std::min(match.recordedBytes, state.settings.maxRecordingBytes) ||
        cost > state.settings.maxTotalRecordingBytes - std::min(state.recorded, state.settings.maxTotalRecordingBytes))
    {
        match.recordingStopped = true;
        state.Log("match " + match.matchId + ": recording stopped at " + std::to_string(match.recordedBytes) +
                  " bytes, its cap (" + std::to_string(state.settings.maxRecordingBytes) + " per match, " +
                  std::to_string(state.settings.maxTotalRecordingBytes) + " in all)");
        return;
    }
    match.recordedBytes += cost;
    state.recorded += cost;
    match.records.push_back({time, player, body});
}

void ShowStatistics(SRelayMatch& match)
{
    const std::string stats = MakeSpectatorStatsBody(match.views, 0);
    std::vector<std::shared_ptr<CRelayClient>> audience;
    for (const std::weak_ptr<CRelayClient>& side : match.sides)
    {
        if (std::shared_ptr<CRelayClient> player = side.lock())
            audience.push_back(player);
    }
    for (const std::weak_ptr<CRelayClient>& watcher : match.spectators)
    {
        if (std::shared_ptr<CRelayClient> spectator = watcher.lock())
            audience.push_back(spectator);
    }
    for (const std::shared_ptr<CRelayClient>& client : audience)
        client->SendBody(stats);
}

void DeclareGone(SState& state, SRelayMatch& match, int side)
{
    // Gone while the opponent stayed is a defeat, unless the one who stayed had reported its own
    // lives gone first: it lost and only waited the winner out. With both away nobody won.
    const auto staying = static_cast<uint32_t>(1 - side);
    if (!match.finished && !match.sides[staying].expired())
    {
        if (match.outOfLives == staying)
            DecideAgainst(state, match, staying, "ran out of lives by its own report and never conceded");
        else
            GiveVerdict(state, match, static_cast<uint32_t>(side));
    }
    match.awaySince[side].reset();
    match.gone[side] = true;
    match.finished = true;
    const std::string notice = MakeTagOnlyBody("DCD");
    RecordMessage(state, match, static_cast<uint32_t>(side), notice);
    if (std::shared_ptr<CRelayClient> opponent = match.sides[1 - side].lock())
        opponent->SendBody(notice);
}

void GiveVerdict(SState& state, SRelayMatch& match, uint32_t defeated)
{
    if (match.verdictGiven || defeated > 1 || match.seatPlayers[0].empty() || match.seatPlayers[1].empty())
        return;
    match.verdictGiven = true;
    state.Log("match " + match.matchId + ": decided against slot " + std::to_string(defeated));
    if (state.settings.onMatchDecided)
        state.settings.onMatchDecided(match.matchId, match.seatPlayers[defeated], match.seatPlayers[1 - defeated]);
}

void NotePlay(SRelayMatch& match, uint32_t side, const std::string& tag, const std::string& body, Clock::time_point now)
{
    if (side > 1)
        return;
    match.lastPlayed[side] = now;
    if (tag == "GT")
        match.ticked[side] = true;
    std::optional<int32_t> lives = ReadReportedLives(body);
    if (lives && *lives <= 0 && !match.outOfLives)
        match.outOfLives = side;
}

void DecideAgainst(SState& state, SRelayMatch& match, uint32_t defeated, const std::string& why)
{
    if (match.finished || defeated > 1)
        return;
    state.Log("match " + match.matchId + ": slot " + std::to_string(defeated) + " " + why);
    GiveVerdict(state, match, defeated);
    match.finished = true;
    // A defeat by lives, told as the relay tells a conceded one.
    constexpr uint8_t kDefeated = 3;
    const std::string opponentsDefeat = MakePlayerDefeatedBody(kDefeated, false);
    RecordMessage(state, match, defeated, opponentsDefeat);
    if (std::shared_ptr<CRelayClient> loser = match.sides[defeated].lock())
        loser->SendBody(MakePlayerDefeatedBody(kDefeated, true));
    if (std::shared_ptr<CRelayClient> winner = match.sides[1 - defeated].lock())
        winner->SendBody(opponentsDefeat);
}

void DecideSilence(SState& state, SRelayMatch& match, Clock::time_point now)
{
    if (match.finished || !match.ticked[0] || !match.ticked[1])
        return;
    const double limit = state.settings.silenceSeconds;
    for (uint32_t side = 0; side < 2; ++side)
    {
        const bool silent = SecondsSince(*match.lastPlayed[side], now) >= limit;
        // The opponent must have played on well past the silent side's last state: two sides that
        // stopped together (a state apiece that arrived a moment apart) are both quiet, not one.
        const bool opponentPlays = SecondsSince(*match.lastPlayed[1 - side], now) < limit &&
                                   SecondsSince(*match.lastPlayed[side], *match.lastPlayed[1 - side]) >= limit / 2;
        // A side whose connection is down waits for its return under the disconnect rule.
        if (silent && opponentPlays && !match.sides[side].expired())
        {
            DecideAgainst(state, match, side,
                          "stopped playing: no state of its game for " + std::to_string(static_cast<int>(limit)) +
                              " s while its opponent played");
            return;
        }
    }
}

void EndMatch(SState& state, SRelayMatch& match)
{
    state.RememberClosed(match.matchId);
    if (state.settings.onRoomClosed)
        state.settings.onRoomClosed(match.matchId);
    for (const std::weak_ptr<CRelayClient>& watcher : match.spectators)
    {
        if (std::shared_ptr<CRelayClient> spectator = watcher.lock())
            spectator->StopWatching();
    }
    if (match.writeRecording)
    {
        if (state.settings.recordingFolder.empty())
            state.Log("match " + match.matchId + ": not written, the relay has no recording folder");
        else
        {
            SReplay replay;
            replay.headerText = match.matchId;
            replay.headerValue = 1;
            replay.records = std::move(match.records);
            const std::string path =
                state.settings.recordingFolder + "/" + ReplayFileName(match.matchId, match.checksum);
            std::string error;
            // A match is written once: a file already there is never replaced.
            if (WriteNewFileAtomically(path, EncodeReplay(replay), error))
            {
                state.Log("match " + match.matchId + ": recorded " + std::to_string(replay.records.size()) +
                          " messages in " + path);
                std::string pruneError;
                const size_t pruned =
                    PruneRecordings(state.settings.recordingFolder, state.settings.maxRecordings, pruneError);
                if (pruned > 0)
                    state.Log("recordings: " + std::to_string(pruned) + " of the oldest removed, the folder keeps " +
                              std::to_string(state.settings.maxRecordings));
                if (!pruneError.empty())
                    state.Log("recordings: " + pruneError);
                if (state.settings.onMatchRecorded)
                    state.settings.onMatchRecorded(match.matchId,
                                                   std::chrono::duration<double>(Clock::now() - match.started).count());
            }
            else
                state.Log("match " + match.matchId + ": recording not written: " + error);
        }
    }
    state.recorded -= std::min(state.recorded, match.recordedBytes);
    match.recordedBytes = 0;
    match.records.clear();
}

void TickMatches(SState& state, Clock::time_point now)
{
    for (auto entry = state.matches.begin(); entry != state.matches.end();)
    {
        SRelayMatch& match = entry->second;
        for (int side = 0; side < 2; ++side)
        {
            if (match.awaySince[side] && SecondsSince(*match.awaySince[side], now) >= match.disconnectSeconds[side])
                DeclareGone(state, match, side);
        }
        DecideSilence(state, match, now);
        bool inUse = false;
        for (int side = 0; side < 2; ++side)
            inUse = inUse || !match.sides[side].expired() || match.awaySince[side].has_value();
        if (inUse)
        {
            match.emptySince.reset();
            ++entry;
            continue;
        }
        if (!match.emptySince)
            match.emptySince = now;
        if (SecondsSince(*match.emptySince, now) >= match.cleanupSeconds)
        {
            EndMatch(state, match);
            entry = state.matches.erase(entry);
            continue;
        }
        ++entry;
    }
}
} // namespace kesh5::relay
