#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleMatchmaker.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSON.h"

namespace
{
// Text forms of this module's records, looked up here where their overloads are declared.
template <class T> std::string MatchmakingRequestText(const T& record)
{
    return BRJSON::WriteText([&record](JSONObject& object) { BRJSON::Serialise(record, object); });
}

template <class T> bool ReadMatchmakingReply(T& record, const std::string& text)
{
    return BRJSON::ReadText(text, [&record](const JSONObject& object) { return BRJSON::TryParse(record, object); });
}

template <class Response, class Message>
int PostMatchmaking(BRModule& module, const std::string& path, const Message& message,
                    BRModuleCallback<Response> callback, long timeout = -1, long lowSpeedTime = -1)
{
    return BRModuleCall::Post<Response>(module, path, MatchmakingRequestText(message), std::move(callback),
                                        &ReadMatchmakingReply<Response>, timeout, lowSpeedTime);
}
} // namespace

int BRModuleMatchmaker::Region(BRMessageMatchmakingRegion& message, Callback<BRResponseMatchmakingRegion> callback)
{
    return PostMatchmaking<BRResponseMatchmakingRegion>(*this, BREndpoints::GetMatchmakingRegion(), message,
                                                        std::move(callback));
}

int BRModuleMatchmaker::FindMatch(BRMessageMatchmakingFindMatch& message,
                                  Callback<BRResponseMatchmakingFindMatch> callback)
{
    return PostMatchmaking<BRResponseMatchmakingFindMatch>(*this, BREndpoints::GetMatchmakingFindMatch(), message,
                                                           std::move(callback), kFindMatchTimeout, kFindMatchTimeout);
}

int BRModuleMatchmaker::CreateMatchAnon(BRMessageMatchmakingCreateMatch& message, Callback<BRMatch> callback)
{
    return PostMatchmaking<BRMatch>(*this, BREndpoints::GetMatchmakingCreateMatchAnon(), message, std::move(callback));
}

int BRModuleMatchmaker::JoinMatchAnon(BRMessageMatchmakingJoinMatch& message, Callback<BRMatch> callback)
{
    return PostMatchmaking<BRMatch>(*this, BREndpoints::GetMatchmakingJoinMatchAnon(), message, std::move(callback));
}

int BRModuleMatchmaker::StartMatch(BRMessageMatchmakingStart& message, Callback<BRResponseMatchmakingStart> callback)
{
    return PostMatchmaking<BRResponseMatchmakingStart>(*this, BREndpoints::GetMatchmakingStart(), message,
                                                       std::move(callback));
}

int BRModuleMatchmaker::UpdateMatch(BRMessageMatchmakingUpdate& message, Callback<BRResponseMatchmakingUpdate> callback)
{
    return PostMatchmaking<BRResponseMatchmakingUpdate>(*this, BREndpoints::GetMatchmakingUpdate(), message,
                                                        std::move(callback));
}

int BRModuleMatchmaker::LeaveMatchAnon(BRMessageMatchmakingLeaveAnon& message,
                                       Callback<BRResponseMatchmakingLeave> callback)
{
    return PostMatchmaking<BRResponseMatchmakingLeave>(*this, BREndpoints::GetMatchmakingLeaveAnon(), message,
                                                       std::move(callback));
}

int BRModuleMatchmaker::RemoveMatch(BRMessageMatchmakingRemoveMatch& message,
                                    Callback<BRResponseMatchmakingRemoveMatch> callback)
{
    return PostMatchmaking<BRResponseMatchmakingRemoveMatch>(*this, BREndpoints::GetMatchmakingRemoveMatch(), message,
                                                             std::move(callback));
}

int BRModuleMatchmaker::GetMatchByID(BRMessageMatchmakingGet& message, Callback<BRResponseMatchmakingGet> callback)
{
    return PostMatchmaking<BRResponseMatchmakingGet>(*this, BREndpoints::GetMatchmakingGet(), message,
                                                     std::move(callback));
}

int BRModuleMatchmaker::InviteSet(BRMessageMatchmakingInviteSet& message,
                                  Callback<BRResponseMatchmakingInviteSet> callback)
{
    return PostMatchmaking<BRResponseMatchmakingInviteSet>(*this, BREndpoints::GetMatchmakingInviteSet(), message,
                                                           std::move(callback));
}

int BRModuleMatchmaker::InviteGet(BRMessageMatchmakingInviteGet& message,
                                  Callback<BRResponseMatchmakingInviteGet> callback)
{
    return PostMatchmaking<BRResponseMatchmakingInviteGet>(*this, BREndpoints::GetMatchmakingInviteGet(), message,
                                                           std::move(callback));
}

int BRModuleMatchmaker::InviteRemove(BRMessageMatchmakingInviteRemove& message,
                                     Callback<BRResponseMatchmakingInviteRemove> callback)
{
    return PostMatchmaking<BRResponseMatchmakingInviteRemove>(*this, BREndpoints::GetMatchmakingInviteRemove(), message,
                                                              std::move(callback));
}

int BRModuleMatchmaker::CreateMatch(BRMessageMatchmakingCreateMatch& message, Callback<BRMatch> callback)
{
    return PostMatchmaking<BRMatch>(*this, BREndpoints::GetMatchmakingCreateMatch(), message, std::move(callback));
}

int BRModuleMatchmaker::JoinMatch(BRMessageMatchmakingJoinMatch& message, Callback<BRMatch> callback)
{
    return PostMatchmaking<BRMatch>(*this, BREndpoints::GetMatchmakingJoinMatch(), message, std::move(callback));
}

int BRModuleMatchmaker::LeaveMatch(BRMessageMatchmakingLeave& message, Callback<BRResponseMatchmakingLeave> callback)
{
    return PostMatchmaking<BRResponseMatchmakingLeave>(*this, BREndpoints::GetMatchmakingLeave(), message,
                                                       std::move(callback));
}

int BRModuleMatchmaker::Migrate(BRMessageMatchmakingMigrate& message, Callback<BRResponseMatchmakingMigrate> callback)
{
    return PostMatchmaking<BRResponseMatchmakingMigrate>(*this, BREndpoints::GetMatchmakingMigrate(), message,
                                                         std::move(callback));
}

int BRModuleMatchmaker::Play(BRMessageMatchmakingPlay& message, Callback<BRResponseMatchmakingPlay> callback)
{
    return PostMatchmaking<BRResponseMatchmakingPlay>(*this, BREndpoints::GetMatchmakingPlay(), message,
                                                      std::move(callback));
}

int BRModuleMatchmaker::Purge(BRMessageMatchmakingPurge& message, Callback<BRResponseMatchmakingPurge> callback)
{
    return PostMatchmaking<BRResponseMatchmakingPurge>(*this, BREndpoints::GetMatchmakingPurge(), message,
                                                       std::move(callback));
}

int BRModuleMatchmaker::RelayHeartbeat(BRMessageMatchmakingRelayHeartbeat& message,
                                       Callback<BRResponseMatchmakingRelayHeartbeat> callback)
{
    return PostMatchmaking<BRResponseMatchmakingRelayHeartbeat>(*this, BREndpoints::GetMatchmakingRelayHeartbeat(),
                                                                message, std::move(callback));
}
