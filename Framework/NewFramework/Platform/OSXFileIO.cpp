#include "Framework/NewFramework/Platform/OSXFileIO.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "BuildInfo.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace fs = std::filesystem;

namespace
{
// The sub-folder of the user's data and cache folders, and the prefix of the temporary folder.
constexpr const char* kApplicationFolder = "kesh5";

std::string AbsoluteEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

std::string HomeFolder()
{
    std::string home = AbsoluteEnvironment("HOME");
    if (!home.empty())
        return home;
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof(buffer), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/tmp";
}

// An XDG base folder: the variable when it holds an absolute path, else the fallback below home.
std::string XdgFolder(const char* variable, const char* fallbackBelowHome)
{
    std::string folder = AbsoluteEnvironment(variable);
    if (folder.empty())
        folder = HomeFolder() + "/" + fallbackBelowHome;
    return folder + "/" + kApplicationFolder;
}

bool HoldsAssets(const fs::path& folder)
{
    std::error_code error;
    return !folder.empty() && fs::is_directory(folder / "Assets", error);
}

// The folder that holds "Assets/": KESH5_RESOURCES, else beside the executable, else the build's
// generated content (the source tree holds only its sources).
std::string ResourceFolder()
{
    const char* configured = std::getenv("KESH5_RESOURCES");
    if (configured && configured[0] != '\0')
        return configured;

    std::error_code error;
    fs::path executableFolder = fs::read_symlink("/proc/self/exe", error).parent_path();
    if (HoldsAssets(executableFolder))
        return executableFolder.string();
    if (HoldsAssets(KESH5_RESOURCE_DIR))
        return KESH5_RESOURCE_DIR;

    LOG_WARNING("No Assets folder beside the executable (%s) or in the build (%s); set KESH5_RESOURCES",
                executableFolder.c_str(), KESH5_RESOURCE_DIR);
    return KESH5_RESOURCE_DIR;
}

// A folder only this user can enter: <TMPDIR or /tmp>/kesh5-<uid>, mode 0700. One that someone
// else owns, or that is a link, is not used; a fresh unique folder takes its place.
std::string PrivateUserFolder(const std::string& base)
{
    uid_t user = getuid();
    std::string folder =
        StringHelper::Format("%s/%s-%u", base.c_str(), kApplicationFolder, static_cast<unsigned>(user));

    if (mkdir(folder.c_str(), 0700) == 0)
        return folder;
    struct stat status = {};
    if (errno == EEXIST && lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == user)
    {
        if ((status.st_mode & 077) == 0 || chmod(folder.c_str(), 0700) == 0)
            return folder;
    }

    std::string pattern = folder + "-XXXXXX";
    if (mkdtemp(pattern.data()))
        return pattern;
    return std::string();
}

// This run's own folder inside the user's private one: two games of one user (two players on one
// machine) each have theirs, so the first to end and remove its own leaves the other's in place.
std::string PrivateTemporaryFolder()
{
    std::string base = AbsoluteEnvironment("TMPDIR");
    if (base.empty())
        base = "/tmp";
    std::string user = PrivateUserFolder(base);
    std::string run = user.empty() ? std::string() : user + "/run-XXXXXX";
    if (!run.empty() && mkdtemp(run.data()))
        return run;
    LOG_ERROR("Could not make a private temporary folder below %s (%s)", base.c_str(),
              CCore::ThreadSafeStrError(errno).c_str());
    return std::string();
}

// The Steam user's data folder when the Steam client runs and has a user; else empty.
std::string SteamUserFolder()
{
    std::string folder;
    if (!CSteamInterface::IsSteamRunning() || !CSteamInterface::GetUserDataFolder(folder))
        return std::string();
    return folder;
}
} // namespace

OSXFileIO::OSXFileIO()
{
    AddSupportedStorage(eFileLocation_Asset, ResourceFolder());

    std::string steamFolder = SteamUserFolder();
    if (!steamFolder.empty())
    {
        std::string base = steamFolder + "/Data";
        AddSupportedStorage(eFileLocation_Documents, base + "/Docs");
        AddSupportedStorage(eFileLocation_Cache, base + "/Cache");
        AddSupportedStorage(eFileLocation_Temporary, base + "/Temp");
        return;
    }

    AddSupportedStorage(eFileLocation_Documents, XdgFolder("XDG_DATA_HOME", ".local/share"));
    AddSupportedStorage(eFileLocation_Cache, XdgFolder("XDG_CACHE_HOME", ".cache"));
    std::string temporary = PrivateTemporaryFolder();
    if (!temporary.empty())
        AddSupportedStorage(eFileLocation_Temporary, temporary);
}

bool OSXFileIO::MoveSteamDataToCorrectLocation()
{
    std::string steamFolder = SteamUserFolder();
    if (steamFolder.empty())
        return false;

    std::error_code error;
    fs::path oldFolder = XdgFolder("XDG_DATA_HOME", ".local/share");
    fs::path newFolder = steamFolder + "/Data/Docs";
    if (!fs::is_directory(oldFolder, error) || fs::exists(newFolder, error))
        return false;
    if (!fs::create_directories(newFolder, error))
        return true;

    // Copy errors are ignored and the old folder stays, so nothing is lost.
    fs::copy(oldFolder, newFolder, fs::copy_options::recursive | fs::copy_options::skip_existing, error);
    return true;
}

uint64_t OSXFileIO::GetFreeDiskSpace(const std::string& path) const
{
    struct statvfs volume = {};
    if (statvfs(path.c_str(), &volume) != 0)
    {
        LOG_ERROR("Error obtaining system memory info: Domain = \"%s\", Code = %ld", "POSIX", static_cast<long>(errno));
        return 0;
    }
    return static_cast<uint64_t>(volume.f_bavail) * static_cast<uint64_t>(volume.f_frsize);
}

SFileIOResult OSXFileIO::CreateFileZeroed(const std::string& name, const CFilePolicy& policy, uint64_t size)
{
    SFileIOResult result;
    result.status = SFileIOResult::eNotCreated;
    if (!IsNameAllowed(name, policy))
    {
        result.message = "Refused file name (" + name + ")";
        return result;
    }

    // The last storage location of the policy; folders and archives do not count.
    const CFilePolicy::SPolicyItem* chosen = nullptr;
    for (const CFilePolicy::SPolicyItem& item : policy.GetPolicyItems())
    {
        if (item.type == CFilePolicy::ePolicyItem_Location)
            chosen = &item;
    }
    std::string path;
    if (!chosen || !GetItemPath(*chosen, name, path))
    {
        result.message = "Cannot create an empty file unless the policy provides a file location";
        return result;
    }
    // The application's resources are read-only.
    if (chosen->location == eFileLocation_Asset)
    {
        result.message = "Cannot create an empty file in the read-only asset location";
        return result;
    }

    // Open a new file beside the path, with synchronous writes.
    std::string temporaryPath;
    int descriptor = OpenTemporaryBeside(path, O_WRONLY | O_SYNC, 0600, temporaryPath);
    if (descriptor < 0)
    {
        result.message = "Unable to open file (error: " + CCore::ThreadSafeStrError(errno) + ")";
        return result;
    }

    // Give it its length (the new bytes read as zeros), force it to storage, put it in place.
    if (ftruncate(descriptor, static_cast<off_t>(size)) != 0)
    {
        result.status = SFileIOResult::eSetLengthFailed;
        result.message = CCore::ThreadSafeStrError(errno);
        close(descriptor);
        unlink(temporaryPath.c_str());
        return result;
    }
    fsync(descriptor);
    close(descriptor);
    if (rename(temporaryPath.c_str(), path.c_str()) != 0)
    {
        result.message = "Unable to open file (error: " + CCore::ThreadSafeStrError(errno) + ")";
        unlink(temporaryPath.c_str());
        return result;
    }

    result.status = SFileIOResult::eSuccess;
    result.message = "Successfully created empty file";
    return result;
}

bool OSXFileIO::CreateDirectoryForPath(const std::string& folderPath)
{
    std::error_code error;
    fs::create_directories(folderPath, error);
    if (fs::is_directory(folderPath, error))
        return true;
    LOG_ERROR("Failed to create directory for path: '%s'", folderPath.c_str());
    return false;
}
