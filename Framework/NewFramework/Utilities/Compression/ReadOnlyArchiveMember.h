#pragma once

#include <string>

#include "Framework/NewFramework/IO/File.h"

// What every archive member shares: it is named, reports short reads the same way, and refuses
// every write.
class CReadOnlyArchiveMember : public IFile
{
public:
    explicit CReadOnlyArchiveMember(std::string name) : m_sName(std::move(name)) {}

    const std::string& GetFilePath() const override { return m_sName; }

    // ReadBytes with a result: anything short of the count asked for is not completed.
    SFileIOResult ReadBytesWithResult(uint8_t* destination, size_t count) override;

    bool WriteString(const std::string& text, eWriteSyncBehaviour behaviour) override;
    SFileIOResult WriteStringWithResult(const std::string& text, eWriteSyncBehaviour behaviour) override;
    uint64_t WriteBytes(const uint8_t* source, uint64_t count, eWriteSyncBehaviour behaviour) override;
    SFileIOResult WriteBytesWithResult(const uint8_t* source, uint64_t count, eWriteSyncBehaviour behaviour) override;

protected:
    std::string m_sName;
};
