#include "Framework/NewFramework/Utilities/Compression/ReadOnlyArchiveMember.h"

namespace
{
SFileIOResult NotWritable(const std::string& name)
{
    SFileIOResult result;
    result.status = SFileIOResult::eNotCompleted;
    result.message = "Archive member '" + name + "' cannot be written";
    return result;
}
} // namespace

SFileIOResult CReadOnlyArchiveMember::ReadBytesWithResult(uint8_t* destination, size_t count)
{
    SFileIOResult result;
    result.bytesAttempted = count;
    result.bytesTransferred = ReadBytes(destination, count);
    if (count > 0 && result.bytesTransferred == count)
    {
        result.status = SFileIOResult::eSuccess;
    }
    else
    {
        result.status = SFileIOResult::eNotCompleted;
        result.message = "Read fewer bytes than asked from archive member '" + m_sName + "'";
    }
    return result;
}

bool CReadOnlyArchiveMember::WriteString(const std::string&, eWriteSyncBehaviour)
{
    return false;
}

SFileIOResult CReadOnlyArchiveMember::WriteStringWithResult(const std::string&, eWriteSyncBehaviour)
{
    return NotWritable(m_sName);
}

uint64_t CReadOnlyArchiveMember::WriteBytes(const uint8_t*, uint64_t, eWriteSyncBehaviour)
{
    return 0;
}

SFileIOResult CReadOnlyArchiveMember::WriteBytesWithResult(const uint8_t*, uint64_t, eWriteSyncBehaviour)
{
    return NotWritable(m_sName);
}
