#include "Framework/NewFramework/Analytics/REZodedudad_Redshift.h"

#include <ctime>
#include <exception>
#include <memory>

#include <json/json.h>

#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/Http/HttpRequestManager.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Utilities/Version.h"

std::string REZodedudad_Redshift::m_sSkuAddVal;
int REZodedudad_Redshift::m_iUniqueId = 0;

namespace
{
std::string WithoutCharacter(std::string text, char removed)
{
    std::erase(text, removed);
    return text;
}

// Keys lose their blanks, and their underscores too under the engine switch.
std::string CleanKey(const std::string& key)
{
    std::string cleaned = WithoutCharacter(key, ' ');
    if (LegacyFeatures::ReplaceAnalyticKeyUnderscore)
        cleaned = WithoutCharacter(cleaned, '_');
    return cleaned;
}

bool IsValidServer(AnalyticsEventGroups::Server server)
{
    return server == AnalyticsEventGroups::Server0 || server == AnalyticsEventGroups::Server1;
}
} // namespace

// --- Set-up ---

REZodedudad_Redshift::REZodedudad_Redshift(IHttpRequestManager* http, CEventManager* events, bool first, bool accepting,
                                           bool addSessionId)
    : m_pHttp(http), m_pEvents(events), m_bFirst(first), m_bAccepting(accepting), m_bAddSessionId(addSessionId),
      // Seconds since 1970 fit 32 bits until 2038; the collector takes the number as it comes.
      m_iSessionStart(static_cast<int32_t>(BRManager::GetTimeMS() / 1000))
{
    m_requestTemplate.m_sCallbackKey = "EventsLogging";
    m_requestTemplate.m_eMethod = HTTP_POST;
    m_requestTemplate.m_iContentType = SHttpRequest::CONTENT_JSON;
    m_requestTemplate.m_iOutputMode = SHttpRequest::OUTPUT_MEMORY;
    m_doNotTrack = 0;
    m_iUniqueId = 0;
    Subscribe(events);
}

REZodedudad_Redshift::~REZodedudad_Redshift() = default;

void REZodedudad_Redshift::Setup(const std::string& baseUrl, const std::string& sourceGame,
                                 const std::string& skuAddVal)
{
    m_sBaseUrl = baseUrl;
    m_requestTemplate.m_sURL = baseUrl;
    m_sSkuAddVal = skuAddVal;
    m_destinations[AnalyticsEventGroups::Server0] = sourceGame;
    m_destinations[AnalyticsEventGroups::Server1] = sourceGame;
}

void REZodedudad_Redshift::AddDestination(const std::string& path, AnalyticsEventGroups::Server server)
{
    if (!IsValidServer(server))
        return;
    m_destinations[server] = path;
}

// --- IHttpCallback ---

void REZodedudad_Redshift::HttpComplete(const SHttpRequest& request)
{
    // Whatever the collector answers is only logged: an assertion here would post an event to
    // the same collector, whose answer could assert again.
    const std::string body = request.GetDownloadedDataStr();
    Json::Value reply;
    std::string errors;
    bool parsed = false;
    try
    {
        std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
        parsed = reader->parse(body.data(), body.data() + body.size(), &reply, &errors);
    }
    catch (const std::exception& error)
    {
        errors = error.what();
    }
    if (!parsed)
    {
        LOG_ERROR("Got mangled success response: %s", errors.c_str());
        return;
    }
    if (!reply.isObject())
    {
        LOG_ERROR("Collector reply for %s is not a JSON object", request.m_sCallbackKey.c_str());
        return;
    }

    const Json::Value& object = reply;
    const Json::Value& send = object["send"];
    if (!send.isNull() && !send.isBool())
    {
        LOG_ERROR("Collector reply for %s has a \"send\" that is not a boolean", request.m_sCallbackKey.c_str());
        return;
    }
    if (send.isBool() && send.asBool())
        return;

    const Json::Value& error = object["error"];
    if (!error.isNull() && !error.isString())
    {
        LOG_ERROR("Collector reply for %s has an \"error\" that is not a string", request.m_sCallbackKey.c_str());
        return;
    }
    const std::string errorText = error.isString() ? error.asString() : std::string("UNKNOWN");
    if (errorText != "disabled")
        return;

    std::lock_guard<std::mutex> lock(m_setMutex);
    m_disabledEvents.insert(request.m_sCallbackKey);
}

void REZodedudad_Redshift::HttpFailed(const SHttpRequest& /*request*/) {}

// --- IAnalytics ---

void REZodedudad_Redshift::Init(const std::string& /*name*/, const CVersion& version)
{
    m_iAppVersionNumber = static_cast<int>(version.ConstructIntVersion());
    m_bActive = true;
}

void REZodedudad_Redshift::Log(const std::string& /*text*/) {}

void REZodedudad_Redshift::SendDataEventWithID(std::string userId, const REZodedudadData& data,
                                               AnalyticsEventGroups::Server server)
{
    // Not accepting: dropped.
    if (!m_bAccepting)
        return;

    // A name the collector has disabled.
    if (IsDisabled(data.GetName()))
        return;

    // The envelope, in the collector's member order; keys are not deduplicated.
    CJSONOrderedValue envelope = CJSONOrderedValue::MakeObject();
    envelope.Append("sku_addval", CJSONOrderedValue::FromString(m_sSkuAddVal));
    envelope.Append("userId", CJSONOrderedValue::FromString(userId));
    envelope.Append("created_at", CJSONOrderedValue::FromString(GetTimeStamp()));
    if (server != AnalyticsEventGroups::Server0)
        envelope.Append("source_game", CJSONOrderedValue::FromString(m_destinations[AnalyticsEventGroups::Server0]));
    envelope.Append("app_version_number",
                    CJSONOrderedValue::FromString(StringHelper::Format("%d", m_iAppVersionNumber)));
    for (const auto& [key, value] : data.GetPairs())
        envelope.Append(CleanKey(key), CJSONOrderedValue::FromString(value));

    // The queued record.
    SRedshiftData record;
    record.m_sName = WithoutCharacter(WithoutCharacter(data.GetName(), ' '), '_');
    record.m_envelope = std::move(envelope);
    record.m_sEventId = StringHelper::Format("ID%d", GetUniqueId());
    record.m_iKind = userId.empty() ? 3 : 0;
    record.m_server = server;
    record.m_sUncleanedName = data.GetName();

    // Queued, to be posted at the next delivery of queued events.
    _LockAndPushEventOntoQueue(record);
    ProcessQueue();
}

// --- The event bus ---

void REZodedudad_Redshift::HandleEvent(CProcessAnalyticsQueueEvent* /*event*/, bool& /*handled*/)
{
    _LockAndProcessQueue();
}

// --- The queue ---

void REZodedudad_Redshift::SetQueueEvents(bool hold)
{
    if (!m_bAccepting)
        return;
    m_bHolding = hold;
    ProcessQueue();
}

void REZodedudad_Redshift::ProcessQueue()
{
    if (m_bHolding || !m_pEvents)
        return;
    m_pEvents->QueueEvent(std::make_unique<CProcessAnalyticsQueueEvent>());
}

void REZodedudad_Redshift::_LockAndPushEventOntoQueue(SRedshiftData& data)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.push_back(std::move(data));
}

void REZodedudad_Redshift::_LockAndProcessQueue()
{
    if (m_bHolding)
        return;
    std::lock_guard<std::mutex> lock(m_queueMutex);
    while (!m_queue.empty())
    {
        // The session, stamped as the event leaves.
        SRedshiftData& record = m_queue.front();
        if (m_bAddSessionId)
            record.m_envelope.Append("session_id", CJSONOrderedValue::FromInt64(m_iSessionStart));

        // Without a configured collector nothing leaves the machine.
        if (!m_sBaseUrl.empty() && m_pHttp && IsValidServer(record.m_server))
        {
            // 2 and 3. The request, from the template.
            SHttpRequest request = m_requestTemplate;
            request.m_sBody = record.m_envelope.ToCompactString();
            request.m_Headers["DNT"] = StringHelper::Format("%d", m_doNotTrack);
            request.m_sCallbackKey = record.m_sUncleanedName;
            request.m_sURL = StringHelper::Format("%s/%s/mobile/%s", m_sBaseUrl.c_str(),
                                                  m_destinations[record.m_server].c_str(), record.m_sName.c_str());
            // Posted; the answer comes to HttpComplete or HttpFailed.
            m_pHttp->Send(request, this);
        }

        // Gone from the queue.
        m_queue.pop_front();
    }
}

// --- Statics ---

std::string REZodedudad_Redshift::GetTimeStamp()
{
    const std::time_t seconds = static_cast<std::time_t>(BRManager::GetTimeMS() / 1000);
    std::tm utc{};
    if (!gmtime_r(&seconds, &utc))
        return std::string();
    char buffer[256];
    const size_t length = std::strftime(buffer, sizeof(buffer), "%Y-%m-%d %H:%M:%S", &utc);
    return std::string(buffer, length);
}

int REZodedudad_Redshift::GetUniqueId()
{
    return ++m_iUniqueId;
}

bool REZodedudad_Redshift::IsDisabled(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_setMutex);
    return m_disabledEvents.count(name) != 0;
}
