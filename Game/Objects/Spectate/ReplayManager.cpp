#include "Game/Objects/Spectate/ReplayManager.h"

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/IO/File.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Networking/Http/HttpRequest.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Objects/Spectate/Replay.h"

namespace
{
constexpr size_t kMaxChallengeIdLength = 64;

// The download through the public file host: the file is read back from where the client put it.
void DownloadFromHost(CBaseFileIO* fileIO, const std::string& url,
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
        timeouts, false, false);
    if (!started)
        (*shared)(false, std::string(), nullptr);
}
} // namespace

Replays::CReplayManager::CReplayManager(CBaseFileIO* fileIO)
{
    m_pFileIO = fileIO;
}

Replays::CReplayManager::~CReplayManager() = default;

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

void Replays::CReplayManager::RequestChallengeData(const std::string& name, tChallengeCallback callback)
{
    if (!callback)
        return;
    if (!IsSafeChallengeId(name))
    {
        LOG_ERROR("Challenge \"%s\" refused: not a valid challenge id", name.c_str());
        const BRError error(BRERROR_CLIENT, "Invalid challenge id.", "", "", -1);
        callback(nullptr, &error);
        return;
    }
    BRManager* manager = BRManager::GetManager();
    const BRSession* session = manager != nullptr ? manager->GetSessionModule() : nullptr;
    const int cluster = session != nullptr ? static_cast<int>(session->GetServerCluster()) : 3;
    const int appId = manager != nullptr ? manager->GetAppID() : 0;
    const std::string url = BREndpoints::GetPublicFileBaseUrl(cluster) + ChallengePath(appId, name);
    auto done = [callback](bool ok, const std::string& bytes, const BRError* error)
    {
        if (!ok)
        {
            callback(nullptr, error);
            return;
        }
        auto replay = std::make_shared<CReplay>();
        replay->bytes = bytes;
        callback(replay, nullptr);
    };
    if (m_Downloader)
        m_Downloader(url, done);
    else
        DownloadFromHost(m_pFileIO, url, done);
}
