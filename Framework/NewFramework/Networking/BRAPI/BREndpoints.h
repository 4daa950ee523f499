#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Framework/NewFramework/Networking/Http/HttpRequest.h"

class IHttpCallback;
class IHttpRequestManager;

// The server clusters of the online services; any other value has no addresses.
enum eBRZelkServerCluster : int32_t
{
    BRCLUSTER_DEV_1 = 0,
    BRCLUSTER_DEV_2 = 1,
    BRCLUSTER_STAGING = 2,
    BRCLUSTER_LIVE = 3
};

// The channel of static files.
enum eBRPublicUrlChannel : int32_t
{
    BRCHANNEL_PLAIN = 0,
    BRCHANNEL_PRIORITY = 1
};

// Where the online services live: deployment values, empty by default so that nothing leaves the
// machine until an address is configured. None ends with a slash. Which clusters share an
// address is fixed by the getters of BREndpoints.
struct SBREndpointSettings
{
    std::string apiBase[4];       // by cluster; the web views live at the same addresses
    std::string devDocumentStore; // static files of both developer clusters
    std::string stagingStatic;    // static files of staging, plain channel
    std::string stagingPriority;  // static files of staging, priority channel
    std::string liveStatic;       // static files of the live cluster, plain channel
    std::string livePriority;     // static files of the live cluster, priority channel
    std::string testReplayStore;  // replay files of clusters 0, 1 and 2
    std::string liveReplayStore;  // replay files of the live cluster
};

// The one place that knows the addresses of every cluster and the path of every operation, and
// the hook through which the online services reach the HTTP client. Main thread only.
class BREndpoints
{
public:
    // --- Settings ---
    static void SetSettings(const SBREndpointSettings& settings);
    static const SBREndpointSettings& GetSettings();

    // --- Addresses ---
    static std::string GetBase(int cluster);
    static std::string GetWebviewBase(int cluster);
    static std::string GetLoginWebView(int cluster);
    static std::string GetProfileWebView(int cluster);
    // True when the URL holds the login or profile page address of any cluster.
    static bool IsSDKPath(const std::string& url);
    static std::string GetStaticEndpointBase(int cluster, int channel);
    static std::string GetPublicFileBaseUrl(int cluster);
    static std::string GetPublicFileBaseUrl(int cluster, int channel);
    static std::string GetPublicFileUrl(int cluster, const std::string& folder, const std::string& owner,
                                        const std::string& file);
    static std::string GetPublicFileUrl(int cluster, int channel, const std::string& folder, const std::string& owner,
                                        const std::string& file);
    static std::string GetReplayFileBaseUrl(int cluster);
    static std::string GetReplayFileUrl(int cluster, const std::string& owner, const std::string& file);
    // The folder, below a storage root, where the online services keep their own files.
    static std::string GetDownloadDirectory();
    static std::string GetDownloadFile();
    // The session cache of the cluster, kept apart per cluster.
    static std::string GetSessionCacheFilePath(int cluster);

    // --- Sending ---
    // Queues the request on the HTTP client set by br_set_http_interface; 0 when none is set or
    // the URL has no address to go to (no services address configured).
    static int sendMessage(const std::string& url, std::map<std::string, std::string>& headers, const std::string& body,
                           const std::string& callbackKey, HTTP_METHOD method, IHttpCallback* callback,
                           SHttpTimeoutOptions timeouts);
    static IHttpRequestManager* GetHttpInterface();

    // --- Operation paths ---
    static std::string GetUserOnline();
    static std::string GetUserOnlineCheck();
    static std::string GetUserReport();
    static std::string GetUserOnlineGamestate();
    static std::string GetUserCurrent();
    static std::string GetUserSearch();
    static std::string GetUserLoginFacebook();
    static std::string GetUserCreateFacebook();
    static std::string GetUserZelkFacebookSession();
    static std::string GetUserLoginGamecenter();
    static std::string GetUserCreateGamecenter();
    static std::string GetUserZelkGamecenterSession();
    static std::string GetUserZelkGamecenterMerge();
    static std::string GetUserLoginAppleSignIn();
    static std::string GetUserCreateAppleSignIn();
    static std::string GetUserZelkAppleSignInSession();
    static std::string GetUserLoginGoogleplay();
    static std::string GetUserCreateGoogleplay();
    static std::string GetUserZelkGoogleplaySession();
    static std::string GetUserGoogleplayMerge();
    static std::string GetUserZelkGoogleplayIds();
    static std::string GetUserLoginGamecircle();
    static std::string GetUserCreateGamecircle();
    static std::string GetUserZelkGamecircleSession();
    static std::string GetUserLoginSteam();
    static std::string GetUserCreateSteam();
    static std::string GetUserZelkSteamSession();
    static std::string GetUserFacebookLongToken();
    static std::string GetPubSubUserSend();
    static std::string GetPubsubUserRemove();
    static std::string GetPubsubUserRead();
    static std::string GetPubsubGlobalSend();
    static std::string GetPubsubGlobalRead();
    static std::string GetStorageSave();
    static std::string GetStorageSaveCloud();
    static std::string GetStorageSaveBuffer();
    static std::string GetStorageLoad();
    static std::string GetStorageLoadCloud();
    static std::string GetMatchmakingCreateMatchAnon();
    static std::string GetMatchmakingCreateMatch();
    static std::string GetMatchmakingFindMatch();
    static std::string GetMatchmakingJoinMatchAnon();
    static std::string GetMatchmakingJoinMatch();
    static std::string GetMatchmakingRemoveMatch();
    static std::string GetMatchmakingLeave();
    static std::string GetMatchmakingLeaveAnon();
    static std::string GetMatchmakingMigrate();
    static std::string GetMatchmakingPlay();
    static std::string GetMatchmakingPurge();
    static std::string GetMatchmakingRegion();
    static std::string GetMatchmakingInviteSet();
    static std::string GetMatchmakingInviteGet();
    static std::string GetMatchmakingInviteRemove();
    static std::string GetMatchmakingStart();
    static std::string GetMatchmakingUpdate();
    static std::string GetMatchmakingRelayHeartbeat();
    static std::string GetMatchmakingGet();
    static std::string GetLeaderboardTopAnon();
    static std::string GetLeaderboardTop();
    static std::string GetLeaderboardSet();
    static std::string GetLeaderboardSetEpoch();
    static std::string GetLeaderboardSetMulti();
    static std::string GetLeaderboardRank();
    static std::string GetLeaderboardRankAnon();
    static std::string GetLeaderboardRankEpoch();
    static std::string GetLeaderboardRankEpochAnon();
    static std::string GetLeaderboardRanks();
    static std::string GetLeaderboardRanksAnon();
    static std::string GetLeaderboardRanksEpoch();
    static std::string GetLeaderboardRanksMulti();
    static std::string GetLeaderboardNeighbours();
    static std::string GetLeaderboardNeighboursEpoch();
    static std::string GetLeaderboardEpoch();
    static std::string GetBankBalances();
    static std::string GetBankUpdate();
    static std::string GetBankMatchStake();
    static std::string GetBankDailySpin();
    static std::string GetBankMatchSettle();
    static std::string GetBankGlobalBalances();
    static std::string GetBankGlobalUpdate();
    static std::string GetPushRegister();
    static std::string GetPushSend();
    static std::string GetPaymentSteamIaps();
    static std::string GetPaymentSteamStart();
    static std::string GetPaymentSteamEnd();
    static std::string GetGuildCreate();
    static std::string GetGuildUpdate();
    static std::string GetGuildSearch();
    static std::string GetGuildMultipleGet();
    static std::string GetGuildListAll();
    static std::string GetGuildJoin();
    static std::string GetGuildFindMembers();
    static std::string GetGuildListMembers();
    static std::string GetGuildListMembersWithFilter();
    static std::string GetGuildRemoveMember();
    static std::string GetGuildAcceptMember();
    static std::string GetGuildAcceptMemberMulti();
    static std::string GetGuildAddPermissions();
    static std::string GetGuildRemovePermissions();
    static std::string GetGuildValidName();
    static std::string GetGuildOwnerUpdate();
    static std::string GetGuildGetMember();
    static std::string GetTournamentSeasonOpenJoin();
    static std::string GetTournamentSeasonOpenLeave();
    static std::string GetTournamentSeasonOpenView();
    static std::string GetUtilityTime();
    static std::string GetUtilityGeoIP();
    static std::string GetUtilityCountry();
    static std::string GetUtilitySession();
    static std::string GetUtilitySearch();
    static std::string GetUtilityEsCreate();
    static std::string GetUtilityEsUpdate();
};

// Sets the HTTP client of the online services (not owned); null forgets it.
void br_set_http_interface(IHttpRequestManager* manager);
