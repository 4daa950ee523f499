#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessagePubSub.h"
#include "Game/Objects/Guilds/GuildSymbol.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Tournaments/BracketPosition.h"
#include "Game/Objects/Tournaments/TournamentEnums.h"

class jsoncpp_archive;

namespace Tournament
{
// The rules of a tournament that its matches play by.
struct STournamentRules
{
    // A bracket beyond these is refused: the replay builds maxPlayers / 2 matchups of
    // mapsPerGame maps, and a record off the channel must not make that unbounded.
    static constexpr int32_t kMaxPlayersBound = 256;
    static constexpr int32_t kMaxMapsPerGame = 9;

    STournamentRules();

    // A positive multiple of 4 players within the bound, minPlayers within it, one of the six
    // game modes and 1 to kMaxMapsPerGame maps.
    bool IsValid() const;

    void Serialize(jsoncpp_archive& archive) const;
    void Deserialize(jsoncpp_archive& archive);

    int32_t version = 9;
    bool creatorIsPlayer = false;
    int32_t maxPlayers = 0;
    int32_t minPlayers = 0;
    eGameModes gameMode = GM_Assault;
    std::string ruleSet;
    int32_t mapsPerGame = 1;
    uint32_t initialLives = 0;
    uint32_t roundLimit = 0;
    uint64_t restrictedTowerMask = 0;
    std::vector<std::string> maps;
    bool isClubOnly = false;
    bool arePowersEnabled = true;
    bool boostsOnly = false;
    bool powerGlobalCooldown = true;
    bool fourthTower = true;
    uint64_t matchWindow = 0;
    uint64_t matchDelay = 0;
    uint64_t matchGrace = 0;
    uint64_t waitForRelayResult = 0;
    uint64_t timeToStartPublic = 0;
    uint64_t expiry = 0;
};

// The state block of a tournament; also the whole body of the modify-state message.
struct STournamentState
{
    void Serialize(jsoncpp_archive& archive) const;
    void Deserialize(jsoncpp_archive& archive);

    bool isPublic = false;
    bool completed = false;
    bool cancelled = false; // never travels
    uint64_t startAt = 0;
    uint64_t expiresIn = 0;
    ETournamentState::Enum state = ETournamentState::WaitingForStartTime;
};

// One map of a matchup.
struct SMatchupMapData
{
    void Serialize(jsoncpp_archive& archive) const;
    void Deserialize(jsoncpp_archive& archive);
    std::string PrettyString(int32_t indent) const;

    std::string matchId;
    std::array<EResult::Enum, 2> result = {EResult::TR_TBD, EResult::TR_TBD};
    EMatchupState::Enum state = EMatchupState::TMS_Pending;
    uint64_t startAt = 0;
    uint64_t endAt = 0;
    uint64_t doubleForfeitDeadline = 0;
    int32_t resetCount = 0;
    bool hasRelayResult = false;
    std::array<bool, 2> present = {false, false};
    bool hasStarted = false;
};

// The tally of one matchup.
struct SMatchupResults
{
    // Each side's result over the whole matchup, side 0 first.
    std::pair<EResult::Enum, EResult::Enum> GetOverallResult() const;

    std::array<int32_t, 2> wins = {0, 0};
    std::array<int32_t, 2> byes = {0, 0};
    std::array<int32_t, 2> losses = {0, 0};
    std::array<int32_t, 2> forfeits = {0, 0};
    uint32_t totalMaps = 0;
    uint32_t decidedMaps = 0;
};

// The id that marks an empty bracket slot; the player facing it gets a bye.
inline constexpr char kDummyPlayerId[] = "DUMMY";

// Two sides and their maps.
struct SMatchupData
{
    SMatchupResults GetMatchupResults() const;

    void Serialize(jsoncpp_archive& archive) const;
    void Deserialize(jsoncpp_archive& archive);
    std::string PrettyString(int32_t indent) const;

    std::array<std::string, 2> players;
    std::vector<SMatchupMapData> maps;
};

struct SBracketRound
{
    // The matchup at position.match when position.round is this round's number; else null.
    const SMatchupData* GetMatchupAtPosition(const SBracketPosition& position) const;
    SMatchupData* GetMutableMatchupAtPosition(const SBracketPosition& position);
    // The player's latest matchup of this round with both ids and a map, at its last map.
    SBracketPosition GetMatchupPositionForPlayer(const std::string& userId) const;

    void Serialize(jsoncpp_archive& archive) const;
    void Deserialize(jsoncpp_archive& archive);
    std::string PrettyString(int32_t indent) const;

    int32_t round = 0;
    std::vector<SMatchupData> matchups;
};

struct SBracketData
{
    // The matchup at (round index, match index); null outside the bracket.
    const SMatchupData* GetMatchupAtPosition(const SBracketPosition& position) const;
    SMatchupData* GetMutableMatchupAtPosition(const SBracketPosition& position);
    // The player's first undecided map in its latest matchup against a real opponent.
    SBracketPosition GetCurrentMatchupPositionForPlayer(const std::string& userId) const;
    // One position per map of every matchup of the player, latest round first.
    std::vector<SBracketPosition> GetMatchupPositionsForPlayer(const std::string& userId) const;
    // Whether the map at the player's current position is being matched or played.
    bool HasMatchInProgress(const std::string& userId) const;

    void Serialize(jsoncpp_archive& archive) const;
    void Deserialize(jsoncpp_archive& archive);
    std::string PrettyString() const;

    std::vector<SBracketRound> rounds;
};

// Bodies of the map messages.
struct SBracketChange
{
    void Serialize(jsoncpp_archive& archive) const;
    void Deserialize(jsoncpp_archive& archive);

    SBracketPosition position;
    std::string matchId;
    EMatchupState::Enum state = EMatchupState::TMS_Pending;
};

struct SBracketResult
{
    void Serialize(jsoncpp_archive& archive) const;
    void Deserialize(jsoncpp_archive& archive);

    SBracketPosition position;
    std::string matchId;
    EResult::Enum result = EResult::TR_TBD;
};

// The relay server's (or an administrator's) verdict: one code per side.
struct SBracketRelayResult
{
    void Deserialize(jsoncpp_archive& archive);

    SBracketPosition position;
    std::string matchId;
    std::array<int32_t, 2> results = {-1, -1};
};

struct SOpenStagePoints
{
    void Serialize(jsoncpp_archive& archive) const;
    void Deserialize(jsoncpp_archive& archive);

    int64_t mapWin = 0;
    int64_t mapLoss = 0;
};

// A tournament's place in an open tournament.
struct STournamentOpenInfo
{
    bool IsValid() const;

    void Serialize(jsoncpp_archive& archive) const;
    void Deserialize(jsoncpp_archive& archive);

    int32_t version = 4;
    std::string openId;
    std::string seasonId;
    std::string nextTournament;
    int32_t stage = -1;
    int32_t index = -1;
    int32_t groupSize = -1;
    std::string seasonThemeName;
    std::string seasonThemeRGB;
    std::string seasonDisplayName;
    std::string openDisplayName;
    SOpenStagePoints openStagePoints;
    int32_t hudImageIndex = 17;
};

struct SOpenPlayerDetails
{
    int32_t status = 0; // 0 other, 1 pending, 2 joined, 3 removed
    std::string userId;
    std::string displayName;
    uint64_t score = 0;
};

struct SOpenTournamentDetails
{
    std::string id;
    std::string nextTournament;
    uint64_t startAt = 0;
    bool completed = false;
    ETournamentState::Enum state = ETournamentState::WaitingForStartTime;
    uint64_t playerCount = 0;
};

struct SOpenStage
{
    std::vector<SOpenTournamentDetails> tournaments;
};

// An open tournament as the services' open view returns it.
struct SOpenData
{
    std::string openId;
    std::string seasonId;
    std::vector<std::string> players;
    std::map<std::string, SOpenPlayerDetails> playerDetails;
    std::vector<SOpenStage> stages;
    uint64_t maximumPlayers = 0;
};

// The public summary of a tournament: its document in the search index.
struct STournamentPublicData
{
    STournamentPublicData() : STournamentPublicData(std::string()) {}
    explicit STournamentPublicData(std::string tournamentId);

    bool IsValid() const { return !id.empty() && !creator.empty(); }

    // Fills the members of those names; isOpen follows the open's id. The versions, id, the
    // counters and the flags cancelled, completed and isFull stay as they were.
    void SetData(const std::string& creator, const std::string& creatorName, uint64_t createdAt, uint64_t startAt,
                 uint64_t expiresIn, eGameModes gameMode, const std::string& ruleSet, uint64_t restrictedTowerMask,
                 uint32_t initialLives, uint32_t roundLimit, uint32_t mapsPerGame, int32_t maxPlayerCount,
                 int32_t playerCount, bool isPublic, bool isClubOnly, bool arePowersEnabled, bool boostsOnly,
                 bool powerGlobalCooldown, bool fourthTower, const STournamentOpenInfo& open);

    void Serialize(jsoncpp_archive& archive) const;
    // Every key is required: the first missing or mistyped one ends the reading (logged).
    void Deserialize(jsoncpp_archive& archive);

    int32_t version = 14;
    std::string tournamentVersion;
    std::string matchmakingVersion;
    std::string id;
    std::string creator;
    std::string creatorName;
    uint64_t createdAt = 0;
    uint64_t startAt = 0;
    uint64_t expiresIn = 0;
    eGameModes gameMode = GM_Assault;
    std::string ruleSet;
    uint64_t restrictedTowerMask = 0;
    uint32_t initialLives = 0;
    uint32_t roundLimit = 0;
    uint32_t mapsPerGame = 0;
    int32_t maxPlayerCount = 0;
    int32_t playerCount = 0;
    bool isPublic = false;
    bool isClubOnly = false;
    bool arePowersEnabled = true;
    bool boostsOnly = false;
    bool powerGlobalCooldown = true;
    bool fourthTower = true;
    bool cancelled = false;
    bool completed = false;
    bool isFull = false;
    uint32_t likes = 0;
    uint32_t views = 0;
    bool isOpen = false;
    STournamentOpenInfo open;
};

// A tournament, rebuilt by every client from its channel.
struct STournamentData
{
    // The messages of one map, kept sorted by creation time.
    struct SMapSpecificMessages
    {
        uint64_t lastUpdated = 0; // the last message the replay applied
        std::vector<BRResponsePubsubUserReadChannelMessage> messages;
    };
    // Matchup index -> map index -> messages.
    using tRoundMessages = std::map<int32_t, std::map<int32_t, SMapSpecificMessages>>;

    STournamentData() : STournamentData(std::string()) {}
    explicit STournamentData(std::string tournamentId);
    // For watching a tournament's match from its summary.
    explicit STournamentData(const STournamentPublicData* summary);

    // Ids, a creator and valid rules.
    bool IsValid() const;
    // Whether the record names a tournament at all.
    bool HasId() const { return !id.empty(); }
    bool IsOpenValid() const { return !open.openId.empty(); }
    bool IsPlayerInTournament(const std::string& userId) const;
    bool IsLivePlayerInTournament(const std::string& userId) const;

    // Lets the next replay apply every queued message again.
    void ClearLastUpdatedTimes();
    // The winner's id, or empty while the final is open.
    std::string GetTournamentWinner() const;

    void Serialize(jsoncpp_archive& archive) const;
    void Deserialize(jsoncpp_archive& archive);

    int32_t version = 2;
    std::string id;
    std::string creator;
    std::string creatorName;
    NGuild::SGuildSymbol creatorGuildSymbol;
    uint64_t createdAt = 0;
    STournamentRules rules;
    STournamentState state;
    std::vector<std::string> players;
    std::map<std::string, bool> activePlayers;
    std::map<std::string, bool> readyStates;
    SBracketData bracket;
    uint64_t lastUpdated = 0; // the channel's read cursor
    std::vector<BRResponsePubsubUserReadChannelMessage> pendingMessages;
    std::map<int32_t, tRoundMessages> mapMessages;
    STournamentOpenInfo open;
};

// The browser's remembered filter, category and text.
struct STournamentSearch
{
    int32_t filter = TSF_Any;
    int32_t category = 1;
    std::string text;
};

// One search of the index.
struct STournamentSearchFilter
{
    struct SSortField
    {
        std::string field;
        bool descending = false;
    };

    STournamentSearchFilter();

    std::string tournamentVersion;
    std::string matchmakingVersion;
    std::vector<std::string> requiredFields;
    std::string gameMode;
    std::vector<std::string> playerIds;
    std::string playerName;
    bool clubOnly = false;
    int32_t startState = 0;
    int32_t completedState = 0;
    bool includePrivate = false;
    bool includeFull = true;
    bool includeOpens = false;
    bool includeEmpty = true;
    std::vector<std::string> excludedIds;
    uint64_t maxAgeMS = 0;
    std::vector<SSortField> sortFields;
};
} // namespace Tournament
