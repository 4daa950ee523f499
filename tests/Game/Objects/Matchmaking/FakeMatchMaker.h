#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleMatchmaker.h"

// A match-maker that records every request and answers only when the test says so. Requests in
// flight are forgotten when discarded, as the real module's are.
class CFakeMatchMaker : public BRModuleMatchmaker
{
public:
    // One request: its route, its body and a way to answer it (with an error or a reply).
    struct SRequest
    {
        std::string path;
        nlohmann::json body;
        std::function<void(const BRError*, const nlohmann::json&)> answer;
        bool discarded = false;
    };

    int DiscardActiveRequests() override
    {
        int count = 0;
        for (SRequest& request : requests)
            if (!request.discarded && request.answer)
            {
                request.discarded = true;
                ++count;
            }
        ++discards;
        return count;
    }

    int Region(BRMessageMatchmakingRegion& message, Callback<BRResponseMatchmakingRegion> callback) override
    {
        return Record("/matchmaking/region", message, std::move(callback),
                      [](const nlohmann::json& reply)
                      {
                          BRResponseMatchmakingRegion response;
                          response.region = reply.value("region", "");
                          return response;
                      });
    }
    int FindMatch(BRMessageMatchmakingFindMatch& message, Callback<BRResponseMatchmakingFindMatch> callback) override
    {
        return Record("/matchmaking/find", message, std::move(callback),
                      [](const nlohmann::json& reply)
                      {
                          BRResponseMatchmakingFindMatch response;
                          response.foundMatch = reply.value("foundMatch", false);
                          response.matchID = reply.value("matchID", "");
                          return response;
                      });
    }
    int CreateMatchAnon(BRMessageMatchmakingCreateMatch& message, Callback<BRMatch> callback) override
    {
        return Record("/matchmaking/anon/create", message, std::move(callback), &MatchOf);
    }
    int JoinMatchAnon(BRMessageMatchmakingJoinMatch& message, Callback<BRMatch> callback) override
    {
        return Record("/matchmaking/anon/join", message, std::move(callback), &MatchOf);
    }
    int LeaveMatchAnon(BRMessageMatchmakingLeaveAnon& message, Callback<BRResponseMatchmakingLeave> callback) override
    {
        return Record("/matchmaking/anon/leave", message, std::move(callback),
                      [](const nlohmann::json&) { return BRResponseMatchmakingLeave(); });
    }
    int RemoveMatch(BRMessageMatchmakingRemoveMatch& message,
                    Callback<BRResponseMatchmakingRemoveMatch> callback) override
    {
        return Record("/matchmaking/remove", message, std::move(callback),
                      [](const nlohmann::json&) { return BRResponseMatchmakingRemoveMatch(); });
    }
    int UpdateMatch(BRMessageMatchmakingUpdate& message, Callback<BRResponseMatchmakingUpdate> callback) override
    {
        return Record("/matchmaking/update", message, std::move(callback),
                      [](const nlohmann::json&) { return BRResponseMatchmakingUpdate(); });
    }

    int StartMatch(BRMessageMatchmakingStart& message, Callback<BRResponseMatchmakingStart> callback) override
    {
        return Record("/matchmaking/start", message, std::move(callback),
                      [](const nlohmann::json&) { return BRResponseMatchmakingStart(); });
    }
    int InviteRemove(BRMessageMatchmakingInviteRemove& message,
                     Callback<BRResponseMatchmakingInviteRemove> callback) override
    {
        return Record("/matchmaking/invite/remove", message, std::move(callback),
                      [](const nlohmann::json&) { return BRResponseMatchmakingInviteRemove(); });
    }
    // A reply of {"invites": [{"providerId", "invites": [{"matchID", "metadata", "createdAt"}]}]}.
    int InviteGet(BRMessageMatchmakingInviteGet& message, Callback<BRResponseMatchmakingInviteGet> callback) override
    {
        return Record("/matchmaking/invite/get", message, std::move(callback),
                      [](const nlohmann::json& reply)
                      {
                          BRResponseMatchmakingInviteGet response;
                          for (const nlohmann::json& entry : reply.value("invites", nlohmann::json::array()))
                          {
                              BRResponseMatchmakingInvite invite;
                              invite.providerId = entry.value("providerId", "");
                              invite.type = "private";
                              for (const nlohmann::json& data : entry.value("invites", nlohmann::json::array()))
                              {
                                  BRResponseMatchmakingInviteData held;
                                  held.memberData.matchID = data.value("matchID", "");
                                  held.memberData.metadata = data.value("metadata", "");
                                  held.createdAt = data.value("createdAt", 0ull);
                                  invite.invites.push_back(held);
                              }
                              response.invites.push_back(invite);
                          }
                          return response;
                      });
    }
    int InviteSet(BRMessageMatchmakingInviteSet& message, Callback<BRResponseMatchmakingInviteSet> callback) override
    {
        return Record("/matchmaking/invite/set", message, std::move(callback),
                      [](const nlohmann::json&) { return BRResponseMatchmakingInviteSet(); });
    }

    // The requests on a route, oldest first.
    std::vector<SRequest*> On(const std::string& path)
    {
        std::vector<SRequest*> found;
        for (SRequest& request : requests)
            if (request.path == path)
                found.push_back(&request);
        return found;
    }
    // Answers the newest request (which must not have been discarded).
    void AnswerLast(const nlohmann::json& reply, const BRError* error = nullptr)
    {
        SRequest& request = requests.back();
        if (!request.discarded)
            request.answer(error, reply);
    }

    static BRMatch MatchOf(const nlohmann::json& reply)
    {
        BRMatch match;
        match.matchID = reply.value("matchID", "");
        match.matchName = reply.value("matchName", "");
        match.playerGlobalID = reply.value("playerGlobalID", "");
        match.playerLocalID = reply.value("playerLocalID", 0u);
        if (reply.contains("metadata"))
            match.metadata = reply["metadata"].get<JSONObject>();
        return match;
    }

    std::vector<SRequest> requests;
    int discards = 0;

private:
    template <class Message, class Response, class Read>
    int Record(const char* path, const Message& message, Callback<Response> callback, Read read)
    {
        JSONObject body;
        BRJSONSerialise(message, body);
        SRequest request;
        request.path = path;
        request.body = nlohmann::json(body);
        auto shared = std::make_shared<Callback<Response>>(std::move(callback));
        request.answer = [shared, read](const BRError* error, const nlohmann::json& reply)
        {
            if (*shared)
                (*shared)(error, read(reply));
        };
        requests.push_back(std::move(request));
        return static_cast<int>(requests.size());
    }

    template <class Message> static void BRJSONSerialise(const Message& message, JSONObject& body)
    {
        BRJSON::Serialise(message, body);
    }
};

// A frame of the given length.
inline SGameTime FrameOf(float seconds)
{
    SGameTime time;
    time.fDeltaTime = seconds;
    return time;
}

// A service error of the module road: type, the service's error name, the reason and the code.
inline BRError ServiceErrorOf(BRErrorType type, const std::string& name, const std::string& reason = std::string(),
                              int code = -1)
{
    return BRError(type, reason, name, std::string(), code);
}
