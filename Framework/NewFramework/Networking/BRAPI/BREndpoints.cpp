#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"

#include "Framework/NewFramework/Networking/Http/HttpRequestManager.h"

namespace
{
SBREndpointSettings g_settings;
IHttpRequestManager* g_pHttp = nullptr;

bool IsCluster(int cluster)
{
    return cluster >= BRCLUSTER_DEV_1 && cluster <= BRCLUSTER_LIVE;
}

bool IsDeveloperCluster(int cluster)
{
    return cluster == BRCLUSTER_DEV_1 || cluster == BRCLUSTER_DEV_2;
}

// A request can go only where a scheme names how to reach it.
bool HasAddress(const std::string& url)
{
    return url.find("://") != std::string::npos;
}
} // namespace

void br_set_http_interface(IHttpRequestManager* manager)
{
    g_pHttp = manager;
}

void BREndpoints::SetSettings(const SBREndpointSettings& settings)
{
    g_settings = settings;
}

const SBREndpointSettings& BREndpoints::GetSettings()
{
    return g_settings;
}

std::string BREndpoints::GetBase(int cluster)
{
    return IsCluster(cluster) ? g_settings.apiBase[cluster] : std::string();
}

std::string BREndpoints::GetWebviewBase(int cluster)
{
    return GetBase(cluster);
}

std::string BREndpoints::GetLoginWebView(int cluster)
{
    return GetWebviewBase(cluster) + "/sdk/";
}

std::string BREndpoints::GetProfileWebView(int cluster)
{
    return GetWebviewBase(cluster) + "/sdk/profile.html";
}

bool BREndpoints::IsSDKPath(const std::string& url)
{
    for (int cluster = BRCLUSTER_DEV_1; cluster <= BRCLUSTER_LIVE; ++cluster)
    {
        // An unset base would make every address look like a page of that cluster.
        if (GetBase(cluster).empty())
            continue;
        if (url.find(GetLoginWebView(cluster)) != std::string::npos ||
            url.find(GetProfileWebView(cluster)) != std::string::npos)
            return true;
    }
    return false;
}

std::string BREndpoints::GetStaticEndpointBase(int cluster, int channel)
{
    if (IsDeveloperCluster(cluster))
        return g_settings.devDocumentStore;
    const bool priority = channel == BRCHANNEL_PRIORITY;
    if (cluster == BRCLUSTER_STAGING)
        return priority ? g_settings.stagingPriority : g_settings.stagingStatic;
    if (cluster == BRCLUSTER_LIVE)
        return priority ? g_settings.livePriority : g_settings.liveStatic;
    return std::string();
}

std::string BREndpoints::GetPublicFileBaseUrl(int cluster)
{
    return GetPublicFileBaseUrl(cluster, BRCHANNEL_PLAIN);
}

std::string BREndpoints::GetPublicFileBaseUrl(int cluster, int channel)
{
    if (channel != BRCHANNEL_PRIORITY || IsDeveloperCluster(cluster) || !IsCluster(cluster))
        return GetStaticEndpointBase(cluster, BRCHANNEL_PLAIN);
    return GetStaticEndpointBase(cluster, BRCHANNEL_PRIORITY) + "/storage/static";
}

std::string BREndpoints::GetPublicFileUrl(int cluster, const std::string& folder, const std::string& owner,
                                          const std::string& file)
{
    return GetPublicFileUrl(cluster, BRCHANNEL_PLAIN, folder, owner, file);
}

std::string BREndpoints::GetPublicFileUrl(int cluster, int channel, const std::string& folder, const std::string& owner,
                                          const std::string& file)
{
    return GetPublicFileBaseUrl(cluster, channel) + "/" + folder + "/" + owner + "/" + file;
}

std::string BREndpoints::GetReplayFileBaseUrl(int cluster)
{
    if (cluster == BRCLUSTER_LIVE)
        return g_settings.liveReplayStore;
    if (IsCluster(cluster))
        return g_settings.testReplayStore;
    return std::string();
}

std::string BREndpoints::GetReplayFileUrl(int cluster, const std::string& owner, const std::string& file)
{
    return GetReplayFileBaseUrl(cluster) + "/" + owner + "/" + file;
}

std::string BREndpoints::GetDownloadDirectory()
{
    return "org.kesh5.onlineservices/";
}

std::string BREndpoints::GetDownloadFile()
{
    return "/storage/load";
}

std::string BREndpoints::GetSessionCacheFilePath(int cluster)
{
    if (IsDeveloperCluster(cluster))
        return GetDownloadDirectory() + "Dev/current.session";
    if (cluster == BRCLUSTER_STAGING)
        return GetDownloadDirectory() + "Staging/current.session";
    if (cluster == BRCLUSTER_LIVE)
        return GetDownloadDirectory() + "Live/current.session";
    return GetDownloadDirectory() + "current.session";
}

IHttpRequestManager* BREndpoints::GetHttpInterface()
{
    return g_pHttp;
}

int BREndpoints::sendMessage(const std::string& url, std::map<std::string, std::string>& headers,
                             const std::string& body, const std::string& callbackKey, HTTP_METHOD method,
                             IHttpCallback* callback, SHttpTimeoutOptions timeouts)
{
    // Nothing to send with, or nowhere to send to.
    if (!g_pHttp || !HasAddress(url))
        return 0;

    // The record, with the defaults of the time-outs.
    SHttpRequest request;
    request.m_sCallbackKey = callbackKey;
    request.m_eMethod = method;
    request.m_iContentType = SHttpRequest::CONTENT_JSON;
    request.m_iOutputMode = SHttpRequest::OUTPUT_MEMORY;
    request.m_sURL = url;
    request.m_bFailOnError = false;
    // The envelope is signed for this address: a redirect would carry it elsewhere.
    request.m_bFollowRedirects = false;
    request.m_iOwnTimeout = 60;
    request.m_timeouts = timeouts;
    if (request.m_timeouts.m_iConnectTimeout == 0)
        request.m_timeouts.m_iConnectTimeout = 15;
    if (request.m_timeouts.m_iLowSpeedLimit == 0)
        request.m_timeouts.m_iLowSpeedLimit = 1024;
    if (request.m_timeouts.m_iLowSpeedTime == 0)
        request.m_timeouts.m_iLowSpeedTime = 10;
    request.m_Headers = headers;
    request.m_sBody = body;

    // Queued.
    return g_pHttp->Send(request, callback);
}

std::string BREndpoints::GetUserOnline()
{
    return "/user/online";
}

std::string BREndpoints::GetUserOnlineCheck()
{
    return "/user/online/check";
}

std::string BREndpoints::GetUserReport()
{
    return "/user/report";
}

std::string BREndpoints::GetUserOnlineGamestate()
{
    return "/user/online/gamestate";
}

std::string BREndpoints::GetUserCurrent()
{
    return "/user/current";
}

std::string BREndpoints::GetUserSearch()
{
    return "/user/search";
}

std::string BREndpoints::GetUserLoginFacebook()
{
    return "/user/login/facebook";
}

std::string BREndpoints::GetUserCreateFacebook()
{
    return "/user/create/facebook";
}

std::string BREndpoints::GetUserZelkFacebookSession()
{
    return "/user/zelk/facebook/session";
}

std::string BREndpoints::GetUserLoginGamecenter()
{
    return "/user/login/gamecenter";
}

std::string BREndpoints::GetUserCreateGamecenter()
{
    return "/user/create/gamecenter";
}

std::string BREndpoints::GetUserZelkGamecenterSession()
{
    return "/user/zelk/gamecenter/session";
}

std::string BREndpoints::GetUserZelkGamecenterMerge()
{
    return "/user/zelk/gamecenter/merge";
}

std::string BREndpoints::GetUserLoginAppleSignIn()
{
    return "/user/login/apple";
}

std::string BREndpoints::GetUserCreateAppleSignIn()
{
    return "/user/create/apple";
}

std::string BREndpoints::GetUserZelkAppleSignInSession()
{
    return "/user/zelk/provider/session";
}

std::string BREndpoints::GetUserLoginGoogleplay()
{
    return "/user/login/googleplay";
}

std::string BREndpoints::GetUserCreateGoogleplay()
{
    return "/user/create/googleplay";
}

std::string BREndpoints::GetUserZelkGoogleplaySession()
{
    return "/user/zelk/googleplay/session";
}

std::string BREndpoints::GetUserGoogleplayMerge()
{
    return "/user/zelk/googleplay/merge";
}

std::string BREndpoints::GetUserZelkGoogleplayIds()
{
    return "/user/zelk/googleplay/ids";
}

std::string BREndpoints::GetUserLoginGamecircle()
{
    return "/user/login/gamecircle";
}

std::string BREndpoints::GetUserCreateGamecircle()
{
    return "/user/create/gamecircle";
}

std::string BREndpoints::GetUserZelkGamecircleSession()
{
    return "/user/zelk/gamecircle/session";
}

std::string BREndpoints::GetUserLoginSteam()
{
    return "/user/login/steam";
}

std::string BREndpoints::GetUserCreateSteam()
{
    return "/user/create/steam";
}

std::string BREndpoints::GetUserZelkSteamSession()
{
    return "/user/zelk/steam/session";
}

std::string BREndpoints::GetUserFacebookLongToken()
{
    return "/user/facebook/longToken";
}

std::string BREndpoints::GetPubSubUserSend()
{
    return "/pubsub/user/send";
}

std::string BREndpoints::GetPubsubUserRemove()
{
    return "/pubsub/user/remove";
}

std::string BREndpoints::GetPubsubUserRead()
{
    return "/pubsub/user/read";
}

std::string BREndpoints::GetPubsubGlobalSend()
{
    return "/pubsub/global/send";
}

std::string BREndpoints::GetPubsubGlobalRead()
{
    return "/pubsub/global/read";
}

std::string BREndpoints::GetStorageSave()
{
    return "/storage/save";
}

std::string BREndpoints::GetStorageSaveCloud()
{
    return "/storage/save/cloud";
}

std::string BREndpoints::GetStorageSaveBuffer()
{
    return "/storage/save/buffer";
}

std::string BREndpoints::GetStorageLoad()
{
    return "/storage/load";
}

std::string BREndpoints::GetStorageLoadCloud()
{
    return "/storage/load/cloud";
}

std::string BREndpoints::GetMatchmakingCreateMatchAnon()
{
    return "/matchmaking/anon/create";
}

std::string BREndpoints::GetMatchmakingCreateMatch()
{
    return "/matchmaking/create";
}

std::string BREndpoints::GetMatchmakingFindMatch()
{
    return "/matchmaking/find";
}

std::string BREndpoints::GetMatchmakingJoinMatchAnon()
{
    return "/matchmaking/anon/join";
}

std::string BREndpoints::GetMatchmakingJoinMatch()
{
    return "/matchmaking/join";
}

std::string BREndpoints::GetMatchmakingRemoveMatch()
{
    return "/matchmaking/remove";
}

std::string BREndpoints::GetMatchmakingLeave()
{
    return "/matchmaking/leave";
}

std::string BREndpoints::GetMatchmakingLeaveAnon()
{
    return "/matchmaking/anon/leave";
}

std::string BREndpoints::GetMatchmakingMigrate()
{
    return "/matchmaking/migrate";
}

std::string BREndpoints::GetMatchmakingPlay()
{
    return "/matchmaking/play";
}

std::string BREndpoints::GetMatchmakingPurge()
{
    return "/matchmaking/purge";
}

std::string BREndpoints::GetMatchmakingRegion()
{
    return "/matchmaking/region";
}

std::string BREndpoints::GetMatchmakingInviteSet()
{
    return "/matchmaking/invite/set";
}

std::string BREndpoints::GetMatchmakingInviteGet()
{
    return "/matchmaking/invite/get";
}

std::string BREndpoints::GetMatchmakingInviteRemove()
{
    return "/matchmaking/invite/remove";
}

std::string BREndpoints::GetMatchmakingStart()
{
    return "/matchmaking/start";
}

std::string BREndpoints::GetMatchmakingUpdate()
{
    return "/matchmaking/update";
}

std::string BREndpoints::GetMatchmakingRelayHeartbeat()
{
    return "/matchmaking/relay/heartbeat";
}

std::string BREndpoints::GetMatchmakingGet()
{
    return "/matchmaking/get";
}

std::string BREndpoints::GetLeaderboardTopAnon()
{
    return "/leaderboard/anon/top";
}

std::string BREndpoints::GetLeaderboardTop()
{
    return "/leaderboard/top";
}

std::string BREndpoints::GetLeaderboardSet()
{
    return "/leaderboard/set";
}

std::string BREndpoints::GetLeaderboardSetEpoch()
{
    return "/leaderboard/set/epoch";
}

std::string BREndpoints::GetLeaderboardSetMulti()
{
    return "/leaderboard/set/multi";
}

std::string BREndpoints::GetLeaderboardRank()
{
    return "/leaderboard/rank";
}

std::string BREndpoints::GetLeaderboardRankAnon()
{
    return "/leaderboard/anon/rank";
}

std::string BREndpoints::GetLeaderboardRankEpoch()
{
    return "/leaderboard/rank/epoch";
}

std::string BREndpoints::GetLeaderboardRankEpochAnon()
{
    return "/leaderboard/anon/rank/epoch";
}

std::string BREndpoints::GetLeaderboardRanks()
{
    return "/leaderboard/ranks";
}

std::string BREndpoints::GetLeaderboardRanksAnon()
{
    return "/leaderboard/anon/ranks";
}

std::string BREndpoints::GetLeaderboardRanksEpoch()
{
    return "/leaderboard/ranks/epoch";
}

std::string BREndpoints::GetLeaderboardRanksMulti()
{
    return "/leaderboard/ranks/multi";
}

std::string BREndpoints::GetLeaderboardNeighbours()
{
    return "/leaderboard/anon/neighbours";
}

std::string BREndpoints::GetLeaderboardNeighboursEpoch()
{
    return "/leaderboard/neighbours/epoch";
}

std::string BREndpoints::GetLeaderboardEpoch()
{
    return "/leaderboard/epoch";
}

std::string BREndpoints::GetBankBalances()
{
    return "/bank/balances";
}

std::string BREndpoints::GetBankUpdate()
{
    return "/bank/update";
}

std::string BREndpoints::GetBankMatchStake()
{
    return "/bank/match/stake";
}

std::string BREndpoints::GetBankDailySpin()
{
    return "/bank/daily/spin";
}

std::string BREndpoints::GetBankMatchSettle()
{
    return "/bank/match/settle";
}

std::string BREndpoints::GetBankGlobalBalances()
{
    return "/bank/global/balances";
}

std::string BREndpoints::GetBankGlobalUpdate()
{
    return "/bank/global/update";
}

std::string BREndpoints::GetPushRegister()
{
    return "/push/register";
}

std::string BREndpoints::GetPushSend()
{
    return "/push/send";
}

std::string BREndpoints::GetPaymentSteamIaps()
{
    return "/payment/steam/iaps";
}

std::string BREndpoints::GetPaymentSteamStart()
{
    return "/payment/steam/start";
}

std::string BREndpoints::GetPaymentSteamEnd()
{
    return "/payment/steam/end";
}

std::string BREndpoints::GetGuildCreate()
{
    return "/guild/create";
}

std::string BREndpoints::GetGuildUpdate()
{
    return "/guild/update";
}

std::string BREndpoints::GetGuildSearch()
{
    return "/guild/search";
}

std::string BREndpoints::GetGuildMultipleGet()
{
    return "/guild/get/id/multi";
}

std::string BREndpoints::GetGuildListAll()
{
    return "/guild/list";
}

std::string BREndpoints::GetGuildJoin()
{
    return "/guild/members/join";
}

std::string BREndpoints::GetGuildFindMembers()
{
    return "/guild/members/find";
}

std::string BREndpoints::GetGuildListMembers()
{
    return "/guild/members/list";
}

std::string BREndpoints::GetGuildListMembersWithFilter()
{
    return "/guild/members/list/filter";
}

std::string BREndpoints::GetGuildRemoveMember()
{
    return "/guild/members/remove";
}

std::string BREndpoints::GetGuildAcceptMember()
{
    return "/guild/members/accept";
}

std::string BREndpoints::GetGuildAcceptMemberMulti()
{
    return "/guild/members/accept/multi";
}

std::string BREndpoints::GetGuildAddPermissions()
{
    return "/guild/members/permissions";
}

std::string BREndpoints::GetGuildRemovePermissions()
{
    return "/guild/members/permissions/remove";
}

std::string BREndpoints::GetGuildValidName()
{
    return "/guild/valid/name";
}

std::string BREndpoints::GetGuildOwnerUpdate()
{
    return "/guild/owner/update";
}

std::string BREndpoints::GetGuildGetMember()
{
    return "/guild/get/member";
}

std::string BREndpoints::GetTournamentSeasonOpenJoin()
{
    return "/tournament/season/open/join";
}

std::string BREndpoints::GetTournamentSeasonOpenLeave()
{
    return "/tournament/season/open/leave";
}

std::string BREndpoints::GetTournamentSeasonOpenView()
{
    return "/tournament/season/open/view";
}

std::string BREndpoints::GetUtilityTime()
{
    return "/utility/time";
}

std::string BREndpoints::GetUtilityGeoIP()
{
    return "/utility/geoIP";
}

std::string BREndpoints::GetUtilityCountry()
{
    return "/utility/country";
}

std::string BREndpoints::GetUtilitySession()
{
    return "/utility/session";
}

std::string BREndpoints::GetUtilitySearch()
{
    return "/utility/es/search";
}

std::string BREndpoints::GetUtilityEsCreate()
{
    return "/utility/es/create";
}

std::string BREndpoints::GetUtilityEsUpdate()
{
    return "/utility/es/update";
}
