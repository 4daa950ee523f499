#include "Game/Settings/LocalSettings.h"

#include <memory>
#include <utility>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/IO/File.h"
#include "Framework/NewFramework/Serialization/ArchiveUtilities.h"
#include "Framework/NewFramework/Serialization/JSONArchive.h"
#include "Game/Application/GlobalGameValues.h"

bool LocalSettings::DoesLocalSettingsFileExist(CBaseFileIO* fileIO)
{
    return fileIO && fileIO->FileExists(c_LocalSettingsFile, fileIO->m_documentPolicy);
}

bool LocalSettings::ReadLocalSettingsFile(CBaseFileIO* fileIO, LocalSettings& settings)
{
    if (!fileIO)
        return false;
    // A record that fails half-way must not leave half its values behind.
    LocalSettings read = settings;
    if (!decrypt_and_deserialize(read, fileIO, c_LocalSettingsFile, fileIO->m_documentPolicy, true))
        return false;
    settings = read;
    return true;
}

bool decrypt_and_deserialize(LocalSettings& record, CBaseFileIO* files, const std::string& fileName,
                             const CFilePolicy& policy, bool versioned)
{
    if (!files)
    {
        LOG_ERROR("Couldn't load file %s: No file manager has been set in CJSONWrapper instance.", fileName.c_str());
        return false;
    }
    // A first start has no file yet: that is no error to log.
    if (!files->FileExists(fileName, policy))
        return false;
    std::unique_ptr<IFile> file(files->OpenFile(fileName, policy, eFileOpenMode_Read));
    std::string text;
    if (!file || !file->ReadString(text))
        return false;
    file.reset();
    return decrypt_and_deserialize<JSONArchive>(record, std::move(text), versioned);
}
