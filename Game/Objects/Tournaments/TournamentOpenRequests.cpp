#include "Game/Objects/Tournaments/TournamentOpenRequests.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageTournament.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleTournament.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Objects/Tournaments/TournamentEnums.h"
#include "Game/Settings/TournamentSettings.h"

namespace Tournament
{
namespace
{
// Null before the online services are set up.
BRModuleTournament* Module()
{
    BRModules* modules = BRManager::GetManager()->GetModules();
    if (modules == nullptr)
        LOG_ERROR("Open request without the online services");
    return modules != nullptr ? modules->Tournament() : nullptr;
}

void Post(CEventManager* events, std::unique_ptr<IEvent> event)
{
    CEventManager::SendEvent(events, std::move(event));
}

int32_t StatusOf(const std::string& status)
{
    if (status == "pending")
        return 1;
    if (status == "joined")
        return 2;
    if (status == "removed")
        return 3;
    return 0;
}

// Byte-wise over the shorter length, then by length.
int CompareTexts(const std::string& ours, const std::string& theirs)
{
    const int order = ours.compare(theirs);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}
} // namespace

void JoinOpen(CEventManager* events, SOpenData open, uint64_t rank, uint64_t maxPercentPlayers, int32_t requestTag)
{
    BRModuleTournament* module = Module();
    if (module == nullptr)
    {
        Post(events, std::make_unique<JoinOpenResultEvent>(requestTag, false, nullptr));
        return;
    }
    BRMessageTournamentSeasonOpenJoin message{open.seasonId, open.openId, rank, maxPercentPlayers};
    module->Join(message, [events, requestTag](const BRError* error, BRResponseTournamentSeasonOpenJoin response)
                 { Post(events, std::make_unique<JoinOpenResultEvent>(requestTag, response.success, error)); });
}

void LeaveOpen(CEventManager* events, SOpenData open)
{
    BRModuleTournament* module = Module();
    if (module == nullptr)
    {
        Post(events, std::make_unique<LeaveOpenResultEvent>(false, std::string(), nullptr));
        return;
    }
    BRMessageTournamentSeasonOpenLeave message{open.seasonId, open.openId};
    module->Leave(
        message, [events](const BRError* error, BRResponseTournamentSeasonOpenLeave response)
        { Post(events, std::make_unique<LeaveOpenResultEvent>(response.success, response.currentState, error)); });
}

void GetOpenInfo(CEventManager* events, std::string openId, std::string seasonId)
{
    BRModuleTournament* module = Module();
    if (module == nullptr)
    {
        SOpenData open;
        open.openId = openId;
        open.seasonId = seasonId;
        Post(events, std::make_unique<ViewOpenResultEvent>(false, nullptr, std::move(open)));
        return;
    }
    BRMessageTournamentSeasonOpenView message{seasonId, openId};
    module->View(message,
                 [events, openId, seasonId](const BRError* error, BRResponseTournamentSeasonOpenView response)
                 {
                     // 2. Only the ids until the answer reads.
                     SOpenData open;
                     open.openId = openId;
                     open.seasonId = seasonId;
                     // 3. A service error.
                     if (error != nullptr)
                     {
                         const std::string details = DescribeOpenError(*error);
                         LOG_ERROR("Error (%d): %s", error->IsValid() ? 1 : 0, details.c_str());
                         Post(events, std::make_unique<ViewOpenResultEvent>(false, error, std::move(open)));
                         return;
                     }
                     // 5. Answered, but not loaded.
                     const BRResponseTournamentSeasonOpen& answer = response.open;
                     if (!answer.loaded)
                     {
                         LOG_ERROR("No error, but result not valid %d", answer.loaded ? 1 : 0);
                         Post(events, std::make_unique<ViewOpenResultEvent>(false, nullptr, std::move(open)));
                         return;
                     }
                     // 4. The open as answered.
                     open.maximumPlayers = answer.maximumPlayers;
                     for (const BRResponseTournamentSeasonOpenPlayer& player : answer.players)
                     {
                         open.players.push_back(player.userID);
                         SOpenPlayerDetails& details = open.playerDetails[player.userID];
                         details.userId = player.userID;
                         details.displayName = player.displayName;
                         details.score = player.score;
                         details.status = StatusOf(player.status);
                     }
                     for (const BRResponseTournamentSeasonOpenStage& stage : answer.stages)
                     {
                         SOpenStage& read = open.stages.emplace_back();
                         for (const BRResponseTournamentSeasonOpenStageTournament& tournament : stage.tournaments)
                         {
                             SOpenTournamentDetails& details = read.tournaments.emplace_back();
                             details.id = tournament.id;
                             details.nextTournament = tournament.nextTournament;
                             details.startAt = tournament.startAt;
                             details.completed = tournament.completed;
                             details.playerCount = tournament.playerCount;
                             details.state = ETournamentState::Parse(tournament.tournamentState);
                         }
                     }
                     Post(events, std::make_unique<ViewOpenResultEvent>(true, nullptr, std::move(open)));
                 });
}

std::string DescribeOpenError(const BRError& error)
{
    return StringHelper::Format("Code: %d\nType: %s\nReason: %s\nFix: %s", error.m_iCode, error.m_sTypeText.c_str(),
                                error.m_sReason.c_str(), error.m_sFix.c_str());
}

SVersionComparison CompareVersions(const STournamentPublicData& summary)
{
    const std::string tournamentVersion = Settings::GetTournamentVersion();
    const std::string matchmakingVersion = LegacyNet::GetMatchmakingVersionString();
    SVersionComparison result;
    result.tournamentVersionOrder = CompareTexts(tournamentVersion, summary.tournamentVersion);
    result.matchmakingVersionOrder = CompareTexts(matchmakingVersion, summary.matchmakingVersion);
    result.tournamentVersionLengthDiffers = tournamentVersion.size() != summary.tournamentVersion.size();
    result.matchmakingVersionLengthDiffers = matchmakingVersion.size() != summary.matchmakingVersion.size();
    return result;
}
} // namespace Tournament
