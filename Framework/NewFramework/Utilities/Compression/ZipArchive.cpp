#include "Framework/NewFramework/Utilities/Compression/ZipArchive.h"

#include <unzip.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/Compression/UnzippedFile.h"
#include "Framework/NewFramework/Utilities/Compression/ZipArchiveManager.h"
#include "Framework/NewFramework/Utilities/Compression/ZipCallbacks.h"
#include "Framework/NewFramework/Utilities/Compression/ZipMemberStream.h"
#include "Framework/NewFramework/Utilities/Compression/ZipReadFile.h"
#include "Framework/NewFramework/Utilities/Compression/ZipWriteFile.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace
{
// Member names are kept to this many bytes.
constexpr size_t kMaxMemberNameLength = 255;

// What a whole-member read allocates before data arrives; the buffer doubles from here.
constexpr uint32_t kFirstReadCapacity = 1u << 20;

unz_file_pos ToMinizip(const SZipMemberPosition& position)
{
    unz_file_pos result;
    result.pos_in_zip_directory = static_cast<uLong>(position.directoryOffset);
    result.num_of_file = static_cast<uLong>(position.entryNumber);
    return result;
}

CZipMemberStream::SMember DescribeMember(const unz_file_info64& info)
{
    CZipMemberStream::SMember member;
    member.method = static_cast<int>(info.compression_method);
    member.encrypted = (info.flag & 1) != 0;
    member.compressedSize = info.compressed_size;
    member.uncompressedSize = info.uncompressed_size;
    member.crc = static_cast<uint32_t>(info.crc);
    return member;
}

std::mutex& ArchiveLock()
{
    return C_ZipArchiveManager::Instance()->GetLock();
}
} // namespace

C_ZipArchive::C_ZipArchive() : m_pFileCallbacks(std::make_unique<zlib_filefunc_def>()) {}

C_ZipArchive::~C_ZipArchive()
{
    Close();
}

bool C_ZipArchive::Init(const std::string& path, int splitPartCount, eFileOpenMode mode)
{
    if (mode == eFileOpenMode_Append)
    {
        BR_ASSERT(false, "Append isn't (yet) supported for zip archives");
        mode = eFileOpenMode_Read;
    }

    std::lock_guard<std::mutex> guard(ArchiveLock());
    Close();
    m_sPath = path;
    m_splitPartCount = splitPartCount;

    if (mode == eFileOpenMode_Write)
    {
        m_writer = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
        return m_writer != nullptr;
    }

    SetZipCallbacks(this, *m_pFileCallbacks);
    m_reader = unzOpen2(path.c_str(), m_pFileCallbacks.get());
    if (!m_reader)
    {
        LOG_ERROR("ZipCpp: Couldn't load zip file at %s (unzOpen returned NULL)", path.c_str());
        return false;
    }
    BuildDirectory();
    return m_reader != nullptr;
}

void C_ZipArchive::BuildDirectory()
{
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(m_reader, &global) != UNZ_OK || unzGoToFirstFile(m_reader) != UNZ_OK)
        return;

    m_members.clear();
    m_filesByFolder.clear();
    m_foldersByFolder.clear();

    int status = UNZ_OK;
    while (status == UNZ_OK)
    {
        char nameBuffer[kMaxMemberNameLength + 1] = {};
        unz_file_info64 info{};
        unz_file_pos position{};
        if (unzGetCurrentFileInfo64(m_reader, &info, nameBuffer, sizeof(nameBuffer), nullptr, 0, nullptr, 0) ==
                UNZ_OK &&
            unzGetFilePos(m_reader, &position) == UNZ_OK)
        {
            std::string name(nameBuffer, strnlen(nameBuffer, kMaxMemberNameLength));
            m_members.emplace(name, SZipMemberPosition{position.pos_in_zip_directory, position.num_of_file});

            if (!name.empty() && name.back() == '/')
            {
                // "a/b/" adds "b" to the folders of "a"; a top-level folder records nothing more.
                std::string::size_type parentEnd = name.rfind('/', name.size() - 2);
                if (parentEnd != std::string::npos)
                {
                    std::string folder = name.substr(parentEnd + 1, name.size() - parentEnd - 2);
                    m_foldersByFolder[name.substr(0, parentEnd)].push_back(folder);
                }
            }
            else
            {
                // "a/b/c.json" adds "c.json" to the files of "a/b"; a top-level file records nothing more.
                std::string::size_type slash = name.rfind('/');
                if (slash != std::string::npos)
                    m_filesByFolder[name.substr(0, slash)].push_back(name.substr(slash + 1));
            }
        }
        unzCloseCurrentFile(m_reader);
        status = unzGoToNextFile(m_reader);
    }
}

void C_ZipArchive::Close()
{
    if (m_reader)
    {
        unzCloseCurrentFile(m_reader);
        unzClose(m_reader);
        m_reader = nullptr;
    }
    if (m_writer)
    {
        zipCloseFileInZip(m_writer);
        zipClose(m_writer, nullptr);
        m_writer = nullptr;
    }
    m_sCurrentMember.clear();
}

bool C_ZipArchive::_SubFileExists(const std::string& name)
{
    auto found = m_members.find(name);
    if (found == m_members.end())
        return false;
    m_sCurrentMember = name;
    m_currentMemberPosition = found->second;
    return true;
}

bool C_ZipArchive::SubFileExists(const std::string& name)
{
    std::lock_guard<std::mutex> guard(ArchiveLock());
    return _SubFileExists(name);
}

CUnzippedFile* C_ZipArchive::UnzipSubFile(const std::string& name, std::string& error)
{
    return UnzipSubFile(name, error, GLOBAL_ARCHIVE_PASSWORD_BYTE);
}

CUnzippedFile* C_ZipArchive::UnzipSubFile(const std::string& name, std::string& error, const char* password)
{
    std::lock_guard<std::mutex> guard(ArchiveLock());

    // Find the member, skipping the look-up when an existence test just found it.
    SZipMemberPosition memberPosition;
    if (!m_sCurrentMember.empty() && name == m_sCurrentMember)
    {
        memberPosition = m_currentMemberPosition;
    }
    else
    {
        auto found = m_members.find(name);
        if (found == m_members.end() || !m_reader)
        {
            error = "ZipCpp: cannot find file: " + name;
            if (m_reader)
                unzCloseCurrentFile(m_reader);
            return nullptr;
        }
        memberPosition = found->second;
    }

    // Go to it.
    unz_file_pos position = ToMinizip(memberPosition);
    int code = unzGoToFilePos(m_reader, &position);
    if (code != UNZ_OK)
    {
        error = StringHelper::Format("ZipCpp: cannot find file: %s (%d)", name.c_str(), code);
        unzCloseCurrentFile(m_reader);
        return nullptr;
    }

    // Describe and open it. minizip here reads only the stored bytes: the password and the
    // inflating are ours, and a member that is not encrypted ignores the password.
    unz_file_info64 info{};
    code = unzGetCurrentFileInfo64(m_reader, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    if (code != UNZ_OK)
    {
        error = StringHelper::Format("ZipCpp: Error while getting file info: %s (%d)", name.c_str(), code);
        unzCloseCurrentFile(m_reader);
        return nullptr;
    }
    code = unzOpenCurrentFile2(m_reader, nullptr, nullptr, 1);
    CZipMemberStream stream(m_reader, DescribeMember(info), password);
    if (code == UNZ_OK && !stream.IsSupported())
        code = UNZ_BADZIPFILE;
    if (code != UNZ_OK)
    {
        error = StringHelper::Format("ZipCpp: Error while opening file: %s (%d)", name.c_str(), code);
        unzCloseCurrentFile(m_reader);
        return nullptr;
    }

    // The size comes from the archive; it is checked before anything is allocated.
    if (info.uncompressed_size > kMaxMemberSize)
    {
        error = StringHelper::Format("ZipCpp: File too large to decompress: %s (%llu bytes)", name.c_str(),
                                     static_cast<unsigned long long>(info.uncompressed_size));
        unzCloseCurrentFile(m_reader);
        return nullptr;
    }
    if (!stream.HasPlausibleSize())
    {
        error = StringHelper::Format("ZipCpp: Member sizes disagree: %s (%llu bytes stored, %llu declared)",
                                     name.c_str(), static_cast<unsigned long long>(info.compressed_size),
                                     static_cast<unsigned long long>(info.uncompressed_size));
        unzCloseCurrentFile(m_reader);
        return nullptr;
    }
    uint32_t size = static_cast<uint32_t>(info.uncompressed_size);

    // Decompress it whole. Nothing checks the password or the data before the last byte, so
    // only a complete read with a good checksum counts. The buffer grows as data arrives, so a
    // size the data cannot fill costs no more than the data.
    uint32_t capacity = std::min(size, kFirstReadCapacity);
    auto* buffer = static_cast<uint8_t*>(malloc(static_cast<size_t>(capacity) + 4));
    if (!buffer)
    {
        error = StringHelper::Format("ZipCpp: Failed to decompress file: %s (out of memory)", name.c_str());
        unzCloseCurrentFile(m_reader);
        return nullptr;
    }
    uint32_t total = 0;
    int read = 0;
    while (total < size)
    {
        if (total == capacity)
        {
            capacity = static_cast<uint32_t>(std::min<uint64_t>(size, 2ull * capacity));
            auto* grown = static_cast<uint8_t*>(realloc(buffer, static_cast<size_t>(capacity) + 4));
            if (!grown)
            {
                read = UNZ_INTERNALERROR;
                break;
            }
            buffer = grown;
        }
        read = stream.Read(buffer + total, capacity - total);
        if (read <= 0)
            break;
        total += static_cast<uint32_t>(read);
    }
    unzCloseCurrentFile(m_reader);
    if (size > 0 && total < 1)
    {
        error = StringHelper::Format("ZipCpp: Failed to decompress file: %s (code:%d)", name.c_str(), read);
        free(buffer);
        return nullptr;
    }
    if (total != size)
    {
        error = StringHelper::Format("ZipCpp: Failed to decompress file: %s (read %u of %u bytes)", name.c_str(), total,
                                     size);
        free(buffer);
        return nullptr;
    }
    code = stream.Finish();
    if (code != UNZ_OK)
    {
        error = StringHelper::Format("ZipCpp: Failed to decompress file: %s (code:%d)", name.c_str(), code);
        free(buffer);
        return nullptr;
    }

    // The zero tail lets callers read the buffer as text.
    memset(buffer + size, 0, 4);
    return new CUnzippedFile(buffer, size, name);
}

IFile* C_ZipArchive::OpenFile(const std::string& name, eFileOpenMode mode)
{
    return OpenFile(name, mode, GLOBAL_ARCHIVE_PASSWORD_BYTE);
}

IFile* C_ZipArchive::OpenFile(const std::string& name, eFileOpenMode mode, const char* password)
{
    if (mode == eFileOpenMode_Append)
    {
        BR_ASSERT(false, "Append isn't (yet) supported for zip archives");
        return nullptr;
    }

    std::lock_guard<std::mutex> guard(ArchiveLock());
    if (mode == eFileOpenMode_Read)
    {
        auto found = m_members.find(name);
        if (found == m_members.end() || !m_reader)
            return nullptr;
        m_sCurrentMember.clear();
        unz_file_pos position = ToMinizip(found->second);
        unz_file_info64 info{};
        if (unzGoToFilePos(m_reader, &position) != UNZ_OK ||
            unzGetCurrentFileInfo64(m_reader, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile2(m_reader, nullptr, nullptr, 1) != UNZ_OK)
            return nullptr;
        auto* file = new CZipReadFile(m_reader, name, DescribeMember(info), password);
        if (!file->IsReadable())
        {
            delete file;
            return nullptr;
        }
        return file;
    }
    if (mode == eFileOpenMode_Write)
    {
        if (!m_writer)
            return nullptr;
        // Stored, not compressed. An encrypted member is written raw, encrypted by the member file
        // itself, because the system's minizip cannot encrypt.
        bool encrypted = password != nullptr;
        int code = zipOpenNewFileInZip4(m_writer, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0,
                                        encrypted ? 1 : 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                                        encrypted ? 1 : 0);
        if (code != ZIP_OK)
            return nullptr;
        m_sCurrentMember.clear();
        return new CZipWriteFile(m_writer, name, password);
    }
    return nullptr;
}

std::vector<std::string> C_ZipArchive::GetFilesInDir(const std::string& folder) const
{
    auto found = m_filesByFolder.find(folder);
    return found == m_filesByFolder.end() ? std::vector<std::string>() : found->second;
}

std::vector<std::string> C_ZipArchive::GetFoldersInDir(const std::string& folder) const
{
    auto found = m_foldersByFolder.find(folder);
    return found == m_foldersByFolder.end() ? std::vector<std::string>() : found->second;
}
