#include "Framework/NewFramework/Utilities/Compression/ZipWriteFile.h"

#include <zip.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
constexpr uint64_t kWriteChunk = 1u << 20;

SFileIOResult NotReadable(const std::string& name)
{
    SFileIOResult result;
    result.message = "Archive member '" + name + "' is open for writing";
    return result;
}
} // namespace

CZipWriteFile::CZipWriteFile(void* writer, const std::string& name, const char* password)
    : m_writer(writer), m_sName(name)
{
    m_crc = static_cast<uint32_t>(crc32(0L, Z_NULL, 0));
    if (!password || !m_writer)
        return;

    // The header: eleven random bytes and the check value, which is 0 because the member's
    // checksum is not known yet.
    m_pCipher = std::make_unique<CZipCrypto>(password);
    uint8_t header[CZipCrypto::kHeaderSize] = {};
    std::random_device random;
    for (size_t i = 0; i + 1 < CZipCrypto::kHeaderSize; ++i)
        header[i] = static_cast<uint8_t>(random() & 0xFF);
    m_pCipher->Encrypt(header, sizeof(header));
    if (zipWriteInFileInZip(m_writer, header, sizeof(header)) != ZIP_OK)
        Close(eWriteSync_System);
}

CZipWriteFile::~CZipWriteFile()
{
    Close(eWriteSync_System);
}

void CZipWriteFile::Close(eWriteSyncBehaviour)
{
    if (!m_writer)
        return;
    if (m_pCipher)
        zipCloseFileInZipRaw64(m_writer, m_size, m_crc);
    else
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
    std::vector<uint8_t> encrypted;
    while (written < count)
    {
        unsigned chunk = static_cast<unsigned>(std::min(count - written, kWriteChunk));
        const uint8_t* bytes = source + written;
        m_crc = static_cast<uint32_t>(crc32(m_crc, bytes, chunk));
        if (m_pCipher)
        {
            encrypted.assign(bytes, bytes + chunk);
            m_pCipher->Encrypt(encrypted.data(), encrypted.size());
            bytes = encrypted.data();
        }
        if (zipWriteInFileInZip(m_writer, bytes, chunk) != ZIP_OK)
            return 0;
        written += chunk;
        m_size += chunk;
    }
    return count;
}

SFileIOResult CZipWriteFile::WriteBytesWithResult(const uint8_t* source, uint64_t count, eWriteSyncBehaviour behaviour)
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
