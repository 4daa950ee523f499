#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessage.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Serialization/jsoncpp/jsoncpp_archive.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Settings/TournamentSettings.h"
#include "tests/Framework/NewFramework/Networking/BRAPI/Modules/ModuleFixture.h"
#include "tests/Support/EventRecorder.h"
#include "tests/Support/ScopedSignIn.h"

// Keeps a copy of every event of type T delivered, in order, with a copy of the service error
// an event points at (the pointer is valid only while the event is delivered).
template <class T> class CTournamentEventRecorder : public CEventRecorder<T>
{
public:
    using CEventRecorder<T>::CEventRecorder;
    void HandleEvent(T* event) override
    {
        CEventRecorder<T>::HandleEvent(event);
        if constexpr (requires { event->error->m_sTypeText; })
            errors.push_back(event->error != nullptr ? std::optional<BRError>(*event->error) : std::nullopt);
    }
    std::vector<std::optional<BRError>> errors;
};

// The summary a creator lists a tournament of four seats under, made now.
inline Tournament::STournamentPublicData FourSeatSummary(const std::string& creator, const std::string& creatorName,
                                                         bool isPublic)
{
    Tournament::STournamentPublicData summary;
    summary.creator = creator;
    summary.creatorName = creatorName;
    summary.createdAt = static_cast<uint64_t>(BRManager::GetTimeMS());
    summary.maxPlayerCount = 4;
    summary.isPublic = isPublic;
    return summary;
}

// Tournament code over the online-services client and a scripted HTTP client: each request is
// kept, and the test answers it. The signed-in player is "p1" once SignIn has run.
class TournamentServicesFixture : public ModuleFixture
{
protected:
    static constexpr uint64_t kServerTime = 1700000000000ull;

    void SetUp() override
    {
        ModuleFixture::SetUp();
        Tournament::Settings::ResetToDefaults();
    }
    void TearDown() override
    {
        signIn.reset();
        // Requests a test leaves unanswered are let go, as the client's end lets them go.
        http.DropUnanswered();
        Tournament::Settings::ResetToDefaults();
        ModuleFixture::TearDown();
    }

    // An open session for the player, and with it (or not) the server's time.
    void SignIn(const std::string& player = "p1", bool withServerTime = true)
    {
        signIn.emplace("session-of-the-test", player);
        if (withServerTime)
            BRManager::GetManager()->StoreServerTime(static_cast<int64_t>(kServerTime));
    }
    // The player signed in: cleared in TearDown, before the services session goes.
    std::optional<CScopedSignIn> signIn;

    // The request record sent at index, parsed.
    nlohmann::json Sent(size_t index) const { return nlohmann::json::parse(DataOf(index)); }

    // A service error of that type for the request at index.
    void Refuse(size_t index, const std::string& type = "ERR_DOWN")
    {
        http.Reply(
            index, 500,
            nlohmann::json{{"error", {{"type", type}, {"details", {{"reason", "refused"}, {"fix", "later"}}}}}}.dump());
    }

    // The stored message a send is answered with.
    void AcceptSend(size_t index, uint64_t createdAt = 5000)
    {
        const nlohmann::json sent = Sent(index);
        const nlohmann::json reply = {{"message",
                                       {{"id", "m" + std::to_string(index)},
                                        {"sender", "p1"},
                                        {"messageData", sent["messageData"]},
                                        {"createdAt", createdAt},
                                        {"expiresIn", sent["expiresIn"]},
                                        {"expiresAt", createdAt + sent["expiresIn"].get<uint64_t>()},
                                        {"isPublic", sent["isPublic"]},
                                        {"type", sent["type"]}}}};
        ReplyData(index, reply.dump());
    }

    // One message as a channel read lists it.
    static nlohmann::json ChannelMessage(uint64_t type, const std::string& payload, uint64_t createdAt = 100,
                                         const std::string& sender = "p1")
    {
        return {{"id", "m" + std::to_string(createdAt)},
                {"sender", sender},
                {"messageData", {{"payload", payload}}},
                {"createdAt", createdAt},
                {"expiresIn", 1000},
                {"expiresAt", createdAt + 1000},
                {"isPublic", true},
                {"type", type},
                {"loaded", true}};
    }

    // Answers the read at index with these messages.
    void AnswerRead(size_t index, const std::string& channel, const nlohmann::json& messages, uint64_t latest,
                    uint64_t serverTime = kServerTime)
    {
        const nlohmann::json reply = {{"channel",
                                       {{"channel", channel},
                                        {"accessLevelRequired", 0},
                                        {"messages", messages},
                                        {"latestMessageCreatedAt", latest},
                                        {"serverTime", serverTime}}}};
        ReplyData(index, reply.dump());
    }

    // A record's compact JSON form, as a message body carries it.
    template <typename R> static std::string BodyOf(const R& record)
    {
        jsoncpp_archive archive;
        std::string text;
        archive.Serialize(record, text, false);
        return text + "\n";
    }

    CEventManager events;
};
