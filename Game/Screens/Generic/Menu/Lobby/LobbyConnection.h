#pragma once

class CLegacyNetworkQueue;
class CNetworkMessage;
struct SNetworkEventData;

// What the lobby's network handler needs of the match connection: sending events and messages,
// asking whether it is up, and closing it. The match queue stands behind it in the game; tests
// put an in-memory pair there.
class ILobbyConnection
{
public:
    virtual ~ILobbyConnection() = default;

    // One network event, as a "GE" message.
    virtual void SendEvent(const SNetworkEventData& payload) = 0;
    virtual void SendMessage(const CNetworkMessage& message) = 0;
    virtual bool IsConnected() const = 0;
    virtual bool IsConnecting() const = 0;
    // Closes the connection; clearQueues drops what waits to be sent or read.
    virtual void Disconnect(bool clearQueues) = 0;
};

// The match queue of the game.
class CMatchQueueConnection : public ILobbyConnection
{
public:
    explicit CMatchQueueConnection(CLegacyNetworkQueue* queue) : m_pQueue(queue) {}

    void SendEvent(const SNetworkEventData& payload) override;
    void SendMessage(const CNetworkMessage& message) override;
    bool IsConnected() const override;
    bool IsConnecting() const override;
    void Disconnect(bool clearQueues) override;

private:
    CLegacyNetworkQueue* m_pQueue; // null until networking starts
};
