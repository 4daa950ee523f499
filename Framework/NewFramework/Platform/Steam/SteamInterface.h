#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/AchievementsAndScores/AchievementScoreInterface.h"
#include "Framework/NewFramework/Platform/Steam/SteamworksAPI.h"
#include "Framework/NewFramework/Social/PrivateGameInterface.h"

class CAchievementScoreDelegate;
class CApp;
struct SSpriteInfo;

// The Steam client as the game sees it: the user, achievements and statistics, leaderboards,
// friends and their avatars, and private two-member lobbies for invitations. Everything goes
// through the Steam layer (SteamLayer()), whose interfaces may be absent; then the operation gives
// its empty answer. Callbacks and call results arrive inside the layer's RunCallbacks. Main
// thread only.
class CSteamInterface : public CAchievementScoreInterface, public CPrivateGameInterface
{
public:
    // One queued leaderboard request.
    struct LeaderboardRequest
    {
        std::string name;
        int kind = 0; // 0: download, 1: upload
        uint32_t first = 0;
        uint32_t last = 0;
        bool friendsOnly = false;
        int32_t score = 0;
    };

    CSteamInterface();
    ~CSteamInterface() override;

    // --- Start-up and the library (static: the application uses them before any service) ---
    // Whether the Steam client runs; asked of the layer once per layer, then kept.
    static bool IsSteamRunning();
    static bool API_Init();
    static bool API_Init(uint32_t appId);
    // Shuts the library down when the client runs; answers whether it runs.
    static bool API_Shutdown();
    static bool UTILS_IsOverlayEnabled();
    // The signed-in Steam user's data folder; "" when there is none.
    static std::string USER_GetUserDataFolder();
    static bool GetUserDataFolder(std::string& folder)
    {
        folder = USER_GetUserDataFolder();
        return !folder.empty();
    }

    // --- The local account (see SetSteamLocalAccount) ---
    static void SetLocalAccountEnabled(bool enabled) { SetSteamLocalAccount(enabled); }
    static bool IsLocalAccountEnabled() { return GetSteamLocalAccount(); }
    static uint32_t LocalAccountNumber(const std::string& vendorId) { return SteamLocalAccountNumber(vendorId); }
    static std::string LocalPersonaName(const std::string& secret) { return SteamLocalPersonaName(secret); }
    static std::string LocalAccountProof(const std::string& secret, const std::string& identifier)
    {
        return SteamLocalAccountProof(secret, identifier);
    }

    // --- Set-up ---
    void Init();
    void SetApp(CApp* app) { m_pApp = app; }
    // Appends the delegate (not owned) unless it is already there.
    void AddDelegate(CAchievementScoreDelegate* delegate);
    // Removes it; a removed delegate is not told again, even within a notification.
    void RemoveDelegate(CAchievementScoreDelegate* delegate);
    const std::vector<CAchievementScoreDelegate*>& GetDelegates() const { return m_delegates; }

    // --- The user ---
    bool ConnectionAvailable() const;
    bool GetUserAuthenticated() const override;
    // Starts the client when nobody is signed in, then tells every delegate, in order and before
    // returning, whether a user is signed in.
    void AuthenticateUser(bool showInterface) override;
    // The account id (the low 32 bits of the Steam id, "%u") and persona name; empty when nobody
    // is signed in.
    SLocalPlayerInfo GetLocalPlayerInfo() const override;
    std::string GetIconName() const { return "steam_icon_mid"; }
    bool CanOpenViews() const override { return true; }
    void OpenCoreView();
    void OpenAchievementView() override;
    void OpenLeaderboardView();

    // --- Per frame ---
    void Tick(const float& frameTime) override;

    // --- Achievements and leaderboards ---
    void SubmitAchievement(const SAchievementInfo& achievement) override;
    void DownloadLeaderboardData(const std::string& board, unsigned first, unsigned last, bool friendsOnly) override;
    void SubmitScore(const SScoreRecord& record) override;
    SScoreInfo GetLocalPlayerScore() const { return m_localScore; }
    const std::deque<LeaderboardRequest>& GetLeaderboardQueue() const { return m_leaderboardQueue; }

    // --- Friends and avatars ---
    std::vector<SPlayerInfo> GetFriends() const;
    SPlayerInfo GetFriendInfoFor(const std::string& id) const override;
    CSprite* GetAvatarSprite(const std::string& id, unsigned int size, CBaseFileIO* fileIO,
                             CTextureManager* textures) override;

    // --- Lobbies and invitations ---
    void ShowInviteInterface(const std::string& text, PrivateGameInviteCallback callback, unsigned int number) override;
    void SendSocialGameInvite(const std::string& text, const std::vector<std::string>& playerIds,
                              PrivateGameInviteCallback callback) override;
    bool IsLoggedIn() const override { return GetUserAuthenticated(); }
    void Disconnect() override;
    void ClosePanel() override;
    SPrivateGameReqData GetPlayerDetails(const std::string& id) const override;
    std::string GetPublicPlayerName() const override { return GetLocalPlayerInfo().personaName; }
    std::string GetLocalPlayerId() const override { return GetLocalPlayerInfo().accountNumber; }
    // Joins the lobby a launch argument names, when signed in.
    void JoinLobbyAtStartup(uint64_t lobbyId);
    CSteamID GetCurrentLobby() const { return m_currentLobby; }

    // --- Handlers of the layer's callbacks ---
    void OnUserStatsReceive(const UserStatsReceived_t& payload);
    void OnLobbyEnter(const LobbyEnter_t& payload);
    void OnLobbyCreated(const LobbyCreated_t& payload);
    void OnLobbyChatUpdate(const LobbyChatUpdate_t& payload);
    void OnLobbyJoinRequest(const GameLobbyJoinRequested_t& payload);
    void OnFindLeaderboard(const LeaderboardFindResult_t& payload, bool ioFailure);
    void OnLeaderboardDownload(const LeaderboardScoresDownloaded_t& payload, bool ioFailure);
    void OnUploadScore(const LeaderboardScoreUploaded_t& payload, bool ioFailure);

    // An account id in decimal, digits only, within 32 bits; false for anything else.
    static bool ParseAccountId(const std::string& text, uint32_t& accountId);

private:
    bool IsSteamReady() const;
    // Ends the newest leaderboard request; a download tells the delegates the list.
    void EndNewestLeaderboardRequest(const std::vector<SScoreInfo>* scores);
    void LeaveCurrentLobby();
    void AnswerInvitation(const std::vector<std::string>& playerIds);
    template <class Call> void ForEachDelegate(Call call);

    struct SCallbacks;
    std::unique_ptr<SCallbacks> m_pCallbacks; // the twelve registrations
    CApp* m_pApp = nullptr;
    uint32_t m_uGameId = 0;
    bool m_bSteamReady = false;
    bool m_bStatsRequested = false;
    bool m_bStatsReceived = false;
    bool m_bStatsToStore = false;
    bool m_bLeaderboardBusy = false;
    bool m_bJoinedAtStartup = false;
    CSteamID m_currentLobby = 0;
    CSteamID m_joiningLobby = 0;
    std::deque<LeaderboardRequest> m_leaderboardQueue; // served from the back
    std::map<std::string, SteamLeaderboard_t> m_leaderboardHandles;
    SteamAsyncTaskFunctor<LeaderboardFindResult_t> m_findResult;
    SteamAsyncTaskFunctor<LeaderboardScoresDownloaded_t> m_downloadResult;
    SteamAsyncTaskFunctor<LeaderboardScoreUploaded_t> m_uploadResult;
    SScoreInfo m_localScore;
    std::vector<CAchievementScoreDelegate*> m_delegates;
    PrivateGameInviteCallback m_inviteCallback;
    std::vector<CSteamID> m_invitees;
    std::map<uint32_t, std::unique_ptr<SSpriteInfo>> m_avatarInfos;
};

// Shuts the client library down; only called while the client runs.
inline void SteamAPI_Shutdown()
{
    SteamLayer().Shutdown();
}
// Runs the client library's pending callbacks; only called while the client runs.
inline void SteamAPI_RunCallbacks()
{
    SteamLayer().RunCallbacks();
}
