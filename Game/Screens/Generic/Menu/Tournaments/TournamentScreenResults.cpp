// The tournament screen's reaction to the tournaments core's result events.
#include <cstdint>
#include <string>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen.h"

void CTournamentScreen::SendResultAnalytics(const std::string& name, bool success,
                                            const Tournament::STournamentData& record) const
{
    REZodedudadData event(name);
    event.AddPair("success", success ? 1 : 0)
        .AddPair("id", record.id)
        .AddPair("gameMode", ToString(record.rules.gameMode))
        .AddPair("clubOnly", record.rules.isClubOnly ? 1 : 0)
        .AddPair("powersEnabled", record.rules.arePowersEnabled ? 1 : 0)
        .AddPair("roundLimit", static_cast<unsigned int>(record.rules.roundLimit))
        .AddPair("maxPlayers", static_cast<int>(record.rules.maxPlayers))
        .AddPair("private", record.state.isPublic ? 1 : 0);
    REZodedudad::Instance()->SendDataEvent(event, true, AnalyticsEventGroups::Global, 2);
}

void CTournamentScreen::HandleEvent(Tournament::CreateTournamentResultEvent* event)
{
    // A failed create made nothing: the wizard stays with what it had.
    if (!event->success)
        return;
    // 1. Only the service's own tournament.
    Tournament::CService* service = Service();
    const std::string active = service != nullptr ? service->GetRegularContext().record.id : std::string();
    if (!active.empty() && active != event->tournament.id)
    {
        BR_ASSERT(false, StringHelper::Format("Trying to handle creating a tournament (%s) while in a different "
                                              "tournament (%s)",
                                              event->tournament.id.c_str(), active.c_str())
                             .c_str());
        return;
    }
    // 2. The new record and its summary.
    m_Tournament = event->tournament;
    m_PublicData.id = event->tournament.id;
    if (service != nullptr)
        service->SetRegularTournamentPublicData(m_PublicData);
    RequestMissingPlayerData();
    // 3. The player is in it now: leaving goes to the main menu.
    m_sSavedReturnScreen = m_sReturnScreen;
    m_sReturnScreen = "MainMenuScreen";
}

void CTournamentScreen::HandleEvent(Tournament::JoinTournamentResultEvent* event)
{
    // 1. Only a successful join of the shown tournament.
    if (!event->success || event->tournament.id != m_PublicData.id)
        return;
    // 2. Not while the player is in another tournament.
    Tournament::CService* service = Service();
    const std::string regular = service != nullptr ? service->GetRegularContext().record.id : std::string();
    if (!regular.empty() && regular != event->tournament.id)
    {
        const std::string open = service->GetOpenContext().record.id;
        BR_ASSERT(false, StringHelper::Format("Trying to handle joining a tournament (%s) while in a different "
                                              "tournament (%s, %s)",
                                              event->tournament.id.c_str(), regular.c_str(), open.c_str())
                             .c_str());
        return;
    }
    // 3. Opens are joined through their own screen.
    if (!BR_ASSERT(!event->tournament.open.IsValid(), "Tried to join open tournament"))
        return;
    // 4. The record.
    m_Tournament = event->tournament;
    if (service != nullptr)
        service->SetRegularTournamentPublicData(m_PublicData);
    RequestMissingPlayerData();
    // 5. The local player's own join sends them to the main menu on leaving.
    if (event->playerId == LocalUserId())
    {
        m_sSavedReturnScreen = m_sReturnScreen;
        m_sReturnScreen = "MainMenuScreen";
    }
    // 6. Joined, until a record lists the player; the service reads the channel on its next pass.
    m_bJoined = event->success;
    if (service != nullptr)
        service->GetRegularContext().refresh = true;
    // 7. Analytics.
    SendResultAnalytics("tournamentJoin", event->success, event->tournament);
}

void CTournamentScreen::HandleEvent(Tournament::LeaveTournamentResultEvent* event)
{
    // 1. Only a successful leave of the shown tournament.
    if (!event->success || event->tournament.id != m_PublicData.id)
        return;
    // 2. The record.
    m_Tournament = event->tournament;
    RequestMissingPlayerData();
    // 3. The local player's leave undoes the join's change of return screen.
    if (event->playerId == LocalUserId())
    {
        m_sReturnScreen = m_sSavedReturnScreen;
        m_sSavedReturnScreen = "MainMenuScreen";
    }
    // 4. Analytics.
    SendResultAnalytics("tournamentLeave", event->success, event->tournament);
}

void CTournamentScreen::HandleEvent(Tournament::UpdateTournamentResultEvent* event)
{
    // The screen's own poll is answered, whatever came back.
    if (event->tournament.id == m_PublicData.id || event->tournament.id.empty())
        m_bPollInFlight = false;
    // 1. Only a successful read of the shown tournament.
    if (!event->success || event->tournament.id != m_PublicData.id)
        return;
    // 2. Rules no game can play: back to the main menu.
    if (!event->tournament.rules.IsValid())
    {
        CloseToMenu();
        return;
    }
    // 3. The record.
    m_Tournament = event->tournament;
    RequestMissingPlayerData();
    m_bRequestInProgress = false;
    m_fLoadingWait = -1.0f;
    // 4. Nothing to show without an id.
    if (m_Tournament.id.empty())
        return;
    // 5. An open stage nobody is in should not be viewable before its start.
    const auto now = static_cast<uint64_t>(BRManager::GetTimeMS());
    if (now < m_Tournament.state.startAt && !m_Tournament.open.seasonId.empty() && m_Tournament.players.empty())
        BR_ASSERT(false, StringHelper::Format("Trying to view an BROpen (season/open: %s / %s) tournament (%s) with no "
                                              "players in it, should not be here!",
                                              m_Tournament.open.seasonId.c_str(), m_Tournament.open.openId.c_str(),
                                              m_Tournament.id.c_str())
                             .c_str());
    // 6. The page, once every player's statistics are known.
    // A record that arrives before the screen runs is shown once it does.
    if ((m_PendingStats.empty() || m_Pages.current != nullptr) && GetState() == SCREEN_RUNNING)
        SwitchToAppropriateSubScreen();
    else
        m_bPageSwitchPending = true;
    // 7. The player is in it: the join went through.
    if (m_Tournament.IsLivePlayerInTournament(LocalUserId()))
    {
        m_bJoined = false;
        return;
    }
    // 8. This screen joined, and the roster came back without the player: say why, and forget it.
    if (!m_bJoined)
        return;
    const auto players = static_cast<int32_t>(m_Tournament.players.size());
    if (players >= m_Tournament.rules.maxPlayers)
        OpenAlert(229, 230, nullptr, "");
    else if (m_Tournament.state.startAt != 0 && m_Tournament.state.startAt < m_Tournament.lastUpdated)
        OpenAlert(231, 232, nullptr, "");
    ForgetTournamentAfterLeftOut();
}

void CTournamentScreen::ForgetTournamentAfterLeftOut()
{
    m_bJoined = false;
    Tournament::CService* service = Service();
    if (service == nullptr)
        return;
    if (m_Tournament.open.IsValid())
        service->ClearActiveOpenTournament(true);
    else
        service->ClearActiveRegularTournament(true);
}

void CTournamentScreen::HandleEvent(Tournament::StartTournamentResultEvent* event)
{
    // 1. Only a successful start of the shown tournament.
    if (!event->success || event->tournament.id != m_PublicData.id)
        return;
    // 2. The record and the summary; the page changes with the next update.
    m_Tournament = event->tournament;
    m_PublicData = event->publicData;
    RequestMissingPlayerData();
    // 3. Analytics.
    SendResultAnalytics("tournamentStart", event->success, event->tournament);
}

void CTournamentScreen::HandleEvent(Tournament::ModifyTournamentResultEvent* event)
{
    // 1. Reported for failures too: it answers the player's own change.
    SendResultAnalytics("tournamentModify", event->success, event->tournament);
    // 2. The record.
    if (!event->success)
        return;
    m_Tournament = event->tournament;
    RequestMissingPlayerData();
}

void CTournamentScreen::HandleEvent(CPlayerStatsReceivedEvent* event)
{
    // Others' requests are kept too: the statistics are the same.
    const std::string& id = event->m_Stats.BRID;
    m_PendingStats.erase(id);
    m_PlayerStats.insert_or_assign(id, event->m_Stats);
}
