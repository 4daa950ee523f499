#include "Game/Match/MatchSuddenDeath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/MatchNetworkEvents.h"
#include "Game/Events/SuddenDeathEvent.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Matchmaking/RelayMatchEvents.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/MatchSideSet.h"
#include "Game/Screens/Generic/Game/MatchContext.h"

namespace
{
// Sudden death counts down from this many seconds after its round starts.
constexpr double kSuddenDeathCountdown = 6.0;
// The round-limit reason of a lost match.
constexpr int kLostReasonRoundLimit = 5;
} // namespace

CMatchSuddenDeath::CMatchSuddenDeath(CMatchContext& match) : m_Match(match) {}

void CMatchSuddenDeath::Arm(double now)
{
    m_SuddenDeathLast = kSuddenDeathCountdown;
    m_SuddenDeathStart = now + kSuddenDeathCountdown;
}

int CMatchSuddenDeath::GetRoundLimitLives(int side) const
{
    return side >= 0 && side < static_cast<int>(m_RoundLimitLives.size()) ? m_RoundLimitLives[side] : -1;
}

void CMatchSuddenDeath::SetRoundLimitLives(int side, int lives)
{
    if (side >= 0 && side < static_cast<int>(m_RoundLimitLives.size()))
        m_RoundLimitLives[side] = lives;
}

bool CMatchSuddenDeath::IsRoundLimitReached() const
{
    return m_RoundLimitLives[0] >= 0 && m_RoundLimitLives[1] >= 0;
}

void CMatchSuddenDeath::Process()
{
    // Armed only.
    if (!(m_SuddenDeathStart > 0.0))
        return;
    CEventManager* events = m_Match.GetScreenEvents();

    // Whole seconds left.
    const double remaining = std::floor(m_SuddenDeathStart - m_Match.GetLocalGameTime());

    // The countdown, and the local lives at the limit.
    if (m_SuddenDeathLast > remaining)
    {
        m_SuddenDeathLast = remaining;
        if (m_SuddenDeathLast > 0.0)
        {
            char text[32];
            std::snprintf(text, sizeof(text), "%d", static_cast<int>(m_SuddenDeathLast));
            CEventManager::SendEvent(events, std::make_unique<CSuddenDeathEvent>(text));
        }
        else if (m_SuddenDeathLast == 0.0 && !m_bRoundLimitSent && !m_Match.IsSpectating())
        {
            const CGameProfile* local = m_Match.GetLocalProfile();
            m_RoundLimitLives[m_Match.localSide] = local != nullptr ? local->m_Health : 0;
            SOpponentRoundLimitHit hit;
            hit.lives = m_RoundLimitLives[m_Match.localSide];
            SendNetworkEvent(hit, m_Match.GetNetworkQueue());
            m_bRoundLimitSent = true;
        }
    }

    // Both sides' lives are needed.
    if (m_RoundLimitLives[0] == -1 || m_RoundLimitLives[1] == -1)
        return;
    const CGameRules* rules = m_Match.GetGameRules();
    const int startingHealth = rules != nullptr ? rules->GetInfo().StartingHealth : 0;

    // The side with fewer lives (below the starting health) loses.
    if (!m_Match.IsSpectating() && !m_bSuddenDeathLossSent)
    {
        const int local = m_RoundLimitLives[m_Match.localSide];
        const int opponent = m_RoundLimitLives[CGameScreen::OtherSide(m_Match.localSide)];
        if (local < opponent && local < startingHealth)
        {
            CEventManager::SendEvent(events, std::make_unique<CLostGameEvent>(kLostReasonRoundLimit));
            m_bSuddenDeathLossSent = true;
            return;
        }
    }

    // Equal lives, capped at the starting health: one life each, no more gained.
    const int first = std::min(m_RoundLimitLives[0], startingHealth);
    const int second = std::min(m_RoundLimitLives[1], startingHealth);
    if (first == second && first > 0)
    {
        for (CGame* game : m_Match.parts.sides->Games())
        {
            if (game != nullptr)
                game->DisableHealthGain();
        }
        if (!m_Match.IsSpectating())
        {
            CGame* local = m_Match.GetSideGame(m_Match.localSide);
            const CGameProfile* profile = m_Match.GetLocalProfile();
            if (local != nullptr && profile != nullptr)
                local->ApplyPlayerDamage(profile->m_Health - 1, "suddenDeath");
        }
        CEventManager::SendEvent(events, std::make_unique<CSuddenDeathEvent>("TIE!\nSUDDEN DEATH"));
        m_RoundLimitLives = {-1, -1};
    }
}
