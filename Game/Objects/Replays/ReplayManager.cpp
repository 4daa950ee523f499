#include "Game/Objects/Replays/ReplayManager.h"

#include <algorithm>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/IO/File.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUtility.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUtility.h"
#include "Framework/NewFramework/Networking/Http/HttpRequest.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Objects/Replays/MatchMetadata.h"
#include "Game/Objects/Replays/Replay.h"
#include "Game/Settings/ReplaySettings.h"

namespace
{
constexpr size_t kMaxChallengeIdLength = 64;

// The download through a file host: the file is read back from where the file client put it. A
// storage record's data comes as base64 of zlib bytes, which the file client unpacks.
void DownloadFromHost(CBaseFileIO* fileIO, const std::string& url, bool storageResponse,
                      std::function<void(bool, const std::string&, const BRError*)> done)
{
    SHttpTimeoutOptions timeouts;
    timeouts.m_iConnectTimeout = Replays::CReplayManager::kChallengeTimeout;
    timeouts.m_iTotalTimeout = Replays::CReplayManager::kChallengeTimeout;
    auto shared = std::make_shared<std::function<void(bool, const std::string&, const BRError*)>>(std::move(done));
    const bool started = BRFileClient::s_Instance.Download(
        url,
        [fileIO, shared](bool success, const std::string& folder, const std::string& fileName, const BRError* error)
        {
            std::string bytes;
            CFilePolicy* cache = fileIO != nullptr ? fileIO->GetPolicyByName("Cache") : nullptr;
            std::unique_ptr<IFile> file = success && cache != nullptr
                                              ? fileIO->OpenFile(folder + "/" + fileName, *cache, eFileOpenMode_Read)
                                              : nullptr;
            success = file != nullptr && file->ReadString(bytes);
            (*shared)(success, bytes, error);
        },
        timeouts, storageResponse, false);
    if (!started)
        (*shared)(false, std::string(), nullptr);
}

std::string DescribeError(const BRError& error)
{
    return StringHelper::Format("Code: %d\nType: %s\nReason: %s\nFix: %s", error.m_iCode, error.m_sTypeText.c_str(),
                                error.m_sReason.c_str(), error.m_sFix.c_str());
}

void SendDownloadError(const char* name, const BRError& error, const std::string& match)
{
    REZodedudadData data(name);
    data.AddPair("type", error.m_sTypeText);
    data.AddPair("info", error.m_sReason);
    data.AddPair("match", match);
    if (REZodedudad* analytics = REZodedudad::Instance())
        analytics->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);
}

// Texts inside a quoted clause: a quote or backslash of a player's search is taken as itself and
// can never end the clause early.
std::string QuotedText(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        if (c == '"' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

std::string JoinNonEmpty(const std::vector<std::string>& items, const char* separator)
{
    std::string out;
    for (const std::string& item : items)
    {
        if (item.empty())
            continue;
        if (!out.empty())
            out += separator;
        out += item;
    }
    return out;
}

std::string JoinClauses(const std::vector<std::string>& clauses)
{
    std::string out;
    for (size_t i = 0; i < clauses.size(); ++i)
        out += (i == 0 ? "" : " AND ") + clauses[i];
    return out;
}

int CurrentCluster()
{
    BRManager* manager = BRManager::GetManager();
    const BRSession* session = manager != nullptr ? manager->GetSessionModule() : nullptr;
    return session != nullptr ? static_cast<int>(session->GetServerCluster()) : 3;
}

int CurrentAppID()
{
    BRManager* manager = BRManager::GetManager();
    return manager != nullptr ? manager->GetAppID() : 0;
}

// What the match screen plays a recorded match from: its mode and both players' loadouts, so a
// challenge's player defends with the recorded host's towers against the recorded guest's.
::SMatchMetadata GameScreenMetadata(const Replays::SMatchMetadata& record)
{
    ::SMatchMetadata metadata;
    metadata.modeName = record.gameModeName;
    metadata.tournamentId = record.tournamentID;
    metadata.rulesIcon = record.rulesIcon;
    metadata.rules = record.rules;
    metadata.durationMS = record.duration;
    for (size_t side = 0; side < metadata.playerTowers.size(); ++side)
    {
        metadata.playerTowers[side] = record.players[side].loadout;
        metadata.playerPowers[side] = record.players[side].powers;
    }
    return metadata;
}
} // namespace

Replays::CReplayManager::CReplayManager(CBaseFileIO* fileIO)
    : m_pFileIO(fileIO), m_pUtility(std::make_unique<BRModuleUtility>())
{
}

Replays::CReplayManager::~CReplayManager() = default;

// --- Pending requests ---

int Replays::CReplayManager::NextRequest()
{
    m_PendingRequests.push_back(++m_iRequestCounter);
    return m_iRequestCounter;
}

void Replays::CReplayManager::CancelRequests()
{
    m_PendingRequests.clear();
}

void Replays::CReplayManager::CancelRequest(int requestID)
{
    m_PendingRequests.erase(std::remove(m_PendingRequests.begin(), m_PendingRequests.end(), requestID),
                            m_PendingRequests.end());
}

bool Replays::CReplayManager::GetRequestIsPending(int requestID) const
{
    return std::find(m_PendingRequests.begin(), m_PendingRequests.end(), requestID) != m_PendingRequests.end();
}

// --- Ids ---

bool Replays::CReplayManager::IsValidMatchID(const std::string& matchID)
{
    if (matchID.empty() || matchID.size() > kMaxMatchIDLength)
        return false;
    return std::all_of(matchID.begin(), matchID.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

bool Replays::CReplayManager::IsSafeChallengeId(const std::string& name)
{
    if (name.empty() || name.size() > kMaxChallengeIdLength)
        return false;
    for (char c : name)
    {
        const bool safe =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!safe)
            return false;
    }
    return true;
}

std::string Replays::CReplayManager::ChallengePath(int appId, const std::string& name)
{
    return StringHelper::Format("/appdocs/%d/challenges/", appId) + name;
}

// --- Searches ---

std::string Replays::CReplayManager::BuildSearchQuery(const CSearchFilter& filter, uint64_t nowMs)
{
    // List B: what every record must be.
    std::vector<std::string> required = {"NOT metadata.visible:false"};
    if (const std::string versions = JoinNonEmpty(filter.matchmakingVersions, " OR "); !versions.empty())
        required.push_back("metadata.matchmaking_version: (" + versions + ")");
    if (const std::string fields = JoinNonEmpty(filter.existingFields, " AND "); !fields.empty())
        required.push_back("_exists_: (" + fields + ")");
    if (filter.prestigeBound >= 0)
        required.push_back("(" +
                           StringHelper::Format("metadata.players.host.prestige:<%lli AND "
                                                "metadata.players.guest.prestige:<%lli",
                                                static_cast<long long>(filter.prestigeBound),
                                                static_cast<long long>(filter.prestigeBound)) +
                           ")");

    // List A: what a record found by name must also be; a match id overrides it.
    const uint64_t maxAge = filter.maxAgeMS != 0 ? filter.maxAgeMS : Settings::uMaxAgeDefaultMS;
    const uint64_t since = (nowMs / 60000u) * 60000u - maxAge;
    std::vector<std::string> wanted = {StringHelper::Format("createdAt:>%llu", static_cast<unsigned long long>(since))};
    if (!filter.state.empty())
        wanted.push_back("state:" + filter.state);
    if (!filter.gameModeString.empty())
        wanted.push_back("metadata.match_game_mode_string:" + filter.gameModeString);
    if (const std::string players = JoinNonEmpty(filter.players, " OR "); !players.empty())
        wanted.push_back("players: (" + players + ")");
    const std::string upper = StringHelper::ToUpper(filter.searchText);
    // Only a text that can be a match id is offered as one.
    const bool byMatchID = filter.searchText.size() == 7 && IsValidMatchID(upper);
    if (!filter.searchText.empty())
    {
        const std::string lower = QuotedText(StringHelper::ToLower(filter.searchText));
        std::string clause =
            "(metadata.players.host.name: \"" + lower + "\" OR metadata.players.guest.name: \"" + lower + "\" ";
        if (byMatchID)
            clause += "OR matchID: \"" + upper + "\" ";
        clause += ")";
        wanted.push_back(clause);
    }
    if (!filter.includeOpenTournaments)
        wanted.push_back("(open_id:\"\")");
    if (filter.minLiveDurationMS > 0 || filter.minReplayDurationMS > 0)
    {
        std::string live = "state:running";
        if (filter.minLiveDurationMS > 0)
            live = "(" + live +
                   StringHelper::Format(" AND metadata.duration:>%llu",
                                        static_cast<unsigned long long>(filter.minLiveDurationMS)) +
                   ")";
        std::string finished = "(NOT state:running)";
        if (filter.minReplayDurationMS > 0)
            finished = "(" + finished +
                       StringHelper::Format(" AND metadata.duration:>%llu",
                                            static_cast<unsigned long long>(filter.minReplayDurationMS)) +
                       ")";
        wanted.push_back("(" + live + " OR " + finished + ")");
    }
    std::string listA = JoinClauses(wanted);
    if (byMatchID)
        listA = "((" + listA + ") OR matchID: \"" + upper + "\" )";
    return JoinClauses(required) + " AND " + listA;
}

void Replays::CReplayManager::Search(const BRMessageUtilitySearch& message,
                                     std::function<void(const BRError*, const BRResponseUtilitySearch&)> answer)
{
    if (m_Searcher)
    {
        m_Searcher(message, std::move(answer));
        return;
    }
    m_pUtility->Search(message,
                       [answer](const BRError* error, BRResponseUtilitySearch response) { answer(error, response); });
}

int Replays::CReplayManager::SendSearch(const std::string& query, const std::string& sortOption, unsigned int limit,
                                        unsigned int offset, const std::string& hint,
                                        std::function<void(const BRError*, const BRResponseUtilitySearch&)> answer)
{
    const int id = NextRequest();
    BRMessageUtilitySearch message;
    message.hint = hint;
    message.index = "matches";
    message.query = query;
    message.limit = limit;
    message.offset = offset;
    if (!sortOption.empty())
        message.options["sort"] = sortOption;
    m_sLastQuery = query;
    Search(message,
           [this, id, answer = std::move(answer)](const BRError* error, const BRResponseUtilitySearch& response)
           {
               if (!GetRequestIsPending(id))
                   return;
               if (error != nullptr)
                   LOG_ERROR("Error getting replays: %s", DescribeError(*error).c_str());
               answer(error, response);
           });
    return id;
}

int Replays::CReplayManager::SearchReplays(const CSearchFilter& filter, const tReplaySearchCallback& callback,
                                           unsigned int limit, unsigned int offset, const std::string& hint)
{
    std::string sort;
    if (!filter.sortField.empty())
        sort = StringHelper::Format("%s:%s", filter.sortField.c_str(), filter.sortDescending ? "desc" : "asc");
    const uint64_t now = static_cast<uint64_t>(std::max<int64_t>(0, BRManager::GetTimeMS()));
    return SendSearch(BuildSearchQuery(filter, now), sort, limit, offset, hint,
                      [callback](const BRError* error, const BRResponseUtilitySearch& response)
                      {
                          std::vector<tSharedReplay> replays;
                          if (error == nullptr)
                          {
                              std::ostringstream notes;
                              for (const JSONObject& result : response.results)
                                  replays.push_back(ParseReplayJSON(result, notes));
                          }
                          if (callback)
                              callback(std::move(replays));
                      });
}

int Replays::CReplayManager::SearchReplayByMatchID(const std::string& matchID,
                                                   const tReplaySearchByMatchIDCallback& callback,
                                                   const std::string& hint)
{
    if (!IsValidMatchID(matchID))
    {
        const int id = NextRequest();
        LOG_ERROR("Error getting replays: \"%s\" is not a match id", matchID.c_str());
        if (callback)
            callback(nullptr);
        return id;
    }
    return SendSearch("matchID:" + matchID, std::string(), 1, 0, hint,
                      [callback](const BRError* error, const BRResponseUtilitySearch& response)
                      {
                          tSharedReplay replay;
                          if (error == nullptr && !response.results.empty())
                          {
                              std::ostringstream notes;
                              replay = ParseReplayJSON(response.results.front(), notes);
                          }
                          if (callback)
                              callback(std::move(replay));
                      });
}

Replays::tSharedReplay Replays::CReplayManager::ParseReplayJSON(const JSONObject& object, std::ostream& notes)
{
    auto replay = std::make_shared<CReplay>();
    const auto find = [&object, &notes](const char* key) -> const nlohmann::json*
    {
        const auto found = object.find(key);
        if (found == object.end())
        {
            notes << "missing \"" << key << "\"\n";
            return nullptr;
        }
        return &found->second;
    };
    // Each key in order; the first missing or mistyped one ends the reading.
    const nlohmann::json* value = find("matchID");
    if (value == nullptr || !value->is_string())
        return replay;
    replay->matchID = value->get<std::string>();
    value = find("state");
    if (value == nullptr || !value->is_string())
        return replay;
    replay->state = value->get<std::string>();
    value = find("metadata");
    if (value == nullptr || !value->is_object())
        return replay;
    JSONObject metadata;
    for (const auto& [key, item] : value->items())
        metadata.emplace(key, item);
    if (!TryReadMatchMetadata(metadata, replay->matchMetadata))
    {
        notes << "\"metadata\" is not a match's metadata\n";
        return replay;
    }
    value = find("createdAt");
    if (value == nullptr || !value->is_number_integer() || value->get<int64_t>() < 0)
        return replay;
    replay->createdAt = value->get<uint64_t>();
    value = find("updatedAt");
    if (value != nullptr && value->is_number_integer() && value->get<int64_t>() >= 0)
        replay->updatedAt = value->get<uint64_t>();
    else if (value != nullptr && value->is_string())
    {
        const std::string text = value->get<std::string>();
        const bool digits = !text.empty() && text.size() <= 19 &&
                            std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
        replay->updatedAt = digits ? std::stoull(text) : 0;
    }
    value = find("viewers");
    if (value == nullptr || !value->is_number_integer() || value->get<int64_t>() < 0 ||
        value->get<uint64_t>() > UINT32_MAX)
        return replay;
    replay->viewers = value->get<uint32_t>();
    value = find("players");
    if (value == nullptr || !value->is_array())
        return replay;
    for (const nlohmann::json& player : *value)
    {
        if (!player.is_string())
            return replay;
        replay->players.push_back(player.get<std::string>());
    }
    return replay;
}

// --- Downloads ---

void Replays::CReplayManager::Download(const std::string& url, bool storageResponse,
                                       std::function<void(bool, const std::string&, const BRError*)> done)
{
    if (m_Downloader)
        m_Downloader(url, std::move(done));
    else
        DownloadFromHost(m_pFileIO, url, storageResponse, std::move(done));
}

int Replays::CReplayManager::RequestReplayData(const std::string& matchID, const tReplayDataRequestCallback& callback)
{
    const int id = NextRequest();
    if (!IsValidMatchID(matchID))
    {
        LOG_ERROR("Error getting replays: \"%s\" is not a match id", matchID.c_str());
        const BRError error(BRERROR_CLIENT, "Invalid match id.", "", "", -1);
        if (callback)
            callback({}, &error);
        return id;
    }
    // 1. The replay host's address of the match.
    const std::string url =
        BREndpoints::GetReplayFileBaseUrl(CurrentCluster()) + "/" + std::to_string(CurrentAppID()) + "/" + matchID;
    // 2.-4. The file, or the error reported.
    Download(url, true,
             [this, id, matchID, callback](bool ok, const std::string& bytes, const BRError* error)
             {
                 if (!GetRequestIsPending(id))
                     return;
                 if (error != nullptr && error->IsValid())
                 {
                     SendDownloadError("replayDataError", *error, matchID);
                     LOG_ERROR("Error getting replays: %s", DescribeError(*error).c_str());
                     if (callback)
                         callback({}, error);
                     return;
                 }
                 std::vector<uint8_t> data;
                 if (ok)
                     data.assign(bytes.begin(), bytes.end());
                 if (callback)
                     callback(std::move(data), nullptr);
             });
    return id;
}

bool Replays::CReplayManager::ReadChallengeFile(const std::string& text, CReplay& out, std::string& failure)
{
    const nlohmann::json file = nlohmann::json::parse(text, nullptr, false);
    if (!file.is_object())
    {
        failure = "Challenge file is not a JSON object";
        return false;
    }
    // a.-b. The match data and its metadata.
    const auto matchData = file.find("metadata");
    if (matchData == file.end() || !matchData->is_object())
    {
        failure = "Failed to read challenge matchdata";
        return false;
    }
    const auto metadata = matchData->find("metadata");
    if (metadata == matchData->end() || !metadata->is_object())
    {
        failure = "Failed to read challenge metadata";
        return false;
    }
    JSONObject metadataObject;
    for (const auto& [key, item] : metadata->items())
        metadataObject.emplace(key, item);
    SMatchMetadata read;
    if (!TryReadMatchMetadata(metadataObject, read))
    {
        failure = "Failed to read challenge metadata";
        return false;
    }
    // c.-e. The recording: base64 over zlib, inflated no further than the largest recording.
    const auto replay = file.find("replay");
    if (replay == file.end() || !replay->is_string())
    {
        failure = "Failed to read challenge replaydata";
        return false;
    }
    std::string compressed;
    if (!base64_to_string(replay->get<std::string>(), compressed))
    {
        failure = "Failed to b64 decode file data";
        return false;
    }
    std::string bytes;
    if (!decompress(compressed.data(), compressed.size(), bytes, kMaxInflatedChallengeBytes))
    {
        failure = "Failed to decompress file data";
        return false;
    }
    // f. Only the metadata and the recording are filled.
    out.matchMetadata = std::move(read);
    out.metadata = GameScreenMetadata(out.matchMetadata);
    out.hostTowers = out.matchMetadata.players[0].loadout;
    out.mapName = out.matchMetadata.map;
    out.rulesIcon = out.matchMetadata.rulesIcon;
    out.bytes = std::move(bytes);
    return true;
}

int Replays::CReplayManager::RequestChallengeData(const std::string& name, tChallengeCallback callback)
{
    const int id = NextRequest();
    if (!callback)
        return id;
    if (!IsSafeChallengeId(name))
    {
        LOG_ERROR("Challenge \"%s\" refused: not a valid challenge id", name.c_str());
        const BRError error(BRERROR_CLIENT, "Invalid challenge id.", "", "", -1);
        callback(nullptr, &error);
        return id;
    }
    // 1. The public file host's address of the challenge.
    const std::string url = BREndpoints::GetPublicFileBaseUrl(CurrentCluster()) + ChallengePath(CurrentAppID(), name);
    // 2.-5. The file, read as a challenge.
    Download(url, false,
             [this, id, name, callback](bool ok, const std::string& bytes, const BRError* error)
             {
                 if (!GetRequestIsPending(id))
                     return;
                 if (error != nullptr && error->IsValid())
                 {
                     SendDownloadError("challengeDataError", *error, name);
                     LOG_ERROR("Error getting challenge data: %s", DescribeError(*error).c_str());
                     callback(nullptr, error);
                     return;
                 }
                 if (!ok)
                 {
                     callback(nullptr, nullptr);
                     return;
                 }
                 auto replay = std::make_shared<CReplay>();
                 std::string failure;
                 if (!ReadChallengeFile(bytes, *replay, failure))
                 {
                     LOG_ERROR("Exception in challenge data handling %s", failure.c_str());
                     callback(nullptr, nullptr);
                     return;
                 }
                 callback(std::move(replay), nullptr);
             });
    return id;
}
