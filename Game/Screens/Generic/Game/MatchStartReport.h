#pragma once

#include <string>
#include <utility>

class CMatchContext;

// What the start of a match tells the world: the analytics of a played match's start (its
// record, the powers brought and its tier), the social presence's mode and room texts, the
// analytics a sandbox match turns off, and a tournament map's going in game.
class CMatchStartReport
{
public:
    explicit CMatchStartReport(CMatchContext& match) : m_Match(match) {}

    void SendStartAnalytics() const;
    // Posts a tournament match's map as in game on its tournament's channel, so that neither
    // player's tournament service starts that map again; nothing outside a tournament.
    void ReportTournamentMapInGame() const;
    // Tells the social client what match is being played.
    void SetMatchPresence() const;
    // A sandbox match reports nothing of its start or play.
    void CheckDisableAnalytics() const;

    // The name a room is shown by.
    static std::string GetRoomDisplayName(const std::string& room);
    // The name of a game mode as analytics and the presence know it; "Challenge_" before it in a
    // ghost match.
    static std::string GetGameModeString(int mode, bool ghost);
    // The presence's mode and room texts for a game-mode string and a room name.
    static std::pair<std::string, std::string> ComposePresenceTexts(const std::string& gameType,
                                                                    const std::string& room);

private:
    CMatchContext& m_Match;
};
