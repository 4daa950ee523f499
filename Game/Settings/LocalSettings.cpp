#include "Game/Settings/LocalSettings.h"

#include <memory>

#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/IO/File.h"
#include "Framework/NewFramework/Serialization/ArchiveUtilities.h"
#include "Framework/NewFramework/Serialization/JSONArchive.h"
#include "Game/GlobalGameValues.h"

bool LocalSettings::DoesLocalSettingsFileExist(CBaseFileIO* fileIO)
{
    return fileIO && fileIO->FileExists(c_LocalSettingsFile, fileIO->m_documentPolicy);
}

bool LocalSettings::ReadLocalSettingsFile(CBaseFileIO* fileIO, LocalSettings& settings)
{
    if (!fileIO)
        return false;
    std::unique_ptr<IFile> file(fileIO->OpenFile(c_LocalSettingsFile, fileIO->m_documentPolicy, eFileOpenMode_Read));
    std::string text;
    if (!file || !file->ReadString(text))
        return false;
    // A record that fails half-way must not leave half its values behind.
    LocalSettings read = settings;
    if (!decrypt_and_deserialize<JSONArchive>(read, text, true))
        return false;
    settings = read;
    return true;
}
