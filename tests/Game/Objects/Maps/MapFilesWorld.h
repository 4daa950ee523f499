#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

// Level files in a temporary resource folder and a user data folder, with the file access over
// them; the display globals and the log are reset afterwards.
class CMapFilesWorld
{
public:
    CMapFilesWorld()
        : m_resources("KESH5_RESOURCES", (m_folder / "resources").c_str()),
          m_data("XDG_DATA_HOME", (m_folder / "data").c_str()), m_cache("XDG_CACHE_HOME", (m_folder / "cache").c_str()),
          fileIO(std::make_unique<OSXFileIO>())
    {
        CGlobalVariables::DestroyInstance();
    }
    ~CMapFilesWorld()
    {
        CGlobalVariables::DestroyInstance();
        CLogging::DestroySingleton();
    }
    CMapFilesWorld(const CMapFilesWorld&) = delete;
    CMapFilesWorld& operator=(const CMapFilesWorld&) = delete;

    // Writes an asset, "Assets/..." relative to the resource root.
    void WriteAsset(const std::string& asset, const std::string& bytes) const
    {
        m_folder.WriteFile("resources/" + asset, bytes);
    }
    std::string DocumentPath(const std::string& name) const { return fileIO->GetPath(eFileLocation_Documents, name); }

private:
    CTempDir m_folder;
    CScopedEnv m_resources;
    CScopedEnv m_data;
    CScopedEnv m_cache;

public:
    std::unique_ptr<OSXFileIO> fileIO;
};
