#pragma once

// A signed-in player against the local services double: the live profile in a temporary data
// folder, the online-services manager and the cloud file client over real HTTP to 127.0.0.1, and
// the Steam stand-in's local account. Frames are stepped by the test.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRLoginViaSteam.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSessionImpl.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientImpl.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Networking/Http/CurlHttpRequestManager.h"
#include "Framework/NewFramework/Networking/Services/ServicesSettings.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"
#include "Framework/NewFramework/Utilities/JSON/LocalDataFormat.h"
#include "Game/Application/GameSystemPointers.h"
#include "tests/Game/Objects/Profile/ProfileTestSupport.h"
#include "tests/Game/ServiceRequestsSettled.h"
#include "tests/Game/TestGame.h"
#include "tests/Support/LoopbackHttpServer.h"
#include "tests/services/ServicesDouble.h"

// The text of a profile file: unwrapped from the local-data form, or as it stands.
inline std::string LocalDataFormatText(std::string bytes)
{
    std::string text;
    if (LocalDataFormat::Unwrap(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text) ==
        LocalDataFormat::Unwrap_Valid)
        return text;
    return bytes;
}

// The application: online, and with a main menu whose restarts the test counts.
class CProfileServicesGame : public CTestGame
{
public:
    eREACH_Availability GetGoogleReachable() override { return REACH_REACHABLE; }
    bool RestartMenu() override
    {
        ++restarts;
        return true;
    }
    int restarts = 0;
};

class CProfileServicesWorld
{
public:
    // Starts the double (with further arguments of its own) and sets everything up over it;
    // false (with a test failure) when it could not.
    bool Start(const std::vector<std::string>& doubleArguments = {})
    {
        // The double refuses requests whose nonce was stamped far from its own time.
        world.m_clock.SetCalendarTime(std::time(nullptr));
        if (!services.Start(std::string(), doubleArguments))
            return false;
        SServicesSettings settings;
        settings.url = services.BaseUrl();
        settings.localDouble = true;
        settings.Apply();
        http = std::make_unique<CCurlHttpRequestManager>();
        br_set_http_interface(http.get());
        br_set_file_interface(world.m_pFileIO.get());

        // The bag owns the event manager and the profile.
        IBasePointers base;
        base.m_pFileIO = world.m_pFileIO.get();
        base.m_pApp = &game;
        bag = std::make_unique<CGameSystemPointers>(base);
        bag->Own(bag->m_OwnedEventManager, std::make_unique<CEventManager>()); // the bag owns it
        bag->Own(bag->m_OwnedPlayerProfile, world.MakeProfile());
        bag->m_pPlayerProfile->SetGameSystemPointers(bag.get());

        BRManager::GetManager()->Initialise(2, 43, "0123456789ABCDEF", BRCLUSTER_LIVE, world.m_pFileIO.get(), nullptr,
                                            Events(), "osx",
                                            [this](BRSession*, BRSessionState, const BRError&) { ++logins; });
        return BRFileClient::s_Instance.Initialise(world.m_pFileIO.get(), Events());
    }

    ~CProfileServicesWorld()
    {
        // Nothing may be left in flight when the client goes.
        if (http)
            StepUntil([this] { Frame(); },
                      [] { return Client()->GetRunningTransferCount() == 0 && ServiceRequestsSettled(); });
        BRFileClient::ResetForTests();
        BRSKUSettings::ResetForTests();
        BRManager::ResetForTests();
        br_set_http_interface(nullptr);
        br_set_file_interface(nullptr);
        http.reset();
        bag.reset();
        BREndpoints::SetSettings(SBREndpointSettings());
        CSteamInterface::SetLocalAccountEnabled(false);
        CCore::ResetForTests();
    }

    bool SignIn()
    {
        Session()->AddServiceInterface(BRLOGIN_STEAM, new A_BRLoginViaSteam(&steam, nullptr));
        Session()->LoginUsingService(BRLOGIN_STEAM, false, true, true);
        return StepUntil([this] { Frame(); }, [this] { return logins > 0; }) &&
               Session()->GetState() == BRSessionStateOpen;
    }

    void Frame()
    {
        http->Process();
        BRManager::GetManager()->Update(0.016f);
        Events()->ProcessQueue();
    }
    bool RunUntil(const std::function<bool()>& done)
    {
        return StepUntil([this] { Frame(); }, done);
    }

    // Replaces the account's cloud copy of a file, as another device would.
    bool SetServerCopy(const std::string& filename, const std::string& text)
    {
        httplib::Client client("127.0.0.1", services.HttpPort());
        auto result = client.Post("/_double/storage/set",
                                  nlohmann::json{{"owner", UserID()}, {"filename", filename}, {"text", text}}.dump(),
                                  "application/json");
        return result && result->status == 200;
    }
    // The account's cloud copy of a file as the double holds it; empty when it has none.
    std::string ServerCopy(const std::string& filename)
    {
        bool done = false;
        std::string copy;
        const bool started = BRFileClient::s_Instance.Download(
            filename, BRFILE_PRIVATE,
            [&](bool success, const std::string& folder, const std::string& file, const BRError*)
            {
                done = true;
                CProfileFileStore cache(world.m_pFileIO.get(), eFileLocation_Cache);
                if (success)
                    cache.Read(folder + "/" + file, copy);
            });
        if (started)
            RunUntil([&] { return done; });
        return copy;
    }
    std::string LocalText(const std::string& name)
    {
        std::string bytes;
        CProfileFileStore store(world.m_pFileIO.get(), eFileLocation_Documents);
        return store.Read(name, bytes) ? bytes : std::string();
    }

    CEventManager* Events() { return bag->m_pEventManager; }
    CPlayerProfileV1* Profile() { return bag->m_pPlayerProfile; }
    static BRSession* Session() { return BRManager::GetManager()->GetSessionModule(); }
    static BRFileClientImpl* Client() { return BRFileClient::s_Instance.GetImpl(); }
    std::string UserID() { return Session()->GetUserDetails().brapiID; }

    CTempDir cache;
    CScopedEnv cacheHome{"XDG_CACHE_HOME", cache.Path().c_str()};
    CProfileTestWorld world;
    CServicesDouble services;
    std::unique_ptr<CCurlHttpRequestManager> http;
    CProfileServicesGame game;
    std::unique_ptr<CGameSystemPointers> bag;
    CSteamInterface steam; // outlives the session's adaptor
    int logins = 0;
};
