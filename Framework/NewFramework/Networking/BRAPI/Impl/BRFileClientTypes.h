#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct BRError;

// Who may fetch a cloud file. Every value but 0 acts as private.
enum eBRFileClientFilePermissions : int32_t
{
    BRFILE_PUBLIC = 0,  // from the public file address, without a session
    BRFILE_PRIVATE = 1, // through the signed storage service, with an open session
};

// The game's answer to a conflicting server copy. Any other value acts as unresolved.
enum BRConflictResolutionType : int32_t
{
    BRCONFLICT_UNRESOLVED = 0,
    BRCONFLICT_KEEP_LOCAL = 1,  // upload the local copy over the server's
    BRCONFLICT_TAKE_SERVER = 2, // replace the local copy with the server's
};

// How the answer of a download by URL is to be read.
struct BRResponseRenderOptions
{
    bool rendered = false;        // a signed reply envelope rather than the file itself
    bool storageResponse = false; // a storage record whose data is base64 of zlib bytes
};

// The completion of a transfer: success of the last answer, save path, file name (with the
// conflict suffix once the conflict branch ran) and the error, null when there was none.
using BRFileClientCallback_t =
    std::function<void(bool success, const std::string& savePath, const std::string& fileName, const BRError* error)>;

// A conflicting upload: save path, the local copy's label ("<name>.mine"), the server copy's name
// ("<name>.theirs") and the resolve function, which takes a BRConflictResolutionType. The resolver
// takes a plain int so that unknown answers reach the resolver, which treats them as unresolved.
using BRFileClientConflictCallback_t =
    std::function<void(const std::string&, const std::string&, const std::string&, std::function<void(int)>)>;
