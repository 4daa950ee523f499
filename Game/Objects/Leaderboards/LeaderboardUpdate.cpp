#include "Game/Objects/Leaderboards/LeaderboardUpdate.h"

#include <algorithm>

#include <memory>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageLeaderboard.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUtility.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleLeaderboard.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUtility.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Leaderboards/LeaderboardInfo.h"
#include "Game/Objects/Profile/Leaderboards/LeaderboardSettings.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

namespace NLeaderboard
{
namespace
{
// One request at a time for the whole game, as the profile holds one record. A request whose
// reply never comes (the screens discard the module's requests when they open) stops counting
// as in flight after a while, so the week still rolls over without a restart.
bool s_bUpdateInProgress = false;
double s_dUpdateStartedAt = 0.0;
constexpr double kUpdateDeadlineSeconds = 60.0;

bool UpdateStillInFlight()
{
    if (s_bUpdateInProgress && GetClock().GetMonotonicSeconds() - s_dUpdateStartedAt >= kUpdateDeadlineSeconds)
    {
        LOG_ERROR("Game/Objects/Profile/Leaderboards/Leaderboard: the current weekly board's request had no answer "
                  "in %.0f s; asking again",
                  kUpdateDeadlineSeconds);
        s_bUpdateInProgress = false;
    }
    return s_bUpdateInProgress;
}

void SendRecord(CGameSystemPointers* pointers, CCurrentLeaderboardIDEvent record)
{
    if (pointers && pointers->m_pEventManager)
        CEventManager::SendEvent(pointers->m_pEventManager,
                                 std::make_unique<CCurrentLeaderboardIDEvent>(std::move(record)));
}

void SendError(CGameSystemPointers* pointers, int code, const char* text)
{
    CCurrentLeaderboardIDEvent record = GetLeaderboardInfo(pointers);
    record.m_bSuccess = false;
    record.m_iError = code;
    LOG_ERROR("Game/Objects/Profile/Leaderboards/Leaderboard: %s", text);
    SendRecord(pointers, std::move(record));
}

void RequestCountryCode(CGameSystemPointers* pointers)
{
    BRModules* modules = BRManager::GetManager() ? BRManager::GetManager()->GetModules() : nullptr;
    if (!modules)
        return;
    BRMessageUtilityGeoIP message;
    message.ownIP = true;
    message.distances = false;
    modules->Utilities()->GetGeoIP(message, [pointers](const BRError* error, BRResponseUtilityGeoIP response)
                                   { UpdateCountryCodeCallback(pointers, error, response); });
}

void UpdateCurrentIDCallback(CGameSystemPointers* pointers, const BRError* error,
                             const BRResponseLeaderboardEpoch& response)
{
    s_bUpdateInProgress = false;
    const bool changed = GetLeaderboardInfo(pointers).GetBoardID() != response.leaderboardID;
    if (error)
        LOG_ERROR("Game/Objects/Profile/Leaderboards/Leaderboard: the current weekly board could not be had: %s %s",
                  error->m_sTypeText.c_str(), error->m_sReason.c_str());
    CPlayerProfileV1* profile = pointers->m_pPlayerProfile;
    if (!error && profile)
    {
        CCurrentLeaderboardIDEvent record(true, 0, "", response.leaderboardID);
        record.m_uUpdatedAtMS = static_cast<uint64_t>(std::max<int64_t>(BRManager::GetTimeMS(), 0));
        record.m_uElapsedMS = response.timeConsumed.EPOCH_WEEK;
        // Up to two minutes more, so clients do not all ask again at the same moment.
        record.m_uRemainingMS = response.timeLeft.EPOCH_WEEK + static_cast<uint64_t>(CGlobalRandom::Rand() % 120000);
        // A new week: the region board follows the country the player plays from now.
        if (changed)
            RequestCountryCode(pointers);
        if (!BRManager::IsServerTimeAvailable())
        {
            record.m_bSuccess = false;
            record.m_iError = 1;
            record.m_sMessage = "SERVER TIME NOT AVAILABLE";
        }
        profile->SetCurrentLeaderboard(record, false);
    }
    if (profile)
        profile->Save(pointers->m_pFileIO, nullptr);
    SendRecord(pointers, GetLeaderboardInfo(pointers));
}
} // namespace

void UpdateCountryCodeCallback(CGameSystemPointers* pointers, const BRError* error,
                               const BRResponseUtilityGeoIP& response)
{
    CPlayerProfileV1* profile = pointers ? pointers->m_pPlayerProfile : nullptr;
    if (error || response.geoIP.empty() || !profile)
        return;
    const std::string& country = response.geoIP.front().country_code;
    if (country.empty())
        return;
    profile->LeaderboardCountryCode = country;
    profile->PublicStatsChanged = true;
    profile->Save(pointers->m_pFileIO, nullptr);
}

void UpdateCurrentID(CGameSystemPointers* pointers)
{
    if (!pointers)
        return;
    if (!pointers->m_pApp || pointers->m_pApp->GetGoogleReachable() == REACH_NOT_REACHABLE)
    {
        SendError(pointers, 1, "GOOGLE REACHABLE = FALSE");
        return;
    }
    if (!SSettings::bSettingsInitialised)
    {
        SendError(pointers, 3, "SETTINGS INITIALISED = FALSE");
        return;
    }
    if (!pointers->m_pPlayerProfile)
    {
        SendError(pointers, 3, "UpdateCurrentID() - PROFILE INVALID");
        return;
    }
    if (UpdateStillInFlight())
    {
        SendRecord(pointers, GetLeaderboardInfo(pointers));
        return;
    }
    BRModules* modules = BRManager::GetManager() ? BRManager::GetManager()->GetModules() : nullptr;
    if (!modules)
    {
        SendError(pointers, 3, "SETTINGS INITIALISED = FALSE");
        return;
    }
    s_bUpdateInProgress = true;
    s_dUpdateStartedAt = GetClock().GetMonotonicSeconds();
    BRMessageLeaderboardEpoch message;
    message.templateID = SSettings::sTemplateID;
    message.offset = 0;
    modules->Leaderboard()->GetLeaderboardID(message,
                                             [pointers](const BRError* error, BRResponseLeaderboardEpoch response)
                                             { UpdateCurrentIDCallback(pointers, error, response); });
}

bool IsUpdateInProgress(CGameSystemPointers* /*pointers*/)
{
    return UpdateStillInFlight();
}
} // namespace NLeaderboard
