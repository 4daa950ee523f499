#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "Framework/NewFramework/Networking/Http/CurlHttpRequestManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyConnectSettings.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetConnectionManager.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "tests/Support/ScopedClock.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"
#include "tests/services/ServicesDouble.h"
#include "tests/services/SignedPost.h"

// Two clients in one process against one services double on 127.0.0.1, as the road tests play
// them: the process-wide state both clients share (relay networking on the legacy road, a tablet
// display, the online-services client over curl, signing with the key both sides default to) is
// set up before each test and put back after it, and accounts are made on the double. A test
// keeps its own players and frames them in turn over `http` and `connections`.
class TwoClientsOnTheDoubleTest : public ::testing::Test
{
protected:
    static constexpr const char* kKey = "0123456789ABCDEF"; // the placeholder key both sides default to

    struct SAccount
    {
        std::string session;
        std::string brapiID;
    };

    void SetUp() override
    {
        CLogging::DestroySingleton();
        REZodedudad::DestroyInstance();
        BRManager::ResetForTests();
        BRSignature::ResetNonceCounterForTests();
        CGlobalRandom::Reset();
        LegacyFeatures::ResetForTests();
        LegacyFeatures::bUseLegacyNetworking = true;
        LegacyNet::SLegacyConnectSettings connect;
        connect.ipv4RewritePattern = "{}.{}.{}.{}"; // the double's relay is addressed as it is
        LegacyNet::SetConnectSettings(connect);
        CGlobalVariables* display = CGlobalVariables::Instance();
        display->screenWidth = 1024;
        display->screenHeight = 768;
        display->uiParadigm = UIParadigm_Tablet;
    }
    void TearDown() override
    {
        BRManager::ResetForTests();
        br_set_http_interface(nullptr);
        http.reset();
        BREndpoints::SetSettings(SBREndpointSettings());
        LegacyNet::SetConnectSettings(LegacyNet::SLegacyConnectSettings());
        LegacyFeatures::ResetForTests();
        REZodedudad::DestroyInstance();
        CLogging::DestroySingleton();
        CCore::ResetForTests();
        CGlobalRandom::Reset();
        CGlobalVariables::DestroyInstance();
    }

    // Starts the double with the arguments given and points both clients' services at it.
    void StartDouble(const std::vector<std::string>& arguments = {})
    {
        ASSERT_TRUE(services.Start(std::string(), arguments));
        SBREndpointSettings endpoints;
        endpoints.apiBase[BRCLUSTER_LIVE] = services.BaseUrl();
        BREndpoints::SetSettings(endpoints);
        http = std::make_unique<CCurlHttpRequestManager>();
        br_set_http_interface(http.get());
        BRManager::GetManager()->Initialise(2, 43, kKey, BRCLUSTER_LIVE, nullptr, nullptr, nullptr, "osx", {});
    }

    std::pair<int, nlohmann::json> Post(const std::string& path, const nlohmann::json& data)
    {
        return PostSignedToDouble(services.HttpPort(), path, data, kKey, "two-clients-" + std::to_string(++m_nonce));
    }

    // A signed-in account of the double, made through the Steam route with the identifier given.
    SAccount CreateAccount(const std::string& name, const std::string& identifier)
    {
        nlohmann::json identity = {{"identifier", identifier},
                                   {"confirmation", BRSignature::Generate("", "", identifier, "")}};
        nlohmann::json create = identity;
        create["username"] = name;
        EXPECT_EQ(Post("/user/create/steam", create).first, 200);
        const nlohmann::json login = Post("/user/login/steam", identity).second;
        return {login["session"]["sessionID"].get<std::string>(), login["user"]["brapiID"].get<std::string>()};
    }

    CTempDir data;
    CScopedEnv dataHome{"XDG_DATA_HOME", data.Path().c_str()};
    // The client's nonces carry its time, which the double checks against its own clock.
    CManualClock clock{0.0, std::time(nullptr)};
    CScopedClock scopedClock{clock};
    CServicesDouble services;
    std::unique_ptr<CCurlHttpRequestManager> http;
    CLegacyNetConnectionManager connections;

private:
    int m_nonce = 0;
};
