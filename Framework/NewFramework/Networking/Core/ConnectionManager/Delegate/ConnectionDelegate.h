#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "Framework/NewFramework/Networking/Core/Message/MessageQueue.h"
#include "Framework/NewFramework/Networking/Core/Transport/NetworkHost.h"

class CConnectionManager;
class CNetworkMessage;

// The receiver of the newer road's connection events and owner of its connections' message queues.
// The manager calls the notifications only through the underscore wrappers, which hold the
// delegate's recursive lock; that lock comes after the manager lock and the list locks.
class IConnectionDelegate
{
public:
    IConnectionDelegate() = default;
    // Tells the manager, so it marks this delegate's connections as garbage and forgets it.
    virtual ~IConnectionDelegate();
    IConnectionDelegate(const IConnectionDelegate&) = delete;
    IConnectionDelegate& operator=(const IConnectionDelegate&) = delete;

    virtual void ConnectionEstablished(tConnectionHandle handle) = 0;
    virtual void ConnectionAccepted(tConnectionHandle handle) = 0;
    virtual void ConnectionReconnected(tConnectionHandle handle, const std::string& sessionId) = 0;
    virtual void ConnectionFailed(tConnectionHandle handle) = 0;
    virtual void ConnectionTerminated(tConnectionHandle handle) = 0;
    // True when the delegate consumed the message.
    virtual bool MessageReceived(tConnectionHandle handle, const CNetworkMessage& message) = 0;

    // Queues the message for the handle and asks the manager to send it.
    bool SendMessage(tConnectionHandle handle, const CNetworkMessage& message);

    void _AddQueues(tConnectionHandle handle);
    void _RemoveQueues(tConnectionHandle handle);
    void _SetConnectionManager(std::shared_ptr<CConnectionManager> manager);
    void _AdoptMessages(tConnectionHandle oldHandle, tConnectionHandle newHandle);
    void _TransferConnectionToDelegate(IConnectionDelegate* other, tConnectionHandle handle);

    void _ConnectionEstablished(tConnectionHandle handle);
    void _ConnectionAccepted(tConnectionHandle handle);
    void _ConnectionReconnected(tConnectionHandle handle, const std::string& sessionId);
    void _ConnectionFailed(tConnectionHandle handle);
    void _ConnectionTerminated(tConnectionHandle handle);
    bool _MessageReceived(tConnectionHandle handle, const CNetworkMessage& message);

    CMessageQueue& GetMessageQueue() { return m_messageQueue; }
    std::shared_ptr<CConnectionManager> GetConnectionManager();

protected:
    // Derived destructors call it first, so no notification reaches a half-destroyed delegate.
    void DetachFromConnectionManager();

private:
    std::shared_ptr<CConnectionManager> m_pConnectionManager; // guarded by m_mutex
    CMessageQueue m_messageQueue;
    std::recursive_mutex m_mutex;
    bool m_bDetached = false; // guarded by m_mutex
};
