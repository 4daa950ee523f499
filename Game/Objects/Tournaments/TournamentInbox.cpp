#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <json/value.h>
#include <json/writer.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModulePubSub.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Game/Objects/Tournaments/TournamentPubSub.h"
#include "Game/Objects/Tournaments/TournamentResultEvents.h"
#include "Game/Settings/TournamentSettings.h"

namespace Tournament
{
// Named, so that the helpers meet no others of their batch.
namespace Inbox
{
using Message = BRResponsePubsubUserReadChannelMessage;

// Hands the request to the module; before the services are set up it fails at once.
template <typename Request, typename Response, typename Call>
void Run(Request& request, BRModulePubSub::Callback<Response> completion, Call call)
{
    BRModules* modules = BRManager::GetManager()->GetModules();
    if (modules == nullptr)
    {
        const BRError error(BRERROR_NOT_SET_UP, "The online services are not set up", "", "", -1);
        completion(&error, Response());
        return;
    }
    call(*modules->PubSub(), request, std::move(completion));
}

// The body's member when it is a JSON string.
bool ReadStringMember(const nlohmann::json& body, const char* name, std::string& out)
{
    auto found = body.find(name);
    if (found == body.end() || !found->is_string())
        return false;
    out = found->get<std::string>();
    return true;
}

// 2. From the last message listed to the first: each id comes from the first message that
// carries it as a string.
void ReadIds(const std::vector<Message>& messages, std::string& tournamentID, std::string& openID,
             std::string& seasonID)
{
    for (auto message = messages.rbegin(); message != messages.rend(); ++message)
    {
        if (message->type != Tournament_PubSub::kInboxMessage)
            continue;
        const nlohmann::json body = nlohmann::json::parse(message->messageData.payload, nullptr, false);
        if (!body.is_object())
            continue;
        ReadStringMember(body, "tournamentID", tournamentID);
        ReadStringMember(body, "openID", openID);
        ReadStringMember(body, "seasonID", seasonID);
    }
}

std::vector<OpenProgressionUpdateEvent::tProgression> ReadProgressions(const std::vector<Message>& messages)
{
    std::vector<OpenProgressionUpdateEvent::tProgression> progressions;
    for (auto message = messages.rbegin(); message != messages.rend(); ++message)
    {
        if (message->type != Tournament_PubSub::kProgression)
        {
            LOG_ERROR("Unhandled message type: %llu", static_cast<unsigned long long>(message->type));
            continue;
        }
        const nlohmann::json body = nlohmann::json::parse(message->messageData.payload, nullptr, false);
        if (body.is_discarded())
            continue;
        std::string id;
        std::string source;
        std::string destination;
        if (body.is_object())
        {
            ReadStringMember(body, "id", id);
            ReadStringMember(body, "sourceTournament", source);
            ReadStringMember(body, "destinationTournament", destination);
        }
        progressions.emplace_back(std::move(id), std::move(source), std::move(destination));
    }
    return progressions;
}
} // namespace Inbox

bool Tournament_PubSub::ReadTournamentInbox(CEventManager* events, uint64_t offset)
{
    const BRSessionState state = BRManager::GetManager()->GetSessionModule()->GetState();
    if (state != BRSessionStateOpen && state != BRSessionStateOpenNewUser)
        return false;
    // 1. The signed-in user's own channel, from the offset.
    BRMessagePubsubUserRead read;
    read.channel = kInboxChannel;
    read.lastUpdated = offset;
    Inbox::Run<BRMessagePubsubUserRead, BRResponsePubsubUserRead>(
        read,
        [events, offset](const BRError* error, BRResponsePubsubUserRead response)
        {
            // 3. A failure keeps the offset asked for.
            if (error != nullptr)
            {
                CEventManager::SendEvent(events,
                                         std::make_unique<IsInTournamentEvent>(false, error, "", "", "", offset));
                return;
            }
            std::string tournamentID;
            std::string openID;
            std::string seasonID;
            Inbox::ReadIds(response.channel.messages, tournamentID, openID, seasonID);
            CEventManager::SendEvent(
                events, std::make_unique<IsInTournamentEvent>(true, nullptr, tournamentID, openID, seasonID,
                                                              response.channel.latestMessageCreatedAt));
        },
        [](BRModulePubSub& pubsub, BRMessagePubsubUserRead& r, BRModulePubSub::Callback<BRResponsePubsubUserRead> c)
        { pubsub.Read(r, std::move(c)); });
    return true;
}

void Tournament_PubSub::SendToTournamentInbox(CEventManager* events, eREACH_Availability availability,
                                              const std::string& tournamentID, const std::string& openID,
                                              const std::string& seasonID, tTourPubSubResultCallback callback,
                                              uint32_t attempts)
{
    Json::Value body(Json::objectValue);
    body["tournamentID"] = tournamentID;
    body["openID"] = openID;
    body["seasonID"] = seasonID;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;

    BRMessagePubsubUserSend message;
    message.channels = {kInboxChannel};
    message.messageData.payload = Json::writeString(builder, body) + "\n";
    message.expiresIn = Settings::uiExpiry;
    message.isPublic = true;
    message.type = kInboxMessage;
    Inbox::Run<BRMessagePubsubUserSend, BRResponsePubsubUserSend>(
        message,
        [events, availability, tournamentID, openID, seasonID, callback, attempts](const BRError* error,
                                                                                   BRResponsePubsubUserSend)
        {
            if (error != nullptr && attempts > 1)
            {
                SendToTournamentInbox(events, availability, tournamentID, openID, seasonID, callback, attempts - 1);
                return;
            }
            if (callback)
                callback(error == nullptr,
                         error == nullptr ? EError::ERR_TOURNAMENT_NO_ERROR : EError::ERR_TOURNAMENT_UNKNOWN);
        },
        [](BRModulePubSub& pubsub, BRMessagePubsubUserSend& m, BRModulePubSub::Callback<BRResponsePubsubUserSend> c)
        { pubsub.Send(m, std::move(c), true); });
}

bool Tournament_PubSub::ReadOpenProgression(CEventManager* events, const std::string& seasonID,
                                            const std::string& openID, const std::string& userID, uint64_t offset)
{
    // 1. The player's global progression channel, from the offset.
    BRMessagePubsubUserRead read;
    read.channel = GetOpenProgressionChannelName(seasonID, openID, userID);
    read.lastUpdated = offset;
    Inbox::Run<BRMessagePubsubUserRead, BRResponsePubsubUserRead>(
        read,
        [events, seasonID, openID, userID, offset](const BRError* error, BRResponsePubsubUserRead response)
        {
            // 3. A failure keeps the offset asked for and lists nothing.
            if (error != nullptr)
            {
                CEventManager::SendEvent(events, std::make_unique<OpenProgressionUpdateEvent>(
                                                     false, error, seasonID, openID, userID,
                                                     std::vector<OpenProgressionUpdateEvent::tProgression>(), offset));
                return;
            }
            // 2. The moves read, the last listed first.
            CEventManager::SendEvent(
                events, std::make_unique<OpenProgressionUpdateEvent>(true, nullptr, seasonID, openID, userID,
                                                                     Inbox::ReadProgressions(response.channel.messages),
                                                                     response.channel.latestMessageCreatedAt));
        },
        [](BRModulePubSub& pubsub, BRMessagePubsubUserRead& r, BRModulePubSub::Callback<BRResponsePubsubUserRead> c)
        { pubsub.ReadGlobal(r, std::move(c)); });
    return true;
}
} // namespace Tournament
