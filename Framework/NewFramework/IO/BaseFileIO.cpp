#include "Framework/NewFramework/IO/BaseFileIO.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Utilities/Compression/UnzippedFile.h"
#include "Framework/NewFramework/Utilities/Compression/ZipArchive.h"
#include "Framework/NewFramework/Utilities/Compression/ZipArchiveManager.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace
{
// Copies go through a buffer of this size.
constexpr size_t kCopyBufferSize = 16384;

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Whether every place of the policy is the External location, whose names are full paths.
bool IsExternalOnly(const CFilePolicy& policy)
{
    const std::vector<CFilePolicy::SPolicyItem>& items = policy.GetPolicyItems();
    if (items.empty())
        return false;
    for (const CFilePolicy::SPolicyItem& item : items)
    {
        if (item.type != CFilePolicy::ePolicyItem_Location || item.location != eFileLocation_External)
            return false;
    }
    return true;
}

// Removes the first later copy of every name, logging each one removed.
void RemoveDuplicates(std::vector<std::string>& names, const std::string& folder)
{
    for (size_t i = 0; i < names.size(); ++i)
    {
        for (size_t j = i + 1; j < names.size(); ++j)
        {
            if (names[j] == names[i])
            {
                LOG_ERROR("Found duplicate file/folder: '%s' @ Path: '%s'.", names[i].c_str(), folder.c_str());
                names.erase(names.begin() + static_cast<std::ptrdiff_t>(j));
                break;
            }
        }
    }
}
} // namespace

CBaseFileIO::CBaseFileIO()
{
    m_assetPolicy.SetPolicyName("Asset");
    m_assetPolicy.AddLocation(eFileLocation_Asset);
    m_documentPolicy.SetPolicyName("Document");
    m_documentPolicy.AddLocation(eFileLocation_Documents);
    m_cachePolicy.SetPolicyName("Cache");
    m_cachePolicy.AddLocation(eFileLocation_Cache);
    m_externalPolicy.SetPolicyName("External");
    m_externalPolicy.AddLocation(eFileLocation_External);

    m_policiesByName["Asset"] = &m_assetPolicy;
    m_policiesByName["Document"] = &m_documentPolicy;
    m_policiesByName["Cache"] = &m_cachePolicy;
    m_policiesByName["External"] = &m_externalPolicy;

    m_sArchivePassword = GLOBAL_ARCHIVE_PASSWORD_BYTE;
}

CBaseFileIO::~CBaseFileIO() = default;

// Policies and storage roots.

CFilePolicy* CBaseFileIO::GetPolicyByName(const std::string& name)
{
    auto found = m_policiesByName.find(name);
    return found == m_policiesByName.end() ? nullptr : found->second;
}

void CBaseFileIO::AddSupportedStorage(eFileLocation location, const std::string& folder)
{
    m_storageRoots.emplace(location, folder + "/");
}

bool CBaseFileIO::IsStorageSupported(eFileLocation location) const
{
    return m_storageRoots.count(location) != 0;
}

std::string CBaseFileIO::GetStorageDirectory(eFileLocation location) const
{
    auto found = m_storageRoots.find(location);
    return found == m_storageRoots.end() ? std::string() : found->second;
}

std::string CBaseFileIO::GetPath(eFileLocation location, const std::string& name) const
{
    return GetStorageDirectory(location) + name;
}

bool CBaseFileIO::GetItemPath(const CFilePolicy::SPolicyItem& item, const std::string& name, std::string& path) const
{
    switch (item.type)
    {
    case CFilePolicy::ePolicyItem_Path:
        path = item.path + name;
        return true;
    case CFilePolicy::ePolicyItem_Location:
        // A location without a root would put the name in the working folder; only External means that.
        if (item.location != eFileLocation_External && !IsStorageSupported(item.location))
            return false;
        path = GetPath(item.location, name);
        return true;
    case CFilePolicy::ePolicyItem_Archive:
        break;
    }
    return false;
}

bool CBaseFileIO::ValidateFilePath(const std::string& name)
{
    if (name.find('\0') != std::string::npos)
        return false;
    if (!name.empty() && name.front() == '/')
        return false;
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

bool CBaseFileIO::IsNameAllowed(const std::string& name, const CFilePolicy& policy)
{
    if (ValidateFilePath(name) || IsExternalOnly(policy))
        return true;
    LOG_ERROR("Refused file name (%s) for %s policy: names must be relative and stay inside their folder", name.c_str(),
              policy.GetPolicyName().c_str());
    return false;
}

std::string CBaseFileIO::ParentFolderOf(const std::string& path)
{
    std::string::size_type separator = path.find_last_of("/\\");
    if (separator == std::string::npos)
        return std::string();
    return path.substr(0, separator);
}

int CBaseFileIO::OpenTemporaryBeside(const std::string& path, int flags, mode_t mode, std::string& temporaryPath)
{
    static std::atomic<uint64_t> counter{0};
    static const uint64_t salt = std::random_device{}();
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        uint64_t number = salt ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
        temporaryPath = StringHelper::Format("%s.tmp-%d-%016llx", path.c_str(), static_cast<int>(getpid()),
                                             static_cast<unsigned long long>(number));
        int descriptor = open(temporaryPath.c_str(), flags | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    errno = EEXIST;
    return -1;
}

// Archives.

C_ZipArchive* CBaseFileIO::LoadArchive(const std::string& path, int splitPartCount, eFileOpenMode mode)
{
    if (mode == eFileOpenMode_Write || mode == eFileOpenMode_Append)
    {
        std::string folder = ParentFolderOf(path);
        if (!folder.empty() && !CreateDirectoryForPath(folder))
            return nullptr;
    }
    return C_ZipArchiveManager::Instance()->LoadArchive(path, splitPartCount, mode);
}

// Opening.

std::unique_ptr<IFile> CBaseFileIO::OpenFile(const std::string& name, const CFilePolicy& policy, eFileOpenMode mode)
{
    if (!IsNameAllowed(name, policy))
        return nullptr;
    if ((mode == eFileOpenMode_Write || mode == eFileOpenMode_Append) && !policy.IsWritable())
    {
        LOG_ERROR("Attempted to open file (%s) in write mode using %s policy which contains non-writable locations or "
                  "archives",
                  name.c_str(), policy.GetPolicyName().c_str());
        return nullptr;
    }

    for (const CFilePolicy::SPolicyItem& item : policy.GetPolicyItems())
    {
        std::string error;
        std::unique_ptr<IFile> file;
        std::string path;
        if (item.type == CFilePolicy::ePolicyItem_Archive)
            file = OpenFileFromArchive(name, item.path, error);
        else if (GetItemPath(item, name, path))
            file = OpenFileFromPath(path, mode, error);
        if (file)
            return file;
    }

    LOG_ERROR("Error loading file (%s) using %s policy.", name.c_str(), policy.GetPolicyName().c_str());
    return nullptr;
}

std::unique_ptr<IFile> CBaseFileIO::OpenFileFromArchive(const std::string& memberName, const std::string& archivePath,
                                                        std::string& error)
{
    C_ZipArchive* archive = C_ZipArchiveManager::Instance()->GetArchive(archivePath);
    if (!archive)
    {
        error = StringHelper::Format("Couldn't load %s from data archive (archive not loaded)", memberName.c_str());
        return nullptr;
    }
    return std::unique_ptr<IFile>(archive->UnzipSubFile(memberName, error, m_sArchivePassword.c_str()));
}

std::unique_ptr<IFile> CBaseFileIO::OpenFileFromPath(const std::string& path, eFileOpenMode mode, std::string& error)
{
    if (mode == eFileOpenMode_Write || mode == eFileOpenMode_Append)
    {
        std::string folder = ParentFolderOf(path);
        if (!folder.empty() && !CreateDirectoryForPath(folder))
        {
            error = StringHelper::Format("Failed to create directory for path: '%s'", folder.c_str());
            return nullptr;
        }
    }

    auto file = std::make_unique<CFile>(nullptr);
    if (!file->Open(path, mode, error))
        return nullptr;
    return file;
}

// Existence.

bool CBaseFileIO::FileExists(const std::string& name, const CFilePolicy& policy)
{
    if (!IsNameAllowed(name, policy))
        return false;
    for (const CFilePolicy::SPolicyItem& item : policy.GetPolicyItems())
    {
        std::string path;
        if (item.type == CFilePolicy::ePolicyItem_Archive)
        {
            if (DoesFileExistInArchive(name, item.path))
                return true;
        }
        else if (GetItemPath(item, name, path) && DoesFileExistAtPath(path))
        {
            return true;
        }
    }
    return false;
}

bool CBaseFileIO::DoesFileExistInArchive(const std::string& memberName, const std::string& archivePath)
{
    C_ZipArchive* archive = C_ZipArchiveManager::Instance()->GetArchive(archivePath);
    return archive && archive->SubFileExists(memberName);
}

bool CBaseFileIO::DoesFileExistAtPath(const std::string& path)
{
    // A file there that this process may read, asked of the file system without opening it: the
    // sprite sheets look for their descriptions in each size folder, many times a start.
    struct stat status = {};
    if (stat(path.c_str(), &status) != 0 || S_ISDIR(status.st_mode))
        return false;
    return access(path.c_str(), R_OK) == 0;
}

// Changes.

bool CBaseFileIO::FileDelete(const std::string& name, const CFilePolicy& policy)
{
    if (!IsNameAllowed(name, policy))
        return false;
    if (!policy.IsWritable())
    {
        LOG_ERROR("Attempted to delete file (%s) using %s policy which contains non-writable locations or archives",
                  name.c_str(), policy.GetPolicyName().c_str());
        return false;
    }

    bool allRemoved = true;
    for (const CFilePolicy::SPolicyItem& item : policy.GetPolicyItems())
    {
        std::string path;
        if (!GetItemPath(item, name, path))
            continue;
        if (remove(path.c_str()) != 0 && errno != ENOENT)
        {
            LOG_ERROR("Failed to delete file '%s' (%s)", path.c_str(), CCore::ThreadSafeStrError(errno).c_str());
            allRemoved = false;
        }
    }
    return allRemoved;
}

bool CBaseFileIO::DeleteFileFromPath(const std::string& path)
{
    return remove(path.c_str()) == 0;
}

bool CBaseFileIO::FileCopy(const std::string& sourceName, const CFilePolicy& sourcePolicy,
                           const std::string& destinationName, const CFilePolicy& destinationPolicy,
                           IFile::eWriteSyncBehaviour behaviour)
{
    if (!IsNameAllowed(sourceName, sourcePolicy) || !IsNameAllowed(destinationName, destinationPolicy))
        return false;
    if (!destinationPolicy.IsWritable())
    {
        LOG_ERROR("Attempted to copy file (%s) to (%s) using %s policy which contains non-writeable locations or "
                  "archives",
                  sourceName.c_str(), destinationName.c_str(), destinationPolicy.GetPolicyName().c_str());
        return false;
    }

    std::unique_ptr<IFile> source = OpenFile(sourceName, sourcePolicy, eFileOpenMode_Read);
    if (!source)
    {
        LOG_ERROR("Cannot open source file (%s) for copying", sourceName.c_str());
        return false;
    }
    // Writes go to a temporary file, so opening the destination leaves the file there untouched
    // until the copy is complete.
    std::unique_ptr<IFile> destination = OpenFile(destinationName, destinationPolicy, eFileOpenMode_Write);
    if (!destination)
    {
        LOG_ERROR("Cannot open destination file (%s) for copying", destinationName.c_str());
        return false;
    }
    CFile* diskDestination = dynamic_cast<CFile*>(destination.get());

    std::error_code ignored;
    if (dynamic_cast<CFile*>(source.get()) &&
        std::filesystem::equivalent(source->GetFilePath(), destination->GetFilePath(), ignored))
    {
        LOG_ERROR("Cannot copy file (%s) onto itself (%s)", sourceName.c_str(), destination->GetFilePath().c_str());
        if (diskDestination)
            diskDestination->Discard();
        return false;
    }

    uint64_t length = source->GetFileLength();
    uint64_t copied = 0;
    std::vector<uint8_t> buffer(kCopyBufferSize);
    while (copied < length)
    {
        uint64_t wanted = std::min<uint64_t>(kCopyBufferSize, length - copied);
        uint64_t read = source->ReadBytes(buffer.data(), wanted);
        if (read == 0)
            break;
        uint64_t written = destination->WriteBytes(buffer.data(), read, behaviour);
        copied += written;
        if (written != read)
            break;
    }

    bool complete = copied == length;
    if (!complete)
    {
        LOG_ERROR("Copy of file (%s) to (%s) stopped after %llu of %llu bytes", sourceName.c_str(),
                  destinationName.c_str(), static_cast<unsigned long long>(copied),
                  static_cast<unsigned long long>(length));
        if (diskDestination)
            diskDestination->Discard();
    }
    source->Close(IFile::eWriteSync_System);
    // The caller's sync behaviour also decides whether the finished file's new name is made durable.
    destination->Close(behaviour);
    return complete;
}

bool CBaseFileIO::FileMove(const std::string& sourceName, const CFilePolicy& sourcePolicy,
                           const std::string& destinationName, const CFilePolicy& destinationPolicy,
                           IFile::eWriteSyncBehaviour behaviour)
{
    bool copied = FileCopy(sourceName, sourcePolicy, destinationName, destinationPolicy, behaviour);
    if (copied)
        FileDelete(sourceName, sourcePolicy);
    return copied;
}

bool CBaseFileIO::FileRename(const std::string& oldName, const std::string& newName, const CFilePolicy& policy)
{
    if (!IsNameAllowed(oldName, policy) || !IsNameAllowed(newName, policy))
        return false;
    if (!policy.IsWritable())
    {
        LOG_ERROR("Attempted to rename file (%s) using %s policy which contains non-writable locations or archives",
                  oldName.c_str(), policy.GetPolicyName().c_str());
        return false;
    }

    bool anyPlace = false;
    bool anyRenamed = false;
    bool anyFailed = false;
    for (const CFilePolicy::SPolicyItem& item : policy.GetPolicyItems())
    {
        std::string fromPath;
        std::string toPath;
        if (!GetItemPath(item, oldName, fromPath) || !GetItemPath(item, newName, toPath))
            continue;
        anyPlace = true;
        int error = RenameFileAtPath(fromPath, toPath);
        if (error == 0)
        {
            anyRenamed = true;
            continue;
        }
        // A place that does not hold the file has nothing to rename.
        if (error == ENOENT && access(fromPath.c_str(), F_OK) != 0)
            continue;
        LOG_ERROR("Failed to rename file '%s' to '%s' (%s)", fromPath.c_str(), toPath.c_str(),
                  CCore::ThreadSafeStrError(error).c_str());
        anyFailed = true;
    }
    if (anyPlace && !anyRenamed && !anyFailed)
        LOG_ERROR("Cannot rename file (%s): no place of %s policy holds it", oldName.c_str(),
                  policy.GetPolicyName().c_str());
    return !anyFailed && (anyRenamed || !anyPlace);
}

int CBaseFileIO::RenameFileAtPath(const std::string& fromPath, const std::string& toPath)
{
    return rename(fromPath.c_str(), toPath.c_str()) == 0 ? 0 : errno;
}

// Listing.

std::vector<std::string> CBaseFileIO::FilesInDirectory(const std::string& folder, const CFilePolicy& policy,
                                                       const std::string& extension)
{
    std::vector<std::string> files;
    FilesAndFoldersInDirectory(folder, policy, &files, extension, nullptr);
    return files;
}

std::vector<std::string> CBaseFileIO::FoldersInDirectory(const std::string& folder, const CFilePolicy& policy)
{
    std::vector<std::string> folders;
    FilesAndFoldersInDirectory(folder, policy, nullptr, "", &folders);
    return folders;
}

void CBaseFileIO::FilesAndFoldersInDirectory(const std::string& folder, const CFilePolicy& policy,
                                             std::vector<std::string>* files, const std::string& extension,
                                             std::vector<std::string>* folders)
{
    if (!IsNameAllowed(folder, policy))
        return;

    int contributions = 0;
    for (const CFilePolicy::SPolicyItem& item : policy.GetPolicyItems())
    {
        std::string path;
        bool listed = false;
        if (item.type == CFilePolicy::ePolicyItem_Archive)
            listed = FileNamesInArchive(folder, item.path, extension, files, folders);
        else if (GetItemPath(item, folder, path))
            listed = FileNamesInPath(path, extension, files, folders);
        if (listed)
            ++contributions;
    }

    if (contributions < 2)
        return;
    if (files)
        RemoveDuplicates(*files, folder);
    if (folders)
        RemoveDuplicates(*folders, folder);
}

bool CBaseFileIO::FileNamesInArchive(const std::string& folder, const std::string& archivePath,
                                     const std::string& extension, std::vector<std::string>* files,
                                     std::vector<std::string>* folders)
{
    C_ZipArchive* archive = C_ZipArchiveManager::Instance()->GetArchive(archivePath);
    if (!archive)
        return false;

    std::string archiveFolder = folder;
    if (!archiveFolder.empty() && archiveFolder.back() == '/')
        archiveFolder.pop_back();

    bool listed = false;
    if (files)
    {
        for (const std::string& name : archive->GetFilesInDir(archiveFolder))
        {
            std::string::size_type dot = name.rfind('.');
            if (extension.empty() || (dot != std::string::npos && name.compare(dot, std::string::npos, extension) == 0))
            {
                files->push_back(name);
                listed = true;
            }
        }
    }
    if (folders)
    {
        std::vector<std::string> subFolders = archive->GetFoldersInDir(archiveFolder);
        folders->insert(folders->end(), subFolders.begin(), subFolders.end());
        listed = !subFolders.empty();
    }
    return listed;
}

bool CBaseFileIO::FileNamesInPath(const std::string& folderPath, const std::string& extension,
                                  std::vector<std::string>* files, std::vector<std::string>* folders)
{
    std::string folder = folderPath;
    if (folder.empty() || folder.back() != '/')
        folder += '/';

    DIR* directory = opendir(folder.c_str());
    if (!directory)
        return false;

    bool listedFile = false;
    while (dirent* entry = readdir(directory))
    {
        std::string name = entry->d_name;
        struct stat status = {};
        if (stat((folder + name).c_str(), &status) != 0)
            continue;
        if (S_ISREG(status.st_mode))
        {
            if (files && (extension.empty() || (name.size() > extension.size() && EndsWith(name, extension))))
            {
                files->push_back(name);
                listedFile = true;
            }
        }
        else if (S_ISDIR(status.st_mode))
        {
            if (folders && name != "." && name != "..")
                folders->push_back(name);
        }
    }
    closedir(directory);
    return listedFile;
}
