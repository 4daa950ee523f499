#include "Game/Objects/Profile/ProfileFileStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Utilities/JSON/LocalDataFormat.h"

CProfileFileStore::CProfileFileStore(CBaseFileIO* fileIO, eFileLocation location)
    : m_pFileIO(fileIO), m_sRoot(fileIO ? fileIO->GetStorageDirectory(location) : std::string())
{
}

CProfileFileStore::~CProfileFileStore() = default;

std::string CProfileFileStore::PathOf(const std::string& name) const
{
    return m_sRoot + name;
}

bool CProfileFileStore::Exists(const std::string& name)
{
    return IsUsable() && access(PathOf(name).c_str(), F_OK) == 0;
}

bool CProfileFileStore::Read(const std::string& name, std::string& out)
{
    if (!IsUsable())
        return false;
    int descriptor = open(PathOf(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    std::string bytes;
    char buffer[16384];
    bool ok = true;
    for (;;)
    {
        ssize_t got = read(descriptor, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    close(descriptor);
    if (ok)
        out.swap(bytes);
    return ok;
}

bool CProfileFileStore::ReadDocument(const std::string& name, nlohmann::json& root, std::string& reason)
{
    std::string bytes;
    if (!Read(name, bytes))
    {
        reason = "Profile file could not be read";
        return false;
    }
    std::string text;
    switch (LocalDataFormat::Unwrap(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text))
    {
    case LocalDataFormat::Unwrap_Valid:
        break;
    case LocalDataFormat::Unwrap_BadChecksum:
        reason = "Profile file does not match its checksum";
        return false;
    default:
        text = bytes;
        break;
    }
    root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object() || root.empty())
    {
        reason = "Profile file present but empty";
        return false;
    }
    return true;
}

SFileIOResult CProfileFileStore::Write(const std::string& name, const std::string& bytes, bool sync)
{
    SFileIOResult result;
    result.bytesAttempted = bytes.size();
    if (!IsUsable())
    {
        result.status = SFileIOResult::eSanityCheck;
        result.message = "No storage root for " + name;
        return result;
    }
    const std::string path = PathOf(name);
    CreateParentFolder(path);
    int descriptor = OpenForWrite(path);
    if (descriptor < 0)
    {
        result.status = SFileIOResult::eSystemError;
        result.message = "Can't open '" + path + "' for writing (" + std::strerror(errno) + ")";
        return result;
    }
    size_t written = 0;
    while (written < bytes.size())
    {
        ssize_t put = WriteSome(descriptor, bytes.data() + written, bytes.size() - written);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
        {
            result.status = written ? SFileIOResult::eSystemErrorPartial : SFileIOResult::eSystemError;
            result.message = "Can't write '" + path + "' (" + std::strerror(errno) + ")";
            break;
        }
        written += static_cast<size_t>(put);
    }
    result.bytesTransferred = written;
    if (written == bytes.size() && sync && !SyncFile(descriptor))
    {
        result.status = SFileIOResult::eSystemErrorPartial;
        result.message = "Can't sync '" + path + "' (" + std::strerror(errno) + ")";
    }
    // A close that fails may have lost buffered data on some file systems: the write does not count.
    if (!CloseFile(descriptor) && result.message.empty())
    {
        result.status = SFileIOResult::eSystemErrorPartial;
        result.message = "Can't close '" + path + "' (" + std::strerror(errno) + ")";
    }
    if (result.message.empty())
        result.status = SFileIOResult::eSuccess;
    return result;
}

SFileIOResult CProfileFileStore::WriteReplacing(const std::string& name, const std::string& bytes, bool sync)
{
    const std::string part = name + ".part";
    SFileIOResult result = Write(part, bytes, sync);
    if (!result.Succeeded())
    {
        Remove(part);
        return result;
    }
    if (!Rename(part, name, sync))
    {
        Remove(part);
        result.status = SFileIOResult::eSystemError;
        result.message = "Can't put '" + PathOf(name) + "' in place";
    }
    return result;
}

bool CProfileFileStore::Rename(const std::string& from, const std::string& to, bool sync)
{
    if (!IsUsable())
        return false;
    const std::string toPath = PathOf(to);
    if (!RenamePath(PathOf(from), toPath))
    {
        LOG_ERROR("Can't rename '%s' to '%s' (%s)", PathOf(from).c_str(), toPath.c_str(), std::strerror(errno));
        return false;
    }
    if (sync && !SyncFolder(toPath))
    {
        LOG_ERROR("Can't sync the folder of '%s' (%s)", toPath.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool CProfileFileStore::Remove(const std::string& name)
{
    if (!IsUsable())
        return false;
    if (access(PathOf(name).c_str(), F_OK) != 0)
        return true;
    return RemovePath(PathOf(name));
}

int CProfileFileStore::OpenForWrite(const std::string& path)
{
    return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
}

ssize_t CProfileFileStore::WriteSome(int descriptor, const char* data, size_t count)
{
    return write(descriptor, data, count);
}

bool CProfileFileStore::SyncFile(int descriptor)
{
    return fsync(descriptor) == 0;
}

bool CProfileFileStore::CloseFile(int descriptor)
{
    return close(descriptor) == 0;
}

bool CProfileFileStore::RenamePath(const std::string& from, const std::string& to)
{
    return rename(from.c_str(), to.c_str()) == 0;
}

bool CProfileFileStore::SyncFolder(const std::string& path)
{
    std::string::size_type slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    bool ok = fsync(descriptor) == 0;
    close(descriptor);
    return ok;
}

bool CProfileFileStore::RemovePath(const std::string& path)
{
    return unlink(path.c_str()) == 0 || errno == ENOENT;
}

void CProfileFileStore::CreateParentFolder(const std::string& path)
{
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0 || !m_pFileIO)
        return;
    m_pFileIO->CreateDirectoryForPath(path.substr(0, slash));
}
