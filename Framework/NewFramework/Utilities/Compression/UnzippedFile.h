#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/Utilities/Compression/ReadOnlyArchiveMember.h"

// An archive member decompressed whole into memory. It owns its buffer and no longer needs the
// archive. The buffer holds four zero bytes behind the member, so it reads as zero-terminated text.
class CUnzippedFile : public CReadOnlyArchiveMember
{
public:
    // Takes the buffer (from malloc, at least length + 4 bytes).
    CUnzippedFile(uint8_t* data, uint32_t length, const std::string& name);
    ~CUnzippedFile() override;

    // The member's bytes followed by four zero bytes; null once closed.
    const uint8_t* GetData() const { return m_pData; }

    // Frees the data.
    void Close(eWriteSyncBehaviour behaviour) override;
    uint64_t GetFileLength() override { return m_length; }
    // Offsets beyond the member stop at its end.
    void SetOffset(uint64_t offset) override;
    uint64_t GetOffset() const override { return m_offset; }

    // The whole member, whatever the offset.
    bool ReadString(std::string& out) override;
    SFileIOResult ReadStringWithResult(std::string& out) override;
    // Copies from the offset, never past the end of the member.
    uint64_t ReadBytes(uint8_t* destination, uint64_t count) override;

    // Members are read-only.

private:
    uint8_t* m_pData;
    uint8_t* m_pCursor = nullptr; // null until the first read or SetOffset
    uint64_t m_offset = 0;
    uint32_t m_length;
};
