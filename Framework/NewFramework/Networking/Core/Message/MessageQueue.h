#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>

#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"
#include "Framework/NewFramework/Networking/Core/Transport/NetworkHost.h"

class CConnection;

// One connection delegate's send and receive queues of whole messages, one pair per connection
// handle. The game thread sends, the network thread pushes received messages and flushes the send
// queues into connections, and the end-of-frame delivery reads the receive queues. One recursive
// lock guards the maps and queues (PushReceiveQueue creates a missing queue while holding it).
class CMessageQueue
{
public:
    using tQueue = std::deque<CNetworkMessage>;
    static constexpr uint32_t kDefaultMaxQueueSize = 81920;

    CMessageQueue() = default;
    CMessageQueue(const CMessageQueue&) = delete;
    CMessageQueue& operator=(const CMessageQueue&) = delete;

    // Queues per handle; handle 0 is never valid.
    void AddSendQueue(tConnectionHandle handle);
    void RemoveSendQueue(tConnectionHandle handle);
    void AddReceiveQueue(tConnectionHandle handle);
    void RemoveReceiveQueue(tConnectionHandle handle);

    // Appends a copy to the handle's send queue; false when it has none or it is full.
    bool Send(tConnectionHandle handle, const CNetworkMessage& message);
    // Appends a copy to the handle's receive queue, creating it first; false when it is full.
    bool PushReceiveQueue(tConnectionHandle handle, const CNetworkMessage& message);
    // Copies the oldest received message without removing it; an empty one is dropped instead.
    bool Receive(CNetworkMessage& out, tConnectionHandle handle);
    bool PopReceiveQueue(tConnectionHandle handle);

    // Moves queued messages into the connection's delivery queue while it takes them; answers the
    // connection's FlushSend.
    bool FlushSendQueueToConnection(CConnection* connection);
    // Moves this queue's messages of the handle to `target`; the caller holds both delegates' locks.
    void TransferConnectionToMessageQueue(CMessageQueue& target, tConnectionHandle handle);
    // Re-keys the queues of a session whose handle changed.
    void Adopt(tConnectionHandle oldHandle, tConnectionHandle newHandle);

    size_t GetSendQueueSize(tConnectionHandle handle);
    // The caller holds the lock (GetMutex).
    tQueue* GetSendQueue(tConnectionHandle handle);
    tQueue* GetReceiveQueue(tConnectionHandle handle);
    std::recursive_mutex& GetMutex() { return m_mutex; }

    void SetMaxSendQueueSize(uint32_t size) { m_uMaxSendQueueSize = size; }
    void SetMaxReceiveQueueSize(uint32_t size) { m_uMaxReceiveQueueSize = size; }
    uint32_t GetMaxSendQueueSize() const { return m_uMaxSendQueueSize; }
    uint32_t GetMaxReceiveQueueSize() const { return m_uMaxReceiveQueueSize; }

private:
    std::map<tConnectionHandle, tQueue> m_sendQueues;    // guarded by m_mutex
    std::map<tConnectionHandle, tQueue> m_receiveQueues; // guarded by m_mutex
    uint32_t m_uMaxSendQueueSize = kDefaultMaxQueueSize;
    uint32_t m_uMaxReceiveQueueSize = kDefaultMaxQueueSize;
    std::recursive_mutex m_mutex;
};
