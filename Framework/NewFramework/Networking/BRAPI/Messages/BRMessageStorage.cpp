#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageStorage.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/BRAPI/BRJSON.h"

namespace BRJSON
{
namespace
{
// Writes the eight option keys of either order; JSON objects keep their keys sorted anyway.
template <typename TOptions> void SerialiseStorageOptions(const TOptions& record, JSONObject& object)
{
    object["isPublic"] = record.isPublic;
    object["compress"] = record.compress;
    object["decode"] = record.decode;
    object["reducedRedundancy"] = record.reducedRedundancy;
    object["expiresIn"] = record.expiresIn;
    object["render"] = record.render;
    object["contentType"] = record.contentType;
    object["corvel"] = record.corvel;
}

template <typename TStored> void SerialiseStoredFile(const TStored& record, JSONObject& object)
{
    object["filename"] = record.filename;
    object["data"] = record.data;
    object["success"] = record.success;
    JSONObject options;
    Serialise(record.storageOptions, options);
    object["storageOptions"] = options;
    object["url"] = record.url;
    object["etag"] = record.etag;
}

// The stored-file reader: the options' result decides, but url and etag are read after them.
template <typename TStored> bool ParseStoredFile(TStored& record, const JSONObject& object)
{
    try
    {
        record.filename = GetString(object, "filename");
        record.data = GetString(object, "data");
        record.success = GetBool(object, "success");
        const bool optionsRead = TryParse(record.storageOptions, GetMember(object, "storageOptions"));
        record.url = GetString(object, "url");
        record.etag = GetString(object, "etag");
        return optionsRead;
    }
    catch (const std::runtime_error& error)
    {
        LogReadError(error.what());
        return false;
    }
}

template <typename TResponse> bool ParseStorageResponse(TResponse& record, const JSONObject& object)
{
    try
    {
        return ParseStoredFile(record.storage, GetMember(object, "storage"));
    }
    catch (const std::runtime_error& error)
    {
        LogReadError(error.what());
        return false;
    }
}

// The envelope group's lookup: a missing key is logged as a missing member.
const nlohmann::json* StorageFileLookup(const JSONObject& object, const char* key)
{
    auto found = object.find(key);
    if (found == object.end())
    {
        LogReadError(NoMemberText(key));
        return nullptr;
    }
    return &found->second;
}

// A text that may be null (read as empty); any other kind fails.
bool StorageFileReadNullableText(const nlohmann::json* value, std::string& out)
{
    if (!value)
        return false;
    if (value->is_null())
    {
        out.clear();
        return true;
    }
    if (!value->is_string())
        return false;
    out = value->get_ref<const std::string&>();
    return true;
}

bool StorageFileReadFlag(const JSONObject& object, const char* key, bool& out)
{
    const nlohmann::json* value = StorageFileLookup(object, key);
    if (!value || !value->is_boolean())
        return false;
    out = value->get<bool>();
    return true;
}
} // namespace

void Serialise(const BRMessageStorageSaveOptions& record, JSONObject& object)
{
    SerialiseStorageOptions(record, object);
}

void Serialise(const BRResponseStorageSaveStorageStorageOptions& record, JSONObject& object)
{
    SerialiseStorageOptions(record, object);
}

void Serialise(const BRResponseStorageLoadStorageStorageOptions& record, JSONObject& object)
{
    SerialiseStorageOptions(record, object);
}

void Serialise(const BRMessageStorageSave& record, JSONObject& object)
{
    object["filename"] = record.filename;
    object["data"] = record.data;
    JSONObject options;
    Serialise(record.options, options);
    object["options"] = options;
}

void Serialise(const BRMessageStorageSaveBuffer& record, JSONObject& object)
{
    object["filename"] = record.filename;
    object["data"] = record.data;
    JSONObject options;
    Serialise(record.options, options);
    object["options"] = options;
    object["storageEngine"] = record.storageEngine;
    object["maximumBufferDuration"] = record.maximumBufferDuration;
}

void Serialise(const BRMessageStorageLoad& record, JSONObject& object)
{
    object["filename"] = record.filename;
    object["owner"] = record.owner;
    object["includeBody"] = record.includeBody;
}

void Serialise(const BRMessageStorageSaveCloud& record, JSONObject& object)
{
    object["identifier"] = record.identifier;
    object["data"] = record.data;
}

void Serialise(const BRMessageStorageLoadCloud& record, JSONObject& object)
{
    object["identifier"] = record.identifier;
}

void Serialise(const BRResponseStorageSave& record, JSONObject& object)
{
    JSONObject storage;
    SerialiseStoredFile(record.storage, storage);
    object["storage"] = storage;
}

void Serialise(const BRResponseStorageSaveBuffer& record, JSONObject& object)
{
    JSONObject storage;
    SerialiseStoredFile(record.storage, storage);
    object["storage"] = storage;
}

void Serialise(const BRResponseStorageLoad& record, JSONObject& object)
{
    JSONObject storage;
    SerialiseStoredFile(record.storage, storage);
    object["storage"] = storage;
}

void Serialise(const BREndpointFileOptions& record, JSONObject& object)
{
    object["isPublic"] = record.isPublic;
    object["compress"] = record.compress;
    object["decode"] = record.decode;
    object["reducedRedundancy"] = record.reducedRedundancy;
    object["expiresIn"] = record.expiresIn;
}

namespace
{
// The storage options as the request sends them and the replies echo them; a missing or
// mistyped key throws.
template <class TOptions> void ReadStorageOptions(TOptions& record, const JSONObject& object)
{
    record.isPublic = GetBool(object, "isPublic");
    record.compress = GetBool(object, "compress");
    record.decode = GetBool(object, "decode");
    record.reducedRedundancy = GetBool(object, "reducedRedundancy");
    record.expiresIn = GetUInt(object, "expiresIn");
    record.render = GetString(object, "render");
    record.contentType = GetString(object, "contentType");
    record.corvel = GetBool(object, "corvel");
}
} // namespace

bool TryParse(BRMessageStorageSaveOptions& record, const JSONObject& object)
{
    try
    {
        ReadStorageOptions(record, object);
        return true;
    }
    catch (const std::runtime_error& error)
    {
        LogReadError(error.what());
        return false;
    }
}

bool TryParse(BRResponseStorageSaveStorageStorageOptions& record, const JSONObject& object)
{
    try
    {
        ReadStorageOptions(record, object);
        return true;
    }
    catch (const std::runtime_error& error)
    {
        LogReadError(error.what());
        return false;
    }
}

bool TryParse(BRResponseStorageLoadStorageStorageOptions& record, const JSONObject& object)
{
    try
    {
        ReadStorageOptions(record, object);
        return true;
    }
    catch (const std::runtime_error& error)
    {
        LogReadError(error.what());
        return false;
    }
}

bool TryParse(BRMessageStorageSave& record, const JSONObject& object)
{
    try
    {
        record.filename = GetString(object, "filename");
        record.data = GetString(object, "data");
        return TryParse(record.options, GetMember(object, "options"));
    }
    catch (const std::runtime_error& error)
    {
        LogReadError(error.what());
        return false;
    }
}

bool TryParse(BRMessageStorageSaveBuffer& record, const JSONObject& object)
{
    try
    {
        record.filename = GetString(object, "filename");
        record.data = GetString(object, "data");
        const bool optionsRead = TryParse(record.options, GetMember(object, "options"));
        record.storageEngine = GetString(object, "storageEngine");
        record.maximumBufferDuration = GetUInt(object, "maximumBufferDuration");
        return optionsRead;
    }
    catch (const std::runtime_error& error)
    {
        LogReadError(error.what());
        return false;
    }
}

bool TryParse(BRMessageStorageLoad& record, const JSONObject& object)
{
    try
    {
        record.filename = GetString(object, "filename");
        record.owner = GetString(object, "owner");
        record.includeBody = GetBool(object, "includeBody");
        return true;
    }
    catch (const std::runtime_error& error)
    {
        LogReadError(error.what());
        return false;
    }
}

bool TryParse(BRMessageStorageSaveCloud& record, const JSONObject& object)
{
    try
    {
        record.identifier = GetString(object, "identifier");
        record.data = GetString(object, "data");
        return true;
    }
    catch (const std::runtime_error& error)
    {
        LogReadError(error.what());
        return false;
    }
}

bool TryParse(BRMessageStorageLoadCloud& record, const JSONObject& object)
{
    try
    {
        record.identifier = GetString(object, "identifier");
        return true;
    }
    catch (const std::runtime_error& error)
    {
        LogReadError(error.what());
        return false;
    }
}

bool TryParse(BRResponseStorageSave& record, const JSONObject& object)
{
    return ParseStorageResponse(record, object);
}

bool TryParse(BRResponseStorageSaveBuffer& record, const JSONObject& object)
{
    return ParseStorageResponse(record, object);
}

bool TryParse(BRResponseStorageLoad& record, const JSONObject& object)
{
    return ParseStorageResponse(record, object);
}

bool TryParse(BRMessageResponseFile& record, const JSONObject& object)
{
    const nlohmann::json* storage = StorageFileLookup(object, "storage");
    if (!storage || !storage->is_object())
        return false;
    return TryParse(record.storage, storage->get_ref<const JSONObject&>());
}

bool TryParse(BRMessageResponseFileStorage& record, const JSONObject& object)
{
    // The name and the outcome; a failed operation carries nothing more.
    const nlohmann::json* filename = StorageFileLookup(object, "filename");
    if (!filename || !filename->is_string())
        return false;
    record.filename = filename->get_ref<const std::string&>();
    if (!StorageFileReadFlag(object, "success", record.success))
        return false;
    if (!record.success)
        return true;

    // The content, address and tag, each required, null reading as empty.
    if (!StorageFileReadNullableText(StorageFileLookup(object, "data"), record.data))
        return false;
    if (!StorageFileReadNullableText(StorageFileLookup(object, "url"), record.url))
        return false;
    if (!StorageFileReadNullableText(StorageFileLookup(object, "etag"), record.etag))
        return false;

    // The options.
    const nlohmann::json* options = StorageFileLookup(object, "storageOptions");
    if (!options || !options->is_object())
        return false;
    return TryParse(record.storageOptions, options->get_ref<const JSONObject&>());
}

bool TryParse(BREndpointFileOptions& record, const JSONObject& object)
{
    return StorageFileReadFlag(object, "isPublic", record.isPublic) &&
           StorageFileReadFlag(object, "compress", record.compress) &&
           StorageFileReadFlag(object, "decode", record.decode) &&
           StorageFileReadFlag(object, "reducedRedundancy", record.reducedRedundancy);
}
} // namespace BRJSON
