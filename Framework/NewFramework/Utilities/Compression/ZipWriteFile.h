#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Framework/NewFramework/IO/File.h"
#include "Framework/NewFramework/Utilities/Compression/ZipCrypto.h"

// A new stored member being written into an archive opened for writing. With a password the
// member is encrypted here and handed to minizip raw, with its size and checksum at close.
class CZipWriteFile : public IFile
{
public:
    // The member must be open in the writer: raw when there is a password.
    CZipWriteFile(void* writer, const std::string& name, const char* password);
    ~CZipWriteFile() override;

    void Close(eWriteSyncBehaviour behaviour) override;
    const std::string& GetFilePath() const override { return m_sName; }
    uint64_t GetFileLength() override { return 0; }
    void SetOffset(uint64_t) override {}
    uint64_t GetOffset() const override { return UINT64_MAX; }

    // Members being written cannot be read.
    bool ReadString(std::string& out) override;
    SFileIOResult ReadStringWithResult(std::string& out) override;
    uint64_t ReadBytes(uint8_t* destination, uint64_t count) override;
    SFileIOResult ReadBytesWithResult(uint8_t* destination, size_t count) override;

    bool WriteString(const std::string& text, eWriteSyncBehaviour behaviour) override;
    SFileIOResult WriteStringWithResult(const std::string& text, eWriteSyncBehaviour behaviour) override;
    uint64_t WriteBytes(const uint8_t* source, uint64_t count, eWriteSyncBehaviour behaviour) override;
    SFileIOResult WriteBytesWithResult(const uint8_t* source, uint64_t count, eWriteSyncBehaviour behaviour) override;

private:
    void* m_writer; // minizip write handle; null after Close
    std::string m_sName;
    std::unique_ptr<CZipCrypto> m_pCipher; // only for encrypted members
    uint64_t m_size = 0;
    uint32_t m_crc = 0;
};
