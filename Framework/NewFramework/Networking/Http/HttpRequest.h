#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum HTTP_METHOD : int32_t
{
    HTTP_GET = 0,
    HTTP_POST = 1, // the body goes as post fields; an empty body is sent as a GET
    HTTP_HEAD = 2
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
        OUTPUT_FILE = 1 // no file can be given yet: a reply with a body fails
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

    std::string m_sUserAgent;   // written by the manager when it accepts the request
    std::string m_sCallbackKey; // the request's name: chosen by the sender, carried back unchanged
    std::string m_sURL;
    HTTP_METHOD m_eMethod = HTTP_GET;
    int32_t m_iContentType = CONTENT_FORM;
    int32_t m_iOutputMode = OUTPUT_MEMORY;
    // Sent as "name:value" lines after "Pragma:no-cache" and the content type.
    std::map<std::string, std::string> m_Headers;
    int32_t m_iRequestId = 0;
    int32_t m_iState = STATE_QUEUED; // guarded by the manager's queue lock while it holds the record
    int64_t m_iHttpStatus = 0;       // 0 when no response arrived
    int32_t m_iErrorKind = ERROR_NONE;
    std::vector<char> m_DownloadedData;
    std::string m_sBody;
};
