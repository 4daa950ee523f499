#include "Game/Objects/Tournaments/BracketMessageEffects.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Serialization/jsoncpp/jsoncpp_archive.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Objects/Tournaments/TournamentBracket.h"
#include "Game/Objects/Tournaments/TournamentMessageBody.h"
#include "Game/Objects/Tournaments/TournamentPubSub.h"
#include "Game/Settings/TournamentSettings.h"

namespace Tournament
{
namespace
{
using Message = BRResponsePubsubUserReadChannelMessage;

bool IsSideIndex(int32_t side)
{
    return side == 0 || side == 1;
}

// The map a position names in the round being rebuilt; null, logged, when it names none.
SMatchupMapData* TargetMap(SBracketRound& round, const SBracketPosition& position, const Message& message)
{
    SMatchupData* matchup = round.GetMutableMatchupAtPosition(position);
    if (matchup == nullptr || position.map < 0 || static_cast<size_t>(position.map) >= matchup->maps.size() ||
        !IsSideIndex(position.side))
    {
        LOG_ERROR("Ignoring tournament message %llu: position (%d, %d, %d, %d) names no map of round %d",
                  static_cast<unsigned long long>(message.type), position.round, position.match, position.map,
                  position.side, round.round);
        return nullptr;
    }
    return &matchup->maps[static_cast<size_t>(position.map)];
}

// Both ids of the matchup are known players.
bool PlayersCheck(const STournamentData& data, const SBracketRound& round, const SBracketPosition& position)
{
    const SMatchupData* matchup = round.GetMatchupAtPosition(position);
    if (matchup == nullptr)
        return false;
    for (const std::string& id : matchup->players)
        if (id.empty() || !data.IsPlayerInTournament(id))
            return false;
    return true;
}

// A player reports only for the side they play on.
bool IsSidePlayerSender(const SBracketRound& round, const SBracketPosition& position, const Message& message)
{
    const SMatchupData* matchup = round.GetMatchupAtPosition(position);
    return matchup != nullptr && IsSideIndex(position.side) && !message.sender.empty() &&
           matchup->players[static_cast<size_t>(position.side)] == message.sender;
}

EResult::Enum VerdictFor(int32_t value, bool bothEqual, bool& known)
{
    known = true;
    switch (value)
    {
    case 0:
        return bothEqual ? EResult::TR_FORFEIT : EResult::TR_LOSS;
    case 1:
        return EResult::TR_WIN;
    case 2:
        return EResult::TR_FORFEIT;
    case 3:
        return EResult::TR_BYE;
    default:
        known = false;
        return EResult::TR_TBD;
    }
}

void ApplyLeaveOrForfeit(STournamentData& data, SBracketRound& round, const Message& message, bool leave)
{
    const char* kind = leave ? "leave" : "forfeit";
    // 1. The body.
    const nlohmann::json body = nlohmann::json::parse(message.messageData.payload, nullptr, false);
    if (!body.is_object())
    {
        LOG_ERROR("Failed to parse %s message payload", kind);
        return;
    }
    // 2. Who, and where.
    const std::string id = body.contains("id") && body["id"].is_string() ? body["id"].get<std::string>() : "";
    const std::string positionText =
        body.contains("position") && body["position"].is_string() ? body["position"].get<std::string>() : "";
    if (positionText.empty())
    {
        LOG_ERROR("Empty posiition message");
        return;
    }
    // 3. The position, in this round.
    const SBracketPosition position = ReadMessageBody<SBracketPosition>(positionText);
    if (id.empty() || position.round != round.round)
    {
        LOG_ERROR("Bad data in %s message payload", kind);
        return;
    }
    // 4. A player of the tournament.
    if (!data.IsPlayerInTournament(id))
    {
        BR_ASSERT(false, "[Tournaments] Trying to change bracket without valid player");
        return;
    }
    // 5. Only once the tournament has started.
    if (data.state.startAt == 0 || data.state.startAt > message.createdAt)
    {
        BR_ASSERT(false, "[Tournaments] Trying to change bracket before tournament start");
        return;
    }
    // 6. The matchup, with the player on the named side.
    SMatchupData* matchup = round.GetMutableMatchupAtPosition(position);
    if (matchup == nullptr)
    {
        BR_ASSERT(false, "No matchup found for player");
        return;
    }
    if (!IsSideIndex(position.side) || matchup->players[static_cast<size_t>(position.side)] != id)
    {
        LOG_ERROR("Ignoring %s of %s: not the player of side %d", kind, id.c_str(), position.side);
        return;
    }
    // A player leaves or forfeits for themselves; the creator may remove a player.
    const bool kick = leave && IsCreatorSender(data, message);
    if (message.sender != id && !kick)
    {
        LogRefusedSender(data, message);
        return;
    }
    // 7. Every open map goes to the other side.
    const size_t side = static_cast<size_t>(position.side);
    uint64_t last = 0;
    for (SMatchupMapData& map : matchup->maps)
    {
        if (map.result[0] == EResult::TR_TBD && map.result[1] == EResult::TR_TBD)
        {
            map.result[side] = EResult::TR_FORFEIT;
            map.result[1 - side] = EResult::TR_BYE;
            if (map.endAt == 0)
                map.endAt = std::max(map.startAt, last);
        }
        last = map.endAt;
    }
    if (leave)
        data.activePlayers[id] = false;
}

void ApplyPresent(const STournamentData& data, SBracketRound& round, const Message& message)
{
    const SBracketPosition position = ReadMessageBody<SBracketPosition>(message.messageData.payload);
    SMatchupMapData* target = TargetMap(round, position, message);
    if (target == nullptr)
        return;
    if (!IsSidePlayerSender(round, position, message))
        return LogRefusedSender(data, message);
    const uint64_t closes =
        SaturatingAdd(SaturatingAdd(data.rules.matchWindow, target->startAt), data.rules.matchGrace);
    if (message.createdAt < closes)
        target->present[static_cast<size_t>(position.side)] = true;
}

void ApplyMapState(const STournamentData& data, SBracketRound& round, SMatchupMapData& thisMap, const Message& message)
{
    const SBracketChange change = ReadMessageBody<SBracketChange>(message.messageData.payload);
    SMatchupMapData* target = TargetMap(round, change.position, message);
    if (target == nullptr)
        return;
    if (!IsSidePlayerSender(round, change.position, message))
        return LogRefusedSender(data, message);
    // 1. A map that has ended does not go back.
    if (thisMap.state >= EMatchupState::TMS_Complete && change.state < thisMap.state)
        return;
    // 2. Nor does a side that has its result.
    if (thisMap.result[static_cast<size_t>(change.position.side)] != EResult::TR_TBD)
        return;
    // 3. Both players known.
    if (!PlayersCheck(data, round, change.position))
    {
        LOG_ERROR("Players for this match are not all present");
        return;
    }
    // 4. The match, and for the game starting its time.
    target->matchId = change.matchId;
    if (message.type == Tournament_PubSub::kMapInGame)
        target->startAt = message.createdAt;
    // 5. The state, unless the map has ended or waits for an administrator.
    if (target->state == EMatchupState::TMS_Complete || target->state == EMatchupState::TMS_AwaitingAdmin)
        return;
    if (message.type == Tournament_PubSub::kMapComplete)
        target->endAt = message.createdAt;
    target->state = change.state;
    if (change.state == EMatchupState::TMS_InGame)
        target->hasStarted = true;
}

void ApplyMapResult(const STournamentData& data, SBracketRound& round, const Message& message)
{
    const SBracketResult reported = ReadMessageBody<SBracketResult>(message.messageData.payload);
    SMatchupMapData* target = TargetMap(round, reported.position, message);
    if (target == nullptr)
        return;
    if (!IsSidePlayerSender(round, reported.position, message))
        return LogRefusedSender(data, message);
    const size_t side = static_cast<size_t>(reported.position.side);
    // 1. The relay's verdict, or the side's own earlier report, stands.
    if (target->hasRelayResult || target->result[side] != EResult::TR_TBD)
        return;
    // 2. The map's match.
    if (target->matchId != reported.matchId)
    {
        LOG_ERROR("Wrong match id");
        return;
    }
    // 3. Both players known.
    if (!PlayersCheck(data, round, reported.position))
    {
        LOG_ERROR("Players for this match are not all present");
        return;
    }
    // 4. Recorded; of two reported losses the later reporter wins.
    target->result[side] = reported.result;
    target->state = EMatchupState::TMS_Resolved;
    target->endAt = message.createdAt;
    if (reported.result == EResult::TR_LOSS && target->result[1 - side] == EResult::TR_LOSS)
        target->result[side] = EResult::TR_WIN;
}

void ApplyRelayResult(const STournamentData& data, SBracketRound& round, const Message& message)
{
    const SBracketRelayResult verdict = ReadMessageBody<SBracketRelayResult>(message.messageData.payload);
    SMatchupMapData* target = TargetMap(round, verdict.position, message);
    if (target == nullptr)
        return;
    if (!IsServiceSender(message))
        return LogRefusedSender(data, message);
    // 1. The map's match, both players known.
    if (target->matchId != verdict.matchId)
    {
        LOG_ERROR("Wrong match id");
        return;
    }
    if (!PlayersCheck(data, round, verdict.position))
    {
        LOG_ERROR("Players for this match are not all present");
        return;
    }
    // 2. and 3. Each side's verdict.
    target->hasRelayResult = true;
    bool allKnown = true;
    const bool bothEqual = verdict.results[0] == verdict.results[1];
    for (size_t side = 0; side < 2; ++side)
    {
        bool known = false;
        const EResult::Enum result = VerdictFor(verdict.results[side], bothEqual, known);
        if (known)
        {
            target->result[side] = result;
        }
        else
        {
            target->hasRelayResult = false;
            allKnown = false;
        }
    }
    // 4. Closed.
    if (allKnown)
    {
        target->state = EMatchupState::TMS_Resolved;
        target->endAt = message.createdAt;
    }
}

void ApplyDoubleForfeitNotice(const STournamentData& data, SMatchupMapData& thisMap, const Message& message)
{
    if (!IsCreatorSender(data, message) && !IsServiceSender(message))
        return LogRefusedSender(data, message);
    const nlohmann::json body = nlohmann::json::parse(message.messageData.payload, nullptr, false);
    if (!body.is_object())
    {
        LOG_ERROR("Failed to parse BRPST_Tournament_Admin_NotifyDoubleForfeit payload");
        return;
    }
    uint64_t timeout = thisMap.doubleForfeitDeadline;
    if (auto found = body.find("timeout"); found != body.end())
    {
        if (!found->is_number_integer() || (!found->is_number_unsigned() && found->get<int64_t>() < 0))
        {
            LOG_ERROR("Failed to parse BRPST_Tournament_Admin_NotifyDoubleForfeit payload");
            return;
        }
        timeout = found->get<uint64_t>();
    }
    thisMap.state = EMatchupState::TMS_AwaitingAdmin;
    thisMap.doubleForfeitDeadline = SaturatingAdd(message.createdAt, timeout);
}

void ApplyAdminDecision(const STournamentData& data, SBracketRound& round, const Message& message)
{
    const SBracketRelayResult decision = ReadMessageBody<SBracketRelayResult>(message.messageData.payload);
    SMatchupMapData* target = TargetMap(round, decision.position, message);
    if (target == nullptr)
        return;
    if (!IsCreatorSender(data, message) && !IsServiceSender(message))
        return LogRefusedSender(data, message);
    // 1. The map's match, both players known.
    if (target->matchId != decision.matchId)
    {
        LOG_ERROR("Wrong match id");
        return;
    }
    if (!PlayersCheck(data, round, decision.position))
    {
        LOG_ERROR("Players for this match are not all present");
        return;
    }
    // 2. Only before the deadline.
    if (target->doubleForfeitDeadline != 0 && message.createdAt > target->doubleForfeitDeadline)
    {
        LOG_ERROR("Ignoring admin action due to potential time travel (can't change the past)");
        return;
    }
    // 3. Each side, side 0 first; 4 puts both back.
    const bool bothEqual = decision.results[0] == decision.results[1];
    for (size_t side = 0; side < 2; ++side)
    {
        if (decision.results[side] == 4)
        {
            target->result = {EResult::TR_TBD, EResult::TR_TBD};
            continue;
        }
        bool known = false;
        const EResult::Enum result = VerdictFor(decision.results[side], bothEqual, known);
        if (known)
            target->result[side] = result;
    }
    // 4. Decided.
    if (target->result[0] != EResult::TR_TBD)
    {
        target->state = EMatchupState::TMS_Resolved;
        target->endAt = message.createdAt;
        return;
    }
    // 5. Or played again.
    target->state = EMatchupState::TMS_Pending;
    target->startAt = SaturatingAdd(message.createdAt, data.rules.matchDelay);
    target->endAt = 0;
    target->hasRelayResult = false;
    target->present = {false, false};
    target->matchId.clear();
    ++target->resetCount;
}
} // namespace

bool IsCreatorSender(const STournamentData& data, const BRResponsePubsubUserReadChannelMessage& message)
{
    return !data.creator.empty() && message.sender == data.creator;
}

bool IsServiceSender(const BRResponsePubsubUserReadChannelMessage& message)
{
    return !Settings::sServiceAccountId.empty() && message.sender == Settings::sServiceAccountId;
}

void LogRefusedSender(const STournamentData& data, const BRResponsePubsubUserReadChannelMessage& message)
{
    LOG_ERROR("Ignoring tournament message %llu from \"%s\" on tournament %s: not a sender it is taken from",
              static_cast<unsigned long long>(message.type), message.sender.c_str(), data.id.c_str());
}

void ApplyBracketMessage(STournamentData& data, SBracketRound& round, int32_t matchIndex, int32_t mapIndex,
                         const BRResponsePubsubUserReadChannelMessage& message)
{
    SMatchupMapData& thisMap = round.matchups[static_cast<size_t>(matchIndex)].maps[static_cast<size_t>(mapIndex)];
    switch (message.type)
    {
    case Tournament_PubSub::kLeave:
        return ApplyLeaveOrForfeit(data, round, message, true);
    case Tournament_PubSub::kForfeit:
        return ApplyLeaveOrForfeit(data, round, message, false);
    case Tournament_PubSub::kPlayerPresent:
        return ApplyPresent(data, round, message);
    case Tournament_PubSub::kMapMatching:
    case Tournament_PubSub::kMapInGame:
    case Tournament_PubSub::kMapComplete:
    case Tournament_PubSub::kMapOtherState:
        return ApplyMapState(data, round, thisMap, message);
    case Tournament_PubSub::kMapResult:
        return ApplyMapResult(data, round, message);
    case Tournament_PubSub::kRelayResult:
    case Tournament_PubSub::kRelayResultAgain:
        return ApplyRelayResult(data, round, message);
    case Tournament_PubSub::kAdminNotifyDoubleForfeit:
        return ApplyDoubleForfeitNotice(data, thisMap, message);
    case Tournament_PubSub::kAdminDecision:
        return ApplyAdminDecision(data, round, message);
    default:
        BR_ASSERT(false, StringHelper::Format("[Tournaments] Unhandled tournament message (%llu) - %s",
                                              static_cast<unsigned long long>(message.type),
                                              message.messageData.payload.c_str())
                             .c_str());
        return;
    }
}
} // namespace Tournament
