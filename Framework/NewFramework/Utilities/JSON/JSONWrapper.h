#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "Framework/NewFramework/IO/File.h"
#include "Framework/NewFramework/IO/FileIOResult.h"
#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"

class CBaseFileIO;
class CFilePolicy;
class CJSONOrderedValue;
namespace Json
{
class Value;
}

// How WriteWithResult stores the text.
enum eEncryptionType : int
{
    eEncryptionType_None = 0,   // plain JSON text
    eEncryptionType_TQDATA = 1, // the scrambled local-data form (LocalDataFormat.h)
};

// Reads and writes JSON files through the file access. Readers take plain JSON and the scrambled
// local-data form alike, unless the wrapper is told to take only the scrambled form. One thread
// at a time.
class CJSONWrapper
{
public:
    explicit CJSONWrapper(CBaseFileIO* fileIO);

    // Writing, through the "Document" policy. The file access writes beside the file and puts the
    // new file in place only when all of it was written, so a failed write leaves the old file.
    SFileIOResult WriteWithResult(const CJSONOrderedValue& value, const std::string& path, eEncryptionType encryption,
                                  IFile::eWriteSyncBehaviour behaviour);
    SFileIOResult WriteWithResult(const JSONObject& value, const std::string& path, eEncryptionType encryption,
                                  IFile::eWriteSyncBehaviour behaviour);
    SFileIOResult WriteWithResult(const JSONValue& value, const std::string& path, eEncryptionType encryption,
                                  IFile::eWriteSyncBehaviour behaviour);
    // The same; a failure raises the non-fatal assertion with the result's message.
    bool Write(const CJSONOrderedValue& value, const std::string& path, eEncryptionType encryption,
               IFile::eWriteSyncBehaviour behaviour);
    bool Write(const JSONObject& value, const std::string& path, eEncryptionType encryption,
               IFile::eWriteSyncBehaviour behaviour);
    bool Write(const JSONValue& value, const std::string& path, eEncryptionType encryption,
               IFile::eWriteSyncBehaviour behaviour);

    // Reading. A file that does not open reads as an empty object (or array); one that does not
    // parse as null (ReadObject and ReadArray then give an empty object or array, logged). An
    // unreadable file in a writable place is first copied to its name followed by ".unreadable",
    // so the defaults that callers write next do not destroy it.
    JSONValue ReadValue(const std::string& path, const CFilePolicy& policy);
    // The "Document" policy when true, the "Asset" policy when false.
    JSONValue ReadValue(const std::string& path, bool documents);
    JSONObject ReadObject(const std::string& path, const CFilePolicy& policy);
    JSONObject ReadObject(const std::string& path, bool documents);
    JSONArray ReadArray(const std::string& path, const CFilePolicy& policy);
    JSONArray ReadArray(const std::string& path, bool documents);

    // Parsing data in either form. The data is descrambled in place. Failures are logged unless quiet.
    bool ParseJSONData(unsigned char* data, size_t length, JSONValue& out, bool quiet);
    bool ParseJSONData(unsigned char* data, size_t length, Json::Value& out, bool quiet);
    // The plain text of data in either form, and whether it is usable: a scrambled body must match
    // its checksum, and plain data is refused when only the scrambled form is accepted.
    std::pair<std::string, bool> DecryptIfEncrypted(unsigned char* data, size_t length);
    bool ParseUnencryptedJSONData(const std::string& text, JSONValue& out, bool quiet);

    CBaseFileIO* m_pFileIO;
    // Refuses data without a valid scrambled header; the server-settings cache sets it.
    bool m_bEncryptedOnly = false;

private:
    // The file access's document or asset policy; with no file access, an empty one.
    CFilePolicy PolicyFor(bool documents) const;
    // ReadValue; `opened` tells whether the file was there.
    JSONValue ReadFile(const std::string& path, const CFilePolicy& policy, bool& opened);
    SFileIOResult WriteText(const std::string& text, const std::string& path, eEncryptionType encryption,
                            IFile::eWriteSyncBehaviour behaviour);
    bool CheckWrite(const SFileIOResult& result);
    // Copies an unreadable file aside before callers overwrite it with their defaults.
    void KeepUnreadableFile(const std::string& path, const CFilePolicy& policy);
};
