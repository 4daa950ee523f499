#pragma once

#include <memory>
#include <string>

class CMainMenuContext;
struct CMatchmakingBlueprint;
class CPrivateMatchInvite;
class CWatchMatchEvent;
class IScreenData;
struct RoomInfo;
namespace Tournament
{
class PendingMatchupEvent;
class GoToTournamentEvent;
} // namespace Tournament

// The main menu's navigation requests from elsewhere in the game: a match to watch, a tournament's
// matchup or page, and accepted or joined private-match invitations. Each names the area to go
// to and moves the menu there. Main thread only.
class CMainMenuNavigation
{
public:
    explicit CMainMenuNavigation(CMainMenuContext& context) : m_Context(context) {}

    // A match to watch opens the replay browser on it once nothing is in the way; until then the
    // request waits for a later frame. An open replay browser takes it itself.
    void HandleEvent(CWatchMatchEvent* event, bool& handled);
    // The player's next tournament matchup: a question to play it, unless the tournament is open.
    void HandleEvent(Tournament::PendingMatchupEvent* event, bool& handled);
    // Opens a tournament's page, leaving the menu.
    void HandleEvent(Tournament::GoToTournamentEvent* event, bool& handled);

    // Private-match invitations: whether one may be handled or announced now, and the match an
    // accepted or joined one leaves for.
    bool ShouldHandlePrivateMatchInvite();
    bool ShouldShowToastNotification();
    void HandlePrivateMatchAccepted(const CPrivateMatchInvite& invite, const CMatchmakingBlueprint& blueprint,
                                    const RoomInfo& room);
    void HandlePrivateMatchJoined(const std::string& matchID, const CMatchmakingBlueprint& blueprint);

private:
    bool IsScreenOpen(const char* name) const;
    // Asks every open sub-screen of the menu to close.
    void CloseOpenSubScreens();
    // The area to open next, with its data.
    void GoToArea(const std::string& area, std::unique_ptr<IScreenData> data);

    CMainMenuContext& m_Context;
};
