#include "Framework/NewFramework/Networking/Core/ConnectionManager/Delegate/ConnectionDelegate.h"

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/Core/ConnectionManager/ConnectionManager.h"

IConnectionDelegate::~IConnectionDelegate()
{
    DetachFromConnectionManager();
}

void IConnectionDelegate::DetachFromConnectionManager()
{
    std::shared_ptr<CConnectionManager> manager;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_bDetached)
            return;
        m_bDetached = true;
        manager = m_pConnectionManager;
    }
    // Outside the delegate's lock: the manager lock comes first in the lock order.
    if (manager)
        manager->ConnectionDelegateDestroyed(this);
}

bool IConnectionDelegate::SendMessage(tConnectionHandle handle, const CNetworkMessage& message)
{
    if (handle == 0)
    {
        LOG_ERROR("Attempted to send message over delegate that isn't connected");
        return false;
    }
    if (message.GetLength() == 0)
    {
        LOG_ERROR("Attempted to send empty message over network (connection %llu)",
                  static_cast<unsigned long long>(handle));
        return false;
    }
    bool queued = false;
    std::shared_ptr<CConnectionManager> manager;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        queued = m_messageQueue.Send(handle, message);
        manager = m_pConnectionManager;
    }
    if (manager)
        manager->TrackDelegate(handle, this, CConnectionManager::TRACK_SENDING);
    return queued;
}

void IConnectionDelegate::_AddQueues(tConnectionHandle handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_messageQueue.AddSendQueue(handle);
    m_messageQueue.AddReceiveQueue(handle);
}

void IConnectionDelegate::_RemoveQueues(tConnectionHandle handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_messageQueue.RemoveSendQueue(handle);
    m_messageQueue.RemoveReceiveQueue(handle);
}

void IConnectionDelegate::_SetConnectionManager(std::shared_ptr<CConnectionManager> manager)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_pConnectionManager = std::move(manager);
}

std::shared_ptr<CConnectionManager> IConnectionDelegate::GetConnectionManager()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_pConnectionManager;
}

void IConnectionDelegate::_AdoptMessages(tConnectionHandle oldHandle, tConnectionHandle newHandle)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_messageQueue.Adopt(oldHandle, newHandle);
}

void IConnectionDelegate::_TransferConnectionToDelegate(IConnectionDelegate* other, tConnectionHandle handle)
{
    if (!other)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::lock_guard<std::recursive_mutex> otherLock(other->m_mutex);
    m_messageQueue.TransferConnectionToMessageQueue(other->m_messageQueue, handle);
}

void IConnectionDelegate::_ConnectionEstablished(tConnectionHandle handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    ConnectionEstablished(handle);
}

void IConnectionDelegate::_ConnectionAccepted(tConnectionHandle handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    ConnectionAccepted(handle);
}

void IConnectionDelegate::_ConnectionReconnected(tConnectionHandle handle, const std::string& sessionId)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    ConnectionReconnected(handle, sessionId);
}

void IConnectionDelegate::_ConnectionFailed(tConnectionHandle handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    ConnectionFailed(handle);
}

void IConnectionDelegate::_ConnectionTerminated(tConnectionHandle handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    ConnectionTerminated(handle);
}

bool IConnectionDelegate::_MessageReceived(tConnectionHandle handle, const CNetworkMessage& message)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return MessageReceived(handle, message);
}
