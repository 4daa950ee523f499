#pragma once

class CMatchContext;
class CLostGameEvent;
class CWonGameEvent;

// How a played match ends: the first of the won and lost events settles it, a live defeat is
// announced to the relay with its "PD" and waits for the answer (or its deadline), an opponent
// whose lives ran out without its "PD" has the win claimed from the relay, and the end
// tells matchmaking, the tournament's "FIN", the rewards, the result popup, the ads and the
// finishing analytics.
class CMatchEnding
{
public:
    explicit CMatchEnding(CMatchContext& match) : m_Match(match) {}

    // The analytics names of a loss and of a win reason; anything else is "Unknown".
    static const char* GetLostReasonName(int reason);
    static const char* GetWonReasonName(int reason);
    // The "PD" reason for a loss reason, or -1 for one that sends no "PD" (a disconnection).
    static int GetDefeatMessageReason(int lostReason);

    // Ends both games; answers the second side's answer.
    bool EndGames() const;
    // The first result holds; a later one is stopped.
    void HandleLost(const CLostGameEvent& event, bool& handled);
    void HandleWon(const CWonGameEvent& event, bool& handled);
    // A defeat the relay leaves unanswered ends anyway.
    void ProcessDefeatDeadline(float delta);
    // An opponent whose lives stand at none and that sends no "PD" within the grace has the win
    // claimed from the relay once ("PD" of the opponent's defeat); the relay's answer is the win.
    void ProcessWinClaim(float delta);
    // The common end of a played match: matchmaking told, the tournament's "FIN", the duration.
    void Finalise();

private:
    void FinishDefeat(int reason);
    void SendEndGameAnalytics(bool won, int reason);

    CMatchContext& m_Match;
};
