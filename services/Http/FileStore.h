#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "Http/UserStore.h"

namespace httplib
{
class Request;
class Response;
class Server;
} // namespace httplib

// The double's file storage and public file host.
//
// Signed routes: "/storage/save" and "/storage/save/buffer" keep {"filename","data","options"} of
// the caller ("data" is kept as sent: base64 of a zlib stream) and give each stored version a new
// entity tag; "/storage/load" answers {"storage":{...}} for {"filename","owner","includeBody"}
// (owner empty: the caller), "success" false when there is no such file, and 304 when the
// request's If-None-Match names the current tag.
//
// Public host, under "/public/": GET and HEAD of "<folder>/<owner>/<file>" and of any path set
// through the control routes, with weak entity tags, 304 for a matching If-None-Match and 403
// for a file it does not hold (as the file host does). A user's stored file is public when it
// was saved with "isPublic", under any application folder. The priority channel's paths, the same
// below "storage/static/", are served alike.
//
// Control routes for tests: "/_double/storage/set" {"owner","filename","text"} replaces a stored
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

    explicit CFileStore(std::string signingKey);

    void AddRoutes(httplib::Server& server, SignedHandler handleSigned, SessionUser sessionUser);

    // The reply data of a save, or of a load (`notModified` set when the tag matches).
    SUserReply Save(const nlohmann::json& request, const std::string& owner);
    SUserReply Load(const nlohmann::json& request, const std::string& caller, const std::string& ifNoneMatch,
                    bool& notModified);
    // Replaces a stored file with the text, as a save from another device would.
    void SetStoredText(const std::string& owner, const std::string& filename, const std::string& text);
    void SetPublicFile(const std::string& path, const std::string& body);
    void SetSignedPublicFile(const std::string& path, const std::string& data);
    void RemovePublicFile(const std::string& path);
    void Clear();

private:
    struct SStoredFile
    {
        std::string data; // base64 of the zlib stream, as the client sent it
        nlohmann::json options = nlohmann::json::object();
        std::string etag; // quoted
    };

    void ServePublic(const httplib::Request& request, httplib::Response& response);
    std::string NextEtag();

    std::string m_sSigningKey;
    std::mutex m_mutex;                          // guards everything below
    std::map<std::string, SStoredFile> m_stored; // by "<owner>/<filename>"
    std::map<std::string, SStoredFile> m_public; // raw public files by path
    nlohmann::json m_publicRequests = nlohmann::json::array();
    uint64_t m_uNextTag = 1;
};
