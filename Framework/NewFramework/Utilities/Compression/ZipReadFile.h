#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Framework/NewFramework/Utilities/Compression/ReadOnlyArchiveMember.h"
#include "Framework/NewFramework/Utilities/Compression/ZipMemberStream.h"

// An archive member read as a stream through the archive's shared reader, so opening another
// member of the archive ends it. The member's checksum is checked when its last byte is read: a
// mismatch (a wrong password, a damaged archive) fails that read.
class CZipReadFile : public CReadOnlyArchiveMember
{
public:
    // The member must be open raw as the reader's current member.
    CZipReadFile(void* reader, const std::string& name, const CZipMemberStream::SMember& member, const char* password);
    ~CZipReadFile() override;

    // Whether the member's method can be read.
    bool IsReadable() const { return m_pStream->IsSupported() && m_pStream->HasPlausibleSize(); }

    void Close(eWriteSyncBehaviour behaviour) override;
    uint64_t GetFileLength() override { return m_uncompressedSize; }
    // minizip's directory offset of the reader, not a position inside the member.
    void SetOffset(uint64_t offset) override;
    uint64_t GetOffset() const override;

    bool ReadString(std::string& out) override;
    SFileIOResult ReadStringWithResult(std::string& out) override;
    uint64_t ReadBytes(uint8_t* destination, uint64_t count) override;

private:
    // Closes the member once it has been read to the end; false when its checksum is wrong.
    bool FinishMember();

    void* m_reader; // minizip read handle; null after Close
    uint64_t m_uncompressedSize;
    std::unique_ptr<CZipMemberStream> m_pStream;
    bool m_bMemberOpen = true;
};
