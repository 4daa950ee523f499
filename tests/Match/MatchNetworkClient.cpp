#include "tests/Match/MatchNetworkClient.h"

#include <zlib.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <thread>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyConnectSettings.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetConnectionManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"

namespace
{
constexpr const char* kStepMarkerTag = "ZSTEP";
constexpr uint32_t kFinalMarker = 0xFFFFFFFFu;
// The longest a client waits for the other's marker; the match itself takes far less.
constexpr double kMarkerDeadlineSeconds = 60.0;
// Each pump counts as the transport's send interval, so what was queued leaves at the next pump
// instead of some pumps later, while the other client may be waiting for it.
constexpr float kPumpSeconds = 0.01f;
// How long a client waiting for the other's marker sleeps on its socket between pumps; the wait
// ends as soon as bytes arrive. Spinning instead takes the cores the relay and the other client
// need to answer.
constexpr int kWaitMilliseconds = 5;

// The marker between the two clients: the relay forwards it as any message of the match.
class CStepMarker : public CNetworkMessage
{
public:
    CStepMarker() = default;
    explicit CStepMarker(uint32_t step) : m_Step(step)
    {
        Add(kStepMarkerTag);
        Add(m_Step);
    }
    bool Deserialize(const CNetworkMessage& source) override
    {
        CopyBytesFrom(source);
        return RetrieveTag(kStepMarkerTag) && Retrieve(&m_Step);
    }

    unsigned int m_Step = 0;
};

// The match ticket that seats a client: tag, the CRC-32 of the match id, the slot, the disconnect
// and resume times, the reconnect flag and the match id.
CNetworkMessage MatchTicket(uint32_t slot, const std::string& matchId)
{
    CNetworkMessage ticket;
    ticket.Add("TKT");
    ticket.Add(static_cast<unsigned int>(
        crc32(0, reinterpret_cast<const Bytef*>(matchId.data()), static_cast<uInt>(matchId.size()))));
    ticket.Add(static_cast<unsigned int>(slot));
    ticket.Add(30.0);
    ticket.Add(6.0);
    ticket.Add(0);
    ticket.Add(matchId);
    return ticket;
}

std::string DigestLine(const CMatchHarness& harness)
{
    char line[64];
    std::snprintf(line, sizeof(line), "%d %016" PRIx64, harness.GetStep(), harness.Digest());
    return line;
}

class CNetworkedClient
{
public:
    CNetworkedClient() : m_Queue(nullptr, 60.0f, 2.0f, 1446, true, false) { m_Time.fDeltaTime = kPumpSeconds; }

    bool Connect(const SMatchRelay& relay, uint32_t slot, std::string& error)
    {
        m_Queue.AttemptConnection(REALTIME_PROTOCOL_TARN, false, SNetworkHost{relay.host, "", relay.port});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!m_Queue.GetHasConnected())
        {
            if (std::chrono::steady_clock::now() > deadline || !m_Queue.GetDisconnectReason().empty())
            {
                error = "the relay at " + relay.host + ":" + std::to_string(relay.port) + " cannot be reached (" +
                        m_Queue.GetDisconnectReason() + ")";
                return false;
            }
            Pump();
        }
        m_Queue.Send(MatchTicket(slot, relay.matchId));
        return true;
    }

    // Sends the marker and takes in the other client's messages up to its marker of the same step.
    bool Exchange(CMatchHarness& harness, uint32_t step, std::string& error)
    {
        m_Queue.Send(CStepMarker(step));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kMarkerDeadlineSeconds);
        while (std::chrono::steady_clock::now() < deadline)
        {
            Pump();
            CNetworkMessage message;
            while (m_Queue.Poll(message))
            {
                CStepMarker marker;
                if (!marker.Deserialize(message))
                {
                    harness.ReceiveMessage(message);
                    continue;
                }
                if (marker.m_Step == step)
                    return true;
                error = "the other client is at step " + std::to_string(marker.m_Step) + " where this one is at " +
                        std::to_string(step);
                return false;
            }
            m_Manager.WaitForIncoming(m_Queue.GetConnectionHandle(), kWaitMilliseconds);
        }
        error = "the other client sent nothing for step " + std::to_string(step);
        return false;
    }

    // The last messages leave before the connection ends: the other client may still be waiting
    // for this one's final marker.
    void Disconnect()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (m_Queue.PendingSendMessageCount() > 0 && std::chrono::steady_clock::now() < deadline)
            Pump();
        const auto linger = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (std::chrono::steady_clock::now() < linger)
            Pump();
        m_Queue.Disconnect(CLegacyNetworkQueue::KEEP_QUEUES);
    }
    CLegacyNetworkQueue* GetQueue() { return &m_Queue; }

private:
    void Pump()
    {
        ++m_Frame;
        m_Queue.Process(m_Frame, m_Time);
        m_Manager.ProcessConnections(m_Time);
        std::this_thread::yield();
    }

    CLegacyNetConnectionManager m_Manager;
    CLegacyNetworkQueue m_Queue;
    SGameTime m_Time;
    unsigned int m_Frame = 0;
};
} // namespace

bool PlayNetworkedMatch(const SMatchScript& script, const SMatchRelay& relay, std::vector<std::string>& digests,
                        std::string& error)
{
    // The relay's address as it is.
    LegacyNet::SLegacyConnectSettings settings;
    settings.ipv4RewritePattern = "{}.{}.{}.{}";
    LegacyNet::SetConnectSettings(settings);

    SMatchScript client = script;
    client.networked = true;
    CMatchHarness harness(client);
    if (!harness.IsReady())
    {
        error = harness.GetError();
        return false;
    }
    CNetworkedClient network;
    if (!network.Connect(relay, static_cast<uint32_t>(client.localSide), error))
        return false;
    harness.SetNetworkQueue(network.GetQueue());

    // Before every step the two clients meet; the digests are taken there.
    bool failed = false;
    harness.SetStepHooks(
        [&]
        {
            if (failed)
                return;
            const auto step = static_cast<uint32_t>(harness.GetStep());
            if (!network.Exchange(harness, step, error))
            {
                failed = true;
                return;
            }
            if (step > 0 && step % static_cast<uint32_t>(client.digestEvery) == 0)
                digests.push_back(DigestLine(harness));
        },
        nullptr);
    while (!failed && harness.Step())
    {
    }
    harness.SetStepHooks(nullptr, nullptr);
    if (failed)
        return false;

    // The last reports of both, then the state at the end.
    if (!network.Exchange(harness, kFinalMarker, error))
        return false;
    digests.push_back(DigestLine(harness));
    harness.SetNetworkQueue(nullptr);
    network.Disconnect();
    return true;
}
