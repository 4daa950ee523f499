#pragma once

#include <string>

class CMatchContext;
class IScreenData;

// The ways out of a finished match: the battle lobby with the match connection kept, the
// tournament screen over the main menu, the replay browser with the spectator's search, the next
// room's matchmaking, the tower shop or the plain menu; the menu's music back, and analytics on
// again after the sandbox. It leaves through the screen it belongs to.
class CMatchExit
{
public:
    // The main menu's plain state, where a quit from the match leaves for.
    static constexpr int kMainMenuPlain = 3;

    explicit CMatchExit(CMatchContext& match) : m_Match(match) {}

    void ReturnPlayersToLobby();
    void ReturnToFrontEnd(bool plain, bool tournament);
    void ReturnToTournament();
    void ReturnToUpgrades();
    void TransitionTo(const std::string& screen, IScreenData* data);
    void TransitionToMainMenu(int state, const std::string& screen, IScreenData* data);
    void UnloadAudio();
    void CheckReloadAnalytics();
    static std::string SanitiseAnalyticsUrl(const std::string& url);
    // Whether leaving closes the match connection; the lobby keeps it.
    bool GetDisconnectOnExit() const { return m_bDisconnectOnExit; }

private:
    CMatchContext& m_Match;
    bool m_bDisconnectOnExit = true;
};
