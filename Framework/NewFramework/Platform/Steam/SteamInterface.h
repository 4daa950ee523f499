#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Framework/NewFramework/AchievementsAndScores/AchievementScoreInterface.h"
#include "Framework/NewFramework/Social/PrivateGameInterface.h"

class CAchievementScoreDelegate;
class CApp;

// The Steam client as the game sees it. No Steam client is reachable on this platform.
class CSteamInterface : public CAchievementScoreInterface, public CPrivateGameInterface
{
public:
    CSteamInterface() = default;

    // Whether the Steam client runs; the first answer holds for the whole run.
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
    // Asks the client for the user's login; nothing without a client.
    void AuthenticateUser(bool /*force*/) {}
    // Joins the lobby a launch argument names; nothing without a client.
    void JoinLobbyAtStartup(int64_t lobbyId) { m_iStartupLobby = lobbyId; }
    int64_t GetStartupLobby() const { return m_iStartupLobby; }

    // Receivers of achievement and score results (not owned); a delegate is added once.
    void AddDelegate(CAchievementScoreDelegate* delegate)
    {
        if (delegate && std::find(m_delegates.begin(), m_delegates.end(), delegate) == m_delegates.end())
            m_delegates.push_back(delegate);
    }
    void RemoveDelegate(CAchievementScoreDelegate* delegate)
    {
        m_delegates.erase(std::remove(m_delegates.begin(), m_delegates.end(), delegate), m_delegates.end());
    }
    const std::vector<CAchievementScoreDelegate*>& GetDelegates() const { return m_delegates; }

private:
    CApp* m_pApp = nullptr;
    int64_t m_iStartupLobby = 0; // 0: none asked for
    std::vector<CAchievementScoreDelegate*> m_delegates;
};

// Shuts the client library down; only called while the client runs.
inline void SteamAPI_Shutdown() {}
