#include "Game/Match/MatchOutcome.h"

#include "Framework/NewFramework/Debug/Logging.h"

bool CMatchOutcome::Settle(bool won)
{
    // The first outcome holds: a side that later reaches the other (or the same) is ignored.
    if (m_bSettled)
    {
        LOG_WARNING("GameScreen: the match was already %s; a later %s is ignored", m_bWon ? "won" : "lost",
                    won ? "win" : "loss");
        return false;
    }
    m_bSettled = true;
    m_bWon = won;
    return true;
}

void CMatchOutcome::StartDefeatWait(int reason)
{
    m_PendingDefeatReason = reason;
    m_DefeatDeadline = kDefeatConfirmDeadline;
}

bool CMatchOutcome::OverturnPendingDefeat()
{
    if (!IsDefeatPending() || m_bFinalised || !m_bSettled || m_bWon)
        return false;
    EndDefeatWait();
    m_bSettled = false;
    return true;
}

bool CMatchOutcome::ProcessDefeatWait(float delta)
{
    if (!IsDefeatPending())
        return false;
    m_DefeatDeadline -= delta;
    return m_DefeatDeadline <= 0.0f;
}

bool CMatchOutcome::ProcessWinClaimWait(bool opponentOutOfLives, float delta)
{
    if (m_bWinClaimed || m_bSettled)
        return false;
    if (!opponentOutOfLives)
    {
        m_OpponentOutOfLivesFor = 0.0f;
        return false;
    }
    m_OpponentOutOfLivesFor += delta;
    if (m_OpponentOutOfLivesFor < kWinClaimGrace)
        return false;
    m_bWinClaimed = true;
    return true;
}
