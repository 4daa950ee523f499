#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/IO/File.h"

// A read-only file over a caller's buffer, so the PNG decoder can read an image held in memory
// (the alpha mask of a JPNG). It never reads past the buffer: a read at the end comes back short,
// which fails the decode.
class PNG_In_Memory : public IFile
{
public:
    PNG_In_Memory(const unsigned char* data, uint32_t length) : m_pData(data), m_uLength(length) {}
    ~PNG_In_Memory() override = default;

    void Close(eWriteSyncBehaviour /*behaviour*/) override {}
    // Always empty: the buffer has no name.
    const std::string& GetFilePath() const override;
    // 0: the decoder reads in the pieces libpng asks for and never needs the length.
    uint64_t GetFileLength() override { return 0; }
    void SetOffset(uint64_t offset) override { m_uOffset = offset; }
    uint64_t GetOffset() const override { return m_uOffset; }

    // Copies up to count bytes from the offset, as many as the buffer still holds.
    uint64_t ReadBytes(uint8_t* destination, uint64_t count) override;

    // Only ReadBytes is served; the rest do nothing.
    bool ReadString(std::string& /*out*/) override { return false; }
    SFileIOResult ReadStringWithResult(std::string& out) override;
    SFileIOResult ReadBytesWithResult(uint8_t* destination, size_t count) override;
    bool WriteString(const std::string& /*text*/, eWriteSyncBehaviour /*behaviour*/) override { return false; }
    SFileIOResult WriteStringWithResult(const std::string& text, eWriteSyncBehaviour behaviour) override;
    uint64_t WriteBytes(const uint8_t* /*source*/, uint64_t /*count*/, eWriteSyncBehaviour /*behaviour*/) override
    {
        return 0;
    }
    SFileIOResult WriteBytesWithResult(const uint8_t* source, uint64_t count, eWriteSyncBehaviour behaviour) override;

private:
    const unsigned char* m_pData; // not owned
    uint32_t m_uLength;
    uint64_t m_uOffset = 0;
};
