#include "Game/Objects/Tournaments/TournamentData.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Framework/NewFramework/Serialization/jsoncpp/jsoncpp_archive.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Settings/TournamentSettings.h"

namespace Tournament
{
namespace
{
// The archive knows `unsigned long long`; uint64_t is another type on this platform.
void WriteU64(jsoncpp_archive& archive, const char* key, uint64_t value)
{
    const unsigned long long wide = value;
    archive << iArchiveRef(key, wide);
}

bool ReadU64(jsoncpp_archive& archive, const char* key, uint64_t& value)
{
    unsigned long long wide = value;
    oArchiveRef<unsigned long long> ref(key, wide);
    archive >> ref;
    if (ref.m_bFound)
        value = wide;
    return ref.m_bFound;
}

void WriteI64(jsoncpp_archive& archive, const char* key, int64_t value)
{
    const long long wide = value;
    archive << iArchiveRef(key, wide);
}

void ReadI64(jsoncpp_archive& archive, const char* key, int64_t& value)
{
    long long wide = value;
    oArchiveRef<long long> ref(key, wide);
    archive >> ref;
    if (ref.m_bFound)
        value = wide;
}

// A member read with exceptions requested: missing or mistyped throws.
class CRequiredReads
{
public:
    explicit CRequiredReads(jsoncpp_archive& archive) : m_archive(archive) { m_archive.request_exceptions(); }
    ~CRequiredReads() { m_archive.unrequest_exceptions(); }
    CRequiredReads(const CRequiredReads&) = delete;
    CRequiredReads& operator=(const CRequiredReads&) = delete;

private:
    jsoncpp_archive& m_archive;
};

// The innermost text of a nested exception chain.
std::string InnermostMessage(const std::exception& error)
{
    try
    {
        std::rethrow_if_nested(error);
    }
    catch (const std::exception& inner)
    {
        return InnermostMessage(inner);
    }
    catch (...)
    {
    }
    return error.what();
}

void WriteGameMode(jsoncpp_archive& archive, eGameModes mode)
{
    archive << iArchiveRef("gameMode", ToString(mode));
}

// An unknown identifier (or a missing key) keeps the mode.
void ReadGameMode(jsoncpp_archive& archive, eGameModes& mode)
{
    std::string name;
    oArchiveRef<std::string> ref("gameMode", name);
    archive >> ref;
    if (ref.m_bFound)
        TryParse(name, mode);
}

std::string Tabs(int32_t indent)
{
    return std::string(static_cast<size_t>(std::max(indent, 0)), '\t');
}
} // namespace

// --- Rules ---

STournamentRules::STournamentRules() : initialLives(Settings::uInitialLivesMax), roundLimit(Settings::uMapRoundLimitMin)
{
}

bool STournamentRules::IsValid() const
{
    return maxPlayers > 0 && maxPlayers % 4 == 0 && maxPlayers <= kMaxPlayersBound && minPlayers <= maxPlayers &&
           gameMode >= GM_Assault && gameMode <= GM_Sandbox && mapsPerGame > 0 && mapsPerGame <= kMaxMapsPerGame;
}

void STournamentRules::Serialize(jsoncpp_archive& archive) const
{
    archive << iArchiveRef("version", version) << iArchiveRef("creatorIsPlayer", creatorIsPlayer)
            << iArchiveRef("maxPlayers", maxPlayers);
    WriteGameMode(archive, gameMode);
    archive << iArchiveRef("ruleSet", ruleSet) << iArchiveRef("mapsPerGame", mapsPerGame)
            << iArchiveRef("initialLives", initialLives) << iArchiveRef("roundLimit", roundLimit);
    WriteU64(archive, "restrictedTowerMask", restrictedTowerMask);
    archive << iArchiveRef("maps", maps) << iArchiveRef("isClubOnly", isClubOnly);
    WriteU64(archive, "matchWindow", matchWindow);
    WriteU64(archive, "matchDelay", matchDelay);
    WriteU64(archive, "matchGrace", matchGrace);
    WriteU64(archive, "waitForRelayResult", waitForRelayResult);
    WriteU64(archive, "timeToStartPublic", timeToStartPublic);
    WriteU64(archive, "expiry", expiry);
    archive << iArchiveRef("minPlayers", minPlayers) << iArchiveRef("arePowersEnabled", arePowersEnabled)
            << iArchiveRef("boostsOnly", boostsOnly) << iArchiveRef("powerGlobalCooldown", powerGlobalCooldown)
            << iArchiveRef("fourthTower", fourthTower);
}

void STournamentRules::Deserialize(jsoncpp_archive& archive)
{
    // The gates compare the version this object carries; without one the rules' own stands.
    archive >> oArchiveRef("version", version) >> oArchiveRef("creatorIsPlayer", creatorIsPlayer) >>
        oArchiveRef("maxPlayers", maxPlayers);
    ReadGameMode(archive, gameMode);
    archive >> oArchiveRef("ruleSet", ruleSet) >> oArchiveRef("mapsPerGame", mapsPerGame) >>
        oArchiveRef("roundLimit", roundLimit);
    ReadU64(archive, "restrictedTowerMask", restrictedTowerMask);
    archive >> oArchiveRef("maps", maps);
    if (version >= 2)
        archive >> oArchiveRef("isClubOnly", isClubOnly);
    if (version >= 3)
    {
        ReadU64(archive, "matchWindow", matchWindow);
        ReadU64(archive, "matchDelay", matchDelay);
        ReadU64(archive, "matchGrace", matchGrace);
        ReadU64(archive, "waitForRelayResult", waitForRelayResult);
    }
    if (version >= 4)
        ReadU64(archive, "timeToStartPublic", timeToStartPublic);
    if (version >= 5)
        ReadU64(archive, "expiry", expiry);
    if (version >= 6)
        archive >> oArchiveRef("initialLives", initialLives);
    // "minPlayers" is written for readers elsewhere but never taken back.
    if (version >= 8)
        archive >> oArchiveRef("arePowersEnabled", arePowersEnabled);
    if (version >= 9)
        archive >> oArchiveRef("boostsOnly", boostsOnly) >> oArchiveRef("powerGlobalCooldown", powerGlobalCooldown) >>
            oArchiveRef("fourthTower", fourthTower);
}

// --- State ---

void STournamentState::Serialize(jsoncpp_archive& archive) const
{
    archive << iArchiveRef("isPublic", isPublic);
    WriteU64(archive, "startAt", startAt);
    WriteU64(archive, "expiresIn", expiresIn);
    archive << iArchiveRef("completed", completed) << iArchiveRef("state", ETournamentState::Serialise(state));
}

void STournamentState::Deserialize(jsoncpp_archive& archive)
{
    archive >> oArchiveRef("isPublic", isPublic);
    ReadU64(archive, "startAt", startAt);
    // The first of the last three that is missing ends the block; those read before it stand.
    try
    {
        CRequiredReads required(archive);
        ReadU64(archive, "expiresIn", expiresIn);
        archive >> oArchiveRef("completed", completed);
        std::string name;
        archive >> oArchiveRef("state", name);
        state = ETournamentState::Parse(name);
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("%s", InnermostMessage(error).c_str());
    }
}

// --- Maps, matchups, rounds, bracket ---

void SMatchupMapData::Serialize(jsoncpp_archive& archive) const
{
    const std::vector<std::string> names = {EResult::Serialise(result[0]), EResult::Serialise(result[1])};
    archive << iArchiveRef("result", names) << iArchiveRef("matchId", matchId)
            << iArchiveRef("state", EMatchupState::Serialise(state));
    WriteU64(archive, "startAt", startAt);
    WriteU64(archive, "endAt", endAt);
}

void SMatchupMapData::Deserialize(jsoncpp_archive& archive)
{
    std::array<std::string, 2> names;
    archive >> oArchiveRef("result", names);
    result = {EResult::Parse(names[0]), EResult::Parse(names[1])};
    archive >> oArchiveRef("matchId", matchId);
    std::string stateName;
    archive >> oArchiveRef("state", stateName);
    state = EMatchupState::Parse(stateName);
    ReadU64(archive, "startAt", startAt);
    ReadU64(archive, "endAt", endAt);
}

std::string SMatchupMapData::PrettyString(int32_t indent) const
{
    return Tabs(indent) + StringHelper::Format("[%s - %s] %s\n", EResult::Pretty(result[0]).c_str(),
                                               EResult::Pretty(result[1]).c_str(), matchId.c_str());
}

SMatchupResults SMatchupData::GetMatchupResults() const
{
    SMatchupResults tally;
    tally.totalMaps = static_cast<uint32_t>(maps.size());
    for (const SMatchupMapData& map : maps)
    {
        for (size_t side = 0; side < 2; ++side)
        {
            switch (map.result[side])
            {
            case EResult::TR_WIN:
                ++tally.wins[side];
                break;
            case EResult::TR_BYE:
                ++tally.wins[side];
                ++tally.byes[side];
                break;
            case EResult::TR_LOSS:
                ++tally.losses[side];
                break;
            case EResult::TR_FORFEIT:
                ++tally.losses[side];
                ++tally.forfeits[side];
                break;
            default:
                break;
            }
        }
        if (map.result[0] != EResult::TR_TBD || map.result[1] != EResult::TR_TBD)
            ++tally.decidedMaps;
    }
    return tally;
}

std::pair<EResult::Enum, EResult::Enum> SMatchupResults::GetOverallResult() const
{
    // 1. Half the maps, rounded up, in single precision.
    const uint32_t needed = static_cast<uint32_t>(std::ceil(static_cast<float>(totalMaps) * 0.5f));
    // 2. Too few maps decided.
    if (decidedMaps < needed)
        return {EResult::TR_TBD, EResult::TR_TBD};
    // 3. Each side on its own.
    std::array<EResult::Enum, 2> sides = {EResult::TR_TBD, EResult::TR_TBD};
    for (size_t side = 0; side < 2; ++side)
    {
        if (static_cast<uint32_t>(wins[side]) >= needed)
            sides[side] = byes[side] < wins[side] - byes[side] ? EResult::TR_WIN : EResult::TR_BYE;
        else if (static_cast<uint32_t>(losses[side]) >= needed)
            sides[side] = forfeits[side] < losses[side] - forfeits[side] ? EResult::TR_LOSS : EResult::TR_FORFEIT;
    }
    return {sides[0], sides[1]};
}

void SMatchupData::Serialize(jsoncpp_archive& archive) const
{
    const std::vector<std::string> ids(players.begin(), players.end());
    archive << iArchiveRef("players", ids) << iArchiveRef("maps", maps);
}

void SMatchupData::Deserialize(jsoncpp_archive& archive)
{
    archive >> oArchiveRef("players", players) >> oArchiveRef("maps", maps);
}

std::string SMatchupData::PrettyString(int32_t indent) const
{
    std::string text = Tabs(indent) + StringHelper::Format("[%s vs %s]\n", players[0].c_str(), players[1].c_str());
    for (const SMatchupMapData& map : maps)
        text += map.PrettyString(indent + 1);
    return text;
}

const SMatchupData* SBracketRound::GetMatchupAtPosition(const SBracketPosition& position) const
{
    if (position.round != round || position.match < 0 || static_cast<size_t>(position.match) >= matchups.size())
        return nullptr;
    return &matchups[static_cast<size_t>(position.match)];
}

SMatchupData* SBracketRound::GetMutableMatchupAtPosition(const SBracketPosition& position)
{
    return const_cast<SMatchupData*>(std::as_const(*this).GetMatchupAtPosition(position));
}

SBracketPosition SBracketRound::GetMatchupPositionForPlayer(const std::string& userId) const
{
    for (size_t k = matchups.size(); k-- > 0;)
    {
        const SMatchupData& matchup = matchups[k];
        if (userId != matchup.players[0] && userId != matchup.players[1])
            continue;
        if (matchup.players[0].empty() || matchup.players[1].empty() || matchup.maps.empty())
            continue;
        return {.round = round,
                .match = static_cast<int32_t>(k),
                .map = static_cast<int32_t>(matchup.maps.size()) - 1,
                .side = userId == matchup.players[1] ? 1 : 0};
    }
    return {};
}

void SBracketRound::Serialize(jsoncpp_archive& archive) const
{
    archive << iArchiveRef("round", round) << iArchiveRef("matchups", matchups);
}

void SBracketRound::Deserialize(jsoncpp_archive& archive)
{
    archive >> oArchiveRef("round", round) >> oArchiveRef("matchups", matchups);
}

std::string SBracketRound::PrettyString(int32_t indent) const
{
    std::string text = Tabs(indent) + StringHelper::Format("Round %d\n", round);
    for (const SMatchupData& matchup : matchups)
        text += matchup.PrettyString(indent + 1);
    return text + Tabs(indent) + "\n";
}

const SMatchupData* SBracketData::GetMatchupAtPosition(const SBracketPosition& position) const
{
    if (position.round < 0 || position.match < 0 || static_cast<size_t>(position.round) >= rounds.size())
        return nullptr;
    const SBracketRound& round = rounds[static_cast<size_t>(position.round)];
    if (static_cast<size_t>(position.match) >= round.matchups.size())
        return nullptr;
    return &round.matchups[static_cast<size_t>(position.match)];
}

SMatchupData* SBracketData::GetMutableMatchupAtPosition(const SBracketPosition& position)
{
    return const_cast<SMatchupData*>(std::as_const(*this).GetMatchupAtPosition(position));
}

SBracketPosition SBracketData::GetCurrentMatchupPositionForPlayer(const std::string& userId) const
{
    for (size_t r = rounds.size(); r-- > 0;)
    {
        const std::vector<SMatchupData>& matchups = rounds[r].matchups;
        for (size_t k = matchups.size(); k-- > 0;)
        {
            const SMatchupData& matchup = matchups[k];
            if (userId != matchup.players[0] && userId != matchup.players[1])
                continue;
            if (matchup.players[0] == kDummyPlayerId || matchup.players[1] == kDummyPlayerId)
                continue;
            for (size_t j = 0; j < matchup.maps.size(); ++j)
            {
                if (matchup.maps[j].result[0] == EResult::TR_TBD && matchup.maps[j].result[1] == EResult::TR_TBD)
                    return {.round = static_cast<int32_t>(r),
                            .match = static_cast<int32_t>(k),
                            .map = static_cast<int32_t>(j),
                            .side = userId == matchup.players[1] ? 1 : 0};
            }
        }
    }
    return {};
}

std::vector<SBracketPosition> SBracketData::GetMatchupPositionsForPlayer(const std::string& userId) const
{
    std::vector<SBracketPosition> positions;
    for (size_t r = rounds.size(); r-- > 0;)
    {
        const std::vector<SMatchupData>& matchups = rounds[r].matchups;
        for (size_t k = matchups.size(); k-- > 0;)
        {
            const SMatchupData& matchup = matchups[k];
            if (userId != matchup.players[0] && userId != matchup.players[1])
                continue;
            for (size_t j = matchup.maps.size(); j-- > 0;)
                positions.push_back({.round = static_cast<int32_t>(r),
                                     .match = static_cast<int32_t>(k),
                                     .map = static_cast<int32_t>(j),
                                     .side = userId == matchup.players[1] ? 1 : 0});
        }
    }
    return positions;
}

bool SBracketData::HasMatchInProgress(const std::string& userId) const
{
    const SBracketPosition position = GetCurrentMatchupPositionForPlayer(userId);
    const SMatchupData* matchup = GetMatchupAtPosition(position);
    if (matchup == nullptr || position.map < 0 || static_cast<size_t>(position.map) >= matchup->maps.size())
        return false;
    const EMatchupState::Enum state = matchup->maps[static_cast<size_t>(position.map)].state;
    return state != EMatchupState::TMS_Pending && state != EMatchupState::TMS_Resolved;
}

void SBracketData::Serialize(jsoncpp_archive& archive) const
{
    archive << iArchiveRef("rounds", rounds);
}

void SBracketData::Deserialize(jsoncpp_archive& archive)
{
    archive >> oArchiveRef("rounds", rounds);
}

std::string SBracketData::PrettyString() const
{
    std::string text = StringHelper::Format("Tournament Rounds (%d)\n", static_cast<int>(rounds.size()));
    for (const SBracketRound& round : rounds)
        text += round.PrettyString(1);
    return text;
}

// --- Message bodies ---

void SBracketChange::Serialize(jsoncpp_archive& archive) const
{
    archive << iArchiveRef("position", position) << iArchiveRef("matchId", matchId)
            << iArchiveRef("state", EMatchupState::Serialise(state));
}

void SBracketChange::Deserialize(jsoncpp_archive& archive)
{
    archive >> oArchiveRef("position", position) >> oArchiveRef("matchId", matchId);
    std::string name;
    archive >> oArchiveRef("state", name);
    state = EMatchupState::Parse(name);
}

void SBracketResult::Serialize(jsoncpp_archive& archive) const
{
    archive << iArchiveRef("position", position) << iArchiveRef("matchId", matchId)
            << iArchiveRef("result", EResult::Serialise(result));
}

void SBracketResult::Deserialize(jsoncpp_archive& archive)
{
    archive >> oArchiveRef("position", position) >> oArchiveRef("matchId", matchId);
    std::string name;
    archive >> oArchiveRef("result", name);
    result = EResult::Parse(name);
}

void SBracketRelayResult::Deserialize(jsoncpp_archive& archive)
{
    archive >> oArchiveRef("position", position) >> oArchiveRef("matchId", matchId) >> oArchiveRef("results", results);
}

// --- Open information ---

void SOpenStagePoints::Serialize(jsoncpp_archive& archive) const
{
    WriteI64(archive, "mapWin", mapWin);
    WriteI64(archive, "mapLoss", mapLoss);
}

void SOpenStagePoints::Deserialize(jsoncpp_archive& archive)
{
    ReadI64(archive, "mapWin", mapWin);
    ReadI64(archive, "mapLoss", mapLoss);
}

bool STournamentOpenInfo::IsValid() const
{
    return !openId.empty() && !seasonId.empty() && stage >= 0 && index >= 0 && groupSize > 0;
}

void STournamentOpenInfo::Serialize(jsoncpp_archive& archive) const
{
    archive << iArchiveRef("version", version) << iArchiveRef("openId", openId) << iArchiveRef("seasonId", seasonId)
            << iArchiveRef("nextTournament", nextTournament) << iArchiveRef("stage", stage)
            << iArchiveRef("index", index) << iArchiveRef("groupSize", groupSize)
            << iArchiveRef("seasonThemeName", seasonThemeName) << iArchiveRef("seasonThemeRGB", seasonThemeRGB)
            << iArchiveRef("seasonDisplayName", seasonDisplayName) << iArchiveRef("openDisplayName", openDisplayName)
            << iArchiveRef("openStagePoints", openStagePoints) << iArchiveRef("hudImageIndex", hudImageIndex);
}

void STournamentOpenInfo::Deserialize(jsoncpp_archive& archive)
{
    try
    {
        CRequiredReads required(archive);
        archive >> oArchiveRef("version", version);
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("%s", InnermostMessage(error).c_str());
        version = 1;
    }
    archive >> oArchiveRef("openId", openId) >> oArchiveRef("seasonId", seasonId) >>
        oArchiveRef("nextTournament", nextTournament) >> oArchiveRef("stage", stage) >> oArchiveRef("index", index);
    if (version >= 2)
        archive >> oArchiveRef("groupSize", groupSize);
    if (version >= 3)
        archive >> oArchiveRef("seasonThemeName", seasonThemeName) >> oArchiveRef("seasonThemeRGB", seasonThemeRGB) >>
            oArchiveRef("seasonDisplayName", seasonDisplayName) >> oArchiveRef("openDisplayName", openDisplayName) >>
            oArchiveRef("openStagePoints", openStagePoints);
    if (version >= 4)
        archive >> oArchiveRef("hudImageIndex", hudImageIndex);
}

// --- Public summary ---

STournamentPublicData::STournamentPublicData(std::string tournamentId)
    : tournamentVersion(Settings::GetTournamentVersion()), matchmakingVersion(LegacyNet::GetMatchmakingVersionString()),
      id(std::move(tournamentId))
{
}

void STournamentPublicData::SetData(const std::string& creator_, const std::string& creatorName_, uint64_t createdAt_,
                                    uint64_t startAt_, uint64_t expiresIn_, eGameModes gameMode_,
                                    const std::string& ruleSet_, uint64_t restrictedTowerMask_, uint32_t initialLives_,
                                    uint32_t roundLimit_, uint32_t mapsPerGame_, int32_t maxPlayerCount_,
                                    int32_t playerCount_, bool isPublic_, bool isClubOnly_, bool arePowersEnabled_,
                                    bool boostsOnly_, bool powerGlobalCooldown_, bool fourthTower_,
                                    const STournamentOpenInfo& open_)
{
    creator = creator_;
    creatorName = creatorName_;
    createdAt = createdAt_;
    startAt = startAt_;
    expiresIn = expiresIn_;
    gameMode = gameMode_;
    ruleSet = ruleSet_;
    restrictedTowerMask = restrictedTowerMask_;
    initialLives = initialLives_;
    roundLimit = roundLimit_;
    mapsPerGame = mapsPerGame_;
    maxPlayerCount = maxPlayerCount_;
    playerCount = playerCount_;
    isPublic = isPublic_;
    isClubOnly = isClubOnly_;
    arePowersEnabled = arePowersEnabled_;
    boostsOnly = boostsOnly_;
    powerGlobalCooldown = powerGlobalCooldown_;
    fourthTower = fourthTower_;
    open = open_;
    isOpen = !open.openId.empty();
}

void STournamentPublicData::Serialize(jsoncpp_archive& archive) const
{
    archive << iArchiveRef("version", version) << iArchiveRef("tournamentVersion", tournamentVersion)
            << iArchiveRef("matchmakingVersion", matchmakingVersion) << iArchiveRef("id", id)
            << iArchiveRef("creator", creator) << iArchiveRef("creatorName", creatorName);
    WriteU64(archive, "createdAt", createdAt);
    WriteU64(archive, "startAt", startAt);
    WriteU64(archive, "expiresIn", expiresIn);
    WriteGameMode(archive, gameMode);
    archive << iArchiveRef("ruleSet", ruleSet);
    WriteU64(archive, "restrictedTowerMask", restrictedTowerMask);
    archive << iArchiveRef("initialLives", initialLives) << iArchiveRef("roundLimit", roundLimit)
            << iArchiveRef("mapsPerGame", mapsPerGame) << iArchiveRef("playerCount", playerCount)
            << iArchiveRef("maxPlayerCount", maxPlayerCount) << iArchiveRef("isPublic", isPublic)
            << iArchiveRef("isClubOnly", isClubOnly) << iArchiveRef("cancelled", cancelled)
            << iArchiveRef("completed", completed) << iArchiveRef("isFull", isFull) << iArchiveRef("likes", likes)
            << iArchiveRef("views", views) << iArchiveRef("isOpen", isOpen) << iArchiveRef("open", open)
            << iArchiveRef("arePowersEnabled", arePowersEnabled) << iArchiveRef("boostsOnly", boostsOnly)
            << iArchiveRef("powerGlobalCooldown", powerGlobalCooldown) << iArchiveRef("fourthTower", fourthTower);
}

void STournamentPublicData::Deserialize(jsoncpp_archive& archive)
{
    try
    {
        CRequiredReads required(archive);
        archive >> oArchiveRef("version", version) >> oArchiveRef("tournamentVersion", tournamentVersion) >>
            oArchiveRef("matchmakingVersion", matchmakingVersion) >> oArchiveRef("id", id) >>
            oArchiveRef("creator", creator) >> oArchiveRef("creatorName", creatorName);
        ReadU64(archive, "createdAt", createdAt);
        ReadU64(archive, "startAt", startAt);
        ReadU64(archive, "expiresIn", expiresIn);
        ReadGameMode(archive, gameMode);
        archive >> oArchiveRef("ruleSet", ruleSet);
        ReadU64(archive, "restrictedTowerMask", restrictedTowerMask);
        archive >> oArchiveRef("roundLimit", roundLimit) >> oArchiveRef("mapsPerGame", mapsPerGame) >>
            oArchiveRef("playerCount", playerCount) >> oArchiveRef("maxPlayerCount", maxPlayerCount) >>
            oArchiveRef("isPublic", isPublic) >> oArchiveRef("isClubOnly", isClubOnly) >>
            oArchiveRef("cancelled", cancelled) >> oArchiveRef("completed", completed) >> oArchiveRef("likes", likes) >>
            oArchiveRef("views", views);
        if (version >= 9)
            archive >> oArchiveRef("isFull", isFull);
        if (version >= 10)
            archive >> oArchiveRef("initialLives", initialLives);
        if (version >= 11)
            archive >> oArchiveRef("open", open);
        if (version >= 12)
            archive >> oArchiveRef("isOpen", isOpen);
        if (version >= 13)
            archive >> oArchiveRef("arePowersEnabled", arePowersEnabled);
        if (version >= 14)
            archive >> oArchiveRef("boostsOnly", boostsOnly) >>
                oArchiveRef("powerGlobalCooldown", powerGlobalCooldown) >> oArchiveRef("fourthTower", fourthTower);
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("STournamentPublicData: %s", InnermostMessage(error).c_str());
    }
}

// --- Tournament ---

STournamentData::STournamentData(std::string tournamentId) : id(std::move(tournamentId)) {}

STournamentData::STournamentData(const STournamentPublicData* summary) : STournamentData(std::string())
{
    if (summary == nullptr)
        return;
    id = summary->id;
    creator = summary->creator;
    creatorName = summary->creatorName;
    createdAt = summary->createdAt;
    state.startAt = summary->startAt;
    state.expiresIn = summary->expiresIn;
    state.isPublic = summary->isPublic;
    state.completed = summary->completed;
    state.cancelled = summary->cancelled;
    rules.gameMode = summary->gameMode;
    rules.ruleSet = summary->ruleSet;
    rules.restrictedTowerMask = summary->restrictedTowerMask;
    rules.initialLives = summary->initialLives;
    rules.roundLimit = summary->roundLimit;
    rules.mapsPerGame = static_cast<int32_t>(summary->mapsPerGame);
    rules.maxPlayers = summary->maxPlayerCount;
    rules.isClubOnly = summary->isClubOnly;
    rules.arePowersEnabled = summary->arePowersEnabled;
    rules.boostsOnly = summary->boostsOnly;
    rules.powerGlobalCooldown = summary->powerGlobalCooldown;
    rules.fourthTower = summary->fourthTower;
    open = summary->open;
}

bool STournamentData::IsValid() const
{
    return !id.empty() && !creator.empty() && rules.IsValid();
}

bool STournamentData::IsPlayerInTournament(const std::string& userId) const
{
    return std::find(players.begin(), players.end(), userId) != players.end();
}

bool STournamentData::IsLivePlayerInTournament(const std::string& userId) const
{
    if (!IsPlayerInTournament(userId))
        return false;
    auto found = activePlayers.find(userId);
    return found != activePlayers.end() && found->second;
}

void STournamentData::ClearLastUpdatedTimes()
{
    lastUpdated = 0;
    for (auto& [round, matchups] : mapMessages)
        for (auto& [match, maps] : matchups)
            for (auto& [map, queue] : maps)
                queue.lastUpdated = 0;
}

std::string STournamentData::GetTournamentWinner() const
{
    if (bracket.rounds.empty())
    {
        BR_ASSERT(false, "Trying to get winner from invalid tournament bracket.");
        return {};
    }
    const SBracketRound& last = bracket.rounds.back();
    if (last.matchups.empty())
        return {};
    const SMatchupData& final = last.matchups.front();
    const auto [left, right] = final.GetMatchupResults().GetOverallResult();
    if (IsWinOrBye(left))
        return final.players[0];
    if (IsWinOrBye(right))
        return final.players[1];
    return {};
}

void STournamentData::Serialize(jsoncpp_archive& archive) const
{
    archive << iArchiveRef("version", version) << iArchiveRef("id", id) << iArchiveRef("creator", creator)
            << iArchiveRef("creatorName", creatorName) << iArchiveRef("creatorGuildSymbol", creatorGuildSymbol);
    WriteU64(archive, "createdAt", createdAt);
    archive << iArchiveRef("rules", rules) << iArchiveRef("state", state) << iArchiveRef("players", players)
            << iArchiveRef("bracket", bracket);
    if (version > 1)
        archive << iArchiveRef("open", open);
}

void STournamentData::Deserialize(jsoncpp_archive& archive)
{
    try
    {
        CRequiredReads required(archive);
        archive >> oArchiveRef("version", version);
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("%s", InnermostMessage(error).c_str());
        version = 1;
    }
    archive >> oArchiveRef("id", id) >> oArchiveRef("creator", creator) >> oArchiveRef("creatorName", creatorName) >>
        oArchiveRef("creatorGuildSymbol", creatorGuildSymbol);
    ReadU64(archive, "createdAt", createdAt);
    archive >> oArchiveRef("rules", rules) >> oArchiveRef("state", state) >> oArchiveRef("players", players) >>
        oArchiveRef("bracket", bracket);
    if (version >= 2)
        archive >> oArchiveRef("open", open);
}

// --- Search ---

STournamentSearchFilter::STournamentSearchFilter()
    : tournamentVersion(Settings::GetTournamentVersion()), matchmakingVersion(LegacyNet::GetMatchmakingVersionString())
{
}
} // namespace Tournament
