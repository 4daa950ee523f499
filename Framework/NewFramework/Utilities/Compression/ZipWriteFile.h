#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/IO/File.h"

// A new member being written into an archive opened for writing.
class CZipWriteFile : public IFile
{
public:
    CZipWriteFile(void* writer, const std::string& name);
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
    SFileIOResult WriteBytesWithResult(const uint8_t* source, uint64_t count,
                                       eWriteSyncBehaviour behaviour) override;

private:
    void* m_writer; // minizip write handle; null after Close
    std::string m_sName;
};
