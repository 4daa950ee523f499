#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Framework/NewFramework/AchievementsAndScores/AchievementScoreInterface.h"
#include "Framework/NewFramework/Social/PrivateGameInterface.h"

class CAchievementScoreDelegate;
class CApp;

// The Steam client as the game sees it. No Steam client runs on this platform, with one local
// mode: while the game talks to the local services double, a local account stands in for the
// Steam user, so the Steam login of the online services can run against the double. Main thread
// only.
class CSteamInterface : public CAchievementScoreInterface, public CPrivateGameInterface
{
public:
    CSteamInterface() = default;

    // Whether the Steam client runs; the first answer holds for the whole run. The local account
    // has no Steam data folder, so storage stays in the user's own folders.
    static bool IsSteamRunning() { return false; }
    // The signed-in Steam user's data folder; false when no Steam user is available.
    static bool GetUserDataFolder(std::string& folder)
    {
        folder.clear();
        return false;
    }
    // Starts the client library for the application id; false when no client runs.
    static bool API_Init(uint32_t /*appId*/) { return IsSteamRunning(); }

    void Init() {}
    void SetApp(CApp* app) { m_pApp = app; }
    // Joins the lobby a launch argument names; nothing without a client.
    void JoinLobbyAtStartup(int64_t lobbyId) { m_iStartupLobby = lobbyId; }
    int64_t GetStartupLobby() const { return m_iStartupLobby; }

    const std::vector<CAchievementScoreDelegate*>& GetDelegates() const { return m_delegates; }

    // --- The local account ---
    // Turned on at start-up when the services address is the local services double.
    static void SetLocalAccountEnabled(bool enabled);
    static bool IsLocalAccountEnabled();
    // The local account's number: a 32-bit value derived from the vendor id, never 0.
    static uint32_t LocalAccountNumber(const std::string& vendorId);
    // The local account's persona name, told apart by its number.
    static std::string LocalPersonaName(const std::string& vendorId);

    // --- Delegates (not owned) ---
    // Appends the delegate unless it is already there.
    void AddDelegate(CAchievementScoreDelegate* delegate);
    // Absent delegates are ignored.
    void RemoveDelegate(CAchievementScoreDelegate* delegate);

    // --- The user ---
    // True when a user is signed in (only the local account, on this platform).
    bool GetUserAuthenticated() const override;
    // Starts the client again when nobody is signed in, then tells every delegate, in order and
    // before returning, whether a user is signed in.
    void AuthenticateUser(bool showInterface) override;
    // The account number is the low 32 bits of the Steam ID, "%u".
    SLocalPlayerInfo GetLocalPlayerInfo() const override;

    // --- As a private-game interface ---
    bool IsLoggedIn() const override { return GetUserAuthenticated(); }
    int32_t GetInterfaceType() const override { return PRIVATE_GAME_STEAM; }
    std::string GetInterfaceTag() const override { return "steam_"; }
    // The account number of the local player; empty when nobody is signed in.
    std::string GetLocalPlayerId() const override { return GetLocalPlayerInfo().accountNumber; }

private:
    CApp* m_pApp = nullptr;
    int64_t m_iStartupLobby = 0; // 0: none asked for
    std::vector<CAchievementScoreDelegate*> m_delegates;
};

// Shuts the client library down; only called while the client runs.
inline void SteamAPI_Shutdown() {}
// Runs the client library's pending callbacks; only called while the client runs.
inline void SteamAPI_RunCallbacks() {}
