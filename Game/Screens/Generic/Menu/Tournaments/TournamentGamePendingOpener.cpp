#include "Game/Screens/Generic/Menu/Tournaments/TournamentGamePendingOpener.h"

#include <memory>
#include <utility>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentGamePendingScreen.h"
#include "Game/Screens/QuibsBaseScreen.h"
#include "Game/Screens/Screens.h"

CTournamentGamePendingOpener::CTournamentGamePendingOpener(CGameSystemPointers* pointers, std::string runningMatchId)
    : m_pPointers(pointers), m_sRunningMatchId(std::move(runningMatchId))
{
    if (m_pPointers != nullptr)
        Subscribe(m_pPointers->m_pEventManager);
}

CTournamentGamePendingOpener::~CTournamentGamePendingOpener()
{
    Subscribe(nullptr);
}

void CTournamentGamePendingOpener::HandleEvent(Tournament::PendingMatchupEvent* event)
{
    if (event == nullptr || m_pPointers == nullptr || m_pPointers->m_pScreenManager == nullptr)
        return;
    // 1. The matchup; the other player is the one not on the notice's side.
    const Tournament::SMatchupData* matchup = event->tournament.bracket.GetMatchupAtPosition(event->position);
    // Without it the bar still tells of the match, naming no one.
    std::string opponent;
    if (BR_ASSERT(matchup != nullptr, "[Tournaments] Missing matchup data"))
        opponent = matchup->players[event->position.side != 0 ? 0 : 1];
    // 2. The notice of the match being played says nothing new.
    const int32_t map = event->position.map;
    if (matchup != nullptr && map >= 0 && static_cast<size_t>(map) < matchup->maps.size())
    {
        const std::string& matchId = matchup->maps[static_cast<size_t>(map)].matchId;
        if (!matchId.empty() && matchId == m_sRunningMatchId)
            return;
    }
    // 3. The bar, over everything the match shows.
    CQuibsBaseScreen* bar =
        GetScreenForParadigm("TournamentGamePendingScreen", CGlobalVariables::Instance()->uiParadigm, m_pPointers);
    if (bar == nullptr)
        return;
    TournamentGamePendingScreenData data; // read while it loads
    data.opponentId = opponent;
    data.position = event->position;
    m_pPointers->m_pScreenManager->LoadWithData(bar, data, -20.0f, {});
    // 4. Once a match: the notice goes on to the other listeners, without this one.
    CEventManager* events = m_pPointers->m_pEventManager;
    Subscribe(nullptr);
    if (events != nullptr)
        events->SendEvent(std::make_unique<Tournament::PendingMatchupEvent>(*event));
}
