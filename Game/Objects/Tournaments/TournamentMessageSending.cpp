#include <string>
#include <utility>

#include <json/value.h>
#include <json/writer.h>

#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModulePubSub.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Serialization/jsoncpp/jsoncpp_archive.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Objects/Tournaments/TournamentPubSub.h"
#include "Game/Settings/TournamentSettings.h"

namespace Tournament
{
// Named, so that the helpers meet no others of their batch.
namespace Sending
{
using SendCompletion = BRModulePubSub::Callback<BRResponsePubsubUserSend>;

// Bodies end with one newline, as the compact writer the peers use leaves them.
std::string CompactText(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value) + "\n";
}

template <typename R> std::string RecordText(const R& record)
{
    jsoncpp_archive archive;
    std::string text;
    archive.Serialize(record, text, false);
    return text + "\n";
}

// "id" and the player's current place as a JSON text; all -1 before the bracket exists.
std::string LeaveBody(const STournamentData& data, const std::string& userId)
{
    SBracketPosition position;
    if (!data.bracket.rounds.empty())
        position = data.bracket.GetCurrentMatchupPositionForPlayer(userId);
    Json::Value body(Json::objectValue);
    body["id"] = userId;
    body["position"] = RecordText(position);
    return CompactText(body);
}

// 1. One public message on the tournament's channel; a failed post may also be kept by the
// module for a later retry.
void Post(const STournamentData& data, uint64_t type, std::string body, SendCompletion completion)
{
    BRMessagePubsubUserSend message;
    message.channels = {Tournament_PubSub::GetChannelName(data)};
    message.messageData.payload = std::move(body);
    message.expiresIn = Settings::uiExpiry;
    message.isPublic = true;
    message.type = type;
    BRModules* modules = BRManager::GetManager()->GetModules();
    if (modules == nullptr)
    {
        const BRError error(BRERROR_NOT_SET_UP, "The online services are not set up", "", "", -1);
        completion(&error, BRResponsePubsubUserSend());
        return;
    }
    modules->PubSub()->SendGlobal(message, std::move(completion), true);
}

// 2. and 3. A failure is repeated while attempts remain; otherwise the callback hears it once.
template <typename Repeat, typename Finish> SendCompletion Complete(uint32_t attempts, Repeat repeat, Finish finish)
{
    return [attempts, repeat, finish](const BRError* error, BRResponsePubsubUserSend response)
    {
        if (error != nullptr && attempts > 1)
        {
            repeat(attempts - 1);
            return;
        }
        const bool success = error == nullptr;
        finish(success, success ? EError::ERR_TOURNAMENT_NO_ERROR : EError::ERR_TOURNAMENT_UNKNOWN,
               response.message.createdAt);
    };
}

// The completion of a post whose callback takes no time.
SendCompletion CompleteWithoutTime(uint32_t attempts, const STournamentData& data, const tTourPubSubCallback& callback,
                                   std::function<void(uint32_t)> repeat)
{
    return Complete(attempts, std::move(repeat),
                    [data, callback](bool success, EError::Enum error, uint64_t)
                    {
                        if (callback)
                            callback(success, error, data);
                    });
}
} // namespace Sending

std::string Tournament_PubSub::GetOpenProgressionChannelName(const std::string& seasonID, const std::string& openID,
                                                             const std::string& userID)
{
    return seasonID + "_" + openID + "_" + userID;
}

uint64_t Tournament_PubSub::GetMapStateMessageType(EMatchupState::Enum state)
{
    switch (state)
    {
    case EMatchupState::TMS_Matching:
        return kMapMatching;
    case EMatchupState::TMS_InGame:
        return kMapInGame;
    case EMatchupState::TMS_Complete:
    case EMatchupState::TMS_Resolved:
        return kMapComplete;
    default:
        return kMapOtherState;
    }
}

void Tournament_PubSub::SendCreateTournamentMessage(CEventManager* events, eREACH_Availability availability,
                                                    STournamentData data, tTourPubSubCallbackWithTime callback,
                                                    uint32_t attempts)
{
    const std::string body = Sending::RecordText(data);
    Sending::Post(data, kCreate, body,
                  Sending::Complete(
                      attempts,
                      [events, availability, data, callback](uint32_t left)
                      { SendCreateTournamentMessage(events, availability, data, callback, left); },
                      [data, callback](bool success, EError::Enum error, uint64_t time)
                      {
                          if (callback)
                              callback(success, error, data, time);
                      }));
}

void Tournament_PubSub::SendJoinTournamentMessage(CEventManager* events, eREACH_Availability availability,
                                                  STournamentData data, tTourPubSubCallback callback, uint32_t attempts,
                                                  const std::string& userId)
{
    const std::string body = userId.empty() ? SignedInUserID() : userId;
    // A repeat joins the signed-in user.
    Sending::Post(
        data, kJoin, body,
        Sending::CompleteWithoutTime(attempts, data, callback,
                                     [events, availability, data, callback](uint32_t left)
                                     { SendJoinTournamentMessage(events, availability, data, callback, left); }));
}

void Tournament_PubSub::SendLeaveTournamentMessage(CEventManager* events, eREACH_Availability availability,
                                                   STournamentData data, tTourPubSubCallback callback,
                                                   uint32_t attempts)
{
    Sending::Post(
        data, kLeave, Sending::LeaveBody(data, SignedInUserID()),
        Sending::CompleteWithoutTime(attempts, data, callback,
                                     [events, availability, data, callback](uint32_t left)
                                     { SendLeaveTournamentMessage(events, availability, data, callback, left); }));
}

void Tournament_PubSub::SendKickTournamentMessage(CEventManager* events, eREACH_Availability availability,
                                                  STournamentData data, const std::string& userId,
                                                  tTourPubSubCallback callback, uint32_t attempts)
{
    Sending::Post(data, kLeave, Sending::LeaveBody(data, userId),
                  Sending::CompleteWithoutTime(attempts, data, callback,
                                               [events, availability, data, userId, callback](uint32_t left) {
                                                   SendKickTournamentMessage(events, availability, data, userId,
                                                                             callback, left);
                                               }));
}

void Tournament_PubSub::SendForfeitTournamentMessage(CEventManager* events, eREACH_Availability availability,
                                                     STournamentData data, tTourPubSubCallback callback,
                                                     uint32_t attempts)
{
    Sending::Post(
        data, kForfeit, Sending::LeaveBody(data, SignedInUserID()),
        Sending::CompleteWithoutTime(attempts, data, callback,
                                     [events, availability, data, callback](uint32_t left)
                                     { SendForfeitTournamentMessage(events, availability, data, callback, left); }));
}

void Tournament_PubSub::SendReadyStateMessage(CEventManager* events, eREACH_Availability availability,
                                              STournamentData data, bool ready, tTourPubSubCallback callback,
                                              uint32_t attempts)
{
    Json::Value body(Json::objectValue);
    body["id"] = SignedInUserID();
    body["ready"] = ready;
    Sending::Post(
        data, kReadyState, Sending::CompactText(body),
        Sending::CompleteWithoutTime(attempts, data, callback,
                                     [events, availability, data, ready, callback](uint32_t left)
                                     { SendReadyStateMessage(events, availability, data, ready, callback, left); }));
}

void Tournament_PubSub::SendStartTournamentMessage(CEventManager* events, eREACH_Availability availability,
                                                   STournamentData data, uint64_t delay,
                                                   tTourPubSubCallbackWithTime callback, uint32_t attempts)
{
    Sending::Post(data, kStart, StringHelper::Format("%llu", static_cast<unsigned long long>(delay)),
                  Sending::Complete(
                      attempts,
                      [events, availability, data, delay, callback](uint32_t left)
                      { SendStartTournamentMessage(events, availability, data, delay, callback, left); },
                      [data, callback](bool success, EError::Enum error, uint64_t time)
                      {
                          if (callback)
                              callback(success, error, data, time);
                      }));
}

void Tournament_PubSub::SendModifyTournamentStateMessage(CEventManager* events, eREACH_Availability availability,
                                                         STournamentData data, STournamentState state,
                                                         tTourPubSubCallback callback, uint32_t attempts)
{
    Sending::Post(data, kModifyState, Sending::RecordText(state),
                  Sending::CompleteWithoutTime(attempts, data, callback,
                                               [events, availability, data, state, callback](uint32_t left) {
                                                   SendModifyTournamentStateMessage(events, availability, data, state,
                                                                                    callback, left);
                                               }));
}

void Tournament_PubSub::SendCancelTournamentMessage(CEventManager* events, eREACH_Availability availability,
                                                    STournamentData data, tTourPubSubCallback callback,
                                                    uint32_t attempts)
{
    Sending::Post(
        data, kCancel, std::string(),
        Sending::CompleteWithoutTime(attempts, data, callback,
                                     [events, availability, data, callback](uint32_t left)
                                     { SendCancelTournamentMessage(events, availability, data, callback, left); }));
}

void Tournament_PubSub::SendPlayerPresentMessage(CEventManager* events, eREACH_Availability availability,
                                                 STournamentData data, SBracketPosition position,
                                                 tTourPubSubCallback callback, uint32_t attempts)
{
    Sending::Post(data, kPlayerPresent, Sending::RecordText(position),
                  Sending::CompleteWithoutTime(attempts, data, callback,
                                               [events, availability, data, position, callback](uint32_t left) {
                                                   SendPlayerPresentMessage(events, availability, data, position,
                                                                            callback, left);
                                               }));
}

void Tournament_PubSub::SendMapStateMessage(CEventManager* events, eREACH_Availability availability,
                                            STournamentData data, SBracketChange change, tTourPubSubCallback callback,
                                            uint32_t attempts)
{
    Sending::Post(
        data, GetMapStateMessageType(change.state), Sending::RecordText(change),
        Sending::CompleteWithoutTime(attempts, data, callback,
                                     [events, availability, data, change, callback](uint32_t left)
                                     { SendMapStateMessage(events, availability, data, change, callback, left); }));
}

void Tournament_PubSub::SendMapResultMessage(CEventManager* events, eREACH_Availability availability,
                                             STournamentData data, SBracketResult result, tTourPubSubCallback callback,
                                             uint32_t attempts)
{
    Sending::Post(
        data, kMapResult, Sending::RecordText(result),
        Sending::CompleteWithoutTime(attempts, data, callback,
                                     [events, availability, data, result, callback](uint32_t left)
                                     { SendMapResultMessage(events, availability, data, result, callback, left); }));
}
} // namespace Tournament
