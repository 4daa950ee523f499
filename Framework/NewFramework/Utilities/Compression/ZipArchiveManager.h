#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Framework/NewFramework/IO/FileIOTypes.h"

class C_ZipArchive;

// Every archive opened in the process, by the full path it was opened with. Archives stay open
// until the manager goes; they are registered at start-up, before other threads read through them.
class C_ZipArchiveManager
{
public:
    static C_ZipArchiveManager* Instance();
    // Closes and forgets every archive; tests call it so they start with none. No archive file
    // that streams from an archive may be open.
    static void DestroyInstance();

    // Opens the archive, or reuses the one registered under the path (reopened when the mode changes).
    C_ZipArchive* LoadArchive(const std::string& path, int splitPartCount, eFileOpenMode mode);
    // The archive registered under exactly that path, or null.
    C_ZipArchive* GetArchive(const std::string& path) const;
    // The first archive, in the order of their paths, that holds the member.
    C_ZipArchive* FindSubFile(const std::string& name);

    // The one lock of every archive's state. Not recursive.
    std::mutex& GetLock() { return m_lock; }

private:
    C_ZipArchiveManager() = default;

    std::map<std::string, std::unique_ptr<C_ZipArchive>> m_archives;
    std::mutex m_lock;
};
