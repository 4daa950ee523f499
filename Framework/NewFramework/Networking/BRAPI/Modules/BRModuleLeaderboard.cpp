#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleLeaderboard.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/IO/File.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSON.h"

namespace
{
// Text forms of this module's records, looked up here where their overloads are declared.
template <class T> std::string LeaderboardRequestText(const T& record)
{
    return BRJSON::WriteText([&record](JSONObject& object) { BRJSON::Serialise(record, object); });
}

template <class T> bool ReadLeaderboardReply(T& record, const std::string& text)
{
    return BRJSON::ReadText(text, [&record](const JSONObject& object) { return BRJSON::TryParse(record, object); });
}

template <class Response, class Message>
int PostLeaderboard(BRModule& module, const std::string& path, const Message& message,
                    BRModuleCallback<Response> callback, long timeout = -1, long lowSpeedTime = -1)
{
    return BRModuleCall::Post<Response>(module, path, LeaderboardRequestText(message), std::move(callback),
                                        &ReadLeaderboardReply<Response>, timeout, lowSpeedTime);
}
} // namespace

int BRModuleLeaderboard::GetTop(BRMessageLeaderboardTop& message, Callback<BRResponseLeaderboardTop> callback)
{
    return PostLeaderboard<BRResponseLeaderboardTop>(*this, BREndpoints::GetLeaderboardTop(), message,
                                                     std::move(callback));
}

int BRModuleLeaderboard::GetAnonTop(BRMessageLeaderboardTop& message, Callback<BRResponseLeaderboardTop> callback)
{
    return PostLeaderboard<BRResponseLeaderboardTop>(*this, BREndpoints::GetLeaderboardTopAnon(), message,
                                                     std::move(callback));
}

int BRModuleLeaderboard::Set(BRMessageLeaderboardSet& message, Callback<BRResponseLeaderboardSet> callback)
{
    return PostLeaderboard<BRResponseLeaderboardSet>(*this, BREndpoints::GetLeaderboardSet(), message,
                                                     std::move(callback));
}

int BRModuleLeaderboard::SetEpoch(BRMessageLeaderboardSetEpoch& message,
                                  Callback<BRResponseLeaderboardSetEpoch> callback)
{
    return PostLeaderboard<BRResponseLeaderboardSetEpoch>(*this, BREndpoints::GetLeaderboardSetEpoch(), message,
                                                          std::move(callback));
}

int BRModuleLeaderboard::SetMulti(BRMessageLeaderboardSetMulti& message,
                                  Callback<BRResponseLeaderboardSetMulti> callback)
{
    return PostLeaderboard<BRResponseLeaderboardSetMulti>(*this, BREndpoints::GetLeaderboardSetMulti(), message,
                                                          std::move(callback));
}

int BRModuleLeaderboard::Rank(BRMessageLeaderboardRank& message, Callback<BRResponseLeaderboardRank> callback)
{
    return PostLeaderboard<BRResponseLeaderboardRank>(*this, BREndpoints::GetLeaderboardRank(), message,
                                                      std::move(callback));
}

int BRModuleLeaderboard::RankAnon(BRMessageLeaderboardRankAnon& message, Callback<BRResponseLeaderboardRank> callback)
{
    return PostLeaderboard<BRResponseLeaderboardRank>(*this, BREndpoints::GetLeaderboardRankAnon(), message,
                                                      std::move(callback));
}

int BRModuleLeaderboard::RankEpoch(BRMessageLeaderboardEpoch& message, Callback<BRResponseLeaderboardRank> callback)
{
    return PostLeaderboard<BRResponseLeaderboardRank>(*this, BREndpoints::GetLeaderboardRankEpoch(), message,
                                                      std::move(callback));
}

int BRModuleLeaderboard::RankEpochAnon(BRMessageLeaderboardRankEpochAnon& message,
                                       Callback<BRResponseLeaderboardRank> callback)
{
    return PostLeaderboard<BRResponseLeaderboardRank>(*this, BREndpoints::GetLeaderboardRankEpochAnon(), message,
                                                      std::move(callback));
}

int BRModuleLeaderboard::Ranks(BRMessageLeaderboardRanks& message, Callback<BRResponseLeaderboardRanks> callback)
{
    return PostLeaderboard<BRResponseLeaderboardRanks>(*this, BREndpoints::GetLeaderboardRanks(), message,
                                                       std::move(callback));
}

int BRModuleLeaderboard::RanksAnon(BRMessageLeaderboardRanks& message, Callback<BRResponseLeaderboardRanks> callback)
{
    return PostLeaderboard<BRResponseLeaderboardRanks>(*this, BREndpoints::GetLeaderboardRanksAnon(), message,
                                                       std::move(callback));
}

int BRModuleLeaderboard::RanksEpoch(BRMessageLeaderboardRanksEpoch& message,
                                    Callback<BRResponseLeaderboardRanks> callback)
{
    return PostLeaderboard<BRResponseLeaderboardRanks>(*this, BREndpoints::GetLeaderboardRanksEpoch(), message,
                                                       std::move(callback));
}

int BRModuleLeaderboard::RanksMulti(BRMessageLeaderboardRanksMulti& message,
                                    Callback<BRResponseLeaderboardRanksMulti> callback)
{
    return PostLeaderboard<BRResponseLeaderboardRanksMulti>(*this, BREndpoints::GetLeaderboardRanksMulti(), message,
                                                            std::move(callback));
}

int BRModuleLeaderboard::GetNeighbours(BRMessageLeaderboardAnonNeighbours& message,
                                       Callback<BRResponseLeaderboardTop> callback)
{
    return PostLeaderboard<BRResponseLeaderboardTop>(*this, BREndpoints::GetLeaderboardNeighbours(), message,
                                                     std::move(callback));
}

int BRModuleLeaderboard::GetNeighboursEpoch(BRMessageLeaderboardNeighboursEpoch& message,
                                            Callback<BRResponseLeaderboardTop> callback)
{
    return PostLeaderboard<BRResponseLeaderboardTop>(*this, BREndpoints::GetLeaderboardNeighboursEpoch(), message,
                                                     std::move(callback));
}

int BRModuleLeaderboard::GetLeaderboardID(BRMessageLeaderboardEpoch& message,
                                          Callback<BRResponseLeaderboardEpoch> callback)
{
    return PostLeaderboard<BRResponseLeaderboardEpoch>(*this, BREndpoints::GetLeaderboardEpoch(), message,
                                                       std::move(callback));
}

std::string BRModuleLeaderboard::FileKey(eLeaderboardFiles kind, const std::string& name)
{
    switch (kind)
    {
    case eLF_BANDINGS:
        return name + "_bandings";
    case eLF_RANKS:
        return name + "_ranks";
    default:
        return name;
    }
}

void BRModuleLeaderboard::FetchLeaderboardFile(eLeaderboardFiles kind, const std::string& name)
{
    FetchLeaderboardFile(FileKey(kind, name));
}

void BRModuleLeaderboard::FetchLeaderboardFile(const std::string& name)
{
    // 1, 2. One download per file at a time.
    const std::string key = name + ".json";
    if (GetFetchStatus(name) == eLFS_FETCHING)
    {
        LOG_ERROR("Cant fetch a leadering already being fetched");
        return;
    }
    // The board's public file on the priority channel.
    BRManager* manager = BRManager::GetManager();
    const std::string url =
        BREndpoints::GetPublicFileUrl(manager->GetSessionModule()->GetServerCluster(), BRCHANNEL_PRIORITY, "appdocs",
                                      StringHelper::Format("%d", manager->GetAppID()), "leaderboards/" + key);
    // 4, 5.
    BRResponseRenderOptions options;
    options.rendered = true;
    options.storageResponse = false;
    const bool accepted = BRFileClient::s_Instance.Download(
        url, SHttpTimeoutOptions(), options,
        [this](bool success, const std::string& folder, const std::string& fileName, const BRError* error)
        { FileDownloadCallback(success, folder, fileName, error); },
        false);
    m_statuses[key] = accepted ? eLFS_FETCHING : eLFS_ERROR;
}

eLeaderboardFileStatus BRModuleLeaderboard::GetFetchStatus(eLeaderboardFiles kind, const std::string& name) const
{
    return GetFetchStatus(FileKey(kind, name));
}

eLeaderboardFileStatus BRModuleLeaderboard::GetFetchStatus(const std::string& name) const
{
    auto found = m_statuses.find(name + ".json");
    return found == m_statuses.end() ? eLFS_NONE : found->second;
}

const BRResponseLeaderboardTop* BRModuleLeaderboard::GetFetchedData(eLeaderboardFiles kind,
                                                                    const std::string& name) const
{
    return GetFetchedData(FileKey(kind, name));
}

const BRResponseLeaderboardTop* BRModuleLeaderboard::GetFetchedData(const std::string& name) const
{
    static const BRResponseLeaderboardTop kNone;
    auto found = m_fetched.find(name + ".json");
    return found == m_fetched.end() ? &kNone : &found->second;
}

const BRResponseLeaderboardBandingMap* BRModuleLeaderboard::GetLeaderboardBanding(const std::string& name) const
{
    static const BRResponseLeaderboardBandingMap kNone;
    const std::string key = (name.find("_bandings") == std::string::npos ? name + "_bandings" : name) + ".json";
    auto found = m_bandings.find(key);
    return found == m_bandings.end() ? &kNone : &found->second;
}

void BRModuleLeaderboard::FileDownloadCallback(bool /*success*/, const std::string& folder, const std::string& fileName,
                                               const BRError* error)
{
    if (error)
    {
        m_statuses[fileName] = eLFS_ERROR;
        return;
    }
    // The saved copy, through the cache policy.
    CBaseFileIO* fileIO = BRManager::GetManager()->GetFileIO();
    const CFilePolicy* policy = fileIO ? fileIO->GetPolicyByName("Cache") : nullptr;
    std::unique_ptr<IFile> file =
        policy ? fileIO->OpenFile(folder + "/" + fileName, *policy, eFileOpenMode_Read) : nullptr;
    if (!file)
    {
        LOG_ERROR("Failed to open leaderboard file. No error but file was not present");
        m_statuses[fileName] = eLFS_ERROR_HTTP;
        return;
    }
    std::string text;
    if (!file->ReadString(text))
    {
        LOG_ERROR("Failed to read string from leaderboard file");
        m_statuses[fileName] = eLFS_ERROR;
        return;
    }
    // A JSON object, or nothing is kept.
    const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_object())
    {
        LOG_ERROR("Failed to parse leaderboard ");
        m_statuses[fileName] = eLFS_ERROR;
        return;
    }
    // The lists, whatever the read gave.
    BRResponseLeaderboardTop top;
    ReadLeaderboardReply(top, text);
    m_statuses[fileName] = eLFS_FETCHED;
    m_fetched[fileName] = std::move(top);
    // A banding file by its name, whatever kind was asked for.
    if (fileName.find("_bandings") != std::string::npos)
    {
        BRResponseLeaderboardBanding banding;
        ReadLeaderboardReply(banding, text);
        m_bandings[fileName] = std::move(banding.map);
    }
}
