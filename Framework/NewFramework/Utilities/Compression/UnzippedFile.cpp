#include "Framework/NewFramework/Utilities/Compression/UnzippedFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

CUnzippedFile::CUnzippedFile(uint8_t* data, uint32_t length, const std::string& name)
    : CReadOnlyArchiveMember(name), m_pData(data), m_length(length)
{
}

CUnzippedFile::~CUnzippedFile()
{
    free(m_pData);
}

void CUnzippedFile::Close(eWriteSyncBehaviour)
{
    free(m_pData);
    m_pData = nullptr;
    m_pCursor = nullptr;
}

void CUnzippedFile::SetOffset(uint64_t offset)
{
    if (!m_pData)
        return;
    m_offset = std::min<uint64_t>(offset, m_length);
    m_pCursor = m_pData + m_offset;
}

bool CUnzippedFile::ReadString(std::string& out)
{
    if (!m_pData)
        return false;
    out.assign(reinterpret_cast<const char*>(m_pData), m_length);
    return true;
}

SFileIOResult CUnzippedFile::ReadStringWithResult(std::string& out)
{
    SFileIOResult result;
    if (!ReadString(out))
    {
        result.message = "Archive member '" + m_sName + "' is closed";
        return result;
    }
    result.status = SFileIOResult::eSuccess;
    result.bytesAttempted = m_length;
    result.bytesTransferred = m_length;
    return result;
}

uint64_t CUnzippedFile::ReadBytes(uint8_t* destination, uint64_t count)
{
    if (!m_pData || !destination || count == 0)
        return 0;
    if (!m_pCursor)
        m_pCursor = m_pData;
    uint64_t available = m_length - m_offset;
    uint64_t copied = std::min(count, available);
    memcpy(destination, m_pCursor, copied);
    m_pCursor += copied;
    m_offset += copied;
    return copied;
}
