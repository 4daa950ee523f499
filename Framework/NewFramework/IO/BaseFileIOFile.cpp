// The disk file of the file access.
#include "Framework/NewFramework/IO/BaseFileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <new>
#include <stdexcept>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

// The open stream of a disk file. A file opened for writing writes to its temporary file.
class CFilePlatformData
{
public:
    FILE* stream = nullptr;
    std::string temporaryPath; // only while a file opened for writing is open
};

namespace
{
std::atomic<uint64_t> g_fullSyncCount{0};

std::string ErrorText(int error)
{
    return CCore::ThreadSafeStrError(error);
}

// Makes a rename inside the folder durable.
void SyncFolderOf(const std::string& path)
{
    std::string::size_type slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    fsync(descriptor);
    close(descriptor);
}
} // namespace

CBaseFileIO::CFile::CFile(CBaseFileIO* owner) : m_pOwner(owner), m_pPlatformData(std::make_shared<CFilePlatformData>())
{
}

CBaseFileIO::CFile::~CFile()
{
    Close(eWriteSync_Force);
}

uint64_t CBaseFileIO::CFile::GetFullSyncCount()
{
    return g_fullSyncCount.load();
}

bool CBaseFileIO::CFile::Open(const std::string& path, eFileOpenMode mode, std::string& error)
{
    m_offset = 0;
    m_openMode = mode;

    if (mode == eFileOpenMode_Append)
    {
        BR_ASSERT(false, "Append isn't (yet) supported on this platform");
        return false;
    }

    auto fail = [&](int systemError)
    {
        error = StringHelper::Format("CFile::Open unable to open file ('%s') : %s", path.c_str(),
                                     ErrorText(systemError).c_str());
        return false;
    };

    FILE* stream = nullptr;
    if (mode == eFileOpenMode_Write)
    {
        // The old file stays whole until Close puts the new one in its place.
        struct stat existing = {};
        bool exists = stat(path.c_str(), &existing) == 0;
        if (exists && S_ISDIR(existing.st_mode))
            return fail(EISDIR);
        if (exists && access(path.c_str(), W_OK) != 0)
            return fail(errno);

        std::string temporaryPath;
        int descriptor = OpenTemporaryBeside(path, O_RDWR, 0666, temporaryPath);
        if (descriptor < 0)
            return fail(errno);
        if (exists)
            fchmod(descriptor, existing.st_mode & 07777);
        stream = fdopen(descriptor, "w+b");
        if (!stream)
        {
            int fdopenError = errno;
            close(descriptor);
            unlink(temporaryPath.c_str());
            return fail(fdopenError);
        }
        m_pPlatformData->temporaryPath = temporaryPath;
    }
    else
    {
        stream = fopen(path.c_str(), "rb");
        if (!stream)
            return fail(errno);
        // A folder opens for reading here but has no bytes and no meaningful length.
        struct stat status = {};
        if (fstat(fileno(stream), &status) == 0 && S_ISDIR(status.st_mode))
        {
            fclose(stream);
            return fail(EISDIR);
        }
    }

    m_pPlatformData->stream = stream;
    m_sPath = path;
    UpdateFileLength();
    return true;
}

void CBaseFileIO::CFile::UpdateFileLength()
{
    FILE* stream = m_pPlatformData->stream;
    if (!stream)
        return;
    if (fseeko(stream, 0, SEEK_END) == 0)
    {
        off_t end = ftello(stream);
        if (end >= 0)
            m_length = static_cast<uint64_t>(end);
    }
    fseeko(stream, static_cast<off_t>(m_offset), SEEK_SET);
}

uint64_t CBaseFileIO::CFile::GetFileLength()
{
    UpdateFileLength();
    return m_length;
}

void CBaseFileIO::CFile::SyncToDisk()
{
    std::string error;
    if (!SanityCheck(error, eFileOpenMode_Write))
    {
        LOG_ERROR("When syncing to disk: %s", error.c_str());
        return;
    }
    FILE* stream = m_pPlatformData->stream;
    if (fflush(stream) != 0)
    {
        LOG_ERROR("Can't sync file '%s' to disk - fflush failed (%s)", m_sPath.c_str(), ErrorText(errno).c_str());
        return;
    }
    int descriptor = fileno(stream);
    if (descriptor < 0)
    {
        LOG_ERROR("Can't sync file '%s' to disk - fileno failed (%s)", m_sPath.c_str(), ErrorText(errno).c_str());
        return;
    }
    if (fsync(descriptor) != 0)
    {
        LOG_ERROR("Can't sync file '%s' to disk - fsync failed (%s)", m_sPath.c_str(), ErrorText(errno).c_str());
        return;
    }
    ++g_fullSyncCount;
}

bool CBaseFileIO::CFile::SanityCheck(std::string& error, uint32_t requiredModes) const
{
    FILE* stream = m_pPlatformData->stream;
    if (!stream)
    {
        error = StringHelper::Format("Sanity check failed for file '%s' - handle is not valid", m_sPath.c_str());
        return false;
    }
    if (ferror(stream))
    {
        error = StringHelper::Format("Sanity check failed for file '%s' - error indicator is set", m_sPath.c_str());
        return false;
    }
    if ((static_cast<uint32_t>(m_openMode) & requiredModes) == 0)
    {
        error = StringHelper::Format("Sanity check failed for file '%s' - file open mode is invalid", m_sPath.c_str());
        return false;
    }
    return true;
}

SFileIOResult CBaseFileIO::CFile::ReadBytesWithResult(uint8_t* destination, size_t count)
{
    SFileIOResult result;
    std::string error;
    if (!SanityCheck(error, eFileOpenMode_Read))
    {
        result.status = SFileIOResult::eSanityCheck;
        result.message = "ReadBytesWithResult(): " + error;
        return result;
    }
    if (!destination)
    {
        result.status = SFileIOResult::eNullDestination;
        result.message = "ReadBytesWithResult() Null Buffer. ('" + m_sPath + "')";
        return result;
    }
    if (count == 0)
    {
        result.status = SFileIOResult::eZeroLengthRead;
        result.message = "ReadBytesWithResult() Zero-length Buffer. ('" + m_sPath + "')";
        return result;
    }
    return ReadBytes_Internal(destination, count);
}

SFileIOResult CBaseFileIO::CFile::ReadBytes_Internal(uint8_t* destination, uint64_t count)
{
    SFileIOResult result;
    FILE* stream = m_pPlatformData->stream;
    if (fseeko(stream, static_cast<off_t>(m_offset), SEEK_SET) != 0)
    {
        result.status = SFileIOResult::eSystemError;
        result.message = "Error: " + ErrorText(errno);
        return result;
    }

    result.bytesAttempted = count;
    result.bytesTransferred = fread(destination, 1, count, stream);
    int readError = errno;
    if (result.bytesTransferred == count)
    {
        result.status = SFileIOResult::eSuccess;
        result.message = "All bytes were read successfully";
    }
    else if (feof(stream))
    {
        result.status = SFileIOResult::eSuccess;
        result.message = "Warning: Attempted to read past end of file";
    }
    else if (ferror(stream))
    {
        result.status = result.bytesTransferred > 0 ? SFileIOResult::eSystemErrorPartial : SFileIOResult::eSystemError;
        result.message = "Error: " + ErrorText(readError);
    }
    else
    {
        result.status = SFileIOResult::eNotCompleted;
        result.message = "Unable to read all bytes, but eof and error flags not set";
    }

    if (result.status == SFileIOResult::eSuccess)
    {
        off_t position = ftello(stream);
        if (position >= 0)
        {
            m_offset = static_cast<uint64_t>(position);
        }
        else
        {
            LOG_ERROR("Unable to get file stream position (%s). Setting current offset manually.",
                      ErrorText(errno).c_str());
            m_offset += result.bytesTransferred;
        }
    }
    return result;
}

SFileIOResult CBaseFileIO::CFile::ReadStringWithResult(std::string& out)
{
    SFileIOResult result;
    std::string error;
    if (!SanityCheck(error, eFileOpenMode_Read))
    {
        result.status = SFileIOResult::eSanityCheck;
        result.message = "ReadStringWithResult(): " + error;
        return result;
    }

    UpdateFileLength();
    try
    {
        out.assign(m_length, '\0');
    }
    catch (const std::bad_alloc&)
    {
        out.clear();
        result.status = SFileIOResult::eSystemError;
        result.message = StringHelper::Format("Error: file '%s' is too large to read into memory", m_sPath.c_str());
        return result;
    }
    catch (const std::length_error&)
    {
        out.clear();
        result.status = SFileIOResult::eSystemError;
        result.message = StringHelper::Format("Error: file '%s' is too large to read into memory", m_sPath.c_str());
        return result;
    }

    if (m_length == 0)
    {
        result.status = SFileIOResult::eSuccess;
        result.message = "File is empty (zero length)";
        return result;
    }

    result = ReadBytes_Internal(reinterpret_cast<uint8_t*>(out.data()), m_length);
    if (!result.Succeeded())
        out.clear();
    return result;
}

SFileIOResult CBaseFileIO::CFile::WriteBytesWithResult(const uint8_t* source, uint64_t count,
                                                       eWriteSyncBehaviour behaviour)
{
    SFileIOResult result;
    std::string error;
    if (!SanityCheck(error, eFileOpenMode_Write))
    {
        result.status = SFileIOResult::eSanityCheck;
        result.message = "WriteBytesWithResult(): " + error;
        return result;
    }
    if (!source)
    {
        result.status = SFileIOResult::eNullSource;
        result.message = "Error: Source buffer is null";
        return result;
    }
    if (count == 0)
    {
        result.status = SFileIOResult::eZeroLengthWrite;
        result.message = "Error: Attempted to write no bytes";
        return result;
    }

    FILE* stream = m_pPlatformData->stream;
    result.bytesAttempted = count;
    if (fseeko(stream, static_cast<off_t>(m_offset), SEEK_SET) == 0)
        result.bytesTransferred = fwrite(source, 1, count, stream);

    if (result.bytesTransferred == count && !ferror(stream))
    {
        m_offset += count;
        UpdateFileLength();
        if (behaviour == eWriteSync_Force)
            SyncToDisk();
        result.status = SFileIOResult::eSuccess;
        return result;
    }

    if (result.bytesTransferred > 0)
    {
        result.status = SFileIOResult::eSystemErrorPartial;
        result.message = StringHelper::Format(
            "WriteBytesWithResult() Did not write all data - the file will contain some data, but the pointer has "
            "been reset. If writing a stream, verify filelength. ('%s'), bytesAttempted: %llu, bytesTransferred: %llu",
            m_sPath.c_str(), static_cast<unsigned long long>(count),
            static_cast<unsigned long long>(result.bytesTransferred));
    }
    else
    {
        result.status = SFileIOResult::eSystemError;
        result.message = "WriteBytesWithResult() Did not write any data - write was a no-op. ('" + m_sPath + "')";
    }
    return result;
}

SFileIOResult CBaseFileIO::CFile::WriteStringWithResult(const std::string& text, eWriteSyncBehaviour behaviour)
{
    return WriteBytesWithResult(reinterpret_cast<const uint8_t*>(text.data()), text.size(), behaviour);
}

bool CBaseFileIO::CFile::ReadString(std::string& out)
{
    SFileIOResult result = ReadStringWithResult(out);
    if (!result.Succeeded())
        BR_ASSERT(false, result.message.c_str());
    return result.Succeeded();
}

uint64_t CBaseFileIO::CFile::ReadBytes(uint8_t* destination, uint64_t count)
{
    SFileIOResult result = ReadBytesWithResult(destination, count);
    if (!result.Succeeded())
        BR_ASSERT(false, result.message.c_str());
    return result.bytesTransferred;
}

bool CBaseFileIO::CFile::WriteString(const std::string& text, eWriteSyncBehaviour behaviour)
{
    SFileIOResult result = WriteStringWithResult(text, behaviour);
    if (!result.Succeeded())
        BR_ASSERT(false, result.message.c_str());
    return result.Succeeded();
}

uint64_t CBaseFileIO::CFile::WriteBytes(const uint8_t* source, uint64_t count, eWriteSyncBehaviour behaviour)
{
    SFileIOResult result = WriteBytesWithResult(source, count, behaviour);
    if (!result.Succeeded())
        BR_ASSERT(false, result.message.c_str());
    return result.bytesTransferred;
}

void CBaseFileIO::CFile::Close(eWriteSyncBehaviour behaviour)
{
    FILE* stream = m_pPlatformData->stream;
    if (!stream)
        return;

    bool writing = m_openMode == eFileOpenMode_Write;
    bool healthy = !ferror(stream);
    if (writing && healthy && behaviour == eWriteSync_Force)
        SyncToDisk();
    if (writing && fflush(stream) != 0)
        healthy = false;

    m_pPlatformData->stream = nullptr;
    if (fclose(stream) != 0)
    {
        std::string message = "Error running fclose: " + ErrorText(errno);
        BR_ASSERT(false, message.c_str());
        healthy = false;
    }
    if (!writing)
        return;

    std::string temporaryPath;
    temporaryPath.swap(m_pPlatformData->temporaryPath);
    if (!healthy)
    {
        LOG_ERROR("File '%s' was not replaced: its new data could not be written", m_sPath.c_str());
        unlink(temporaryPath.c_str());
        return;
    }
    if (rename(temporaryPath.c_str(), m_sPath.c_str()) != 0)
    {
        LOG_ERROR("Can't replace file '%s' - rename failed (%s)", m_sPath.c_str(), ErrorText(errno).c_str());
        unlink(temporaryPath.c_str());
        return;
    }
    if (behaviour == eWriteSync_Force)
        SyncFolderOf(m_sPath);
}

void CBaseFileIO::CFile::Discard()
{
    FILE* stream = m_pPlatformData->stream;
    if (!stream || m_openMode != eFileOpenMode_Write)
        return;
    m_pPlatformData->stream = nullptr;
    fclose(stream);
    unlink(m_pPlatformData->temporaryPath.c_str());
    m_pPlatformData->temporaryPath.clear();
}

bool CBaseFileIO::CFile::RestrictToOwner()
{
    FILE* stream = m_pPlatformData->stream;
    if (!stream || m_openMode != eFileOpenMode_Write)
        return false;
    if (fchmod(fileno(stream), S_IRUSR | S_IWUSR) != 0)
    {
        LOG_ERROR("Could not restrict '%s' to its owner: %s", m_sPath.c_str(), ErrorText(errno).c_str());
        return false;
    }
    return true;
}
