#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Framework/NewFramework/Networking/BRAPI/ChatMessage.h"
#include "Framework/NewFramework/Networking/Http/HttpCallback.h"
#include "Framework/NewFramework/Networking/Http/HttpRequest.h"
#include "Framework/NewFramework/Networking/Http/HttpRequestManager.h"

namespace BRChat
{
// The client of one chat room on the chat server, over HTTP with long polling: it reads the
// room's history once, then keeps one poll outstanding, through which the server returns the
// messages from the client's cursor on; the player's messages go out through a send request or
// inside the next poll. Bodies are signed with md5(key + ":" + body). It runs its requests on an
// HTTP client of its own, whose finished requests come back inside Poll. Main thread only.
//
// A poll may be held by the server for its wait and no longer: each request has a time limit of
// its own. Failed history and poll requests are tried again after the back-off, up to the retry
// count of the settings; then the client gives up and sends nothing more.
class CChatClient : public IHttpCallback
{
public:
    enum eState : int32_t
    {
        STATE_WORKING = 0,
        STATE_DISABLED = 1, // final
        STATE_REQUEST_FAILED = 2,
        STATE_BAD_REPLY = 3,
        STATE_CONFIG_ERROR = 4, // final
    };

    // Failed requests in a row that the client tries again before it gives up, unless the
    // settings say otherwise.
    static constexpr int32_t kDefaultMaxRetries = 10;
    // How much longer than its wait a request may take before the transfer is abandoned.
    static constexpr int64_t kRequestTimeMargin = 30;

    // Reads the chat settings from the server settings' block "settings".
    CChatClient(const std::string& room, const std::string& address, const std::string& user);
    // Reads them from the given "settings" block; the HTTP client is made when none is given.
    CChatClient(const std::string& room, const std::string& address, const std::string& user,
                const nlohmann::json& settingsBlock, std::unique_ptr<IHttpRequestManager> http = nullptr);
    ~CChatClient() override;
    CChatClient(const CChatClient&) = delete;
    CChatClient& operator=(const CChatClient&) = delete;

    // 0 to 4, as eState.
    int32_t GetCurrentState() const { return m_iState; }
    // Posts a message to the room: its id, or "ERROR" (disabled, misconfigured or given up) or
    // "EMPTY_MESSAGE".
    std::string SendChatMessage(std::string text);
    // Drives the client, once a frame. When messages have arrived, out is replaced by them in
    // receive-time order; otherwise it is left as it was.
    void Poll(std::list<CChatMessage>& out);

    // The player's session, which the local services double's chat needs to tell who speaks; sent
    // only to a chat server on this machine over plain HTTP, never elsewhere.
    void SetSession(const std::string& token) { m_sSession = token; }

    // True once the retries ran out.
    bool HasGivenUp() const { return m_bGivenUp; }
    uint64_t GetCursor() const { return m_iCursor; }

    // --- Wire helpers ---
    // md5 of the key, a colon and the body exactly as sent, in lower-case hex.
    static std::string BuildSignature(const std::string& key, const std::string& body);
    // Appends the messages of a history or poll reply; false when an element does not read
    // (those before it stay).
    static bool ParseMessages(std::list<CChatMessage>& list, const std::string& text);
    // One path segment, percent-escaped (dots too) so that no part can reach into another.
    static std::string EscapeSegment(const std::string& text);

    void HttpComplete(const SHttpRequest& request) override;
    void HttpFailed(const SHttpRequest& request) override;

private:
    enum ePhase : int32_t
    {
        PHASE_HISTORY_NEEDED = 0,
        PHASE_HISTORY_IN_FLIGHT = 1,
        PHASE_IDLE = 2,
        PHASE_POLL_IN_FLIGHT = 3,
        PHASE_RETRYING = 4,
    };

    void ReadSettings(const nlohmann::json& settingsBlock);
    // base/namespace/action/room/address/user, every part after the base escaped.
    std::string BuildRequestURL(const char* action) const;
    SHttpRequest BuildRequest(const std::string& name, const std::string& url, int64_t waitSeconds) const;
    SHttpRequest BuildPostRequest(const std::string& name, const std::string& url, const std::string& body,
                                  int64_t waitSeconds) const;
    std::string BuildBuffer(const std::list<CChatMessage>& messages) const;
    void SendHistoryRequest();
    void SendPollRequest(double waitSeconds);
    // A failed history or poll: back off, or give up once the retries ran out.
    void ScheduleRetry();

    float m_fPollingInterval = 5.0f;
    std::string m_sSecretKey;
    std::string m_sBaseURL;
    std::string m_sNamespace;
    SHttpTimeoutOptions m_timeouts;
    bool m_bUseSendEndpoint = true;
    float m_fRetryBackoff = 5.0f;
    int32_t m_iMaxRetries = kDefaultMaxRetries;
    std::string m_sUser;
    std::string m_sRoom;
    std::string m_sAddress;
    std::string m_sSession; // a secret: never logged
    std::unique_ptr<IHttpRequestManager> m_pHttp;
    std::list<CChatMessage> m_pending;
    std::list<CChatMessage> m_inFlight;
    std::list<CChatMessage> m_received;
    int32_t m_iState = STATE_WORKING;
    int32_t m_iPhase = PHASE_HISTORY_NEEDED;
    uint32_t m_iMessageCounter = 0;
    uint64_t m_iCursor = 0;
    double m_dRetryDeadline = 0.0;
    int32_t m_iFailuresInRow = 0;
    bool m_bGivenUp = false;
    bool m_bSendFailureHeld = false; // a send failed beside a reply's messages; shown next frame
};
} // namespace BRChat
