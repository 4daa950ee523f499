#include "Game/Match/MatchPurseReport.h"

#include <utility>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPurse.h"

CMatchPurseReport::CMatchPurseReport(ILobbyPurse& purse, std::string matchID, int32_t game, Correction correct)
    : m_Purse(purse), m_MatchID(std::move(matchID)), m_Game(game), m_Correct(std::move(correct))
{
}

void CMatchPurseReport::Report(const std::string& outcome, int64_t localCredit)
{
    if (m_eState != EState::Idle)
        return;
    m_Outcome = outcome;
    m_LocalCredit = localCredit;
    Send();
}

void CMatchPurseReport::Process(float delta)
{
    if (m_eState != EState::Waiting)
        return;
    m_RetryIn -= delta;
    if (m_RetryIn <= 0.0f)
        Send();
}

void CMatchPurseReport::Send()
{
    m_eState = EState::Sending;
    ++m_Attempts;
    std::weak_ptr<int> alive = m_pAlive;
    m_Purse.Settle(m_MatchID, m_Game, m_Outcome,
                   [this, alive](bool answered, bool settled, int64_t paid)
                   {
                       if (!alive.expired())
                           Answer(answered, settled, paid);
                   });
}

void CMatchPurseReport::Answer(bool answered, bool settled, int64_t paid)
{
    if (!answered)
    {
        if (m_Attempts >= kMaxAttempts)
        {
            LOG_ERROR("The bank never took the result of match %s (game %d) after %d attempts", m_MatchID.c_str(),
                      static_cast<int>(m_Game), m_Attempts);
            m_eState = EState::GivenUp;
            return;
        }
        m_eState = EState::Waiting;
        m_RetryIn = kRetrySeconds;
        return;
    }
    m_eState = EState::Answered;
    // While the other player's word is awaited the credit stands: the bank pays it when it comes.
    if (!settled)
    {
        LOG_WARNING("The bank waits for the opponent's result of match %s before paying the pot", m_MatchID.c_str());
        return;
    }
    const int64_t correction = paid - m_LocalCredit;
    if (correction != 0 && m_Correct)
        m_Correct(correction);
}
