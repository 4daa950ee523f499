#include "Game/Objects/Profile/PublicStatsFile.h"

#include <memory>
#include <utility>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageStorage.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleStorage.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Serialization/JSONArchive.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Leaderboards/LeaderboardInfo.h"

namespace NPlayerStats
{
namespace
{
std::string FormatError(const BRError& error)
{
    return StringHelper::Format("Code: %d\nType: %s\nReason: %s\nFix: %s", error.m_iCode, error.m_sTypeText.c_str(),
                                error.m_sReason.c_str(), error.m_sFix.c_str());
}
} // namespace

std::string WritePlayerStats(const SPlayerStats& stats)
{
    JSONArchive archive;
    std::string text;
    archive.Serialize(stats, c_fPublicProfileVersion, text);
    return text;
}

bool ReadPlayerStats(const std::string& text, SPlayerStats& stats)
{
    JSONArchive archive;
    return archive.Deserialize(stats, text, true);
}

void SendPlayerStatsToServer(CGameSystemPointers* pointers, SPlayerStats stats)
{
    // Only a signed-in player who is online publishes.
    BRManager* manager = BRManager::GetManager();
    BRSession* session = manager->GetSessionModule();
    if (!session || session->GetState() != BRSessionStateOpen)
        return;
    if (!pointers || !pointers->m_pApp || pointers->m_pApp->GetGoogleReachable() == REACH_NOT_REACHABLE)
        return;

    // The file's text as a public buffered save.
    BRMessageStorageSaveBuffer message;
    message.filename = c_sPublicProfileFile;
    message.data = WritePlayerStats(stats);
    message.options.isPublic = true;
    message.maximumBufferDuration = 0;

    manager->GetModules()->Storage()->SaveBuffer(message, &PlayerStatsUploadCallback);
}

void PlayerStatsUploadCallback(const BRError* error, BRResponseStorageSaveBuffer /*response*/)
{
    // A failure is only reported; the next change of the statistics sends them again.
    if (!error)
        return;
    LOG_ERROR("Public info upload failed with error:");
    LOG_ERROR("%s", FormatError(*error).c_str());
}

void SendPlayerStatsRequest(CGameSystemPointers* pointers, std::string id, std::string source)
{
    // Nothing to ask for.
    if (id.empty())
    {
        CEventManager::SendEvent(pointers ? pointers->m_pEventManager : nullptr,
                                 std::make_unique<CPlayerStatsReceivedEvent>(false, "BRAPIID IS EMPTY STRING",
                                                                             SPlayerStats(""), std::move(source)));
        return;
    }

    // The player's public file on the priority channel of the session's cluster.
    BRManager* manager = BRManager::GetManager();
    BRSession* session = manager->GetSessionModule();
    const int cluster = session ? session->GetServerCluster() : BRCLUSTER_LIVE;
    const std::string url = BREndpoints::GetPublicFileUrl(
        cluster, BRCHANNEL_PRIORITY, StringHelper::Format("%i", manager->GetAppID()), id, c_sPublicProfileFile);

    // A download that cannot start (the same file is already on its way, say) never calls
    // back; it is answered here so that the requester always hears exactly once.
    auto answered = std::make_shared<bool>(false);
    const bool started = BRFileClient::s_Instance.Download(
        url,
        [pointers, id, source, answered](bool success, const std::string& folder, const std::string& fileName,
                                         const BRError* error)
        {
            *answered = true;
            PlayerStatsPacketReceived(pointers, id, source, success, folder, fileName, error);
        },
        SHttpTimeoutOptions{}, false, false);
    if (!started && !*answered)
        PlayerStatsPacketReceived(pointers, id, source, false, std::string(), std::string(), nullptr);
}

void PlayerStatsPacketReceived(CGameSystemPointers* pointers, std::string id, std::string source, bool success,
                               const std::string& folder, const std::string& fileName, const BRError* error)
{
    std::string message = error ? FormatError(*error) : std::string("DOWNLOAD ERROR NOT AVAILABLE");
    SPlayerStats stats("");
    stats.BRID = id;
    const std::string path = StringHelper::Format("%s/%s", folder.c_str(), fileName.c_str());

    // The downloaded copy.
    if (!error && success)
    {
        CBaseFileIO* files = pointers ? pointers->m_pFileIO : nullptr;
        std::unique_ptr<IFile> file = files ? files->OpenFile(path, files->m_cachePolicy, eFileOpenMode_Read) : nullptr;
        std::string text;
        if (!file || !file->ReadString(text))
        {
            message = StringHelper::Format("Couldn't open Public profile file (%s)", path.c_str());
            success = false;
        }
        else if (!ReadPlayerStats(text, stats))
        {
            message = "Invalid JSON";
            success = false;
        }
        else if (stats.CurrentLeaderboard != NLeaderboard::GetLeaderboardInfo(pointers).GetBoardID())
        {
            // A count of another week is never shown.
            stats.MedallionWinsWeekly = 0;
        }
    }

    if (!success)
        LOG_ERROR("PublicProfile: Error returning public profile: %s (%s), BRID: '%s', source: '%s'", path.c_str(),
                  message.c_str(), id.c_str(), source.c_str());
    CEventManager::SendEvent(
        pointers ? pointers->m_pEventManager : nullptr,
        std::make_unique<CPlayerStatsReceivedEvent>(success, message, std::move(stats), std::move(source)));
}
} // namespace NPlayerStats
