#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Networking/Http/CurlHttpRequestManager.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Http/Signing.h"
#include "ServicesDouble.h"
#include "tests/Support/LoopbackHttpServer.h"
#include "tests/Support/ScopedClock.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

// What a module callback was given.
template <class Response> struct SServiceOutcome
{
    int calls = 0;
    std::optional<BRError> error;
    Response response{};
};

// A player of the double: its account and a live session.
struct SDoublePlayer
{
    std::string brapiID;
    std::string session;
};

// The client's service modules against the local services double on 127.0.0.1, over the real
// HTTP client. Players are made through the double's own routes, with envelopes built by hand.
class ModuleServicesTest : public ::testing::Test
{
protected:
    static constexpr const char* kKey = "0123456789ABCDEF"; // the placeholder key both sides default to

    void SetUp() override
    {
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
        BRManager::ResetForTests();
        BRSignature::ResetNonceCounterForTests();
        ASSERT_TRUE(services.Start(std::string(), DoubleArguments()));
        SBREndpointSettings settings;
        settings.apiBase[BRCLUSTER_LIVE] = services.BaseUrl();
        BREndpoints::SetSettings(settings);
        http = std::make_unique<CCurlHttpRequestManager>();
        br_set_http_interface(http.get());
        BRManager::GetManager()->Initialise(2, 43, kKey, BRCLUSTER_LIVE, nullptr, nullptr, nullptr, "osx", {});
    }
    void TearDown() override
    {
        BRManager::ResetForTests();
        br_set_http_interface(nullptr);
        http.reset();
        BREndpoints::SetSettings(SBREndpointSettings());
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
        CCore::ResetForTests();
    }

    BRModules* Modules() { return BRManager::GetManager()->GetModules(); }
    // Further arguments the double starts with.
    virtual std::vector<std::string> DoubleArguments() { return {}; }

    template <class Response> std::function<void(const BRError*, Response)> Into(SServiceOutcome<Response>& outcome)
    {
        return [&outcome](const BRError* error, Response response)
        {
            ++outcome.calls;
            if (error)
                outcome.error = *error;
            outcome.response = std::move(response);
        };
    }

    // Runs the frame's pass over finished requests until the outcome has arrived.
    template <class Response> bool Await(const SServiceOutcome<Response>& outcome)
    {
        return StepUntil([this] { http->Process(); }, [&outcome] { return outcome.calls > 0; });
    }

    // Posts a signed request by hand; the status and the reply's data (or its error block).
    std::pair<int, nlohmann::json> Call(const std::string& path, const nlohmann::json& data,
                                        const std::string& session = std::string())
    {
        const std::string text = data.dump();
        const std::string nonce = "hand-" + std::to_string(++m_nonce);
        nlohmann::json auth = {{"appID", 2}, {"skuID", 43}, {"device", nullptr}, {"session", nullptr}};
        if (!session.empty())
            auth["session"] = session;
        const nlohmann::json envelope = {{"auth", auth},
                                         {"data", text},
                                         {"nonce", nonce},
                                         {"sig", ServicesSigning::Md5Hex(session + kKey + text + nonce)}};
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Post(path, envelope.dump(), "application/json");
        if (!result)
            return {0, nullptr};
        const nlohmann::json reply = nlohmann::json::parse(result->body, nullptr, false);
        if (!reply.is_object())
            return {result->status, nullptr};
        if (reply.contains("error") && reply["error"].is_object())
            return {result->status, reply["error"]};
        return {result->status, nlohmann::json::parse(reply["data"].get<std::string>(), nullptr, false)};
    }

    // A new account with a live session, made through the Steam routes.
    SDoublePlayer MakePlayer(const std::string& name)
    {
        const std::string id = std::to_string(7650000 + ++m_players);
        nlohmann::json identity = {{"identifier", id}, {"confirmation", ServicesSigning::Md5Hex(id)}};
        nlohmann::json create = identity;
        create["username"] = name;
        EXPECT_EQ(Call("/user/create/steam", create).first, 200);
        auto [status, login] = Call("/user/login/steam", identity);
        EXPECT_EQ(status, 200);
        if (status != 200)
            return {};
        return {login["user"]["brapiID"].get<std::string>(), login["session"]["sessionID"].get<std::string>()};
    }

    // Signs the client's requests with the player's session from now on.
    void PlayAs(const SDoublePlayer& player)
    {
        BRManager::GetManager()->GetSessionModule()->StoreAccessToken(
            BRAccessToken(BRMessageSession{player.session, 4102444800000ull}));
    }

    CTempDir data;
    CScopedEnv dataHome{"XDG_DATA_HOME", data.Path().c_str()};
    // The client's nonces carry its start time, which the double checks against its own clock.
    CManualClock clock{0.0, std::time(nullptr)};
    CScopedClock scopedClock{clock};
    CServicesDouble services;
    std::unique_ptr<CCurlHttpRequestManager> http;

private:
    // Tests post from several threads at once; each request needs a nonce of its own.
    std::atomic<int> m_nonce{0};
    int m_players = 0;
};
