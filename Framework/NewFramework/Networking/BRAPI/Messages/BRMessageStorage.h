#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"

// Requests and replies of the storage service (named files of a user, the buffered save, the
// older cloud-identifier save and load), and the file record that the cloud file client reads
// from a storage reply.

// Storage options in save order; a new request record asks for a plain JSON file.
struct BRMessageStorageSaveOptions
{
    bool isPublic = false;
    bool compress = false;
    bool decode = false;
    bool reducedRedundancy = false;
    uint64_t expiresIn = 0;
    std::string render = "plain";
    std::string contentType = "application/json";
    bool corvel = false;
};

struct BRMessageStorageSaveBufferOptions : BRMessageStorageSaveOptions
{
};

// The reply's options start empty.
struct BRResponseStorageSaveStorageStorageOptions
{
    bool isPublic = false;
    bool compress = false;
    bool decode = false;
    bool reducedRedundancy = false;
    uint64_t expiresIn = 0;
    std::string render;
    std::string contentType;
    bool corvel = false;
};

struct BRResponseStorageSaveBufferStorageStorageOptions : BRResponseStorageSaveStorageStorageOptions
{
};

// The same keys in the load reply's own order.
struct BRResponseStorageLoadStorageStorageOptions
{
    bool isPublic = false;
    bool compress = false;
    bool decode = false;
    bool reducedRedundancy = false;
    std::string contentType;
    std::string render;
    bool corvel = false;
    uint64_t expiresIn = 0;
};

struct BRMessageStorageSave
{
    std::string filename;
    std::string data;
    BRMessageStorageSaveOptions options;
};

struct BRMessageStorageSaveBuffer
{
    std::string filename;
    std::string data;
    BRMessageStorageSaveBufferOptions options;
    std::string storageEngine;
    uint64_t maximumBufferDuration = 0;
};

struct BRMessageStorageLoad
{
    std::string filename;
    std::string owner;
    bool includeBody = false; // false asks for the header fields only
};

struct BRMessageStorageSaveCloud
{
    std::string identifier;
    std::string data;
};

struct BRMessageStorageLoadCloud
{
    std::string identifier;
};

// A stored file as a storage reply describes it.
template <typename TOptions> struct BRResponseStorageFile
{
    std::string filename;
    std::string data;
    bool success = false;
    TOptions storageOptions;
    std::string url;
    std::string etag;
};

using BRResponseStorageSaveStorage = BRResponseStorageFile<BRResponseStorageSaveStorageStorageOptions>;
using BRResponseStorageSaveBufferStorage = BRResponseStorageFile<BRResponseStorageSaveBufferStorageStorageOptions>;
using BRResponseStorageLoadStorage = BRResponseStorageFile<BRResponseStorageLoadStorageStorageOptions>;

struct BRResponseStorageSave
{
    BRResponseStorageSaveStorage storage;
};

struct BRResponseStorageSaveBuffer
{
    BRResponseStorageSaveBufferStorage storage;
};

struct BRResponseStorageLoad
{
    BRResponseStorageLoadStorage storage;
};

// The four flags of a file's storage options; expiresIn is written but never read.
struct BREndpointFileOptions
{
    bool isPublic = false;
    bool compress = false;
    bool decode = false;
    bool reducedRedundancy = false;
    uint64_t expiresIn = 0;
};

struct BRMessageResponseFileStorage
{
    std::string filename;
    std::string data;
    bool success = false;
    std::string url;
    std::string etag;
    BREndpointFileOptions storageOptions;
};

// The file record of a storage reply; notModified is never read from JSON, only set on a 304.
struct BRMessageResponseFile
{
    BRMessageResponseFileStorage storage;
    bool notModified = false;
};

namespace BRJSON
{
void Serialise(const BRMessageStorageSaveOptions& record, JSONObject& object);
void Serialise(const BRResponseStorageSaveStorageStorageOptions& record, JSONObject& object);
void Serialise(const BRResponseStorageLoadStorageStorageOptions& record, JSONObject& object);
void Serialise(const BRMessageStorageSave& record, JSONObject& object);
void Serialise(const BRMessageStorageSaveBuffer& record, JSONObject& object);
void Serialise(const BRMessageStorageLoad& record, JSONObject& object);
void Serialise(const BRMessageStorageSaveCloud& record, JSONObject& object);
void Serialise(const BRMessageStorageLoadCloud& record, JSONObject& object);
void Serialise(const BRResponseStorageSave& record, JSONObject& object);
void Serialise(const BRResponseStorageSaveBuffer& record, JSONObject& object);
void Serialise(const BRResponseStorageLoad& record, JSONObject& object);
void Serialise(const BREndpointFileOptions& record, JSONObject& object);

// Readers in the getter style: the first missing or mistyped key logs its text and gives false.
bool TryParse(BRMessageStorageSaveOptions& record, const JSONObject& object);
bool TryParse(BRResponseStorageSaveStorageStorageOptions& record, const JSONObject& object);
bool TryParse(BRResponseStorageLoadStorageStorageOptions& record, const JSONObject& object);
bool TryParse(BRMessageStorageSave& record, const JSONObject& object);
bool TryParse(BRMessageStorageSaveBuffer& record, const JSONObject& object);
bool TryParse(BRMessageStorageLoad& record, const JSONObject& object);
bool TryParse(BRMessageStorageSaveCloud& record, const JSONObject& object);
bool TryParse(BRMessageStorageLoadCloud& record, const JSONObject& object);
bool TryParse(BRResponseStorageSave& record, const JSONObject& object);
bool TryParse(BRResponseStorageSaveBuffer& record, const JSONObject& object);
bool TryParse(BRResponseStorageLoad& record, const JSONObject& object);

// Readers of the envelope group: direct lookups, a missing member logged, no handler line.
bool TryParse(BRMessageResponseFile& record, const JSONObject& object);
bool TryParse(BRMessageResponseFileStorage& record, const JSONObject& object);
bool TryParse(BREndpointFileOptions& record, const JSONObject& object);
} // namespace BRJSON
