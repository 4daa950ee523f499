#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Framework/NewFramework/Utilities/Compression/ZipCrypto.h"

struct z_stream_s;

// Turns a member's stored bytes, read raw from minizip, into its data: decrypts them with the
// archive password when the member is encrypted and inflates them when it is deflated, keeping
// the checksum as it goes. Only Finish can say whether the data was right: a wrong password or a
// damaged member shows as a bad checksum, at the latest.
class CZipMemberStream
{
public:
    // What the archive directory says about the member.
    struct SMember
    {
        int method = 0; // 0 stored, 8 deflated; others are not supported
        bool encrypted = false;
        uint64_t compressedSize = 0; // the stored bytes, encryption header included
        uint64_t uncompressedSize = 0;
        uint32_t crc = 0;
    };

    // The reader must have the member open raw (unzOpenCurrentFile2 with raw set).
    CZipMemberStream(void* reader, const SMember& member, const char* password);
    ~CZipMemberStream();
    CZipMemberStream(const CZipMemberStream&) = delete;
    CZipMemberStream& operator=(const CZipMemberStream&) = delete;

    // Whether the member's method can be read at all.
    bool IsSupported() const;
    // Whether the stored bytes can hold the declared size: a stored member's two sizes agree, and a
    // deflated one declares no more than deflate can make of its stored bytes. The directory is
    // outside input, and its size decides what a read allocates.
    bool HasPlausibleSize() const;
    // Up to count bytes (at most INT_MAX) of the member's data, never past its size; 0 at its end;
    // negative: a minizip or zlib error code.
    int Read(uint8_t* destination, uint32_t count);
    // UNZ_OK when the whole member was produced and its checksum matches, else UNZ_CRCERROR.
    int Finish() const;
    uint64_t GetBytesProduced() const { return m_produced; }

private:
    // Refills the input from the reader, decrypting it; false at the end of the stored bytes.
    bool FillInput(int& error);

    void* m_reader;
    SMember m_member;
    std::unique_ptr<CZipCrypto> m_pCipher;   // only for encrypted members
    std::unique_ptr<z_stream_s> m_pInflater; // only for deflated members
    size_t m_headerToSkip = 0;               // encryption header bytes not yet passed
    bool m_bEnded = false;                   // the deflate stream has ended
    std::vector<uint8_t> m_input;
    size_t m_inputStart = 0;
    size_t m_inputEnd = 0;
    uint64_t m_produced = 0;
    uint32_t m_crc = 0;
};
