#pragma once

#include <cstdint>
#include <array>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Http/TournamentBracketOutcome.h"

class CTournamentIndex;
class CUserStore;

// The services' side of a player-made tournament, whose record lives only on its channel
// "tournament_<id>": who may post there, what the index learns from it, and what the services
// post in reply. A channel takes messages only once its tournament is listed, and then:
//   - the create (1001) once, from the creator the index names;
//   - a join (1002) from the joining player, before the start, while there are seats, never on a
//     tournament of an open (its create names one in "open"), whose players the services seat;
//   - the creator's own steps (start 1004, state 1005, start time 1007, cancel 1098);
//   - the services' own (join by object 1051, which seats the player its "id" names before the
//     start while there are seats, complete 1099, relay results 1107 and 1108), and
//     a double forfeit's notice and decision (1201, 1301) from the services or the creator;
//   - everything else (leave, ready, presence, map states and results) from its players, a leave
//     also from the creator, who kicks so; a map's matching (1102) only while no player has
//     posted that map in game (1103) since the start or since a decision reset it.
// The index's "playerIds", "playerNames", "playerCount", "isFull", "startAt", "completed" and
// "cancelled" follow what the channel took. The player's "tournament_inbox" hears of a create, a
// join (naming the open and season of an open's tournament) and a leave (type 1999). When the relay decides a match
// that a player posted as a map of the tournament, the services post the verdict (1107); the verdicts observed on the
// channel, the services' own read back at start among them, and the leaves after the start complete the tournament
// (1099) once they decide the final, whether by play or by a bye. A stage tournament of an open the services created
// that names a "nextTournament" then sends its winner there (join by object), and that one starts (1004) once every
// tournament feeding it has ended, unless its stage keeps a start time. Each seat in an open's tournament is a move
// on the player's progression channel "<season>_<open>_<player>" (1052: "id", "sourceTournament" the feeder it won
// or empty, "destinationTournament"), a global channel only the services post on. Any thread; the caller posts what
// Observe and MatchDecided answer.
class CTournamentChannels
{
public:
    static constexpr const char* kChannelPrefix = "tournament_";
    static constexpr const char* kInboxChannel = "tournament_inbox";
    static constexpr uint64_t kInboxType = 1999;
    static constexpr uint64_t kCreateType = 1001;
    // A move of a player from one of an open's stage tournaments to the next.
    static constexpr uint64_t kProgressionType = 1052;

    // One message posted on a channel.
    struct SPost
    {
        std::string channel;
        std::string sender;
        uint64_t type = 0;
        std::string payload;
        uint64_t createdAt = 0;
    };
    // A message the services post: on a global channel, or on the owner's user channel.
    struct SServicePost
    {
        std::string channel;
        std::string owner;
        uint64_t type = 0;
        std::string payload;
    };

    CTournamentChannels(CTournamentIndex& index, CUserStore& users, std::string serviceSender);

    static bool IsTournamentChannel(const std::string& channel);
    // The global channel that lists the player's moves through an open: "<season>_<open>_<player>".
    static std::string ProgressionChannel(const std::string& seasonID, const std::string& openID,
                                          const std::string& player);
    // Whether the channel is a progression channel of an open the services run (which only they post on).
    bool IsProgressionChannel(const std::string& channel);
    // Why the post is refused; empty when the channel takes it.
    std::string Admit(const SPost& post);
    // Takes note of a stored post; answers what the services post in reply. A replay (the
    // stored channels read back at start) changes only this ledger.
    std::vector<SServicePost> Observe(const SPost& post, bool replay = false);
    // The relay's verdict on a match: the verdict the services post; observing it counts it.
    std::vector<SServicePost> MatchDecided(const std::string& matchId, const std::string& defeated,
                                           const std::string& winner);

    // A test's wish that the two players meet in the first round of a tournament both play.
    void SeatTogether(const std::string& first, const std::string& second);
    // The time stamp the post is stored with: its own, or, for the start of a tournament both
    // wished players play, the latest one at most kMostStampShiftMs earlier (and not before
    // the channel's last post) whose start time seats them in one matchup; the start time seeds the
    // seating every client draws.
    uint64_t StampOf(const SPost& post);
    static constexpr uint64_t kMostStampShiftMs = 1000;

private:
    struct SMatch
    {
        std::string tournament;
        int32_t round = -1;
        int32_t match = -1;
        int32_t map = -1;
        std::map<std::string, int32_t> sides; // by the player who posted the map's state
        bool decided = false;
    };
    struct STournament
    {
        bool created = false;
        std::string creator;
        bool creatorIsPlayer = false;
        // The open and season an open's tournament belongs to; empty for a player's own.
        std::string openID;
        std::string seasonID;
        // The tournament of the next stage an open's tournament sends its winner to; empty for none.
        std::string nextTournament;
        int32_t maxPlayers = 0;
        int32_t mapsPerGame = 1;
        uint64_t startAt = 0;
        uint64_t lastPostAt = 0;
        bool completed = false;
        bool cancelled = false;
        std::vector<std::string> players;
        // What the verdicts and the leaves after the start did to the bracket.
        std::map<CTournamentBracketOutcome::tPosition, std::array<int32_t, 2>> mapResults;
        std::vector<CTournamentBracketOutcome::tMatchupSide> forfeits;
        // The maps a player posted as in game (1103), until a decision resets one.
        std::set<CTournamentBracketOutcome::tPosition> mapsInGame;
    };

    static std::string IdOf(const std::string& channel);
    static bool IsBeforeStart(const STournament& tournament, uint64_t createdAt);
    bool IsPlayer(const STournament& tournament, const std::string& id) const;
    void ApplyCreateLocked(STournament& tournament, const SPost& post);
    // Counts a verdict on a map (the relay's or a decision); true when it decides the final.
    bool TallyVerdictLocked(STournament& tournament, const SPost& post);
    // Counts a leave or forfeit after the start against the leaver's matchup; true when it decides
    // the final.
    bool TallyForfeitLocked(STournament& tournament, const SPost& post);
    static CTournamentBracketOutcome::SInput BracketOf(const STournament& tournament);
    // Whether the tournament, not yet completed, now has its final decided; marks it completed.
    bool CompleteIfFinalDecidedLocked(STournament& tournament) const;
    // Whether the tournament is one of an open's stages as the services created it.
    bool IsOpenStageLocked(const STournament& tournament) const;
    // The end of a tournament the channel's verdicts or leaves decided, and for an open's stage the
    // winner's seat in the next stage's tournament and that one's start once all its feeders ended.
    void AppendCompletionLocked(const std::string& id, const STournament& tournament,
                                std::vector<SServicePost>& replies) const;
    // The player's move into the open's tournament, from the feeder it won (none for a first seat).
    SServicePost ProgressionNoteLocked(const std::string& player, const std::string& tournamentId,
                                       const STournament& tournament) const;
    // The index keys that follow the players and the end.
    void PublishLocked(const std::string& id, const STournament& tournament);
    SServicePost InboxNote(const std::string& player, const std::string& tournamentId,
                           const STournament* tournament = nullptr) const;

    CTournamentIndex& m_index;
    CUserStore& m_users;
    const std::string m_serviceSender;
    std::mutex m_mutex;                               // guards the members below
    std::map<std::string, STournament> m_tournaments; // by tournament id
    std::map<std::string, SMatch> m_matches;          // by relay match id
    std::array<std::string, 2> m_seatTogether;        // a test's wished first-round pair
    std::set<std::string> m_progressionPrefixes;      // "<season>_<open>_" of the services' opens
};
