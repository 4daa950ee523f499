#include "Framework/NewFramework/Utilities/Compression/ZipMemberStream.h"

#include <unzip.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
constexpr size_t kInputChunk = 16384;
} // namespace

CZipMemberStream::CZipMemberStream(void* reader, const SMember& member, const char* password)
    : m_reader(reader), m_member(member), m_input(kInputChunk)
{
    m_crc = static_cast<uint32_t>(crc32(0L, Z_NULL, 0));
    if (m_member.encrypted)
    {
        m_pCipher = std::make_unique<CZipCrypto>(password ? password : "");
        m_headerToSkip = CZipCrypto::kHeaderSize;
    }

    if (m_member.method == Z_DEFLATED)
    {
        m_pInflater = std::make_unique<z_stream>();
        memset(m_pInflater.get(), 0, sizeof(z_stream));
        // Zip members hold raw deflate data, without a zlib header.
        if (inflateInit2(m_pInflater.get(), -MAX_WBITS) != Z_OK)
            m_pInflater.reset();
    }
}

CZipMemberStream::~CZipMemberStream()
{
    if (m_pInflater)
        inflateEnd(m_pInflater.get());
}

bool CZipMemberStream::IsSupported() const
{
    return m_member.method == 0 || (m_member.method == Z_DEFLATED && m_pInflater);
}

bool CZipMemberStream::HasPlausibleSize() const
{
    const uint64_t header = m_member.encrypted ? CZipCrypto::kHeaderSize : 0;
    if (m_member.compressedSize < header)
        return m_member.uncompressedSize == 0 && m_member.compressedSize == 0;
    const uint64_t stored = m_member.compressedSize - header;
    if (m_member.method == 0)
        return stored == m_member.uncompressedSize;
    // Deflate makes at most 1032 bytes of one stored byte (zlib's documented limit).
    constexpr uint64_t kMaxDeflateRatio = 1032;
    return m_member.uncompressedSize <= stored * kMaxDeflateRatio;
}

bool CZipMemberStream::FillInput(int& error)
{
    error = UNZ_OK;
    while (true)
    {
        int read = unzReadCurrentFile(m_reader, m_input.data(), static_cast<unsigned>(m_input.size()));
        if (read < 0)
        {
            error = read;
            return false;
        }
        if (read == 0)
            return false;

        m_inputStart = 0;
        m_inputEnd = static_cast<size_t>(read);
        if (m_pCipher)
            m_pCipher->Decrypt(m_input.data(), m_inputEnd);
        // The encryption header only sets the keys going; it is not data.
        size_t skip = std::min(m_headerToSkip, m_inputEnd);
        m_inputStart = skip;
        m_headerToSkip -= skip;
        if (m_inputStart < m_inputEnd)
            return true;
    }
}

int CZipMemberStream::Read(uint8_t* destination, uint32_t count)
{
    if (!IsSupported())
        return UNZ_BADZIPFILE;
    uint64_t remaining = m_member.uncompressedSize - std::min(m_produced, m_member.uncompressedSize);
    uint32_t wanted = static_cast<uint32_t>(std::min<uint64_t>({count, remaining, INT_MAX}));

    uint32_t done = 0;
    while (done < wanted && !m_bEnded)
    {
        if (m_inputStart == m_inputEnd)
        {
            int error = UNZ_OK;
            if (!FillInput(error))
            {
                if (error != UNZ_OK)
                    return error;
                break;
            }
        }

        if (m_member.method == 0)
        {
            uint32_t copied = static_cast<uint32_t>(std::min<size_t>(wanted - done, m_inputEnd - m_inputStart));
            memcpy(destination + done, m_input.data() + m_inputStart, copied);
            m_inputStart += copied;
            done += copied;
            continue;
        }

        z_stream& inflater = *m_pInflater;
        inflater.next_in = m_input.data() + m_inputStart;
        inflater.avail_in = static_cast<uInt>(m_inputEnd - m_inputStart);
        inflater.next_out = destination + done;
        inflater.avail_out = wanted - done;
        int status = inflate(&inflater, Z_SYNC_FLUSH);
        bool progressed = inflater.avail_in != m_inputEnd - m_inputStart || inflater.avail_out != wanted - done;
        m_inputStart = m_inputEnd - inflater.avail_in;
        done = wanted - inflater.avail_out;
        if (status == Z_STREAM_END)
            m_bEnded = true;
        else if ((status != Z_OK && status != Z_BUF_ERROR) || !progressed)
            return status < 0 ? status : Z_DATA_ERROR;
    }

    m_crc = static_cast<uint32_t>(crc32(m_crc, destination, done));
    m_produced += done;
    return static_cast<int>(done);
}

int CZipMemberStream::Finish() const
{
    if (m_produced == m_member.uncompressedSize && m_crc == m_member.crc)
        return UNZ_OK;
    return UNZ_CRCERROR;
}
