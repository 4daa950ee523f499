#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/IO/FileIOResult.h"

// An open file as the file access hands it out: a disk file, or an archive member. The caller
// owns it; deleting it closes it. Every read and write comes in a plain form and in a form that
// returns the whole SFileIOResult.
class IFile
{
public:
    // Whether written data is forced to permanent storage. Only disk files act on it.
    enum eWriteSyncBehaviour : int
    {
        eWriteSync_Force = 0, // after each write, and at close of a file opened for writing
        eWriteSync_System = 1,
    };

    virtual ~IFile() = default;

    virtual void Close(eWriteSyncBehaviour behaviour) = 0;
    // The full path of a disk file, or the member name of an archive member.
    virtual const std::string& GetFilePath() const = 0;
    virtual uint64_t GetFileLength() = 0;
    virtual void SetOffset(uint64_t offset) = 0;
    virtual uint64_t GetOffset() const = 0;

    // Reads the whole file into the string.
    virtual bool ReadString(std::string& out) = 0;
    virtual SFileIOResult ReadStringWithResult(std::string& out) = 0;
    // Reads up to count bytes from the offset; returns the count read.
    virtual uint64_t ReadBytes(uint8_t* destination, uint64_t count) = 0;
    virtual SFileIOResult ReadBytesWithResult(uint8_t* destination, size_t count) = 0;

    virtual bool WriteString(const std::string& text, eWriteSyncBehaviour behaviour) = 0;
    virtual SFileIOResult WriteStringWithResult(const std::string& text, eWriteSyncBehaviour behaviour) = 0;
    // Writes count bytes at the offset; returns the count written.
    virtual uint64_t WriteBytes(const uint8_t* source, uint64_t count, eWriteSyncBehaviour behaviour) = 0;
    virtual SFileIOResult WriteBytesWithResult(const uint8_t* source, uint64_t count,
                                               eWriteSyncBehaviour behaviour) = 0;

    // Makes a file opened for writing readable and writable by its owner only, before anything is
    // written to it; false where the file kind cannot (archive members, memory files).
    virtual bool RestrictToOwner() { return false; }

protected:
    IFile() = default;
    IFile(const IFile&) = delete;
    IFile& operator=(const IFile&) = delete;
};
