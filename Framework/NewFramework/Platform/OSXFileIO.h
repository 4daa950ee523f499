#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/IO/BaseFileIO.h"

// The desktop platform's file access (this is the Linux one). It fixes the storage roots: the
// folder that holds "Assets/" as the asset root, and the user's XDG data and cache folders and a
// private temporary folder, or the Steam user's folders when the Steam client runs.
class OSXFileIO : public CBaseFileIO
{
public:
    OSXFileIO();

    uint64_t GetFreeDiskSpace(const std::string& path) const override;
    // Created beside its path and renamed into place, so an old file stays whole on failure.
    SFileIOResult CreateFileZeroed(const std::string& name, const CFilePolicy& policy, uint64_t size) override;
    bool CreateDirectoryForPath(const std::string& folderPath) override;

    // Copies the documents of older versions into the Steam user's folder; true when it tried.
    bool MoveSteamDataToCorrectLocation();
};
