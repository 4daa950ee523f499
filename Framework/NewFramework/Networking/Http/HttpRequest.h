#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

class IFile;

enum HTTP_METHOD : int32_t
{
    HTTP_GET = 0,
    HTTP_POST = 1, // the body goes as post fields; an empty body is sent as a GET
    HTTP_HEAD = 2
};

// The time limits of one transfer. A transfer that stays below the low-speed limit for the
// low-speed time is aborted. 0 leaves a limit off.
struct SHttpTimeoutOptions
{
    int64_t m_iConnectTimeout = 0; // seconds
    int64_t m_iTotalTimeout = 0;   // seconds
    int64_t m_iLowSpeedLimit = 0;  // bytes per second
    int64_t m_iLowSpeedTime = 0;   // seconds
};

// The transport's own state of one transfer.
class IHttpRequestData
{
public:
    virtual ~IHttpRequestData() = default;
    virtual std::shared_ptr<IHttpRequestData> clone() const = 0;
    // The transport's message for how the transfer ended.
    virtual std::string GetErrorString() const = 0;
    // True when the reply ended before all of its announced body arrived.
    virtual bool IsReplyCut() const = 0;
};

// One HTTP exchange: what to send and, once the transfer is over, what came back. The record is
// copied freely; the manager keeps its own copy and hands it back to the callback.
struct SHttpRequest
{
    // Content types, each sent as a "Content-type:" header line.
    enum eContentType : int32_t
    {
        CONTENT_FORM = 0, // application/x-www-form-urlencoded
        CONTENT_ATOM = 1, // application/atom+xml
        CONTENT_JSON = 2, // application/json
        CONTENT_TEXT = 3  // text/plain
    };
    // Where the reply body goes.
    enum eOutputMode : int32_t
    {
        OUTPUT_MEMORY = 0,
        OUTPUT_FILE = 1 // written to m_pOutputFile; without one the transfer is aborted
    };
    enum eState : int32_t
    {
        STATE_QUEUED = 0,
        STATE_IN_FLIGHT = 3,
        STATE_COMPLETE = 4,
        STATE_FAILED = 5
    };
    enum eErrorKind : int32_t
    {
        ERROR_NONE = 0,
        ERROR_PROXY_NOT_RESOLVED = 1,
        ERROR_HOST_NOT_RESOLVED = 2,
        ERROR_CONNECT_FAILED = 3,
        ERROR_OTHER = 4
    };

    // The downloaded reply body as text, unchanged; empty when nothing arrived.
    std::string GetDownloadedDataStr() const;
    // The transport's message for how the transfer ended; only meaningful once it has run.
    std::string GetErrorString() const;
    // True when the reply ended before its announced body had all arrived.
    bool IsReplyCut() const;
    // "name,value," for every response header in name order, base64-encoded;
    // "FAILED TO TRANSLATE HEADERS" when the encoding fails.
    std::string GetResponseHeaderBase64() const;

    std::string m_sUserAgent;   // written by the manager when it accepts the request
    std::string m_sCallbackKey; // the request's name: chosen by the sender, carried back unchanged
    std::string m_sURL;
    HTTP_METHOD m_eMethod = HTTP_GET;
    int32_t m_iContentType = CONTENT_FORM;
    int32_t m_iOutputMode = OUTPUT_MEMORY;
    int64_t m_iOwnTimeout = -1; // carried, not used by the manager
    SHttpTimeoutOptions m_timeouts;
    // A status of 400 or more ends the transfer as a transfer error without keeping the body.
    bool m_bFailOnError = false;
    // Signed requests set it off: a redirect would carry the signed envelope elsewhere.
    bool m_bFollowRedirects = true;
    // For OUTPUT_FILE: an open file, owned by the request; the manager deletes its copy's file
    // when it delivers the outcome (and the callback sees null).
    IFile* m_pOutputFile = nullptr;
    // Sent as "name:value" lines after "Pragma:no-cache" and the content type.
    std::map<std::string, std::string> m_Headers;
    int32_t m_iRequestId = 0;
    std::clock_t m_sendTime = 0;
    int32_t m_iState = STATE_QUEUED; // guarded by the manager's queue lock while it holds the record
    int64_t m_iHttpStatus = 0;       // 0 when no response arrived
    int32_t m_iErrorKind = ERROR_NONE;
    std::vector<char> m_DownloadedData;
    // Names lower-cased, values with every white-space character removed.
    std::map<std::string, std::string> m_ResponseHeaders;
    std::string m_sBody;
    std::shared_ptr<IHttpRequestData> m_pTransferData;
};
