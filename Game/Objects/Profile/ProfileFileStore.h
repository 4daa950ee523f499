#pragma once

#include <sys/types.h>

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Framework/NewFramework/IO/FileIOResult.h"
#include "Framework/NewFramework/IO/FileIOTypes.h"

class CBaseFileIO;

// The profile's one door to its files. Every read, write, rename and removal of the profile's
// files passes through here, over plain disk paths below the storage root of one location, so
// that a write is whole before it is put in place and each step can be checked. The system
// calls are virtual so that tests can fail any single step.
class CProfileFileStore
{
public:
    CProfileFileStore(CBaseFileIO* fileIO, eFileLocation location);
    virtual ~CProfileFileStore();
    CProfileFileStore(const CProfileFileStore&) = delete;
    CProfileFileStore& operator=(const CProfileFileStore&) = delete;

    // False when the location has no storage root (nothing can be read or written).
    bool IsUsable() const { return !m_sRoot.empty(); }
    // The disk path of a name relative to the root.
    std::string PathOf(const std::string& name) const;

    bool Exists(const std::string& name);
    // The whole file; false when it does not open or read whole.
    bool Read(const std::string& name, std::string& out);
    // A profile file's JSON object, unwrapped when it is stored wrapped; false with the reason when
    // the file does not read, fails its checksum, or holds no object with members.
    bool ReadDocument(const std::string& name, nlohmann::json& root, std::string& reason);
    // Creates or truncates the file and writes all the bytes: open, write, sync (when asked),
    // close. Any failing step fails the result; the file may then be partly written.
    SFileIOResult Write(const std::string& name, const std::string& bytes, bool sync);
    // Write to a sibling, then Rename it over the name: the file is either the old one or the new one.
    SFileIOResult WriteReplacing(const std::string& name, const std::string& bytes, bool sync);
    // Renames, replacing a file at the destination in one step, then syncs the folder (when asked)
    // so the new name survives a crash.
    bool Rename(const std::string& from, const std::string& to, bool sync);
    // True when the file is gone afterwards.
    bool Remove(const std::string& name);

protected:
    // The system calls; -1 / false report failure with errno set.
    virtual int OpenForWrite(const std::string& path);
    virtual ssize_t WriteSome(int descriptor, const char* data, size_t count);
    virtual bool SyncFile(int descriptor);
    virtual bool CloseFile(int descriptor);
    virtual bool RenamePath(const std::string& from, const std::string& to);
    virtual bool SyncFolder(const std::string& path);
    virtual bool RemovePath(const std::string& path);

private:
    void CreateParentFolder(const std::string& path);

    CBaseFileIO* m_pFileIO;
    std::string m_sRoot; // ends with "/", or empty when the location has no root
};
