#include "Framework/NewFramework/Graphics/Management/PNG_In_Memory.h"

#include <cstring>

const std::string& PNG_In_Memory::GetFilePath() const
{
    static const std::string empty;
    return empty;
}

uint64_t PNG_In_Memory::ReadBytes(uint8_t* destination, uint64_t count)
{
    if (destination == nullptr || m_pData == nullptr || m_uOffset >= m_uLength)
        return 0;
    const uint64_t available = m_uLength - m_uOffset;
    const uint64_t copied = count < available ? count : available;
    std::memcpy(destination, m_pData + m_uOffset, copied);
    m_uOffset += copied;
    return copied;
}

SFileIOResult PNG_In_Memory::ReadStringWithResult(std::string& /*out*/)
{
    return SFileIOResult{};
}

SFileIOResult PNG_In_Memory::ReadBytesWithResult(uint8_t* /*destination*/, size_t /*count*/)
{
    return SFileIOResult{};
}

SFileIOResult PNG_In_Memory::WriteStringWithResult(const std::string& /*text*/, eWriteSyncBehaviour /*behaviour*/)
{
    return SFileIOResult{};
}

SFileIOResult PNG_In_Memory::WriteBytesWithResult(const uint8_t* /*source*/, uint64_t /*count*/,
                                                  eWriteSyncBehaviour /*behaviour*/)
{
    return SFileIOResult{};
}
