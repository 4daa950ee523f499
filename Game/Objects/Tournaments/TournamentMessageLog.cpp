#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModulePubSub.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Serialization/jsoncpp/jsoncpp_archive.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Objects/Tournaments/BracketMessageEffects.h"
#include "Game/Objects/Tournaments/TournamentBracket.h"
#include "Game/Objects/Tournaments/TournamentMessageBody.h"
#include "Game/Objects/Tournaments/TournamentPubSub.h"
#include "Game/Settings/TournamentSettings.h"

namespace Tournament
{
namespace
{
using Message = BRResponsePubsubUserReadChannelMessage;

// "id" and "position" of a leave or forfeit body; false when the body is not an object.
bool ReadLeaveBody(const std::string& payload, std::string& id, SBracketPosition& position)
{
    const nlohmann::json body = nlohmann::json::parse(payload, nullptr, false);
    if (!body.is_object())
        return false;
    id = body.contains("id") && body["id"].is_string() ? body["id"].get<std::string>() : std::string();
    const std::string text =
        body.contains("position") && body["position"].is_string() ? body["position"].get<std::string>() : "";
    position = SBracketPosition();
    if (!text.empty())
        position = ReadMessageBody<SBracketPosition>(text);
    return true;
}

// A map queue is kept only under a position a valid bracket can have (or the all -1 one).
bool IsFileablePosition(const SBracketPosition& position)
{
    if (position.IsNone())
        return true;
    return position.round >= 0 && position.round < Tournament_PubSub::kMaxRounds && position.match >= 0 &&
           position.match < Tournament_PubSub::kMaxMatchupsPerRound && position.map >= 0 &&
           position.map < STournamentRules::kMaxMapsPerGame;
}

// Once the bracket is built, a position must name one of its maps.
bool IsInBracket(const STournamentData& data, const SBracketPosition& position)
{
    if (data.bracket.rounds.empty() || position.IsNone())
        return true;
    const SMatchupData* matchup = data.bracket.GetMatchupAtPosition(position);
    return matchup != nullptr && position.map >= 0 && static_cast<size_t>(position.map) < matchup->maps.size();
}

QueueMessageDataResult FileUnderPosition(Message& message, STournamentData& data, const SBracketPosition& position)
{
    QueueMessageDataResult result;
    if (!IsFileablePosition(position) || !IsInBracket(data, position))
    {
        LOG_ERROR("Ignoring tournament message %llu: position (%d, %d, %d) names no map",
                  static_cast<unsigned long long>(message.type), position.round, position.match, position.map);
        return result;
    }
    data.mapMessages[position.round][position.match][position.map].messages.push_back(message);
    result.queued = true;
    result.position = position;
    return result;
}

bool IsBeforeStart(const STournamentData& data, const Message& message)
{
    return data.state.startAt - 1 >= message.createdAt;
}

void AddPlayer(STournamentData& data, const std::string& id)
{
    if (!data.IsPlayerInTournament(id))
        data.players.push_back(id);
    data.activePlayers[id] = true;
}

// "Code: %d\nType: %s\nReason: %s\nFix: %s" of a service error.
std::string DescribeError(const BRError& error)
{
    return StringHelper::Format("Code: %d\nType: %s\nReason: %s\nFix: %s", static_cast<int>(error.m_type),
                                error.m_sTypeText.c_str(), error.m_sReason.c_str(), error.m_sFix.c_str());
}

bool IsFiled(const std::vector<Message>& queue, const std::string& id)
{
    return std::any_of(queue.begin(), queue.end(), [&id](const Message& m) { return m.id == id; });
}

// A message the channel hands out again (a read from an inclusive cursor, a re-sent post) is
// filed once.
bool IsAlreadyFiled(const STournamentData& data, const Message& message)
{
    if (message.id.empty())
        return false;
    if (IsFiled(data.pendingMessages, message.id))
        return true;
    for (const auto& [round, matchups] : data.mapMessages)
        for (const auto& [match, maps] : matchups)
            for (const auto& [map, queue] : maps)
                if (IsFiled(queue.messages, message.id))
                    return true;
    return false;
}

void ApplyCreate(Message& message, STournamentData& data)
{
    STournamentData created = data;
    jsoncpp_archive archive;
    if (!archive.Deserialize(created, message.messageData.payload))
        return;
    if (created.creator.empty() || created.creator != message.sender)
        return LogRefusedSender(data, message);
    // The channel names the tournament, whatever the body says.
    created.id = data.id.empty() ? created.id : data.id;
    data = std::move(created);
    if (data.state.state == ETournamentState::WaitingForStartTime && data.state.startAt != 0)
        data.state.state = ETournamentState::Pending;
    if (data.rules.creatorIsPlayer)
        AddPlayer(data, data.creator);
}

void ApplyJoin(const std::string& id, const Message& message, STournamentData& data, bool regularOnly)
{
    if (message.sender != id)
        return LogRefusedSender(data, message);
    if (static_cast<int64_t>(data.players.size()) >= data.rules.maxPlayers || !IsBeforeStart(data, message))
        return;
    if (data.IsPlayerInTournament(id))
        return;
    if (regularOnly && !data.open.openId.empty())
        return;
    AddPlayer(data, id);
}

void ApplyLeave(const Message& message, STournamentData& data)
{
    std::string id;
    SBracketPosition position;
    if (!ReadLeaveBody(message.messageData.payload, id, position))
        return;
    if (id.empty())
    {
        BR_ASSERT(false, "Bad data");
        return;
    }
    if (message.sender != id && !IsCreatorSender(data, message))
        return LogRefusedSender(data, message);
    if (!data.IsPlayerInTournament(id) || !IsBeforeStart(data, message))
        return;
    data.players.erase(std::find(data.players.begin(), data.players.end(), id));
    data.activePlayers.erase(id);
    data.readyStates.erase(id);
}

void ApplyStartTime(STournamentData& data, uint64_t startAt)
{
    data.state.startAt = startAt;
    if (data.state.state == ETournamentState::WaitingForStartTime)
        data.state.state = ETournamentState::Pending;
}

void Complete(STournamentData& data)
{
    data.state.completed = true;
    if (data.state.state <= ETournamentState::Active)
        data.state.state = ETournamentState::Complete;
}
} // namespace

std::string Tournament_PubSub::GetChannelName(const STournamentData& data)
{
    return Settings::sPubSubTag + data.id;
}

QueueMessageDataResult Tournament_PubSub::QueueMessageData(BRResponsePubsubUserReadChannelMessage& message,
                                                           STournamentData& data)
{
    QueueMessageDataResult result;
    const uint64_t type = message.type;
    switch (type)
    {
    case kCreate:
        ParseMessageData(message, data);
        result.queued = true;
        return result;
    case kStart:
        if (IsCreatorSender(data, message))
            data.state.startAt =
                SaturatingAdd(StringHelper::StringToValue<uint64_t>(message.messageData.payload), message.createdAt);
        data.pendingMessages.push_back(message);
        result.queued = true;
        return result;
    case kLeave:
    case kForfeit:
    {
        std::string id;
        SBracketPosition position;
        if (!ReadLeaveBody(message.messageData.payload, id, position))
            return result;
        if (id.empty())
        {
            BR_ASSERT(false, "Bad data");
            return result;
        }
        if (position.round == -1)
        {
            data.pendingMessages.push_back(message);
            result.queued = true;
            return result;
        }
        return FileUnderPosition(message, data, position);
    }
    case kPlayerPresent:
        return FileUnderPosition(message, data, ReadMessageBody<SBracketPosition>(message.messageData.payload));
    case kMapMatching:
    case kMapInGame:
    case kMapComplete:
    case kMapOtherState:
        return FileUnderPosition(message, data, ReadMessageBody<SBracketChange>(message.messageData.payload).position);
    case kMapResult:
    {
        const SBracketResult body = ReadMessageBody<SBracketResult>(message.messageData.payload);
        // Held back so that the relay's own verdict for the map, if it comes, sorts first.
        message.createdAt = SaturatingAdd(message.createdAt, data.rules.waitForRelayResult);
        return FileUnderPosition(message, data, body.position);
    }
    case kRelayResult:
    case kRelayResultAgain:
    case kAdminDecision:
        return FileUnderPosition(message, data,
                                 ReadMessageBody<SBracketRelayResult>(message.messageData.payload).position);
    case kAdminNotifyDoubleForfeit:
    {
        const nlohmann::json body = nlohmann::json::parse(message.messageData.payload, nullptr, false);
        if (body.is_discarded())
        {
            LOG_ERROR("Failed to parse notify double forfeit");
            return result;
        }
        SBracketPosition position;
        if (body.is_object() && body.contains("position") && !body["position"].is_null())
            position = ReadMessageBody<SBracketPosition>(body["position"].dump());
        return FileUnderPosition(message, data, position);
    }
    default:
        break;
    }
    // The rest of the tournament range goes to the pending queue; ids outside it are not ours.
    if (type >= 1000 && type <= 1099)
    {
        data.pendingMessages.push_back(message);
        result.queued = true;
    }
    return result;
}

bool Tournament_PubSub::ParseMessageData(BRResponsePubsubUserReadChannelMessage& message, STournamentData& data)
{
    const std::string& payload = message.messageData.payload;
    switch (message.type)
    {
    case kCreate:
        ApplyCreate(message, data);
        break;
    case kJoin:
        if (!payload.empty())
            ApplyJoin(payload, message, data, true);
        break;
    case kLeave:
        ApplyLeave(message, data);
        break;
    case kStart:
        if (!IsCreatorSender(data, message))
        {
            LogRefusedSender(data, message);
            break;
        }
        ApplyStartTime(data, SaturatingAdd(StringHelper::StringToValue<uint64_t>(payload), message.createdAt));
        break;
    case kModifyState:
    {
        if (!IsCreatorSender(data, message))
        {
            LogRefusedSender(data, message);
            break;
        }
        STournamentState state;
        jsoncpp_archive archive;
        archive.Deserialize(state, payload);
        data.state = state;
        break;
    }
    case kReadyState:
    {
        const nlohmann::json body = nlohmann::json::parse(payload, nullptr, false);
        if (!body.is_object())
            break;
        const std::string id = body.contains("id") && body["id"].is_string() ? body["id"].get<std::string>() : "";
        const bool ready = !body.contains("ready") || !body["ready"].is_boolean() || body["ready"].get<bool>();
        if (id.empty())
        {
            BR_ASSERT(false, "Bad data");
            break;
        }
        if (message.sender != id)
        {
            LogRefusedSender(data, message);
            break;
        }
        if (data.activePlayers.count(id) != 0)
            data.readyStates[id] = ready;
        break;
    }
    case kSetStartTime:
    {
        if (payload.empty() || data.state.state > ETournamentState::Pending)
            break;
        if (!IsCreatorSender(data, message))
        {
            LogRefusedSender(data, message);
            break;
        }
        const uint64_t startAt = StringHelper::StringToValue<uint64_t>(payload);
        if (startAt == 0)
        {
            BR_ASSERT(false, "Bad data");
            break;
        }
        ApplyStartTime(data, startAt);
        break;
    }
    case kForfeit:
    {
        std::string id;
        SBracketPosition position;
        if (ReadLeaveBody(payload, id, position) && id.empty())
            BR_ASSERT(false, "Bad data");
        break;
    }
    case kJoinByObject:
    {
        const nlohmann::json body = nlohmann::json::parse(payload, nullptr, false);
        if (!body.is_object())
            break;
        const std::string id = body.contains("id") && body["id"].is_string() ? body["id"].get<std::string>() : "";
        if (id.empty())
        {
            BR_ASSERT(false, "Bad data");
            break;
        }
        // The services place players in opens; a player joins a regular tournament with 1002.
        if (!IsServiceSender(message))
        {
            LogRefusedSender(data, message);
            break;
        }
        if (static_cast<int64_t>(data.players.size()) >= data.rules.maxPlayers || !IsBeforeStart(data, message))
            break;
        if (!data.IsPlayerInTournament(id))
            AddPlayer(data, id);
        break;
    }
    case kProgression:
        break;
    case kCancel:
        if (!IsCreatorSender(data, message))
        {
            LogRefusedSender(data, message);
            break;
        }
        data.state.cancelled = true;
        Complete(data);
        break;
    case kComplete:
        if (!IsServiceSender(message))
        {
            LogRefusedSender(data, message);
            break;
        }
        Complete(data);
        break;
    default:
        BR_ASSERT(false, StringHelper::Format("[Tournaments] Unhandled tournament message (%llu) - %s",
                                              static_cast<unsigned long long>(message.type), payload.c_str())
                             .c_str());
        break;
    }
    return true;
}

void Tournament_PubSub::ApplyReadMessages(STournamentData& data,
                                          std::vector<BRResponsePubsubUserReadChannelMessage> messages,
                                          uint64_t latestMessageCreatedAt, uint64_t serverTime)
{
    // Filed oldest first, whatever order the service lists them in, so that every reader builds
    // the same queues however its reads cut the channel.
    std::stable_sort(messages.begin(), messages.end(),
                     [](const Message& a, const Message& b) { return a.createdAt < b.createdAt; });
    uint64_t cursor = latestMessageCreatedAt;
    if (messages.size() > kMaxMessagesPerRead)
    {
        // A page: keep whole groups of equal times, so that a cursor on the last kept time
        // loses nothing whether the service reads after it or from it.
        size_t keep = kMaxMessagesPerRead;
        while (keep > 0 && messages[keep - 1].createdAt == messages[keep].createdAt)
            --keep;
        if (keep == 0)
            keep = kMaxMessagesPerRead;
        cursor = messages[keep - 1].createdAt;
        messages.resize(keep);
        LOG_WARNING("Tournament %s: a read held more than %zu messages; the rest come with the next read",
                    data.id.c_str(), kMaxMessagesPerRead);
    }

    const uint64_t previousCursor = data.lastUpdated;
    data.lastUpdated = std::max(data.lastUpdated, cursor);
    // The create opens the channel: only the first one read makes the record, since another
    // (a repeat, or a later one) would wipe what followed it.
    bool created = previousCursor != 0;
    std::set<std::tuple<int32_t, int32_t, int32_t>> touched;
    for (Message& message : messages)
    {
        if (message.type == kCreate)
        {
            if (created)
            {
                // The channel hands the create out again from an inclusive cursor; only a new one
                // is worth a word.
                if (message.createdAt > previousCursor)
                    LOG_ERROR("Ignoring a second create message on tournament %s", data.id.c_str());
                continue;
            }
            QueueMessageData(message, data);
            created = !data.creator.empty();
            continue;
        }
        if (message.createdAt <= previousCursor && IsAlreadyFiled(data, message))
            continue;
        const QueueMessageDataResult result = QueueMessageData(message, data);
        if (!result.position.IsNone())
            touched.emplace(result.position.round, result.position.match, result.position.map);
    }
    for (const auto& [round, match, map] : touched)
    {
        std::vector<Message>& queue = data.mapMessages[round][match][map].messages;
        std::stable_sort(queue.begin(), queue.end(),
                         [](const Message& a, const Message& b) { return a.createdAt < b.createdAt; });
    }
    if (data.rules.IsValid())
        data = UpdateTournament(data, serverTime);
}

bool Tournament_PubSub::UpdateTournamentData(CEventManager* events, eREACH_Availability availability,
                                             STournamentData data, tTourPubSubCallbackWithTime callback,
                                             uint32_t attempts)
{
    // 1. Everything after the cursor.
    BRMessagePubsubUserRead read;
    read.channel = GetChannelName(data);
    read.lastUpdated = data.lastUpdated;
    auto completion =
        [events, availability, data, callback, attempts](const BRError* error, BRResponsePubsubUserRead response)
    {
        // 2. A failure is tried again while attempts remain.
        if (error != nullptr)
        {
            LOG_ERROR("Error reading global pubsub: %s", DescribeError(*error).c_str());
            if (attempts < 2)
            {
                if (callback)
                    callback(false, EError::ERR_TOURNAMENT_UNKNOWN, data, response.channel.serverTime);
                return;
            }
            UpdateTournamentData(events, availability, data, callback, attempts - 1);
            return;
        }
        // 3. to 5. Filed and replayed on a copy.
        STournamentData updated = data;
        ApplyReadMessages(updated, std::move(response.channel.messages), response.channel.latestMessageCreatedAt,
                          response.channel.serverTime);
        // 6. The caller keeps the record.
        if (callback)
            callback(true, EError::ERR_TOURNAMENT_NO_ERROR, std::move(updated), response.channel.serverTime);
    };
    // Before the services are set up the read fails at once.
    BRModules* modules = BRManager::GetManager()->GetModules();
    if (modules == nullptr)
    {
        const BRError error(BRERROR_NOT_SET_UP, "The online services are not set up", "", "", -1);
        completion(&error, BRResponsePubsubUserRead());
        return true;
    }
    modules->PubSub()->ReadGlobal(read, std::move(completion));
    return true;
}
} // namespace Tournament
