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

// The outcome of a post: success, the error (0 or 1), the record as it was passed in, and for the
// create and start posts the service's creation time of the stored message.
using tTourPubSubCallbackWithTime = std::function<void(bool, EError::Enum, STournamentData, uint64_t)>;
using tTourPubSubCallback = std::function<void(bool, EError::Enum, STournamentData)>;
// The outcome of an inbox post.
using tTourPubSubResultCallback = std::function<void(bool, EError::Enum)>;

// A tournament's channel: read into its record, and written one message at a time; the player's
// inbox and open-progression channels. Keeps no state; main thread only.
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

    // The inbox message, on the signed-in user's channel "tournament_inbox".
    static constexpr uint64_t kInboxMessage = 1999;
    static inline const std::string kInboxChannel = "tournament_inbox";

    // The channel of a tournament.
    static std::string GetChannelName(const STournamentData& data);
    // The open-progression channel of one player in one open.
    static std::string GetOpenProgressionChannelName(const std::string& seasonID, const std::string& openID,
                                                     const std::string& userID);
    // The map-state message id of a change's state.
    static uint64_t GetMapStateMessageType(EMatchupState::Enum state);

    // --- Sending ---
    // Each posts one message on the record's channel; a failed post is repeated at once while
    // attempts remain, and the callback hears the outcome once, with the record unchanged. The
    // availability is only carried into the repeats. Nothing here checks the player or session.
    static void SendCreateTournamentMessage(CEventManager* events, eREACH_Availability availability,
                                            STournamentData data, tTourPubSubCallbackWithTime callback,
                                            uint32_t attempts);
    // An empty user id joins the signed-in user; a repeat always does.
    static void SendJoinTournamentMessage(CEventManager* events, eREACH_Availability availability, STournamentData data,
                                          tTourPubSubCallback callback, uint32_t attempts,
                                          const std::string& userId = std::string());
    static void SendLeaveTournamentMessage(CEventManager* events, eREACH_Availability availability,
                                           STournamentData data, tTourPubSubCallback callback, uint32_t attempts);
    static void SendKickTournamentMessage(CEventManager* events, eREACH_Availability availability, STournamentData data,
                                          const std::string& userId, tTourPubSubCallback callback, uint32_t attempts);
    static void SendForfeitTournamentMessage(CEventManager* events, eREACH_Availability availability,
                                             STournamentData data, tTourPubSubCallback callback, uint32_t attempts);
    static void SendReadyStateMessage(CEventManager* events, eREACH_Availability availability, STournamentData data,
                                      bool ready, tTourPubSubCallback callback, uint32_t attempts);
    static void SendStartTournamentMessage(CEventManager* events, eREACH_Availability availability,
                                           STournamentData data, uint64_t delay, tTourPubSubCallbackWithTime callback,
                                           uint32_t attempts);
    static void SendModifyTournamentStateMessage(CEventManager* events, eREACH_Availability availability,
                                                 STournamentData data, STournamentState state,
                                                 tTourPubSubCallback callback, uint32_t attempts);
    static void SendCancelTournamentMessage(CEventManager* events, eREACH_Availability availability,
                                            STournamentData data, tTourPubSubCallback callback, uint32_t attempts);
    static void SendPlayerPresentMessage(CEventManager* events, eREACH_Availability availability, STournamentData data,
                                         SBracketPosition position, tTourPubSubCallback callback, uint32_t attempts);
    static void SendMapStateMessage(CEventManager* events, eREACH_Availability availability, STournamentData data,
                                    SBracketChange change, tTourPubSubCallback callback, uint32_t attempts);
    static void SendMapResultMessage(CEventManager* events, eREACH_Availability availability, STournamentData data,
                                     SBracketResult result, tTourPubSubCallback callback, uint32_t attempts);

    // --- The inbox and open progression ---
    // Starts a read of the signed-in user's inbox from the offset; false (and nothing else) unless
    // the session is open. The outcome arrives as an IsInTournamentEvent.
    static bool ReadTournamentInbox(CEventManager* events, uint64_t offset);
    // Posts one inbox message naming the tournament, its open and season.
    static void SendToTournamentInbox(CEventManager* events, eREACH_Availability availability,
                                      const std::string& tournamentID, const std::string& openID,
                                      const std::string& seasonID, tTourPubSubResultCallback callback,
                                      uint32_t attempts);
    // Starts a read of one player's progression through an open; always true. The outcome
    // arrives as an OpenProgressionUpdateEvent.
    static bool ReadOpenProgression(CEventManager* events, const std::string& seasonID, const std::string& openID,
                                    const std::string& userID, uint64_t offset);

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
