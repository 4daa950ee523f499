#include "Framework/NewFramework/Utilities/JSON/JSONWrapper.h"

#include <cstddef>
#include <exception>
#include <iterator>
#include <memory>

#include <json/reader.h>
#include <json/value.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/IO/FilePolicy.h"
#include "Framework/NewFramework/Utilities/JSON/JSONOrderedValue.h"
#include "Framework/NewFramework/Utilities/JSON/LocalDataFormat.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace
{
const char* const kUnreadableSuffix = ".unreadable";

// The text's characters as the parser reads them, through a type of this file's own: the parser's
// code is then this file's, compiled optimised in the sanitized tree, rather than whichever copy
// of the shared instantiation the linker meets first (the tests' own are unoptimised). Content
// loading parses every definition file through here.
class CTextCursor
{
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    explicit CTextCursor(const char* at) : m_pAt(at) {}
    reference operator*() const { return *m_pAt; }
    CTextCursor& operator++()
    {
        ++m_pAt;
        return *this;
    }
    CTextCursor operator++(int)
    {
        CTextCursor before = *this;
        ++m_pAt;
        return before;
    }
    bool operator==(const CTextCursor& other) const { return m_pAt == other.m_pAt; }
    bool operator!=(const CTextCursor& other) const { return m_pAt != other.m_pAt; }

private:
    const char* m_pAt;
};

std::string CompactText(const JSONValue& value)
{
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Whether containers nest deeper than the reader takes: deep enough input would otherwise
// exhaust the stack when the parsed value is copied or destroyed.
bool NestsTooDeep(const std::string& text)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text)
    {
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
        {
            inString = true;
        }
        else if (c == '[' || c == '{')
        {
            if (++depth > CJSONOrderedValue::kMaxDepth)
                return true;
        }
        else if (c == ']' || c == '}')
        {
            --depth;
        }
    }
    return false;
}

void LogReadError(const std::string& detail)
{
    LOG_ERROR("Error reading JSON object:\n %s", detail.c_str());
}
} // namespace

CJSONWrapper::CJSONWrapper(CBaseFileIO* fileIO) : m_pFileIO(fileIO) {}

// Writing.

SFileIOResult CJSONWrapper::WriteText(const std::string& text, const std::string& path, eEncryptionType encryption,
                                      IFile::eWriteSyncBehaviour behaviour)
{
    SFileIOResult result;
    std::unique_ptr<IFile> file;
    if (m_pFileIO)
        file = m_pFileIO->OpenFile(path, m_pFileIO->m_documentPolicy, eFileOpenMode_Write);
    if (!file)
    {
        result.status = SFileIOResult::eNotCreated;
        result.message = StringHelper::Format("Failed to open file (%s) for writing", path.c_str());
        return result;
    }

    if (encryption == eEncryptionType_TQDATA)
    {
        const std::string data = LocalDataFormat::Wrap(text);
        result = file->WriteBytesWithResult(reinterpret_cast<const uint8_t*>(data.data()), data.size(), behaviour);
    }
    else
    {
        result = file->WriteStringWithResult(text, behaviour);
    }

    // A short write must not replace the file that is there.
    if (!result.Succeeded())
    {
        if (auto* diskFile = dynamic_cast<CBaseFileIO::CFile*>(file.get()))
            diskFile->Discard();
    }
    file->Close(behaviour);
    return result;
}

SFileIOResult CJSONWrapper::WriteWithResult(const CJSONOrderedValue& value, const std::string& path,
                                            eEncryptionType encryption, IFile::eWriteSyncBehaviour behaviour)
{
    return WriteText(value.ToCompactString(), path, encryption, behaviour);
}

SFileIOResult CJSONWrapper::WriteWithResult(const JSONObject& value, const std::string& path,
                                            eEncryptionType encryption, IFile::eWriteSyncBehaviour behaviour)
{
    return WriteText(CompactText(JSONValue(value)), path, encryption, behaviour);
}

SFileIOResult CJSONWrapper::WriteWithResult(const JSONValue& value, const std::string& path, eEncryptionType encryption,
                                            IFile::eWriteSyncBehaviour behaviour)
{
    return WriteText(CompactText(value), path, encryption, behaviour);
}

bool CJSONWrapper::CheckWrite(const SFileIOResult& result)
{
    if (result.status == SFileIOResult::eSuccess)
        return true;
    _BRAssert(false, result.message.c_str(), "Framework/NewFramework/Utilities/JSON/JSONWrapper", "CJSONWrapper::Write",
              36);
    return false;
}

bool CJSONWrapper::Write(const CJSONOrderedValue& value, const std::string& path, eEncryptionType encryption,
                         IFile::eWriteSyncBehaviour behaviour)
{
    return CheckWrite(WriteWithResult(value, path, encryption, behaviour));
}

bool CJSONWrapper::Write(const JSONObject& value, const std::string& path, eEncryptionType encryption,
                         IFile::eWriteSyncBehaviour behaviour)
{
    return CheckWrite(WriteWithResult(value, path, encryption, behaviour));
}

bool CJSONWrapper::Write(const JSONValue& value, const std::string& path, eEncryptionType encryption,
                         IFile::eWriteSyncBehaviour behaviour)
{
    return CheckWrite(WriteWithResult(value, path, encryption, behaviour));
}

// Reading.

JSONValue CJSONWrapper::ReadValue(const std::string& path, const CFilePolicy& policy)
{
    bool opened = false;
    return ReadFile(path, policy, opened);
}

CFilePolicy CJSONWrapper::PolicyFor(bool documents) const
{
    if (!m_pFileIO)
        return CFilePolicy();
    return documents ? m_pFileIO->m_documentPolicy : m_pFileIO->m_assetPolicy;
}

JSONValue CJSONWrapper::ReadFile(const std::string& path, const CFilePolicy& policy, bool& opened)
{
    opened = false;
    if (!m_pFileIO)
    {
        LOG_ERROR("Couldn't load file %s: No file manager has been set in CJSONWrapper instance.", path.c_str());
        return JSONValue::object();
    }
    std::unique_ptr<IFile> file(m_pFileIO->OpenFile(path, policy, eFileOpenMode_Read));
    if (!file)
        return JSONValue::object();
    opened = true;

    std::string data;
    SFileIOResult read = file->ReadStringWithResult(data);
    file.reset();
    if (!read.Succeeded())
    {
        LOG_ERROR("Couldn't read file %s: %s", path.c_str(), read.message.c_str());
        return JSONValue();
    }

    JSONValue value;
    const bool empty = data.empty();
    if (ParseJSONData(reinterpret_cast<unsigned char*>(data.data()), data.size(), value, false))
        return value;
    if (!empty)
        KeepUnreadableFile(path, policy);
    return JSONValue();
}

JSONValue CJSONWrapper::ReadValue(const std::string& path, bool documents)
{
    return ReadValue(path, PolicyFor(documents));
}

JSONObject CJSONWrapper::ReadObject(const std::string& path, const CFilePolicy& policy)
{
    JSONValue value = ReadValue(path, policy);
    try
    {
        return std::move(value.get_ref<JSONObject&>());
    }
    catch (const nlohmann::json::exception& error)
    {
        LOG_ERROR("Exception: '%s'.", error.what());
        return JSONObject();
    }
}

JSONObject CJSONWrapper::ReadObject(const std::string& path, bool documents)
{
    return ReadObject(path, PolicyFor(documents));
}

JSONArray CJSONWrapper::ReadArray(const std::string& path, const CFilePolicy& policy)
{
    // A file that is not there is an empty list, not a type error.
    bool opened = false;
    JSONValue value = ReadFile(path, policy, opened);
    if (!opened)
        return JSONArray();
    try
    {
        return std::move(value.get_ref<JSONArray&>());
    }
    catch (const nlohmann::json::exception& error)
    {
        LOG_ERROR("Exception: '%s'.", error.what());
        return JSONArray();
    }
}

JSONArray CJSONWrapper::ReadArray(const std::string& path, bool documents)
{
    return ReadArray(path, PolicyFor(documents));
}

void CJSONWrapper::KeepUnreadableFile(const std::string& path, const CFilePolicy& policy)
{
    if (!policy.IsWritable() || policy.GetPolicyItems().empty())
        return;
    const std::string copy = path + kUnreadableSuffix;
    if (m_pFileIO->FileCopy(path, policy, copy, policy, IFile::eWriteSync_Force))
        LOG_WARNING("Unreadable file %s was kept as %s", path.c_str(), copy.c_str());
    else
        LOG_ERROR("Unreadable file %s could not be kept as %s", path.c_str(), copy.c_str());
}

// Parsing.

std::pair<std::string, bool> CJSONWrapper::DecryptIfEncrypted(unsigned char* data, size_t length)
{
    std::string plain;
    switch (LocalDataFormat::Unwrap(data, length, plain))
    {
    case LocalDataFormat::Unwrap_Valid:
        return {plain, true};
    case LocalDataFormat::Unwrap_BadChecksum:
        return {std::string(), false};
    case LocalDataFormat::Unwrap_Plain:
        break;
    }
    if (m_bEncryptedOnly || (!data && length > 0))
        return {std::string(), false};
    return {std::string(reinterpret_cast<const char*>(data), length), true};
}

bool CJSONWrapper::ParseJSONData(unsigned char* data, size_t length, JSONValue& out, bool quiet)
{
    const bool scrambled = LocalDataFormat::HasHeader(data, length);
    auto [text, ok] = DecryptIfEncrypted(data, length);
    if (!ok)
    {
        if (!quiet)
        {
            if (scrambled)
                LOG_ERROR("Invalid File");
            LogReadError(text);
        }
        return false;
    }
    return ParseUnencryptedJSONData(text, out, quiet);
}

bool CJSONWrapper::ParseJSONData(unsigned char* data, size_t length, Json::Value& out, bool quiet)
{
    const bool scrambled = LocalDataFormat::HasHeader(data, length);
    auto [text, ok] = DecryptIfEncrypted(data, length);
    if (!ok)
    {
        if (!quiet)
        {
            if (scrambled)
                LOG_ERROR("Invalid File");
            LogReadError(text);
        }
        return false;
    }
    if (NestsTooDeep(text))
    {
        if (!quiet)
            LogReadError(StringHelper::Format("nesting deeper than %d levels", CJSONOrderedValue::kMaxDepth));
        return false;
    }

    Json::CharReaderBuilder builder;
    builder["collectComments"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    bool parsed = false;
    try
    {
        parsed = reader->parse(text.data(), text.data() + text.size(), &out, &errors);
    }
    catch (const std::exception& error)
    {
        errors = error.what();
    }
    if (!parsed && !quiet)
        LogReadError(errors);
    return parsed;
}

// The log names where the text broke, not the text: local data may hold account tokens.
bool CJSONWrapper::ParseUnencryptedJSONData(const std::string& text, JSONValue& out, bool quiet)
{
    if (NestsTooDeep(text))
    {
        if (!quiet)
            LogReadError(StringHelper::Format("nesting deeper than %d levels", CJSONOrderedValue::kMaxDepth));
        return false;
    }
    try
    {
        out = JSONValue::parse(CTextCursor(text.data()), CTextCursor(text.data() + text.size()));
        return true;
    }
    catch (const nlohmann::json::parse_error& error)
    {
        if (!quiet)
            LogReadError(StringHelper::Format("syntax error at byte %zu of %zu", error.byte, text.size()));
    }
    catch (const nlohmann::json::exception& error)
    {
        if (!quiet)
            LogReadError(StringHelper::Format("%s (%zu bytes)", error.what(), text.size()));
    }
    return false;
}
