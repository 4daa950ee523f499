#include "Framework/NewFramework/Networking/Http/CurlHttpRequestManager.h"

#include <algorithm>
#include <chrono>

#include <curl/curl.h>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/Http/HttpCallback.h"
#include "Framework/NewFramework/Networking/Http/HttpRequest.h"
#include "Framework/NewFramework/Platform/Core.h"

// The consumer's own record of a transfer: the shared request, its libcurl handle and header lines.
struct CCurlHttpRequestManager::SInFlight
{
    std::shared_ptr<SHttpRequest> m_pRequest;
    CURL* m_pHandle;
    curl_slist* m_pHeaders;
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

size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    SHttpRequest* request = static_cast<SHttpRequest*>(user);
    // There is no file to write to yet; taking nothing makes libcurl abort the transfer.
    if (request->m_iOutputMode != SHttpRequest::OUTPUT_MEMORY)
        return 0;
    const size_t bytes = size * count;
    request->m_DownloadedData.insert(request->m_DownloadedData.end(), data, data + bytes);
    return bytes;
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
        lines = curl_slist_append(lines, (name + ":" + value).c_str());
    }
    return lines;
}

// Sets every option of one transfer; returns its header lines, which live as long as the transfer.
curl_slist* SetUpTransfer(CURL* handle, SHttpRequest& request)
{
    SetOption(handle, CURLOPT_NOSIGNAL, 1L, "CURLOPT_NOSIGNAL");
    SetOption(handle, CURLOPT_USERAGENT, request.m_sUserAgent.c_str(), "CURLOPT_USERAGENT");
    SetOption(handle, CURLOPT_ACCEPT_ENCODING, "deflate", "CURLOPT_ACCEPT_ENCODING");
    SetOption(handle, CURLOPT_FOLLOWLOCATION, 1L, "CURLOPT_FOLLOWLOCATION");
    // Addresses may come from downloaded data: only the web, never files or other schemes.
    SetOption(handle, CURLOPT_PROTOCOLS_STR, "http,https", "CURLOPT_PROTOCOLS_STR");
    SetOption(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https", "CURLOPT_REDIR_PROTOCOLS_STR");
    // The proxy comes from the usual environment variables, which libcurl reads itself.
    SetOption(handle, CURLOPT_URL, request.m_sURL.c_str(), "CURLOPT_URL");
    SetOption(handle, CURLOPT_SSL_VERIFYPEER, 1L, "CURLOPT_SSL_VERIFYPEER");
    SetOption(handle, CURLOPT_SSL_VERIFYHOST, 2L, "CURLOPT_SSL_VERIFYHOST");
    if (request.m_eMethod == HTTP_POST && !request.m_sBody.empty())
    {
        SetOption(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.m_sBody.size()),
                  "CURLOPT_POSTFIELDSIZE_LARGE");
        SetOption(handle, CURLOPT_COPYPOSTFIELDS, request.m_sBody.c_str(), "CURLOPT_COPYPOSTFIELDS");
    }
    if (request.m_eMethod == HTTP_HEAD)
        SetOption(handle, CURLOPT_NOBODY, 1L, "CURLOPT_NOBODY");

    curl_slist* headers = BuildHeaderLines(request);
    SetOption(handle, CURLOPT_HTTPHEADER, headers, "CURLOPT_HTTPHEADER");
    SetOption(handle, CURLOPT_WRITEFUNCTION, &WriteBody, "CURLOPT_WRITEFUNCTION");
    SetOption(handle, CURLOPT_WRITEDATA, static_cast<void*>(&request), "CURLOPT_WRITEDATA");
    return headers;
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
    if (m_bCurlReady)
        curl_global_cleanup();
}

void CCurlHttpRequestManager::SetUserAgent(const std::string& userAgent)
{
    m_sUserAgent = userAgent;
}

int32_t CCurlHttpRequestManager::Send(const SHttpRequest& request, IHttpCallback* callback)
{
    // 1. The manager's own copy, stamped; 0 is never an id.
    std::shared_ptr<SHttpRequest> record = std::make_shared<SHttpRequest>(request);
    const int32_t id = m_iNextRequestId;
    m_iNextRequestId = id == -1 ? 1 : static_cast<int32_t>(static_cast<uint32_t>(id) + 1u);
    record->m_iRequestId = id;
    record->m_sUserAgent = m_sUserAgent;
    record->m_iState = SHttpRequest::STATE_QUEUED;
    record->m_iHttpStatus = 0;
    record->m_iErrorKind = SHttpRequest::ERROR_NONE;
    record->m_DownloadedData.clear();

    // 2. Remembered for delivery.
    m_pending.push_back({record, callback});

    // 3. Handed to the consumer, started by the first request.
    if (!m_bThreadStarted)
        StartConsumerThread();
    if (!m_pMulti)
    {
        // Without libcurl nothing can be sent: the request fails at the next Process.
        record->m_iErrorKind = SHttpRequest::ERROR_OTHER;
        SetState(*record, SHttpRequest::STATE_FAILED);
        return id;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_queueMutex);
        m_incoming.push_back(record);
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

    std::vector<SInFlight> inFlight;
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

    for (SInFlight& transfer : inFlight)
    {
        curl_multi_remove_handle(m_pMulti, transfer.m_pHandle);
        curl_easy_cleanup(transfer.m_pHandle);
        curl_slist_free_all(transfer.m_pHeaders);
    }
    CCore::UnsetThreadID();
}

void CCurlHttpRequestManager::StartTransfers(std::vector<SInFlight>& inFlight)
{
    std::deque<std::shared_ptr<SHttpRequest>> taken;
    {
        std::lock_guard<std::recursive_mutex> lock(m_queueMutex);
        taken.swap(m_incoming);
    }
    for (std::shared_ptr<SHttpRequest>& request : taken)
    {
        CURL* handle = curl_easy_init();
        if (!handle)
        {
            BR_ASSERT(false, "curl_easy_init() returned NULL, fatal error");
            request->m_iErrorKind = SHttpRequest::ERROR_OTHER;
            SetState(*request, SHttpRequest::STATE_FAILED);
            continue;
        }
        curl_slist* headers = SetUpTransfer(handle, *request);
        CURLMcode code = curl_multi_add_handle(m_pMulti, handle);
        if (code != CURLM_OK)
        {
            LOG_ERROR("Error code returned from curl_multi_add_handle:\n%s", curl_multi_strerror(code));
            curl_easy_cleanup(handle);
            curl_slist_free_all(headers);
            request->m_iErrorKind = SHttpRequest::ERROR_OTHER;
            SetState(*request, SHttpRequest::STATE_FAILED);
            continue;
        }
        inFlight.push_back({request, handle, headers});
        SetState(*request, SHttpRequest::STATE_IN_FLIGHT);
    }
}

void CCurlHttpRequestManager::FinishTransfers(std::vector<SInFlight>& inFlight)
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
                                  [handle](const SInFlight& transfer) { return transfer.m_pHandle == handle; });
        if (found == inFlight.end())
            continue;

        // The result fields first; the state, set last under the lock, hands them to the main thread.
        SHttpRequest& request = *found->m_pRequest;
        request.m_iErrorKind = ErrorKindOf(result);
        long status = 0;
        CURLcode code = curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        if (code != CURLE_OK)
        {
            LOG_ERROR("Error code returned from curl_easy_getinfo: %s", curl_easy_strerror(code));
            request.m_iErrorKind = SHttpRequest::ERROR_OTHER;
        }
        request.m_iHttpStatus = status;

        curl_multi_remove_handle(m_pMulti, handle);
        curl_easy_cleanup(handle);
        curl_slist_free_all(found->m_pHeaders);

        const bool failed = request.m_iErrorKind != SHttpRequest::ERROR_NONE || request.m_iHttpStatus >= 400;
        SetState(request, failed ? SHttpRequest::STATE_FAILED : SHttpRequest::STATE_COMPLETE);
        inFlight.erase(found);
    }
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
