#include "Framework/NewFramework/Networking/Core/Message/MessageQueue.h"

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/Core/ConnectionManager/Connection/Connection.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace
{
unsigned long long MessageQueueHandleArg(tConnectionHandle handle)
{
    return static_cast<unsigned long long>(handle);
}
} // namespace

void CMessageQueue::AddSendQueue(tConnectionHandle handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (handle == 0)
    {
        LOG_ERROR("Connection handle 0 is invalid - couldn't add send queue");
        return;
    }
    if (m_sendQueues.count(handle) != 0)
    {
        LOG_ERROR("Attempted to replace existing send queue for connection %llu", MessageQueueHandleArg(handle));
        return;
    }
    m_sendQueues[handle];
}

void CMessageQueue::RemoveSendQueue(tConnectionHandle handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (handle == 0)
    {
        LOG_ERROR("Invalid connection handle - couldn't remove send queue");
        return;
    }
    m_sendQueues.erase(handle);
}

void CMessageQueue::AddReceiveQueue(tConnectionHandle handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (handle == 0)
    {
        LOG_ERROR("Connection handle %llu is invalid - couldn't add receive queue", MessageQueueHandleArg(handle));
        return;
    }
    if (m_receiveQueues.count(handle) != 0)
    {
        LOG_ERROR("Attempted to replace existing receive queue for connection %llu", MessageQueueHandleArg(handle));
        return;
    }
    m_receiveQueues[handle];
}

void CMessageQueue::RemoveReceiveQueue(tConnectionHandle handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (handle == 0)
    {
        LOG_ERROR("Invalid connection handle - couldn't remove receive queue");
        return;
    }
    m_receiveQueues.erase(handle);
}

bool CMessageQueue::Send(tConnectionHandle handle, const CNetworkMessage& message)
{
    if (message.GetLength() == 0)
    {
        LOG_ERROR("Attempted to add empty message to send queue (connection %llu)", MessageQueueHandleArg(handle));
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    tQueue* queue = GetSendQueue(handle);
    if (!queue || queue->size() >= m_uMaxSendQueueSize)
    {
        LOG_ERROR("Something's wrong with the send queue...");
        return false;
    }
    queue->push_back(message);
    return true;
}

bool CMessageQueue::PushReceiveQueue(tConnectionHandle handle, const CNetworkMessage& message)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    tQueue* queue = GetReceiveQueue(handle);
    if (!queue)
    {
        AddReceiveQueue(handle);
        queue = GetReceiveQueue(handle);
        if (!queue)
            return false;
    }
    if (queue->size() >= m_uMaxReceiveQueueSize)
    {
        LOG_ERROR("Exceeded maximum receive queue length for connection %llu (max length is %lu)",
                  MessageQueueHandleArg(handle), static_cast<unsigned long>(m_uMaxReceiveQueueSize));
        return false;
    }
    queue->push_back(message);
    return true;
}

bool CMessageQueue::Receive(CNetworkMessage& out, tConnectionHandle handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    tQueue* queue = GetReceiveQueue(handle);
    if (!queue || queue->empty())
        return false;
    if (queue->front().GetLength() == 0)
    {
        queue->pop_front();
        LOG_ERROR("Received zero-length message from receive queue for connection %llu - message was dropped",
                  MessageQueueHandleArg(handle));
        return false;
    }
    out = queue->front();
    return true;
}

bool CMessageQueue::PopReceiveQueue(tConnectionHandle handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    tQueue* queue = GetReceiveQueue(handle);
    if (!queue || queue->empty())
        return false;
    queue->pop_front();
    return true;
}

bool CMessageQueue::FlushSendQueueToConnection(CConnection* connection)
{
    const tConnectionHandle handle = connection ? connection->m_handle : 0;
    if (handle == 0)
    {
        BR_ASSERT(false,
                  StringHelper::Format("Can't flush to invalid connection handle %llu", MessageQueueHandleArg(handle))
                      .c_str());
        return false;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (tQueue* queue = GetSendQueue(handle))
        {
            while (!queue->empty() && connection->PushSend(queue->front()))
                queue->pop_front();
        }
    }
    return connection->FlushSend();
}

void CMessageQueue::TransferConnectionToMessageQueue(CMessageQueue& target, tConnectionHandle handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    target.AddSendQueue(handle);
    {
        std::lock_guard<std::recursive_mutex> targetLock(target.m_mutex);
        tQueue* mine = GetSendQueue(handle);
        tQueue* theirs = target.GetSendQueue(handle);
        if (mine && theirs)
        {
            // Mapping a handle again to its own delegate must leave the queue as it was.
            if (mine != theirs)
            {
                *theirs = *mine;
                mine->clear();
            }
        }
        else
            LOG_ERROR(
                "ERROR! - Unable to transfer contents of send queue - both source and target send queues must exist");
    }
    target.AddReceiveQueue(handle);
    {
        std::lock_guard<std::recursive_mutex> targetLock(target.m_mutex);
        tQueue* mine = GetReceiveQueue(handle);
        tQueue* theirs = target.GetReceiveQueue(handle);
        if (mine && theirs)
        {
            if (mine != theirs)
            {
                *theirs = *mine;
                mine->clear();
            }
        }
        else
            LOG_ERROR("ERROR! Unable to transfer contents of receive queue - both source and target send queues must "
                      "exist");
    }
}

void CMessageQueue::Adopt(tConnectionHandle oldHandle, tConnectionHandle newHandle)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (oldHandle == newHandle)
        return;
    const auto adoptOne =
        [&](std::map<tConnectionHandle, tQueue>& queues, const char* existsText, const char* missingText)
    {
        if (queues.count(newHandle) != 0)
            BR_ASSERT(false, StringHelper::Format(existsText, MessageQueueHandleArg(newHandle)).c_str());
        auto old = queues.find(oldHandle);
        if (old == queues.end())
        {
            BR_ASSERT(false, StringHelper::Format(missingText, MessageQueueHandleArg(oldHandle)).c_str());
            return;
        }
        if (newHandle != 0)
            queues.emplace(newHandle, std::move(old->second));
        queues.erase(oldHandle);
    };
    adoptOne(m_sendQueues, "## Message Queue - Send queue already exists for new connection %llu",
             "## Message Queue - No send queue exists for old connection %llu");
    adoptOne(m_receiveQueues, "## Message Queue - Receive queue already exists for new connection %llu",
             "## Message Queue - No receive queue exists for old connection %llu");
}

size_t CMessageQueue::GetSendQueueSize(tConnectionHandle handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    tQueue* queue = GetSendQueue(handle);
    return queue ? queue->size() : 0;
}

CMessageQueue::tQueue* CMessageQueue::GetSendQueue(tConnectionHandle handle)
{
    auto found = m_sendQueues.find(handle);
    return found == m_sendQueues.end() ? nullptr : &found->second;
}

CMessageQueue::tQueue* CMessageQueue::GetReceiveQueue(tConnectionHandle handle)
{
    auto found = m_receiveQueues.find(handle);
    return found == m_receiveQueues.end() ? nullptr : &found->second;
}
