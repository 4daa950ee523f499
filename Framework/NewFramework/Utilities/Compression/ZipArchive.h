#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/IO/FileIOTypes.h"

class CUnzippedFile;
class IFile;
struct zlib_filefunc_def_s;

// The password with which archive members are opened until the game sets its own. A deployment
// value: the asset archives must be made with the password the game sets.
inline constexpr char GLOBAL_ARCHIVE_PASSWORD_BYTE[] = "kesh5-data";

// Where a member's entry sits in the archive directory.
struct SZipMemberPosition
{
    uint64_t directoryOffset = 0;
    uint64_t entryNumber = 0;
};

// One zip archive, open for reading or for writing, with a directory of its members built when it
// is opened for reading. Every archive shares the archive manager's one lock, because each has one
// read position that every member open moves.
class C_ZipArchive
{
public:
    C_ZipArchive();
    ~C_ZipArchive();
    C_ZipArchive(const C_ZipArchive&) = delete;
    C_ZipArchive& operator=(const C_ZipArchive&) = delete;

    // Opens the archive (a split part count above 0 reads the numbered parts "%s.%04d").
    bool Init(const std::string& path, int splitPartCount, eFileOpenMode mode);
    // Closes the open member and the archive in both directions; the directory stays.
    void Close();

    // Looks the member up, remembering it as the current member. No lock.
    bool _SubFileExists(const std::string& name);
    bool SubFileExists(const std::string& name);

    // Decompresses the member whole; null with the error text when it cannot be read completely
    // with a good checksum. The caller owns the file.
    CUnzippedFile* UnzipSubFile(const std::string& name, std::string& error, const char* password);
    CUnzippedFile* UnzipSubFile(const std::string& name, std::string& error);

    // A member streamed for reading, or a new stored member for writing; null on failure. Only one
    // streamed member of an archive can be open at a time.
    IFile* OpenFile(const std::string& name, eFileOpenMode mode, const char* password);
    IFile* OpenFile(const std::string& name, eFileOpenMode mode);

    // Names recorded for exactly that folder ("a/b"); the top level is never listed.
    std::vector<std::string> GetFilesInDir(const std::string& folder) const;
    std::vector<std::string> GetFoldersInDir(const std::string& folder) const;

    const std::string& GetPath() const { return m_sPath; }
    int GetSplitPartCount() const { return m_splitPartCount; }
    bool IsOpenForReading() const { return m_reader != nullptr; }
    bool IsOpenForWriting() const { return m_writer != nullptr; }

    // Members larger than this are refused before anything is allocated.
    static constexpr uint64_t kMaxMemberSize = 512ull * 1024 * 1024;

private:
    void BuildDirectory();

    std::string m_sPath;
    int m_splitPartCount = 0;
    void* m_reader = nullptr; // minizip read handle
    void* m_writer = nullptr; // minizip write handle
    std::string m_sCurrentMember;
    SZipMemberPosition m_currentMemberPosition;
    std::unique_ptr<zlib_filefunc_def_s> m_pFileCallbacks;
    std::map<std::string, SZipMemberPosition> m_members;
    std::map<std::string, std::vector<std::string>> m_filesByFolder;
    std::map<std::string, std::vector<std::string>> m_foldersByFolder;
};
