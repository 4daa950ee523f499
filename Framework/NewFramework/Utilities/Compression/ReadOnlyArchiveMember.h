#pragma once

#include <string>

#include "Framework/NewFramework/IO/File.h"

// What every archive member shares: it is named, and it refuses every write.
class CReadOnlyArchiveMember : public IFile
{
public:
    explicit CReadOnlyArchiveMember(std::string name) : m_sName(std::move(name)) {}

    const std::string& GetFilePath() const override { return m_sName; }

    bool WriteString(const std::string& text, eWriteSyncBehaviour behaviour) override;
    SFileIOResult WriteStringWithResult(const std::string& text, eWriteSyncBehaviour behaviour) override;
    uint64_t WriteBytes(const uint8_t* source, uint64_t count, eWriteSyncBehaviour behaviour) override;
    SFileIOResult WriteBytesWithResult(const uint8_t* source, uint64_t count, eWriteSyncBehaviour behaviour) override;

protected:
    std::string m_sName;
};
