#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageTournament.h"

#include <memory>
#include <stdexcept>

#include <json/reader.h>
#include <json/value.h>

#include "Framework/NewFramework/Networking/BRAPI/BRJSONCPP.h"

namespace BRJSONCPP
{
void Serialise(const BRMessageTournamentSeasonOpenView& record, Json::Value& value)
{
    value["seasonID"] = record.seasonID;
    value["openID"] = record.openID;
}

void Serialise(const BRMessageTournamentSeasonOpenJoin& record, Json::Value& value)
{
    value["seasonID"] = record.seasonID;
    value["openID"] = record.openID;
    value["rank"] = Json::UInt64(record.rank);
    value["maxPercentPlayers"] = Json::UInt64(record.maxPercentPlayers);
}

void Serialise(const BRMessageTournamentSeasonOpenLeave& record, Json::Value& value)
{
    value["seasonID"] = record.seasonID;
    value["openID"] = record.openID;
}

bool TryParse(BRResponseTournamentSeasonOpenJoin& record, const Json::Value& value)
{
    try
    {
        record.success = GetBool(value, "success");
        return true;
    }
    catch (const std::exception& error)
    {
        LogReadError("BRResponseTournamentSeasonOpenJoin", error.what());
        return false;
    }
}

bool TryParse(BRResponseTournamentSeasonOpenLeave& record, const Json::Value& value)
{
    try
    {
        record.success = GetBool(value, "success");
        record.currentState = GetString(value, "currentState");
        return true;
    }
    catch (const std::exception& error)
    {
        LogReadError("BRResponseTournamentSeasonOpenLeave", error.what());
        return false;
    }
}

bool TryParse(BRResponseTournamentSeasonOpenStageTournament& record, const Json::Value& value)
{
    try
    {
        record.id = GetString(value, "id");
        record.completed = GetBool(value, "completed");
        record.nextTournament = GetString(value, "nextTournament");
        record.startAt = GetUInt(value, "startAt");
        record.tournamentState = GetString(value, "tournamentState");
        record.playerCount = GetUInt(value, "playerCount");
        return true;
    }
    catch (const std::exception& error)
    {
        LogReadError("BRResponseTournamentSeasonOpenStageTournament", error.what());
        return false;
    }
}

bool TryParse(BRResponseTournamentSeasonOpenStage& record, const Json::Value& value)
{
    if (!value.isArray())
        return false;
    for (const Json::Value& element : value)
    {
        BRResponseTournamentSeasonOpenStageTournament tournament;
        TryParse(tournament, element);
        record.tournaments.push_back(std::move(tournament));
    }
    return true;
}

bool TryParse(BRResponseTournamentSeasonOpenPlayer& record, const Json::Value& value)
{
    try
    {
        record.userID = GetString(value, "userID");
        record.isNew = GetBool(value, "isNew");
        record.score = GetUInt(value, "score");
        const std::string metadataText = GetString(value, "metadata");
        // The metadata is JSON text of its own.
        Json::CharReaderBuilder builder;
        builder["allowComments"] = true;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value metadata;
        std::string errors;
        if (!reader->parse(metadataText.data(), metadataText.data() + metadataText.size(), &metadata, &errors) ||
            !metadata.isObject())
            throw std::runtime_error("metadata is invalid");
        record.status = GetString(metadata, "status");
        record.displayName = GetString(metadata, "displayName");
        return true;
    }
    catch (const std::exception& error)
    {
        LogReadError("BRResponseTournamentSeasonOpenPlayer", error.what());
        return false;
    }
}

bool TryParse(BRResponseTournamentSeasonOpen& record, const Json::Value& value)
{
    try
    {
        // Nothing more is read of an open that is not loaded.
        record.loaded = GetBool(value, "loaded");
        if (!record.loaded)
            return true;
        // Stages, each kept whatever its own read gave.
        const Json::Value& stages = value["stages"];
        if (stages.isArray())
            for (const Json::Value& element : stages)
            {
                BRResponseTournamentSeasonOpenStage stage;
                TryParse(stage, element);
                record.stages.push_back(std::move(stage));
            }
        // Players, likewise.
        const Json::Value& players = value["players"];
        if (players.isArray())
            for (const Json::Value& element : players)
            {
                BRResponseTournamentSeasonOpenPlayer player;
                TryParse(player, element);
                record.players.push_back(std::move(player));
            }
        // The maximum, 0 when missing.
        const Json::Value& maximum = value["maximumPlayers"];
        if (!maximum.isNull())
        {
            if (!maximum.isUInt64())
                throw std::runtime_error("value is wrong type: maximumPlayers");
            record.maximumPlayers = maximum.asUInt64();
        }
        return true;
    }
    catch (const std::exception& error)
    {
        LogReadError("BRResponseTournamentSeasonOpen", error.what());
        return false;
    }
}

bool TryParse(BRResponseTournamentSeasonOpenView& record, const Json::Value& value)
{
    // The open by indexing; the view reads as success whatever the open's read gave.
    TryParse(record.open, value.isObject() ? value["open"] : Json::Value());
    return true;
}
} // namespace BRJSONCPP
