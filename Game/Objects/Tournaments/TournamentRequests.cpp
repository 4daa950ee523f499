#include "Game/Objects/Tournaments/TournamentRequests.h"

#include <limits>
#include <memory>
#include <string>
#include <utility>

#include <json/value.h>
#include <json/writer.h>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Serialization/jsoncpp/jsoncpp_archive.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Objects/Tournaments/TournamentES.h"
#include "Game/Objects/Tournaments/TournamentPubSub.h"
#include "Game/Objects/Tournaments/TournamentResultEvents.h"
#include "Game/Settings/TournamentSettings.h"

namespace Tournament
{
// Named, so that the helpers meet no others of their batch.
namespace Requests
{
// Every send and index write is tried this many times.
constexpr uint32_t kAttempts = 3;

bool IsSessionLoggedIn()
{
    return BRManager::GetManager()->GetSessionModule()->GetState() == BRSessionStateOpen;
}

// Builds the event over the record and hands it to the manager, which delivers and deletes it.
template <typename E, typename Fill = void (*)(E&)>
void PostEvent(
    CEventManager* events, bool success, EError::Enum error, STournamentData record, Fill fill = [](E&) {})
{
    auto event = std::make_unique<E>(success, error, std::move(record));
    fill(*event);
    CEventManager::SendEvent(events, std::move(event));
}

// An event that names the player.
template <typename E>
void PostPlayerEvent(CEventManager* events, bool success, EError::Enum error, STournamentData record,
                     const std::string& player)
{
    PostEvent<E>(events, success, error, std::move(record), [&player](E& event) { event.playerId = player; });
}

std::string DescribeIndexError(const BRError& error)
{
    return StringHelper::Format("Code: %d\nType: %s\nReason: %s\nFix: %s", error.m_iCode, error.m_sTypeText.c_str(),
                                error.m_sReason.c_str(), error.m_sFix.c_str());
}

std::string SetOperation(uint64_t value)
{
    return StringHelper::Format("set:%llu", static_cast<unsigned long long>(value));
}

uint64_t SaturatingSum(uint64_t a, uint64_t b)
{
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

// The public summary of a record, as the start and the state change publish it.
STournamentPublicData SummaryOf(const STournamentData& data, bool isPublic)
{
    STournamentPublicData summary;
    summary.SetData(data.creator, data.creatorName, data.createdAt, data.state.startAt, Settings::uiExpiry,
                    summary.gameMode, summary.ruleSet, summary.restrictedTowerMask, summary.initialLives,
                    summary.roundLimit, summary.mapsPerGame, data.rules.maxPlayers,
                    static_cast<int32_t>(data.players.size()), isPublic, data.rules.isClubOnly,
                    data.rules.arePowersEnabled, data.rules.boostsOnly, data.rules.powerGlobalCooldown,
                    data.rules.fourthTower, data.open);
    // SetData leaves the id alone: a summary of a record names its tournament, or the page that
    // takes it as the tournament it shows hears none of its later updates.
    summary.id = data.id;
    return summary;
}

// The index's stored document, read back as a summary.
STournamentPublicData ReadDocument(const Json::Value& document)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    STournamentPublicData summary;
    jsoncpp_archive archive;
    archive.Deserialize(summary, Json::writeString(builder, document));
    return summary;
}

// Leave and forfeit differ only in their message and event.
template <typename E, typename Send>
bool LeaveOrForfeit(const char* name, CEventManager* events, eREACH_Availability availability, STournamentData data,
                    Send send)
{
    const std::string player = SignedInUserID();
    if (!PreCheck(name))
    {
        PostPlayerEvent<E>(events, false, EError::ERR_TOURNAMENT_INTERNAL_REACHABILITY, std::move(data), player);
        return false;
    }
    // 1. Nothing to leave.
    if (!data.IsPlayerInTournament(player))
    {
        PostPlayerEvent<E>(events, true, EError::ERR_TOURNAMENT_NO_ERROR, std::move(data), player);
        return true;
    }
    // 2. The player is gone from the returned record once the message is stored.
    send(
        events, availability, std::move(data),
        [events, player](bool success, EError::Enum error, STournamentData record)
        {
            if (success)
                std::erase(record.players, player);
            PostPlayerEvent<E>(events, success, error, std::move(record), player);
        },
        kAttempts);
    return true;
}
} // namespace Requests

bool PreCheck(const std::string& name)
{
    if (!Requests::IsSessionLoggedIn())
    {
        LOG_WARNING("Tournament request %s refused: not logged in", name.c_str());
        return false;
    }
    if (!BRManager::IsServerTimeAvailable())
    {
        LOG_WARNING("Tournament request %s refused: no server time", name.c_str());
        return false;
    }
    return true;
}

bool CreateTournament(CEventManager* events, eREACH_Availability availability, STournamentRules rules,
                      STournamentState state, STournamentPublicData publicData)
{
    // 1. A new record of the player's.
    STournamentData record{std::string()};
    record.creator = SignedInUserID();
    record.creatorName = publicData.creatorName;
    record.createdAt = publicData.createdAt;
    record.rules = std::move(rules);
    record.state = state;
    if (record.rules.creatorIsPlayer)
    {
        record.players.push_back(record.creator);
        record.activePlayers[record.creator] = true;
    }
    if (!PreCheck("Create"))
    {
        Requests::PostEvent<CreateTournamentResultEvent>(
            events, false, EError::ERR_TOURNAMENT_INTERNAL_REACHABILITY, std::move(record),
            [&publicData](CreateTournamentResultEvent& event) { event.publicData = publicData; });
        return false;
    }

    // 2. Its index entry.
    Tournament_ES::CreateTournamentESEntry(
        publicData,
        [events, availability, record, publicData](const BRError* error, BRResponseUtilityEsCreate response)
        {
            // 3. A refused entry ends the request.
            if (error != nullptr)
            {
                const EError::Enum code = error->m_sTypeText == "ERR_FEATURE_UNAVAILABLE"
                                              ? EError::ERR_TOURNAMENT_FEATURE_UNAVAILABLE
                                              : EError::ERR_TOURNAMENT_UNKNOWN;
                LOG_ERROR("%s", Requests::DescribeIndexError(*error).c_str());
                Requests::PostEvent<CreateTournamentResultEvent>(events, false, code, record,
                                                                 [&publicData](CreateTournamentResultEvent& event)
                                                                 { event.publicData = publicData; });
                return;
            }
            // 4. The index names the tournament; then the channel opens with the record.
            const STournamentPublicData stored = Requests::ReadDocument(response.document);
            STournamentData created = record;
            created.id = stored.id;
            created.state.expiresIn = stored.expiresIn;
            Tournament_PubSub::SendCreateTournamentMessage(
                events, availability, std::move(created),
                [events, stored](bool success, EError::Enum code, STournamentData returned, uint64_t)
                {
                    // 5. The record and the summary as stored.
                    Requests::PostEvent<CreateTournamentResultEvent>(events, success, code, std::move(returned),
                                                                     [&stored](CreateTournamentResultEvent& event)
                                                                     { event.publicData = stored; });
                },
                Requests::kAttempts);
        },
        Requests::kAttempts);
    return true;
}

bool JoinTournament(CEventManager* events, eREACH_Availability availability, STournamentData data)
{
    const std::string player = SignedInUserID();
    if (!PreCheck("Join"))
    {
        Requests::PostPlayerEvent<JoinTournamentResultEvent>(
            events, false, EError::ERR_TOURNAMENT_INTERNAL_REACHABILITY, std::move(data), player);
        return false;
    }
    // 1. Already in.
    if (data.IsPlayerInTournament(player))
    {
        Requests::PostPlayerEvent<JoinTournamentResultEvent>(events, true, EError::ERR_TOURNAMENT_NO_ERROR,
                                                             std::move(data), player);
        return true;
    }
    // 2. and 3. The join of the signed-in user.
    Tournament_PubSub::SendJoinTournamentMessage(
        events, availability, std::move(data),
        [events, player](bool success, EError::Enum error, STournamentData record)
        { Requests::PostPlayerEvent<JoinTournamentResultEvent>(events, success, error, std::move(record), player); },
        Requests::kAttempts);
    return true;
}

bool LeaveTournament(CEventManager* events, eREACH_Availability availability, STournamentData data)
{
    return Requests::LeaveOrForfeit<LeaveTournamentResultEvent>(
        "Leave", events, availability, std::move(data),
        [](CEventManager* e, eREACH_Availability a, STournamentData d, tTourPubSubCallback c, uint32_t n)
        { Tournament_PubSub::SendLeaveTournamentMessage(e, a, std::move(d), std::move(c), n); });
}

bool ForfeitTournament(CEventManager* events, eREACH_Availability availability, STournamentData data)
{
    return Requests::LeaveOrForfeit<ForfeitTournamentResultEvent>(
        "Forfeit", events, availability, std::move(data),
        [](CEventManager* e, eREACH_Availability a, STournamentData d, tTourPubSubCallback c, uint32_t n)
        { Tournament_PubSub::SendForfeitTournamentMessage(e, a, std::move(d), std::move(c), n); });
}

bool GetTournamentData(CEventManager* events, eREACH_Availability availability, STournamentData data)
{
    if (!PreCheck("Update"))
    {
        Requests::PostEvent<UpdateTournamentResultEvent>(events, false, EError::ERR_TOURNAMENT_INTERNAL_REACHABILITY,
                                                         std::move(data));
        return false;
    }
    return Tournament_PubSub::UpdateTournamentData(
        events, availability, std::move(data),
        [events](bool success, EError::Enum error, STournamentData record, uint64_t time)
        {
            Requests::PostEvent<UpdateTournamentResultEvent>(events, success, error, std::move(record),
                                                             [time](UpdateTournamentResultEvent& event)
                                                             { event.time = time; });
        },
        Requests::kAttempts);
}

bool ModifyTournamentState(CEventManager* events, eREACH_Availability availability, STournamentData data,
                           STournamentState newState)
{
    if (!PreCheck("Modify"))
    {
        Requests::PostEvent<ModifyTournamentResultEvent>(events, false, EError::ERR_TOURNAMENT_INTERNAL_REACHABILITY,
                                                         std::move(data));
        return false;
    }
    // 1. The summary as the new state publishes it.
    STournamentPublicData summary = Requests::SummaryOf(data, newState.isPublic);
    summary.startAt = newState.startAt;

    // 2. The index first.
    Json::Value modify(Json::objectValue);
    modify["startAt"] = Requests::SetOperation(summary.startAt);
    modify["isPublic"] = StringHelper::Format("set:%d", summary.isPublic ? 1 : 0);
    modify["expiresIn"] = Requests::SetOperation(summary.expiresIn);
    const std::string id = data.id;
    Tournament_ES::ModifyTournamentESEntry(
        id, modify,
        [events, availability, data, newState](const BRError* error, BRResponseUtilityEsUpdate response)
        {
            // 3. An entry that was not changed ends the request; a reply without success is no change.
            if (error != nullptr || !response.success)
            {
                Requests::PostEvent<ModifyTournamentResultEvent>(events, false,
                                                                 EError::ERR_TOURNAMENT_INTERNAL_REACHABILITY, data);
                return;
            }
            // 4. Then the channel.
            Tournament_PubSub::SendModifyTournamentStateMessage(
                events, availability, data, newState,
                [events, newState](bool success, EError::Enum code, STournamentData record)
                {
                    if (success)
                        record.state = newState;
                    Requests::PostEvent<ModifyTournamentResultEvent>(events, success, code, std::move(record));
                },
                Requests::kAttempts);
        },
        Requests::kAttempts);
    return true;
}

bool SetReadyForTournament(CEventManager* events, eREACH_Availability availability, STournamentData data, bool ready)
{
    const std::string player = SignedInUserID();
    if (!PreCheck("Ready"))
    {
        Requests::PostPlayerEvent<SetReadyForTournamentResultEvent>(
            events, false, EError::ERR_TOURNAMENT_INTERNAL_REACHABILITY, std::move(data), player);
        return false;
    }
    // 1. Not in the tournament: nothing to mark.
    if (!data.IsPlayerInTournament(player))
    {
        Requests::PostPlayerEvent<SetReadyForTournamentResultEvent>(events, true, EError::ERR_TOURNAMENT_NO_ERROR,
                                                                    std::move(data), player);
        return true;
    }
    // 2. The flag holds in the returned record once stored.
    Tournament_PubSub::SendReadyStateMessage(
        events, availability, std::move(data), ready,
        [events, player, ready](bool success, EError::Enum error, STournamentData record)
        {
            if (success)
                record.readyStates[player] = ready;
            Requests::PostPlayerEvent<SetReadyForTournamentResultEvent>(events, success, error, std::move(record),
                                                                        player);
        },
        Requests::kAttempts);
    return true;
}

bool StartTournament(CEventManager* events, eREACH_Availability availability, STournamentData data, bool isPublic)
{
    if (!PreCheck("Start"))
        return false;
    // 1. The delay of the tournament's kind.
    const uint64_t delay = isPublic ? Settings::uiTimeToStartPublic : Settings::uiTimeToStartPrivate;
    // 2. The start message; its stored time is the start's base.
    Tournament_PubSub::SendStartTournamentMessage(
        events, availability, std::move(data), delay,
        [events, delay](bool success, EError::Enum error, STournamentData record, uint64_t time)
        {
            // 3. The summary of the returned record.
            STournamentPublicData summary = Requests::SummaryOf(record, record.state.isPublic);
            // 4. The start time, also in the index; its answer is not awaited.
            if (success)
            {
                summary.startAt = Requests::SaturatingSum(time, delay);
                record.state.startAt = summary.startAt;
                record.state.expiresIn = summary.expiresIn;
                Json::Value modify(Json::objectValue);
                modify["startAt"] = Requests::SetOperation(summary.startAt);
                modify["expiresIn"] = Requests::SetOperation(summary.expiresIn);
                Tournament_ES::ModifyTournamentESEntry(record.id, modify, nullptr, Requests::kAttempts);
            }
            // 5. Reported in every case.
            Requests::PostEvent<StartTournamentResultEvent>(events, success, error, std::move(record),
                                                            [&summary](StartTournamentResultEvent& event)
                                                            { event.publicData = summary; });
        },
        Requests::kAttempts);
    return true;
}

bool NotifyPresentForMatch(CEventManager* events, eREACH_Availability availability, STournamentData data)
{
    if (!PreCheck("Present"))
        return false;
    const SBracketPosition position = data.bracket.GetCurrentMatchupPositionForPlayer(SignedInUserID());
    Tournament_PubSub::SendPlayerPresentMessage(
        events, availability, std::move(data), position,
        [events, position](bool success, EError::Enum error, STournamentData record)
        {
            Requests::PostEvent<PresentForMapResultEvent>(events, success, error, std::move(record),
                                                          [&position](PresentForMapResultEvent& event)
                                                          { event.position = position; });
        },
        Requests::kAttempts);
    return true;
}

namespace Requests
{
// A map-state change of the player's current map.
bool SendMapState(CEventManager* events, eREACH_Availability availability, STournamentData data,
                  const std::string& matchId, EMatchupState::Enum state)
{
    SBracketChange change;
    change.position = data.bracket.GetCurrentMatchupPositionForPlayer(SignedInUserID());
    change.matchId = matchId;
    change.state = state;
    Tournament_PubSub::SendMapStateMessage(
        events, availability, std::move(data), change,
        [events, change](bool success, EError::Enum error, STournamentData record)
        {
            PostEvent<MapStateResultEvent>(events, success, error, std::move(record),
                                           [&change](MapStateResultEvent& event) { event.change = change; });
        },
        kAttempts);
    return true;
}
} // namespace Requests

bool NotifyMatchReady(CEventManager* events, eREACH_Availability availability, STournamentData data,
                      const std::string& matchId)
{
    if (!PreCheck("MatchReady"))
        return false;
    return Requests::SendMapState(events, availability, std::move(data), matchId, EMatchupState::TMS_Matching);
}

bool NotifyMapState(CEventManager* events, eREACH_Availability availability, STournamentData data,
                    const std::string& matchId, EMatchupState::Enum state)
{
    // A report made as the match ends needs no server time.
    if (!data.HasId() || !Requests::IsSessionLoggedIn())
        return false;
    return Requests::SendMapState(events, availability, std::move(data), matchId, state);
}

bool NotifyMapResult(CEventManager* events, eREACH_Availability availability, STournamentData data,
                     const std::string& matchId, EResult::Enum result)
{
    if (!data.HasId() || !Requests::IsSessionLoggedIn())
        return false;
    SBracketResult report;
    report.position = data.bracket.GetCurrentMatchupPositionForPlayer(SignedInUserID());
    report.matchId = matchId;
    report.result = result;
    Tournament_PubSub::SendMapResultMessage(
        events, availability, std::move(data), report,
        [events, report](bool success, EError::Enum error, STournamentData record)
        {
            Requests::PostEvent<MapResultResultEvent>(events, success, error, std::move(record),
                                                      [&report](MapResultResultEvent& event)
                                                      { event.result = report; });
        },
        Requests::kAttempts);
    return true;
}
} // namespace Tournament
