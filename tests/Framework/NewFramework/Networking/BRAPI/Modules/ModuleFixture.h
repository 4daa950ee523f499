#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "tests/Framework/NewFramework/Networking/BRAPI/ScriptedHttp.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/ScopedClock.h"

// What a module callback was given.
template <class Response> struct SModuleOutcome
{
    int calls = 0;
    std::optional<BRError> error;
    Response response{};
};

// A module test over a scripted HTTP client: requests are kept, and the test answers them.
class ModuleFixture : public ::testing::Test
{
protected:
    static constexpr const char* kKey = "A1B2C3D4E5F60718";

    void SetUp() override
    {
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
        BRManager::ResetForTests();
        BRSignature::ResetNonceCounterForTests();
        SBREndpointSettings settings;
        settings.apiBase[BRCLUSTER_LIVE] = "https://api.test";
        BREndpoints::SetSettings(settings);
        br_set_http_interface(&http);
        BRManager::GetManager()->Initialise(2, 43, kKey, BRCLUSTER_LIVE, nullptr, nullptr, nullptr, "osx", {});
    }
    void TearDown() override
    {
        BRManager::ResetForTests();
        br_set_http_interface(nullptr);
        BREndpoints::SetSettings(SBREndpointSettings());
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
        CCore::ResetForTests();
    }

    BRModules* Modules() { return BRManager::GetManager()->GetModules(); }

    // A callback that records into the outcome.
    template <class Response> std::function<void(const BRError*, Response)> Into(SModuleOutcome<Response>& outcome)
    {
        return [&outcome](const BRError* error, Response response)
        {
            ++outcome.calls;
            if (error)
                outcome.error = *error;
            outcome.response = std::move(response);
        };
    }

    // The path after the API base of the request sent at `index`.
    std::string PathOf(size_t index) const
    {
        const std::string& url = http.sent.at(index).request.m_sURL;
        return url.substr(std::string("https://api.test").size());
    }
    // The request record's JSON text of the request sent at `index`.
    std::string DataOf(size_t index) const
    {
        return nlohmann::json::parse(http.sent.at(index).request.m_sBody)["data"].get<std::string>();
    }
    void ReplyData(size_t index, const std::string& data)
    {
        http.Reply(index, 200, CScriptedHttp::SignedReply(kKey, data));
    }

    CTempDir data;
    CScopedEnv dataHome{"XDG_DATA_HOME", data.Path().c_str()};
    CManualClock clock{0.0, 1700000000};
    CScopedClock scopedClock{clock};
    CScriptedHttp http;
};
