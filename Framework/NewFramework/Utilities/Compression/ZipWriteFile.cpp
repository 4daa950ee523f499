#include "Framework/NewFramework/Utilities/Compression/ZipWriteFile.h"

#include <zip.h>

#include <algorithm>

namespace
{
constexpr uint64_t kWriteChunk = 1u << 30;

SFileIOResult NotReadable(const std::string& name)
{
    SFileIOResult result;
    result.message = "Archive member '" + name + "' is open for writing";
    return result;
}
} // namespace

CZipWriteFile::CZipWriteFile(void* writer, const std::string& name) : m_writer(writer), m_sName(name)
{
}

CZipWriteFile::~CZipWriteFile()
{
    Close(eWriteSync_System);
}

void CZipWriteFile::Close(eWriteSyncBehaviour)
{
    if (!m_writer)
        return;
    zipCloseFileInZip(m_writer);
    m_writer = nullptr;
}

bool CZipWriteFile::ReadString(std::string&)
{
    return false;
}

SFileIOResult CZipWriteFile::ReadStringWithResult(std::string&)
{
    return NotReadable(m_sName);
}

uint64_t CZipWriteFile::ReadBytes(uint8_t*, uint64_t)
{
    return 0;
}

SFileIOResult CZipWriteFile::ReadBytesWithResult(uint8_t*, size_t)
{
    return NotReadable(m_sName);
}

uint64_t CZipWriteFile::WriteBytes(const uint8_t* source, uint64_t count, eWriteSyncBehaviour)
{
    if (!m_writer || (!source && count > 0))
        return 0;
    uint64_t written = 0;
    while (written < count)
    {
        unsigned chunk = static_cast<unsigned>(std::min(count - written, kWriteChunk));
        if (zipWriteInFileInZip(m_writer, source + written, chunk) != ZIP_OK)
            return 0;
        written += chunk;
    }
    return count;
}

SFileIOResult CZipWriteFile::WriteBytesWithResult(const uint8_t* source, uint64_t count,
                                                  eWriteSyncBehaviour behaviour)
{
    SFileIOResult result;
    uint64_t written = WriteBytes(source, count, behaviour);
    if (m_writer && written == count)
    {
        result.status = SFileIOResult::eSuccess;
        result.bytesTransferred = written;
    }
    else
    {
        result.message = "Unable to write archive member '" + m_sName + "'";
    }
    return result;
}

bool CZipWriteFile::WriteString(const std::string& text, eWriteSyncBehaviour)
{
    if (!m_writer)
        return false;
    return WriteBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), eWriteSync_Force) == text.size();
}

SFileIOResult CZipWriteFile::WriteStringWithResult(const std::string& text, eWriteSyncBehaviour behaviour)
{
    return WriteBytesWithResult(reinterpret_cast<const uint8_t*>(text.data()), text.size(), behaviour);
}
