// The profile's JSON form: one table of keys, each with its reader and writer, in the writer's
// fixed order; the reader's migrations, repairs and digest check.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Utilities/Crypt/Digest.h"
#include "Framework/NewFramework/Utilities/Guid.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_IncompatibleTypeException.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyException.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

namespace
{
using ProfOrdered = nlohmann::ordered_json;
using ProfJson = nlohmann::json;

constexpr const char* c_ProfileSharedBadID = "5cbb91d0f69e4e22aefae1e7791fc3d5";
constexpr size_t c_ProfileListLimit = 20;

// --- Reading ---

[[noreturn]] void ProfMissing(const std::string& key)
{
    throw JSON_PropertyException(key, "No property or adjustment could be found by this name");
}

const ProfJson& ProfRequire(const ProfJson& object, const std::string& key)
{
    if (!object.is_object())
        throw JSON_IncompatibleTypeException(key, "the container is not an object");
    auto found = object.find(key);
    if (found == object.end())
        ProfMissing(key);
    return *found;
}

const ProfJson* ProfFind(const ProfJson& object, const std::string& key)
{
    if (!object.is_object())
        return nullptr;
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Typed conversions: false when the value is of another kind.
bool ProfTo(const ProfJson& value, uint64_t& out)
{
    if (value.is_number_unsigned())
        out = value.get<uint64_t>();
    else if (value.is_number_integer() && value.get<int64_t>() >= 0)
        out = static_cast<uint64_t>(value.get<int64_t>());
    else
        return false;
    return true;
}
bool ProfTo(const ProfJson& value, int64_t& out)
{
    if (!value.is_number_integer())
        return false;
    out = value.is_number_unsigned() ? static_cast<int64_t>(value.get<uint64_t>()) : value.get<int64_t>();
    return true;
}
bool ProfTo(const ProfJson& value, int32_t& out)
{
    int64_t wide = 0;
    if (!ProfTo(value, wide))
        return false;
    out = static_cast<int32_t>(wide);
    return true;
}
bool ProfTo(const ProfJson& value, uint32_t& out)
{
    int64_t wide = 0;
    if (!ProfTo(value, wide))
        return false;
    out = static_cast<uint32_t>(wide);
    return true;
}
bool ProfTo(const ProfJson& value, bool& out)
{
    if (!value.is_boolean())
        return false;
    out = value.get<bool>();
    return true;
}
bool ProfTo(const ProfJson& value, float& out)
{
    if (!value.is_number())
        return false;
    out = value.get<float>();
    return true;
}
bool ProfTo(const ProfJson& value, std::string& out)
{
    if (!value.is_string())
        return false;
    out = value.get<std::string>();
    return true;
}

template <typename T> T ProfReq(const ProfJson& object, const std::string& key)
{
    T out{};
    if (!ProfTo(ProfRequire(object, key), out))
        throw JSON_IncompatibleTypeException(key, "unexpected JSON type");
    return out;
}

template <typename T> T ProfReqAt(const ProfJson& array, size_t index, const std::string& what)
{
    if (!array.is_array() || index >= array.size())
        ProfMissing(what);
    T out{};
    if (!ProfTo(array.at(index), out))
        throw JSON_IncompatibleTypeException(what, "unexpected JSON type");
    return out;
}

template <typename T> bool ProfOpt(const ProfJson& object, const std::string& key, T& out)
{
    const ProfJson* value = ProfFind(object, key);
    if (!value)
        return false;
    T read{};
    if (!ProfTo(*value, read))
        return false;
    out = read;
    return true;
}

template <typename T> bool ProfOptAt(const ProfJson& array, size_t index, T& out)
{
    if (!array.is_array() || index >= array.size())
        return false;
    T read{};
    if (!ProfTo(array.at(index), read))
        return false;
    out = read;
    return true;
}

// An optional array member, or null.
const ProfJson* ProfOptArray(const ProfJson& object, const std::string& key)
{
    const ProfJson* value = ProfFind(object, key);
    return value && value->is_array() ? value : nullptr;
}

const ProfJson* ProfOptObject(const ProfJson& object, const std::string& key)
{
    const ProfJson* value = ProfFind(object, key);
    return value && value->is_object() ? value : nullptr;
}

const ProfJson& ProfReqArray(const ProfJson& object, const std::string& key)
{
    const ProfJson& value = ProfRequire(object, key);
    if (!value.is_array())
        throw JSON_IncompatibleTypeException(key, "expected an array");
    return value;
}

const ProfJson& ProfReqObject(const ProfJson& object, const std::string& key)
{
    const ProfJson& value = ProfRequire(object, key);
    if (!value.is_object())
        throw JSON_IncompatibleTypeException(key, "expected an object");
    return value;
}

// A list of strings that replaces the field when present.
void ProfReadStringList(const ProfJson& object, const std::string& key, std::vector<std::string>& out,
                        size_t limit = SIZE_MAX)
{
    const ProfJson* array = ProfOptArray(object, key);
    if (!array)
        return;
    std::vector<std::string> read;
    for (size_t i = 0; i < array->size() && i < limit; ++i)
        read.push_back(ProfReqAt<std::string>(*array, i, key));
    out = std::move(read);
}

// String elements appended to the list; others skipped.
void ProfAppendStrings(const ProfJson& object, const std::string& key, std::vector<std::string>& out)
{
    const ProfJson* array = ProfOptArray(object, key);
    if (!array)
        return;
    for (size_t i = 0; i < array->size(); ++i)
    {
        std::string text;
        if (ProfOptAt(*array, i, text))
            out.push_back(text);
    }
}

void ProfAddStrings(const ProfJson& object, const std::string& key, std::set<std::string>& out)
{
    const ProfJson* array = ProfOptArray(object, key);
    if (!array)
        return;
    for (size_t i = 0; i < array->size(); ++i)
        out.insert(ProfReqAt<std::string>(*array, i, key));
}

// --- Writing ---

ProfOrdered ProfStrings(const std::vector<std::string>& list)
{
    ProfOrdered array = ProfOrdered::array();
    for (const std::string& text : list)
        array.push_back(text);
    return array;
}

ProfOrdered ProfStrings(const std::set<std::string>& set)
{
    ProfOrdered array = ProfOrdered::array();
    for (const std::string& text : set)
        array.push_back(text);
    return array;
}

// u32 lists are written as signed numbers.
template <typename List> ProfOrdered ProfSignedList(const List& list)
{
    ProfOrdered array = ProfOrdered::array();
    for (uint32_t value : list)
        array.push_back(static_cast<int64_t>(static_cast<int32_t>(value)));
    return array;
}

ProfOrdered ProfBadge(const NBadges::SBadgeWinData& badge)
{
    ProfOrdered object = ProfOrdered::object();
    object["Id"] = badge.id;
    object["Type"] = badge.type;
    object["CountryCode"] = badge.cc;
    object["Rank"] = badge.rank;
    object["Score"] = badge.score;
    object["Count"] = badge.count;
    return object;
}

ProfOrdered ProfSeason(const NLadder::SSeasonData& season)
{
    ProfOrdered object = ProfOrdered::object();
    object["Id"] = season.sID;
    object["EventId"] = season.sEventID;
    object["Name"] = season.sName;
    object["StartTime"] = season.uStartTime;
    object["EndTime"] = season.uEndTime;
    object["Banding"] = season.sBanding;
    return object;
}

NLadder::SSeasonData ProfReadSeason(const ProfJson& object)
{
    NLadder::SSeasonData season;
    season.sID = ProfReq<std::string>(object, "Id");
    season.sEventID = ProfReq<std::string>(object, "EventId");
    season.sName = ProfReq<std::string>(object, "Name");
    season.uStartTime = ProfReq<uint64_t>(object, "StartTime");
    season.uEndTime = ProfReq<uint64_t>(object, "EndTime");
    season.sBanding = ProfReq<std::string>(object, "Banding");
    return season;
}

ProfOrdered ProfVersionArray(int version)
{
    return ProfOrdered::array({version / 10000, (version % 10000) / 100, version % 100});
}

void ProfSendChatPackFixed()
{
    REZodedudad::Instance()->SendDataEvent(REZodedudadData("chatPackFixed"), true, AnalyticsEventGroups::Global, 2);
}

// --- The key table ---
// Every key of the file, in the writer's order, with the reader and the writer of its value. A
// key is written and read through its one row, so neither side can forget it. Rows that read
// nothing say where the value is read instead.

using ProfRecord = CPlayerProfileV1;

struct SProfReadContext
{
    const ProfJson& root;
    const IProfileTowerNames& names;
    int running = 0;
    bool clubRoomEntry = false; // "ClubRoomEntry" among the premiums, for the digest
    std::string streamID;       // the digest the file holds
};

struct SProfWriteContext
{
    const IProfileTowerNames& names;
    int running = 0;
    bool clubRoomEntry = false;
};

using ProfKeyReader = void (*)(ProfRecord&, const ProfJson& section, const char* key, SProfReadContext&);
using ProfKeyWriter = void (*)(ProfRecord&, ProfOrdered& section, const char* key, SProfWriteContext&);

// The objects that group keys; a required one that is missing or not an object fails the read.
enum class EProfSection
{
    Root,
    Version,
    Levels,
    Items,
    Unlocks,
    Upgrades,
    Tracking,
    AdTracking,
    AdTimer,
};

struct SProfSectionInfo
{
    const char* name;
    bool required;
};

const SProfSectionInfo& ProfSectionInfo(EProfSection section)
{
    static const SProfSectionInfo c_sections[] = {
        {"", true},
        {"Version", true},
        {"Levels", true},
        {"Items", true},
        {"Unlocks", true},
        {"Upgrades", true},
        {"AchievementAndScoreTracking", true},
        {"AdTrackingData", false},
        {"AdTimer", true},
    };
    return c_sections[static_cast<size_t>(section)];
}

// A row: the key (none for a section that holds no keys), its reader and its writer.
struct SProfKey
{
    EProfSection section;
    const char* key;
    ProfKeyReader read;
    ProfKeyWriter write;
};

// Plain fields: an optional or required value of the field's own type.
template <auto Field> void ProfReadOptional(ProfRecord& p, const ProfJson& section, const char* key, SProfReadContext&)
{
    ProfOpt(section, key, p.*Field);
}
template <auto Field> void ProfReadRequired(ProfRecord& p, const ProfJson& section, const char* key, SProfReadContext&)
{
    p.*Field = ProfReq<std::remove_cvref_t<decltype(p.*Field)>>(section, key);
}
template <auto Field> void ProfWriteField(ProfRecord& p, ProfOrdered& section, const char* key, SProfWriteContext&)
{
    section[key] = p.*Field;
}
template <auto Field> void ProfReadStrings(ProfRecord& p, const ProfJson& section, const char* key, SProfReadContext&)
{
    ProfReadStringList(section, key, p.*Field);
}
template <auto Field>
void ProfReadLimitedStrings(ProfRecord& p, const ProfJson& section, const char* key, SProfReadContext&)
{
    ProfReadStringList(section, key, p.*Field, c_ProfileListLimit);
}
template <auto Field>
void ProfReadAppendedStrings(ProfRecord& p, const ProfJson& section, const char* key, SProfReadContext&)
{
    ProfAppendStrings(section, key, p.*Field);
}
template <auto Field>
void ProfReadAddedStrings(ProfRecord& p, const ProfJson& section, const char* key, SProfReadContext&)
{
    ProfAddStrings(section, key, p.*Field);
}
template <auto Field> void ProfWriteStrings(ProfRecord& p, ProfOrdered& section, const char* key, SProfWriteContext&)
{
    section[key] = ProfStrings(p.*Field);
}
// u32 lists, written as signed numbers and read back as u32.
template <auto Field> void ProfReadU32List(ProfRecord& p, const ProfJson& section, const char* key, SProfReadContext&)
{
    const ProfJson* array = ProfOptArray(section, key);
    if (!array)
        return;
    (p.*Field).clear();
    for (size_t i = 0; i < array->size(); ++i)
        (p.*Field).push_back(ProfReqAt<uint32_t>(*array, i, key));
}
template <auto Field> void ProfWriteSignedList(ProfRecord& p, ProfOrdered& section, const char* key, SProfWriteContext&)
{
    section[key] = ProfSignedList(p.*Field);
}

constexpr ProfKeyReader ProfNoReader = nullptr;
constexpr ProfKeyWriter ProfNoWriter = nullptr;

template <auto Field> constexpr SProfKey ProfOptional(EProfSection section, const char* key)
{
    return {section, key, &ProfReadOptional<Field>, &ProfWriteField<Field>};
}
template <auto Field> constexpr SProfKey ProfRequired(EProfSection section, const char* key)
{
    return {section, key, &ProfReadRequired<Field>, &ProfWriteField<Field>};
}
template <auto Field> constexpr SProfKey ProfStringList(EProfSection section, const char* key)
{
    return {section, key, &ProfReadStrings<Field>, &ProfWriteStrings<Field>};
}

// A counter of a group (wins or losses, of tournaments or whole tournaments): its standard
// count, absent from older files, is the group's total.
template <auto Standard, auto Total>
void ProfReadStandardCount(ProfRecord& p, const ProfJson& section, const char* key, SProfReadContext&)
{
    if (!ProfOpt(section, key, p.*Standard) && !ProfFind(section, key))
        p.*Standard = p.*Total;
}
template <auto Standard, auto Total> constexpr SProfKey ProfStandardCount(EProfSection section, const char* key)
{
    return {section, key, &ProfReadStandardCount<Standard, Total>, &ProfWriteField<Standard>};
}

// Quick-play counts by mode; the name is the mode's in the key.
template <bool Won, uint32_t Mode>
void ProfReadModeCount(ProfRecord& p, const ProfJson& section, const char* key, SProfReadContext&)
{
    uint64_t count = 0;
    if (ProfOpt(section, key, count))
        (Won ? p.QuickPlayBattlesWonByMode : p.QuickPlayBattlesLostByMode)[Mode] = count;
}
// A mode without an entry is written as 0, and gets one.
template <bool Won, uint32_t Mode>
void ProfWriteModeCount(ProfRecord& p, ProfOrdered& section, const char* key, SProfWriteContext&)
{
    section[key] = (Won ? p.QuickPlayBattlesWonByMode : p.QuickPlayBattlesLostByMode)[Mode];
}
template <uint32_t Mode> constexpr std::array<SProfKey, 2> ProfModeCounts(const char* won, const char* lost)
{
    return {{{EProfSection::Tracking, won, &ProfReadModeCount<true, Mode>, &ProfWriteModeCount<true, Mode>},
             {EProfSection::Tracking, lost, &ProfReadModeCount<false, Mode>, &ProfWriteModeCount<false, Mode>}}};
}

// A tower type by its name; 0 (with the assertion) for a name the game does not know.
unsigned long long ProfTowerFlag(const IProfileTowerNames& names, const std::string& name, const std::string& what)
{
    const unsigned long long type = names.StringToFlag(name);
    if (type == 0)
        BR_ASSERT(false, ("Bad tower type I " + what).c_str());
    return type;
}
// A tower type's name; empty (with the assertion) for one that has none.
std::string ProfTowerName(const IProfileTowerNames& names, uint64_t type, const char* what)
{
    const std::string name = names.FlagToString(type);
    if (name != "INVALID")
        return name;
    char message[96];
    std::snprintf(message, sizeof(message), "Bad tower type O %s %llu", what, static_cast<unsigned long long>(type));
    BR_ASSERT(false, message);
    return std::string();
}

NBadges::SBadgeWinData ProfReadBadge(const ProfJson& record)
{
    NBadges::SBadgeWinData badge;
    badge.id = ProfReq<std::string>(record, "Id");
    badge.cc = ProfReq<std::string>(record, "CountryCode");
    badge.rank = ProfReq<int64_t>(record, "Rank");
    badge.score = ProfReq<int64_t>(record, "Score");
    ProfOpt(record, "Type", badge.type);
    ProfOpt(record, "Count", badge.count);
    return badge;
}

// The rows, in the order the writer emits them. The reader takes them in the same order and
// runs the repairs that need several keys (ProfFinishReading) after the last.
const std::vector<SProfKey>& ProfKeys()
{
    using S = EProfSection;
    using P = ProfRecord;
    static const std::vector<SProfKey> c_keys = []
    {
        std::vector<SProfKey> keys = {
            // --- "Version" ---
            // The version that wrote the file is read by the load path, before the record.
            {S::Version, "LastGame", ProfNoReader,
             [](P&, ProfOrdered& s, const char* key, SProfWriteContext& c) { s[key] = ProfVersionArray(c.running); }},
            {S::Version, "OriginalVersion",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext& c)
             {
                 if (const ProfJson* original = ProfFind(s, key))
                 {
                     for (size_t i = 0; i < 3; ++i)
                         p.OriginalVersion[i] = ProfReqAt<int32_t>(*original, i, key);
                 }
                 else
                 {
                     p.OriginalVersion = {c.running / 10000, (c.running % 10000) / 100, c.running % 100};
                 }
             },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&) {
                 s[key] = ProfOrdered::array({p.OriginalVersion[0], p.OriginalVersion[1], p.OriginalVersion[2]});
             }},
            ProfOptional<&P::LastWelcomeSeen>(S::Version, "LastWelcomeSeen"),
            // The account that wrote the file; the load path's account check reads it.
            {S::Version, "link", ProfNoReader,
             [](P&, ProfOrdered& s, const char* key, SProfWriteContext&)
             {
                 const std::string link = SignedInUserID();
                 if (!link.empty())
                     s[key] = link;
             }},
            // Written for the record of the device and platform; nothing reads them back.
            {S::Version, "analytics", ProfNoReader,
             [](P&, ProfOrdered& s, const char* key, SProfWriteContext&)
             { s[key] = REZodedudad::Instance()->GetNonZelkID(); }},
            {S::Version, "skuID", ProfNoReader,
             [](P&, ProfOrdered& s, const char* key, SProfWriteContext&) { s[key] = "osx"; }},
            // The profile id, repaired when missing or shared.
            {S::Root, "IAPHistory",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 std::string id;
                 const bool hadID = ProfOpt(s, key, id);
                 p.IAPHistory = id;
                 if (!hadID || id.empty() || id == c_ProfileSharedBadID)
                     p.IAPHistory = Guid::Generate().asString();
             },
             &ProfWriteField<&P::IAPHistory>},

            // --- "Levels" ---
            ProfRequired<&P::BattleScore>(S::Levels, "BattleScore"),
            ProfRequired<&P::Medallions>(S::Levels, "Medallions"),
            {S::Levels, "Energy",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             { p.m_uEnergy = ProfReq<uint64_t>(s, key); },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&)
             { s[key] = static_cast<uint64_t>(p.m_uEnergy); }},
            // Older files count no games: the wins and losses stand in.
            {S::Levels, "Played",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 if (p.Played == 0)
                     p.Played = ProfReq<uint64_t>(s, "Wins") + ProfReq<uint64_t>(s, "Losses");
                 ProfOpt(s, key, p.Played);
             },
             &ProfWriteField<&P::Played>},
            ProfOptional<&P::PrivatePlayed>(S::Levels, "PrivatePlayed"),
            ProfOptional<&P::PrivatePlayedZelk>(S::Levels, "PrivatePlayedZelk"),
            ProfOptional<&P::LatestGameID>(S::Levels, "LatestGameID"),
            ProfRequired<&P::Wins>(S::Levels, "Wins"),
            ProfOptional<&P::WinsCard>(S::Levels, "WinsCard"),
            ProfStandardCount<&P::WinsStandard, &P::Wins>(S::Levels, "WinsStandard"),
            ProfRequired<&P::Losses>(S::Levels, "Losses"),
            ProfOptional<&P::LossesCard>(S::Levels, "LossesCard"),
            ProfStandardCount<&P::LossesStandard, &P::Losses>(S::Levels, "LossesStandard"),
            ProfOptional<&P::TournamentWins>(S::Levels, "TournamentWins"),
            ProfOptional<&P::TournamentWinsCard>(S::Levels, "TournamentWinsCard"),
            ProfStandardCount<&P::TournamentWinsStandard, &P::TournamentWins>(S::Levels, "TournamentWinsStandard"),
            ProfOptional<&P::TournamentLosses>(S::Levels, "TournamentLosses"),
            ProfOptional<&P::TournamentLossesCard>(S::Levels, "TournamentLossesCard"),
            ProfStandardCount<&P::TournamentLossesStandard, &P::TournamentLosses>(S::Levels,
                                                                                  "TournamentLossesStandard"),
            ProfOptional<&P::WholeTournamentWins>(S::Levels, "WholeTournamentWins"),
            ProfOptional<&P::WholeTournamentWinsCard>(S::Levels, "WholeTournamentWinsCard"),
            ProfStandardCount<&P::WholeTournamentWinsStandard, &P::WholeTournamentWins>(S::Levels,
                                                                                        "WholeTournamentWinsStandard"),
            ProfOptional<&P::WholeTournamentLosses>(S::Levels, "WholeTournamentLosses"),
            ProfOptional<&P::WholeTournamentLossesCard>(S::Levels, "WholeTournamentLossesCard"),
            ProfStandardCount<&P::WholeTournamentLossesStandard, &P::WholeTournamentLosses>(
                S::Levels, "WholeTournamentLossesStandard"),
            ProfOptional<&P::CurrentWinStreak>(S::Levels, "CurrentWinStreak"),
            ProfOptional<&P::BestWinStreak>(S::Levels, "BestWinStreak"),
            ProfOptional<&P::MedallionWinsWeekly>(S::Levels, "MedallionWinsWeekly"),
            ProfOptional<&P::MedallionWinsTotal>(S::Levels, "MedallionWinsTotal"),
            {S::Levels, "CurrentLeaderboard",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 std::string board = p.CurrentLeaderboard.GetBoardID();
                 if (ProfOpt(s, key, board))
                     p.CurrentLeaderboard.m_sBoardID = board;
             },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&)
             { s[key] = p.CurrentLeaderboard.GetBoardID(); }},
            ProfOptional<&P::LeaderboardAwaitingReward>(S::Levels, "LeaderboardAwaitingReward"),
            ProfOptional<&P::LeaderboardCountryCode>(S::Levels, "LeaderboardCountryCode"),
            ProfOptional<&P::LeaderboardAwaitingRewardCountryCode>(S::Levels, "LeaderboardAwaitingRewardCountryCode"),
            {S::Levels, "Avatar", &ProfReadOptional<&P::Avatar>,
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&)
             { s[key] = static_cast<uint64_t>(p.Avatar); }},
            ProfOptional<&P::UseSocialAvatar>(S::Levels, "UseSocialAvatar"),
            {S::Levels, "ProcessedLeaderboardRewards",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 if (const ProfJson* processed = ProfOptArray(s, key))
                 {
                     for (size_t i = 0; i < 10; ++i)
                     {
                         p.ProcessedLeaderboardRewards[i] = false;
                         ProfOptAt(*processed, i, p.ProcessedLeaderboardRewards[i]);
                     }
                 }
             },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&)
             {
                 ProfOrdered processed = ProfOrdered::array();
                 for (bool done : p.ProcessedLeaderboardRewards)
                     processed.push_back(done);
                 s[key] = std::move(processed);
             }},
            {S::Levels, "LeaderboardRewardCollectionIDs",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 if (const ProfJson* ids = ProfOptArray(s, key))
                     for (size_t i = 0; i < p.LeaderboardRewardCollectionIDs.size(); ++i)
                         ProfOptAt(*ids, i, p.LeaderboardRewardCollectionIDs[i]);
             },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&)
             {
                 s[key] = ProfOrdered(std::vector<std::string>(p.LeaderboardRewardCollectionIDs.begin(),
                                                               p.LeaderboardRewardCollectionIDs.end()));
             }},

            // --- "Items" ---
            {S::Items, "TowerInventory",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext& c)
             {
                 for (const ProfJson& record : ProfReqArray(s, key))
                 {
                     const std::string name = ProfReq<std::string>(record, "Type");
                     const uint32_t amount = ProfReq<uint32_t>(record, "Amount");
                     if (const unsigned long long type = ProfTowerFlag(c.names, name, "inventory " + name))
                         p.TowerInventory[type] = amount;
                 }
             },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext& c)
             {
                 ProfOrdered inventory = ProfOrdered::array();
                 for (const auto& [type, amount] : p.TowerInventory)
                 {
                     const std::string name = ProfTowerName(c.names, type, "inventory");
                     if (!name.empty())
                         inventory.push_back(ProfOrdered{{"Type", name}, {"Amount", static_cast<uint64_t>(amount)}});
                 }
                 s[key] = std::move(inventory);
             }},
            ProfOptional<&P::QuibDecal>(S::Items, "QuibDecal"),
            // The device's sound switches come from its local settings file, not from here.
            {S::Items, "MusicOn", ProfNoReader, &ProfWriteField<&P::m_bMusicEnabled>},
            {S::Items, "SFXOn", ProfNoReader, &ProfWriteField<&P::m_bSFXEnabled>},
            ProfOptional<&P::SeenAgeGate>(S::Items, "SeenAgeGate"),
            ProfOptional<&P::SyncClock>(S::Items, "SyncClock"),
            ProfOptional<&P::EveryplayOn>(S::Items, "EveryplayOn"),
            ProfOptional<&P::AudioCommentaryOn>(S::Items, "AudioCommentaryOn"),
            ProfOptional<&P::FaceCamCommentaryOn>(S::Items, "FaceCamCommentaryOn"),
            {S::Items, "PushNoteSettingInt", &ProfReadOptional<&P::m_iPushNoteSetting>,
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&)
             { s[key] = static_cast<int64_t>(p.m_iPushNoteSetting); }},
            {S::Items, "EnergyRechargeBaseTime",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             { p.m_iEnergyRechargeBaseTime = static_cast<int64_t>(ProfReq<uint64_t>(s, key)); },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&)
             { s[key] = static_cast<uint64_t>(p.m_iEnergyRechargeBaseTime); }},
            {S::Items, "EnergyRechargeRate",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 uint64_t rate = 0;
                 if (ProfOpt(s, key, rate))
                     p.m_dEnergyRechargeRate = static_cast<double>(rate);
             },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&)
             { s[key] = static_cast<uint64_t>(p.m_dEnergyRechargeRate); }},
            ProfOptional<&P::ShowAds>(S::Items, "ShowAds"),
            // Files older than 2.2 had not shown the decals and store of their time as new.
            {S::Items, "NewDecals",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext& c)
             {
                 if (ProfRecord::GetVersionFromProfile(c.root) <= 20199)
                     p.NewDecals = true;
                 else
                     ProfOpt(s, key, p.NewDecals);
             },
             &ProfWriteField<&P::NewDecals>},
            {S::Items, "NewStoreContent",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext& c)
             {
                 if (ProfRecord::GetVersionFromProfile(c.root) <= 20199)
                     p.NewStoreContent = true;
                 else
                     ProfOpt(s, key, p.NewStoreContent);
             },
             &ProfWriteField<&P::NewStoreContent>},
            {S::Items, "Premiums",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext& c)
             {
                 if (const ProfJson* premiums = ProfOptArray(s, key))
                 {
                     for (size_t i = 0; i < premiums->size(); ++i)
                     {
                         const std::string premium = ProfReqAt<std::string>(*premiums, i, key);
                         c.clubRoomEntry = c.clubRoomEntry || premium == "ClubRoomEntry";
                         p.Premiums.insert(premium);
                     }
                 }
             },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext& c)
             {
                 ProfOrdered premiums = ProfOrdered::array();
                 for (const std::string& premium : p.Premiums)
                 {
                     c.clubRoomEntry = c.clubRoomEntry || premium == "ClubRoomEntry";
                     premiums.push_back(premium);
                 }
                 s[key] = std::move(premiums);
             }},
            // The digest of selected values; checked once everything is read.
            {S::Items, "StreamID",
             [](P&, const ProfJson& s, const char* key, SProfReadContext& c) { ProfOpt(s, key, c.streamID); },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext& c)
             { s[key] = p.GetHashForSelectDataV1(c.clubRoomEntry); }},
            {S::Items, "OfferSeen_Initial", &ProfReadAddedStrings<&P::OfferSeen_Initial>,
             &ProfWriteStrings<&P::OfferSeen_Initial>},
            {S::Items, "OfferSeen_24HRemain", &ProfReadAddedStrings<&P::OfferSeen_24HRemain>,
             &ProfWriteStrings<&P::OfferSeen_24HRemain>},

            // --- "Unlocks" ---
            {S::Unlocks, "Towers",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext& c)
             {
                 const ProfJson& towers = ProfReqArray(s, key);
                 for (size_t i = 0; i < towers.size(); ++i)
                 {
                     const std::string name = ProfReqAt<std::string>(towers, i, key);
                     if (const unsigned long long type = ProfTowerFlag(c.names, name, "unlocks " + name))
                         p.UnlockTower(type, true);
                 }
             },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext& c)
             {
                 ProfOrdered towers = ProfOrdered::array();
                 for (uint64_t type : p.UnlockedTowers)
                 {
                     const std::string name = ProfTowerName(c.names, type, "unlocks");
                     if (!name.empty())
                         towers.push_back(name);
                 }
                 s[key] = std::move(towers);
             }},
            {S::Unlocks, "TowerUpgrades",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext& c)
             {
                 const ProfJson& upgrades = ProfReqArray(s, key);
                 for (size_t i = 0; i < upgrades.size(); ++i)
                 {
                     const ProfJson& entry = upgrades.at(i);
                     const std::string name = ProfReqAt<std::string>(entry, 0, key);
                     const uint32_t tier = ProfReqAt<uint32_t>(entry, 1, key);
                     if (const unsigned long long type =
                             ProfTowerFlag(c.names, name, "upgrades " + name + " " + std::to_string(tier)))
                         p.UnlockTowerUpgrade(type, tier);
                 }
             },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext& c)
             {
                 ProfOrdered upgrades = ProfOrdered::array();
                 for (const auto& [type, tier] : p.UnlockedTowerUpgrades)
                 {
                     const std::string name = ProfTowerName(c.names, type, "upgrades");
                     if (!name.empty())
                         upgrades.push_back(ProfOrdered::array({name, static_cast<uint64_t>(tier)}));
                 }
                 s[key] = std::move(upgrades);
             }},
            {S::Unlocks, "Decals",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 const ProfJson& decals = ProfReqArray(s, key);
                 for (size_t i = 0; i < decals.size(); ++i)
                     p.Decals.insert(ProfReqAt<std::string>(decals, i, key));
             },
             &ProfWriteStrings<&P::Decals>},
            // Items with something new to view; an item with nothing left is not written.
            {S::Unlocks, "New",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 for (const auto& [item, numbers] : ProfReqObject(s, key).items())
                 {
                     std::vector<int32_t>& list = p.New[item];
                     if (!numbers.is_array())
                         throw JSON_IncompatibleTypeException(item, "expected an array");
                     for (size_t i = 0; i < numbers.size(); ++i)
                     {
                         const int32_t number = static_cast<int32_t>(ProfReqAt<uint32_t>(numbers, i, item));
                         if (std::find(list.begin(), list.end(), number) == list.end())
                             list.push_back(number);
                     }
                 }
             },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&)
             {
                 ProfOrdered fresh = ProfOrdered::object();
                 for (const auto& [item, numbers] : p.New)
                 {
                     if (numbers.empty())
                         continue;
                     ProfOrdered list = ProfOrdered::array();
                     for (int32_t number : numbers)
                         list.push_back(static_cast<int64_t>(number));
                     fresh[item] = std::move(list);
                 }
                 s[key] = std::move(fresh);
             }},
            ProfOptional<&P::TipsSeen>(S::Unlocks, "TipsSeen"),
            ProfStringList<&P::SentAchievementData>(S::Unlocks, "SentAchievementData"),
            ProfStringList<&P::ViewedScreenHelp>(S::Unlocks, "ViewedScreenHelp"),
            ProfStringList<&P::ViewedRuleSet>(S::Unlocks, "ViewedRuleSet"),
            ProfOptional<&P::HasBoughtXPMultiplier>(S::Unlocks, "HasBoughtXPMultiplier"),
            ProfOptional<&P::HasSeenXpMultUpsell>(S::Unlocks, "HasSeenXpMultUpsell"),

            // An empty object that older games filled.
            {S::Upgrades, nullptr, ProfNoReader, ProfNoWriter},

            // --- "AchievementAndScoreTracking" ---
            ProfOptional<&P::QuickPlayBattlesWon>(S::Tracking, "QuickPlayBattlesWon"),
        };
        for (const std::array<SProfKey, 2>& mode : {
                 ProfModeCounts<0>("QuickPlayBattlesWonAssault", "QuickPlayBattlesLostAssault"),
                 ProfModeCounts<1>("QuickPlayBattlesWonDefense", "QuickPlayBattlesLostDefense"),
                 ProfModeCounts<2>("QuickPlayBattlesWonArena", "QuickPlayBattlesLostArena"),
                 ProfModeCounts<3>("QuickPlayBattlesWonCardBattle", "QuickPlayBattlesLostCardBattle"),
                 ProfModeCounts<4>("QuickPlayBattlesWonTraining", "QuickPlayBattlesLostTraining"),
                 ProfModeCounts<5>("QuickPlayBattlesWonSandbox", "QuickPlayBattlesLostSandbox"),
             })
            keys.insert(keys.end(), mode.begin(), mode.end());
        const std::vector<SProfKey> rest = {
            // The misspelt defence count of older files.
            {S::Tracking, "QuickPlayBattlesWonDefence",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 uint64_t defence = 0;
                 if (ProfOpt(s, key, defence))
                     p.QuickPlayBattlesWonByMode[1] = defence;
             },
             ProfNoWriter},
            ProfOptional<&P::QuickPlayBattlesWonInRow>(S::Tracking, "QuickPlayBattlesWonInRow"),
            ProfOptional<&P::QuickplayMaxBattlesWonInRow>(S::Tracking, "QuickplayMaxBattlesWonInRow"),
            ProfOptional<&P::BattlesWon>(S::Tracking, "BattlesWon"),
            ProfOptional<&P::BattlesLostInRow>(S::Tracking, "BattlesLostInRow"),
            ProfOptional<&P::BattlesWonAgainstLowerScore>(S::Tracking, "BattlesWonAgainstLowerScore"),
            ProfOptional<&P::BattlesWonAgainstHigherScore>(S::Tracking, "BattlesWonAgainstHigherScore"),
            ProfOptional<&P::BattlesWonWithRandomLoadout>(S::Tracking, "BattlesWonWithRandomLoadout"),
            ProfOptional<&P::BattlesWonUsingDecals>(S::Tracking, "BattlesWonUsingDecals"),
            ProfOptional<&P::BattlesSinceAd>(S::Tracking, "BattlesSinceAd"),
            ProfOptional<&P::BattlesSinceSignInPrompt>(S::Tracking, "BattlesSinceSignInPrompt"),
            ProfOptional<&P::SignInPromptCount>(S::Tracking, "SignInPromptCount"),
            ProfOptional<&P::TotalQuibsPopped>(S::Tracking, "TotalQuibsPopped"),
            ProfOptional<&P::TotalQuibsSent>(S::Tracking, "TotalQuibsSent"),
            ProfOptional<&P::TimesUsedBoosts>(S::Tracking, "TimesUsedBoosts"),
            ProfOptional<&P::AttemptedAccountCreation>(S::Tracking, "AttemptedAccountCreation"),

            // --- Root records ---
            {S::Root, "AchievementProgressObject",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 const ProfJson& progressObject = ProfReqObject(s, key);
                 for (const ProfJson& record : ProfReqArray(progressObject, "AchievementProgressArray"))
                     p.AchievementProgress[ProfReq<std::string>(record, "Identifier")] =
                         ProfReq<float>(record, "Progress");
             },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&)
             {
                 ProfOrdered progress = ProfOrdered::array();
                 for (const auto& [identifier, value] : p.AchievementProgress)
                     progress.push_back(
                         ProfOrdered{{"Identifier", identifier}, {"Progress", static_cast<double>(value)}});
                 s[key] = ProfOrdered{{"AchievementProgressArray", std::move(progress)}};
             }},
            {S::Root, "NewFeatures",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 if (const ProfJson* features = ProfOptArray(s, key))
                     for (const ProfJson& record : *features)
                         p.NewFeatures[ProfReq<std::string>(record, "Id")] = ProfReq<bool>(record, "Seen");
             },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&)
             {
                 ProfOrdered features = ProfOrdered::array();
                 for (const auto& [id, seen] : p.NewFeatures)
                     features.push_back(ProfOrdered{{"Id", id}, {"Seen", seen}});
                 s[key] = std::move(features);
             }},
            {S::Root, "TimeLimitItemFirstSeen",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 if (const ProfJson* firstSeen = ProfOptArray(s, key))
                     for (const ProfJson& record : *firstSeen)
                         p.TimeLimitItemFirstSeen[ProfReq<std::string>(record, "ItemId")] =
                             ProfReq<int64_t>(record, "TimeSeen");
             },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&)
             {
                 ProfOrdered firstSeen = ProfOrdered::array();
                 for (const auto& [item, time] : p.TimeLimitItemFirstSeen)
                     firstSeen.push_back(ProfOrdered{{"ItemId", item}, {"TimeSeen", time}});
                 s[key] = std::move(firstSeen);
             }},
            ProfOptional<&P::LastDailySpin>(S::Root, "LastDailySpin"),
            ProfOptional<&P::DailySpins>(S::Root, "DailySpins"),
            ProfOptional<&P::SpinSeed>(S::Root, "SpinSeed"),
            ProfOptional<&P::LastSpinAdTokenAddTime>(S::Root, "LastSpinAdTokenAddTime"),
            ProfOptional<&P::SpinAdTokens>(S::Root, "SpinAdTokens"),
            ProfOptional<&P::LastFreeClubEntry>(S::Root, "LastFreeClubEntry"),
            ProfOptional<&P::FreeClubRoomEntries>(S::Root, "FreeClubRoomEntries"),
            {S::Root, "ArenaTickets",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 if (const ProfJson* tickets = ProfOptArray(s, key))
                     for (const ProfJson& record : *tickets)
                         p.ArenaTickets[ProfReq<std::string>(record, "Arena")] = ProfReq<uint32_t>(record, "Count");
             },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&)
             {
                 ProfOrdered tickets = ProfOrdered::array();
                 for (const auto& [arena, count] : p.ArenaTickets)
                     tickets.push_back(ProfOrdered{{"Arena", arena}, {"Count", static_cast<uint64_t>(count)}});
                 s[key] = std::move(tickets);
             }},
            {S::Root, "PubSubStamps",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 if (const ProfJson* stamps = ProfOptArray(s, key))
                     for (const ProfJson& record : *stamps)
                         p.PubSubStamps[ProfReq<std::string>(record, "Id")] = ProfReq<uint64_t>(record, "Timestamp");
             },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&)
             {
                 ProfOrdered stamps = ProfOrdered::array();
                 for (const auto& [id, stamp] : p.PubSubStamps)
                     stamps.push_back(ProfOrdered{{"Id", id}, {"Timestamp", stamp}});
                 s[key] = std::move(stamps);
             }},
            {S::Root, "BRGifts",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 if (const ProfJson* gifts = ProfOptArray(s, key))
                 {
                     p.BRGifts.clear();
                     for (const ProfJson& gift : *gifts)
                     {
                         // One bad gift is dropped; the rest of the profile still loads.
                         try
                         {
                             p.BRGifts.push_back(SGiftData::Deserialize(gift));
                         }
                         catch (const JSON_PropertyException& error)
                         {
                             LOG_ERROR("Error reading gift reward: %s", error.what());
                         }
                     }
                 }
             },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&)
             {
                 ProfOrdered gifts = ProfOrdered::array();
                 for (const SGiftData& gift : p.BRGifts)
                     gifts.push_back(SGiftData::Serialize(gift, true));
                 s[key] = std::move(gifts);
             }},
            {S::Root, "PlayedOpponents", &ProfReadU32List<&P::PlayedOpponents>,
             &ProfWriteSignedList<&P::PlayedOpponents>},
            {S::Root, "CurrentPlayedInfo",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 if (const ProfJson* played = ProfOptArray(s, key))
                     for (const ProfJson& record : *played)
                         p.SetCurrentPlayedInfo(ProfReq<std::string>(record, "ID"),
                                                ProfRecord::PlayedInfo{ProfReq<uint32_t>(record, "WinStreak"),
                                                                       ProfReq<uint32_t>(record, "WinTotal")});
             },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&)
             {
                 ProfOrdered played = ProfOrdered::array();
                 for (const auto& [id, info] : p.CurrentPlayedInfo)
                     played.push_back(
                         ProfOrdered{{"ID", id},
                                     {"WinStreak", static_cast<int64_t>(static_cast<int32_t>(info.WinStreak))},
                                     {"WinTotal", static_cast<int64_t>(static_cast<int32_t>(info.WinTotal))}});
                 s[key] = std::move(played);
             }},

            // --- "AdTrackingData" ---
            ProfOptional<&P::GameStartTime>(S::AdTracking, "GameStartTime"),
            ProfOptional<&P::GameSpend>(S::AdTracking, "GameSpend"),
            ProfOptional<&P::TNInterstitial>(S::AdTracking, "TNInterstitial"),
            ProfOptional<&P::NInterstitial>(S::AdTracking, "NInterstitial"),
            ProfOptional<&P::TNPrompt>(S::AdTracking, "TNPrompt"),
            ProfOptional<&P::NRewardedPrompts>(S::AdTracking, "NRewardedPrompts"),
            ProfOptional<&P::NRewardedSeen>(S::AdTracking, "NRewardedSeen"),
            ProfOptional<&P::TNBoxPrompt>(S::AdTracking, "TNBoxPrompt"),
            ProfOptional<&P::NBoxPrompts>(S::AdTracking, "NBoxPrompts"),
            ProfOptional<&P::TNCrossPromo>(S::AdTracking, "TNCrossPromo"),
            ProfOptional<&P::NCrossPromo>(S::AdTracking, "NCrossPromo"),
            ProfOptional<&P::TNSalePrompt>(S::AdTracking, "TNSalePrompt"),
            ProfOptional<&P::NSalePrompts>(S::AdTracking, "NSalePrompts"),
            ProfOptional<&P::TNNewsPopup>(S::AdTracking, "TNNewsPopup"),
            ProfOptional<&P::SpendAdjustment>(S::AdTracking, "SpendAdjustment"),
            ProfOptional<&P::TLIAPSale>(S::AdTracking, "TLIAPSale"),
            ProfOptional<&P::TLOfferwallPrompt>(S::AdTracking, "TLOfferwallPrompt"),
            ProfOptional<&P::NOfferwallPrompts>(S::AdTracking, "NOfferwallPrompts"),

            {S::Root, "ProviderLinkTries", &ProfReadU32List<&P::ProviderLinkTries>,
             &ProfWriteSignedList<&P::ProviderLinkTries>},
            {S::Root, "Badges",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 if (const ProfJson* badges = ProfOptArray(s, key))
                     for (const ProfJson& record : *badges)
                         p.Badges[ProfReq<uint64_t>(record, "Id")] = ProfReq<uint64_t>(record, "Num");
             },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&)
             {
                 ProfOrdered badges = ProfOrdered::array();
                 for (const auto& [id, count] : p.Badges)
                     badges.push_back(ProfOrdered{{"Id", id}, {"Num", count}});
                 s[key] = std::move(badges);
             }},
            {S::Root, "BadgesList",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 if (const ProfJson* badgeList = ProfOptArray(s, key))
                 {
                     p.BadgesList.clear();
                     for (const ProfJson& record : *badgeList)
                         p.BadgesList.push_back(ProfReadBadge(record));
                 }
             },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&)
             {
                 ProfOrdered badgeList = ProfOrdered::array();
                 for (const NBadges::SBadgeWinData& badge : p.BadgesList)
                     badgeList.push_back(ProfBadge(badge));
                 s[key] = std::move(badgeList);
             }},
            // Written only while a badge is featured; every member is optional.
            {S::Root, "BadgeFeatured",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 p.BadgeFeatured = NBadges::SBadgeWinData();
                 if (const ProfJson* featured = ProfOptObject(s, key))
                 {
                     ProfOpt(*featured, "Id", p.BadgeFeatured.id);
                     ProfOpt(*featured, "Type", p.BadgeFeatured.type);
                     ProfOpt(*featured, "CountryCode", p.BadgeFeatured.cc);
                     ProfOpt(*featured, "Rank", p.BadgeFeatured.rank);
                     ProfOpt(*featured, "Score", p.BadgeFeatured.score);
                     ProfOpt(*featured, "Count", p.BadgeFeatured.count);
                 }
             },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&)
             {
                 if (!p.BadgeFeatured.id.empty())
                     s[key] = ProfBadge(p.BadgeFeatured);
             }},
            // Seasons are written only once they have an id.
            {S::Root, "CurrentSeason",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 if (const ProfJson* season = ProfOptObject(s, key))
                     p.CurrentSeason = ProfReadSeason(*season);
             },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&)
             {
                 if (!p.CurrentSeason.sID.empty())
                     s[key] = ProfSeason(p.CurrentSeason);
             }},
            {S::Root, "PendingSeason",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 if (const ProfJson* season = ProfOptObject(s, key))
                     p.PendingSeason = ProfReadSeason(*season);
             },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&)
             {
                 if (!p.PendingSeason.sID.empty())
                     s[key] = ProfSeason(p.PendingSeason);
             }},

            ProfRequired<&P::AdTimer>(S::AdTimer, "NextTime"),
            ProfOptional<&P::SpendConsumableInCents>(S::Root, "SpendConsumableInCents"),
            ProfOptional<&P::SpendNonConsumableInCents>(S::Root, "SpendNonConsumableInCents"),
            ProfOptional<&P::PurchaseCount>(S::Root, "PurchaseCount"),
            // Absent from files written before the starting medallions existed: none are due.
            {S::Root, "RequiresStartingMedallions",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 p.RequiresStartingMedallions = false;
                 ProfOpt(s, key, p.RequiresStartingMedallions);
             },
             &ProfWriteField<&P::RequiresStartingMedallions>},
            // The device's sampling number; a stored 0 leaves the drawn one.
            {S::Root, "AnalyticsThrottle",
             [](P&, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 uint32_t throttle = 0;
                 if (ProfOpt(s, key, throttle) && throttle != 0)
                     ProfRecord::s_uiAnalyticsThrottle = throttle;
             },
             [](P&, ProfOrdered& s, const char* key, SProfWriteContext&)
             { s[key] = static_cast<int64_t>(ProfRecord::s_uiAnalyticsThrottle); }},
            {S::Root, "MatchIDAppend",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 int64_t matchAppend = 0;
                 if (ProfOpt(s, key, matchAppend) && matchAppend != 0)
                     p.MatchIDAppend = static_cast<uint8_t>(matchAppend & 0xff);
             },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&)
             { s[key] = static_cast<int64_t>(p.MatchIDAppend); }},
            // The single weekly texts of older files go to the regional board.
            {S::Root, "CurrentWeeklyRewards",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             { ProfOpt(s, key, p.CurrentWeeklyRewards[2]); },
             ProfNoWriter},
            {S::Root, "PreviousWeeklyRewards",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             { ProfOpt(s, key, p.PreviousWeeklyRewards[2]); },
             ProfNoWriter},
            {S::Root, "CurrentWeeklyRewardsArray",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 if (const ProfJson* current = ProfOptArray(s, key))
                     for (size_t i = 0; i < 10; ++i)
                         ProfOptAt(*current, i, p.CurrentWeeklyRewards[i]);
             },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&) {
                 s[key] = ProfOrdered(
                     std::vector<std::string>(p.CurrentWeeklyRewards.begin(), p.CurrentWeeklyRewards.end()));
             }},
            {S::Root, "PreviousWeeklyRewardsArray",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 if (const ProfJson* previous = ProfOptArray(s, key))
                     for (size_t i = 0; i < 10; ++i)
                         ProfOptAt(*previous, i, p.PreviousWeeklyRewards[i]);
             },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&) {
                 s[key] = ProfOrdered(
                     std::vector<std::string>(p.PreviousWeeklyRewards.begin(), p.PreviousWeeklyRewards.end()));
             }},
            ProfOptional<&P::NewsContentHash>(S::Root, "NewsContentHash"),
            {S::Root, "AttemptedPurchases", &ProfReadLimitedStrings<&P::AttemptedPurchases>,
             &ProfWriteStrings<&P::AttemptedPurchases>},
            {S::Root, "CompletedPurchases", &ProfReadLimitedStrings<&P::CompletedPurchases>,
             &ProfWriteStrings<&P::CompletedPurchases>},
            ProfStringList<&P::GrantedPurchaseIds>(S::Root, "GrantedPurchases"),

            // --- Cards and chat packs ---
            {S::Root, "BattleCardDecksNew",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 const ProfJson* decks = ProfOptArray(s, key);
                 if (!decks)
                     return;
                 p.BattleCardDecksNew.resize(decks->size());
                 for (size_t i = 0; i < decks->size(); ++i)
                 {
                     const ProfJson& deck = decks->at(i);
                     if (!deck.is_array())
                     {
                         BR_ASSERT(false, "Failed to read battle card deck");
                         p.ClearDeck(static_cast<int32_t>(i));
                         continue;
                     }
                     p.BattleCardDecksNew[i].resize(deck.size());
                     for (size_t j = 0; j < deck.size(); ++j)
                     {
                         std::string card;
                         ProfOptAt(deck, j, card);
                         p.BattleCardDecksNew[i][j] = card;
                     }
                 }
             },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&)
             {
                 ProfOrdered decks = ProfOrdered::array();
                 for (const auto& deck : p.BattleCardDecksNew)
                     decks.push_back(ProfStrings(deck));
                 s[key] = std::move(decks);
             }},
            ProfOptional<&P::CurrentBattleCardDeckNew>(S::Root, "CurrentBattleCardDeckNew"),
            {S::Root, "CardUnlockProgressNew",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 if (const ProfJson* cardProgress = ProfOptObject(s, key))
                 {
                     for (const auto& [card, value] : cardProgress->items())
                     {
                         int64_t progress = 0;
                         if (ProfTo(value, progress))
                             p.CardUnlockProgressNew[card] = static_cast<uint32_t>(progress);
                     }
                 }
             },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&)
             {
                 ProfOrdered cardProgress = ProfOrdered::object();
                 for (const auto& [card, value] : p.CardUnlockProgressNew)
                     cardProgress[card] = static_cast<uint64_t>(value);
                 s[key] = std::move(cardProgress);
             }},
            ProfStringList<&P::NewCards>(S::Root, "NewCards"),
            ProfStringList<&P::SeenUnlockPopupCards>(S::Root, "SeenUnlockPopupCards"),
            ProfStringList<&P::UnlockedCards>(S::Root, "UnlockedCards"),
            ProfOptional<&P::LastPromoPopupTime>(S::Root, "LastPromoPopupTime"),
            ProfOptional<&P::LastPromoPopupCard>(S::Root, "LastPromoPopupCard"),
            {S::Root, "ChatPacks",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 if (const ProfJson* packs = ProfOptArray(s, key))
                 {
                     p.ChatPacks.clear();
                     for (size_t i = 0; i < packs->size() && i < c_ProfileListLimit; ++i)
                         p.ChatPacks.push_back(ProfReqAt<uint32_t>(*packs, i, key));
                 }
             },
             &ProfWriteSignedList<&P::ChatPacks>},
            {S::Root, "CannedChatEmoteUse", &ProfReadOptional<&P::CannedChatEmoteUse>,
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&)
             { s[key] = static_cast<uint64_t>(p.CannedChatEmoteUse); }},
            ProfOptional<&P::HasSeenChatPackAd>(S::Root, "HasSeenChatPackAd"),

            // --- Clans, skins, replays, tournaments, settings, experience ---
            {S::Root, "Guilds",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 if (const ProfJson* guilds = ProfOptArray(s, key))
                 {
                     p.Guilds.clear();
                     for (const ProfJson& join : *guilds)
                         p.Guilds.push_back(SGuildJoinInfo::Deserialize(join));
                 }
             },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&)
             {
                 ProfOrdered guilds = ProfOrdered::array();
                 for (const SGuildJoinInfo& join : p.Guilds)
                     guilds.push_back(SGuildJoinInfo::Serialize(join));
                 s[key] = std::move(guilds);
             }},
            ProfOptional<&P::GuildTOC>(S::Root, "GuildTOC"),
            ProfOptional<&P::ChatEnabled>(S::Root, "ChatEnabled"),
            ProfOptional<&P::ProcessedWarChest>(S::Root, "ProcessedWarChest"),
            ProfOptional<&P::WarChestHeroSpend>(S::Root, "WarChestHeroSpend"),
            ProfStringList<&P::UnlockedGuildSymbolComponents>(S::Root, "UnlockedGuildSymbolComponents"),
            ProfStringList<&P::Following>(S::Root, "Following"),
            ProfOptional<&P::HasSeenLinkNag>(S::Root, "HasSeenLinkNag"),
            ProfOptional<&P::HasReceivedLinkNagReward>(S::Root, "HasReceivedLinkNagReward"),
            {S::Root, "ProfileSkinUnlocks", &ProfReadAppendedStrings<&P::ProfileSkinUnlocks>,
             &ProfWriteStrings<&P::ProfileSkinUnlocks>},
            ProfOptional<&P::ProfileSkin>(S::Root, "ProfileSkin"),
            {S::Root, "ProjectileSkinUnlocks", &ProfReadAppendedStrings<&P::ProjectileSkinUnlocks>,
             &ProfWriteStrings<&P::ProjectileSkinUnlocks>},
            ProfOptional<&P::ProjectileSkin>(S::Root, "ProjectileSkin"),
            {S::Root, "TowerSkinUnlocks", &ProfReadAppendedStrings<&P::TowerSkinUnlocks>,
             &ProfWriteStrings<&P::TowerSkinUnlocks>},
            {S::Root, "ActiveTowerSkins", &ProfReadAppendedStrings<&P::ActiveTowerSkins>,
             &ProfWriteStrings<&P::ActiveTowerSkins>},
            // The liked replays, each followed by ";", compressed.
            {S::Root, "LikedReplayMatchIDs",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 std::string likedText;
                 if (!ProfOpt(s, key, likedText))
                     return;
                 const std::string liked = StringHelper::DecompressString(likedText);
                 if (liked.empty())
                     return;
                 p.LikedReplayMatchIDs.clear();
                 size_t start = 0;
                 for (size_t end = liked.find(';'); end != std::string::npos; end = liked.find(';', start))
                 {
                     p.LikedReplayMatchIDs.push_back(liked.substr(start, end - start));
                     start = end + 1;
                 }
             },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&)
             {
                 std::string liked;
                 for (const std::string& id : p.LikedReplayMatchIDs)
                     liked += id + ";";
                 s[key] = StringHelper::CompressString(liked);
             }},
            {S::Root, "ChallengeRewardsReceived", &ProfReadAppendedStrings<&P::ChallengeRewardsReceived>,
             &ProfWriteStrings<&P::ChallengeRewardsReceived>},
            ProfOptional<&P::ActiveTournamentID>(S::Root, "ActiveTournamentID"),
            ProfOptional<&P::TournamentLastViewedTimestamp>(S::Root, "TournamentLastViewedTimestamp"),
            ProfOptional<&P::ActiveOpenTournamentID>(S::Root, "ActiveOpenTournamentID"),
            ProfOptional<&P::OpenTournamentLastViewedTimestamp>(S::Root, "OpenTournamentLastViewedTimestamp"),
            ProfOptional<&P::TournamentInboxLastReadTimestamp>(S::Root, "TournamentInboxLastReadTimestamp"),
            {S::Root, "MatchmakingWaitTime",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 p.MatchmakingWaitTime = 0.0f;
                 ProfOpt(s, key, p.MatchmakingWaitTime);
             },
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&)
             { s[key] = static_cast<double>(p.MatchmakingWaitTime); }},
            {S::Root, "DAD",
             [](P& p, const ProfJson& s, const char* key, SProfReadContext&)
             {
                 p.DAD = false;
                 ProfOpt(s, key, p.DAD);
             },
             &ProfWriteField<&P::DAD>},
            ProfOptional<&P::Age>(S::Root, "Age"),
            ProfOptional<&P::XpInventory>(S::Root, "XpInventory"),
            ProfOptional<&P::XpGames>(S::Root, "XpGames"),
            ProfOptional<&P::XpLastWatch>(S::Root, "XpLastWatch"),
            ProfOptional<&P::XpLastRefresh>(S::Root, "XpLastRefresh"),
            ProfOptional<&P::XpDeclinedGames>(S::Root, "XpDeclinedGames"),
            ProfOptional<&P::XpLastDecline>(S::Root, "XpLastDecline"),
            // The power-tree module adds and reads its own enciphered member.
            {S::Root, "power_trees",
             [](P& p, const ProfJson& s, const char*, SProfReadContext&) { p.PowerTrees.Load(s); },
             [](P& p, ProfOrdered& s, const char*, SProfWriteContext&) { p.PowerTrees.Save(s, true); }},
            // The time of the save.
            {S::Root, "DateTime", &ProfReadRequired<&P::DateTime>,
             [](P& p, ProfOrdered& s, const char* key, SProfWriteContext&)
             {
                 p.DateTime = static_cast<int64_t>(GetClock().GetCalendarTime());
                 s[key] = p.DateTime;
             }},
            // A newer game's record kept for it; the load path reads it before the record.
            {S::Root, "HigherVersionProfile", ProfNoReader, &ProfWriteField<&P::HigherVersionProfile>},
        };
        keys.insert(keys.end(), rest.begin(), rest.end());
        return keys;
    }();
    return c_keys;
}

// The section object a row lives in: null for an optional one that is absent; a required one that
// is absent or not an object fails the read.
const ProfJson* ProfReadSection(const ProfJson& root, EProfSection section)
{
    if (section == EProfSection::Root)
        return &root;
    const SProfSectionInfo& info = ProfSectionInfo(section);
    return info.required ? &ProfReqObject(root, info.name) : ProfOptObject(root, info.name);
}
} // namespace

std::string CPlayerProfileV1::GetHashForSelectDataV1(bool clubRoomEntry) const
{
    char text[512];
    std::snprintf(text, sizeof(text), "kesh5:m%llu:b%llu:e%llu:w%llu:l%llu:wc%llu:lc%llu:%s",
                  static_cast<unsigned long long>(Medallions), static_cast<unsigned long long>(BattleScore),
                  static_cast<unsigned long long>(m_uEnergy), static_cast<unsigned long long>(Wins),
                  static_cast<unsigned long long>(Losses), static_cast<unsigned long long>(WinsCard),
                  static_cast<unsigned long long>(LossesCard), clubRoomEntry ? "CR" : "NC");
    std::vector<unsigned char> digest = CDigest::Compute(CDigest::MD5, text, std::strlen(text));
    std::string result = "K5SID1";
    static const char c_hex[] = "0123456789abcdef";
    for (unsigned char byte : digest)
    {
        result += c_hex[byte >> 4];
        result += c_hex[byte & 15];
    }
    return result;
}

int CPlayerProfileV1::GetVersionFromProfile(const nlohmann::json& root)
{
    const ProfJson& version = ProfReqObject(root, "Version");
    const ProfJson& lastGame = ProfReqArray(version, "LastGame");
    return ProfReqAt<int32_t>(lastGame, 0, "LastGame") * 10000 + ProfReqAt<int32_t>(lastGame, 1, "LastGame") * 100 +
           ProfReqAt<int32_t>(lastGame, 2, "LastGame");
}

int CPlayerProfileV1::GetStoredVersionFromProfile(const nlohmann::json& root)
{
    ProfOpt(root, "HigherVersionProfile", HigherVersionProfile);
    if (HigherVersionProfile.empty())
        return 0;
    ProfJson stored = ProfJson::parse(HigherVersionProfile, nullptr, false);
    if (stored.is_discarded() || !stored.is_object())
        return 0;
    return GetVersionFromProfile(stored);
}

void CPlayerProfileV1::LoadStoredHigherVersion(const nlohmann::json& root)
{
    ProfOpt(root, "HigherVersionProfile", HigherVersionProfile);
    if (HigherVersionProfile.empty())
        return;
    ProfJson stored = ProfJson::parse(HigherVersionProfile, nullptr, false);
    if (stored.is_discarded() || !stored.is_object())
        return;
    LoadFromJSON(stored);
    HigherVersionProfile.clear();
}

bool CPlayerProfileV1::BuildJSON(nlohmann::ordered_json& root)
{
    if (!m_pTowerNames)
    {
        BR_ASSERT(false, "null factory");
        return false;
    }
    root = ProfOrdered::object();
    SProfWriteContext context{*m_pTowerNames, RunningVersion(), false};
    for (const SProfKey& row : ProfKeys())
    {
        ProfOrdered* section = &root;
        if (row.section != EProfSection::Root)
        {
            section = &root[ProfSectionInfo(row.section).name];
            if (section->is_null())
                *section = ProfOrdered::object();
        }
        if (row.write)
            row.write(*this, *section, row.key, context);
    }
    return true;
}

void CPlayerProfileV1::LoadFromJSON(const nlohmann::json& root)
{
    // Tower types cannot be named without the factory's table.
    if (!m_pTowerNames)
    {
        BR_ASSERT(false, "null factory");
        throw JSON_PropertyException("Unlocks", "tower names are not available");
    }
    SProfReadContext context{root, *m_pTowerNames, RunningVersion(), false, std::string()};
    for (const SProfKey& row : ProfKeys())
    {
        const ProfJson* section = ProfReadSection(root, row.section);
        if (section && row.read)
            row.read(*this, *section, row.key, context);
    }

    // Repairs that need several keys.
    QuickplayMaxBattlesWonInRow = std::max(QuickplayMaxBattlesWonInRow, QuickPlayBattlesWonInRow);
    UpdateCardUnlockProgress();
    // Pack 0 is always owned.
    if (std::find(ChatPacks.begin(), ChatPacks.end(), 0u) == ChatPacks.end())
    {
        ChatPacks.push_back(0);
        ProfSendChatPackFixed();
    }

    // A digest that does not match means the values were changed outside the game, or the
    // file was damaged: the loader treats the file as unreadable.
    if (!context.streamID.empty() && context.streamID != GetHashForSelectDataV1(context.clubRoomEntry))
    {
        BR_ASSERT(false, "Invalid Data");
        throw JSON_PropertyException("StreamID", "Invalid Data: the digest does not match the values");
    }
}
