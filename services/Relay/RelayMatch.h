#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/Relay/RelayServer.h"
#include "services/Relay/ReplayRecording.h"

namespace kesh5::relay
{
using Clock = std::chrono::steady_clock;

class CRelayClient;

// One match: its two seats, what became of a player who dropped, its recording and its watchers.
struct SRelayMatch
{
    std::string matchId;
    uint32_t checksum = 0;
    Clock::time_point started;
    std::array<std::weak_ptr<CRelayClient>, 2> sides;
    // From each side's ticket: how long a dropped player may take to come back, and the resume
    // countdown the players are told when it does.
    std::array<double, 2> disconnectSeconds{30.0, 30.0};
    std::array<double, 2> resumeSeconds{6.0, 6.0};
    // A side whose connection ended and that may still come back; a side that did not in time.
    std::array<std::optional<Clock::time_point>, 2> awaySince;
    std::array<bool, 2> gone{false, false};
    // A defeat passed, or a player is gone for good: the match is decided.
    bool finished = false;
    double cleanupSeconds = 10.0;
    std::optional<Clock::time_point> emptySince;
    // "ERPLY": written as a replay file when the match ends.
    bool writeRecording = false;
    std::vector<SReplayRecord> records;
    size_t recordedBytes = 0;
    bool recordingStopped = false;
    std::vector<std::weak_ptr<CRelayClient>> spectators;
    uint32_t views = 0;
    // With a match-maker: the checksum each seat's tickets must carry and the player it names,
    // taken from the slot's first valid ticket; and whether anyone may watch by the id's CRC.
    std::array<std::optional<uint32_t>, 2> seatChecksums;
    std::array<std::string, 2> seatPlayers;
    bool openToSpectators = true;
    // The relay's view of who was defeated has been told.
    bool verdictGiven = false;
    // What each side's own messages say of its game: the side that first reported its lives
    // gone ("GE" of the lives), and when each last sent its game's state ("GT" or "GE"); whether
    // each side's game has ticked ("GT"), which only a running match does.
    std::optional<uint32_t> outOfLives;
    std::array<std::optional<Clock::time_point>, 2> lastPlayed;
    std::array<bool, 2> ticked{false, false};
};

inline double SecondsSince(Clock::time_point since, Clock::time_point now)
{
    return std::chrono::duration<double>(now - since).count();
}

// Spectators see every message of the match as it passes, wrapped with its time and player.
void ShowSpectators(SRelayMatch& match, double time, uint32_t player, const std::string& body);
// A message of the match joins its recording (within the caps) and reaches its spectators.
void RecordMessage(CRelayServer::SState& state, SRelayMatch& match, uint32_t player, const std::string& body);
// The players and the spectators hear the match's counters.
void ShowStatistics(SRelayMatch& match);
// A dropped player whose time ran out is gone: the opponent hears "DCD" and the match is decided.
void DeclareGone(CRelayServer::SState& state, SRelayMatch& match, int side);
// The match is decided against `defeated`: the match-maker hears it once, when both seats have
// their players.
void GiveVerdict(CRelayServer::SState& state, SRelayMatch& match, uint32_t defeated);
// A side's "GT" or "GE" passes: when it last played, and the lives it reports of itself.
void NotePlay(SRelayMatch& match, uint32_t side, const std::string& tag, const std::string& body,
              Clock::time_point now);
// The relay decides an undecided match against `defeated` from what it saw (`why` is logged): the
// match-maker hears it, the defeated side hears its own defeat ("PD", flag 1) and the other its
// opponent's (flag 0), as after a concession.
void DecideAgainst(CRelayServer::SState& state, SRelayMatch& match, uint32_t defeated, const std::string& why);
// A running match whose seated side sent no state of its game for the silence time while its
// opponent played is decided against the side that stopped.
void DecideSilence(CRelayServer::SState& state, SRelayMatch& match, Clock::time_point now);
// The match's room closes: a match that asked for it is written as a replay file, and the room
// is remembered as closed.
void EndMatch(CRelayServer::SState& state, SRelayMatch& match);
// Dropped players whose time ran out are declared gone and a side that stopped playing loses; a
// match without players or a player who may come back closes once its clean-up time has passed.
void TickMatches(CRelayServer::SState& state, Clock::time_point now);
} // namespace kesh5::relay
