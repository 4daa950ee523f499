#pragma once

#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Framework/NewFramework/Platform/Steam/SteamworksAPI.h"

// A scripted Steam client: tests set its answers, read what it was asked, and deliver callbacks
// and call results through the registry as the client would inside RunCallbacks. Put in place
// with SetSteamLayer for the life of a test.
class CFakeSteamLayer : public ISteamAPI,
                        public ISteamUser,
                        public ISteamFriends,
                        public ISteamUtils,
                        public ISteamUserStats,
                        public ISteamMatchmaking,
                        public ISteamApps
{
public:
    struct SFriend
    {
        uint32_t account = 0;
        std::string name;
        int avatar = 0; // 0 none, -1 loading, else an image handle
    };

    CFakeSteamLayer() { SetSteamLayer(this); }
    ~CFakeSteamLayer() override { SetSteamLayer(nullptr); }

    // --- Script ---
    bool running = false;
    bool initAnswer = true;
    bool initialised = false;
    bool present = true; // false: every interface is absent
    bool loggedOn = true;
    uint32_t localAccount = 77;
    std::string personaName = "Ann";
    std::vector<SFriend> friends;
    AppId_t appId = 4000;
    std::string country = "GB";
    std::map<int, std::vector<uint8_t>> images; // handle → RGBA
    uint32_t imageSide = 184;
    std::map<std::string, int32_t> stats; // the statistics that exist
    std::vector<std::string> achievementsSet;
    bool requestStatsAnswer = true;
    bool storeStatsAnswer = true;
    std::map<SteamLeaderboard_t, std::string> leaderboardNames;
    bool issueCalls = true; // false: every call answers handle 0
    std::map<SteamLeaderboardEntries_t, std::vector<LeaderboardEntry_t>> entries;
    std::map<CSteamID, std::vector<CSteamID>> lobbyMembers;
    int dlcCount = 0;
    std::map<int, AppId_t> dlcs;
    std::vector<AppId_t> dlcInstalled;
    std::string language = "english";

    // --- Record ---
    std::vector<std::string> calls;
    std::vector<std::pair<CSteamID, CSteamID>> invites;
    std::vector<std::pair<std::string, std::string>> richPresence;
    std::vector<std::string> findCalls;
    std::vector<std::pair<std::string, int32_t>> statsSet;
    SteamAPICall_t lastCall = 0;

    // Delivers a callback to its receivers now.
    template <class T> void Deliver(const T& payload)
    {
        CSteamCallbackRegistry::Instance().DispatchCallback(T::k_iCallback, &payload);
    }
    // Delivers the result of a call now.
    template <class T> void Complete(SteamAPICall_t call, const T& payload, bool ioFailure = false)
    {
        CSteamCallbackRegistry::Instance().DispatchCallResult(call, T::k_iCallback, &payload, ioFailure);
    }

    // --- ISteamAPI ---
    bool IsSteamRunning() override { return running; }
    bool Init() override
    {
        calls.push_back("Init");
        initialised = initAnswer;
        return initAnswer;
    }
    bool IsInitialised() override { return initialised; }
    void Shutdown() override { calls.push_back("Shutdown"); }
    void RunCallbacks() override {}
    ISteamUser* User() override { return present ? this : nullptr; }
    ISteamFriends* Friends() override { return present ? this : nullptr; }
    ISteamUtils* Utils() override { return present ? this : nullptr; }
    ISteamUserStats* UserStats() override { return present ? this : nullptr; }
    ISteamMatchmaking* Matchmaking() override { return present ? this : nullptr; }
    ISteamApps* Apps() override { return present ? this : nullptr; }
    ISteamHTMLSurface* HTMLSurface() override { return nullptr; }
    // The test answers in the overlay's place, with Deliver.
    void MicroTxnStarted(uint64_t orderId, const std::string& itemId, const std::string& description) override
    {
        calls.push_back("MicroTxnStarted:" + std::to_string(orderId) + ":" + itemId + ":" + description);
    }

    // --- ISteamUser ---
    bool BLoggedOn() override { return loggedOn; }
    CSteamID GetSteamID() override { return SteamIDFromAccount(localAccount); }
    bool GetUserDataFolder(char* buffer, int size) override
    {
        std::strncpy(buffer, "/steam/userdata", static_cast<size_t>(size));
        return true;
    }

    // --- ISteamFriends ---
    const char* GetPersonaName() override { return personaName.c_str(); }
    int GetFriendCount(int /*flags*/) override { return static_cast<int>(friends.size()); }
    CSteamID GetFriendByIndex(int index, int /*flags*/) override
    {
        return SteamIDFromAccount(friends.at(static_cast<size_t>(index)).account);
    }
    bool HasFriend(CSteamID id, int /*flags*/) override { return Find(id) != nullptr; }
    const char* GetFriendPersonaName(CSteamID id) override
    {
        const SFriend* found = Find(id);
        return found ? found->name.c_str() : "";
    }
    void ActivateGameOverlay(const char* dialog) override { calls.push_back(std::string("Overlay:") + dialog); }
    void ActivateGameOverlayToStore(AppId_t app, int flag) override
    {
        calls.push_back("OverlayToStore:" + std::to_string(app) + ":" + std::to_string(flag));
    }
    void ActivateGameOverlayInviteDialog(CSteamID lobby) override
    {
        calls.push_back("InviteDialog:" + std::to_string(lobby));
    }
    int GetLargeFriendAvatar(CSteamID id) override
    {
        const SFriend* found = Find(id);
        return found ? found->avatar : 0;
    }
    bool SetRichPresence(const char* key, const char* value) override
    {
        richPresence.emplace_back(key, value);
        return true;
    }
    void ClearRichPresence() override { calls.push_back("ClearRichPresence"); }

    // --- ISteamUtils ---
    AppId_t GetAppID() override { return appId; }
    const char* GetIPCountry() override { return country.c_str(); }
    bool GetImageSize(int image, uint32_t* width, uint32_t* height) override
    {
        if (images.count(image) == 0)
            return false;
        *width = imageSide;
        *height = imageSide;
        return true;
    }
    bool GetImageRGBA(int image, uint8_t* buffer, int size) override
    {
        auto it = images.find(image);
        if (it == images.end() || static_cast<size_t>(size) < it->second.size())
            return false;
        std::memcpy(buffer, it->second.data(), it->second.size());
        return true;
    }
    bool IsOverlayEnabled() override { return true; }

    // --- ISteamUserStats ---
    bool RequestCurrentStats() override
    {
        calls.push_back("RequestCurrentStats");
        return requestStatsAnswer;
    }
    bool GetStat(const char* name, int32_t* value) override
    {
        auto it = stats.find(name);
        if (it == stats.end())
            return false;
        *value = it->second;
        return true;
    }
    bool SetStat(const char* name, int32_t value) override
    {
        if (stats.count(name) == 0)
            return false;
        stats[name] = value;
        statsSet.emplace_back(name, value);
        return true;
    }
    bool SetAchievement(const char* name) override
    {
        achievementsSet.push_back(name);
        return true;
    }
    bool StoreStats() override
    {
        calls.push_back("StoreStats");
        return storeStatsAnswer;
    }
    SteamAPICall_t FindLeaderboard(const char* name) override
    {
        findCalls.push_back(name);
        return NextCall();
    }
    const char* GetLeaderboardName(SteamLeaderboard_t board) override
    {
        auto it = leaderboardNames.find(board);
        return it == leaderboardNames.end() ? "" : it->second.c_str();
    }
    SteamAPICall_t DownloadLeaderboardEntries(SteamLeaderboard_t board, int request, int first, int last) override
    {
        calls.push_back("Download:" + std::to_string(board) + ":" + std::to_string(request) + ":" +
                        std::to_string(first) + ":" + std::to_string(last));
        return NextCall();
    }
    bool GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t handle, int index, LeaderboardEntry_t* entry) override
    {
        auto it = entries.find(handle);
        if (it == entries.end() || index < 0 || static_cast<size_t>(index) >= it->second.size())
            return false;
        *entry = it->second[static_cast<size_t>(index)];
        return true;
    }
    SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t board, int method, int32_t score) override
    {
        calls.push_back("Upload:" + std::to_string(board) + ":" + std::to_string(method) + ":" + std::to_string(score));
        return NextCall();
    }

    // --- ISteamMatchmaking ---
    SteamAPICall_t CreateLobby(int type, int maxMembers) override
    {
        calls.push_back("CreateLobby:" + std::to_string(type) + ":" + std::to_string(maxMembers));
        return NextCall();
    }
    SteamAPICall_t JoinLobby(CSteamID lobby) override
    {
        calls.push_back("JoinLobby:" + std::to_string(lobby));
        return NextCall();
    }
    void LeaveLobby(CSteamID lobby) override { calls.push_back("LeaveLobby:" + std::to_string(lobby)); }
    bool InviteUserToLobby(CSteamID lobby, CSteamID invitee) override
    {
        invites.emplace_back(lobby, invitee);
        return true;
    }
    int GetNumLobbyMembers(CSteamID lobby) override { return static_cast<int>(lobbyMembers[lobby].size()); }
    CSteamID GetLobbyMemberByIndex(CSteamID lobby, int index) override
    {
        return lobbyMembers[lobby].at(static_cast<size_t>(index));
    }

    // --- ISteamApps ---
    const char* GetCurrentGameLanguage() override { return language.c_str(); }
    int GetDLCCount() override { return dlcCount; }
    bool BGetDLCDataByIndex(int index, AppId_t* app, bool* available, char* name, int nameSize) override
    {
        auto it = dlcs.find(index);
        if (it == dlcs.end())
            return false;
        *app = it->second;
        *available = true;
        std::strncpy(name, "content", static_cast<size_t>(nameSize));
        return true;
    }
    bool BIsDlcInstalled(AppId_t app) override
    {
        for (AppId_t installed : dlcInstalled)
        {
            if (installed == app)
                return true;
        }
        return false;
    }

private:
    SteamAPICall_t NextCall()
    {
        if (!issueCalls)
            return 0;
        return lastCall = ++m_nextCall;
    }
    const SFriend* Find(CSteamID id) const
    {
        for (const SFriend& entry : friends)
        {
            if (SteamIDFromAccount(entry.account) == id)
                return &entry;
        }
        return nullptr;
    }

    SteamAPICall_t m_nextCall = 1000;
};
