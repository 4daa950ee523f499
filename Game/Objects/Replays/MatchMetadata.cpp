#include "Game/Objects/Replays/MatchMetadata.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_IncompatibleTypeException.h"
#include "Framework/NewFramework/Utilities/ProfanityFilter.h"
#include "Framework/NewFramework/Utilities/ProfanityFilterConfig.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Objects/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Objects/Tournaments/BracketPosition.h"

namespace Replays
{
namespace
{
[[noreturn]] void ThrowType(const std::string& key, const char* wanted)
{
    throw JSON_IncompatibleTypeException(key, std::string("expected ") + wanted);
}

const nlohmann::json* FindKey(const JSONObject& object, const std::string& key)
{
    auto found = object.find(key);
    return found == object.end() ? nullptr : &found->second;
}

void ReadText(const JSONObject& object, const std::string& key, std::string& out)
{
    if (const nlohmann::json* value = FindKey(object, key))
    {
        if (!value->is_string())
            ThrowType(key, "text");
        out = value->get<std::string>();
    }
}

template <class T> void ReadUnsigned(const JSONObject& object, const std::string& key, T& out)
{
    if (const nlohmann::json* value = FindKey(object, key))
    {
        if (!value->is_number_integer())
            ThrowType(key, "an integer");
        out = static_cast<T>(value->get<int64_t>());
    }
}

template <class T> void ReadSigned(const JSONObject& object, const std::string& key, T& out)
{
    if (const nlohmann::json* value = FindKey(object, key))
    {
        if (!value->is_number_integer())
            ThrowType(key, "an integer");
        out = static_cast<T>(value->get<int64_t>());
    }
}

void ReadTexts(const JSONObject& object, const std::string& key, std::vector<std::string>& out)
{
    const nlohmann::json* value = FindKey(object, key);
    if (!value)
        return;
    if (!value->is_array())
        ThrowType(key, "an array");
    out.clear();
    for (const nlohmann::json& element : *value)
    {
        if (!element.is_string())
            ThrowType(key, "an array of text");
        out.push_back(element.get<std::string>());
    }
}

// Cuts at a character boundary so the cut never splits a UTF-8 sequence.
std::string CutName(const std::string& name)
{
    if (name.size() <= SPlayerMetadata::kMaxNameLength)
        return name;
    size_t end = SPlayerMetadata::kMaxNameLength;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0u) == 0x80u)
        --end;
    return name.substr(0, end);
}

// The downloaded word lists, else the built-in ones.
CProfanityFilterConfig* NameFilterConfig()
{
    if (CProfanityFilter::s_pFallbackConfig)
        return CProfanityFilter::s_pFallbackConfig;
    static CProfanityFilterConfig defaults = []
    {
        CProfanityFilterConfig config;
        config.LoadDefaults();
        return config;
    }();
    return &defaults;
}

nlohmann::json AddEntries(const std::vector<std::string>& entries)
{
    nlohmann::json list = nlohmann::json::array();
    for (const std::string& entry : entries)
        list.push_back("add:" + entry);
    return list;
}
} // namespace

SPlayerMetadata::SPlayerMetadata(const JSONObject& object)
{
    const nlohmann::json* nameValue = FindKey(object, "name");
    if (nameValue && nameValue->is_string())
        name = nameValue->get<std::string>();
    else
        LOG_ERROR("Bad player name");
    ReadTexts(object, "loadout", loadout);
    ReadTexts(object, "powers", powers);
    if (const nlohmann::json* value = FindKey(object, "hand"))
    {
        if (!value->is_array())
            ThrowType("hand", "an array");
        for (const nlohmann::json& card : *value)
        {
            if (!card.is_number_integer())
                ThrowType("hand", "an array of integers");
            hand.push_back(static_cast<int32_t>(card.get<int64_t>()));
        }
    }
    ReadSigned(object, "prestige", prestige);
}

SMatchMetadata::SMatchMetadata(const JSONObject& object)
{
    // 2. The plain keys.
    ReadText(object, "map", map);
    ReadText(object, "match_game_mode_string", gameModeName);
    ReadText(object, "rules_icon", rulesIcon);
    ReadText(object, "match_room_name", roomName);
    ReadUnsigned(object, "match_room_crc", roomCRC);
    ReadText(object, "match_room_icon", roomIcon);
    ReadText(object, "matchmaking_version", matchmakingVersion);
    ReadText(object, "tournament_id", tournamentID);
    ReadText(object, "season_id", seasonID);
    ReadText(object, "open_id", openID);
    ReadUnsigned(object, "open_stage", openStage);
    ReadSigned(object, "stage_tournament_index", stageTournamentIndex);
    ReadSigned(object, "stage_group_size", stageGroupSize);
    ReadUnsigned(object, "views", views);
    ReadUnsigned(object, "likes", likes);
    ReadText(object, "relay_server_ip", relayServerIP);
    uint32_t port = 0;
    ReadUnsigned(object, "relay_server_port", port);
    relayServerPort = static_cast<uint16_t>(port & 0xFFFFu);
    ReadUnsigned(object, "duration", duration);

    // 3. The bracket position, of which the round is kept.
    std::string position;
    if (FindKey(object, "tournament_position"))
    {
        ReadText(object, "tournament_position", position);
        Tournament::SBracketPosition bracket;
        Tournament::ReadBracketPosition(position, bracket);
        tournamentRound = bracket.round;
    }

    // 4. Rule names, each followed by a semicolon.
    std::string ruleText;
    ReadText(object, "rules", ruleText);
    StringHelper::Split(ruleText, ";", rules);

    // 5. Both players, present or not.
    JSONObject host;
    JSONObject guest;
    if (const nlohmann::json* value = FindKey(object, "players"))
    {
        if (!value->is_object())
            ThrowType("players", "an object");
        for (const auto& [key, side] : {std::pair<const char*, JSONObject*>{"host", &host}, {"guest", &guest}})
            if (auto found = value->find(key); found != value->end())
            {
                if (!found->is_object())
                    ThrowType(std::string("players.") + key, "an object");
                *side = found->get<JSONObject>();
            }
    }
    players[0] = SPlayerMetadata(host);
    players[1] = SPlayerMetadata(guest);

    // 6. Names as the player may see them.
    for (SPlayerMetadata& player : players)
        player.name = CProfanityFilter::GetCensored(NameFilterConfig(), CutName(player.name));
}

bool TryReadMatchMetadata(const JSONObject& object, SMatchMetadata& out)
{
    try
    {
        out = SMatchMetadata(object);
        return true;
    }
    catch (const JSON_PropertyException& error)
    {
        LOG_ERROR("Match record metadata refused: %s", error.what());
        return false;
    }
}

std::string GetGameModeRecordName(int32_t gameMode)
{
    static const char* const kNames[] = {"Assault", "Defense", "Arena", "CardBattle", "Training", "Sandbox"};
    if (gameMode < 0 || gameMode > 5)
        return "INVALID";
    return kNames[gameMode];
}

JSONObject BuildCreateMetadata(const CMatchmakingBlueprint& blueprint)
{
    JSONObject metadata;
    // 1., 2. Version and clan.
    metadata["matchmaking_version"] = LegacyNet::GetMatchmakingVersionString();
    metadata["guild_id"] = blueprint.clanID;
    // 3. The tournament's place, or none.
    const Tournament::STournamentData& tournament = blueprint.tournament;
    if (tournament.HasId())
    {
        metadata["tournament_id"] = tournament.id;
        metadata["season_id"] = tournament.open.seasonId;
        metadata["open_id"] = tournament.open.openId;
        metadata["open_stage"] = tournament.open.stage;
        metadata["stage_tournament_index"] = tournament.open.index;
        metadata["stage_group_size"] = tournament.open.groupSize;
        metadata["tournament_position"] = Tournament::WriteBracketPosition(blueprint.bracketPosition);
    }
    else
    {
        metadata["tournament_id"] = "";
    }
    // 4.–8. Room and mode.
    metadata["match_room_index"] = blueprint.roomIndex;
    metadata["match_room_crc"] = static_cast<uint64_t>(blueprint.roomCRC);
    metadata["match_room_name"] = blueprint.roomName;
    metadata["match_room_icon"] = blueprint.roomIcon;
    metadata["match_is_private"] = blueprint.privateMatch;
    metadata["match_game_mode"] = blueprint.gameMode;
    metadata["match_game_mode_string"] = GetGameModeRecordName(blueprint.gameMode);
    // 9. Counters.
    metadata["views"] = 0;
    metadata["likes"] = 0;
    metadata["duration"] = 0;
    metadata["visible"] = true;
    // 10. Both players, empty.
    const nlohmann::json emptyPlayer = {
        {"loadout", nlohmann::json::array()}, {"powers", nlohmann::json::array()}, {"hand", nlohmann::json::array()}};
    metadata["players"] = {{"host", emptyPlayer}, {"guest", emptyPlayer}};
    return metadata;
}

JSONObject BuildMatchUpdate(const SMatchUpdate& update)
{
    JSONObject modify;
    const std::string player = update.host ? "metadata.players.host" : "metadata.players.guest";
    // 1. The match's own keys, by the host only.
    if (update.host)
    {
        std::string rules;
        for (const std::string& rule : update.rules)
            rules += rule + ";";
        modify["metadata.map"] = "set:" + update.map;
        modify["metadata.rules"] = "set:" + rules;
        modify["metadata.rules_icon"] = "set:" + update.rulesIcon;
        modify["metadata.room_icon"] = "set:" + update.roomIcon;
    }
    // 2., 3. Name and prestige.
    modify[player + ".name"] = "setraw:" + update.playerName;
    modify[player + ".prestige"] = StringHelper::Format("set:%lli", static_cast<long long>(update.prestige));
    // 4. Lists, left out when empty.
    if (!update.loadout.empty())
        modify[player + ".loadout"] = AddEntries(update.loadout);
    if (!update.powers.empty())
        modify[player + ".powers"] = AddEntries(update.powers);
    if (!update.hand.empty())
        modify[player + ".hand"] = AddEntries(update.hand);
    return modify;
}

JSONObject BuildCounterUpdate(const std::string& key, const std::string& operation)
{
    return JSONObject{{key, operation}};
}
} // namespace Replays
