#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/IO/File.h"
#include "Framework/NewFramework/IO/FileIOResult.h"
#include "Framework/NewFramework/IO/FileIOTypes.h"
#include "Framework/NewFramework/IO/FilePolicy.h"

class C_ZipArchive;
class CFilePlatformData;

// File access through named policies over storage locations, folders and archives. The
// application creates the platform's one instance at pre-render initialisation and hands it to
// every service. No lock: it serves the main thread, or a worker with policies of its own.
class CBaseFileIO
{
public:
    // A file on disk: a standard stream with its own offset and length. A file opened for writing
    // is written to a temporary file beside its path and replaces the file there only when it is
    // closed in good order, so a failed or interrupted write never leaves half a file.
    class CFile : public IFile
    {
    public:
        explicit CFile(CBaseFileIO* owner);
        ~CFile() override;

        bool Open(const std::string& path, eFileOpenMode mode, std::string& error);
        // Seeks to the end, takes the position as the length, seeks back to the offset.
        void UpdateFileLength();
        // Forces what was written to permanent storage; failures are logged.
        void SyncToDisk();
        // True when the stream is open, not in error, and opened in one of the required modes.
        bool SanityCheck(std::string& error, uint32_t requiredModes) const;
        // The read itself, without the checks of ReadBytesWithResult.
        SFileIOResult ReadBytes_Internal(uint8_t* destination, uint64_t count);
        // Closes a file opened for writing without replacing the file at its path.
        void Discard();

        void Close(eWriteSyncBehaviour behaviour) override;
        const std::string& GetFilePath() const override { return m_sPath; }
        uint64_t GetFileLength() override;
        void SetOffset(uint64_t offset) override { m_offset = offset; }
        uint64_t GetOffset() const override { return m_offset; }

        bool ReadString(std::string& out) override;
        SFileIOResult ReadStringWithResult(std::string& out) override;
        uint64_t ReadBytes(uint8_t* destination, uint64_t count) override;
        SFileIOResult ReadBytesWithResult(uint8_t* destination, size_t count) override;

        bool WriteString(const std::string& text, eWriteSyncBehaviour behaviour) override;
        SFileIOResult WriteStringWithResult(const std::string& text, eWriteSyncBehaviour behaviour) override;
        uint64_t WriteBytes(const uint8_t* source, uint64_t count, eWriteSyncBehaviour behaviour) override;
        SFileIOResult WriteBytesWithResult(const uint8_t* source, uint64_t count,
                                           eWriteSyncBehaviour behaviour) override;
        // Mode 0600 on the new file, which replaces the old one with that mode when closed.
        bool RestrictToOwner() override;

        // How many full syncs to the storage device have succeeded in this process; tests read it.
        static uint64_t GetFullSyncCount();

    private:
        CBaseFileIO* m_pOwner;
        std::string m_sPath;
        uint64_t m_length = 0;
        uint64_t m_offset = 0;
        eFileOpenMode m_openMode = eFileOpenMode_Read;
        std::shared_ptr<CFilePlatformData> m_pPlatformData;
    };

    CBaseFileIO();
    virtual ~CBaseFileIO();
    CBaseFileIO(const CBaseFileIO&) = delete;
    CBaseFileIO& operator=(const CBaseFileIO&) = delete;

    // Platform operations.
    // Free bytes of the volume that holds the path; 0 on failure.
    virtual uint64_t GetFreeDiskSpace(const std::string& path) const = 0;
    // Creates or truncates the file at the policy's last storage location with the given length.
    virtual SFileIOResult CreateFileZeroed(const std::string& name, const CFilePolicy& policy, uint64_t size) = 0;
    // Whether a name may be used below a root: relative, without ".." segments. Names through the
    // External policy are full paths and are not held to it.
    virtual bool ValidateFilePath(const std::string& name);
    // Renames one file; 0 on success, else the system's error number.
    virtual int RenameFileAtPath(const std::string& fromPath, const std::string& toPath);
    // Appends the entries of one disk folder; true when a file name was appended.
    virtual bool FileNamesInPath(const std::string& folderPath, const std::string& extension,
                                 std::vector<std::string>* files, std::vector<std::string>* folders);
    // Creates the folder and its missing parents; true when it exists afterwards.
    virtual bool CreateDirectoryForPath(const std::string& folderPath) = 0;

    // Policies and storage roots.
    // One of "Asset", "Document", "Cache" and "External", or null.
    CFilePolicy* GetPolicyByName(const std::string& name);
    // Registers the folder followed by "/" as the root; a location that has a root keeps it.
    void AddSupportedStorage(eFileLocation location, const std::string& folder);
    bool IsStorageSupported(eFileLocation location) const;
    // The root, ending in "/", or empty for a location without one.
    std::string GetStorageDirectory(eFileLocation location) const;
    // The root followed by the name.
    std::string GetPath(eFileLocation location, const std::string& name) const;

    // Archives.
    // Opens or reuses the archive registered under the path; adding it to a policy is the caller's step.
    C_ZipArchive* LoadArchive(const std::string& path, int splitPartCount, eFileOpenMode mode);

    // Opening.
    // The first place of the policy that gives the file; null (logged) when none does.
    std::unique_ptr<IFile> OpenFile(const std::string& name, const CFilePolicy& policy, eFileOpenMode mode);
    // A member of a registered archive, opened with the archive password.
    std::unique_ptr<IFile> OpenFileFromArchive(const std::string& memberName, const std::string& archivePath,
                                               std::string& error);
    // A disk file; for writing its parent folder is created first.
    std::unique_ptr<IFile> OpenFileFromPath(const std::string& path, eFileOpenMode mode, std::string& error);

    // Existence.
    bool FileExists(const std::string& name, const CFilePolicy& policy);
    bool DoesFileExistInArchive(const std::string& memberName, const std::string& archivePath);
    // Whether a regular file at the path can be opened for reading.
    bool DoesFileExistAtPath(const std::string& path);

    // Changes. Only writable policies allow them.
    // Removes the name from every place; true unless a removal failed (a missing file is no failure).
    bool FileDelete(const std::string& name, const CFilePolicy& policy);
    // True when the file at the path was removed.
    bool DeleteFileFromPath(const std::string& path);
    // Copies the first hit of the source to a new file through the destination policy. The
    // destination is replaced only when the whole source was copied.
    bool FileCopy(const std::string& sourceName, const CFilePolicy& sourcePolicy, const std::string& destinationName,
                  const CFilePolicy& destinationPolicy, IFile::eWriteSyncBehaviour behaviour);
    // FileCopy, then FileDelete of the source when the copy succeeded; the result is the copy's.
    bool FileMove(const std::string& sourceName, const CFilePolicy& sourcePolicy, const std::string& destinationName,
                  const CFilePolicy& destinationPolicy, IFile::eWriteSyncBehaviour behaviour);
    // Renames the file in every place that holds it; false when a rename failed or, with places to
    // look in, no place held the file.
    bool FileRename(const std::string& oldName, const std::string& newName, const CFilePolicy& policy);

    // Listing. Names are appended to the caller's lists.
    std::vector<std::string> FilesInDirectory(const std::string& folder, const CFilePolicy& policy,
                                              const std::string& extension);
    std::vector<std::string> FoldersInDirectory(const std::string& folder, const CFilePolicy& policy);
    void FilesAndFoldersInDirectory(const std::string& folder, const CFilePolicy& policy,
                                    std::vector<std::string>* files, const std::string& extension,
                                    std::vector<std::string>* folders);
    // One archive folder; the extension is compared from the name's last "." (pass ".json").
    bool FileNamesInArchive(const std::string& folder, const std::string& archivePath, const std::string& extension,
                            std::vector<std::string>* files, std::vector<std::string>* folders);

    // The policies that callers pass to every operation.
    CFilePolicy m_assetPolicy;
    CFilePolicy m_documentPolicy;
    CFilePolicy m_cachePolicy;
    CFilePolicy m_externalPolicy;
    // The password with which archive members are opened; the game sets its own before any
    // archive is opened. Never logged.
    std::string m_sArchivePassword;

protected:
    // Creates a new file with a unique name beside the path (O_EXCL, so nothing is overwritten).
    // Returns the descriptor, or -1 with errno set.
    static int OpenTemporaryBeside(const std::string& path, int flags, mode_t mode, std::string& temporaryPath);
    // The disk path of a name in one place; false for archives and for locations without a root.
    bool GetItemPath(const CFilePolicy::SPolicyItem& item, const std::string& name, std::string& path) const;
    // ValidateFilePath, unless the policy holds only the External location; refusals are logged.
    bool IsNameAllowed(const std::string& name, const CFilePolicy& policy);
    // The folder part of a path: up to its last "/" or "\", or empty.
    static std::string ParentFolderOf(const std::string& path);

private:
    std::map<eFileLocation, std::string> m_storageRoots;
    std::map<std::string, CFilePolicy*> m_policiesByName;
};
