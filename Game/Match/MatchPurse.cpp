#include "Game/Match/MatchPurse.h"

#include <utility>

#include "Game/Screens/Generic/Menu/Lobby/LobbyPurse.h"

CMatchPurse::CMatchPurse() = default;

CMatchPurse::~CMatchPurse() = default;

void CMatchPurse::Report(bool won, const std::string& matchId, int32_t purseGame, CMatchPurseReport::Correction correct)
{
    if (m_pReport)
        return;
    ILobbyPurse* purse = m_pTestPurse;
    if (purse == nullptr)
    {
        // Without a signed-in session the report fails and waits for its next attempt.
        m_pPurse = std::make_unique<CBankLobbyPurse>();
        purse = m_pPurse.get();
    }
    m_pReport = std::make_unique<CMatchPurseReport>(*purse, matchId, purseGame, std::move(correct));
    m_pReport->Report(won ? "won" : "lost", won ? m_PotCredited : 0);
}

void CMatchPurse::Process(float delta)
{
    if (m_pReport)
        m_pReport->Process(delta);
}
