#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

#include "Framework/NewFramework/AchievementsAndScores/AchievementScoreDelegate.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace
{
constexpr int kImmediate = ISteamFriends::kFriendFlagImmediate;
constexpr uint32_t kAvatarSide = 184;

// The running answer of the layer it was asked of; a new layer is asked again.
std::mutex g_RunningMutex;
uint64_t g_uRunningAskedOf = 0; // the layer generation the answer came from
bool g_bRunning = false;
} // namespace

struct CSteamInterface::SCallbacks
{
    explicit SCallbacks(CSteamInterface* owner)
        : overlay([](const GameOverlayActivated_t&) {}),
          statsReceived([owner](const UserStatsReceived_t& p) { owner->OnUserStatsReceive(p); }),
          statsStored([](const UserStatsStored_t&) {}), achievementStored([](const UserAchievementStored_t&) {}),
          lobbyInvite([](const LobbyInvite_t&) {}),
          lobbyEnter([owner](const LobbyEnter_t& p) { owner->OnLobbyEnter(p); }),
          lobbyDataUpdate([](const LobbyDataUpdate_t&) {}), lobbyMatchList([](const LobbyMatchList_t&) {}),
          lobbyKicked([](const LobbyKicked_t&) {}),
          lobbyCreated([owner](const LobbyCreated_t& p) { owner->OnLobbyCreated(p); }),
          lobbyChatUpdate([owner](const LobbyChatUpdate_t& p) { owner->OnLobbyChatUpdate(p); }),
          lobbyJoinRequest([owner](const GameLobbyJoinRequested_t& p) { owner->OnLobbyJoinRequest(p); })
    {
    }

    SteamCallbackFunctor<GameOverlayActivated_t> overlay;
    SteamCallbackFunctor<UserStatsReceived_t> statsReceived;
    SteamCallbackFunctor<UserStatsStored_t> statsStored;
    SteamCallbackFunctor<UserAchievementStored_t> achievementStored;
    SteamCallbackFunctor<LobbyInvite_t> lobbyInvite;
    SteamCallbackFunctor<LobbyEnter_t> lobbyEnter;
    SteamCallbackFunctor<LobbyDataUpdate_t> lobbyDataUpdate;
    SteamCallbackFunctor<LobbyMatchList_t> lobbyMatchList;
    SteamCallbackFunctor<LobbyKicked_t> lobbyKicked;
    SteamCallbackFunctor<LobbyCreated_t> lobbyCreated;
    SteamCallbackFunctor<LobbyChatUpdate_t> lobbyChatUpdate;
    SteamCallbackFunctor<GameLobbyJoinRequested_t> lobbyJoinRequest;
};

CSteamInterface::CSteamInterface()
    : CPrivateGameInterface(PRIVATE_GAME_STEAM, "steam_"), m_pCallbacks(std::make_unique<SCallbacks>(this))
{
}

CSteamInterface::~CSteamInterface()
{
    m_delegates.clear();
    m_findResult.Cancel();
    m_downloadResult.Cancel();
    m_uploadResult.Cancel();
    m_pCallbacks.reset();
}

// --- Start-up and the library ---

bool CSteamInterface::IsSteamRunning()
{
    std::lock_guard<std::mutex> lock(g_RunningMutex);
    const uint64_t generation = SteamLayerGeneration();
    if (g_uRunningAskedOf != generation)
    {
        g_uRunningAskedOf = generation;
        g_bRunning = SteamLayer().IsSteamRunning();
    }
    return g_bRunning;
}

bool CSteamInterface::API_Init()
{
    return SteamLayer().Init();
}

bool CSteamInterface::API_Init(uint32_t /*appId*/)
{
    // The application id reaches the client through its launch environment, not this call.
    return SteamLayer().Init();
}

bool CSteamInterface::API_Shutdown()
{
    const bool running = IsSteamRunning();
    if (running)
        SteamLayer().Shutdown();
    return running;
}

bool CSteamInterface::UTILS_IsOverlayEnabled()
{
    ISteamUtils* utils = SteamLayer().Utils();
    return utils && utils->IsOverlayEnabled();
}

std::string CSteamInterface::USER_GetUserDataFolder()
{
    ISteamUser* user = SteamLayer().User();
    if (!user)
        return "";
    char buffer[512] = {};
    if (!user->GetUserDataFolder(buffer, static_cast<int>(sizeof(buffer))))
        return "";
    buffer[sizeof(buffer) - 1] = '\0';
    return buffer;
}

bool CSteamInterface::ParseAccountId(const std::string& text, uint32_t& accountId)
{
    accountId = 0;
    if (text.empty() || text.size() > 10)
        return false;
    uint64_t value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value > std::numeric_limits<uint32_t>::max())
        return false;
    accountId = static_cast<uint32_t>(value);
    return true;
}

// --- Set-up ---

void CSteamInterface::Init()
{
    // 1. Start the library unless the client already runs.
    m_bSteamReady = IsSteamRunning();
    if (!m_bSteamReady)
    {
        m_bSteamReady = SteamLayer().Init();
        if (!m_bSteamReady)
            return;
    }

    // 2. The game id that incoming statistics carry.
    if (ISteamUtils* utils = SteamLayer().Utils())
        m_uGameId = utils->GetAppID() & 0xFFFFFF;

    // 3. Ask once for every friend's large avatar, so that the client starts loading them.
    if (ISteamFriends* friends = SteamLayer().Friends())
    {
        for (int i = 0; i < friends->GetFriendCount(kImmediate); ++i)
            friends->GetLargeFriendAvatar(friends->GetFriendByIndex(i, kImmediate));
    }
}

void CSteamInterface::AddDelegate(CAchievementScoreDelegate* delegate)
{
    if (delegate && std::find(m_delegates.begin(), m_delegates.end(), delegate) == m_delegates.end())
        m_delegates.push_back(delegate);
}

void CSteamInterface::RemoveDelegate(CAchievementScoreDelegate* delegate)
{
    auto it = std::find(m_delegates.begin(), m_delegates.end(), delegate);
    if (it != m_delegates.end())
        m_delegates.erase(it);
}

template <class Call> void CSteamInterface::ForEachDelegate(Call call)
{
    // Over a copy, as a delegate may join or leave while it is told; one that left is skipped.
    const std::vector<CAchievementScoreDelegate*> delegates = m_delegates;
    for (CAchievementScoreDelegate* delegate : delegates)
    {
        if (std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end())
            call(delegate);
    }
}

// --- The user ---

bool CSteamInterface::IsSteamReady() const
{
    // The local account needs no start: it is ready whenever it is on.
    return m_bSteamReady || SteamLayer().IsInitialised();
}

bool CSteamInterface::ConnectionAvailable() const
{
    return m_pApp && m_pApp->GetGoogleReachable() != 0;
}

bool CSteamInterface::GetUserAuthenticated() const
{
    ISteamAPI& layer = SteamLayer();
    ISteamUser* user = layer.User();
    return IsSteamReady() && user && layer.Friends() && layer.UserStats() && user->BLoggedOn();
}

void CSteamInterface::AuthenticateUser(bool /*showInterface*/)
{
    if (!GetUserAuthenticated())
        Init();
    const bool signedIn = GetUserAuthenticated();
    ForEachDelegate(
        [signedIn](CAchievementScoreDelegate* delegate)
        {
            if (signedIn)
                delegate->PlayerAuthenticated();
            else
                delegate->PlayerAuthenticationFailed(-1);
        });
}

SLocalPlayerInfo CSteamInterface::GetLocalPlayerInfo() const
{
    SLocalPlayerInfo info;
    if (!GetUserAuthenticated())
        return info;
    info.accountNumber = StringHelper::Format("%u", AccountFromSteamID(SteamLayer().User()->GetSteamID()));
    const char* name = SteamLayer().Friends()->GetPersonaName();
    info.personaName = name ? name : "";
    return info;
}

void CSteamInterface::OpenCoreView()
{
    if (GetUserAuthenticated())
        SteamLayer().Friends()->ActivateGameOverlay("");
}

void CSteamInterface::OpenAchievementView()
{
    if (GetUserAuthenticated())
        SteamLayer().Friends()->ActivateGameOverlay("Achievements");
}

void CSteamInterface::OpenLeaderboardView()
{
    if (GetUserAuthenticated())
        SteamLayer().Friends()->ActivateGameOverlay("Community");
}

// --- Per frame ---

void CSteamInterface::Tick(const float& /*frameTime*/)
{
    // 1. Ask for the statistics until the request goes out.
    if (!m_bStatsRequested)
    {
        if (!GetUserAuthenticated())
            return;
        m_bStatsRequested = SteamLayer().UserStats()->RequestCurrentStats();
    }
    // 2. Nothing more before they arrive.
    if (!m_bStatsReceived)
        return;
    // 3. Store what changed; a failed store is tried again next frame.
    if (m_bStatsToStore && GetUserAuthenticated())
        m_bStatsToStore = !SteamLayer().UserStats()->StoreStats();
    // 4. Serve the newest leaderboard request, one at a time.
    if (m_leaderboardQueue.empty() || m_bLeaderboardBusy)
        return;
    ISteamUserStats* stats = SteamLayer().UserStats();
    if (!stats)
        return;
    m_bLeaderboardBusy = true;
    const LeaderboardRequest& request = m_leaderboardQueue.back();
    auto cached = m_leaderboardHandles.find(request.name);
    if (cached != m_leaderboardHandles.end())
    {
        LeaderboardFindResult_t found;
        found.m_hSteamLeaderboard = cached->second;
        found.m_bLeaderboardFound = 1;
        OnFindLeaderboard(found, false);
        return;
    }
    const SteamAPICall_t call = stats->FindLeaderboard(request.name.c_str());
    if (call == 0)
    {
        // The look-up could not be issued: end the request rather than block the queue.
        LOG_WARNING("Could not look up leaderboard %s", request.name.c_str());
        EndNewestLeaderboardRequest(nullptr);
        return;
    }
    m_findResult.Set(call, [this](const LeaderboardFindResult_t& p, bool io) { OnFindLeaderboard(p, io); });
}

// --- Achievements ---

void CSteamInterface::OnUserStatsReceive(const UserStatsReceived_t& payload)
{
    if (!SteamLayer().UserStats() || payload.m_nGameID != m_uGameId)
        return;
    if (payload.m_eResult == 1)
    {
        m_bStatsReceived = true;
        return;
    }
    m_bStatsRequested = false;
    LOG_ERROR("Request Stats Failed, %d", payload.m_eResult);
}

void CSteamInterface::SubmitAchievement(const SAchievementInfo& achievement)
{
    if (!m_bStatsReceived || !GetUserAuthenticated())
        return;
    ISteamUserStats* stats = SteamLayer().UserStats();
    if (achievement.value >= 0)
    {
        // Progress goes only to a statistic that exists.
        const std::string stat = achievement.id + "_stat";
        int32_t current = 0;
        if (stats->GetStat(stat.c_str(), &current) && stats->SetStat(stat.c_str(), achievement.value))
            m_bStatsToStore = true;
    }
    if (achievement.percent >= 100.0f)
    {
        stats->SetAchievement(achievement.id.c_str());
        m_bStatsToStore = true;
    }
}

// --- Leaderboards ---

void CSteamInterface::DownloadLeaderboardData(const std::string& board, unsigned first, unsigned last, bool friendsOnly)
{
    if (!GetUserAuthenticated())
        return;
    LeaderboardRequest request;
    request.name = board;
    request.kind = 0;
    request.first = first;
    request.last = last;
    request.friendsOnly = friendsOnly;
    m_leaderboardQueue.push_back(request);
}

void CSteamInterface::SubmitScore(const SScoreRecord& record)
{
    if (!GetUserAuthenticated())
        return;
    LeaderboardRequest request;
    request.name = record.board;
    request.kind = 1;
    request.score = static_cast<int32_t>(record.score);
    m_leaderboardQueue.push_back(request);
}

void CSteamInterface::EndNewestLeaderboardRequest(const std::vector<SScoreInfo>* scores)
{
    if (m_leaderboardQueue.empty())
    {
        m_bLeaderboardBusy = false;
        return;
    }
    const bool download = m_leaderboardQueue.back().kind == 0;
    m_leaderboardQueue.pop_back();
    m_bLeaderboardBusy = false;
    if (!download)
        return;
    const std::vector<SScoreInfo> list = scores ? *scores : std::vector<SScoreInfo>();
    ForEachDelegate([&list](CAchievementScoreDelegate* delegate) { delegate->FinishedDownloadingScores(list); });
}

void CSteamInterface::OnFindLeaderboard(const LeaderboardFindResult_t& payload, bool ioFailure)
{
    ISteamUserStats* stats = SteamLayer().UserStats();
    if (m_leaderboardQueue.empty())
    {
        m_bLeaderboardBusy = false;
        return;
    }
    const LeaderboardRequest request = m_leaderboardQueue.back();
    const char* foundName =
        (stats && payload.m_hSteamLeaderboard != 0) ? stats->GetLeaderboardName(payload.m_hSteamLeaderboard) : nullptr;
    // The name must match exactly, case included.
    const bool found = payload.m_bLeaderboardFound && !ioFailure && payload.m_hSteamLeaderboard != 0 && foundName &&
                       request.name == foundName;
    if (!found)
    {
        EndNewestLeaderboardRequest(nullptr);
        return;
    }
    m_leaderboardHandles[request.name] = payload.m_hSteamLeaderboard;
    SteamAPICall_t call = 0;
    if (request.kind == 1)
    {
        call = stats->UploadLeaderboardScore(payload.m_hSteamLeaderboard, 1, request.score);
        m_uploadResult.Set(call, [this](const LeaderboardScoreUploaded_t& p, bool io) { OnUploadScore(p, io); });
    }
    else
    {
        call = stats->DownloadLeaderboardEntries(payload.m_hSteamLeaderboard, request.friendsOnly ? 2 : 0,
                                                 static_cast<int>(request.first), static_cast<int>(request.last));
        m_downloadResult.Set(call,
                             [this](const LeaderboardScoresDownloaded_t& p, bool io) { OnLeaderboardDownload(p, io); });
    }
    // A call that could not be issued would leave the queue waiting for ever.
    if (call == 0)
        EndNewestLeaderboardRequest(nullptr);
}

void CSteamInterface::OnLeaderboardDownload(const LeaderboardScoresDownloaded_t& payload, bool ioFailure)
{
    std::vector<SScoreInfo> scores;
    ISteamUserStats* stats = SteamLayer().UserStats();
    ISteamFriends* friends = SteamLayer().Friends();
    ISteamUser* user = SteamLayer().User();
    if (!ioFailure && stats && friends && user)
    {
        const char* board = stats->GetLeaderboardName(payload.m_hSteamLeaderboard);
        const CSteamID localUser = user->GetSteamID();
        for (int index = 0; index < payload.m_cEntryCount; ++index)
        {
            LeaderboardEntry_t entry;
            if (!stats->GetDownloadedLeaderboardEntry(payload.m_hSteamLeaderboardEntries, index, &entry))
                continue;
            SScoreInfo score;
            score.leaderboardName = board ? board : "";
            score.score = entry.m_nScore;
            score.globalRank = entry.m_nGlobalRank;
            score.isFriend = friends->HasFriend(entry.m_steamIDUser, kImmediate);
            const char* name = friends->GetFriendPersonaName(entry.m_steamIDUser);
            score.playerName = name ? name : "";
            score.playerId = StringHelper::Format("%u", AccountFromSteamID(entry.m_steamIDUser));
            if (entry.m_steamIDUser == localUser)
                m_localScore = score;
            scores.push_back(score);
        }
    }
    EndNewestLeaderboardRequest(&scores);
}

void CSteamInterface::OnUploadScore(const LeaderboardScoreUploaded_t& /*payload*/, bool /*ioFailure*/)
{
    EndNewestLeaderboardRequest(nullptr);
}

// --- Friends and avatars ---

std::vector<SPlayerInfo> CSteamInterface::GetFriends() const
{
    std::vector<SPlayerInfo> list;
    ISteamFriends* friends = SteamLayer().Friends();
    if (!friends)
        return list;
    for (int i = 0; i < friends->GetFriendCount(kImmediate); ++i)
    {
        const CSteamID id = friends->GetFriendByIndex(i, kImmediate);
        const char* name = friends->GetFriendPersonaName(id);
        SPlayerInfo info;
        info.accountNumber = StringHelper::Format("%u", AccountFromSteamID(id));
        info.secondText = name ? name : "";
        info.personaName = info.secondText;
        info.flag = true;
        list.push_back(info);
    }
    return list;
}

SPlayerInfo CSteamInterface::GetFriendInfoFor(const std::string& id) const
{
    uint32_t account = 0;
    // An id that is not a plain decimal number names nobody (it would otherwise read as 0).
    if (!GetUserAuthenticated() || !ParseAccountId(id, account))
        return SPlayerInfo();
    ISteamFriends* friends = SteamLayer().Friends();
    for (int i = 0; i < friends->GetFriendCount(kImmediate); ++i)
    {
        const CSteamID friendId = friends->GetFriendByIndex(i, kImmediate);
        if (AccountFromSteamID(friendId) != account)
            continue;
        const char* name = friends->GetFriendPersonaName(friendId);
        SPlayerInfo info;
        info.accountNumber = id;
        info.secondText = name ? name : "";
        info.personaName = info.secondText;
        info.flag = true;
        return info;
    }
    return SPlayerInfo();
}

CSprite* CSteamInterface::GetAvatarSprite(const std::string& id, unsigned int size, CBaseFileIO* /*fileIO*/,
                                          CTextureManager* textures)
{
    // 1. Only for a signed-in user and a plain account id.
    uint32_t account = 0;
    if (!GetUserAuthenticated() || !textures || !ParseAccountId(id, account))
        return nullptr;
    ISteamUtils* utils = SteamLayer().Utils();
    if (!utils)
        return nullptr;

    // 2. No avatar, or still loading: the caller asks again later.
    const int handle = SteamLayer().Friends()->GetLargeFriendAvatar(SteamIDFromAccount(account));
    if (handle <= 0)
        return nullptr;

    // 3. The pixels, checked against the size the client reports before any copy.
    uint32_t width = 0;
    uint32_t height = 0;
    if (!utils->GetImageSize(handle, &width, &height) || width != kAvatarSide || height != kAvatarSide)
    {
        LOG_ERROR("Steam avatar %s has an unexpected size %ux%u", id.c_str(), width, height);
        return nullptr;
    }
    const size_t bytes = static_cast<size_t>(kAvatarSide) * kAvatarSide * 4;
    auto* pixels = static_cast<unsigned char*>(std::malloc(bytes));
    if (!pixels)
        return nullptr;
    if (!utils->GetImageRGBA(handle, pixels, static_cast<int>(bytes)))
    {
        std::free(pixels);
        return nullptr;
    }

    // 4. The texture, named after the account and the size; it takes the pixels.
    const std::string name = "steam_avatar_" + id + "_large";
    CTexture* texture = textures->GetTextureHandlePtr(name);
    if (texture)
    {
        if (texture->m_iPlatformData == 0)
            CRenderSystem::CreateTextureFromMemory(texture, pixels);
        else
            std::free(pixels);
    }
    else
    {
        texture = textures->AddTexture(name, kAvatarSide, kAvatarSide);
        if (!texture)
        {
            std::free(pixels);
            return nullptr;
        }
        CRenderSystem::CreateTextureFromMemory(texture, pixels);
    }

    // 5. The sprite information, made once per account.
    std::unique_ptr<SSpriteInfo>& info = m_avatarInfos[account];
    if (!info)
    {
        const float scale = static_cast<float>(size) / static_cast<float>(kAvatarSide);
        info = std::make_unique<SSpriteInfo>(SpriteInformation::GetSpriteInfo(
            0, 0, kAvatarSide, kAvatarSide, kAvatarSide, kAvatarSide, CVec2(scale, scale), CVec2(0, 0), CVec2(0, 0)));
    }
    info->pTexture = texture;

    // 6. A new sprite over it, for the caller.
    return new CSprite(CVec2(0, 0), info.get(), false);
}

// --- Lobbies and invitations ---

void CSteamInterface::AnswerInvitation(const std::vector<std::string>& playerIds)
{
    PrivateGameInviteCallback callback = std::move(m_inviteCallback);
    m_inviteCallback = nullptr;
    if (callback)
        callback(playerIds);
}

void CSteamInterface::LeaveCurrentLobby()
{
    if (m_currentLobby == 0)
        return;
    if (ISteamMatchmaking* matchmaking = SteamLayer().Matchmaking())
        matchmaking->LeaveLobby(m_currentLobby);
    m_currentLobby = 0;
}

void CSteamInterface::ShowInviteInterface(const std::string& /*text*/, PrivateGameInviteCallback callback,
                                          unsigned int /*number*/)
{
    ISteamMatchmaking* matchmaking = SteamLayer().Matchmaking();
    if (!IsLoggedIn() || !matchmaking)
    {
        if (callback)
            callback({});
        return;
    }
    LeaveCurrentLobby();
    m_invitees.clear();
    matchmaking->CreateLobby(0, 2);
    // With nobody listed, the new lobby opens the client's invitation dialog.
    m_inviteCallback = std::move(callback);
}

void CSteamInterface::SendSocialGameInvite(const std::string& /*text*/, const std::vector<std::string>& playerIds,
                                           PrivateGameInviteCallback callback)
{
    ISteamMatchmaking* matchmaking = SteamLayer().Matchmaking();
    if (!IsLoggedIn() || !matchmaking)
    {
        if (callback)
            callback({});
        return;
    }
    LeaveCurrentLobby();
    for (const std::string& playerId : playerIds)
    {
        std::string account = playerId;
        const size_t at = account.find(m_sInterfaceTag);
        if (!m_sInterfaceTag.empty() && at != std::string::npos)
            account.erase(at, m_sInterfaceTag.size());
        uint32_t accountId = 0;
        if (!ParseAccountId(account, accountId) || accountId == 0)
        {
            LOG_ERROR("Not inviting %s: not a Steam player id", playerId.c_str());
            continue;
        }
        m_invitees.push_back(SteamIDFromAccount(accountId));
    }
    matchmaking->CreateLobby(0, 2);
    m_inviteCallback = std::move(callback);
}

void CSteamInterface::OnLobbyCreated(const LobbyCreated_t& payload)
{
    if (payload.m_eResult != 1)
    {
        AnswerInvitation({});
        return;
    }
    m_currentLobby = payload.m_ulSteamIDLobby;
    ISteamMatchmaking* matchmaking = SteamLayer().Matchmaking();
    ISteamFriends* friends = SteamLayer().Friends();
    if (m_invitees.empty())
    {
        if (friends)
            friends->ActivateGameOverlayInviteDialog(m_currentLobby);
        return;
    }
    std::vector<std::string> invited;
    for (CSteamID invitee : m_invitees)
    {
        if (matchmaking)
            matchmaking->InviteUserToLobby(m_currentLobby, invitee);
        invited.push_back(m_sInterfaceTag + StringHelper::Format("%u", AccountFromSteamID(invitee)));
    }
    m_invitees.clear();
    AnswerInvitation(invited);
}

void CSteamInterface::OnLobbyChatUpdate(const LobbyChatUpdate_t& payload)
{
    if (payload.m_ulSteamIDLobby != m_currentLobby || m_currentLobby == 0 ||
        (payload.m_rgfChatMemberStateChange & 1u) == 0)
        return;
    ISteamUser* user = SteamLayer().User();
    if (user && payload.m_ulSteamIDUserChanged == user->GetSteamID())
        return;
    if (!m_inviteCallback)
        return;
    AnswerInvitation(
        {m_sInterfaceTag + StringHelper::Format("%u", AccountFromSteamID(payload.m_ulSteamIDUserChanged))});
}

void CSteamInterface::OnLobbyJoinRequest(const GameLobbyJoinRequested_t& payload)
{
    m_joiningLobby = payload.m_steamIDLobby;
    if (ISteamMatchmaking* matchmaking = SteamLayer().Matchmaking())
        matchmaking->JoinLobby(m_joiningLobby);
}

void CSteamInterface::JoinLobbyAtStartup(uint64_t lobbyId)
{
    if (lobbyId == 0 || !GetUserAuthenticated())
        return;
    m_bJoinedAtStartup = true;
    m_joiningLobby = lobbyId;
    if (ISteamMatchmaking* matchmaking = SteamLayer().Matchmaking())
        matchmaking->JoinLobby(lobbyId);
}

void CSteamInterface::OnLobbyEnter(const LobbyEnter_t& payload)
{
    // 1. Only the lobby being joined, never the one this player made.
    const CSteamID lobby = payload.m_ulSteamIDLobby;
    if (lobby == m_currentLobby || lobby != m_joiningLobby)
        return;
    ISteamMatchmaking* matchmaking = SteamLayer().Matchmaking();
    if (!matchmaking)
        return;
    // 2. Nobody else there: leave.
    const int members = matchmaking->GetNumLobbyMembers(lobby);
    if (members < 2)
    {
        matchmaking->LeaveLobby(lobby);
        return;
    }
    // 3. Every other member becomes a request to play.
    ISteamUser* user = SteamLayer().User();
    const CSteamID self = user ? user->GetSteamID() : 0;
    for (int index = 0; index < members; ++index)
    {
        const CSteamID member = matchmaking->GetLobbyMemberByIndex(lobby, index);
        if (member == self)
            continue;
        SPrivateGameReqData details =
            GetPlayerDetails(m_sInterfaceTag + StringHelper::Format("%u", AccountFromSteamID(member)));
        details.joinedAtStartup = m_bJoinedAtStartup;
        details.interfaceType = m_iInterfaceType;
        m_requests.push_back(details);
        m_bJoinedAtStartup = false;
    }
}

SPrivateGameReqData CSteamInterface::GetPlayerDetails(const std::string& id) const
{
    SPrivateGameReqData details;
    details.playerId = id;
    details.interfaceType = m_iInterfaceType;
    details.joinedAtStartup = true;
    if (id.size() >= m_sInterfaceTag.size())
        details.playerName = GetFriendInfoFor(id.substr(m_sInterfaceTag.size())).personaName;
    return details;
}

void CSteamInterface::Disconnect()
{
    m_inviteCallback = nullptr;
    LeaveCurrentLobby();
}

void CSteamInterface::ClosePanel()
{
    LOG_ERROR("TODO");
}
