#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "Http/UserStore.h"

class CServiceDatabase;

namespace httplib
{
class Request;
class Response;
class Server;
} // namespace httplib

// The double's file storage and public file host.
//
// Signed routes: "/storage/save" and "/storage/save/buffer" keep {"filename","data","options"} in
// the caller's own space ("data" is kept as sent: base64 of a zlib stream); "/storage/load"
// answers {"storage":{...}} for {"filename","owner","includeBody"} (owner empty: the caller),
// "success" false when there is no such file, "ERR_PERMISSION_DENIED" for another owner's file
// not saved with "isPublic", and 304 when the request's If-None-Match names the current tag.
// Entity tags are digests of the content, so a restarted double names an unchanged file alike.
// Files live in the service database ("file" and "public" records).
//
// Public host, under "/public/": GET and HEAD of "<folder>/<owner>/<file>" and of any path set
// through the control routes, with weak entity tags, 304 for a matching If-None-Match and 403
// for a file it does not hold (as the file host does). A user's stored file is public when it
// was saved with "isPublic", under any application folder, also below "storage/static/" (the
// priority channel).
//
// Control routes, only for tests: "/_double/storage/set" {"owner","filename","text"} replaces a stored
// file (as if saved from elsewhere); "/_double/public/set" {"path","body"} puts a raw public
// file, {"path","signedData"} one wrapped in a signed reply envelope; {"path"} alone removes it.
// "/_double/public/requests" lists the public host's requests, oldest first, as objects of
// method, path and headers.
class CFileStore
{
public:
    using SessionOperation = std::function<SUserReply(const nlohmann::json& request, const std::string& session)>;
    // Runs a signed operation the way the API server does (envelope check, signed reply).
    using SignedHandler =
        std::function<void(const httplib::Request&, httplib::Response&, const SessionOperation& operation)>;
    // The brapiID of a session's user, empty when the session is unknown.
    using SessionUser = std::function<std::string(const std::string& session)>;

    // The longest file name and public path taken.
    static constexpr size_t kMaxNameLength = 256;
    // The most files and bytes one player keeps.
    static constexpr size_t kMaxFilesPerOwner = 64;
    static constexpr size_t kMaxBytesPerOwner = 24u * 1024 * 1024;
    // What each account may always keep, whatever the others hold: its first two files (the
    // profile the game saves and its public statistics) within their first 512 KB. Accounts are
    // bounded, so these are too.
    static constexpr size_t kReservedFilesPerOwner = 2;
    static constexpr size_t kReservedBytesPerOwner = 512u * 1024;
    // The files and bytes kept past the accounts' reserves, in all; one account holds at most a
    // sixteenth of each, so one account never fills them.
    static constexpr size_t kMaxFiles = 100000;
    static constexpr size_t kMaxBytes = 2048u * 1024 * 1024;
    static constexpr size_t kOwnerShareDivisor = 16;

    CFileStore(CServiceDatabase& database, std::string signingKey);

    // Takes the stored and public files from the database.
    void Load();
    void AddRoutes(httplib::Server& server, SignedHandler handleSigned, SessionUser sessionUser, bool testControls);

    // The reply data of a save, or of a load (`notModified` set when the tag matches).
    SUserReply Save(const nlohmann::json& request, const std::string& owner);
    SUserReply Load(const nlohmann::json& request, const std::string& caller, const std::string& ifNoneMatch,
                    bool& notModified);
    // Replaces a stored file with the text, as a save from another device would.
    void SetStoredText(const std::string& owner, const std::string& filename, const std::string& text);
    void SetPublicFile(const std::string& path, const std::string& body);
    void SetSignedPublicFile(const std::string& path, const std::string& data);
    void RemovePublicFile(const std::string& path);
    // What a public path nothing was put at answers: the data of a signed reply, or empty for
    // the refusal any unknown path gets. Called without the store's lock held.
    void SetPublicFallback(std::function<std::string(const std::string& path)> fallback);
    void Clear();
    // Lowers the most bytes one player keeps (from 1 to kMaxBytesPerOwner; others are ignored).
    void SetMaxBytesPerOwner(size_t maxBytes);
    // Lowers the totals past the reserves (never raises them; 0 keeps one).
    void SetTotals(size_t maxFiles, size_t maxBytes);

private:
    struct SStoredFile
    {
        std::string data; // base64 of the zlib stream, as the client sent it
        nlohmann::json options = nlohmann::json::object();
        std::string etag; // quoted
    };

    void ServePublic(const httplib::Request& request, httplib::Response& response);
    // The quoted tag of a version: a digest of its content.
    static std::string ContentEtag(const std::string& data);
    static std::string StoredRecord(const SStoredFile& file);
    // What one account keeps.
    struct SOwnerUsage
    {
        size_t files = 0;
        size_t bytes = 0;
    };
    // The account's holding once the file under the key holds `bytes`.
    SOwnerUsage UsageAfterLocked(const std::string& key, size_t bytes) const;
    // Whether the account may hold `after` instead of what it holds: within its own caps, and
    // what grows past its reserve within its share and the totals.
    bool FitsLocked(const std::string& owner, const SOwnerUsage& after) const;
    // What a holding counts past the account's reserve.
    static SOwnerUsage SharedPart(const SOwnerUsage& usage);
    void SetUsageLocked(const std::string& owner, const SOwnerUsage& usage);
    // Keeps a stored file in memory and in the database; false when the database refused it.
    bool PutStoredLocked(const std::string& key, SStoredFile file);
    bool PutPublicLocked(const std::string& path, const std::string& body);

    CServiceDatabase& m_database;
    std::string m_sSigningKey;
    std::mutex m_mutex;                                        // guards everything below
    std::map<std::string, SStoredFile> m_stored;               // by "<owner>/<filename>"
    std::map<std::string, SStoredFile> m_public;               // raw public files by path
    nlohmann::json m_publicRequests = nlohmann::json::array(); // only with test controls, capped
    bool m_bTestControls = false;
    std::function<std::string(const std::string&)> m_publicFallback;
    size_t m_maxBytesPerOwner = kMaxBytesPerOwner;
    // Each account's holding, and what all hold past their reserves.
    std::map<std::string, SOwnerUsage> m_usage;
    SOwnerUsage m_shared;
    size_t m_maxFiles = kMaxFiles;
    size_t m_maxBytes = kMaxBytes;
};
