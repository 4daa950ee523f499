#include "Framework/NewFramework/Networking/BRAPI/ChatClient.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>

#include <json/reader.h>
#include <json/value.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSONCPP.h"
#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Networking/Services/ServicesSettings.h"
#include "Framework/NewFramework/Networking/Http/HttpRequestManager.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace BRChat
{
namespace
{
const char kHistoryName[] = "history";
const char kPollName[] = "poll";
const char kSendName[] = "send";
const char kMessageEvent[] = "rooms:message";
const char kJoinEvent[] = "rooms:join";

// Reads an unsigned decimal number from the start of the text; false when none is there.
bool ReadChatTime(const std::string& text, uint64_t& out)
{
    size_t digits = 0;
    uint64_t value = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
    {
        value = value * 10 + static_cast<uint64_t>(text[digits] - '0');
        ++digits;
    }
    if (digits == 0)
        return false;
    out = value;
    return true;
}

// A member as text: numbers and flags give their text form, a missing member empty text.
bool ReadChatText(const Json::Value& object, const char* key, std::string& out)
{
    const Json::Value& value = object[key];
    if (value.isNull())
    {
        out.clear();
        return true;
    }
    if (value.isArray() || value.isObject())
        return false;
    out = value.asString();
    return true;
}

// Reads the settings' keys in order; the first one missing or mistyped throws.
const nlohmann::json& ChatSetting(const nlohmann::json& chat, const char* key, bool (nlohmann::json::*kind)() const)
{
    auto found = chat.find(key);
    if (found == chat.end() || !((*found).*kind)())
        throw std::runtime_error(std::string("chat setting missing or mistyped: ") + key);
    return *found;
}

int32_t ChatInteger(const nlohmann::json& chat, const char* key)
{
    return static_cast<int32_t>(ChatSetting(chat, key, &nlohmann::json::is_number_integer).get<int64_t>());
}
} // namespace

CChatClient::CChatClient(const std::string& room, const std::string& address, const std::string& user)
    : CChatClient(room, address, user, BRSKUSettings::GetInstance()->GetData("settings", false))
{
}

CChatClient::CChatClient(const std::string& room, const std::string& address, const std::string& user,
                         const nlohmann::json& settingsBlock, std::unique_ptr<IHttpRequestManager> http)
    : m_sUser(user), m_sRoom(room), m_sAddress(address), m_pHttp(std::move(http))
{
    // Message ids start at a number drawn from the clock.
    std::mt19937 generator(static_cast<uint32_t>(static_cast<uint64_t>(CCore::getCurrentTime() * 1000.0)));
    m_iMessageCounter = static_cast<uint32_t>(generator());
    // 3, 4. The settings.
    ReadSettings(settingsBlock);
    // The client's own HTTP client, in every case.
    if (!m_pHttp)
        m_pHttp.reset(CreateHttpRequestManager());
}

CChatClient::~CChatClient() = default;

void CChatClient::ReadSettings(const nlohmann::json& settingsBlock)
{
    try
    {
        if (!settingsBlock.is_object())
            throw std::runtime_error("no settings block");
        const nlohmann::json& chat = ChatSetting(settingsBlock, "chat", &nlohmann::json::is_object);
        if (!ChatSetting(chat, "enabled", &nlohmann::json::is_boolean).get<bool>())
        {
            m_iState = STATE_DISABLED;
            return;
        }
        m_fPollingInterval = ChatSetting(chat, "polling_interval", &nlohmann::json::is_number).get<float>();
        m_sBaseURL = ChatSetting(chat, "base_url", &nlohmann::json::is_string).get<std::string>();
        m_sNamespace = ChatSetting(chat, "namespace", &nlohmann::json::is_string).get<std::string>();
        m_sSecretKey = ChatSetting(chat, "secret_key", &nlohmann::json::is_string).get<std::string>();
        m_timeouts.m_iConnectTimeout = ChatInteger(chat, "connection_timeout");
        m_timeouts.m_iLowSpeedLimit = ChatInteger(chat, "low_speed_limit");
        m_timeouts.m_iLowSpeedTime = ChatInteger(chat, "low_speed_time");
        m_fRetryBackoff = ChatSetting(chat, "retry_request_backoff", &nlohmann::json::is_number).get<float>();
        m_bUseSendEndpoint = ChatSetting(chat, "use_send_endpoint", &nlohmann::json::is_boolean).get<bool>();
        // Optional: how many failed requests in a row are tried again.
        auto retries = chat.find("max_retries");
        if (retries != chat.end() && retries->is_number_integer() && retries->get<int64_t>() >= 0)
            m_iMaxRetries = static_cast<int32_t>(std::min<int64_t>(retries->get<int64_t>(), 1000));
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("Chat settings unusable: %s", error.what());
        m_iState = STATE_CONFIG_ERROR;
    }
}

std::string CChatClient::SendChatMessage(std::string text)
{
    // 1, 2.
    if (m_iState == STATE_DISABLED || m_iState == STATE_CONFIG_ERROR || m_bGivenUp)
        return "ERROR";
    if (text.empty())
        return "EMPTY_MESSAGE";
    // The bar separates the fields of the server's message text.
    std::replace(text.begin(), text.end(), '|', ':');
    // The message.
    CChatMessage message;
    message.SetMessageID(StringHelper::Format("%u", m_iMessageCounter));
    message.SetSender(m_sUser);
    message.SetReceiver(m_sAddress);
    message.SetBody(text);
    // At once, or with the next poll.
    if (m_bUseSendEndpoint)
        m_pHttp->Send(BuildPostRequest(kSendName, BuildRequestURL("send"), BuildBuffer({message}), 0), this);
    else
        m_pending.push_back(message);
    // The counter moves on by the body's length, wrapping at 32 bits.
    m_iMessageCounter += static_cast<uint32_t>(text.size());
    return message.GetMessageID();
}

void CChatClient::Poll(std::list<CChatMessage>& out)
{
    // A send that failed beside a reply shows once the reply's messages are handed out.
    if (m_bSendFailureHeld && m_received.empty())
    {
        m_bSendFailureHeld = false;
        m_iState = STATE_REQUEST_FAILED;
    }
    // 1, 2.
    if (CCore::getCurrentTime() < m_dRetryDeadline)
        return;
    if (m_iState == STATE_DISABLED || m_iState == STATE_CONFIG_ERROR)
        return;
    // Finished requests come back here, on this thread.
    m_pHttp->Process();
    // The next request, by phase.
    if (!m_bGivenUp)
    {
        if (m_iPhase == PHASE_HISTORY_NEEDED)
            SendHistoryRequest();
        else if (m_iPhase == PHASE_IDLE)
            SendPollRequest(m_fPollingInterval);
        else if (m_iPhase == PHASE_RETRYING)
            SendPollRequest(1.0);
    }
    // What arrived.
    if (!m_received.empty())
    {
        out = std::move(m_received);
        m_received.clear();
    }
}

void CChatClient::HttpComplete(const SHttpRequest& request)
{
    // 1, 2.
    if (request.m_sCallbackKey == kSendName)
        return;
    if (m_iPhase != PHASE_HISTORY_IN_FLIGHT && m_iPhase != PHASE_POLL_IN_FLIGHT)
        return;
    m_iState = STATE_WORKING;
    m_iFailuresInRow = 0;
    // The messages, and the cursor past the newest of them.
    const std::string body = request.GetDownloadedDataStr();
    if (request.m_iHttpStatus != 204 && !body.empty())
    {
        std::list<CChatMessage> parsed;
        const bool read = ParseMessages(parsed, body);
        if (read)
        {
            for (const CChatMessage& message : parsed)
                if (message.GetReceiveTime() > m_iCursor)
                    m_iCursor = message.GetReceiveTime() + 1;
        }
        else
        {
            m_iState = STATE_BAD_REPLY;
        }
        m_received.splice(m_received.end(), parsed);
        if (read)
            m_received.sort(); // stable: ties keep their order
    }
    // 5, 6.
    if (m_iPhase == PHASE_POLL_IN_FLIGHT)
        m_inFlight.clear();
    m_iPhase = PHASE_IDLE;
}

void CChatClient::HttpFailed(const SHttpRequest& request)
{
    // 1, 2. A failed send loses its message; only the state shows it. The caller reads the state
    // beside the messages a reply brought in the same frame and drops them unless it is working;
    // the cursor has passed them, so no poll brings them again: the failure waits a frame.
    if (request.m_sCallbackKey == kSendName && !m_received.empty())
    {
        m_bSendFailureHeld = true;
        return;
    }
    m_iState = STATE_REQUEST_FAILED;
    if (request.m_sCallbackKey == kHistoryName)
    {
        // The history is asked for again after the back-off, as long as retries remain.
        m_iPhase = PHASE_HISTORY_NEEDED;
        ScheduleRetry();
        return;
    }
    if (request.m_sCallbackKey != kPollName)
        return;
    // The messages of the failed poll go first in the next one.
    m_pending.splice(m_pending.begin(), m_inFlight);
    m_iPhase = PHASE_RETRYING;
    ScheduleRetry();
}

void CChatClient::ScheduleRetry()
{
    ++m_iFailuresInRow;
    if (m_iFailuresInRow > m_iMaxRetries)
    {
        LOG_ERROR("Chat: %d requests in a row failed; giving up on room %s", m_iFailuresInRow, m_sRoom.c_str());
        m_bGivenUp = true;
        return;
    }
    m_dRetryDeadline = CCore::getCurrentTime() + m_fRetryBackoff;
}

void CChatClient::SendHistoryRequest()
{
    SHttpRequest request = BuildRequest(kHistoryName, BuildRequestURL("history") + "/1", 0);
    m_pHttp->Send(request, this);
    m_iPhase = PHASE_HISTORY_IN_FLIGHT;
}

void CChatClient::SendPollRequest(double waitSeconds)
{
    const unsigned waitMs = static_cast<unsigned>(waitSeconds * 1000.0);
    const std::string url = BuildRequestURL("poll") +
                            StringHelper::Format("/%llu", static_cast<unsigned long long>(m_iCursor)) +
                            StringHelper::Format("/%u", waitMs);
    const int64_t heldFor = static_cast<int64_t>(std::ceil(waitSeconds));
    m_pHttp->Send(BuildPostRequest(kPollName, url, BuildBuffer(m_pending), heldFor), this);
    m_inFlight.splice(m_inFlight.end(), m_pending);
    m_iPhase = PHASE_POLL_IN_FLIGHT;
}

std::string CChatClient::BuildRequestURL(const char* action) const
{
    return StringHelper::Format("%s/%s/%s/%s/%s/%s", m_sBaseURL.c_str(), EscapeSegment(m_sNamespace).c_str(), action,
                                EscapeSegment(m_sRoom).c_str(), EscapeSegment(m_sAddress).c_str(),
                                EscapeSegment(m_sUser).c_str());
}

SHttpRequest CChatClient::BuildRequest(const std::string& name, const std::string& url, int64_t waitSeconds) const
{
    SHttpRequest request;
    request.m_sCallbackKey = name;
    request.m_sURL = url;
    request.m_eMethod = HTTP_GET;
    request.m_bFailOnError = true;
    request.m_timeouts = m_timeouts;
    // A server that holds a request past its wait must not hold the client for ever.
    request.m_timeouts.m_iTotalTimeout = waitSeconds + kRequestTimeMargin;
    // The local double's chat decides who speaks by the session; the token never leaves the machine.
    if (!m_sSession.empty() && SServicesSettings::IsLoopbackHttp(url))
        request.m_Headers["session"] = m_sSession;
    return request;
}

SHttpRequest CChatClient::BuildPostRequest(const std::string& name, const std::string& url, const std::string& body,
                                           int64_t waitSeconds) const
{
    SHttpRequest request = BuildRequest(name, url, waitSeconds);
    request.m_eMethod = HTTP_POST;
    request.m_iContentType = SHttpRequest::CONTENT_TEXT;
    request.m_sBody = body;
    request.m_Headers["sig"] = BuildSignature(m_sSecretKey, body);
    return request;
}

std::string CChatClient::BuildBuffer(const std::list<CChatMessage>& messages) const
{
    return BRJSONCPP::WriteText(
        [&](Json::Value& value)
        {
            Json::Value buffer(Json::arrayValue);
            for (const CChatMessage& message : messages)
            {
                Json::Value entry(Json::objectValue);
                entry["addr"] = message.GetReceiver();
                entry["body"] = message.GetBody();
                entry["eventID"] = kMessageEvent;
                entry["from"] = m_sUser;
                entry["id"] = message.GetMessageID();
                buffer.append(entry);
            }
            value["buffer"] = buffer;
        });
}

std::string CChatClient::BuildSignature(const std::string& key, const std::string& body)
{
    return string_to_md5(key + ":" + body);
}

bool CChatClient::ParseMessages(std::list<CChatMessage>& list, const std::string& text)
{
    // A JSON array.
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root.isArray())
        return false;
    // Each element, until one fails.
    for (const Json::Value& element : root)
    {
        CChatMessage message;
        uint64_t time = 0;
        if (element.isString())
        {
            std::vector<std::string> pieces;
            StringHelper::Split(element.asString(), "|", pieces);
            if (pieces.size() != 6 || !ReadChatTime(pieces[0], time))
                return false;
            message.SetMessageID(pieces[2]);
            message.SetSender(pieces[3]);
            message.SetReceiver(pieces[4]);
            message.SetBody(pieces[5]);
        }
        else if (element.isObject())
        {
            std::string timeText;
            std::string event;
            std::string id;
            std::string from;
            std::string addr;
            std::string body;
            if (!ReadChatText(element, "time", timeText) || !ReadChatTime(timeText, time))
                return false;
            if (!ReadChatText(element, "eventID", event))
                return false;
            if (event == kJoinEvent)
                continue;
            if (!ReadChatText(element, "id", id) || !ReadChatText(element, "from", from) ||
                !ReadChatText(element, "addr", addr) || !ReadChatText(element, "body", body))
                return false;
            message.SetMessageID(id);
            message.SetSender(from);
            message.SetReceiver(addr);
            message.SetBody(body);
        }
        else
        {
            return false;
        }
        message.SetReceiveTime(time);
        list.push_back(std::move(message));
    }
    return true;
}

std::string CChatClient::EscapeSegment(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text)
    {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '~' || c == ':';
        if (plain)
        {
            out += static_cast<char>(c);
            continue;
        }
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    return out;
}
} // namespace BRChat
