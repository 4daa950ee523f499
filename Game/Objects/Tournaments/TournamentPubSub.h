#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentResultEvents.h"

class CEventManager;

namespace Tournament
{
// What filing one channel message did.
struct QueueMessageDataResult
{
    bool queued = false;
    SBracketPosition position; // all -1 unless the message went to a map queue
};

using tTourPubSubCallbackWithTime = std::function<void(bool, EError::Enum, STournamentData, uint64_t)>;

// A tournament's channel read into its record. Keeps no state; main thread only.
class Tournament_PubSub
{
public:
    // The message ids of a tournament channel.
    enum eMessageType : uint64_t
    {
        kCreate = 1001,
        kJoin = 1002,
        kLeave = 1003,
        kStart = 1004,
        kModifyState = 1005,
        kReadyState = 1006,
        kSetStartTime = 1007,
        kForfeit = 1008,
        kJoinByObject = 1051,
        kProgression = 1052,
        kCancel = 1098,
        kComplete = 1099,
        kPlayerPresent = 1101,
        kMapMatching = 1102,
        kMapInGame = 1103,
        kMapComplete = 1104,
        kMapOtherState = 1105,
        kMapResult = 1106,
        kRelayResult = 1107,
        kRelayResultAgain = 1108,
        kAdminNotifyDoubleForfeit = 1201,
        kAdminDecision = 1301,
    };

    // One read takes at most this many messages; the rest come with the next reads.
    static constexpr size_t kMaxMessagesPerRead = 256;
    // Map queues are filed only under positions a valid bracket can have.
    static constexpr int32_t kMaxRounds = 8;
    static constexpr int32_t kMaxMatchupsPerRound = STournamentRules::kMaxPlayersBound / 2;

    // The channel of a tournament.
    static std::string GetChannelName(const STournamentData& data);

    // --- The log ---
    // Reads the messages after the record's cursor and replays them; the callback hears the
    // rebuilt record once, later. Always true.
    static bool UpdateTournamentData(CEventManager* events, eREACH_Availability availability, STournamentData data,
                                     tTourPubSubCallbackWithTime callback, uint32_t attempts);
    // Files one read's messages into the record (at most kMaxMessagesPerRead of them, the
    // cursor moved past those only) and replays it to serverTime when its rules are valid.
    static void ApplyReadMessages(STournamentData& data, std::vector<BRResponsePubsubUserReadChannelMessage> messages,
                                  uint64_t latestMessageCreatedAt, uint64_t serverTime);
    // Files one message into the record's queues, or applies it at once.
    static QueueMessageDataResult QueueMessageData(BRResponsePubsubUserReadChannelMessage& message,
                                                   STournamentData& data);
    // Applies one message's direct effect on the record. Always true.
    static bool ParseMessageData(BRResponsePubsubUserReadChannelMessage& message, STournamentData& data);
};
} // namespace Tournament
