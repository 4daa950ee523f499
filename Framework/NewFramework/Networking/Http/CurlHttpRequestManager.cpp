#include "Framework/NewFramework/Networking/Http/CurlHttpRequestManager.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include <curl/curl.h>
#include <zlib.h>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/File.h"
#include "Framework/NewFramework/Networking/Http/HttpCallback.h"
#include "Framework/NewFramework/Networking/Http/HttpRequest.h"
#include "Framework/NewFramework/Networking/Services/ServicesSettings.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

// How a transfer ended, kept with the record for the main thread. Not in the anonymous namespace:
// the in-flight record, a member type of the manager, holds one.
class CurlRequestData : public IHttpRequestData
{
public:
    std::shared_ptr<IHttpRequestData> clone() const override { return std::make_shared<CurlRequestData>(*this); }
    std::string GetErrorString() const override
    {
        if (!m_sRefusal.empty())
            return m_sRefusal;
        // libcurl calls a transfer that brought back an error status a success ("No error").
        if (m_result == CURLE_OK && m_iHttpStatus >= 400)
            return StringHelper::Format("HTTP status %ld", m_iHttpStatus);
        return curl_easy_strerror(m_result);
    }
    bool IsReplyCut() const override { return m_result == CURLE_PARTIAL_FILE || m_bInflateCut; }

    CURLcode m_result = CURLE_OK;
    std::string m_sRefusal; // why the manager refused the transfer or its body; empty otherwise
    long m_iHttpStatus = 0;
    bool m_bInflateCut = false;
};

namespace
{
// The longest the consumer sleeps before it looks at its transfers again; a new request or the
// manager's end wakes it sooner.
constexpr int kPollMilliseconds = 1000;

template <typename T> void SetOption(CURL* handle, CURLoption option, T value, const char* name)
{
    CURLcode code = curl_easy_setopt(handle, option, value);
    if (code != CURLE_OK)
        LOG_ERROR("Error code returned from curl_easy_setopt when setting %s:\n%s", name, curl_easy_strerror(code));
}

const char* ContentTypeLine(int32_t contentType)
{
    switch (contentType)
    {
    case SHttpRequest::CONTENT_FORM:
        return "Content-type:application/x-www-form-urlencoded";
    case SHttpRequest::CONTENT_ATOM:
        return "Content-type:application/atom+xml";
    case SHttpRequest::CONTENT_JSON:
        return "Content-type:application/json";
    case SHttpRequest::CONTENT_TEXT:
        return "Content-type:text/plain";
    default:
        return nullptr;
    }
}

int32_t ErrorKindOf(CURLcode result)
{
    switch (result)
    {
    case CURLE_OK:
        return SHttpRequest::ERROR_NONE;
    case CURLE_COULDNT_RESOLVE_PROXY:
        return SHttpRequest::ERROR_PROXY_NOT_RESOLVED;
    case CURLE_COULDNT_RESOLVE_HOST:
        return SHttpRequest::ERROR_HOST_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
        return SHttpRequest::ERROR_CONNECT_FAILED;
    default:
        return SHttpRequest::ERROR_OTHER;
    }
}

// A line break in a header would let the text smuggle in further header lines.
bool HasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

struct SAddress
{
    std::string scheme;
    std::string host;
};

// The scheme and host of a URL as libcurl reads them; empty when it does not parse.
SAddress AddressOf(const std::string& url)
{
    SAddress address;
    CURLU* parsed = curl_url();
    if (!parsed)
        return address;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK)
    {
        char* part = nullptr;
        if (curl_url_get(parsed, CURLUPART_SCHEME, &part, 0) == CURLUE_OK)
            address.scheme = part;
        curl_free(part);
        part = nullptr;
        if (curl_url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK)
            address.host = part;
        curl_free(part);
    }
    curl_url_cleanup(parsed);
    std::transform(address.scheme.begin(), address.scheme.end(), address.scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::transform(address.host.begin(), address.host.end(), address.host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return address;
}

curl_slist* BuildHeaderLines(const SHttpRequest& request)
{
    curl_slist* lines = curl_slist_append(nullptr, "Pragma:no-cache");
    if (const char* contentType = ContentTypeLine(request.m_iContentType))
        lines = curl_slist_append(lines, contentType);
    for (const auto& [name, value] : request.m_Headers)
    {
        if (HasLineBreak(name) || HasLineBreak(value))
        {
            LOG_ERROR("Header %s of a request to %s holds a line break; left out", name.c_str(),
                      request.m_sURL.c_str());
            continue;
        }
        std::string line = name + ":" + value;
        line.erase(std::remove_if(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c); }),
                   line.end());
        lines = curl_slist_append(lines, line.c_str());
    }
    return lines;
}
} // namespace

// The consumer's own record of a transfer: the shared request, its libcurl handle, header lines,
// and the state of the body on its way in.
struct CCurlHttpRequestManager::SInFlight
{
    ~SInFlight()
    {
        if (m_bInflaterReady)
            inflateEnd(&m_inflater);
    }

    // Takes bytes as they travel: counts them, inflates them when the reply is deflated, and
    // keeps the result. False refuses the rest of the body (libcurl then aborts the transfer).
    bool TakeRaw(const char* data, size_t length)
    {
        m_rawBytes += length;
        if (m_rawBytes > m_maxBodyBytes)
            return Refuse(StringHelper::Format("Reply body larger than %zu bytes refused", m_maxBodyBytes));
        if (!m_bInflating)
            return Keep(data, length);
        return Inflate(data, length);
    }

    // A new status line starts a new response (after a redirect or an interim answer).
    void StartResponse()
    {
        m_bInflating = false;
        if (m_bInflaterReady)
            inflateEnd(&m_inflater);
        m_bInflaterReady = false;
        m_bStreamEnded = false;
        m_bInflatedAnything = false;
        m_bTriedRaw = false;
    }

    void SetContentEncoding(std::string encoding)
    {
        std::transform(encoding.begin(), encoding.end(), encoding.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        m_bInflating = encoding == "deflate" || encoding == "gzip";
    }

    // libcurl's body callback: everything taken, or 0 to abort.
    static size_t WriteBody(char* data, size_t size, size_t count, void* user)
    {
        SInFlight* transfer = static_cast<SInFlight*>(user);
        const size_t bytes = size * count;
        return transfer->TakeRaw(data, bytes) ? bytes : 0;
    }

    // libcurl's header callback: one line at a time, names lower-cased, values without blanks.
    static size_t WriteHeader(char* data, size_t size, size_t count, void* user)
    {
        SInFlight* transfer = static_cast<SInFlight*>(user);
        const size_t bytes = size * count;
        const std::string line(data, bytes);
        if (line.rfind("HTTP/", 0) == 0)
        {
            transfer->StartResponse();
            return bytes;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            return bytes;
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::string value = line.substr(colon + 1);
        value.erase(std::remove_if(value.begin(), value.end(), [](unsigned char c) { return std::isspace(c); }),
                    value.end());
        if (name == "content-encoding")
            transfer->SetContentEncoding(value);
        transfer->m_pRequest->m_ResponseHeaders[name] = value;
        return bytes;
    }

    // True when a deflated body stopped before its stream ended.
    bool IsInflateCut() const { return m_bInflating && m_rawBytes > 0 && !m_bStreamEnded; }

    std::shared_ptr<SHttpRequest> m_pRequest;
    std::shared_ptr<CurlRequestData> m_pData;
    CURL* m_pHandle = nullptr;
    curl_slist* m_pHeaders = nullptr;
    size_t m_maxBodyBytes = kDefaultMaxBodyBytes;
    size_t m_maxInflatedBytes = kDefaultMaxInflatedBytes;

private:
    bool Refuse(const std::string& reason)
    {
        if (m_pData->m_sRefusal.empty())
            m_pData->m_sRefusal = reason;
        return false;
    }

    bool Keep(const char* data, size_t length)
    {
        m_keptBytes += length;
        if (m_keptBytes > m_maxInflatedBytes)
            return Refuse(StringHelper::Format("Reply body inflating beyond %zu bytes refused", m_maxInflatedBytes));
        SHttpRequest& request = *m_pRequest;
        if (request.m_iOutputMode == SHttpRequest::OUTPUT_MEMORY)
        {
            request.m_DownloadedData.insert(request.m_DownloadedData.end(), data, data + length);
            return true;
        }
        if (request.m_iOutputMode == SHttpRequest::OUTPUT_FILE && request.m_pOutputFile)
        {
            const uint64_t written = request.m_pOutputFile->WriteBytes(reinterpret_cast<const uint8_t*>(data), length,
                                                                       IFile::eWriteSync_Force);
            return written == length || Refuse("Reply body could not be written to its file");
        }
        // Nowhere to put the body: taking nothing aborts the transfer.
        return false;
    }

    bool Inflate(const char* data, size_t length)
    {
        if (m_bStreamEnded)
            return true; // bytes after the end of the stream are not part of the body
        if (!m_bInflaterReady)
        {
            m_inflater = z_stream{};
            // 15 + 32 takes zlib and gzip streams alike; raw deflate is tried if that fails.
            if (inflateInit2(&m_inflater, m_bTriedRaw ? -15 : 15 + 32) != Z_OK)
                return Refuse("Reply body inflater could not start");
            m_bInflaterReady = true;
        }
        m_inflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        m_inflater.avail_in = static_cast<uInt>(length);
        char chunk[16384];
        while (m_inflater.avail_in > 0 || m_inflater.avail_out == 0)
        {
            m_inflater.next_out = reinterpret_cast<Bytef*>(chunk);
            m_inflater.avail_out = sizeof(chunk);
            const int result = inflate(&m_inflater, Z_NO_FLUSH);
            const size_t produced = sizeof(chunk) - m_inflater.avail_out;
            if (result == Z_DATA_ERROR && !m_bInflatedAnything && !m_bTriedRaw)
            {
                // Some servers send deflate without its zlib wrapper.
                inflateEnd(&m_inflater);
                m_bInflaterReady = false;
                m_bTriedRaw = true;
                return Inflate(data, length);
            }
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                return Refuse("Reply body does not inflate");
            if (produced > 0)
            {
                m_bInflatedAnything = true;
                if (!Keep(chunk, produced))
                    return false;
            }
            if (result == Z_STREAM_END)
            {
                m_bStreamEnded = true;
                return true;
            }
            if (result == Z_BUF_ERROR)
                break;
        }
        return true;
    }

    z_stream m_inflater{};
    bool m_bInflaterReady = false;
    bool m_bInflating = false;
    bool m_bStreamEnded = false;
    bool m_bInflatedAnything = false;
    bool m_bTriedRaw = false;
    size_t m_rawBytes = 0;
    size_t m_keptBytes = 0;
};

namespace
{
// Sets every option of one transfer; its header lines live as long as the transfer.
void SetUpTransfer(CCurlHttpRequestManager::SInFlight& transfer, const std::string& proxyHost, int proxyPort,
                   bool loopback)
{
    CURL* handle = transfer.m_pHandle;
    SHttpRequest& request = *transfer.m_pRequest;
    SetOption(handle, CURLOPT_FAILONERROR, request.m_bFailOnError ? 1L : 0L, "CURLOPT_FAILONERROR");
    SetOption(handle, CURLOPT_NOSIGNAL, 1L, "CURLOPT_NOSIGNAL");
    SetOption(handle, CURLOPT_USERAGENT, request.m_sUserAgent.c_str(), "CURLOPT_USERAGENT");
    // Asks for deflated replies but inflates them here, in pieces, under the body limits.
    SetOption(handle, CURLOPT_ACCEPT_ENCODING, "deflate", "CURLOPT_ACCEPT_ENCODING");
    SetOption(handle, CURLOPT_HTTP_CONTENT_DECODING, 0L, "CURLOPT_HTTP_CONTENT_DECODING");
    SetOption(handle, CURLOPT_FOLLOWLOCATION, request.m_bFollowRedirects ? 1L : 0L, "CURLOPT_FOLLOWLOCATION");
    // Addresses may come from downloaded data: only the web, never files or other schemes, and a
    // redirect never leaves encryption.
    SetOption(handle, CURLOPT_PROTOCOLS_STR, "http,https", "CURLOPT_PROTOCOLS_STR");
    SetOption(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https", "CURLOPT_REDIR_PROTOCOLS_STR");
    if (loopback)
        SetOption(handle, CURLOPT_PROXY, "", "CURLOPT_PROXY"); // this machine is never reached through a proxy
    else if (!proxyHost.empty())
        SetOption(handle, CURLOPT_PROXY, proxyHost.c_str(), "CURLOPT_PROXY");
    if (!loopback && proxyPort >= 0)
        SetOption(handle, CURLOPT_PROXYPORT, static_cast<long>(proxyPort), "CURLOPT_PROXYPORT");
    SetOption(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(request.m_timeouts.m_iConnectTimeout),
              "CURLOPT_CONNECTTIMEOUT");
    SetOption(handle, CURLOPT_TIMEOUT, static_cast<long>(request.m_timeouts.m_iTotalTimeout), "CURLOPT_TIMEOUT");
    SetOption(handle, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(request.m_timeouts.m_iLowSpeedLimit),
              "CURLOPT_LOW_SPEED_LIMIT");
    SetOption(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.m_timeouts.m_iLowSpeedTime),
              "CURLOPT_LOW_SPEED_TIME");
    SetOption(handle, CURLOPT_URL, request.m_sURL.c_str(), "CURLOPT_URL");
    SetOption(handle, CURLOPT_SSLVERSION, 0L, "CURLOPT_SSLVERSION");
    if (request.m_eMethod == HTTP_POST && !request.m_sBody.empty())
    {
        SetOption(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.m_sBody.size()),
                  "CURLOPT_POSTFIELDSIZE_LARGE");
        SetOption(handle, CURLOPT_COPYPOSTFIELDS, request.m_sBody.c_str(), "CURLOPT_COPYPOSTFIELDS");
    }
    // Certificates are always checked, whatever the address.
    SetOption(handle, CURLOPT_SSL_VERIFYPEER, 1L, "CURLOPT_SSL_VERIFYPEER");
    SetOption(handle, CURLOPT_SSL_VERIFYHOST, 2L, "CURLOPT_SSL_VERIFYHOST");
    if (request.m_eMethod == HTTP_HEAD)
        SetOption(handle, CURLOPT_NOBODY, 1L, "CURLOPT_NOBODY");

    transfer.m_pHeaders = BuildHeaderLines(request);
    SetOption(handle, CURLOPT_HTTPHEADER, transfer.m_pHeaders, "CURLOPT_HTTPHEADER");
    SetOption(handle, CURLOPT_HEADERFUNCTION, &CCurlHttpRequestManager::SInFlight::WriteHeader,
              "CURLOPT_HEADERFUNCTION");
    SetOption(handle, CURLOPT_HEADERDATA, static_cast<void*>(&transfer), "CURLOPT_HEADERDATA");
    if (request.m_iOutputMode == SHttpRequest::OUTPUT_MEMORY && request.m_pOutputFile)
    {
        delete request.m_pOutputFile;
        request.m_pOutputFile = nullptr;
    }
    SetOption(handle, CURLOPT_WRITEFUNCTION, &CCurlHttpRequestManager::SInFlight::WriteBody, "CURLOPT_WRITEFUNCTION");
    SetOption(handle, CURLOPT_WRITEDATA, static_cast<void*>(&transfer), "CURLOPT_WRITEDATA");
}
} // namespace

CCurlHttpRequestManager::CCurlHttpRequestManager()
{
    m_bCurlReady = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
    if (!m_bCurlReady)
        BR_ASSERT(false, "Unable to initialize libcurl");
}

CCurlHttpRequestManager::~CCurlHttpRequestManager()
{
    if (m_consumer.joinable())
    {
        {
            std::lock_guard<std::mutex> lock(m_stopMutex);
            m_bStop = true;
        }
        curl_multi_wakeup(m_pMulti);
        m_consumer.join();
    }
    if (m_pMulti)
        curl_multi_cleanup(m_pMulti);
    for (auto& [host, share] : m_shareHandles)
        curl_share_cleanup(static_cast<CURLSH*>(share));
    m_shareHandles.clear();
    // Files of requests that were never delivered are still ours; their callbacks hear that no
    // result will come.
    for (SPending& pending : m_pending)
    {
        delete pending.m_pRequest->m_pOutputFile;
        pending.m_pRequest->m_pOutputFile = nullptr;
        if (pending.m_pCallback)
            pending.m_pCallback->HttpDropped(*pending.m_pRequest);
    }
    if (m_bCurlReady)
        curl_global_cleanup();
}

void CCurlHttpRequestManager::SetUserAgent(const std::string& userAgent)
{
    m_sUserAgent = userAgent;
}

void CCurlHttpRequestManager::SetProxyOverride(const std::string& host, const int& port)
{
    m_sProxyOverrideHost = host;
    m_iProxyOverridePort = port;
}

void CCurlHttpRequestManager::SetBodyLimits(size_t maxBodyBytes, size_t maxInflatedBytes)
{
    m_maxBodyBytes = maxBodyBytes;
    m_maxInflatedBytes = maxInflatedBytes;
}

int32_t CCurlHttpRequestManager::Send(const SHttpRequest& request, IHttpCallback* callback)
{
    // The manager's own copy, stamped; 0 is never an id.
    std::shared_ptr<SHttpRequest> record = std::make_shared<SHttpRequest>(request);
    const int32_t id = m_iNextRequestId;
    m_iNextRequestId = id == -1 ? 1 : static_cast<int32_t>(static_cast<uint32_t>(id) + 1u);
    record->m_iRequestId = id;
    record->m_sendTime = std::clock();
    record->m_sUserAgent = m_sUserAgent;
    record->m_iState = SHttpRequest::STATE_QUEUED;
    record->m_iHttpStatus = 0;
    record->m_iErrorKind = SHttpRequest::ERROR_NONE;
    record->m_DownloadedData.clear();
    record->m_ResponseHeaders.clear();
    record->m_pTransferData.reset();

    // Remembered for delivery.
    m_pending.push_back({record, callback});

    // Handed to the consumer, started by the first request.
    if (!m_bThreadStarted)
        StartConsumerThread();
    if (!m_pMulti)
    {
        // Without libcurl nothing can be sent: the request fails at the next Process.
        auto data = std::make_shared<CurlRequestData>();
        data->m_result = CURLE_FAILED_INIT;
        record->m_pTransferData = data;
        record->m_iErrorKind = SHttpRequest::ERROR_OTHER;
        SetState(*record, SHttpRequest::STATE_FAILED);
        return id;
    }
    // The proxy and limits are read here, on the main thread, as they are now: the consumer
    // reads no settings and no environment of its own.
    const std::string proxyHost = m_sProxyOverrideHost.empty() ? CCore::GetHTTPProxyName() : m_sProxyOverrideHost;
    const int proxyPort = m_iProxyOverridePort == -1 ? CCore::GetHTTPProxyPort() : m_iProxyOverridePort;
    {
        std::lock_guard<std::recursive_mutex> lock(m_queueMutex);
        m_incoming.push_back({record, proxyHost, proxyPort, m_maxBodyBytes, m_maxInflatedBytes});
    }
    curl_multi_wakeup(m_pMulti);
    return id;
}

void CCurlHttpRequestManager::Process()
{
    std::vector<SPending> finished;
    {
        std::lock_guard<std::recursive_mutex> lock(m_queueMutex);
        for (auto it = m_pending.begin(); it != m_pending.end();)
        {
            const int32_t state = it->m_pRequest->m_iState;
            if (state != SHttpRequest::STATE_COMPLETE && state != SHttpRequest::STATE_FAILED)
            {
                ++it;
                continue;
            }
            finished.push_back(std::move(*it));
            it = m_pending.erase(it);
        }
    }
    // A finished record is no longer touched by the consumer.
    for (const SPending& done : finished)
    {
        delete done.m_pRequest->m_pOutputFile;
        done.m_pRequest->m_pOutputFile = nullptr;
        if (!done.m_pCallback)
            continue;
        if (done.m_pRequest->m_iState == SHttpRequest::STATE_FAILED)
            done.m_pCallback->HttpFailed(*done.m_pRequest);
        else
            done.m_pCallback->HttpComplete(*done.m_pRequest);
    }
}

void CCurlHttpRequestManager::StartConsumerThread()
{
    m_bThreadStarted = true;
    if (!m_bCurlReady)
        return;
    m_pMulti = curl_multi_init();
    if (!m_pMulti)
    {
        BR_ASSERT(false, "curl_multi_init() returned NULL");
        return;
    }
    CURLMcode code = curl_multi_setopt(m_pMulti, CURLMOPT_MAXCONNECTS, 20L);
    if (code != CURLM_OK)
        LOG_ERROR("Error code returned from curl_multi_setopt when setting %s:\n%s", "CURLMOPT_MAXCONNECTS",
                  curl_multi_strerror(code));
    m_consumer = std::thread(&CCurlHttpRequestManager::RunConsumer, this);
}

void CCurlHttpRequestManager::RunConsumer()
{
    CCore::SetThreadName("HTTP Request Consumer");
    CCore::SetThreadID(THREAD_ID_HTTP_REQUEST_CONSUMER);

    std::vector<std::unique_ptr<SInFlight>> inFlight;
    while (!IsStopping())
    {
        StartTransfers(inFlight);

        int running = 0;
        CURLMcode code = curl_multi_perform(m_pMulti, &running);
        if (code != CURLM_OK)
            LOG_ERROR("Error code returned from curl_multi_perform:\n%s", curl_multi_strerror(code));
        FinishTransfers(inFlight);

        code = curl_multi_poll(m_pMulti, nullptr, 0, kPollMilliseconds, nullptr);
        if (code != CURLM_OK)
        {
            LOG_ERROR("Error code returned from curl_multi_poll:\n%s", curl_multi_strerror(code));
            // Keeps a lasting failure from spinning the processor.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    for (std::unique_ptr<SInFlight>& transfer : inFlight)
    {
        curl_multi_remove_handle(m_pMulti, transfer->m_pHandle);
        curl_easy_cleanup(transfer->m_pHandle);
        curl_slist_free_all(transfer->m_pHeaders);
    }
    CCore::UnsetThreadID();
}

void CCurlHttpRequestManager::StartTransfers(std::vector<std::unique_ptr<SInFlight>>& inFlight)
{
    std::deque<SQueued> taken;
    {
        std::lock_guard<std::recursive_mutex> lock(m_queueMutex);
        taken.swap(m_incoming);
    }
    for (SQueued& queued : taken)
    {
        auto transfer = std::make_unique<SInFlight>();
        transfer->m_pRequest = queued.m_pRequest;
        transfer->m_pData = std::make_shared<CurlRequestData>();
        transfer->m_maxBodyBytes = queued.m_maxBodyBytes;
        transfer->m_maxInflatedBytes = queued.m_maxInflatedBytes;
        SHttpRequest& request = *queued.m_pRequest;
        request.m_pTransferData = transfer->m_pData;

        // Unencrypted traffic stays on this machine.
        const SAddress address = AddressOf(request.m_sURL);
        const bool loopback = SServicesSettings::IsLoopbackHost(address.host);
        if (address.scheme == "http" && !loopback)
        {
            transfer->m_pData->m_result = CURLE_UNSUPPORTED_PROTOCOL;
            transfer->m_pData->m_sRefusal = "Plain HTTP is only allowed to this machine";
            LOG_ERROR("Plain HTTP to %s refused: only loopback addresses may go unencrypted", address.host.c_str());
            request.m_iErrorKind = SHttpRequest::ERROR_OTHER;
            SetState(request, SHttpRequest::STATE_FAILED);
            continue;
        }

        transfer->m_pHandle = curl_easy_init();
        if (!transfer->m_pHandle)
        {
            BR_ASSERT(false, "curl_easy_init() returned NULL, fatal error");
            transfer->m_pData->m_result = CURLE_FAILED_INIT;
            request.m_iErrorKind = SHttpRequest::ERROR_OTHER;
            SetState(request, SHttpRequest::STATE_FAILED);
            continue;
        }
        SetUpTransfer(*transfer, queued.m_sProxyHost, queued.m_iProxyPort, loopback);
        if (!address.host.empty())
        {
            CURLcode shared = curl_easy_setopt(transfer->m_pHandle, CURLOPT_SHARE, ShareHandleFor(address.host));
            if (shared != CURLE_OK)
                LOG_ERROR("Error code returned from curl_easy_setopt when setting %s:\n%s", "CURLOPT_SHARE",
                          curl_easy_strerror(shared));
        }

        CURLMcode code = curl_multi_add_handle(m_pMulti, transfer->m_pHandle);
        if (code != CURLM_OK)
        {
            LOG_ERROR("Error code returned from curl_multi_add_handle:\n%s", curl_multi_strerror(code));
            curl_easy_cleanup(transfer->m_pHandle);
            curl_slist_free_all(transfer->m_pHeaders);
            transfer->m_pData->m_result = CURLE_FAILED_INIT;
            request.m_iErrorKind = SHttpRequest::ERROR_OTHER;
            SetState(request, SHttpRequest::STATE_FAILED);
            continue;
        }
        SetState(request, SHttpRequest::STATE_IN_FLIGHT);
        inFlight.push_back(std::move(transfer));
    }
}

void CCurlHttpRequestManager::FinishTransfers(std::vector<std::unique_ptr<SInFlight>>& inFlight)
{
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_pMulti, &left))
    {
        if (message->msg != CURLMSG_DONE)
        {
            LOG_ERROR("Unhandled message returned from curl_multi_info_read");
            continue;
        }
        CURL* handle = message->easy_handle;
        const CURLcode result = message->data.result;
        auto found = std::find_if(inFlight.begin(), inFlight.end(),
                                  [handle](const std::unique_ptr<SInFlight>& transfer)
                                  { return transfer->m_pHandle == handle; });
        if (found == inFlight.end())
            continue;

        // The result fields first; the state, set last under the lock, hands them to the main thread.
        SInFlight& transfer = **found;
        SHttpRequest& request = *transfer.m_pRequest;
        transfer.m_pData->m_result = result;
        transfer.m_pData->m_bInflateCut = result == CURLE_OK && transfer.IsInflateCut();
        request.m_iErrorKind = ErrorKindOf(result);
        if (transfer.m_pData->m_bInflateCut)
            request.m_iErrorKind = SHttpRequest::ERROR_OTHER;
        long status = 0;
        CURLcode code = curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        if (code != CURLE_OK)
        {
            LOG_ERROR("Error code returned from curl_easy_getinfo: %s", curl_easy_strerror(code));
            request.m_iErrorKind = SHttpRequest::ERROR_OTHER;
        }
        request.m_iHttpStatus = status;
        transfer.m_pData->m_iHttpStatus = status;
        // A refused body is dropped here, memory and all, so the main thread never copies or
        // reads the part that did arrive.
        if (!transfer.m_pData->m_sRefusal.empty())
            std::vector<char>().swap(request.m_DownloadedData);

        curl_multi_remove_handle(m_pMulti, handle);
        curl_easy_cleanup(handle);
        curl_slist_free_all(transfer.m_pHeaders);

        const bool failed = request.m_iErrorKind != SHttpRequest::ERROR_NONE || request.m_iHttpStatus >= 400;
        std::shared_ptr<SHttpRequest> keep = transfer.m_pRequest;
        inFlight.erase(found);
        SetState(*keep, failed ? SHttpRequest::STATE_FAILED : SHttpRequest::STATE_COMPLETE);
    }
}

void* CCurlHttpRequestManager::ShareHandleFor(const std::string& host)
{
    auto found = m_shareHandles.find(host);
    if (found != m_shareHandles.end())
        return found->second;
    CURLSH* share = curl_share_init();
    if (!share)
        return nullptr;
    // Transfers to one host share cookies and TLS sessions; all of them run on this thread.
    CURLSHcode code = curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    if (code != CURLSHE_OK)
        LOG_ERROR("Error code returned from curl_share_setopt when setting %s:\n%s", "CURL_LOCK_DATA_COOKIE",
                  curl_share_strerror(code));
    code = curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    if (code != CURLSHE_OK)
        LOG_ERROR("Error code returned from curl_share_setopt when setting %s:\n%s", "CURL_LOCK_DATA_SSL_SESSION",
                  curl_share_strerror(code));
    m_shareHandles[host] = share;
    return share;
}

void CCurlHttpRequestManager::SetState(SHttpRequest& request, int32_t state)
{
    std::lock_guard<std::recursive_mutex> lock(m_queueMutex);
    request.m_iState = state;
}

bool CCurlHttpRequestManager::IsStopping()
{
    std::lock_guard<std::mutex> lock(m_stopMutex);
    return m_bStop;
}
