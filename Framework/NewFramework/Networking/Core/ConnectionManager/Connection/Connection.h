#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Networking/Core/Message/DeliveryQueue.h"
#include "Framework/NewFramework/Networking/Core/Message/RingBuffer.h"
#include "Framework/NewFramework/Networking/Core/NetworkConfig/DisconnectCounters.h"
#include "Framework/NewFramework/Networking/Core/Transport/Interface.h"

class CDebugStream;
class CMessageQueue;

// One real-time session with a relay peer, as the connection manager keeps it. It owns no socket:
// it encodes outgoing messages into its send ring, decodes what the transport put into its receive
// ring, and for RAVoduz V2 runs the session's state machine (handshake, reconnect, adoption,
// acknowledgements, hang-up). It reports only through its state and the result of Receive. It has
// no lock: every call comes under the manager's lock; its rings and delivery queue lock themselves.
class CConnection
{
public:
    enum eSessionState : int
    {
        Created = 0,
        WaitClientHandshake = 1,
        WaitServerHandshake = 2,
        WaitHandshakeAck = 3,
        WaitAdopt = 4,
        Active = 5,
        WaitHangupAck = 6,
        WaitSendHangupAck = 7,
        HungUp = 8,
        HungUpSaturated = 9
    };

    // Bits of Receive's answer.
    enum eReceiveResult : int
    {
        RECEIVE_NOTHING = 0,
        RECEIVE_MESSAGES = 1,
        RECEIVE_SEND = 2
    };

    static constexpr float kResendInterval = 1.0f;

    // `deliveryResendInterval` goes to the delivery queue (its own default when left out).
    CConnection(bool isServer, bool useUDP, eRealtimeProtocol protocol, const std::string& sessionId,
                float deliveryResendInterval = CDeliveryQueue::kResendInterval);
    CConnection(const CConnection&) = delete;
    CConnection& operator=(const CConnection&) = delete;

    // Encodes what the delivery queue has into the send ring; false when the ring filled up.
    bool FlushSend();
    // Decodes the receive ring, runs the state machine and queues complete messages in `queue`.
    int Receive(CMessageQueue& queue);
    // Hands the message to the delivery queue; false when it is full.
    bool PushSend(const CNetworkMessage& message);
    // Repeats handshakes and hang-ups, and drives resends, by the elapsed seconds.
    void ResendTick(float seconds);
    bool IsPendingResend();

    void SendHandshake();
    void SendReconnectHandshake();
    void SendHangup();
    void HangUp();
    // Server side of a reconnect: takes over the earlier session's delivery queue.
    void Adopt(CConnection* earlier);

    eSessionState GetSessionState() const { return m_eSessionState; }
    std::string GetSessionStateString() const;
    bool GetIsUsingUDP() const { return m_bUseUDP; }
    bool GetIsServerConnection() const { return m_bIsServer; }
    eRealtimeProtocol GetRealtimeProtocol() const { return m_eProtocol; }
    bool GetHasBegunHangup() const { return m_eSessionState >= WaitHangupAck && m_eSessionState <= HungUpSaturated; }
    bool GetHandshakeCompleted() const { return m_bHandshakeCompleted; }
    const std::string& GetSessionID() const { return m_sessionId; }
    const std::shared_ptr<CDeliveryQueue>& GetDeliveryQueue() const { return m_pDeliveryQueue; }
    uint32_t GetHangupSequence() const { return m_uHangupSequence; }
    void Inspect(CDebugStream&) {}

    void ChangeSessionState(eSessionState state) { m_eSessionState = state; }

    // Members the connection manager reads and writes directly, under its lock.
    bool m_bGarbage = false;
    bool m_bHandshakeCompleted = false;
    bool m_bReconnecting = false;
    tConnectionHandle m_handle = 0;
    tConnectionHandle m_adoptedHandle = 0;
    SNetworkHost m_host;
    tPacketSendBuffer m_sendRing;
    tPacketReceiveBuffer m_receiveRing;
    eDisconnectReason m_eDisconnectReason = DISCONNECT_REASON_NONE;
    std::vector<Transport::Connection> m_transportConnections;
    // When the current handshake began on the program's clock (0: none under way).
    double m_dHandshakeStarted = 0.0;

private:
    int ReceiveRavoduzV2(CMessageQueue& queue);
    int ReceiveFramed(CMessageQueue& queue);
    // Puts an encoded packet into the send ring; false when it is full.
    bool PutPacket(const std::vector<unsigned char>& packet);

    std::shared_ptr<CDeliveryQueue> m_pDeliveryQueue;
    float m_fResendInterval = kResendInterval;
    float m_fResendCountdown = kResendInterval;
    std::string m_sessionId;
    eRealtimeProtocol m_eProtocol;
    eSessionState m_eSessionState = Created;
    bool m_bUseUDP;
    bool m_bIsServer;
    uint32_t m_uHangupSequence = 0;
};

// The state's name; empty for a value outside the states.
std::string SessionStateToString(CConnection::eSessionState state);
