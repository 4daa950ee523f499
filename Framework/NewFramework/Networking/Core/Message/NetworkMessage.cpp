#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"

#include <atomic>

namespace
{
// Advanced on the main thread and on the network threads alike.
std::atomic<uint64_t> s_uMessageID{0};
} // namespace

CNetworkMessage::CNetworkMessage() : m_uMessageID(GenerateMessageID()) {}

uint64_t CNetworkMessage::GenerateMessageID()
{
    return s_uMessageID.fetch_add(1) + 1;
}

void CNetworkMessage::ResetMessageIDCounter()
{
    s_uMessageID.store(0);
}

bool CNetworkMessage::Deserialize(const CNetworkMessage& /*source*/)
{
    return true;
}

void CNetworkMessage::AddRaw(const void* bytes, size_t width)
{
    size_t offset = m_uWriteLength;
    m_buffer.resize(m_buffer.size() + width, 0);
    std::memcpy(m_buffer.data() + offset, bytes, width);
    m_uWriteLength += static_cast<uint32_t>(width);
}

void CNetworkMessage::Add(const std::string& text)
{
    uint32_t length = static_cast<uint32_t>(text.size());
    size_t offset = m_uWriteLength;
    m_buffer.resize(m_buffer.size() + 4 + length, 0);
    std::memcpy(m_buffer.data() + offset, &length, 4);
    if (length > 0)
        std::memcpy(m_buffer.data() + offset + 4, text.data(), length);
    m_uWriteLength += 4 + length;
}

bool CNetworkMessage::RetrieveRaw(void* out, size_t width)
{
    if (m_bReadFailed)
        return false;
    if (static_cast<uint64_t>(m_uReadPosition) + width > m_buffer.size())
    {
        m_bReadFailed = true;
        return false;
    }
    std::memcpy(out, m_buffer.data() + m_uReadPosition, width);
    m_uReadPosition += static_cast<uint32_t>(width);
    return true;
}

bool CNetworkMessage::Retrieve(bool* out)
{
    unsigned char byte = 0;
    if (!RetrieveRaw(&byte, 1))
        return false;
    *out = byte != 0;
    return true;
}

bool CNetworkMessage::Retrieve(std::string* out)
{
    if (m_bReadFailed)
        return false;
    uint64_t position = m_uReadPosition;
    if (position + 4 > m_buffer.size())
    {
        m_bReadFailed = true;
        return false;
    }
    uint32_t length = 0;
    std::memcpy(&length, m_buffer.data() + position, 4);
    m_uReadPosition = static_cast<uint32_t>(position + 4);
    uint64_t end = position + 4 + length;
    if (end > 0xFFFFFFFFull || end > m_buffer.size())
    {
        m_bReadFailed = true;
        return false;
    }
    out->assign(reinterpret_cast<const char*>(m_buffer.data() + position + 4), length);
    m_uReadPosition = static_cast<uint32_t>(end);
    return true;
}

void CNetworkMessage::CopyBytesFrom(const CNetworkMessage& source)
{
    if (&source != this)
    {
        m_buffer = source.m_buffer;
        // Anything added later goes after the copied bytes, not over them.
        m_uWriteLength = static_cast<uint32_t>(m_buffer.size());
    }
    // A message object read twice starts each reading at its tag.
    ResetRead();
}

bool CNetworkMessage::RetrieveTag(const char* tag)
{
    std::string read;
    if (!Retrieve(&read))
        return false;
    return read == tag;
}
