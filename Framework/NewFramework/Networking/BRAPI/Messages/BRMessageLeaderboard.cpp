#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageLeaderboard.h"

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageReading.h"

namespace BRJSON
{
// --- Requests ---

void Serialise(const BRMessageLeaderboardTop& record, JSONObject& object)
{
    object["leaderboardID"] = record.leaderboardID;
    object["limit"] = record.limit;
}

void Serialise(const BRMessageLeaderboardAnonNeighbours& record, JSONObject& object)
{
    object["leaderboardID"] = record.leaderboardID;
    object["userID"] = record.userID;
    object["limit"] = record.limit;
}

void Serialise(const BRMessageLeaderboardNeighboursEpoch& record, JSONObject& object)
{
    object["templateID"] = record.templateID;
    object["offset"] = record.offset;
    object["limit"] = record.limit;
}

void Serialise(const BRMessageLeaderboardSet& record, JSONObject& object)
{
    object["leaderboardID"] = record.leaderboardID;
    object["score"] = record.score;
    object["metadata"] = record.metadata;
    object["expiresIn"] = record.expiresIn;
}

void Serialise(const BRMessageLeaderboardSetEpoch& record, JSONObject& object)
{
    object["templateID"] = record.templateID;
    object["score"] = record.score;
    object["metadata"] = record.metadata;
    object["expiresIn"] = record.expiresIn;
    object["offset"] = record.offset;
}

void Serialise(const BRMessageLeaderboardSetMultiScore& record, JSONObject& object)
{
    object["leaderboardID"] = record.leaderboardID;
    object["setModifier"] = record.setModifier;
    object["score"] = record.score;
    object["metadata"] = record.metadata;
    object["expiresIn"] = record.expiresIn;
    object["userID"] = record.userID;
}

void Serialise(const BRMessageLeaderboardSetMulti& record, JSONObject& object)
{
    nlohmann::json scores = nlohmann::json::array();
    for (const BRMessageLeaderboardSetMultiScore& score : record.scores)
        scores.push_back(Reading::Nested(score, Serialise));
    object["scores"] = std::move(scores);
}

void Serialise(const BRMessageLeaderboardRank& record, JSONObject& object)
{
    object["leaderboardID"] = record.leaderboardID;
}

void Serialise(const BRMessageLeaderboardRankAnon& record, JSONObject& object)
{
    object["leaderboardID"] = record.leaderboardID;
    object["userID"] = record.userID;
}

void Serialise(const BRMessageLeaderboardRankEpochAnon& record, JSONObject& object)
{
    object["templateID"] = record.templateID;
    object["offset"] = record.offset;
    object["userID"] = record.userID;
}

void Serialise(const BRMessageLeaderboardEpoch& record, JSONObject& object)
{
    object["templateID"] = record.templateID;
    object["offset"] = record.offset;
}

void Serialise(const BRMessageLeaderboardRanks& record, JSONObject& object)
{
    object["leaderboardID"] = record.leaderboardID;
    object["userIDs"] = Reading::TextArray(record.userIDs);
}

void Serialise(const BRMessageLeaderboardRanksEpoch& record, JSONObject& object)
{
    object["templateID"] = record.templateID;
    object["offset"] = record.offset;
    object["userIDs"] = Reading::TextArray(record.userIDs);
}

void Serialise(const BRMessageLeaderboardRanksMulti& record, JSONObject& object)
{
    nlohmann::json ranks = nlohmann::json::array();
    for (const BRMessageLeaderboardRanks& rank : record.ranks)
        ranks.push_back(Reading::Nested(rank, Serialise));
    object["ranks"] = std::move(ranks);
}

// --- Replies ---

bool TryParse(BRResponseLeaderboardScore& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.userID = GetString(object, "userID");
            record.score = GetUInt(object, "score");
            record.isNew = GetBool(object, "isNew");
            record.metadata = GetString(object, "metadata");
            return true;
        });
}

bool TryParse(BRResponseLeaderboardTopScores& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            Reading::ReadRecordList(record.above, object, "above", TryParse);
            Reading::ReadRecordList(record.equal, object, "equal", TryParse);
            Reading::ReadRecordList(record.below, object, "below", TryParse);
            return true;
        });
}

bool TryParse(BRResponseLeaderboardTop& record, const JSONObject& object)
{
    return Reading::Read([&] { return Reading::ReadNested(record.scores, object, "scores", TryParse); });
}

bool TryParse(BRResponseLeaderboardBandingMap& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            Reading::ReadInt32List(record.bandings, object, "bandings");
            return true;
        });
}

bool TryParse(BRResponseLeaderboardBanding& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            // The bandings are read only once the scores have read completely.
            if (!TryParse(record.scores, GetMember(object, "scores")))
                return false;
            return TryParse(record.map, GetMember(object, "map"));
        });
}

bool TryParse(BRResponseLeaderboardSet& record, const JSONObject& object)
{
    return Reading::Read([&] { return Reading::ReadNested(record.score, object, "score", TryParse); });
}

bool TryParse(BRResponseLeaderboardSetEpoch& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            const bool score = Reading::ReadNested(record.score, object, "score", TryParse);
            record.leaderboardID = GetString(object, "leaderboardID");
            return score;
        });
}

bool TryParse(BRResponseLeaderboardSetMulti& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            const JSONObject& scores = GetMember(object, "scores");
            const JSONObject& results = GetMember(scores, "results");
            for (const auto& [id, value] : results)
            {
                if (!value.is_object())
                    Reading::ThrowNotObject(value);
                BRResponseLeaderboardScore score;
                TryParse(score, value.get_ref<const JSONObject&>());
                record.results[id] = std::move(score);
            }
            const JSONObject& ids = GetMember(scores, "leaderboardIDs");
            for (const auto& [id, value] : ids)
            {
                if (!value.is_string())
                    throw std::runtime_error(std::string("value type is ") + value.type_name() + ", not string");
                record.leaderboardIDs[id] = value.get<std::string>();
            }
            return true;
        });
}

bool TryParse(BRResponseLeaderboardRankRank& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.leaderboardID = GetString(object, "leaderboardID");
            record.rank = GetInt(object, "rank");
            record.total = GetUInt(object, "total");
            record.userID = GetString(object, "userID");
            record.score = GetInt(object, "score");
            return true;
        });
}

bool TryParse(BRResponseLeaderboardRank& record, const JSONObject& object)
{
    return Reading::Read([&] { return Reading::ReadNested(record.rank, object, "rank", TryParse); });
}

bool TryParse(BRResponseLeaderboardRanks& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            Reading::ReadRecordList(record.ranks, object, "ranks", TryParse);
            record.leaderboardID = GetString(object, "leaderboardID");
            return true;
        });
}

bool TryParse(BRResponseLeaderboardRanksMulti& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            const JSONObject& results = GetMember(GetMember(object, "ranks"), "results");
            for (const auto& [id, value] : results)
            {
                if (!value.is_object())
                    Reading::ThrowNotObject(value);
                BRResponseLeaderboardRanks ranks;
                TryParse(ranks, value.get_ref<const JSONObject&>());
                record.results[id] = std::move(ranks);
            }
            return true;
        });
}

bool TryParse(BRResponseLeaderboardEpochTime& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.EPOCH_DAY = GetUInt(object, "EPOCH_DAY");
            record.EPOCH_WEEK = GetUInt(object, "EPOCH_WEEK");
            return true;
        });
}

bool TryParse(BRResponseLeaderboardEpoch& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.leaderboardID = GetString(object, "leaderboardID");
            // A time that fails its own read does not stop the others; the last one decides.
            Reading::ReadNested(record.timeConsumed, object, "timeConsumed", TryParse);
            Reading::ReadNested(record.startedAtMS, object, "startedAtMS", TryParse);
            Reading::ReadNested(record.timeLeft, object, "timeLeft", TryParse);
            return Reading::ReadNested(record.endsAtMS, object, "endsAtMS", TryParse);
        });
}
} // namespace BRJSON
