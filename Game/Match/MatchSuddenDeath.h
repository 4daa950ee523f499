#pragma once

#include <array>

class CMatchContext;

// Sudden death and the round limit: armed by the round after the rules' sudden-death round, it
// counts down, sends the local lives at the limit, and then either the side with fewer lives
// loses or, at equal lives, both are brought to one life and gain no more.
class CMatchSuddenDeath
{
public:
    explicit CMatchSuddenDeath(CMatchContext& match);

    // Starts the countdown from the local game time now.
    void Arm(double now);
    // Once a step of side 0.
    void Process();
    // The lives a side had at the round limit, -1 while unknown (or for another index).
    int GetRoundLimitLives(int side) const;
    void SetRoundLimitLives(int side, int lives);
    bool IsRoundLimitReached() const;

private:
    CMatchContext& m_Match;
    double m_SuddenDeathLast = 0.0;
    double m_SuddenDeathStart = 0.0;
    std::array<int, 2> m_RoundLimitLives{-1, -1};
    bool m_bRoundLimitSent = false;
    bool m_bSuddenDeathLossSent = false;
};
