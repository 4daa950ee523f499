// test-labels: threads
// A client that knows only the double's address and reads the settings it publishes from the
// pack reaches the double's relay: no rewrite pattern or port is set by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Networking/Core/ConnectionManager/ConnectionManager.h"
#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyConnectSettings.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "tests/Support/CaptureLog.h"
#include "tests/services/Relay/RelayTestMessages.h"
#include "tests/services/PublishedGameSettings.h"
#include "tests/services/ServicesDouble.h"
#include "tests/services/SignedCalls.h"

namespace
{
using namespace RelayTestMessages;

CNetworkMessage Greeting(const std::string& text)
{
    CNetworkMessage message;
    message.Add("GE");
    message.Add(text);
    return message;
}

std::string TextOf(CNetworkMessage message)
{
    std::string tag;
    std::string text;
    if (!message.Retrieve(&tag) || tag != "GE" || !message.Retrieve(&text))
        return std::string();
    return text;
}
} // namespace

TEST(RelayPublishedSettings, AClientConfiguredOnlyFromThePublishedPackReachesTheRelay)
{
    CServicesDouble services;
    const nlohmann::json settings = StartWithShippedSettings(services);
    ASSERT_TRUE(settings.is_object());
    const nlohmann::json& network = settings["network"];
    // The pack chooses the newer road with the RAVoduz framing, whose connects use this port.
    ASSERT_EQ(network["use_legacy_networking"], false);
    ASSERT_EQ(network["use_ravoduz_protocol"], true);
    EXPECT_EQ(network["ravoduz_connect_port"], services.RelayTcpPort());
    const auto connectPort = network["ravoduz_connect_port"].get<uint16_t>();

    // What the game root does with a settings document it applies.
    LegacyNet::SetConnectSettings(LegacyNet::SLegacyConnectSettings::FromSettings(settings));
    CGlobalRandom::Seed(77);
    CCaptureLog log;
    {
        CEventManager events;
        auto manager = std::make_shared<CConnectionManager>(&events, nullptr);
        manager->SetAutoUpdateReceivingDelegates(false);
        manager->_NetworkThread_SetUpdateDelegatesInterval(0.001f);
        manager->StartNetworkThread();
        auto pa = std::make_unique<CLegacyNetworkQueue>(manager, 60.0f, 2.0f, connectPort, true, true);
        auto pb = std::make_unique<CLegacyNetworkQueue>(manager, 60.0f, 2.0f, connectPort, true, true);
        // The queues go before the network thread stops, whichever way the test ends.
        struct SStop
        {
            std::shared_ptr<CConnectionManager> manager;
            std::unique_ptr<CLegacyNetworkQueue>& a;
            std::unique_ptr<CLegacyNetworkQueue>& b;
            ~SStop()
            {
                a.reset();
                b.reset();
                manager->StopNetworkThread();
            }
        } stop{manager, pa, pb};
        CLegacyNetworkQueue& a = *pa;
        CLegacyNetworkQueue& b = *pb;
        a.m_sessionId = "published-a";
        b.m_sessionId = "published-b";
        // The match record names the relay by its address; the port it gives is replaced.
        a.AttemptConnection(REALTIME_PROTOCOL_RAVODUZ_V2, false, SNetworkHost{"127.0.0.1", "", 1});
        b.AttemptConnection(REALTIME_PROTOCOL_RAVODUZ_V2, false, SNetworkHost{"127.0.0.1", "", 1});

        SGameTime time;
        time.fDeltaTime = 0.001f;
        unsigned int frame = 0;
        const auto until = [&](const std::function<bool()>& done)
        {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!done())
            {
                if (std::chrono::steady_clock::now() > limit)
                    return false;
                ++frame;
                manager->UpdateTrackedReceivingDelegates();
                a.Process(frame, time);
                b.Process(frame, time);
                std::this_thread::yield();
            }
            return true;
        };
        ASSERT_TRUE(until([&] { return a.GetHasConnected() && b.GetHasConnected(); }));
        EXPECT_EQ(a.GetConnectedHost().host, "127.0.0.1") << "the address was not rewritten into a name";
        EXPECT_EQ(a.GetConnectedHost().port, services.RelayTcpPort());

        // The double seats only the match-maker's players, by the checksums it gave them.
        CSignedCalls calls(services.HttpPort());
        auto [createStatus, created] =
            calls.Call("/matchmaking/anon/create",
                       {{"bucket", "published"}, {"maxPlayers", 2}, {"metadata", nlohmann::json::object()}});
        ASSERT_EQ(createStatus, 200);
        const std::string matchID = created["matchID"].get<std::string>();
        auto [joinStatus, joined] = calls.Call("/matchmaking/anon/join", {{"matchID", matchID}});
        ASSERT_EQ(joinStatus, 200);
        a.Send(Ticket(0, matchID, created["ticketChecksum"].get<uint32_t>()));
        b.Send(Ticket(1, matchID, joined["ticketChecksum"].get<uint32_t>()));
        a.Send(Greeting("from a"));
        b.Send(Greeting("from b"));
        std::string atA;
        std::string atB;
        ASSERT_TRUE(until(
            [&]
            {
                CNetworkMessage message;
                if (atA.empty() && PollFromPlayer(a, message))
                    atA = TextOf(message);
                if (atB.empty() && PollFromPlayer(b, message))
                    atB = TextOf(message);
                return !atA.empty() && !atB.empty();
            }));
        EXPECT_EQ(atA, "from b");
        EXPECT_EQ(atB, "from a");
    }
    LegacyNet::SetConnectSettings(LegacyNet::SLegacyConnectSettings());
    CGlobalRandom::Reset();
}
