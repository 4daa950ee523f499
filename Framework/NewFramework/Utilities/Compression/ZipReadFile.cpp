#include "Framework/NewFramework/Utilities/Compression/ZipReadFile.h"

#include <unzip.h>

#include <algorithm>
#include <climits>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/Compression/ZipArchive.h"

namespace
{
// Reads go in chunks that an int can count.
constexpr uint64_t kReadChunk = 1u << 30;
// The first piece a whole-member string read asks for; each later piece doubles what it has.
constexpr uint64_t kFirstStringChunk = 1u << 20;
} // namespace

CZipReadFile::CZipReadFile(void* reader, const std::string& name, const CZipMemberStream::SMember& member,
                           const char* password)
    : CReadOnlyArchiveMember(name), m_reader(reader), m_uncompressedSize(member.uncompressedSize),
      m_pStream(std::make_unique<CZipMemberStream>(reader, member, password))
{
}

CZipReadFile::~CZipReadFile()
{
    Close(eWriteSync_System);
}

void CZipReadFile::Close(eWriteSyncBehaviour)
{
    if (!m_reader)
        return;
    if (m_bMemberOpen)
        unzCloseCurrentFile(m_reader);
    m_bMemberOpen = false;
    m_reader = nullptr;
}

void CZipReadFile::SetOffset(uint64_t offset)
{
    if (m_reader)
        unzSetOffset64(m_reader, offset);
}

uint64_t CZipReadFile::GetOffset() const
{
    if (!m_reader)
        return UINT64_MAX;
    return unzGetOffset64(m_reader);
}

bool CZipReadFile::FinishMember()
{
    m_bMemberOpen = false;
    unzCloseCurrentFile(m_reader);
    int code = m_pStream->Finish();
    if (code == UNZ_OK)
        return true;
    LOG_ERROR("ZipCpp: Failed to decompress file: %s (code:%d)", m_sName.c_str(), code);
    return false;
}

uint64_t CZipReadFile::ReadBytes(uint8_t* destination, uint64_t count)
{
    if (!m_reader || !m_bMemberOpen || !destination)
        return 0;

    uint64_t total = 0;
    int read = 0;
    while (total < count)
    {
        read = m_pStream->Read(destination + total, static_cast<uint32_t>(std::min(count - total, kReadChunk)));
        if (read <= 0)
            break;
        total += static_cast<uint64_t>(read);
    }
    // The checksum covers the whole member, so it can only be checked at its end.
    bool atEnd = m_pStream->GetBytesProduced() >= m_uncompressedSize || read < 0;
    if (atEnd && !FinishMember())
        return 0;
    return total;
}

bool CZipReadFile::ReadString(std::string& out)
{
    if (!m_reader)
        return false;
    SetOffset(0);
    if (m_uncompressedSize > C_ZipArchive::kMaxMemberSize)
    {
        LOG_ERROR("ZipCpp: File too large to decompress: %s (%llu bytes)", m_sName.c_str(),
                  static_cast<unsigned long long>(m_uncompressedSize));
        return false;
    }
    if (m_uncompressedSize == 0)
    {
        if (m_bMemberOpen && !FinishMember())
            return false;
        out.clear();
        return true;
    }
    // The buffer grows as data arrives, so a size the data cannot fill costs no more than the data.
    std::string buffer;
    uint64_t total = 0;
    while (total < m_uncompressedSize)
    {
        const uint64_t chunk = std::min(m_uncompressedSize - total, std::max<uint64_t>(total, kFirstStringChunk));
        buffer.resize(total + chunk);
        const uint64_t read = ReadBytes(reinterpret_cast<uint8_t*>(buffer.data()) + total, chunk);
        total += read;
        if (read != chunk)
            return false;
    }
    out.swap(buffer);
    return true;
}

SFileIOResult CZipReadFile::ReadStringWithResult(std::string& out)
{
    SFileIOResult result;
    result.bytesAttempted = m_uncompressedSize;
    if (!ReadString(out))
    {
        result.message = "Unable to read archive member '" + m_sName + "'";
        return result;
    }
    result.status = SFileIOResult::eSuccess;
    result.bytesTransferred = m_uncompressedSize;
    return result;
}
