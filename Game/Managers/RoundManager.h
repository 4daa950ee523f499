#pragma once

// Runs a side's rounds. So far only the round number, which stays at 0.
class CRoundManager
{
public:
    int GetCurrentRound() const { return m_CurrentRound; }

    int m_CurrentRound = 0;
};
