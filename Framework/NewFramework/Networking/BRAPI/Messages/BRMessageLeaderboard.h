#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"

// The records of the leaderboard service: boards named by id, or by a template id and an epoch
// offset for boards that repeat daily or weekly. Requests are only written and replies (and the
// published leaderboard files) only read; every key is required.

// --- Requests ---
struct BRMessageLeaderboardTop
{
    std::string leaderboardID;
    uint64_t limit = 0;
};
struct BRMessageLeaderboardAnonNeighbours
{
    std::string leaderboardID;
    std::string userID;
    uint64_t limit = 0;
};
struct BRMessageLeaderboardNeighboursEpoch
{
    std::string templateID;
    uint64_t offset = 0;
    uint64_t limit = 0;
};
struct BRMessageLeaderboardSet
{
    std::string leaderboardID;
    uint64_t score = 0;
    std::string metadata;
    uint64_t expiresIn = 0;
};
struct BRMessageLeaderboardSetEpoch
{
    std::string templateID;
    uint64_t score = 0;
    std::string metadata;
    uint64_t expiresIn = 0;
    uint64_t offset = 0;
};
struct BRMessageLeaderboardSetMultiScore
{
    std::string leaderboardID;
    std::string setModifier; // "NONE", "NO_DECREASE", "INCREMENT" or "DECREMENT"
    uint64_t score = 0;
    std::string metadata;
    uint64_t expiresIn = 0;
    std::string userID;
};
struct BRMessageLeaderboardSetMulti
{
    std::vector<BRMessageLeaderboardSetMultiScore> scores;
};
struct BRMessageLeaderboardRank
{
    std::string leaderboardID;
};
struct BRMessageLeaderboardRankAnon
{
    std::string leaderboardID;
    std::string userID;
};
struct BRMessageLeaderboardRankEpochAnon
{
    std::string templateID;
    uint64_t offset = 0;
    std::string userID;
};
struct BRMessageLeaderboardEpoch
{
    std::string templateID;
    uint64_t offset = 0;
};
struct BRMessageLeaderboardRanks
{
    std::string leaderboardID;
    std::vector<std::string> userIDs;
};
struct BRMessageLeaderboardRanksEpoch
{
    std::string templateID;
    uint64_t offset = 0;
    std::vector<std::string> userIDs;
};
struct BRMessageLeaderboardRanksMulti
{
    std::vector<BRMessageLeaderboardRanks> ranks;
};

// --- Replies ---
struct BRResponseLeaderboardScore
{
    std::string userID;
    uint64_t score = 0;
    bool isNew = false;
    std::string metadata;
};
// The service's three groups of entries around the asked-for place.
struct BRResponseLeaderboardTopScores
{
    std::vector<BRResponseLeaderboardScore> above;
    std::vector<BRResponseLeaderboardScore> equal;
    std::vector<BRResponseLeaderboardScore> below;
};
struct BRResponseLeaderboardTop
{
    BRResponseLeaderboardTopScores scores;
};
struct BRResponseLeaderboardBandingMap
{
    std::vector<int64_t> bandings; // read as 32-bit values
};
struct BRResponseLeaderboardBanding
{
    BRResponseLeaderboardTopScores scores;
    BRResponseLeaderboardBandingMap map;
};
struct BRResponseLeaderboardSet
{
    BRResponseLeaderboardScore score;
};
struct BRResponseLeaderboardSetEpoch
{
    BRResponseLeaderboardScore score;
    std::string leaderboardID;
};
// Both maps by leaderboard id.
struct BRResponseLeaderboardSetMulti
{
    std::map<std::string, BRResponseLeaderboardScore> results;
    std::map<std::string, std::string> leaderboardIDs;
};
struct BRResponseLeaderboardRankRank
{
    int64_t rank = 0;
    uint64_t total = 0;
    int64_t score = 0;
    std::string userID;
    std::string leaderboardID;
};
struct BRResponseLeaderboardRank
{
    BRResponseLeaderboardRankRank rank;
};
struct BRResponseLeaderboardRanks
{
    std::vector<BRResponseLeaderboardRankRank> ranks;
    std::string leaderboardID;
};
struct BRResponseLeaderboardRanksMulti
{
    std::map<std::string, BRResponseLeaderboardRanks> results; // by leaderboard id
};
struct BRResponseLeaderboardEpochTime
{
    uint64_t EPOCH_DAY = 0;
    uint64_t EPOCH_WEEK = 0;
};
// The current epoch of a template.
struct BRResponseLeaderboardEpoch
{
    std::string leaderboardID;
    BRResponseLeaderboardEpochTime timeConsumed;
    BRResponseLeaderboardEpochTime startedAtMS;
    BRResponseLeaderboardEpochTime timeLeft;
    BRResponseLeaderboardEpochTime endsAtMS;
};

namespace BRJSON
{
void Serialise(const BRMessageLeaderboardTop& record, JSONObject& object);
void Serialise(const BRMessageLeaderboardAnonNeighbours& record, JSONObject& object);
void Serialise(const BRMessageLeaderboardNeighboursEpoch& record, JSONObject& object);
void Serialise(const BRMessageLeaderboardSet& record, JSONObject& object);
void Serialise(const BRMessageLeaderboardSetEpoch& record, JSONObject& object);
void Serialise(const BRMessageLeaderboardSetMultiScore& record, JSONObject& object);
void Serialise(const BRMessageLeaderboardSetMulti& record, JSONObject& object);
void Serialise(const BRMessageLeaderboardRank& record, JSONObject& object);
void Serialise(const BRMessageLeaderboardRankAnon& record, JSONObject& object);
void Serialise(const BRMessageLeaderboardRankEpochAnon& record, JSONObject& object);
void Serialise(const BRMessageLeaderboardEpoch& record, JSONObject& object);
void Serialise(const BRMessageLeaderboardRanks& record, JSONObject& object);
void Serialise(const BRMessageLeaderboardRanksEpoch& record, JSONObject& object);
void Serialise(const BRMessageLeaderboardRanksMulti& record, JSONObject& object);

bool TryParse(BRResponseLeaderboardScore& record, const JSONObject& object);
bool TryParse(BRResponseLeaderboardTopScores& record, const JSONObject& object);
bool TryParse(BRResponseLeaderboardTop& record, const JSONObject& object);
bool TryParse(BRResponseLeaderboardBandingMap& record, const JSONObject& object);
bool TryParse(BRResponseLeaderboardBanding& record, const JSONObject& object);
bool TryParse(BRResponseLeaderboardSet& record, const JSONObject& object);
bool TryParse(BRResponseLeaderboardSetEpoch& record, const JSONObject& object);
bool TryParse(BRResponseLeaderboardSetMulti& record, const JSONObject& object);
bool TryParse(BRResponseLeaderboardRankRank& record, const JSONObject& object);
bool TryParse(BRResponseLeaderboardRank& record, const JSONObject& object);
bool TryParse(BRResponseLeaderboardRanks& record, const JSONObject& object);
bool TryParse(BRResponseLeaderboardRanksMulti& record, const JSONObject& object);
bool TryParse(BRResponseLeaderboardEpochTime& record, const JSONObject& object);
bool TryParse(BRResponseLeaderboardEpoch& record, const JSONObject& object);
} // namespace BRJSON
