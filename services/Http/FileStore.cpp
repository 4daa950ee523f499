#include "Http/FileStore.h"

#include <httplib.h>
#include <zlib.h>

#include "Http/ServiceDatabase.h"
#include "Http/Signing.h"

namespace
{
std::string FileStoreDeflateText(const std::string& text)
{
    uLongf length = compressBound(static_cast<uLong>(text.size()));
    std::string out(length, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(text.data()),
                  static_cast<uLong>(text.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return std::string();
    out.resize(length);
    return out;
}

std::string FileStoreBase64(const std::string& bytes)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3)
    {
        const uint32_t n = (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8) |
                           static_cast<uint8_t>(bytes[i + 2]);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    if (i + 1 == bytes.size())
    {
        const uint32_t n = static_cast<uint8_t>(bytes[i]) << 16;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += "==";
    }
    else if (i + 2 == bytes.size())
    {
        const uint32_t n = (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

// A client's tag may come back weak or strong; both name the same version.
std::string FileStoreStripWeak(const std::string& tag)
{
    return tag.rfind("W/", 0) == 0 ? tag.substr(2) : tag;
}

std::string FileStoreText(const nlohmann::json& object, const char* key)
{
    auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The storage options a reply carries: all eight keys, which the client's reply readers require,
// from what the caller saved with, each of its kind, else the value a new request holds.
nlohmann::json FileStoreOptions(const nlohmann::json& given)
{
    // Texts the caller names go back to every reader of the file: kept short.
    constexpr size_t kMaxOptionText = 100;
    nlohmann::json options = {{"isPublic", false},
                              {"compress", false},
                              {"decode", false},
                              {"reducedRedundancy", false},
                              {"expiresIn", 0},
                              {"render", "plain"},
                              {"contentType", "application/json"},
                              {"corvel", false}};
    if (!given.is_object())
        return options;
    for (const char* flag : {"isPublic", "compress", "decode", "reducedRedundancy", "corvel"})
    {
        if (given.contains(flag) && given[flag].is_boolean())
            options[flag] = given[flag];
    }
    if (given.contains("expiresIn") && given["expiresIn"].is_number_unsigned())
        options["expiresIn"] = given["expiresIn"];
    for (const char* text : {"render", "contentType"})
    {
        if (given.contains(text) && given[text].is_string() && given[text].get<std::string>().size() <= kMaxOptionText)
            options[text] = given[text];
    }
    return options;
}
// The account a stored file's key ("<owner>/<filename>") belongs to.
std::string FileStoreOwner(const std::string& key)
{
    return key.substr(0, key.find('/'));
}
} // namespace

// The public host's request log keeps this many, the oldest going first.
const size_t kMaxPublicRequests = 1000;

CFileStore::CFileStore(CServiceDatabase& database, std::string signingKey)
    : m_database(database), m_sSigningKey(std::move(signingKey))
{
}

void CFileStore::Load()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stored.clear();
    m_public.clear();
    m_usage.clear();
    m_shared = SOwnerUsage();
    for (const auto& [key, text] : m_database.Records("file"))
    {
        const nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
        if (!record.is_object() || !record.value("data", nlohmann::json()).is_string() ||
            !record.value("options", nlohmann::json()).is_object())
        {
            std::fprintf(stderr, "kesh5-services: skipped the unreadable file %s\n", key.c_str());
            continue;
        }
        const std::string data = record["data"].get<std::string>();
        // What was stored stays, even past totals lowered since.
        SetUsageLocked(FileStoreOwner(key), UsageAfterLocked(key, data.size()));
        m_stored[key] = SStoredFile{data, record["options"], ContentEtag(data)};
    }
    for (const auto& [path, body] : m_database.Records("public"))
        m_public[path] = SStoredFile{body, nlohmann::json::object(), ContentEtag(body)};
}

void CFileStore::AddRoutes(httplib::Server& server, SignedHandler handleSigned, SessionUser sessionUser,
                           bool testControls)
{
    m_bTestControls = testControls;
    const auto save = [this, handleSigned, sessionUser](const httplib::Request& request, httplib::Response& response)
    {
        handleSigned(request, response,
                     [this, &sessionUser](const nlohmann::json& data, const std::string& session)
                     {
                         const std::string owner = sessionUser(session);
                         if (owner.empty())
                             return SUserReply{nlohmann::json::object(), "ERR_USER_NOT_LOGGED_IN",
                                               "The session is not valid", "Log in again"};
                         return Save(data, owner);
                     });
    };
    server.Post("/storage/save", save);
    server.Post("/storage/save/buffer", save);
    server.Post("/storage/load",
                [this, handleSigned, sessionUser](const httplib::Request& request, httplib::Response& response)
                {
                    bool notModified = false;
                    const std::string tag = request.get_header_value("If-None-Match");
                    handleSigned(request, response,
                                 [&](const nlohmann::json& data, const std::string& session) {
                                     return Load(data, session.empty() ? std::string() : sessionUser(session), tag,
                                                 notModified);
                                 });
                    // The status stays unset (-1) until the server fills in 200 itself.
                    if (notModified && (response.status == -1 || response.status == 200))
                    {
                        response.status = 304;
                        response.body.clear();
                    }
                });

    // HEAD is answered by the same handler, without the body.
    server.Get(R"(/public/(.+))", [this](const httplib::Request& request, httplib::Response& response)
               { ServePublic(request, response); });

    if (!testControls)
        return;
    server.Get("/_double/public/requests",
               [this](const httplib::Request&, httplib::Response& response)
               {
                   std::lock_guard<std::mutex> lock(m_mutex);
                   response.set_content(m_publicRequests.dump(), "application/json");
               });
    server.Post("/_double/storage/set",
                [this](const httplib::Request& request, httplib::Response& response)
                {
                    const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
                    if (!body.is_object())
                    {
                        response.status = 400;
                        return;
                    }
                    SetStoredText(FileStoreText(body, "owner"), FileStoreText(body, "filename"),
                                  FileStoreText(body, "text"));
                    response.set_content("{}", "application/json");
                });
    server.Post("/_double/public/set",
                [this](const httplib::Request& request, httplib::Response& response)
                {
                    const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
                    if (!body.is_object() || FileStoreText(body, "path").empty())
                    {
                        response.status = 400;
                        return;
                    }
                    const std::string path = FileStoreText(body, "path");
                    if (body.contains("signedData"))
                        SetSignedPublicFile(path, FileStoreText(body, "signedData"));
                    else if (body.contains("body"))
                        SetPublicFile(path, FileStoreText(body, "body"));
                    else
                        RemovePublicFile(path);
                    response.set_content("{}", "application/json");
                });
}

SUserReply CFileStore::Save(const nlohmann::json& request, const std::string& owner)
{
    const std::string filename = FileStoreText(request, "filename");
    auto options = request.find("options");
    if (filename.empty() || filename.size() > kMaxNameLength || !request.contains("data") ||
        !request["data"].is_string() || options == request.end() || !options->is_object())
        return SUserReply{nlohmann::json::object(), "ERR_INVALID_REQUEST", "A save needs filename, data and options",
                          ""};
    // The options go back to other callers: only the known keys, each of its kind.
    const nlohmann::json kept = FileStoreOptions(*options);
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string data = request["data"].get<std::string>();
    // Each player's space is bounded, in files and bytes, and so is the store as a whole; a file
    // saved again counts once.
    const std::string key = owner + "/" + filename;
    if (!FitsLocked(owner, UsageAfterLocked(key, data.size())))
        return SUserReply{nlohmann::json::object(), "ERR_STORAGE_QUOTA_EXCEEDED", "The player's storage is full",
                          "Remove a file first"};
    if (!PutStoredLocked(owner + "/" + filename, SStoredFile{data, kept, ContentEtag(data)}))
        return SUserReply{nlohmann::json::object(), "ERR_SERVICE_UNAVAILABLE", "The file could not be stored",
                          "Try again shortly"};
    const SStoredFile& file = m_stored[owner + "/" + filename];
    SUserReply reply;
    reply.data = {{"storage",
                   {{"filename", filename},
                    {"data", file.data},
                    {"success", true},
                    {"storageOptions", FileStoreOptions(file.options)},
                    {"url", "/public/files/" + owner + "/" + filename},
                    {"etag", file.etag}}}};
    return reply;
}

SUserReply CFileStore::Load(const nlohmann::json& request, const std::string& caller, const std::string& ifNoneMatch,
                            bool& notModified)
{
    const std::string filename = FileStoreText(request, "filename");
    std::string owner = FileStoreText(request, "owner");
    if (owner.empty())
        owner = caller;
    if (owner.empty())
        return SUserReply{nlohmann::json::object(), "ERR_NOT_LOGGED_IN", "Whose file is meant needs a session",
                          "Log in again"};
    const auto includeFlag = request.find("includeBody");
    const bool includeBody = includeFlag != request.end() && includeFlag->is_boolean() && includeFlag->get<bool>();
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_stored.find(owner + "/" + filename);
    SUserReply reply;
    if (found == m_stored.end())
    {
        reply.data = {{"storage", {{"filename", filename}, {"success", false}}}};
        return reply;
    }
    const SStoredFile& file = found->second;
    // Another player's file only when its owner saved it as public.
    if (owner != caller && !file.options.value("isPublic", false))
        return SUserReply{nlohmann::json::object(), "ERR_PERMISSION_DENIED", "The file is private to its owner", ""};
    notModified = includeBody && !ifNoneMatch.empty() && FileStoreStripWeak(ifNoneMatch) == file.etag;
    reply.data = {{"storage",
                   {{"filename", filename},
                    {"data", includeBody ? nlohmann::json(file.data) : nlohmann::json(nullptr)},
                    {"success", true},
                    {"storageOptions", FileStoreOptions(file.options)},
                    {"url", "/public/files/" + owner + "/" + filename},
                    {"etag", file.etag}}}};
    return reply;
}

void CFileStore::SetStoredText(const std::string& owner, const std::string& filename, const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto stored = m_stored.find(owner + "/" + filename);
    SStoredFile file = stored == m_stored.end() ? SStoredFile() : stored->second;
    file.data = FileStoreBase64(FileStoreDeflateText(text));
    if (file.options.empty())
        file.options = {{"isPublic", false}, {"compress", false}, {"decode", false}, {"reducedRedundancy", false}};
    file.etag = ContentEtag(file.data);
    PutStoredLocked(owner + "/" + filename, std::move(file));
}

void CFileStore::SetPublicFile(const std::string& path, const std::string& body)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    PutPublicLocked(path, body);
}

void CFileStore::SetSignedPublicFile(const std::string& path, const std::string& data)
{
    const nlohmann::json envelope = {
        {"error", nullptr}, {"data", data}, {"sig", ServicesSigning::HmacSha1Hex(m_sSigningKey, data)}};
    SetPublicFile(path, envelope.dump());
}

void CFileStore::SetPublicFallback(std::function<std::string(const std::string& path)> fallback)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_publicFallback = std::move(fallback);
}

void CFileStore::RemovePublicFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    CServiceWrite write;
    write.Erase("public", path);
    if (m_database.Commit(write))
        m_public.erase(path);
}

void CFileStore::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    CServiceWrite write;
    for (const auto& [key, file] : m_stored)
        write.Erase("file", key);
    for (const auto& [path, file] : m_public)
        write.Erase("public", path);
    m_database.Commit(write);
    m_stored.clear();
    m_public.clear();
    m_usage.clear();
    m_shared = SOwnerUsage();
    m_publicRequests = nlohmann::json::array();
}

void CFileStore::ServePublic(const httplib::Request& request, httplib::Response& response)
{
    const std::string path = request.matches.size() > 1 ? request.matches[1].str() : std::string();
    std::string body;
    std::string etag;
    std::function<std::string(const std::string&)> fallback;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bTestControls)
        {
            nlohmann::json headers = nlohmann::json::object();
            for (const auto& [name, value] : request.headers)
                headers[name] = value;
            m_publicRequests.push_back({{"method", request.method}, {"path", request.path}, {"headers", headers}});
            if (m_publicRequests.size() > kMaxPublicRequests)
                m_publicRequests.erase(m_publicRequests.begin());
        }
        auto raw = m_public.find(path);
        if (raw != m_public.end())
        {
            body = raw->second.data;
            etag = raw->second.etag;
        }
        else
        {
            // "<application folder>/<owner>/<file>" of a file saved as public; the priority
            // channel serves the same files below "storage/static/".
            const std::string priority = "storage/static/";
            const std::string filePath =
                path.compare(0, priority.size(), priority) == 0 ? path.substr(priority.size()) : path;
            const size_t folderEnd = filePath.find('/');
            auto stored =
                folderEnd == std::string::npos ? m_stored.end() : m_stored.find(filePath.substr(folderEnd + 1));
            if (stored == m_stored.end() || !stored->second.options.value("isPublic", false))
                fallback = m_publicFallback;
            else
            {
                body = stored->second.data;
                etag = stored->second.etag;
            }
        }
    }
    if (fallback)
    {
        const std::string data = fallback(path);
        if (data.empty())
        {
            response.status = 403;
            response.set_content("<Error><Code>AccessDenied</Code></Error>", "application/xml");
            return;
        }
        body = nlohmann::json{{"error", nullptr},
                              {"data", data},
                              {"sig", ServicesSigning::HmacSha1Hex(m_sSigningKey, data)}}
                   .dump();
        etag = ContentEtag(body);
    }
    // The file host sends weak tags; clients must take them as the same version.
    response.set_header("ETag", "W/" + etag);
    if (FileStoreStripWeak(request.get_header_value("If-None-Match")) == etag)
    {
        response.status = 304;
        return;
    }
    response.set_content(body, "application/octet-stream");
}

std::string CFileStore::ContentEtag(const std::string& data)
{
    return "\"" + ServicesSigning::Md5Hex(data) + "\"";
}

std::string CFileStore::StoredRecord(const SStoredFile& file)
{
    return nlohmann::json{{"data", file.data}, {"options", file.options}}.dump();
}

CFileStore::SOwnerUsage CFileStore::UsageAfterLocked(const std::string& key, size_t bytes) const
{
    const auto held = m_usage.find(FileStoreOwner(key));
    SOwnerUsage after = held == m_usage.end() ? SOwnerUsage() : held->second;
    const auto stored = m_stored.find(key);
    if (stored == m_stored.end())
        ++after.files;
    else
        after.bytes -= std::min(after.bytes, stored->second.data.size());
    after.bytes += bytes;
    return after;
}

bool CFileStore::FitsLocked(const std::string& owner, const SOwnerUsage& after) const
{
    if (after.files > kMaxFilesPerOwner || after.bytes > m_maxBytesPerOwner)
        return false;
    // Within the reserve nothing else counts: a player's profile is always storable.
    const auto held = m_usage.find(owner);
    const SOwnerUsage before = SharedPart(held == m_usage.end() ? SOwnerUsage() : held->second);
    const SOwnerUsage shared = SharedPart(after);
    const bool moreFiles = shared.files > before.files;
    const bool moreBytes = shared.bytes > before.bytes;
    if (moreFiles &&
        (shared.files > m_maxFiles / kOwnerShareDivisor || m_shared.files - before.files + shared.files > m_maxFiles))
        return false;
    if (moreBytes &&
        (shared.bytes > m_maxBytes / kOwnerShareDivisor || m_shared.bytes - before.bytes + shared.bytes > m_maxBytes))
        return false;
    return true;
}

CFileStore::SOwnerUsage CFileStore::SharedPart(const SOwnerUsage& usage)
{
    return SOwnerUsage{usage.files - std::min(usage.files, kReservedFilesPerOwner),
                       usage.bytes - std::min(usage.bytes, kReservedBytesPerOwner)};
}

void CFileStore::SetUsageLocked(const std::string& owner, const SOwnerUsage& usage)
{
    SOwnerUsage& held = m_usage[owner];
    const SOwnerUsage before = SharedPart(held);
    const SOwnerUsage after = SharedPart(usage);
    m_shared.files = m_shared.files - before.files + after.files;
    m_shared.bytes = m_shared.bytes - before.bytes + after.bytes;
    held = usage;
    if (held.files == 0)
        m_usage.erase(owner);
}

bool CFileStore::PutStoredLocked(const std::string& key, SStoredFile file)
{
    CServiceWrite write;
    write.Put("file", key, StoredRecord(file));
    if (!m_database.Commit(write))
        return false;
    SetUsageLocked(FileStoreOwner(key), UsageAfterLocked(key, file.data.size()));
    m_stored[key] = std::move(file);
    return true;
}

bool CFileStore::PutPublicLocked(const std::string& path, const std::string& body)
{
    // Unchanged content is not written again: a restart republishes the same settings.
    auto found = m_public.find(path);
    if (found != m_public.end() && found->second.data == body)
        return true;
    CServiceWrite write;
    write.Put("public", path, body);
    if (!m_database.Commit(write))
        return false;
    m_public[path] = SStoredFile{body, nlohmann::json::object(), ContentEtag(body)};
    return true;
}

void CFileStore::SetTotals(size_t maxFiles, size_t maxBytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (maxFiles >= 1 && maxFiles <= kMaxFiles)
        m_maxFiles = maxFiles;
    if (maxBytes >= 1 && maxBytes <= kMaxBytes)
        m_maxBytes = maxBytes;
}

void CFileStore::SetMaxBytesPerOwner(size_t maxBytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (maxBytes >= 1 && maxBytes <= kMaxBytesPerOwner)
        m_maxBytesPerOwner = maxBytes;
}
