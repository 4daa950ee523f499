#include "Http/ApiServer.h"

#include <sys/socket.h>

#include <charconv>
#include <chrono>
#include <limits>

#include <httplib.h>
#include <zlib.h>

#include "Http/GameServices.h"
#include "Http/GatedServer.h"
#include "Http/MatchIndex.h"
#include "Http/JsonDepth.h"
#include "Http/Signing.h"

namespace
{
const char kControlPrefix[] = "/_double";
// Room for connections waiting to be taken by a worker.
const int kListenBacklog = 512;
const char kHidden[] = "(hidden)";

// The body as the test log keeps it: a session token or signature never in the clear.
std::string RedactedBody(const std::string& body)
{
    if (body.size() > CApiServer::kMaxSeenBodyBytes)
        return "(" + std::to_string(body.size()) + " bytes)";
    if (!JsonDepth::IsWithin(body, CApiServer::kMaxJsonDepth))
        return "(too deeply nested)";
    nlohmann::json envelope = nlohmann::json::parse(body, nullptr, false);
    if (!envelope.is_object())
        return body.find("session") == std::string::npos && body.find("sig") == std::string::npos ? body
                                                                                                  : "(unreadable)";
    if (envelope.contains("sig"))
        envelope["sig"] = kHidden;
    auto auth = envelope.find("auth");
    if (auth != envelope.end() && auth->is_object() && auth->contains("session") && !(*auth)["session"].is_null())
        (*auth)["session"] = kHidden;
    return envelope.dump();
}

SGateLimits GateLimits()
{
    SGateLimits limits;
    limits.headerDeadlineMs = CApiServer::kHeaderDeadlineMs;
    limits.requestDeadlineMs = CApiServer::kRequestDeadlineMs;
    limits.maxBodyBytes = CApiServer::kMaxBodyBytes;
    limits.maxConnections = CApiServer::kMaxConnections;
    limits.workers = CApiServer::kWorkers;
    limits.pollWorkers = CApiServer::kPollWorkers;
    return limits;
}

// The chat server's polls are held up to their wait: they have workers of their own.
bool IsChatPoll(const std::string& method, const std::string& path)
{
    return method == "POST" && path.rfind("/chat/", 0) == 0 && path.find("/poll/") != std::string::npos;
}

// The body of a reply that names an error; such replies are not signed.
std::string ErrorBody(const std::string& type, const std::string& reason, const std::string& fix)
{
    nlohmann::json body = {{"error", {{"type", type}, {"details", {{"reason", reason}, {"fix", fix}}}}}};
    return body.dump();
}

std::string Deflate(const std::string& text)
{
    uLongf length = compressBound(static_cast<uLong>(text.size()));
    std::string out(length, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(text.data()),
                  static_cast<uLong>(text.size()), Z_BEST_COMPRESSION) != Z_OK)
        return std::string();
    out.resize(length);
    return out;
}

// A zlib stream that inflates to `bytes` zero bytes, made without holding them all.
std::string DeflatedZeros(int64_t bytes)
{
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK)
        return std::string();
    std::string out;
    const std::string zeros(64 * 1024, '\0');
    char chunk[64 * 1024];
    int64_t left = bytes;
    int flush = Z_NO_FLUSH;
    do
    {
        const size_t take = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(zeros.size())));
        left -= static_cast<int64_t>(take);
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        stream.avail_in = static_cast<uInt>(take);
        do
        {
            stream.next_out = reinterpret_cast<Bytef*>(chunk);
            stream.avail_out = sizeof(chunk);
            deflate(&stream, flush);
            out.append(chunk, sizeof(chunk) - stream.avail_out);
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return out;
}
} // namespace

CApiServer::CApiServer(std::string signingKey, bool testControls)
    : m_sSigningKey(std::move(signingKey)), m_bTestControls(testControls),
      m_pServer(std::make_unique<CGatedServer>(GateLimits(), IsChatPoll)),
      m_users(m_database, [this] { return NowMs(); }), m_files(m_database, m_sSigningKey)
{
    m_pServer->set_keep_alive_max_count(1);
    m_pServer->set_read_timeout(5, 0);
    m_pServer->set_write_timeout(5, 0);
    // Refused by its announced length before it is read, or as soon as it grows past the cap.
    m_pServer->set_payload_max_length(kMaxBodyBytes);
    // The listening socket is noted here so that its backlog can be raised once it listens.
    m_pServer->set_socket_options(
        [this](int socket)
        {
            int yes = 1;
            setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
            m_listenSocket = socket;
        });
    if (m_bTestControls)
        AddControlRoutes();
    AddOperation("/utility/time",
                 [this](const nlohmann::json&) {
                     return nlohmann::json{{"date", {{"time", static_cast<uint64_t>(NowMs())}}}};
                 });
    AddUserRoutes();
    m_files.AddRoutes(
        *m_pServer,
        [this](const httplib::Request& request, httplib::Response& response, const SessionOperation& operation)
        { HandleSigned(request, response, operation); },
        [this](const std::string& session)
        { return m_users.CurrentUser(session).data.value("user", nlohmann::json::object()).value("brapiID", ""); },
        m_bTestControls);
    m_pGameServices = std::make_unique<CGameServices>(*this, [this] { return NowMs(); });
}

bool CApiServer::UseDataFolder(const std::string& folder, std::string& error)
{
    if (!m_database.OpenFile(folder + "/services.sqlite", error))
        return false;
    m_database.DropExpiredNonces(NowMs());
    // An older double kept only its users, in a file of their own; they move in once.
    if (!m_users.MigrateUsersFile(folder + "/users.json", error))
        return false;
    m_users.Load();
    m_files.Load();
    m_pGameServices->Load();
    return true;
}

CApiServer::~CApiServer()
{
    Stop();
}

bool CApiServer::Start(const std::string& host, int port)
{
    if (port == 0)
        m_port = m_pServer->bind_to_any_port(host);
    else
        m_port = m_pServer->bind_to_port(host, port) ? port : -1;
    if (m_port <= 0)
        return false;
    // The library listens with a backlog of five; Linux takes a second listen as a new backlog.
    if (m_listenSocket >= 0)
        listen(m_listenSocket, kListenBacklog);
    m_pServer->StartGate();
    m_thread = std::thread([this] { m_pServer->listen_after_bind(); });
    return true;
}

void CApiServer::Stop()
{
    if (!m_thread.joinable())
        return;
    // stop() acts only once the accept loop has begun.
    while (!m_pServer->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_pServer->stop();
    m_thread.join();
    // Held requests would keep their workers, which the gate waits for.
    m_pGameServices->StopHolding();
    m_pServer->StopGate();
}

httplib::Server& CApiServer::Server()
{
    return *m_pServer;
}

bool CApiServer::SetCountryCode(const std::string& code)
{
    return m_pGameServices->SetCountryCode(code);
}

void CApiServer::SetApplicationID(int appID)
{
    m_pGameServices->SetApplicationID(appID);
}

void CApiServer::SetArenaRooms(const nlohmann::json& rooms)
{
    m_pGameServices->SetArenaRooms(rooms);
}

void CApiServer::SetPublishedDocument(const nlohmann::json& document)
{
    m_pGameServices->SetPublishedDocument(document);
}

bool CApiServer::SetStoreCatalogue(const nlohmann::json& catalogue, std::string& error)
{
    return m_pGameServices->SetStoreCatalogue(catalogue, error);
}

void CApiServer::SetRecordingFolder(const std::string& folder)
{
    m_pGameServices->MatchIndex().SetRecordingFolder(folder);
}

void CApiServer::MatchRecorded(const std::string& matchID, double seconds)
{
    m_pGameServices->MatchIndex().MatchRecorded(matchID, seconds);
}

void CApiServer::SetRelayAddress(const std::string& host, int port)
{
    m_pGameServices->SetRelayAddress(host, port);
}

void CApiServer::AddControlRoutes()
{
    // Switches named in the body change; the others stay.
    m_pServer->Post(std::string(kControlPrefix) + "/faults",
                    [this](const httplib::Request& request, httplib::Response& response)
                    {
                        nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
                        if (!body.is_object())
                        {
                            response.status = 400;
                            return;
                        }
                        std::lock_guard<std::mutex> lock(m_mutex);
                        SFaultSwitches& faults = m_faults;
                        faults.delayMs = body.value("delayMs", faults.delayMs);
                        faults.wrongSignature = body.value("wrongSignature", faults.wrongSignature);
                        faults.httpStatus = body.value("httpStatus", faults.httpStatus);
                        faults.httpStatusCount = body.value("httpStatusCount", faults.httpStatusCount);
                        faults.unavailable = body.value("unavailable", faults.unavailable);
                        faults.cutBody = body.value("cutBody", faults.cutBody);
                        faults.deflate = body.value("deflate", faults.deflate);
                        faults.bombBytes = body.value("bombBytes", faults.bombBytes);
                        faults.etag = body.value("etag", faults.etag);
                        faults.fixedTimeMs = body.value("fixedTimeMs", faults.fixedTimeMs);
                        response.set_content("{}", "application/json");
                    });
    m_pServer->Post(std::string(kControlPrefix) + "/reset",
                    [this](const httplib::Request&, httplib::Response& response)
                    {
                        std::lock_guard<std::mutex> lock(m_mutex);
                        m_faults = SFaultSwitches();
                        m_seen.clear();
                        response.set_content("{}", "application/json");
                    });
    m_pServer->Get(
        std::string(kControlPrefix) + "/requests",
        [this](const httplib::Request&, httplib::Response& response)
        {
            nlohmann::json list = nlohmann::json::array();
            std::lock_guard<std::mutex> lock(m_mutex);
            for (const SSeenRequest& seen : m_seen)
                list.push_back(
                    {{"method", seen.method}, {"path", seen.path}, {"headers", seen.headers}, {"body", seen.body}});
            response.set_content(list.dump(), "application/json");
        });
}

void CApiServer::AddOperation(const std::string& path, Operation operation)
{
    AddSessionOperation(path,
                        [operation](const nlohmann::json& data, const std::string&) {
                            return SUserReply{operation(data), std::string(), std::string(), std::string()};
                        });
}

void CApiServer::AddSessionOperation(const std::string& path, SessionOperation operation)
{
    m_pServer->Post(path, [this, operation](const httplib::Request& request, httplib::Response& response)
                    { HandleSigned(request, response, operation); });
}

void CApiServer::AddUserRoutes()
{
    AddSessionOperation("/user/login/steam", [this](const nlohmann::json& data, const std::string& session)
                        { return m_users.LoginSteam(data, session); });
    AddSessionOperation("/user/create/steam",
                        [this](const nlohmann::json& data, const std::string&) { return m_users.CreateSteam(data); });
    AddSessionOperation("/user/zelk/steam/session", [this](const nlohmann::json& data, const std::string& session)
                        { return m_users.ZelkSteamSession(data, session); });
    AddSessionOperation("/user/current", [this](const nlohmann::json&, const std::string& session)
                        { return m_users.CurrentUser(session); });
}

void CApiServer::HandleSigned(const httplib::Request& request, httplib::Response& response,
                              const SessionOperation& operation)
{
    if (m_bTestControls)
        Record(request);
    const SFaultSwitches faults = TakeFaults();
    if (faults.delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(faults.delayMs));
    if (!faults.etag.empty())
        response.set_header("ETag", faults.etag);

    // Faults that replace the answer.
    if (faults.httpStatusCount > 0)
    {
        response.status = faults.httpStatus;
        return;
    }
    if (faults.unavailable > 0)
    {
        response.status = 503;
        response.set_content(ErrorBody("ERR_API_IS_NOT_AVAILABLE", "ERR_API_IS_NOT_AVAILABLE", "Try again shortly"),
                             "application/json");
        return;
    }
    if (faults.bombBytes > 0)
    {
        response.set_header("Content-Encoding", "deflate");
        response.set_content(BombFor(faults.bombBytes), "application/json");
        return;
    }

    // The envelope and its signature.
    nlohmann::json data;
    std::string session;
    std::string errorType;
    std::string reason;
    if (!CheckEnvelope(request.body, data, session, errorType, reason))
    {
        response.status = errorType == "ERR_INVALID_SIGNATURE" ? 401 : 400;
        response.set_content(ErrorBody(errorType, reason, std::string()), "application/json");
        return;
    }

    // The operation; a service error is answered as the service does, with status 500. A value
    // of the wrong kind that an operation did not check is the request's fault, never a crash.
    SUserReply result;
    try
    {
        result = operation(data, session);
    }
    catch (const nlohmann::json::exception&)
    {
        result.errorType = "ERR_INVALID_REQUEST";
        result.reason = "A field of the request is of the wrong kind";
        result.status = 400;
    }
    if (!result.errorType.empty())
    {
        response.status = result.status;
        response.set_content(ErrorBody(result.errorType, result.reason, result.fix), "application/json");
        return;
    }
    const std::string replyData = result.data.dump();

    // The signed reply.
    std::string sig = ServicesSigning::HmacSha1Hex(m_sSigningKey, replyData);
    if (faults.wrongSignature > 0)
        sig[0] = sig[0] == '0' ? '1' : '0';
    const nlohmann::json reply = {{"error", nullptr}, {"data", replyData}, {"sig", sig}};
    std::string body = reply.dump();
    if (faults.deflate)
    {
        body = Deflate(body);
        response.set_header("Content-Encoding", "deflate");
    }
    if (faults.cutBody > 0)
    {
        // Announces the whole body, sends half of it and closes the connection.
        auto shared = std::make_shared<std::string>(std::move(body));
        response.set_content_provider(shared->size(), "application/json",
                                      [shared](size_t offset, size_t, httplib::DataSink& sink)
                                      {
                                          if (offset == 0)
                                              sink.write(shared->data(), shared->size() / 2);
                                          return false;
                                      });
        return;
    }
    response.set_content(body, "application/json");
}

bool CApiServer::CheckEnvelope(const std::string& body, nlohmann::json& data, std::string& session,
                               std::string& errorType, std::string& reason)
{
    errorType = "ERR_INVALID_REQUEST";
    // Counted on the raw text: a deeply nested value would exhaust the stack of the parser and of
    // every copy made of it afterwards.
    if (!JsonDepth::IsWithin(body, kMaxJsonDepth))
    {
        reason = "The request nests too deeply";
        return false;
    }
    const nlohmann::json envelope = nlohmann::json::parse(body, nullptr, false);
    if (!envelope.is_object())
    {
        reason = "The request is not a JSON object";
        return false;
    }
    auto text = [&envelope](const char* key) -> const nlohmann::json*
    {
        auto found = envelope.find(key);
        return found != envelope.end() && found->is_string() ? &*found : nullptr;
    };
    auto auth = envelope.find("auth");
    const nlohmann::json* dataText = text("data");
    const nlohmann::json* nonce = text("nonce");
    const nlohmann::json* sig = text("sig");
    if (auth == envelope.end() || !auth->is_object() || !dataText || !nonce || !sig)
    {
        reason = "The request needs auth, data, nonce and sig";
        return false;
    }
    session.clear();
    auto sessionValue = auth->find("session");
    if (sessionValue != auth->end() && sessionValue->is_string())
        session = sessionValue->get<std::string>();
    else if (sessionValue != auth->end() && !sessionValue->is_null())
    {
        reason = "auth.session must be a string or null";
        return false;
    }

    const std::string expected =
        ServicesSigning::Md5Hex(session + m_sSigningKey + dataText->get<std::string>() + nonce->get<std::string>());
    if (!ServicesSigning::EqualInConstantTime(expected, sig->get<std::string>()))
    {
        errorType = "ERR_INVALID_SIGNATURE";
        reason = "The request signature does not match";
        return false;
    }
    if (!AcceptNonce(nonce->get<std::string>(), expected, errorType, reason))
        return false;
    errorType = "ERR_INVALID_REQUEST";
    if (!JsonDepth::IsWithin(dataText->get<std::string>(), kMaxJsonDepth))
    {
        reason = "The request data nests too deeply";
        return false;
    }
    data = nlohmann::json::parse(dataText->get<std::string>(), nullptr, false);
    if (!data.is_object())
    {
        reason = "The request data is not a JSON object";
        return false;
    }
    return true;
}

bool CApiServer::AcceptNonce(const std::string& nonce, const std::string& signature, std::string& errorType,
                             std::string& reason)
{
    // The client's nonce is "<counter>:<time it was sent, seconds since 1970>:<boot time>". A
    // nonce without a time is judged by its arrival, so it is remembered for a window from now.
    using namespace std::chrono;
    const int64_t now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    int64_t stampedMs = now;
    if (nonce.empty() || nonce.size() > kMaxNonceLength)
    {
        errorType = "ERR_INVALID_REQUEST";
        reason = "The nonce is empty or too long";
        return false;
    }
    const size_t first = nonce.find(':');
    const size_t second = first == std::string::npos ? std::string::npos : nonce.find(':', first + 1);
    if (second != std::string::npos)
    {
        int64_t seconds = 0;
        const char* begin = nonce.data() + first + 1;
        const char* end = nonce.data() + second;
        const auto [stop, failure] = std::from_chars(begin, end, seconds);
        if (failure != std::errc() || stop != end || seconds < 0 ||
            seconds > std::numeric_limits<int64_t>::max() / 1000)
        {
            errorType = "ERR_INVALID_REQUEST";
            reason = "The nonce's time is not a number of seconds";
            return false;
        }
        stampedMs = seconds * 1000;
    }
    if (stampedMs < now - kNonceWindowMs || stampedMs > now + kNonceWindowMs)
    {
        errorType = "ERR_NONCE_EXPIRED";
        reason = "The nonce's time lies outside the accepted window";
        return false;
    }
    // A replay is the same signed request again, so the signature is what is remembered: two
    // clients started in the same second on one machine make the same nonces for different requests.
    // Kept as a digest, so every remembered nonce takes the same few bytes whatever was sent.
    if (!m_database.RememberNonce(ServicesSigning::Md5Hex(nonce + "|" + signature), now, stampedMs + kNonceWindowMs))
    {
        errorType = "ERR_NONCE_REUSED";
        reason = "The nonce was used before";
        return false;
    }
    return true;
}

void CApiServer::Record(const httplib::Request& request)
{
    SSeenRequest seen{request.method, request.path, {}, RedactedBody(request.body)};
    for (const auto& [name, value] : request.headers)
        seen.headers[name] = value;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_seen.push_back(std::move(seen));
    while (m_seen.size() > kMaxSeenRequests)
        m_seen.pop_front();
}

std::string CApiServer::BombFor(int64_t bytes)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bombBytes == bytes)
            return m_bomb;
    }
    // Deflating tens of megabytes takes a while: done without holding up other requests.
    std::string bomb = DeflatedZeros(bytes);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bomb = bomb;
    m_bombBytes = bytes;
    return bomb;
}

SFaultSwitches CApiServer::TakeFaults()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SFaultSwitches now = m_faults;
    now.httpStatusCount = now.unavailable = now.wrongSignature = now.cutBody = 0;
    now.bombBytes = 0;
    // One fault that replaces the answer is used up, in this order; the faults of a signed reply
    // are used up only when one is made.
    if (m_faults.httpStatusCount > 0)
    {
        --m_faults.httpStatusCount;
        now.httpStatusCount = 1;
    }
    else if (m_faults.unavailable > 0)
    {
        --m_faults.unavailable;
        now.unavailable = 1;
    }
    else if (m_faults.bombBytes > 0)
    {
        now.bombBytes = m_faults.bombBytes;
        m_faults.bombBytes = 0;
    }
    else
    {
        if (m_faults.wrongSignature > 0)
        {
            --m_faults.wrongSignature;
            now.wrongSignature = 1;
        }
        if (m_faults.cutBody > 0)
        {
            --m_faults.cutBody;
            now.cutBody = 1;
        }
    }
    return now;
}

int64_t CApiServer::NowMs()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_faults.fixedTimeMs >= 0)
            return m_faults.fixedTimeMs;
    }
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
